/*
 * Turns stored contents options and INDEX instructions into choices that dialogs can edit, and
 * turns those choices back. A TTocEntriesChoice is made from options and styles, checked by
 * Refusal and written out by Apply; a TIndexChoice is parsed from an instruction, checked by its
 * own Refusal and rebuilt as text by BuildInstruction. The writing methods do not call Refusal, so
 * the caller has to check first. Style names travel in a comma-separated string, which StyleLevels
 * splits again.
 */
#include "dialogs/format/TocIndexChoice.h"

#include "host/base/Utf.h"
#include "host/locale/Collation.h"
#include "model/FieldInstructions.h"
#include "model/TParFormat.h"
#include "model/TStyle.h"
#include "model/TabStops.h"

#include <algorithm>

namespace dialogs {

namespace {

/// Built-in ids of "TOC 1" to "TOC 9" and "TOC Title": never entries of a table of contents.
bool IsTocStyle(int32_t builtInId)
{
    return (builtInId >= 19 && builtInId <= 27) || builtInId == 91;
}

std::u16string Number(int64_t n)
{
    return host::Utf8ToUtf16(std::to_string(n));
}

/// Pairs of name and level 1..9 of a styles string; other items are skipped.
std::vector<std::pair<std::u16string, int32_t>> StyleLevels(std::u16string_view text)
{
    // The step at i == text.size() closes the last item, so "Titre 1, 2" gives "Titre 1" and "2",
    // and an empty text gives one empty item.
    std::vector<std::u16string> items;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == u',') {
            items.push_back(TrimmedText(text.substr(start, i - start)));
            start = i + 1;
        }
    std::vector<std::pair<std::u16string, int32_t>> pairs;
    // Items are taken two by two: a name left without a level is dropped, and a pair whose second
    // item is not a single digit 1 to 9 is skipped, so "A,1,B,12" gives only A at level 1.
    for (size_t i = 0; i + 1 < items.size(); i += 2) {
        const std::u16string& level = items[i + 1];
        if (level.size() == 1 && level[0] >= u'1' && level[0] <= u'9')
            pairs.emplace_back(items[i], level[0] - u'0');
    }
    return pairs;
}

} // namespace

std::u16string TrimmedText(std::u16string_view text)
{
    // Only the plain space is trimmed; tabs and other blanks stay. A text of spaces alone lets
    // first run up to last and gives an empty string.
    size_t first = 0, last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return std::u16string(text.substr(first, last - first));
}

const std::vector<std::u16string>& TocLeaderItems()
{
    static const std::vector<std::u16string> items{u"( aucun )", u".......", u"-------", u"____"};
    return items;
}

const std::vector<std::u16string>& IndexLeaderItems()
{
    static const std::vector<std::u16string> items{u"(Aucun)", u"..........", u"----------", u"_____"};
    return items;
}

TTocEntriesChoice::TTocEntriesChoice(const model::TTOC_Options& options, const model::TStyleList& styles)
    : Levels(std::clamp<int32_t>(options.Levels, 1, 9)), Direct(options.UseOutlineLevels),
      Bookmark(options.Bookmark)
{
    for (int32_t i = 0; i < styles.Count(); ++i) {
        const model::TStyle& style = styles.At(i);
        if (IsTocStyle(style.BuiltInId) || style.Name.empty())
            continue;
        TTocStyleRow row;
        row.Name = style.Name;
        row.DisplayName = style.DisplayName.empty() ? style.Name : style.DisplayName;
        const int32_t outline = model::GetParAttr(style.ParFormat, model::ParAttr::OutlineLevel);
        row.HasOutlineLevel = outline >= 0 && outline <= 8;
        Rows.push_back(std::move(row));
    }
    std::stable_sort(Rows.begin(), Rows.end(), [](const TTocStyleRow& a, const TTocStyleRow& b) {
        if (a.HasOutlineLevel != b.HasOutlineLevel)
            return a.HasOutlineLevel;
        return host::CompareLocaleText(a.DisplayName, b.DisplayName, host::TCaseRule::Ignore) < 0;
    });
    // A pair may name a style by either of its names, in any case. When two pairs hit the same
    // row, the later level stands.
    bool named = false;
    for (const auto& [name, level] : StyleLevels(options.StyleList))
        for (TTocStyleRow& row : Rows)
            if (host::SameTextIgnoringCase(row.Name, name) ||
                host::SameTextIgnoringCase(row.DisplayName, name)) {
                row.Level = level;
                named = true;
            }
    // One matched row is enough to switch to custom styles. The outline settings then start at 3
    // levels and direct, whatever the options held, for a user who switches back.
    if (named) {
        Custom = true;
        Levels = 3;
        Direct = true;
    }
}

std::u16string TTocEntriesChoice::Refusal(const std::vector<std::u16string>& bookmarks,
                                          int32_t& focusRow) const
{
    // Rows are checked before the bookmark, and the first reason found is returned. Outside custom
    // mode the row levels are not looked at, as Apply does not write them then.
    focusRow = -1;
    if (Custom) {
        int32_t first = -1;
        for (size_t i = 0; i < Rows.size(); ++i)
            if (Rows[i].Level > 0) {
                first = first < 0 ? int32_t(i) : first;
                // A comma would end the name in the styles string: the name cannot be written there.
                if (Rows[i].Name.find(u',') != std::u16string::npos) {
                    focusRow = int32_t(i);
                    return u"Le nom du style \"" + Rows[i].DisplayName +
                           u"\" contient une virgule : il ne peut pas servir d'entrée de table des matières.";
                }
            }
        if (first < 0) {
            focusRow = 0;
            return u"Veuillez spécifier les niveaux de table des matières pour les styles personnalisés.";
        }
    }
    const std::u16string bookmark = TrimmedText(Bookmark);
    if (!bookmark.empty() &&
        std::none_of(bookmarks.begin(), bookmarks.end(), [&bookmark](const std::u16string& name) {
            return host::SameTextIgnoringCase(name, bookmark);
        })) {
        focusRow = -1;
        return u"Le signet \"" + bookmark + u"\" n'existe pas.";
    }
    return {};
}

