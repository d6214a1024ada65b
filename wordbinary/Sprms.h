#pragma once

// The property codes (sprms) of Word 97 and later binary documents, by what they set.
// A code packs the operand size in its top three bits and the kind of property
// (paragraph 1, character 2, picture 3, section 4, table 5) in bits 10 to 12. Each
// entry keeps the code and, after it, the name the file format gives it. Word 6 files number their properties
// in one byte; the reader maps those to these codes where both mean the same.

#include <cstdint>

namespace wordbinary {

namespace SprmCode {
enum : uint16_t {
    // Character properties
    CharDeleted = 0x0800,            // sprmCFRMarkDel: deleted with revision marks
    CharInserted = 0x0801,           // sprmCFRMarkIns: inserted with revision marks
    CharFieldVanish = 0x0802,        // sprmCFFldVanish: hidden field mark
    CharData = 0x0806,               // sprmCFData: the run's data sits in the data stream
    CharOle2 = 0x080A,               // sprmCFOle2: an embedded object's run
    CharHighlight = 0x2A0C,          // sprmCHighlight: highlight, a colour index
    CharPictureLocation = 0x6A03,    // sprmCPicLocation: offset of a picture in the data stream
    CharObjectLocation = 0x680E,     // sprmCObjLocation: an embedded object's storage number
    CharStyle = 0x4A30,              // sprmCIstd: the character style
    CharPlain = 0x2A33,              // sprmCPlain: back to the style's formats
    CharBold = 0x0835,               // sprmCFBold: bold
    CharItalic = 0x0836,             // sprmCFItalic: italic
    CharStrike = 0x0837,             // sprmCFStrike: struck through
    CharOutline = 0x0838,            // sprmCFOutline: outline
    CharShadow = 0x0839,             // sprmCFShadow: shadow
    CharSmallCaps = 0x083A,          // sprmCFSmallCaps: small capitals
    CharAllCaps = 0x083B,            // sprmCFCaps: all capitals
    CharHidden = 0x083C,             // sprmCFVanish: hidden text
    CharUnderline = 0x2A3E,          // sprmCKul: underline kind
    CharSpacing = 0x8840,            // sprmCDxaSpace: spacing after each character, twips
    CharColorIndex = 0x2A42,         // sprmCIco: colour, an index of the 16 standard colours
    CharFontSize = 0x4A43,           // sprmCHps: size, half-points
    CharRaise = 0x4845,              // sprmCHpsPos: raised or lowered, half-points
    CharVerticalPosition = 0x2A48,   // sprmCIss: superscript or subscript
    CharKerning = 0x484B,            // sprmCHpsKern: kerning from this size, half-points
    CharFontAscii = 0x4A4F,          // sprmCRgFtc0: font for ASCII text
    CharFontFarEast = 0x4A50,        // sprmCRgFtc1: font for East Asian text
    CharFontOther = 0x4A51,          // sprmCRgFtc2: font for other text
    CharScale = 0x4852,              // sprmCCharScale: width scale, percent
    CharDoubleStrike = 0x2A53,       // sprmCFDStrike: double strike-through
    CharEngrave = 0x0854,            // sprmCFImprint: engraved
    CharSpecial = 0x0855,            // sprmCFSpec: special characters (notes, fields, pictures)
    CharObject = 0x0856,             // sprmCFObj: an embedded object's character
    CharEmboss = 0x0858,             // sprmCFEmboss: embossed
    CharSymbol = 0x6A09,             // sprmCSymbol: a symbol: font and character
    CharLanguage80 = 0x486D,         // sprmCRgLid0_80: language (older number)
    CharLanguage = 0x4873,           // sprmCRgLid0: language
    CharScriptHint = 0x286F,         // sprmCIdctHint: which script a character belongs to
    CharColor = 0x6870,              // sprmCCv: colour, RGB
    CharShading = 0xCA71,            // sprmCShd: shading
    CharUnderlineColor = 0x6877,     // sprmCCvUl: underline colour, RGB
    CharPictureBulletIndex = 0x6887, // sprmCPbiIBullet: picture bullet: which picture
    CharPictureBulletFlags = 0x4888, // sprmCPbiGrf: picture bullet: flags

