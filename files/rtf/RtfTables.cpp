// The dispatch of destinations, and the destinations that fill the reader's
// tables and the document's styles: fonts, colours and the style sheet.

#include "files/rtf/RtfReader.h"

#include "files/CodePages.h"
#include "files/LoadContext.h"
#include "files/LoaderSteps.h"
#include "files/PostLoad.h"
#include "files/Services.h"
#include "files/rtf/RtfPictures.h"

#include "layout/FontManager.h"

#include "host/base/Utf.h"
#include "host/fonts/FontMatch.h"
#include "model/Handles.h"
#include "model/ModelHelpers.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"
#include "model/TabStops.h"

#include <algorithm>
#include <climits>
#include <string_view>

namespace files {

using namespace model;

// Sends each RTF destination to the code that reads its group, and reads the font table, the
// colour table and the style sheet. The three tables are walked with TRtfGroupWalk, which reports
// words, nested groups and other text one at a time. Fonts and colours end up in m_fonts and
// m_colors, which belong to the reader, and styles in the document's style list. Style entries
// refer to each other by the file's numbers, so the sheet is read to its end before those numbers
// become positions in the list.
void TRtfReader::HandleRtfDestination(int id)
{
    switch (id) {
    case RtfWord::Info:
    case RtfWord::Listoverridetable:
    case RtfWord::Result:
    case RtfWord::Shpinst:
    case RtfWord::Shppict:
    case RtfWord::Sp:
    case RtfWord::Picprop:
        // These groups only hold other words and groups, so their content is read like any other.
        // No state has been pushed, and the loop is told so with false.
        ParseLoop(false);
        return;
    case RtfWord::Object:
        // Where text is being skipped, or inside a field instruction, the object goes with all it
        // holds, its result included.
        if (m_flags & (RtfFlag::SkipText | RtfFlag::InFieldInstruction)) {
            SkipGroupRest();
            return;
        }
        // The true passed to ParseLoop goes together with this push, here and for \fldrslt:
        // formatting changed inside the group must end with it.
        PushRtfState();
        ParseLoop(true);
        return;
    case RtfWord::Fldrslt:
        PushRtfState();
        ParseLoop(true);
        return;
    case RtfWord::Fonttbl:
        ReadRtfFontTable();
        return;
    case RtfWord::Colortbl:
        ReadRtfColorTable();
        return;
    case RtfWord::Stylesheet:
        ReadRtfStyleSheet();
        return;
    case RtfWord::Listtable:
        ReadRtfListTable();
        return;
    case RtfWord::List:
        ReadList();
        return;
    case RtfWord::Listlevel:
        ReadRtfListLevel();
        return;
    case RtfWord::Leveltext:
        // The text belongs to the level being read. Without one there is nowhere to put it, and
        // the group is passed over.
        if (TListLevel* level = CurrentListLevel()) {
            ReadLevelText(*level);
            // Inside an override, a level text shows that the file gives a level of its own and
            // not just a new start number.
            if (m_flags & RtfFlag::InListOverride)
                m_overrideLevels[size_t(m_overrideLevelIndex)].Level.CopiedLevel = true;
        } else {
            SkipGroupRest();
        }
        return;
    case RtfWord::Listoverride:
        ReadRtfListOverride();
        return;
    case RtfWord::Lfolevel:
        ParseLoop(false);
        // Moves on after the group, so the words inside it still meet their own index. An override
        // has nine levels, 0 to 8; any further group falls on the last one and the index stays
        // inside m_overrideLevels.
        m_overrideLevelIndex = std::min(m_overrideLevelIndex + 1, 8);
        return;
    case RtfWord::Listpicture: {
        const uint16_t saved = m_flags;
        m_flags |= RtfFlag::InListPictures;
        ParseLoop(false);
        // Puts back this one bit only. Changes that the group made to other flags stay, which
        // restoring the whole of m_flags would undo.
        m_flags = uint16_t((m_flags & ~RtfFlag::InListPictures) | (saved & RtfFlag::InListPictures));
        return;
    }
    case RtfWord::Pn:
        // Old numbering belongs to whatever is being formatted: the style when one is open in the
        // style sheet, otherwise the current paragraph.
        ReadRtfOldNumbering((m_flags & RtfFlag::InStyleSheet) && m_style ? m_style->ParFormat
                                                                         : m_ctx.Paragraph->Format());
        return;
    case RtfWord::Pntxta:
    case RtfWord::Pntxtb: {
        std::u16string& text = id == RtfWord::Pntxta ? m_pnTextAfter : m_pnTextBefore;
        // Emptied first, so that text left from an earlier numbering does not run into this one.
        text.clear();
        ReadTextProperty(text);
        return;
    }
    case RtfWord::Title:
        ReadTextProperty(m_doc.Properties.Title);
        return;
    case RtfWord::Subject:
        ReadTextProperty(m_doc.Properties.Subject);
        return;
    case RtfWord::Author:
        ReadTextProperty(m_doc.Properties.Author);
        return;
    case RtfWord::Manager:
        ReadTextProperty(m_doc.Properties.Manager);
        return;
    case RtfWord::Company:
        ReadTextProperty(m_doc.Properties.Company);
        return;
    case RtfWord::Category:
        ReadTextProperty(m_doc.Properties.Category);
        return;
    case RtfWord::Keywords:
        ReadTextProperty(m_doc.Properties.Keywords);
        return;
    case RtfWord::Doccomm:
        ReadTextProperty(m_doc.Properties.Comments);
        return;
    case RtfWord::Operator:
        ReadTextProperty(m_doc.Properties.LastAuthor);
        return;
    case RtfWord::Creatim:
        m_doc.Properties.Created = ReadDateGroup();
        return;
    case RtfWord::Revtim:
        m_doc.Properties.LastSaved = ReadDateGroup();
        return;
    case RtfWord::Printim:
        m_doc.Properties.Printed = ReadDateGroup();
        return;
    case RtfWord::Autosavedorigname:
        ReadRecoveryName();
        return;
    case RtfWord::Autosavedorigfmt:
        ReadRecoveryFormat();
        return;
    case RtfWord::Bkmkstart:
        ReadBookmarkStart();
        return;
    case RtfWord::Bkmkend:
        ReadBookmarkEnd();
        return;
    case RtfWord::Field:
        ReadRtfField();
        return;
    case RtfWord::Fldinst:
        ReadFieldInstruction();
        return;
    case RtfWord::Xe:
        ReadRtfIndexEntry();
        return;
    case RtfWord::Headerl:
        ReadRtfHeaderFooter(HeaderFooterSlot::LeftHeader);
        return;
    case RtfWord::Header:
    case RtfWord::Headerr:
        // A header without a side shares the slot of the right-hand pages, and a footer likewise
        // below. If a file has both forms, both are sent to the same slot.
        ReadRtfHeaderFooter(HeaderFooterSlot::RightHeader);
        return;
    case RtfWord::Footerl:
        ReadRtfHeaderFooter(HeaderFooterSlot::LeftFooter);
        return;
    case RtfWord::Footer:
    case RtfWord::Footerr:
        ReadRtfHeaderFooter(HeaderFooterSlot::RightFooter);
        return;
    case RtfWord::Headerf:
        ReadRtfHeaderFooter(HeaderFooterSlot::FirstHeader);
        return;
    case RtfWord::Footerf:
        ReadRtfHeaderFooter(HeaderFooterSlot::FirstFooter);
        return;
    case RtfWord::Footnote:
        ReadRtfNote();
        return;
    case RtfWord::Ftnsep:
    case RtfWord::Aftnsep:
        ReadNoteSeparator(id);
        return;
    case RtfWord::Upr:
        ReadUpr();
        return;
    case RtfWord::Ud:
        ReadUd();
        return;
    case RtfWord::Pict:
    case RtfWord::Shp:
    case RtfWord::Sn:
    case RtfWord::Sv:
    case RtfWord::Shptxt:
    case RtfWord::Jpegdata:
    case RtfWord::Svgdata:
        // A picture destination that is not taken must still be passed over, or its data would be
        // read as text of the document.
        if (!ReadPictureDestination(*this, id))
            SkipGroupRest();
        return;
    default:
        // An unknown destination is skipped with all its content.
        SkipGroupRest();
        return;
    }
}

// ---- fonts

/// The document font of a font table's entry: its family name and character set, and what the
/// entry says of the face.
static int32_t DocumentFont(const TRtfFont& entry)
{
    namespace pf = host::pitchfamily;
    // The font manager can weigh the name, the character set and the classification. Without a
    // manager, or when it finds nothing, the last line of the function goes by the name alone.
    if (layout::TFontManager* manager = layout::TFontManager::Instance()) {
        // An entry without \fcharset asks for the default set.
        const uint8_t set = entry.CharSet == Unset ? uint8_t(CharSet::Default) : uint8_t(entry.CharSet);
        // The family and pitch words win over what the classification tells.
        host::TFaceTraits face = host::FaceTraitsOfPanose(entry.Panose);
        // Each half of the byte is replaced only if the entry gave it, and the other half is
        // masked out and kept. An entry with \froman and no \fprq so takes its family from the
        // word and its pitch from the classification.
        if (entry.PitchAndFamily & pf::FamilyMask)
            face.PitchAndFamily =
                uint8_t((face.PitchAndFamily & pf::PitchMask) | (entry.PitchAndFamily & pf::FamilyMask));
        if (entry.PitchAndFamily & pf::PitchMask)
            face.PitchAndFamily =
                uint8_t((face.PitchAndFamily & pf::FamilyMask) | (entry.PitchAndFamily & pf::PitchMask));
        std::array<uint8_t, 10> panose;
        std::copy(std::begin(entry.Panose), std::end(entry.Panose), panose.begin());
        if (layout::TRegFont* font = manager->FindFont(entry.Name, set, face, panose))
            return int32_t(uint32_t(font->Handle));
    }
    return int32_t(uint32_t(FindRegisteredFont(entry.Name)));
}

/// At "\*\panose" inside a font table's entry (the group's brace passed): the classification's
/// 20 hexadecimal digits into `panose`, which other text leaves as it was; the position passes
/// the group's closing brace.
void TRtfReader::ReadRtfPanose(uint8_t (&panose)[10])
{
    // Passes the \* so that the position stands at the control word itself.
    m_in.Advance(2);
    m_in.Ensure(2);
    if (!IsRtfControlWordAt(m_in)) {
        SkipGroupRest();
        return;
    }
    m_in.Advance(1);
    TRtfToken token;
    ScanRtfControlWord(m_in, token);
    std::u16string text;
    CollectRtfText(text);
    // The text ends at the closing brace, which is taken here because the caller goes on after the
    // group. Anything else in its place is recorded as an end inside the group.
    if (m_in.Peek() == '}')
        m_in.Advance(1);
    else
        NoteEndInsideGroup();
    std::string hex;
    // Up to 21 characters are kept, one more than the 20 digits, so that a text that is too long
    // does not pass for a complete one. Characters outside ASCII become '?', which is no
    // hexadecimal digit, and so spoil the text instead of vanishing from it.
    for (char16_t c : text)
        if (c != u' ' && hex.size() <= 20)
            hex.push_back(c < 0x80 ? char(c) : '?');
    (void)host::ParsePanoseText(hex, panose);
}

// Gives the index from the file's style numbers to positions in the style list. It is built when
// first needed and kept until it no longer fits the list or ReadRtfStyleSheet drops it.
const TStyleIdIndex& TRtfReader::StyleIndex()
{
    if (!m_styleIndex || !m_styleIndex->Fits(*m_ctx.Styles))
        m_styleIndex = std::make_unique<TStyleIdIndex>(*m_ctx.Styles);
    return *m_styleIndex;
}

/// At "\*\panose" followed by no other letter.
static bool IsPanoseGroupAt(TReadWindow& in)
{
    constexpr std::string_view word = "\\*\\panose";
    // One byte more than the word is needed, for the look at the character behind it.
    in.Ensure(word.size() + 1);
    for (size_t i = 0; i < word.size(); ++i)
        if (in.Peek(i) != uint8_t(word[i]))
            return false;
    const int next = in.Peek(word.size());
    // The end of the input counts as no letter. A longer word that merely begins with \panose is
    // refused.
    return !((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z'));
}

// Reads entries either as groups, as in "{\f1 Arial;}", or bare and ended by a semicolon. They are
// first gathered in a local list; fonts are looked up, and m_fonts and the default font changed,
// only after the whole table has been read.
void TRtfReader::ReadRtfFontTable()
{
    const uint16_t documentCodePage = m_docCodePage;
    std::vector<TRtfFont> read;
    for (;;) {
        m_in.KeepAhead(32);
        const int c = m_in.Peek();
        if (c < 0) {
            NoteEndInsideGroup();
            break;
        }
        if (c == '}') {
            m_in.Advance(1);
            break;
        }
        // Spaces and line ends between entries are no entry: taken for one, a space before "{\f1"
        // made that group part of it and the table's end was read inside the document's text.
        if (c != '{' && c != '\\' && c <= ' ') {
            m_in.Advance(1);
            continue;
        }
        const bool group = c == '{';
        if (group) {
            // A starred group between the entries describes no font and is passed over whole.
            if ((m_in.Ensure(3), IsRtfStarGroupAt(m_in))) {
                m_in.Advance(1);
                SkipGroupRest();
                continue;
            }
            m_in.Advance(1);
        }
        TRtfFont entry;
        entry.CharSet = Unset;
        TRtfToken token;
        TRtfGroupWalk walk(*this, token, TRtfNested::Report);
        for (;;) {
            // The brace is left unread, so that the outer loop finds it and ends the table there.
            // The entry read so far is still kept if it has a name.
            if (!group && (m_in.KeepAhead(32), m_in.Peek() == '}'))
                break; // a bare entry cut short by the table's end
            const TRtfItem item = walk.Next();
            if (item == TRtfItem::End)
                break;
            if (item == TRtfItem::Group) {
                const bool star = (m_in.Ensure(3), IsRtfStarGroupAt(m_in));
                // A classification group is read and other starred groups are skipped. A plain
                // nested group is entered, and its words and text count as part of the same entry.
                m_in.Advance(1);
                if (star && IsPanoseGroupAt(m_in))
                    ReadRtfPanose(entry.Panose);
                else if (star)
                    SkipGroupRest();
                else
                    walk.EnterGroup();
                continue;
            }
            if (item == TRtfItem::Word) {
                switch (LookupRtfKeyword(token)) {
                case RtfWord::F:
                    entry.Number = token.Param;
                    break;
                case RtfWord::Fcharset:
                    // The Mac set is treated as the ANSI one, both for the stored set and for the
                    // code page chosen below.
                    entry.CharSet = token.Param == CharSet::Mac ? CharSet::Ansi : token.Param;
                    // The name's bytes are written in the font's own character set, so the code
                    // page is switched for the rest of this entry. The symbol set leaves it alone:
                    // it says nothing about how the name is written.
                    if (entry.CharSet != CharSet::Symbol) {
                        const uint16_t codePage = CodePageOfCharSet(entry.CharSet);
                        if (codePage != 10000)
                            m_docCodePage = codePage;
                    }
                    break;
                case RtfWord::U:
                    CollectUnicode(token.Param, entry.Name);
                    break;
                case RtfWord::Froman:
                case RtfWord::Fswiss:
                case RtfWord::Fmodern:
                case RtfWord::Fscript:
                case RtfWord::Fdecor: {
                    namespace pf = host::pitchfamily;
                    const int id = LookupRtfKeyword(token);
                    const uint8_t family = id == RtfWord::Froman    ? pf::Roman
                                           : id == RtfWord::Fswiss  ? pf::Swiss
                                           : id == RtfWord::Fmodern ? pf::Modern
                                           : id == RtfWord::Fscript ? pf::Script
                                                                    : pf::Decorative;
                    // The family replaces only the family bits, so \fprq may stand before or after
                    // it.
                    entry.PitchAndFamily = uint8_t((entry.PitchAndFamily & pf::PitchMask) | family);
                    break;
                }
                case RtfWord::Fprq:
                    if (token.Param == 1 || token.Param == 2)
                        entry.PitchAndFamily =
                            uint8_t((entry.PitchAndFamily & host::pitchfamily::FamilyMask) | token.Param);
                    break;
                default:
                    break;
                }
                continue;
            }
            const int b = m_in.Peek();
            if (b == '\\') {
                CollectControlSymbol(entry.Name, "\\{}");
                continue;
            }
            // Line ends and other control bytes inside an entry are no part of the font's name.
            if (b < 32) {
                m_in.Advance(1);
                continue;
            }
            const uint8_t* data = m_in.Data();
            const size_t start = m_in.Position();
            // Takes the longest run of plain text in one piece, so that characters of more than
            // one byte are decoded together.
            const size_t p = PlainTextEnd(u';');
            const bool semicolon = p < m_in.End() && data[p] == ';';
            entry.Name.append(DecodeBytes(data + start, p - start, m_docCodePage));
            // The semicolon is passed but not added to the name. If nothing could be taken at this
            // place the position still moves by one byte, or the loop would never end.
            m_in.SetPosition(semicolon ? p + 1 : (p == start ? p + 1 : p));
            // A semicolon ends a bare entry. In a group the closing brace does that, so what
            // follows the semicolon is still read.
            if (semicolon && !group)
                break;
        }
        // The next entry starts with the document's code page again and not with the one this
        // entry's \fcharset chose.
        m_docCodePage = documentCodePage;
        while (!entry.Name.empty() &&
               (entry.Name.back() <= 13 || entry.Name.back() == u' ' || entry.Name.back() == u';'))
            entry.Name.pop_back();
        // A space after a group inside the entry (its classification) is no part of the name.
        entry.Name.erase(0, std::min(entry.Name.find_first_not_of(u' '), entry.Name.size()));
        if (!entry.Name.empty())
            read.push_back(std::move(entry));
    }
    if (!read.empty()) {
        // The lookup runs before the entries are copied, so that m_default and m_fonts both hold
        // the font found.
        for (TRtfFont& font : read)
            font.Font = DocumentFont(font);
        // The default is the first entry as the file lists them, not the one with the lowest
        // number, so it is taken before the sort.
        m_default = read.front();
        SetCharAttr(m_char, CharAttr::Font, m_default.Font, false);
        m_fonts.insert(m_fonts.end(), read.begin(), read.end());
        // Sorts by the file's font number, together with fonts from any earlier table. The sort is
        // stable: of two entries with the same number the one read first stays in front.
        std::stable_sort(m_fonts.begin(), m_fonts.end(),
                         [](const TRtfFont& a, const TRtfFont& b) { return a.Number < b.Number; });
    }
    m_docCodePage = documentCodePage;
}

// ---- colours

void TRtfReader::ReadRtfColorTable()
{
    int32_t red = 0, green = 0, blue = 0;
    bool colour = false;
    TRtfToken token;
    TRtfGroupWalk walk(*this, token, TRtfNested::Skip);
    for (TRtfItem item; (item = walk.Next()) != TRtfItem::End;) {
        if (item == TRtfItem::Word) {
            const int id = LookupRtfKeyword(token);
            // Tells an empty entry from black. A lone ";", common at the start of the table, gives
            // the automatic colour, while "\red0\green0\blue0;" gives 0.
            colour = true;
            if (id == RtfWord::Red)
                red = token.Param & 0xFF;
            else if (id == RtfWord::Green)
                green = token.Param & 0xFF;
            else if (id == RtfWord::Blue)
                blue = token.Param & 0xFF;
        } else if (m_in.Peek() == ';') {
            m_in.Advance(1);
            // Red takes the lowest byte: \red255\green128\blue0 gives 255 + 128 * 256 = 33023.
            // Each part was cut to its low eight bits above, so none can spill into the next.
            m_colors.push_back(colour ? red | green << 8 | blue << 16 : AutoColor);
            // Every colour starts from 0, so a part left out does not take the value of the colour
            // before.
            red = green = blue = 0;
            colour = false;
        } else {
            walk.PassOther();
        }
    }
}

// ---- styles

void TRtfReader::ReadRtfStyleSheet()
{
    // Control words in a style may act on the current paragraph, and this keeps them away from the
    // document's real one.
    TScratchParagraph scratch(m_ctx);
    const uint16_t savedFlags = m_flags;
    m_flags |= RtfFlag::InStyleSheet;
    // Stays false unless a style brings a \stloverrides group.
    m_ctx.StylesHoldDifferences = false;
    TStyleList& styles = *m_ctx.Styles;
    const TStyleList& builtIns = StyleManager().BuiltIns();
    // A Normal style is added before any entry is read. ReadRtfStyle writes the file's own Normal
    // over styles.At(0), and if the file has none the built-in copy stands.
    const int32_t normal = builtIns.IndexOfBuiltIn(0);
    if (normal >= 0)
        styles.Add(TStyle::CreateCopy(&styles, builtIns.At(normal)));
    else
        styles.Add(std::make_unique<TStyle>(&styles));
    TRtfToken token;
    TRtfGroupWalk walk(*this, token, TRtfNested::Report);
    for (TRtfItem item; (item = walk.Next()) != TRtfItem::End;) {
        if (item == TRtfItem::Other)
            walk.PassOther();
        if (item != TRtfItem::Group)
            continue; // only the groups are entries
        m_in.Advance(1);
        m_in.Ensure(2);
        // A starred entry, as character styles usually are, is read like any other once the mark
        // is passed.
        if (m_in.Peek() == '\\' && m_in.Peek(1) == '*')
            m_in.Advance(2);
        TRtfDepthScope depth(*this);
        if (depth.Entered())
            ReadRtfStyle();
    }
    // Built only now because a style may be based on one that comes later in the file.
    const TStyleIdIndex index(styles);
    ResolveNextStyleIds(styles);
    for (int32_t i = 0; i < styles.Count(); ++i) {
        TStyle& style = styles.At(i);
        // The first style is the root and has no base. In RTF 222 stands for no base style; it and
        // negative numbers become -1.
        if (i == 0 || style.BasedOn == 222 || style.BasedOn < 0)
            style.BasedOn = -1;
        else
            style.BasedOn = index.IndexOf(style.BasedOn);
    }
    // Comes after the loop, when each BasedOn already holds a position or -1, as does the clean-up
    // of the chains below.
    StyleManager().RecogniseBuiltInStyles(styles);
    NormaliseStyleChains(styles);
    m_styleIndex.reset(); // the numbers of the styles just read
    // Tab stops and borders still waiting from a style must not reach the first paragraph of the
    // text.
    m_ctx.Tabs.clear();
    InitBorderSet(m_ctx.Borders);
    m_ctx.BordersPending = false;
    // Only the style sheet bit goes back to its former value; other flags keep what the entries
    // made of them.
    m_flags = uint16_t((m_flags & ~RtfFlag::InStyleSheet) | (savedFlags & RtfFlag::InStyleSheet));
}

// Puts a style's shortcut into one number: the modifiers in the low byte and the key above them.
// Ctrl and Shift with "a" give 5 | 65 << 8 = 16645.
void TRtfReader::ReadKeyCode(TStyle& style)
{
    uint32_t modifiers = 0;
    uint32_t key = 0;
    TRtfToken token;
    TRtfGroupWalk walk(*this, token, TRtfNested::Skip);
    for (TRtfItem item; (item = walk.Next()) != TRtfItem::End;) {
        if (item == TRtfItem::Word) {
            switch (LookupRtfKeyword(token)) {
            case RtfWord::Shift:
                modifiers |= 1;
                break;
            case RtfWord::Ctrl:
                modifiers |= 4;
                break;
            case RtfWord::Alt:
                modifiers |= 2;
                break;
            case RtfWord::Fn:
                // Function keys follow each other from 112, so \fn5 gives 116. The clamp keeps the
                // result between 112 and 135.
                key = uint32_t(std::clamp(token.Param, 1, 24) + 111);
                break;
            default:
                break;
            }
            continue;
        }
        const int c = m_in.Peek();
        if (c == '\r' || c == '\n') {
            m_in.Advance(2);
            continue;
        }
        // Small letters are stored as capitals, so "a" and "A" give the same key. If the group
        // holds several characters the last one counts.
        key = uint32_t(c >= 'a' && c <= 'z' ? c - 32 : c);
        walk.PassOther();
    }
    // Modifiers without a key are no shortcut and give 0.
    style.HotKey = key ? (modifiers | key << 8) : 0;
}

// Builds one style on its own and hands it to the list at the end, if at all. Words it does not
// handle itself change the style's formats through HandleRtfControlWord, while all text in the
// entry is gathered as its name.
void TRtfReader::ReadRtfStyle()
{
    TStyleList& styles = *m_ctx.Styles;
    auto owned = std::make_unique<TStyle>(&styles);
    TStyle& style = *owned;
    TStyle* const saved = m_style;
    // Lets code reached from here find the open style, as the \pn case of HandleRtfDestination
    // does. The former value is put back once the entry has been read.
    m_style = &style;
    bool sectionStyle = false;
    // Kept apart from ParFormat.Style, which holds the number of a paragraph style.
    int32_t charStyleNumber = Unset;
    std::u16string name;
    TRtfGroupWalk walk(*this, m_token, TRtfNested::Report);
    for (TRtfItem item; (item = walk.Next()) != TRtfItem::End;) {
        if (item == TRtfItem::Group) {
            m_in.Ensure(3);
            // The groups of interest here are all starred, so a plain one is skipped and adds
            // nothing to the name.
            if (!IsRtfStarGroupAt(m_in)) {
                m_in.Advance(1);
                SkipGroupRest();
                continue;
            }
            m_in.Advance(3);
            m_in.Ensure(2);
            int id = RtfWord::Unknown;
            if (IsRtfControlWordAt(m_in)) {
                m_in.Advance(1);
                TRtfToken token;
                ScanRtfControlWord(m_in, token);
                id = LookupRtfKeyword(token);
            }
            TRtfDepthScope depth(*this);
            if (!depth.Entered())
                continue;
            if (id == RtfWord::Keycode) {
                ReadKeyCode(style);
            } else if (id == RtfWord::Pn) {
                ReadRtfOldNumbering(style.ParFormat);
            } else if (id == RtfWord::Stloverrides) {
                // What came before this group was the format with everything inherited worked in;
                // the group itself lists only what the style changes. Both formats are therefore
                // emptied and filled again from the group.
                m_ctx.StylesHoldDifferences = true;
                const int16_t index = style.ParFormat.Style;
                ClearParFormat(style.ParFormat);
                // The style's number survives the clearing. Without it a paragraph style would
                // count as having no number and be dropped below.
                style.ParFormat.Style = index;
                ClearCharFormat(style.CharFormat);
                // Stops and borders read before belong to the resolved formats, not to the style's own.
                m_ctx.Tabs.clear();
                InitBorderSet(m_ctx.Borders);
                m_ctx.BordersPending = false;
                ParseLoop(false);
            } else {
                SkipGroupRest();
            }
            continue;
        }
        if (item == TRtfItem::Word) {
            const int id = LookupRtfKeyword(m_token);
            switch (id) {
            case RtfWord::Cs:
                style.Kind = 1;
                charStyleNumber = m_token.Param;
                break;
            case RtfWord::Ds:
                sectionStyle = true;
                break;
            case RtfWord::Sbasedon:
                style.BasedOn = m_token.Param;
                break;
            case RtfWord::Snext:
                style.Next = m_token.Param;
                break;
            case RtfWord::U:
                // A character given by its code belongs to the name, and the text right behind it
                // is read along with it.
                CollectUnicode(m_token.Param, name);
                CollectRtfText(name);
                break;
            default:
                HandleRtfControlWord(m_token, id, style.CharFormat, style.ParFormat);
                break;
            }
            continue;
        }
        const int c = m_in.Peek();
        if (c == '\\') {
            // An escaped byte, backslash or brace is a character of the name. Any other control
            // symbol is passed with its two characters.
            if (m_in.Peek(1) == '\'' || m_in.Peek(1) == '\\' || m_in.Peek(1) == '{' || m_in.Peek(1) == '}')
                CollectRtfText(name);
            else
                m_in.Advance(2);
            continue;
        }
        if (c < 32) {
            m_in.Advance(1);
            continue;
        }
        CollectRtfText(name);
    }
    m_style = saved;
    // The semicolon that ends an entry in the file is no part of the name. Just one is removed.
    if (!name.empty() && name.back() == u';')
        name.pop_back();
    // A name of spaces only becomes empty.
    name.erase(0, name.find_first_not_of(u' ') == std::u16string::npos ? name.size()
                                                                       : name.find_first_not_of(u' '));
    // Cut before the spaces at the end go: a name cut after a space would lose it when read again.
    if (name.size() > 255)
        name.resize(255);
    while (!name.empty() && name.back() == u' ')
        name.pop_back();
    style.Name = name;
    style.DisplayName = name;
    // The name as the file spells it, which the writer gives back to a built-in style.
    style.ReadName = name;

    // The model has no place for section styles, so one is read to its end and then let go with
    // `owned`.
    if (sectionStyle)
        return;
    // The comparison ignores case, so "normal" replaces the first style too and does not become a
    // second one.
    const bool isNormal = host::EqualIgnoringAsciiCase(name, u"Normal");
    if (isNormal && styles.Count() > 0) {
        TStyle& first = styles.At(0);
        // Copies the whole style first; the lines below then correct the fields that the first
        // place fixes. The other order would let the copy overwrite them.
        first.Assign(style);
        // Remembers the number the file uses for Normal, or 0 when it gave none, because
        // ParFormat.Style turns into the position 0 on the next line.
        first.RtfSourceNumber = style.ParFormat.Style == UnsetWord ? 0 : style.ParFormat.Style;
        first.ParFormat.Style = 0;
        first.BasedOn = -1;
        first.Kind = 0;
        if (!m_ctx.Tabs.empty()) {
            // Sorted before the table is interned, so the same stops in another order give the
            // same table.
            SortTabStops(m_ctx.Tabs);
            first.ParFormat.TabTable = int16_t(TabManager().InternTable(m_ctx.Tabs));
        }
        // Borders are stored only if the entry had border words; otherwise the style keeps no
        // border set of its own.
        if (m_ctx.BordersPending)
            first.ParFormat.BorderSet = int16_t(InternBorderSet(m_ctx.Borders));
    } else if (style.Kind == model::StyleKind::Paragraph && style.ParFormat.Style == UnsetWord) {
        // A paragraph style without a number cannot be named by any paragraph.
    } else {
        // Character styles are known by their \cs number and the others by their \s number.
        // References between styles and from the text use these numbers.
        style.RtfSourceNumber =
            style.Kind == model::StyleKind::Character ? charStyleNumber : style.ParFormat.Style;
        if (!m_ctx.Tabs.empty()) {
            SortTabStops(m_ctx.Tabs);
            style.ParFormat.TabTable = int16_t(TabManager().InternTable(m_ctx.Tabs));
        }
        if (m_ctx.BordersPending)
            style.ParFormat.BorderSet = int16_t(InternBorderSet(m_ctx.Borders));
        // Has to come before Add: the present count is the position this style is about to take.
        if (style.Kind == model::StyleKind::Character)
            m_ctx.CharacterStyles.push_back(styles.Count());
        // The list becomes the owner here.
        styles.Add(std::move(owned));
    }
    // The next entry starts without the tab stops and borders of this one.
    m_ctx.Tabs.clear();
    InitBorderSet(m_ctx.Borders);
    m_ctx.BordersPending = false;
}

} // namespace files