void TTocEntriesChoice::Apply(model::TTOC_Options& options) const
{
    // Custom mode leaves options.Levels alone and switches outline levels off; the other mode
    // empties the style list. With Annexe at level 2 and Titre at level 1 the string is
    // "Titre,1,Annexe,2".
    if (Custom) {
        options.UseOutlineLevels = false;
        std::u16string styles;
        for (int32_t level = 1; level <= 9; ++level)
            for (const TTocStyleRow& row : Rows)
                if (row.Level == level)
                    styles += (styles.empty() ? u"" : u",") + row.Name + u"," + Number(level);
        options.StyleList = styles;
    } else {
        options.Levels = uint8_t(std::clamp<int32_t>(Levels, 1, 9));
        options.UseOutlineLevels = Direct;
        options.StyleList.clear();
    }
    options.Bookmark = TrimmedText(Bookmark);
}

TIndexChoice::TIndexChoice(std::u16string_view instruction, bool columnsAllowed, model::TLanguageId language)
    : ColumnsAllowed(columnsAllowed), Language(language)
{
    model::TIndexOptions options;
    model::ParseIndexInstruction(instruction, options);
    // Where columns are not allowed the count becomes 0, and BuildInstruction writes no \c switch
    // at all.
    Columns = columnsAllowed ? options.Columns : 0;
    RunIn = options.RunIn;
    RightAligned = options.RightAlignedPageNumbers;
    Leader = std::clamp<int32_t>(options.Leader, 0, 3);
    Headings = options.LetterHeadings;
    // The instruction's language replaces the given one only when it is set and fits the 16 bits
    // that BuildInstruction writes.
    if (options.Language != model::TLanguageId{} && model::Raw(options.Language) <= 0xFFFF)
        Language = options.Language;
    Identifier = options.EntryType;
    Bookmark = options.Bookmark;
}

std::u16string TIndexChoice::BuildInstruction(TIndexInstructionUse use, int32_t caretColumns) const
{
    std::u16string out = u"INDEX";
    if (ColumnsAllowed) {
        // "Auto" is resolved for the preview alone: with Columns 0 and caretColumns 2 the preview
        // gets \c "2", while the other uses get no \c and so stay "Auto" when parsed again.
        const int32_t columns = use == TIndexInstructionUse::Preview && Columns == 0 ? caretColumns : Columns;
        if (columns > 0)
            out += u" \\c \"" + Number(columns) + u"\"";
    }
    if (Headings)
        out += u" \\h \"A\"";
    // A run-in index leaves RightAligned and Leader out of the text, even when they are set.
    // Leader is written one higher than its list index: 0 gives \y1 and 3 gives \y4.
    if (RunIn)
        out += u" \\r";
    else if (RightAligned)
        out += u" \\e \"\t\" \\y" + Number(std::clamp<int32_t>(Leader, 0, 3) + 1);
    if (use == TIndexInstructionUse::Index) {
        if (const std::u16string identifier = TrimmedText(Identifier); !identifier.empty())
            out += u" \\f \"" + model::EscapeFieldText(identifier) + u"\"";
        if (const std::u16string bookmark = TrimmedText(Bookmark); !bookmark.empty())
            out += u" \\b " + model::EscapeFieldText(bookmark);
    }
    // The instruction keeps the 16 bits a language id has in files.
    out += u" \\z \"" + Number(uint16_t(model::Raw(Language))) + u"\"";
    return out;
}

std::u16string TIndexChoice::Refusal(const std::vector<std::u16string>& bookmarks) const
{
    const std::u16string bookmark = TrimmedText(Bookmark);
    if (bookmark.empty())
        return {};
    for (const std::u16string& name : bookmarks)
        if (host::SameTextIgnoringCase(name, bookmark))
            return {};
    return u"Le signet \"" + bookmark + u"\" n'existe pas.";
}

bool TocStylesLook(const model::TStyleList& styles, bool& everyHasTabs, int32_t& leader)
{
    bool any = false;
    // Stays true when none of the nine styles exists, so it has to be read together with the
    // returned value.
    everyHasTabs = true;
    // -2 stands for no leader seen yet. First tabs with leaders 1, 1 and 2 give 1, then 1, then
    // -1; without any tab stops the caller receives -2.
    leader = -2;
    for (int32_t id = 19; id <= 27; ++id) {
        const model::TStyle* style = styles.Find(styles.IndexOfBuiltIn(id));
        if (!style)
            continue;
        const model::TTabTable& tabs = model::TabManager().Table(style->ParFormat.TabTable);
        if (tabs.empty()) {
            everyHasTabs = false;
            continue;
        }
        any = true;
        const int32_t first = model::UnpackTabStop(*tabs.begin()).Leader;
        leader = leader == -2 ? first : leader == first ? leader : -1;
    }
    return any;
}

bool ParseIndexColumns(std::u16string_view text, int32_t& columns)
{
    const std::u16string trimmed = TrimmedText(text);
    if (host::SameTextIgnoringCase(trimmed, u"Auto")) {
        columns = 0;
        return true;
    }
    // Exactly one digit is accepted, so " 3 " gives 3, while "10", "5" and an empty text are
    // refused and leave columns as it was.
    if (trimmed.size() != 1 || trimmed[0] < u'0' || trimmed[0] > u'4')
        return false;
    columns = trimmed[0] - u'0';
    return true;
}

} // namespace dialogs