    // Paragraph properties
    ParaStyle = 0x4600,             // sprmPIstd: the paragraph style
    ParaLevelIncrement = 0x2602,    // sprmPIncLvl: outline level change
    ParaJustify80 = 0x2403,         // sprmPJc80: alignment (older number)
    ParaKeepTogether = 0x2405,      // sprmPFKeep: keep lines together
    ParaKeepWithNext = 0x2406,      // sprmPFKeepFollow: keep with next
    ParaPageBreakBefore = 0x2407,   // sprmPFPageBreakBefore: page break before
    ParaListLevel = 0x260A,         // sprmPIlvl: list level
    ParaListOverride = 0x460B,      // sprmPIlfo: list (override number)
    ParaNoLineNumbers = 0x240C,     // sprmPFNoLineNumb: no line numbers
    ParaChangeTabsPapx = 0xC60D,    // sprmPChgTabsPapx: tab stops deleted and added
    ParaRightIndent80 = 0x840E,     // sprmPDxaRight80: right indent (older number)
    ParaLeftIndent80 = 0x840F,      // sprmPDxaLeft80: left indent (older number)
    ParaFirstIndent80 = 0x8411,     // sprmPDxaLeft180: first-line indent (older number)
    ParaLineSpacing = 0x6412,       // sprmPDyaLine: line spacing
    ParaSpaceBefore = 0xA413,       // sprmPDyaBefore: space before
    ParaSpaceAfter = 0xA414,        // sprmPDyaAfter: space after
    ParaChangeTabs = 0xC615,        // sprmPChgTabs: tab stops deleted (with tolerance) and added
    ParaInTable = 0x2416,           // sprmPFInTable: in a table
    ParaRowEnd = 0x2417,            // sprmPFTtp: a table row's end mark
    ParaPositionCode = 0x261B,      // sprmPPc: frame anchoring
    ParaWrap = 0x2423,              // sprmPWr: frame wrapping
    ParaBorderTop80 = 0x6424,       // sprmPBrcTop80: top border (older form)
    ParaBorderLeft80 = 0x6425,      // sprmPBrcLeft80: left border (older form)
    ParaBorderBottom80 = 0x6426,    // sprmPBrcBottom80: bottom border (older form)
    ParaBorderRight80 = 0x6427,     // sprmPBrcRight80: right border (older form)
    ParaBorderBetween80 = 0x6428,   // sprmPBrcBetween80: border between (older form)
    ParaNoHyphenation = 0x242A,     // sprmPFNoAutoHyph: no automatic hyphenation
    ParaDropCap = 0x442C,           // sprmPDcs: drop capital
    ParaDistanceFromText = 0x842F,  // sprmPDxaFromText: frame distance from text
    ParaLocked = 0x2430,            // sprmPFLocked: locked
    ParaWidowControl = 0x2431,      // sprmPFWidowControl: widow and orphan control
    ParaOutlineLevel = 0x2640,      // sprmPOutLvl: outline level
    ParaHugePapxOld = 0x6645,       // sprmPHugePapx: properties kept in the data stream (earlier number)
    ParaHugePapx = 0x6646,          // sprmPHugePapx: properties kept in the data stream
    ParaShading80 = 0x442D,         // sprmPShd80: shading (older form)
    ParaShading = 0xC64D,           // sprmPShd: shading
    ParaBorderTop = 0xC64E,         // sprmPBrcTop: top border
    ParaBorderLeft = 0xC64F,        // sprmPBrcLeft: left border
    ParaBorderBottom = 0xC650,      // sprmPBrcBottom: bottom border
    ParaBorderRight = 0xC651,       // sprmPBrcRight: right border
    ParaBorderBetween = 0xC652,     // sprmPBrcBetween: border between
    ParaSpaceBeforeAuto = 0x245B,   // sprmPFDyaBeforeAuto: automatic space before
    ParaSpaceAfterAuto = 0x245C,    // sprmPFDyaAfterAuto: automatic space after
    ParaRightIndent = 0x845D,       // sprmPDxaRight: right indent
    ParaLeftIndent = 0x845E,        // sprmPDxaLeft: left indent
    ParaFirstIndent = 0x8460,       // sprmPDxaLeft1: first-line indent
    ParaJustify = 0x2461,           // sprmPJc: alignment
    ParaContextualSpacing = 0x246D, // sprmPFContextualSpacing: no space between paragraphs of one style

