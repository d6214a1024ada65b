/*
 * Builds document content for readers in a shared load context: text, special codes and field
 * codes go to the end of the context's current paragraph, and lists and styles are found by the
 * numbers a file gives them. A field instruction is cleaned and its code found first, then the
 * field is made, its open code appended and the field put in OpenObjects; CloseOpenObjects later
 * writes the matching close codes and empties that list. Resolving next styles and building a
 * TStyleIdIndex both need the style list filled beforehand. The other functions are small
 * conversions that keep no state.
 */
#include "files/LoaderSteps.h"

#include "files/LoadContext.h"
#include "files/ZipProbe.h"

#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/DocServices.h"
#include "model/Keywords.h"
#include "model/ModelHelpers.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TStyle.h"
#include "model/TTableRow.h"
#include "model/LanguageId.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace files {

using namespace model;

TRandomSource WholeSourceOf(const TLoadContext& context)
{
    TRandomSource source;
    if (context.Options.Source == TDocSource::Memory) {
        source.Block = context.Options.Block;
        // A null block counts as empty whatever length the options give.
        source.Size = context.Options.Block ? context.Options.Length : 0;
    } else {
        source.File = context.Doc.FileHandle >= 0 ? context.Doc.FileHandle : -1;
        source.Size = context.Window.FileSize();
    }
    return source;
}

// The open code, the close code and the search in ObjectOpenedAtParStart all take the handle
// through this one conversion, so their values compare equal.
static int32_t HandleValue(const TField& field)
{
    return int32_t(uint32_t(field.Handle()));
}

void LoaderAppendChar(TLoadContext& context, char16_t c)
{
    context.Paragraph->AppendText(std::u16string_view(&c, 1));
}

void LoaderAppendText(TLoadContext& context, std::u16string_view text)
{
    if (!text.empty())
        context.Paragraph->AppendText(text);
}

void LoaderAppendParEnd(TLoadContext& context, int32_t kind)
{
    context.Paragraph->AppendCode(CodeType::Special, kind);
}

void KeepOnlyObjectCodes(TPar& par)
{
    // The codes are copied out before the deletion because the cursor walks the very content that
    // is deleted; appending them afterwards in the same sequence keeps opens and closes in order.
    std::vector<std::pair<uint8_t, int32_t>> objects;
    for (const TContentItem& item : TContentCursor(par))
        if (item.IsObject())
            objects.emplace_back(item.Type, item.Value);
    const host::TMemory& content = par.Content();
    if (content.Size())
        (void)par.DeleteContent(0, content.Size());
    for (auto [type, value] : objects)
        par.AppendCode(type, value);
}

// Close codes are written in the order the objects were opened, and null entries are skipped.
// Since the list is emptied, a second call appends nothing.
void CloseOpenObjects(TLoadContext& context)
{
    for (TField* field : context.OpenObjects)
        if (field)
            context.Paragraph->AppendCode(CodeType::ObjectClose, HandleValue(*field));
    context.OpenObjects.clear();
}

bool ObjectOpenedAtParStart(const TLoadContext& context, const TField& field)
{
    for (const TContentItem& item : TContentCursor(*context.Paragraph)) {
        // Attribute and object codes may stand before the one sought; the first item of another
        // sort ends the leading run, so an object opened after it gives false.
        if (!item.IsAttribute() && !item.IsObject())
            break;
        if (item.Kind == TContentKind::ObjectOpen && item.Value == HandleValue(field))
            return true;
    }
    return false;
}

static bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

/// Switch words of numbering formats in their English spelling, scanning from
/// the end and leaving quoted text alone.
static void TranslateFieldWords(std::u16string& instruction)
{
    // Going backwards lets a replacement change the length of the text without moving the
    // characters still to be visited. `end` is the exclusive end of the word being gathered. In
    // "\* ROMAN" the space at 2 closes the word 3 to 8, "ROMAN", which is looked up; then the
    // backslash at 0 closes "*".
    bool quoted = false;
    size_t end = instruction.size();
    for (size_t i = instruction.size(); i-- > 0;) {
        const char16_t c = instruction[i];
        if (c == u'"') {
            quoted = !quoted;
            end = i;
            continue;
        }
        const bool wordChar = !quoted && c > u' ' && c != u'\\' && c != u'"';
        // A word that begins at index 0 has no separator before it, so that last step falls
        // through and closes the word with itself as the start.
        if (wordChar && i > 0)
            continue;
        const size_t start = wordChar ? i : i + 1;
        if (!quoted && start < end) {
            const std::u16string_view word(instruction.data() + start, end - start);
            const int group = NumberingWordGroup(word);
            if (group >= 0)
                instruction.replace(start, end - start, NumberingWordEnglish(group));
        }
        end = i;
    }
}

