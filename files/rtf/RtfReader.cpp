// The RTF reader's entry, group parser, text, Unicode characters, the state
// stack and the collection of destination text.

#include "files/rtf/RtfReader.h"

#include "files/CodePages.h"
#include "files/LoadContext.h"
#include "files/LoaderSteps.h"
#include "files/Services.h"

#include "host/locale/CodePage.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"
#include "model/TabStops.h"

#include <algorithm>
#include <climits>
#include <new>

namespace files {

using namespace model;

// The context's document and input window are held by reference, so the context must outlive the
// reader.
TRtfReader::TRtfReader(TLoadContext& context)
    : m_ctx(context), m_doc(context.Doc), m_in(context.Window), m_row(std::make_unique<TTableRowRecord>())
{
    m_stack.reserve(16);
}

TRtfReader::~TRtfReader() = default;

// Runs the reader over the context's window and turns its two ways of failing, a false from Read
// and a memory exception, into a status. FailureReason carries the French text, while the returned
// error holds the English one.
host::TStatus ReadRtfDocument(TLoadContext& context)
{
    // No exception leaves a reader: running out of memory on a hostile file is a failed load.
    try {
        TRtfReader reader(context);
        if (!reader.Read()) {
            // A reason set deeper in the reading is more exact than this general one, so it is
            // kept.
            if (context.FailureReason.empty())
                context.FailureReason = "le fichier n'a pas pu être lu jusqu'au bout";
            return host::TError{"the RTF text could not be read from the file"};
        }
        return host::TStatus::Ok();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // Both handlers are empty and fall through to here, so bad_alloc and length_error end in the
    // same reason and error.
    context.FailureReason = "la mémoire manque pour lire le document";
    return host::TError{"out of memory reading the RTF text"};
}

/// At the end of the stream: its last byte other than white space is a closing brace.
static bool EndsAfterBrace(const TReadWindow& in)
{
    // Steps back from the read position over spaces, line breaks, tabs and zero bytes. For
    // "...}}\r\n" followed by a zero byte it passes three bytes and finds the brace; input holding
    // nothing but such bytes reaches 0 and gives false.
    size_t at = in.Position();
    while (at > 0 && (in.Data()[at - 1] == ' ' || in.Data()[at - 1] == '\r' || in.Data()[at - 1] == '\n' ||
                      in.Data()[at - 1] == '\t' || in.Data()[at - 1] == 0))
        --at;
    return at > 0 && in.Data()[at - 1] == '}';
}

// Sets up the state that the parser takes as given, finds the first brace and parses that one
// group. Only a failed window gives false: input without any brace leaves the document without RTF
// text and still succeeds.
bool TRtfReader::Read()
{
    BuildRtfKeywordIndex();
    if (m_ctx.Options.Format == DocFormat::EncryptedRtf)
        m_in.Advance(42); // the container header before the enciphered RTF

    m_defaultLanguage = m_ctx.Doc.GetStateFlag(TStateFlag::LoadingTemplate)
                            ? DefaultCharFormatRef()[CharAttr::Language]
                            : 1033;
    m_char = m_ctx.DefaultChar;
    m_bookmarkNames.insert(m_doc.Fields().BookmarkNames().begin(), m_doc.Fields().BookmarkNames().end());
    // Both lists get an entry here, so index 0 is taken before the document's own list definitions
    // are read.
    m_listDefs.push_back(std::make_unique<TAutoList>(&m_doc));
    m_levelsRead.push_back(0);
    m_section = m_doc.Sections().At(m_doc.Sections().Count() - 1);
    ResetRow();
    InitImportedCell(m_cell);
    TRtfFont entry;
    // The default font is entered under the largest number an int32_t holds, to keep it apart from
    // the font numbers a document normally uses.
    entry.Number = INT32_MAX;
    entry.Font = m_ctx.DefaultChar[CharAttr::Font];
    entry.Name = u"Times New Roman";
    entry.CharSet = UserCharSet();
    m_fonts.push_back(entry);
    m_default = entry;
    m_doc.Sections().At(0)->PageParams.EndnotesNotAtEnd = 1;
    InitBorderSet(m_ctx.Borders);
    m_ctx.BordersPending = false;
    SetCodePage(1252);

    // Whatever precedes the first brace is not RTF.
    for (;;) {
        m_in.KeepAhead(32);
        const int c = m_in.Peek();
        if (c < 0)
            break;
        m_in.Advance(1);
        if (c == '{') {
            // The outer group is level 1, which ParseLoop tests to tell its closing brace from
            // others. It saves no state, as nothing outside it needs restoring.
            m_depth = 1;
            ParseRtfGroup(false);
            break;
        }
    }
    if (m_in.Failed())
        return false;
    // A file cut short opens with what it holds. The user is told when it stopped inside a group
    // and not after a closing brace: files that only lack their last braces are common and
    // complete. A block from the clipboard or another program is taken as it comes.
    if (!m_outerClosed && m_endedInsideGroup && !EndsAfterBrace(m_in) &&
        m_ctx.Options.Source == TDocSource::File && !(m_ctx.LeftOut & LeftOut::CutBinaryData))
        m_ctx.LeftOut |= LeftOut::CutText;
    // Input that stops early can leave fields or other objects open; they are closed before the
    // document is handed on.
    CloseOpenObjects(m_ctx);
    return true;
}

// Raises the depth for a group whose "{" has been passed. At MaxDepth it gives false with the
// group already consumed through its closing brace, so the caller must not read or skip it again.
bool TRtfReader::EnterNested()
{
    if (m_depth >= MaxDepth) {
        m_ctx.LeftOut |= LeftOut::DeepGroups;
        SkipGroupRest();
        return false;
    }
    ++m_depth;
    return true;
}

// Starts just past a group's "{" and ends just past its "}". For "a{b}c}" the depth goes 1, 2, 1,
// 0, so the inner brace does not end the skip. Called on any other position it would swallow the
// rest of the enclosing group.
void TRtfReader::SkipGroupRest()
{
    // Iterative, so that any nesting costs no stack; binary data may hold braces.
    int depth = 1;
    while (depth > 0) {
        if (!m_in.Ensure(1)) {
            m_endedInsideGroup = true;
            return;
        }
        // The pointer and the bounds are fetched anew each round, because Ensure may have refilled
        // the window.
        const uint8_t* data = m_in.Data();
        size_t p = m_in.Position();
        const size_t end = m_in.End();
        while (p < end && data[p] != '\\' && data[p] != '{' && data[p] != '}')
            ++p;
        m_in.SetPosition(p);
        // Only the loaded bytes are used up, not the group: the next round loads more or notes the
        // end of the stream.
        if (p == end)
            continue;
        const uint8_t c = data[p];
        if (c == '{') {
            ++depth;
            m_in.Advance(1);
        } else if (c == '}') {
            --depth;
            // A backslash can be the last byte loaded. The word test is then repeated after Ensure
            // has asked for the byte that follows it.
            m_in.Advance(1);
        } else if (IsRtfControlWordAt(m_in) || (m_in.Ensure(2) && IsRtfControlWordAt(m_in))) {
            m_in.Advance(1);
            TRtfToken token;
            ScanRtfControlWord(m_in, token);
            // The raw bytes after \bin are passed by count, since a brace among them would upset
            // the depth. A false means that the stream ended within them, so there is nothing left
            // to skip.
            if (token.HasParam && token.Param > 0 && LookupRtfKeyword(token) == RtfWord::Bin &&
                !SkipBinaryData(token.Param))
                return;
        } else {
            // An escaped symbol is passed as a pair, so the brace of "\}" or "\{" is not counted.
            m_in.Advance(2);
        }
    }
}

// Passes the bytes in steps of what the window holds. A count of zero or less passes nothing and
// gives true; when the stream ends first, the cut is recorded and the result is false.
bool TRtfReader::SkipBinaryData(int32_t count)
{
    size_t left = count > 0 ? size_t(count) : 0;
    while (left > 0 && m_in.Ensure(1)) {
        const size_t step = std::min(left, m_in.Available());
        m_in.Advance(step);
        left -= step;
    }
    if (left > 0)
        m_ctx.LeftOut |= LeftOut::CutBinaryData;
    return left == 0;
}

// The walk starts just past a group's "{". The token belongs to the caller and is overwritten by
// each word found, so it must be used before the next step.
TRtfGroupWalk::TRtfGroupWalk(TRtfReader& reader, TRtfToken& token, TRtfNested nested)
    : m_reader(reader), m_in(reader.Input()), m_token(token), m_nested(nested)
{
}

// Moves to the next item of the group. A word is read whole into the token, but for Group the "{"
// and for Other the byte stay unread: the caller must pass them, or the next call reports the same
// item again. End comes after the group's own brace was passed, or at the end of the stream.
TRtfItem TRtfGroupWalk::Next()
{
    for (;;) {
        m_in.KeepAhead(32);
        const int c = m_in.Peek();
        if (c < 0) {
            m_reader.NoteEndInsideGroup();
            return TRtfItem::End;
        }
        if (c == '}') {
            m_in.Advance(1);
            // Depth counts only the groups entered by this walk. Their closing braces are passed
            // silently, and the one met at depth 0 belongs to the walked group.
            if (m_depth == 0)
                return TRtfItem::End;
            --m_depth;
            continue;
        }
        if (c == '{') {
            switch (m_nested) {
            case TRtfNested::Skip:
                m_in.Advance(1);
                m_reader.SkipGroupRest();
                continue;
            case TRtfNested::AsDestinations:
                m_reader.HandleOpenBraceAsDestination();
                continue;
            case TRtfNested::Enter:
                m_in.Advance(1);
                ++m_depth;
                continue;
            case TRtfNested::Report:
                return TRtfItem::Group;
            }
        }
        if (c == '\\' && (m_in.Ensure(2), IsRtfControlWordAt(m_in))) {
            m_in.Advance(1);
            ScanRtfControlWord(m_in, m_token);
            return TRtfItem::Word;
        }
        return TRtfItem::Other;
    }
}

// Passes over text and symbols up to the next word. False stands for End and, when nested groups
// are reported, also for a group whose "{" is still unread.
bool TRtfGroupWalk::NextWord()
{
    for (;;) {
        const TRtfItem item = Next();
        if (item != TRtfItem::Other)
            return item == TRtfItem::Word;
        PassOther();
    }
}

void TRtfGroupWalk::PassOther()
{
    // A backslash goes together with the symbol after it, so an escaped brace is not taken for a
    // real one. Of "\'e9" the first two bytes go at once, and the digits come back as two more
    // items.
    m_in.Advance(m_in.Peek() == '\\' ? 2 : 1);
}

// ---- groups

void TRtfReader::ReadGroupAsBodyText()
{
    // Hidden text stays hidden: the group is passed over before any state is saved.
    if (m_flags & RtfFlag::SkipText) {
        SkipGroupRest();
        return;
    }
    TRtfDepthScope depth(*this);
    if (!depth.Entered())
        return;
    // The saved state is given back by ParseLoop(true) at the closing brace, so formatting inside
    // the group does not reach the text after it.
    PushRtfState();
    ParseLoop(true);
}

// Reads a group from just past its "{" through its "}". The first word decides: a destination is
// handled on its own, and anything else is body text for ParseLoop. ParseLoop must be told whether
// a state was pushed, or the stack would go out of step with the groups.
void TRtfReader::ParseRtfGroup(bool saveState)
{
    m_in.Ensure(3);
    if (m_in.Peek() == '\\' && m_in.Peek(1) == '*') {
        TryDestinationGroup(true);
        return;
    }
    bool pushed = false;
    if (IsRtfControlWordAt(m_in)) {
        if (TryDestinationGroup(false))
            return;
        if (saveState) {
            // The state is saved before the first word takes effect. In "{\b text}" the \b is
            // applied after the push and so undone at the brace; in the other order bold would run
            // on.
            PushRtfState();
            pushed = true;
        }
        // TryDestinationGroup has already scanned this word into m_token, so it is applied from
        // there and not read again.
        HandleRtfBodyWord(m_token, LookupRtfKeyword(m_token));
    } else if (saveState) {
        PushRtfState();
        pushed = true;
    }
    ParseLoop(pushed);
}

// True means that the group has been dealt with. False comes only without a star: the first word
// is then consumed and waits in m_token for the caller, who still has the rest of the group to
// read.
bool TRtfReader::TryDestinationGroup(bool star)
{
    if (star) {
        m_in.Advance(2);
        while (m_in.Ensure(1) && (m_in.Peek() == ' ' || m_in.Peek() == '\r' || m_in.Peek() == '\n'))
            m_in.Advance(1);
        m_in.Ensure(2);
        if (!IsRtfControlWordAt(m_in)) {
            // A star with no control word after it names no destination, so the whole group is
            // dropped.
            SkipGroupRest();
            return true;
        }
    }
    m_in.Advance(1);
    ScanRtfControlWord(m_in, m_token);
    const int id = LookupRtfKeyword(m_token);
    if (IsRtfDestinationWord(id)) {
        HandleRtfDestination(id);
        return true;
    }
    if (star) {
        // The star marks a destination that a reader may ignore when it does not know it. Its text
        // must not turn up in the body.
        SkipGroupRest();
        return true;
    }
    return false;
}

void TRtfReader::NoteIfEndedInsideGroup()
{
    // At the end of the stream, a group that was closed has just passed its brace.
    if (m_in.Peek() >= 0)
        return;
    // A last byte other than a brace means that the input stopped in the middle of a group. Read
    // weighs this flag before it reports cut text.
    const size_t at = m_in.Position();
    if (at > 0 && m_in.Data()[at - 1] != '}')
        m_endedInsideGroup = true;
}

// Nested groups recurse through ParseRtfGroup and ParseLoop back to here, so the limit in
// EnterNested also bounds the call stack.
void TRtfReader::HandleOpenBrace()
{
    m_in.Advance(1);
    TRtfDepthScope scope(*this);
    if (scope.Entered())
        ParseRtfGroup(true);
    NoteIfEndedInsideGroup();
}

// Serves group walks in which only destinations count: a group that starts with text or an
// ordinary word is skipped whole and nothing of it reaches the body.
void TRtfReader::HandleOpenBraceAsDestination()
{
    m_in.Advance(1);
    TRtfDepthScope scope(*this);
    if (!scope.Entered())
        return;
    m_in.Ensure(3);
    const bool star = m_in.Peek() == '\\' && m_in.Peek(1) == '*';
    if (!star && !IsRtfControlWordAt(m_in)) {
        SkipGroupRest();
        return;
    }
    // On false only the first word was consumed, so the skip carries on from there to the group's
    // own brace.
    if (!TryDestinationGroup(star))
        SkipGroupRest();
    NoteIfEndedInsideGroup();
}

// Reads body content up to and including the group's closing brace. At the end of the stream each
// open level returns in turn, restoring its state as a brace would have done.
void TRtfReader::ParseLoop(bool pushed)
{
    for (;;) {
        m_in.KeepAhead(32);
        const int c = m_in.Peek();
        if (c < 0) {
            // The end of the stream ends every open group.
            if (m_depth > 1)
                m_endedInsideGroup = true;
            break;
        }
        if (c == '}') {
            m_in.Advance(1);
            if (m_depth == 1)
                m_outerClosed = true;
            break;
        }
        switch (c) {
        case '\\':
            HandleBackslash(false, nullptr);
            break;
        case '{':
            HandleOpenBrace();
            break;
        case '\t':
        case '\n':
        case '\r':
        case 0xA0:
            // Line breaks in the file only wrap its lines: AppendRtfSpecialChar accepts them and
            // adds nothing.
            if (!(m_flags & RtfFlag::SkipText))
                AppendRtfSpecialChar(uint32_t(c));
            m_in.Advance(1);
            break;
        default:
            if (c < 32)
                m_in.Advance(1);
            else
                AppendTextRun();
            break;
        }
    }
    if (pushed)
        PopRtfState();
}

// Handles one backslash sequence with the backslash still unread. While collecting, characters go
// to `collected`, which must then not be null, and other words are applied as formatting;
// otherwise everything goes to the document.
void TRtfReader::HandleBackslash(bool collecting, std::u16string* collected)
{
    // Four bytes cover the longest single symbol form, a quoted hexadecimal byte such as "\'e9".
    m_in.Ensure(4);
    const int next = m_in.Peek(1);
    if (next < 0) {
        m_in.Advance(1);
        return;
    }
    const bool skip = (m_flags & RtfFlag::SkipText) != 0;
    if (RtfLetterClass(uint8_t(next))) {
        m_in.Advance(1);
        ScanRtfControlWord(m_in, m_token);
        const int id = LookupRtfKeyword(m_token);
        if (collecting) {
            if (id == RtfWord::U) {
                CollectUnicode(m_token.Param, *collected);
            } else if (id == RtfWord::Tab && (m_flags & RtfFlag::InFieldInstruction)) {
                collected->push_back(u'\t');
            } else {
                HandleRtfControlWord(m_token, id, m_char, m_ctx.Paragraph->Format());
            }
        } else {
            HandleRtfBodyWord(m_token, id);
        }
        return;
    }
    if (collecting) {
        CollectControlSymbol(*collected, "\\{}");
        return;
    }
    switch (next) {
    case '\r':
    case '\n':
        m_in.Advance(2);
        // A backslash right before a line break is another way to write \par.
        EndParagraphWord(RtfWord::Par);
        return;
    case '\'': {
        uint8_t bytes[256];
        // The run is decoded even in skipped text, because decoding is what moves the window past
        // it.
        const size_t count = DecodeRtfQuotedHexRun(m_in, bytes, sizeof bytes);
        if (!skip)
            AppendDecodedBytes(bytes, count);
        return;
    }
    case '-':
    case '_':
    case '~':
        m_in.Advance(2);
        if (!skip)
            LoaderAppendParEnd(m_ctx, next == '-'   ? SpecialChar::OptionalHyphen
                                      : next == '_' ? SpecialChar::NoBreakHyphen
                                                    : SpecialChar::NoBreakSpace);
        return;
    case '\\':
    case '{':
    case '}':
        m_in.Advance(2);
        if (!skip)
            LoaderAppendChar(m_ctx, char16_t(next));
        return;
    default:
        m_in.Advance(2);
        return;
    }
}

// ---- text

void TRtfReader::SetCodePage(uint16_t codePage)
{
    // Text runs ask for their code page one by one, so the table is looked up again only when the
    // page changes.
    if (m_table && m_tableCodePage == codePage)
        return;
    m_tableCodePage = codePage;
    m_table = &SingleByteTable(codePage);
}

// Picks the single-byte table for text. Collected destination text follows the document's page and
// not the font's. A font page below 1250 or a multi-byte one falls back to 1252: page 437 gives
// 1252, while 1251 stays.
uint16_t TRtfReader::RtfCurrentCodePage() const
{
    if (m_flags & RtfFlag::CollectingText)
        return m_docCodePage;
    // Bytes of a symbol font are glyph codes: 0x94 is no closing quote there.
    if (m_charSet == CharSet::Symbol)
        return SymbolCodePage;
    const uint16_t codePage = CodePageOfCharSet(m_charSet);
    return codePage >= 1250 && !IsMultiByteCodePage(codePage) ? codePage : 1252;
}

// Gives the code page for escaped bytes that may form pairs, or 0 when they are to be read one by
// one. UTF-8 (65001) is left out in both tests.
uint16_t TRtfReader::MultiByteCodePageOfText() const
{
    if ((m_flags & (RtfFlag::CollectingText | RtfFlag::MacText)) || m_charSet == CharSet::Symbol)
        return 0;
    const uint16_t codePage = CodePageOfCharSet(m_charSet);
    if (IsMultiByteCodePage(codePage) && codePage != 65001)
        return codePage;
    // A font that names no character set, in a document of a double-byte code page.
    if (m_charSet == CharSet::Default && IsMultiByteCodePage(m_docCodePage) && m_docCodePage != 65001)
        return m_docCodePage;
    return 0;
}

std::u16string TRtfReader::DecodeBytes(const uint8_t* bytes, size_t count, uint16_t codePage) const
{
    std::u16string out;
    if (count == 0)
        return out;
    std::vector<uint8_t> mac;
    // Mac bytes are first turned into their ANSI equivalents, so the same tables serve them
    // afterwards.
    if (m_flags & RtfFlag::MacText) {
        mac.resize(count);
        MacRomanBytesToAnsi(bytes, mac.data(), count);
        bytes = mac.data();
    }
    if (IsMultiByteCodePage(codePage))
        return host::DecodeCodePage(std::string_view(reinterpret_cast<const char*>(bytes), count), codePage);
    const std::array<char16_t, 256>& table = SingleByteTable(codePage);
    out.resize(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = table[bytes[i]];
    return out;
}

// Takes the plain bytes at hand in one go. The run ends at a special byte or at the end of the
// loaded window; in the second case ParseLoop comes back for the rest.
void TRtfReader::AppendTextRun()
{
    const uint8_t* data = m_in.Data();
    const size_t start = m_in.Position();
    const size_t end = m_in.End();
    const bool* plain = RtfPlainTextTable();
    size_t p = start;
    while (p < end && plain[data[p]])
        ++p;
    // A byte that is not plain is passed alone, since ParseLoop would otherwise call again at the
    // same position without end.
    if (p == start) {
        m_in.Advance(1);
        return;
    }
    if (!(m_flags & RtfFlag::SkipText)) {
        SetCodePage(RtfCurrentCodePage());
        const std::array<char16_t, 256>& table = *m_table;
        m_scratch.resize(p - start);
        if (m_flags & RtfFlag::MacText) {
            for (size_t i = start; i < p; ++i) {
                uint8_t b;
                MacRomanBytesToAnsi(data + i, &b, 1);
                m_scratch[i - start] = table[b];
            }
        } else {
            for (size_t i = start; i < p; ++i)
                m_scratch[i - start] = table[data[i]];
        }
        AppendScratchText();
    }
    m_in.SetPosition(p);
}

void TRtfReader::AppendScratchText()
{
    // A byte the code page maps to a soft hyphen or a no-break space reads as the same code as
    // its escaped and Unicode forms, so text reads alike whichever way a writer stored it.
    std::u16string_view text(m_scratch);
    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Characters below U+00A0 skip the lookup, which keeps ordinary text quick.
        if (text[i] < 0xA0)
            continue;
        const int32_t kind = SpecialKindOfChar(text[i]);
        if (!kind)
            continue;
        // The text before a special character goes out first, to keep the order. "a", a no-break
        // space and "b" become text "a", a code, then text "b".
        if (i > from)
            LoaderAppendText(m_ctx, text.substr(from, i - from));
        LoaderAppendParEnd(m_ctx, kind);
        from = i + 1;
    }
    if (from < text.size())
        LoaderAppendText(m_ctx, text.substr(from));
}

void TRtfReader::AppendDecodedBytes(const uint8_t* bytes, size_t count)
{
    uint8_t mac[256];
    if ((m_flags & RtfFlag::MacText) && count <= sizeof mac) {
        MacRomanBytesToAnsi(bytes, mac, count);
        bytes = mac;
    }
    // Escaped bytes in a Japanese, Chinese or Korean font are pairs of that font's code page: a
    // lead byte and its trail byte make one character.
    if (const uint16_t wide = MultiByteCodePageOfText(); wide != 0) {
        const std::u16string text =
            host::DecodeCodePage(std::string_view(reinterpret_cast<const char*>(bytes), count), wide);
        // A decoded character is tried as a special code first; what is left below 32 is a control
        // character and is dropped.
        for (const char16_t c : text)
            if (!AppendRtfSpecialChar(c) && c >= 32)
                LoaderAppendChar(m_ctx, c);
        return;
    }
    SetCodePage(RtfCurrentCodePage());
    const std::array<char16_t, 256>& table = *m_table;
    size_t i = 0;
    while (i < count) {
        size_t j = i;
        // Plain stretches go out as whole runs through AppendScratchText; the bytes between them
        // are mapped and added singly.
        while (j < count && IsRtfPlainText(bytes[j]))
            ++j;
        if (j > i) {
            m_scratch.resize(j - i);
            for (size_t k = i; k < j; ++k)
                m_scratch[k - i] = table[bytes[k]];
            AppendScratchText();
            i = j;
            continue;
        }
        const char16_t c = table[bytes[i]];
        if (!AppendRtfSpecialChar(c) && c >= 32)
            LoaderAppendChar(m_ctx, c);
        ++i;
    }
}

// True means the character needs nothing more, either because its code was added or because it is
// a line break. Callers add it as text only on false.
bool TRtfReader::AppendRtfSpecialChar(uint32_t c)
{
    if (c == '\n' || c == '\r')
        return true;
    const int32_t kind = SpecialKindOfChar(char16_t(c));
    if (!kind)
        return false;
    LoaderAppendParEnd(m_ctx, kind);
    return true;
}

void TRtfReader::AppendUnicode(int32_t param)
{
    char16_t c = char16_t(uint16_t(param)); // negative values wrap: \u-4064 is U+F020
    // The fallback is passed before the test for skipped text, as it must leave the input in
    // either case.
    SkipRtfUnicodeFallback();
    if (m_flags & RtfFlag::SkipText)
        return;
    // Symbol fonts address their glyphs at U+F000 plus the byte value: U+F020 becomes 0x20.
    if (m_charSet == CharSet::Symbol && c > 0xF000)
        c = char16_t(c - 0xF000);
    if (AppendRtfSpecialChar(c) || c < 32)
        return;
    LoaderAppendChar(m_ctx, c);
}

void TRtfReader::SkipRtfUnicodeFallback()
{
    int32_t left = m_fallbackCount;
    while (left > 0) {
        if (!m_in.Ensure(1))
            return;
        const int c = m_in.Peek();
        if (c == '}')
            return; // a group end stops the fallback and closes its group
        if (c == '{') {
            m_in.Advance(1);
            SkipGroupRest();
            continue;
        }
        if (c == '\\') {
            m_in.Ensure(4);
            const int next = m_in.Peek(1);
            if (next >= 0 && RtfLetterClass(uint8_t(next))) {
                m_in.Advance(1);
                TRtfToken token;
                ScanRtfControlWord(m_in, token);
                continue;
            }
            if (next == '\'') {
                uint8_t byte;
                // Room for a single byte limits the decoder to one escape, so further escapes are
                // left to be counted or read as text.
                DecodeRtfQuotedHexRun(m_in, &byte, 1);
            } else {
                m_in.Advance(next < 0 ? 1 : 2);
            }
            --left;
            continue;
        }
        m_in.Advance(1);
        if (c >= 32)
            --left;
    }
}

void TRtfReader::CollectUnicode(int32_t param, std::u16string& target)
{
    const char16_t c = char16_t(uint16_t(param));
    SkipRtfUnicodeFallback();
    target.push_back(c);
}

// Reads the symbol after a backslash for collected text: quoted bytes are decoded by the
// document's code page, symbols listed in `kept` are added, and others are dropped.
void TRtfReader::CollectControlSymbol(std::u16string& target, std::string_view kept)
{
    const int next = m_in.Peek(1);
    if (next == '\'') {
        uint8_t bytes[256];
        const size_t count = DecodeRtfQuotedHexRun(m_in, bytes, sizeof bytes);
        target.append(DecodeBytes(bytes, count, m_docCodePage));
        return;
    }
    if (next >= 0 && kept.find(char(next)) != std::string_view::npos)
        target.push_back(char16_t(next));
    m_in.Advance(next < 0 ? 1 : 2);
}

// Redirects the context to a paragraph of its own, so codes and text added meanwhile stay out of
// the document. The current paragraph must exist, as its format is copied to start from.
TScratchParagraph::TScratchParagraph(TLoadContext& context)
    : m_ctx(context), m_saved(context.Paragraph), m_scratch(context.Doc.CreateParagraph())
{
    m_scratch->Format() = m_saved->Format();
    m_ctx.Paragraph = m_scratch.get();
}

TScratchParagraph::~TScratchParagraph()
{
    // The pointer goes back before the members are destroyed, so the context never points to a
    // freed paragraph. Nested uses must end in reverse order.
    m_ctx.Paragraph = m_saved;
}

// ---- the state stack

void TRtfReader::CompleteParagraph()
{
    // Tab stops and borders are gathered in the context word by word. Here they become shared
    // tables whose numbers go into the paragraph's format, and the gathering starts afresh.
    TParFormat& format = m_ctx.Paragraph->Format();
    if (!m_ctx.Tabs.empty()) {
        SortTabStops(m_ctx.Tabs);
        format.TabTable = int16_t(TabManager().InternTable(m_ctx.Tabs));
        m_ctx.Tabs.clear();
    }
    if (m_ctx.BordersPending) {
        format.BorderSet = int16_t(InternBorderSet(m_ctx.Borders));
        InitBorderSet(m_ctx.Borders);
        m_ctx.BordersPending = false;
    }
}

void TRtfReader::PushRtfState()
{
    // Pending tabs and borders must be in the format before it is copied. Otherwise they would be
    // settled inside the group and lost when the closing brace brings the old format back.
    CompleteParagraph();
    m_stack.push_back(TRtfState{m_char, m_charSet, m_ctx.Paragraph->Format(), m_fallbackCount,
                                (m_flags & RtfFlag::SkipText) != 0});
}

void TRtfReader::PopRtfState()
{
    if (m_stack.empty())
        return;
    const TRtfState& state = m_stack.back();
    for (int a = CharAttr::Count - 1; a >= 0; --a) {
        // Only attributes that the group changed get a code. If one was 0 before the group and 1
        // at its end, a code with value 0 is added, so the text that follows returns to the old
        // look.
        if (state.Char[a] != m_char[a]) {
            m_ctx.Paragraph->AppendCode(uint8_t(a), state.Char[a]);
            m_char[a] = state.Char[a];
        }
    }
    m_charSet = state.CharSet;
    m_ctx.Paragraph->Format() = state.Par;
    m_fallbackCount = state.FallbackCount;
    if (state.SkipText)
        m_flags |= RtfFlag::SkipText;
    else
        m_flags &= uint16_t(~RtfFlag::SkipText);
    m_stack.pop_back();
}

// ---- text of destinations

size_t TRtfReader::PlainTextEnd(char16_t stop) const
{
    // Finds the end of the plain run in the loaded bytes without moving the window. The stop
    // character itself is not included, and a stop of 0 means that there is none.
    const uint8_t* data = m_in.Data();
    size_t p = m_in.Position();
    while (p < m_in.End() && IsRtfPlainText(data[p]) && !(stop && data[p] == stop))
        ++p;
    return p;
}

// Gathers a destination's text up to its closing brace, which stays unread for the caller, or
// through the first stop character. With a stop of ";", "Arial;}" gives "Arial;" and leaves the
// brace.
void TRtfReader::CollectRtfText(std::u16string& out, char16_t stop)
{
    const uint16_t savedFlags = m_flags;
    m_flags |= RtfFlag::CollectingText;
    for (;;) {
        m_in.KeepAhead(32);
        const int c = m_in.Peek();
        if (c < 0)
            NoteEndInsideGroup();
        if (c < 0 || c == '}')
            break;
        if (c == '\\') {
            HandleBackslash(true, &out);
            continue;
        }
        if (c == '{') {
            if ((m_in.Ensure(3), IsRtfStarGroupAt(m_in))) {
                // Starred groups add no text. Inside a field instruction they may hold form field
                // data, so they are given to ReadFormFieldOrSkip.
                m_in.Advance(1);
                if (m_flags & RtfFlag::InFieldInstruction)
                    ReadFormFieldOrSkip();
                else
                    SkipGroupRest();
                continue;
            }
            m_in.Advance(1);
            TRtfDepthScope scope(*this);
            if (!scope.Entered())
                continue;
            // Formatting words in the nested group act on the current state while its text is
            // gathered, so the state is saved here and restored on each way out below.
            PushRtfState();
            if ((m_flags & RtfFlag::InFieldInstruction) && (m_in.Ensure(2), IsRtfControlWordAt(m_in))) {
                // A nested field is read as a field; other destinations are skipped.
                m_in.Advance(1);
                TRtfToken token;
                ScanRtfControlWord(m_in, token);
                const int id = LookupRtfKeyword(token);
                if (id == RtfWord::Field || IsRtfDestinationWord(id)) {
                    if (id == RtfWord::Field)
                        ReadRtfField();
                    else
                        SkipGroupRest();
                    PopRtfState();
                    continue;
                }
                HandleRtfControlWord(token, id, m_char, m_ctx.Paragraph->Format());
            }
            CollectRtfText(out, stop);
            // The inner call left its closing brace unread; it is passed here, or this loop would
            // take it for its own end.
            if (m_in.Peek() == '}')
                m_in.Advance(1);
            PopRtfState();
            // A stop character found in the nested group ends the outer collection too.
            if (stop && !out.empty() && out.back() == stop)
                break;
            continue;
        }
        if (c < 32) {
            m_in.Advance(1);
            continue;
        }
        const uint8_t* data = m_in.Data();
        const size_t start = m_in.Position();
        size_t p = PlainTextEnd(stop);
        if (stop && p < m_in.End() && data[p] == stop)
            ++p;
        if (p == start) {
            m_in.Advance(1);
            continue;
        }
        out.append(DecodeBytes(data + start, p - start, m_docCodePage));
        m_in.SetPosition(p);
        if (stop && out.back() == stop)
            break;
    }
    // Only these two flags return to their earlier values. Changes that words in the text made to
    // other flags remain.
    m_flags = uint16_t((m_flags & ~(RtfFlag::CollectingText | RtfFlag::SkipText)) |
                       (savedFlags & (RtfFlag::CollectingText | RtfFlag::SkipText)));
}

} // namespace files