    // Table row properties (kept with the paragraph)
    TableJustify90 = 0x5400,             // sprmTJc90: row alignment (older number)
    TableLeft = 0x9601,                  // sprmTDxaLeft: row position
    TableGapHalf = 0x9602,               // sprmTDxaGapHalf: half the space between cells
    TableCantSplit = 0x3403,             // sprmTFCantSplit90: row not split across pages
    TableHeaderRow = 0x3404,             // sprmTTableHeader: heading row
    TableBorders80 = 0xD605,             // sprmTTableBorders80: table borders (older form)
    TableDefTable10 = 0xD606,            // sprmTDefTable10: cell edges and cells (Word 6 form)
    TableRowHeight = 0x9407,             // sprmTDyaRowHeight: row height
    TableDefTable = 0xD608,              // sprmTDefTable: cell edges and cells
    TableCellShading80 = 0xD609,         // sprmTDefTableShd80: cell shading (older form)
    TableCellShading3rd = 0xD60C,        // sprmTDefTableShd3rd: cell shading, cells 44 to 62
    TableCellShading = 0xD612,           // sprmTDefTableShd: cell shading, cells 0 to 21
    TableBorders = 0xD613,               // sprmTTableBorders: table borders
    TableWidth = 0xF614,                 // sprmTTableWidth: preferred table width
    TableCellShading2nd = 0xD616,        // sprmTDefTableShd2nd: cell shading, cells 22 to 43
    TableCellBorderColorTop = 0xD61A,    // sprmTCellBrcTopCv: cell top border colours
    TableCellBorderColorLeft = 0xD61B,   // sprmTCellBrcLeftCv: cell left border colours
    TableCellBorderColorBottom = 0xD61C, // sprmTCellBrcBottomCv: cell bottom border colours
    TableCellBorderColorRight = 0xD61D,  // sprmTCellBrcRightCv: cell right border colours
    TableInsertCells = 0x7621,           // sprmTInsert: insert cells
    TableDeleteCells = 0x5622,           // sprmTDelete: delete cells
    TableCellWidth = 0x7623,             // sprmTDxaCol: width of a range of cells
    TableVertMerge = 0xD62B,             // sprmTVertMerge: vertical merge of a cell
    TableVertAlign = 0xD62C,             // sprmTVertAlign: vertical alignment of cells
    TableCellPadding = 0xD632,           // sprmTCellPadding: cell padding
    TableCellPaddingDefault = 0xD634,    // sprmTCellPaddingDefault: default cell padding
    TableShading = 0xD660,               // sprmTSetShdTable: table shading
    TableWidthIndent = 0xF661,           // sprmTWidthIndent: table indent
    TableCellBorderStyle = 0xD662,       // sprmTCellBrcType: cell border kinds
    TableCellShadingRaw = 0xD670,        // sprmTDefTableShdRaw: cell shading as written, cells 0 to 21
    TableCellShadingRaw2nd = 0xD671,     // sprmTDefTableShdRaw2nd: cell shading as written, cells 22 to 43
    TableCellShadingRaw3rd = 0xD672,     // sprmTDefTableShdRaw3rd: cell shading as written, cells 44 to 62
    TableJustify = 0x548A,               // sprmTJc: row alignment

    // Section properties
    SectEvenlySpaced = 0x3005,       // sprmSFEvenlySpaced: columns evenly spaced
    SectBreakKind = 0x3009,          // sprmSBkc: section break kind
    SectTitlePage = 0x300A,          // sprmSFTitlePage: different first page
    SectColumns = 0x500B,            // sprmSCcolumns: number of columns less one
    SectColumnSpacing = 0x900C,      // sprmSDxaColumns: space between even columns
    SectPageNumberFormat = 0x300E,   // sprmSNfcPgn: page number format
    SectPageNumberRestart = 0x3011,  // sprmSFPgnRestart: page numbers restart
    SectEndnotesAtEnd = 0x3012,      // sprmSFEndnote: endnotes at the end of the section
    SectLineNumberRestart = 0x3013,  // sprmSLnc: line numbers restart
    SectLineNumberCountBy = 0x5015,  // sprmSNLnnMod: line numbers: every how many lines
    SectLineNumberDistance = 0x9016, // sprmSDxaLnn: line numbers: distance from the text
    SectHeaderDistance = 0xB017,     // sprmSDyaHdrTop: header distance from the edge
    SectFooterDistance = 0xB018,     // sprmSDyaHdrBottom: footer distance from the edge
    SectLineBetween = 0x3019,        // sprmSLBetween: line between columns
    SectLineNumberStart = 0x501B,    // sprmSLnnMin: line numbers: first number less one
    SectPageNumberStart = 0x501C,    // sprmSPgnStart: first page number
    SectOrientation = 0x301D,        // sprmSBOrientation: page orientation
    SectPageWidth = 0xB01F,          // sprmSXaPage: page width
    SectPageHeight = 0xB020,         // sprmSYaPage: page height
    SectLeftMargin = 0xB021,         // sprmSDxaLeft: left margin
    SectRightMargin = 0xB022,        // sprmSDxaRight: right margin
    SectTopMargin = 0x9023,          // sprmSDyaTop: top margin
    SectBottomMargin = 0x9024,       // sprmSDyaBottom: bottom margin
    SectFootnotePosition = 0x303B,   // sprmSFpc: footnote position
    SectFootnoteRestart = 0x303C,    // sprmSRncFtn: footnote numbering restart
    SectEndnoteRestart = 0x303E,     // sprmSRncEdn: endnote numbering restart
    SectFootnoteStart = 0x503F,      // sprmSNFtn: first footnote number
    SectFootnoteFormat = 0x5040,     // sprmSNfcFtnRef: footnote number format
    SectEndnoteStart = 0x5041,       // sprmSNEdn: first endnote number
    SectEndnoteFormat = 0x5042,      // sprmSNfcEdnRef: endnote number format
    SectColumnWidthAt = 0xF203,      // sprmSDxaColWidth: one column's width
    SectColumnSpacingAt = 0xF204,    // sprmSDxaColSpacing: space after one column

    // Picture properties
    PicScale = 0xCE01, // sprmPicScale: picture scale and crop
};
} // namespace SprmCode

} // namespace wordbinary
