// The control words of the document's structure: table rows and cells,
// sections, note settings, document settings, and the ends of paragraphs,
// cells, rows and sections.

#include "files/rtf/RtfReader.h"

#include "files/LoadContext.h"
#include "files/LoaderSteps.h"

#include "model/ContentStream.h"
#include "model/ModelHelpers.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"

#include <algorithm>
#include <cstring>

namespace files {

using namespace model;

// Turns the control words for rows, cells, sections and document settings into model records, and
// ends paragraphs, cells, rows and sections. Each of the three word handlers switches on the
// word's id, stores the value in the object being built and gives back false for a word it does
// not know. Table words gather in m_row and m_cell until \row, when EndRow copies the row into the
// document. The words \par, \cell, \row and \sect pass from HandleTableWord to EndParagraphWord,
// which writes the ending mark and, unless it returns early, opens the next paragraph with the
// same format.
void TRtfReader::ResetRow()
{
    *m_row = TTableRowRecord{};
    // The automatic colour has to be set by hand: in the packing ReadRtfColorTable uses, a plain 0
    // is black.
    for (TBorder& border : m_row->Borders)
        border.Color = AutoColor;
    m_row->Shading.BackColor = AutoColor;
    // Unset and UnsetWord mark a pattern colour and a percentage the file has not given, which
    // differ from a given 0.
    m_row->Shading.PatternColor = Unset;
    m_row->Shading.Percent = UnsetWord;
    // The width type of the row before must not decide how this row's \trwWidth is read.
    m_rowWidthType = 0;
}

// Row words write straight into m_row, while cell words build up m_cell until \cellx adds it to
// the row. The result says whether the word was recognised, not whether it had an effect: a
// shading value out of range or a cell too many still gives true.
bool TRtfReader::HandleTableWord(const TRtfToken& token, int id)
{
    const int32_t v = token.Param;
    TTableRowRecord& row = *m_row;
    switch (id) {
    case RtfWord::Trowd:
        // Only the row's definition starts afresh. The count of cells already closed stays, so a
        // \trowd that comes after the cells' text still meets the right count in EndRow.
        ResetRow();
        return true;
    case RtfWord::Trql:
    case RtfWord::Trqc:
    case RtfWord::Trqr:
        row.Alignment = id == RtfWord::Trql   ? model::TRowAlign::Left
                        : id == RtfWord::Trqc ? model::TRowAlign::Center
                                              : model::TRowAlign::Right;
        return true;
    case RtfWord::Trleft:
        // A negative position is valid: the row may begin to the left of the margin.
        row.Left = ClampValue(v, -MaxTwips, MaxTwips);
        return true;
    case RtfWord::Trrh:
        // The sign is kept because in RTF a negative row height means an exact one.
        row.Height = ClampValue(v, -MaxTwips, MaxTwips);
        return true;
    case RtfWord::Trgaph:
        // One word sets the left and the right padding, indexes 0 and 2. A later \trpaddl or
        // \trpaddr replaces its own side, and a later \trgaph replaces both again.
        row.Padding[0] = row.Padding[2] = ClampValue(v, 0, MaxTwips);
        return true;
    case RtfWord::Trpaddl:
    case RtfWord::Trpaddt:
    case RtfWord::Trpaddr:
    case RtfWord::Trpaddb:
        // The sides are stored in the order left, top, right, bottom, so \trpaddr goes to index 2.
        row.Padding[id == RtfWord::Trpaddl   ? 0
                    : id == RtfWord::Trpaddt ? 1
                    : id == RtfWord::Trpaddr ? 2
                                             : 3] = ClampValue(v, 0, MaxTwips);
        return true;
    case RtfWord::Trhdr:
        row.HeaderRow = 1;
        return true;
    case RtfWord::Trkeep:
        row.KeepTogether = 1;
        return true;
    case RtfWord::Trftswidth:
        m_rowWidthType = v;
        return true;
    case RtfWord::Trwwidth:
        // The width counts only if \trftsWidth came first in this row and gave 2. With any other
        // type, or none, the preferred width is 0.
        row.PreferredWidth = m_rowWidthType == 2 ? ClampValue(v, 0, 5000) : 0;
        return true;
    case RtfWord::Trcbpat:
        row.Shading.BackColor = RtfColorParam(token);
        return true;
    case RtfWord::Trcfpat:
        row.Shading.PatternColor = RtfColorParam(token);
        return true;
    case RtfWord::Trshdng:
        // A value out of range is dropped and the earlier percentage stays; it is not moved to the
        // nearest limit. The upper limit of 10000 also fits int16_t, so the cast loses nothing.
        if (v >= 0 && v <= 10000)
            row.Shading.Percent = int16_t(v);
        return true;
    case RtfWord::Trbrdrt:
    case RtfWord::Trbrdrl:
    case RtfWord::Trbrdrb:
    case RtfWord::Trbrdrr:
    case RtfWord::Trbrdrh:
    case RtfWord::Trbrdrv:
        // Picks the border that the border words after this one describe. The first four indexes
        // follow the order of the paddings (left, top, right, bottom); 4 is the line between rows
        // and 5 the line between columns.
        SelectBorder(&row.Borders[id == RtfWord::Trbrdrl   ? 0
                                  : id == RtfWord::Trbrdrt ? 1
                                  : id == RtfWord::Trbrdrr ? 2
                                  : id == RtfWord::Trbrdrb ? 3
                                  : id == RtfWord::Trbrdrh ? 4
                                                           : 5]);
        return true;
    // Cells. Every writer in use swaps two of the words: \clpadl holds the top padding and
    // \clpadt the left one.
    case RtfWord::Clpadl:
    case RtfWord::Clpadt:
    case RtfWord::Clpadr:
    case RtfWord::Clpadb:
        // With the swap, \clpadt120 sets Padding[0], the left side, and \clpadl120 sets
        // Padding[1], the top.
        m_cell.Padding[id == RtfWord::Clpadt   ? 0
                       : id == RtfWord::Clpadl ? 1
                       : id == RtfWord::Clpadr ? 2
                                               : 3] = ClampValue(v, 0, MaxTwips);
        return true;
    case RtfWord::Clvertalt:
    case RtfWord::Clvertalc:
    case RtfWord::Clvertalb:
        // Applies to the cell whose \cellx is still to come, as do the other cell words here.
        m_cell.VerticalAlignment = id == RtfWord::Clvertalt   ? model::TCellVAlign::Top
                                   : id == RtfWord::Clvertalc ? model::TCellVAlign::Center
                                                              : model::TCellVAlign::Bottom;
        return true;
    case RtfWord::Clvmgf:
        // The first cell of a vertical merge carries both marks and the cells below it only
        // Merged, so MergeStart tells where a merge begins.
        m_cell.MergeStart = 1;
        m_cell.Merged = 1;
        return true;
    case RtfWord::Clvmrg:
        m_cell.Merged = 1;
        return true;
    case RtfWord::Clrltvwdth:
        m_cell.RelativeWidth = 1;
        return true;
    case RtfWord::Clcbpat:
        m_cell.Shading.BackColor = RtfColorParam(token);
        return true;
    case RtfWord::Clcfpat:
        m_cell.Shading.PatternColor = RtfColorParam(token);
        return true;
    case RtfWord::Clshdng:
        if (v >= 0 && v <= 10000)
            m_cell.Shading.Percent = int16_t(v);
        return true;
    case RtfWord::Clbrdrt:
    case RtfWord::Clbrdrl:
    case RtfWord::Clbrdrb:
    case RtfWord::Clbrdrr:
        SelectBorder(&m_cell.Borders[id == RtfWord::Clbrdrl   ? 0
                                     : id == RtfWord::Clbrdrt ? 1
                                     : id == RtfWord::Clbrdrr ? 2
                                                              : 3]);
        return true;
    case RtfWord::Cellx:
        // \cellx comes last in a cell's definition: the words before it have filled m_cell, and
        // its value is the cell's right edge. When tables are forbidden or the row is full the
        // cell is dropped, which keeps the index into row.Cells below MaxTableCells.
        if (!TablesForbidden() && row.CellCount < MaxTableCells) {
            m_cell.Right = ClampValue(v, -MaxTwips, MaxTwips);
            row.Cells[size_t(row.CellCount++)] = m_cell;
        }
        // Done for a dropped cell too, so that its shading, paddings and merge marks do not pass
        // to the next one.
        InitImportedCell(m_cell);
        // The border selected last may belong to the cell just finished. Letting go of it keeps
        // later border words from changing the next cell.
        m_border = nullptr;
        m_borderOpen = 0;
        return true;
    case RtfWord::Par:
    case RtfWord::Cell:
    case RtfWord::Row:
    case RtfWord::Sect:
        EndParagraphWord(id);
        return true;
    default:
        return false;
    }
}

static void SetNoteFormat(TNoteSettings& notes, int32_t format)
{
    notes.NumberFormat = format;
}

// Document words such as \paperw and section words such as \pgwsxn share their cases and write to
// the current section. A document word read before the first \sect therefore sets the first
// section, from which \sectd later takes the paper size and the margins.
bool TRtfReader::HandleSectionWord(const TRtfToken& token, int id)
{
    const int32_t v = token.Param;
    TSection& section = *m_section;
    TPageParams& page = section.PageParams;
    switch (id) {
    case RtfWord::Sectd:
        // The first section is not reset, because it also holds what the document words have set.
        // Inside a note, header or footer \sectd does nothing, as the section there is still that
        // of the main text.
        if (m_doc.Sections().Count() >= 2 && !(m_flags & (RtfFlag::InNote | RtfFlag::InHeaderFooter))) {
            // These four are copied before SetDefaults clears them and put back after it, because
            // \sectd must not undo settings that were given for the whole document.
            const uint8_t mirror = page.MirrorMargins;
            const uint8_t facing = page.OddEvenHeaders;
            const TNoteSettings footnotes = section.Footnotes;
            const TNoteSettings endnotes = section.Endnotes;
            section.SetDefaults();
            page.MirrorMargins = mirror;
            page.OddEvenHeaders = facing;
            section.Footnotes = footnotes;
            section.Endnotes = endnotes;
            // The paper and the margins go back to those of the first section and not to the
            // model's defaults. If \paperw11906 stood at the head of the file, a \sectd in the
            // third section gives 11906 again.
            const TPageParams& first = m_doc.Sections().At(0)->PageParams;
            page.PaperWidth = first.PaperWidth;
            page.PaperHeight = first.PaperHeight;
            page.LeftMargin = first.LeftMargin;
            page.RightMargin = first.RightMargin;
            page.TopMargin = first.TopMargin;
            page.BottomMargin = first.BottomMargin;
        }
        return true;
    case RtfWord::Sbknone:
    case RtfWord::Sbkpage:
    case RtfWord::Sbkeven:
    case RtfWord::Sbkodd:
        // The model keeps with each section the break that ends it.
        if (m_doc.Sections().Count() >= 2)
            m_doc.Sections().At(m_doc.Sections().Count() - 2)->Format.BreakKind =
                id == RtfWord::Sbknone   ? TBreakKind::Continuous
                : id == RtfWord::Sbkpage ? TBreakKind::NewPage
                : id == RtfWord::Sbkeven ? TBreakKind::EvenPage
                                         : TBreakKind::OddPage;
        return true;
    case RtfWord::Paperw:
    case RtfWord::Pgwsxn:
        page.PaperWidth = v;
        return true;
    case RtfWord::Paperh:
    case RtfWord::Pghsxn:
        page.PaperHeight = v;
        return true;
    case RtfWord::Margl:
    case RtfWord::Marglsxn:
        page.LeftMargin = v;
        return true;
    case RtfWord::Margr:
    case RtfWord::Margrsxn:
        page.RightMargin = v;
        return true;
    case RtfWord::Margt:
    case RtfWord::Margtsxn:
        page.TopMargin = v;
        return true;
    case RtfWord::Margb:
    case RtfWord::Margbsxn:
        page.BottomMargin = v;
        return true;
    case RtfWord::Headery:
        page.HeaderDistance = v;
        return true;
    case RtfWord::Footery:
        page.FooterDistance = v;
        return true;
    case RtfWord::Landscape:
    case RtfWord::Lndscpsxn:
        page.Orientation = 1;
        return true;
    case RtfWord::Titlepg:
        page.TitlePage = 1;
        return true;
    case RtfWord::Sectfullsaved:
        section.FullSaved = 1;
        return true;
    case RtfWord::Endnhere:
        page.EndnotesNotAtEnd = 0;
        return true;
    case RtfWord::Margmirror:
        // Mirrored margins, and facing pages below, go to the first section whichever section is
        // being read.
        m_doc.Sections().At(0)->PageParams.MirrorMargins = 1;
        return true;
    case RtfWord::Facingp:
        m_doc.Sections().At(0)->PageParams.OddEvenHeaders = 1;
        return true;
    case RtfWord::Cols:
        section.Format.ColumnCount = ClampValue(v, 1, MaxColumns);
        return true;
    case RtfWord::Colsx:
        section.Format.Spacing = ClampValue(v, 0, MaxTwips);
        return true;
    case RtfWord::Colno:
        // Columns are counted from 1, and the section's column count is the upper limit, so \cols
        // has to come before \colno: after \cols3 the limit is 3. The inner clamp keeps that limit
        // between 1 and MaxColumns, whatever count the section holds.
        m_column = ClampValue(v, 1, std::clamp(section.Format.ColumnCount, 1, MaxColumns));
        return true;
    case RtfWord::Colw:
    case RtfWord::Colsr: {
        // A 0 in m_column means that no \colno has come since the section began, and it stands for
        // the first column. \colno3 leads to index 2.
        TColumnRecord& column = section.Format.Columns[size_t(std::max(m_column, 1) - 1)];
        (id == RtfWord::Colw ? column.Width : column.SpaceAfter) = ClampValue(v, 0, MaxTwips);
        // A width or spacing of its own for one column ends the equal division of the page.
        section.Format.EqualColumns = 0;
        return true;
    }
    case RtfWord::Linebetcol:
        section.Format.LineBetween = 1;
        return true;
    case RtfWord::Pgncont:
        // The value -1 stands for numbering that goes on from the section before, so it cannot be
        // mixed up with a start at 0, which \pgnstarts allows.
        section.PageNumberStart = -1;
        return true;
    case RtfWord::Pgnrestart:
        // The three words share one field and the last one read wins: \pgnrestart followed by
        // \pgnstarts5 leaves 5.
        section.PageNumberStart = 1;
        return true;
    case RtfWord::Pgnstarts:
        section.PageNumberStart = ClampValue(v, 0, 32767);
        return true;
    case RtfWord::Pgndec:
    case RtfWord::Pgnlcltr:
    case RtfWord::Pgnucltr:
    case RtfWord::Pgnlcrm:
    case RtfWord::Pgnucrm:
        section.PageNumberFormat = uint8_t(id == RtfWord::Pgndec     ? 0
                                           : id == RtfWord::Pgnlcltr ? 1
                                           : id == RtfWord::Pgnucltr ? 2
                                           : id == RtfWord::Pgnlcrm  ? 3
                                                                     : 4);
        return true;
    case RtfWord::Linemod:
        // A value out of range turns into 0 and not into the nearest limit: \linemod500 gives 0,
        // not 100.
        page.LineNumberCountBy = v >= 0 && v <= 100 ? v : 0;
        return true;
    case RtfWord::Linex:
        page.LineNumberDistance = v >= 0 && v <= MaxTwips ? v : 0;
        return true;
    case RtfWord::Linestarts:
        // Here the fallback is 1, the lowest start allowed.
        page.LineNumberStart = v >= 1 && v <= 32767 ? v : 1;
        return true;
    case RtfWord::Lineppage:
    case RtfWord::Linerestart:
    case RtfWord::Linecont:
        page.LineNumberRestart = uint8_t(id == RtfWord::Lineppage ? 0 : id == RtfWord::Linerestart ? 1 : 2);
        return true;
    // Footnotes and endnotes of the current section.
    case RtfWord::Ftnbj:
    case RtfWord::Sftnbj:
        // The document word and the section word for notes do the same thing, here and below: they
        // change the current section. \sectd keeps these settings.
        section.Footnotes.Position = 1;
        return true;
    case RtfWord::Ftntj:
    case RtfWord::Sftntj:
        section.Footnotes.Position = 2;
        return true;
    case RtfWord::Ftnnar:
    case RtfWord::Sftnnar:
        SetNoteFormat(section.Footnotes, 0);
        return true;
    case RtfWord::Ftnnruc:
    case RtfWord::Sftnnruc:
        SetNoteFormat(section.Footnotes, 1);
        return true;
    case RtfWord::Ftnnrlc:
    case RtfWord::Sftnnrlc:
        SetNoteFormat(section.Footnotes, 2);
        return true;
    case RtfWord::Ftnnauc:
    case RtfWord::Sftnnauc:
        SetNoteFormat(section.Footnotes, 3);
        return true;
    case RtfWord::Ftnnalc:
    case RtfWord::Sftnnalc:
        SetNoteFormat(section.Footnotes, 4);
        return true;
    case RtfWord::Ftnnchi:
    case RtfWord::Sftnnchi:
        SetNoteFormat(section.Footnotes, 9);
        return true;
    case RtfWord::Ftnstart:
    case RtfWord::Sftnstart:
        section.Footnotes.Start = ClampValue(v, 1, 16383);
        return true;
    case RtfWord::Ftnrstcont:
    case RtfWord::Sftnrstcont:
        section.Footnotes.Restart = 0;
        return true;
    case RtfWord::Ftnrestart:
    case RtfWord::Sftnrestart:
        section.Footnotes.Restart = 1;
        return true;
    case RtfWord::Ftnrstpg:
    case RtfWord::Sftnrstpg:
        section.Footnotes.Restart = 2;
        return true;
    case RtfWord::Aenddoc:
        section.Endnotes.Position = 3;
        return true;
    case RtfWord::Aendnotes:
        section.Endnotes.Position = 0;
        return true;
    case RtfWord::Aftnnar:
    case RtfWord::Saftnnar:
        SetNoteFormat(section.Endnotes, 0);
        return true;
    case RtfWord::Aftnnruc:
    case RtfWord::Saftnnruc:
        SetNoteFormat(section.Endnotes, 1);
        return true;
    case RtfWord::Aftnnrlc:
    case RtfWord::Saftnnrlc:
        SetNoteFormat(section.Endnotes, 2);
        return true;
    case RtfWord::Aftnnauc:
    case RtfWord::Saftnnauc:
        SetNoteFormat(section.Endnotes, 3);
        return true;
    case RtfWord::Aftnnalc:
    case RtfWord::Saftnnalc:
        SetNoteFormat(section.Endnotes, 4);
        return true;
    case RtfWord::Aftnnchi:
    case RtfWord::Saftnnchi:
        SetNoteFormat(section.Endnotes, 9);
        return true;
    case RtfWord::Aftnstart:
    case RtfWord::Saftnstart:
        section.Endnotes.Start = ClampValue(v, 1, 16383);
        return true;
    case RtfWord::Aftnrstcont:
    case RtfWord::Saftnrstcont:
        section.Endnotes.Restart = 0;
        return true;
    case RtfWord::Aftnrestart:
    case RtfWord::Saftnrestart:
        section.Endnotes.Restart = 1;
        return true;
    default:
        return false;
    }
}

bool TRtfReader::HandleDocumentWord(const TRtfToken& token, int id)
{
    const int32_t v = token.Param;
    TDocSettings& settings = m_doc.Settings;
    switch (id) {
    case RtfWord::Deftab:
        // A missing or senseless width becomes 720 twips, half an inch, so the default tab width
        // is never 0 or negative.
        m_doc.SetDefaultTabWidth(v < 1 ? 720 : std::min(v, MaxTwips));
        return true;
    case RtfWord::Deflangcoding:
        // A 0 is stored as it is and does not go through the language conversion.
        settings.TypingLanguage = v == 0 ? 0 : NormaliseImportedLanguage(v);
        return true;
    case RtfWord::Hyphauto:
        // The word without a number switches hyphenation on, and \hyphauto0 switches it off.
        m_doc.Hyphenation.Automatic = token.ParamOr1() != 0;
        return true;
    case RtfWord::Hyphcaps:
        m_doc.Hyphenation.Capitals = token.ParamOr1() != 0;
        return true;
    case RtfWord::Hyphconsec:
        m_doc.Hyphenation.ConsecutiveLimit = ClampValue(v, 0, 32767);
        return true;
    case RtfWord::Hyphhotz:
        m_doc.Hyphenation.ZoneTwips = ClampValue(v, 0, MaxTwips);
        return true;
    case RtfWord::Widowctrl:
        // The setting alone would not reach the first paragraph of the main text, which may
        // already exist when this word is read, so that one is changed directly.
        settings.DefaultWidowControl = 1;
        if (!m_ctx.Main.empty())
            m_ctx.Main.front()->Format().WidowControl = 1;
        return true;
    case RtfWord::Viewscale:
        m_ctx.Zoom = ClampValue(v, 10, 500);
        return true;
    case RtfWord::Viewzk: {
        // Translates the file's numbering of zoom modes into the program's: 1 becomes 3, 2 becomes
        // 1 and 3 becomes 2. Any value outside 0 to 3 becomes 0, which also keeps the index inside
        // the table.
        static constexpr int32_t Modes[] = {0, 3, 1, 2};
        m_ctx.ZoomMode = v >= 0 && v <= 3 ? Modes[v] : 0;
        return true;
    }
    case RtfWord::Version:
        settings.Version = v;
        return true;
    case RtfWord::Nofchars:
        settings.Statistics.Characters = v;
        return true;
    case RtfWord::Nofcharsws:
        settings.Statistics.CharactersWithSpaces = v;
        return true;
    case RtfWord::Nofpages:
        settings.Statistics.Pages = v;
        return true;
    case RtfWord::Nofwords:
        settings.Statistics.Words = v;
        return true;
    case RtfWord::Clippybank:
        // Only a recovery copy of the clip collector's document may make a file the
        // collector's: its Save would overwrite the user's collection.
        if (m_doc.GetStateFlag(TStateFlag::RestoringRecoveryCopy))
            m_doc.SetStateFlag(TStateFlag::ClipCollectorDocument, true);
        return true;
    case RtfWord::Dskparnr:
        m_ctx.CaretParagraph = v;
        return true;
    case RtfWord::Dskcharnr:
        m_ctx.CaretOffset = v;
        return true;
    case RtfWord::Wrttarg:
        settings.WritingTarget.Value = v;
        return true;
    case RtfWord::Wrttargrelto:
        settings.WritingTarget.CountedFrom = v;
        return true;
    case RtfWord::Wrttargtype:
        settings.WritingTarget.Kind = v;
        return true;
    case RtfWord::Tblseltype:
        settings.TableSelectionType = v;
        return true;
    case RtfWord::Shpsel:
        // The word counts only for a document's main content. In a note, or in a document that is
        // itself the target for a note, it is recognised and ignored.
        if (!(m_flags & RtfFlag::InNote) && !m_doc.GetStateFlag(TStateFlag::TargetNote))
            settings.SelectedShapesOnly = true;
        return true;
    case RtfWord::Yr:
    case RtfWord::Mo:
    case RtfWord::Dy:
    case RtfWord::Hr:
    case RtfWord::Min:
    case RtfWord::Sec:
        // The words do not say which date they belong to; HandleRtfDestination knows that from the
        // group around them. The parts are kept from year to second at indexes 0 to 5.
        m_date[size_t(id == RtfWord::Yr    ? 0
                      : id == RtfWord::Mo  ? 1
                      : id == RtfWord::Dy  ? 2
                      : id == RtfWord::Hr  ? 3
                      : id == RtfWord::Min ? 4
                                           : 5)] = v;
        return true;
    // Lists.
    case RtfWord::Listid:
        // The same word has two meanings: inside a list override it names the list being
        // overridden, elsewhere it gives the number of the list being read.
        if (m_flags & RtfFlag::InListOverride)
            m_overrideListId = v;
        else if (m_listDefs.size() > 1)
            m_listDefs.back()->Number = v;
        return true;
    case RtfWord::Listsimple:
    case RtfWord::Listhybrid:
        if (m_listDefs.size() > 1)
            m_listDefs.back()->SimpleList =
                uint8_t(id == RtfWord::Listsimple && token.ParamOr1() != 0 ? 1 : 0);
        return true;
    case RtfWord::Listoverridestartat:
        if (m_flags & RtfFlag::InListOverride)
            m_flags |= RtfFlag::StartAtOverride;
        return true;
    case RtfWord::Levelstartat:
        if (m_flags & RtfFlag::InListOverride) {
            TRtfOverrideLevel& level = m_overrideLevels[size_t(m_overrideLevelIndex)];
            // StartSet is kept beside the value, so that a start of 0 can be told from no start at
            // all.
            level.Level.StartValue = v;
            level.StartSet = true;
        }
        return true;
    case RtfWord::Dropcapt:
        // The kind, the lines and the distance of a drop cap wait here until the \par that closes
        // its paragraph, where EndParagraphWord uses them. The limits of the other two fit the
        // uint8_t and uint16_t they are stored in there.
        m_dropCapKind = v;
        return true;
    case RtfWord::Dropcapli:
        m_dropCapLines = ClampValue(v, 0, 255);
        return true;
    case RtfWord::Dxfrtext:
        m_dropCapDistance = ClampValue(v, 0, 32767);
        return true;
    default:
        return false;
    }
}

// ---- ends of paragraphs, cells, rows and sections

void TRtfReader::EndParagraphWord(int id)
{
    // A field's instruction is not document text, so an ending word inside it must not split the
    // paragraph that holds the field.
    if (m_flags & RtfFlag::InFieldInstruction)
        return;
    // While the style sheet or the list table is read the paragraph being built is
    // a scratch one outside every list: nothing ends there.
    if (m_ctx.List->empty() || m_ctx.List->back().get() != m_ctx.Paragraph)
        return;
    // Skipped text ends no paragraph, cell or row. A section end is let through, since the section
    // words that follow need a section of their own.
    if (id != RtfWord::Sect && (m_flags & RtfFlag::SkipText))
        return;
    TPar& par = *m_ctx.Paragraph;
    switch (id) {
    case RtfWord::Cell:
        // A cell end in a paragraph no \intbl put in a table ends the paragraph: a cell outside
        // every table would be saved as a row of a table that the file never had.
        if (TablesForbidden() || m_closedCells >= MaxTableCells || par.Format().InTable != 1) {
            LoaderAppendParEnd(m_ctx, SpecialChar::ParagraphEnd);
        } else {
            // The cell's end is a code in its last paragraph. The count is what EndRow later
            // compares with the number of cells the row defines.
            par.AppendCode(CodeType::CellEnd, 0);
            ++m_closedCells;
        }
        break;
    case RtfWord::Par:
        // RTF keeps a drop cap in a paragraph of its own, while the model wants it at the head of
        // the paragraph it belongs to. The \par after the drop cap is therefore not carried out:
        // its text is wrapped in an object and the text that follows joins the same paragraph.
        // This is done for non-empty paragraphs of the main text outside tables, notes, headers
        // and footers.
        if ((m_dropCapKind == 1 || m_dropCapKind == 2) && par.Length() > 0 && par.Format().InTable != 1 &&
            !(m_flags & (RtfFlag::InNote | RtfFlag::InHeaderFooter)) && TargetIsMainText() &&
            !TargetInTable()) {
            TField* dropCap = NewFieldOfKind(m_doc, ObjectKind::DropCap);
            auto data = std::make_unique<TDropCapData>();
            data->Kind = uint8_t(m_dropCapKind);
            data->Lines = uint8_t(m_dropCapLines);
            data->Distance = uint16_t(m_dropCapDistance);
            // A negative line spacing without a multiple is an exact height and is passed on with
            // its sign; any other spacing gives 0.
            data->Height = par.Format().LineSpacing < 0 && par.Format().LineSpacingMultiple == 0
                               ? par.Format().LineSpacing
                               : 0;
            dropCap->DropCapData = std::move(data);
            uint8_t code[CodeBytes];
            // The opening code goes before the text and the closing one after it. Both carry the
            // handle of the same field, which ties the pair together.
            WriteCode(code, CodeType::ObjectOpen, int32_t(uint32_t(dropCap->Handle())));
            (void)par.InsertContent(0, code, CodeBytes);
            par.AppendCode(CodeType::ObjectClose, int32_t(uint32_t(dropCap->Handle())));
            m_dropCapKind = 0; // the next \par ends the paragraph
            return;
        }
        LoaderAppendParEnd(m_ctx, SpecialChar::ParagraphEnd);
        break;
    case RtfWord::Sect:
        // A section can end only in the main text and outside tables. Elsewhere \sect ends just
        // the paragraph, so no text is joined that the file keeps apart.
        if (!TargetIsMainText() || TargetInTable() || par.Format().InTable == 1 ||
            (m_flags & (RtfFlag::InNote | RtfFlag::InHeaderFooter))) {
            LoaderAppendParEnd(m_ctx, SpecialChar::ParagraphEnd);
        } else {
            EndSection();
        }
        break;
    case RtfWord::Row:
        // Where tables are forbidden the row's end is dropped completely, and the current
        // paragraph simply goes on.
        if (TablesForbidden())
            return;
        EndRow();
        break;
    default:
        return;
    }
    // Reached after each ending that was carried out; the early returns above leave the current
    // paragraph open.
    StartNewParagraph();
}

// Puts the section mark into the current paragraph and makes the next section current.
// EndParagraphWord then starts the paragraph that belongs to the new section.
void TRtfReader::EndSection()
{
    // Has to come before m_section changes, because the mark names the section that ends here and
    // not the one that begins.
    m_ctx.Paragraph->AppendCode(CodeType::SectionEnd, int32_t(uint32_t(m_section->Handle())));
    TSection* next = m_doc.Sections().NewSection();
    // The new section starts with the format of the one before, which stays in force until a
    // \sectd or single section words change it.
    next->AssignFormat(*m_section);
    m_section = next;
    // A column chosen by \colno counts for one section only.
    m_column = 0;
    m_ctx.SectionWordsAfterBreak = false;
}

// Closes the table row: compares the cells closed in the text with those defined by \cellx, stores
// a copy of the row's record in the document and marks the paragraph with its handle.
void TRtfReader::EndRow()
{
    TTableRowRecord& row = *m_row;
    TPar& par = *m_ctx.Paragraph;
    while (m_closedCells < row.CellCount) {
        par.AppendCode(CodeType::CellEnd, 0);
        ++m_closedCells;
    }
    // More cells were closed than defined, so the missing definitions are made up, each 720 twips
    // wide. If the last right edge is 4000, two extra cells end at 4720 and 5440.
    while (row.CellCount < m_closedCells && row.CellCount < MaxTableCells) {
        const int32_t previous = row.CellCount ? row.Cells[size_t(row.CellCount - 1)].Right : row.Left;
        TTableCell cell;
        InitImportedCell(cell);
        // The sum is made in 64 bits so that it cannot overflow before it is cut to MaxTwips. An
        // unset left edge counts as 0.
        cell.Right = int32_t(std::min<int64_t>(int64_t(previous == Unset ? 0 : previous) + 720, MaxTwips));
        row.Cells[size_t(row.CellCount++)] = cell;
    }
    // The row-end paragraph holds nothing but its mark.
    KeepOnlyObjectCodes(par);
    TTableRow* record = m_doc.NewTableRow();
    // m_row itself is not reset here, so a following row without its own \trowd has the same
    // definition.
    record->Record = row;
    // Added after the clean-up above, and with the handle that leads from the text to the row's
    // record.
    par.AppendCode(CodeType::RowEnd, int32_t(uint32_t(record->Handle())));
    // The row's end may stand in a paragraph without \intbl, and the mark has to lie in a table
    // paragraph.
    par.Format().InTable = 1;
    m_doc.Settings.HasTables = true;
    m_doc.SetStateFlag(TStateFlag::TablesRead, true);
    // The next row counts its cells from 0 again.
    m_closedCells = 0;
}

// Finishes the current paragraph and opens one with the same format, as RTF carries paragraph and
// character formatting over a paragraph's end until a word changes it.
void TRtfReader::StartNewParagraph()
{
    CompleteParagraph();
    // Taken as a copy, because m_ctx.Paragraph may stand for another paragraph once NewParagraph
    // has run.
    const TParFormat format = m_ctx.Paragraph->Format();
    TPar& par = *m_ctx.NewParagraph(format);
    // Character formatting in force is written again at the head of the new paragraph, but only
    // where it differs from the defaults. Each paragraph can so be read without the ones before
    // it.
    for (int a = CharAttr::Count - 1; a >= 0; --a)
        if (m_char[a] != m_ctx.DefaultChar[a])
            par.AppendCode(uint8_t(a), m_char[a]);
}

} // namespace files