TField* AddImportedFieldInstruction(TLoadContext& context, std::u16string_view instruction, int code,
                                    TFieldPlace place)
{
    std::u16string text;
    text.reserve(instruction.size());
    // Control characters go before the trimming, so that one at either edge cannot shield blanks
    // from it.
    for (char16_t c : instruction)
        if (c >= 32 || c == u'\t')
            text.push_back(c);
    const size_t first = text.find_first_not_of(u" \t");
    if (first == std::u16string::npos)
        text.clear();
    else
        text = text.substr(first, text.find_last_not_of(u" \t") - first + 1);
    // Without a space, find gives npos and the whole text is the word. An unknown name returns
    // before anything is added to the paragraph or to the open objects.
    if (code == FieldCode::Any) {
        const std::u16string_view word = std::u16string_view(text).substr(0, text.find(u' '));
        code = FieldCodeOfName(word);
        if (code < 0)
            return nullptr;
    }
    return AddImportedField(context, code, text, place);
}

TField* AddImportedField(TLoadContext& context, int code, std::u16string_view instruction, TFieldPlace place)
{
    // The code is narrowed to a byte when the field is made, hence the range. This test and the
    // next come before any change, so nullptr leaves the context as it was.
    if (code < 0 || code > 255)
        return nullptr;
    if ((code == FieldCode::IndexEntry || code == FieldCode::Toc) &&
        (place == TFieldPlace::HeaderFooter || context.Doc.GetStateFlag(TStateFlag::TargetHeaderFooter)))
        return nullptr;
    std::u16string text(instruction);
    const std::u16string_view name = FieldCodeName(code);
    // The leading ASCII letters, in whatever case or language, give way to the name of the code;
    // an instruction that starts with no letter gets the name put in front. A code named "?" keeps
    // its text.
    if (name != u"?") {
        size_t letters = 0;
        while (letters < text.size() && IsAsciiLetter(text[letters]))
            ++letters;
        text.replace(0, letters, name);
    }
    TranslateFieldWords(text);
    TField* field = NewFieldOfCode(context.Doc, uint8_t(code));
    field->Text = std::move(text);
    context.OpenObjects.push_back(field);
    if (code == 95)
        context.ShapeFields.push_back(field);
    // Taken before the open code is appended, so Start is the position of that code and not the
    // one after it.
    field->Start = TDocPosition{context.ParagraphIndex(), context.Paragraph->Length()};
    context.Paragraph->AppendCode(CodeType::ObjectOpen, HandleValue(*field));
    return field;
}

bool AddListOverride(TDoc& doc, int32_t listId, int32_t overrideNumber)
{
    // Walks from the end, so when two lists share a number the later one gets the override.
    const auto& lists = doc.Lists();
    for (size_t i = lists.size(); i-- > 0;) {
        if (lists[i]->Number == listId) {
            lists[i]->OverrideNumbers.push_back(overrideNumber);
            return true;
        }
    }
    return false;
}

int32_t NormaliseImportedLanguage(int32_t language)
{
    if (language == 0)
        return DefaultCharFormatRef()[CharAttr::Language];
    // Tested before the lower bound below, which would otherwise turn bare primary languages into
    // no language. Negative values and those that do not fit 16 bits, such as 0x10000, end as no
    // language too.
    if (language >= 1 && language <= 255)
        return model::AttributeOf(model::MakeLanguageId(uint32_t(language)));
    if (language < model::AttributeOf(model::NoLanguage) || language > 0xFFFF)
        return model::AttributeOf(model::NoLanguage);
    return language;
}

std::u16string RubyBaseOfEquation(std::u16string_view instruction)
{
    // The arguments of the overstrike, split at the commas outside nested parentheses.
    const size_t overstrike = instruction.find(u"\\o");
    if (overstrike == std::u16string_view::npos)
        return {};
    const size_t open = instruction.find(u'(', overstrike);
    if (open == std::u16string_view::npos)
        return {};
    std::vector<std::u16string> arguments(1);
    int depth = 0;
    for (size_t i = open + 1; i < instruction.size(); ++i) {
        const char16_t c = instruction[i];
        // An escaped comma or parenthesis neither splits nor changes the depth. Its backslash
        // stays in the argument until the base text is returned.
        if (c == u'\\' && i + 1 < instruction.size() &&
            (instruction[i + 1] == u',' || instruction[i + 1] == u'(' || instruction[i + 1] == u')')) {
            arguments.back() += u'\\';
            arguments.back() += instruction[++i];
            continue;
        }
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (depth == 0)
                break;
            --depth;
        } else if (c == u',' && depth == 0) {
            arguments.emplace_back();
            continue;
        }
        arguments.back() += c;
    }
    bool reading = false;
    std::u16string base;
    for (const std::u16string& argument : arguments) {
        size_t start = argument.find_first_not_of(u' ');
        if (start != std::u16string::npos && argument.compare(start, 5, u"\\s\\up") == 0)
            reading = true;
        else if (base.empty())
            base = argument;
    }
    if (!reading)
        return {};
    // Escaped commas and parentheses are themselves.
    std::u16string text;
    for (size_t i = 0; i < base.size(); ++i)
        if (!(base[i] == u'\\' && i + 1 < base.size()))
            text += base[i];
    return text;
}

std::u16string NormaliseImportedPath(std::u16string_view path)
{
    std::u16string out;
    out.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == u'\\') {
            // Backslashes are taken in pairs where they can be: "C:\\a\b" becomes "C:/a/b", and
            // four in a row become "//".
            if (i + 1 < path.size() && path[i + 1] == u'\\')
                ++i;
            out.push_back(u'/');
        } else {
            out.push_back(path[i]);
        }
    }
    return out;
}

// Each byte is itself the index into the table, so the table must have all 256 entries.
size_t CountAsciiPrefix(const uint8_t* bytes, size_t count, const uint8_t* table)
{
    size_t n = 0;
    while (n < count && table[bytes[n]] == 1)
        ++n;
    return n;
}

void InitImportedCell(TTableCell& cell)
{
    // Clears the whole structure, so it has to come before the fields whose starting value is not
    // zero. It also requires that the cell stay a plain structure, without members that manage
    // memory.
    std::memset(&cell, 0, sizeof cell);
    cell.Right = Unset;
    // A cell without padding of its own takes its row's (the gap of \trgaph): zero would keep
    // the text of every imported table against its borders.
    for (int32_t& padding : cell.Padding)
        padding = Unset;
    for (TBorder& border : cell.Borders)
        border.Color = AutoColor;
    cell.Shading.BackColor = AutoColor;
    cell.Shading.PatternColor = AutoColor;
    cell.Shading.Percent = UnsetWord;
    cell.Span = 1;
}

// The result 0 is also the index of the first style, so a caller cannot tell a missing number from
// that style.
int32_t StyleIndexOfId(const TStyleList& styles, int32_t id)
{
    for (int32_t i = styles.Count(); i-- > 0;)
        if (styles.At(i).RtfSourceNumber == id)
            return i;
    return 0;
}

/// Sorted by number, the last entry of each number kept (the style read last).
static void KeepLastOfEachNumber(std::vector<std::pair<int32_t, int32_t>>& entries)
{
    // The stable sort leaves entries of equal number in list order, so the last of each run is the
    // style read last: (5,0), (2,1), (5,3) becomes (2,1), (5,3).
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<int32_t, int32_t>> kept;
    for (size_t i = 0; i < entries.size(); ++i)
        if (i + 1 == entries.size() || entries[i + 1].first != entries[i].first)
            kept.push_back(entries[i]);
    entries = std::move(kept);
}

// Binary search; the entries must have been through KeepLastOfEachNumber, which sorts them.
static int32_t FindNumber(const std::vector<std::pair<int32_t, int32_t>>& entries, int32_t id, int32_t none)
{
    const auto found = std::lower_bound(entries.begin(), entries.end(), id,
                                        [](const auto& entry, int32_t value) { return entry.first < value; });
    return found != entries.end() && found->first == id ? found->second : none;
}

// Character styles have a table of their own so that a later style of another kind with the same
// number does not hide them.
TStyleIdIndex::TStyleIdIndex(const TStyleList& styles) : m_count(styles.Count())
{
    for (int32_t i = 0; i < styles.Count(); ++i) {
        m_styles.emplace_back(styles.At(i).RtfSourceNumber, i);
        if (styles.At(i).Kind == model::StyleKind::Character)
            m_characterStyles.emplace_back(styles.At(i).RtfSourceNumber, i);
    }
    KeepLastOfEachNumber(m_styles);
    KeepLastOfEachNumber(m_characterStyles);
}

int32_t TStyleIdIndex::IndexOf(int32_t id) const
{
    return FindNumber(m_styles, id, 0);
}

// Here a missing number gives -1, which no style has as its index, so it can be told from style 0.
int32_t TStyleIdIndex::CharacterStyleOf(int32_t id) const
{
    return FindNumber(m_characterStyles, id, -1);
}

// Compares counts only: after styles are renumbered in place, a new index has to be made.
bool TStyleIdIndex::Fits(const TStyleList& styles) const
{
    return styles.Count() == m_count;
}

void ResolveNextStyleIds(TStyleList& styles)
{
    // The index stays right during the loop, which changes neither source numbers nor kinds. Run
    // this once per list, since a second run would read the new indexes as file numbers.
    const TStyleIdIndex index(styles);
    for (int32_t i = 0; i < styles.Count(); ++i) {
        TStyle& style = styles.At(i);
        style.Next = index.IndexOf(style.Next);
        style.ParFormat.Style = int16_t(i);
    }
}

int32_t ToggleValueForByte(int32_t value)
{
    return value == 129 ? 127 : value;
}

// A control code and its Unicode counterpart share a kind, as 31 and 0xAD do. Carriage return and
// line feed give 0, so line ends are left to the caller.
int32_t SpecialKindOfChar(char16_t c)
{
    switch (c) {
    case 9:
        return SpecialChar::Tab;
    case 11:
        return SpecialChar::LineBreak;
    case 12:
        return SpecialChar::PageBreak;
    case 15:
        return SpecialChar::ColumnBreak;
    case 16:
    case 0x2011:
        return SpecialChar::NoBreakHyphen;
    case 31:
    case 0xAD:
        return SpecialChar::OptionalHyphen;
    case 0xA0:
        return SpecialChar::NoBreakSpace;
    default:
        return 0;
    }
}

} // namespace files
