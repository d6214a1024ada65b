/*
 * Turns saved searches into one RTF string and back, and holds the list for the program and for
 * its editor. Writing goes from the list to five paragraphs a search, then to escaped RTF; reading
 * loads the RTF into a temporary document and rebuilds the searches from its paragraphs. Both ways
 * pass the texts through LineBreaksAsCodes, so that a break inside a text cannot add a paragraph
 * and shift the groups of five. TSavedSearchList ties the list to the setting, while
 * TSavedSearchEditor works on a caller's list in place. Sorting moves entries, so an index must be
 * found again after a change.
 */
#include "panels/search/SavedSearches.h"

#include "files/Loader.h"

#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include "host/base/Utf.h"
#include "host/locale/Collation.h"

#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <algorithm>

namespace panels::search {

// The promise that the stored value is kept holds because loading only reads the setting; Store is
// what overwrites it.
const char* const UnreadableSavedSearchesMessage =
    "Les recherches enregistrées ne peuvent pas toutes être lues. Celles qui ont pu l'être sont "
    "disponibles ; la valeur enregistrée est conservée jusqu'à la prochaine modification des "
    "recherches enregistrées.";

// "a", CR, LF, "b", tab, "c" becomes "a^pb^tc". The result holds no character below 0x20, so a
// second pass changes nothing, and both the reader and the writer can apply it.
std::u16string LineBreaksAsCodes(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            out += u"^p";
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == 0x0B) {
            out += u"^l";
        } else if (c == u'\t') {
            out += u"^t";
        } else if (c < 0x20) {
            // The number is decimal: character 0x1F becomes "^u31".
            out += u"^u" + host::Utf8ToUtf16(std::to_string(int(c)));
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// The header "41010Nom" gives N = 4, flags 1 and 8 (so 9), options hidden and the name "Nom". A
// bad header stops the reading there, and the searches before it are kept.
TSavedSearchesRead ReadSavedSearchParagraphs(const std::vector<std::u16string>& paragraphs)
{
    TSavedSearchesRead read;
    // With a count such as 7 the groups cannot be trusted to line up, so nothing is loaded at all.
    if (paragraphs.size() % 5 != 0) {
        read.Whole = false;
        return read;
    }
    for (size_t i = 0; i < paragraphs.size(); i += 5) {
        const std::u16string& header = paragraphs[i];
        // Six characters are the least a header needs: the digit, four flags and one character of
        // name.
        if (header.size() < 6 || header[0] < u'4' || header[0] > u'9') {
            read.Whole = false;
            break;
        }
        const size_t flagCount = size_t(header[0] - u'0');
        TSavedSearch search;
        search.Flags =
            uint8_t((header[1] == u'1' ? 1 : 0) | (header[2] == u'1' ? 2 : 0) | (header[3] == u'1' ? 8 : 0));
        search.OptionsShown = header[4] == u'1';
        // The name starts after the digit and all N flags, at index 7 when N is 6. The size test
        // keeps substr from throwing when a larger N leaves no name.
        search.Name = header.size() > flagCount + 1 ? header.substr(flagCount + 1) : std::u16string();
        if (search.Name.empty() || search.Name.find(u'|') != std::u16string::npos) {
            // A name the program would never accept cannot be chosen nor run by a batch.
            read.Whole = false;
            break;
        }
        search.FindText = paragraphs[i + 1];
        search.FindStyle = paragraphs[i + 2];
        search.ReplaceText = paragraphs[i + 3];
        search.ReplaceStyle = paragraphs[i + 4];
        read.Searches.push_back(std::move(search));
    }
    SortSavedSearches(read.Searches);
    return read;
}

// The order of the five paragraphs is the one ReadSavedSearchParagraphs expects; change both
// together.
std::vector<std::u16string> SavedSearchParagraphs(const std::vector<TSavedSearch>& searches)
{
    std::vector<std::u16string> paragraphs;
    for (const TSavedSearch& s : searches) {
        std::u16string header = u"4";
        header += (s.Flags & 1) ? u'1' : u'0';
        header += (s.Flags & 2) ? u'1' : u'0';
        header += (s.Flags & 8) ? u'1' : u'0';
        header += s.OptionsShown ? u'1' : u'0';
        header += LineBreaksAsCodes(s.Name);
        paragraphs.push_back(std::move(header));
        paragraphs.push_back(LineBreaksAsCodes(s.FindText));
        paragraphs.push_back(LineBreaksAsCodes(s.FindStyle));
        paragraphs.push_back(LineBreaksAsCodes(s.ReplaceText));
        paragraphs.push_back(LineBreaksAsCodes(s.ReplaceStyle));
    }
    return paragraphs;
}

static void AppendRtfText(std::string& out, std::u16string_view text)
{
    for (const char16_t c : text) {
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x80) {
            out += char(c);
        } else {
            out += "\\u" + std::to_string(int(int16_t(c))) + "?";
        }
    }
}

std::string WriteSavedSearches(const std::vector<TSavedSearch>& searches)
{
    if (searches.empty())
        return {};
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0 Arial;}}"
                      "{\\stylesheet{\\s0 Normal;}}\\pard\\plain ";
    const std::vector<std::u16string> paragraphs = SavedSearchParagraphs(searches);
    // Every paragraph is closed, the last one too: an empty last paragraph left open is not one.
    for (const std::u16string& paragraph : paragraphs) {
        AppendRtfText(out, paragraph);
        // The space ends the control word; without it a paragraph starting with a letter would run
        // into "\par".
        out += "\\par ";
    }
    out += "}";
    return out;
}

TSavedSearchesRead ReadSavedSearches(std::string_view value)
{
    if (value.empty())
        return {};
    // Values written by line: a backslash before a line end stood for a paragraph end.
    std::string bytes;
    // The loader gets a pointer into this buffer, which therefore stays unchanged until the load
    // is over.
    bytes.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && (value[i + 1] == '\r' || value[i + 1] == '\n')) {
            bytes += "\\par ";
            ++i;
            // i now stands on the line end itself; a CR LF pair counts as one paragraph end.
            if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
            continue;
        }
        bytes += value[i];
    }
    // Owned here: both the failed and the successful load reach DestroyDocument below, after the
    // texts were copied out.
    model::TDoc* doc = model::CreateDocWithoutWindow();
    model::TDocOpeningOptions options;
    model::InitMemoryOpeningOptions(options, bytes.data(), bytes.size());
    options.Format = model::DocFormat::Rtf;
    TSavedSearchesRead read;
    if (!files::LoadDocument(*doc, options)) {
        read.Whole = false;
    } else {
        std::vector<std::u16string> paragraphs;
        // Paragraph numbers run through the whole document, so the main story is walked from its
        // own first number.
        const int32_t first = doc->FirstParagraphOfStory(model::TStory::Main);
        const int32_t count = doc->StoryParagraphCount(model::TStory::Main);
        for (int32_t i = first; i < first + count; ++i) {
            const model::TPar& paragraph = *doc->Paragraph(i);
            const model::TParText text(paragraph);
            int32_t length = paragraph.Length();
            // Drops the control characters that close the paragraph but keeps a tab, which may be
            // the end of the saved text.
            while (length > 0 && text[length - 1] < 0x20 && text[length - 1] != u'\t')
                --length;
            paragraphs.push_back(LineBreaksAsCodes(std::u16string_view(text.Data(), size_t(length))));
        }
        read = ReadSavedSearchParagraphs(paragraphs);
    }
    model::DestroyDocument(doc);
    return read;
}

// The sort is stable: searches whose names compare equal keep their order, so the lookups from the
// end find the later one.
void SortSavedSearches(std::vector<TSavedSearch>& searches)
{
    std::stable_sort(searches.begin(), searches.end(), [](const TSavedSearch& a, const TSavedSearch& b) {
        return host::CompareLocaleText(a.Name, b.Name, host::TCaseRule::Ignore) < 0;
    });
}

std::optional<size_t> FindSavedSearch(const std::vector<TSavedSearch>& searches, std::u16string_view name)
{
    for (size_t i = searches.size(); i-- > 0;)
        if (host::SameTextIgnoringCase(searches[i].Name, name))
            return i;
    return std::nullopt;
}

// Texts are compared as they stand: a raw tab in one and "^t" in the other do not match.
std::optional<size_t> FindSameSavedSearch(const std::vector<TSavedSearch>& searches,
                                          const TSavedSearch& search)
{
    for (size_t i = searches.size(); i-- > 0;) {
        const TSavedSearch& s = searches[i];
        if (s.Flags == search.Flags && s.FindText == search.FindText && s.ReplaceText == search.ReplaceText &&
            s.FindStyle == search.FindStyle && s.ReplaceStyle == search.ReplaceStyle)
            return i;
    }
    return std::nullopt;
}

// A name of spaces alone counts as empty, but spaces around other characters are accepted and
// kept. The bar is refused because ReadSavedSearchParagraphs stops at a name holding one.
std::string SavedSearchNameFault(std::u16string_view name)
{
    const size_t first = name.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return "Cette valeur ne peut pas être vide";
    if (name.find(u'|') != std::u16string_view::npos)
        return "'|' n'est pas autorisé.";
    return {};
}

// Each filled part is a block, with an empty line between blocks. Find text "a" with flag 2 gives
// "Rechercher :", "a", an empty line and "Options : mots entiers."
std::u16string DescribeSavedSearch(const TSavedSearch& search)
{
    std::u16string text;
    const auto line = [&](std::u16string_view s) {
        text += s;
        text += u"\r\n";
    };
    const auto blank = [&] {
        if (!text.empty())
            text += u"\r\n";
    };
    // Replaces the first "%s" alone, and the argument is inserted as plain text, so a "%s" inside
    // a style name stays as it is.
    const auto fmt = [](std::string_view format, std::u16string_view argument) {
        std::u16string out = host::Utf8ToUtf16(format);
        const size_t at = out.find(u"%s");
        if (at != std::u16string::npos)
            out.replace(at, 2, argument);
        return out;
    };
    if (!search.FindText.empty()) {
        line(u"Rechercher :");
        line(search.FindText);
    }
    if (!search.FindStyle.empty()) {
        blank();
        line(fmt("Style à rechercher : %s.", search.FindStyle));
    }
    if (!search.ReplaceText.empty()) {
        blank();
        line(u"Remplacer par :");
        line(search.ReplaceText);
    }
    if (!search.ReplaceStyle.empty()) {
        blank();
        line(fmt("Style à appliquer au texte trouvé : %s.", search.ReplaceStyle));
    }
    if (search.Flags != 0) {
        std::u16string words;
        const auto add = [&](std::u16string_view word) {
            if (!words.empty())
                words += u", ";
            words += word;
        };
        // Whole words are not named beside wildcards: flags 10 give "caractères génériques" alone.
        if ((search.Flags & 2) && !(search.Flags & 8))
            add(u"mots entiers");
        if (search.Flags & 1)
            add(u"correspondance exacte");
        if (search.Flags & 8)
            add(u"caractères génériques");
        if (!words.empty()) {
            blank();
            line(fmt("Options : %s.", words));
        }
    }
    // Removes the CR LF that the last call of line left.
    while (!text.empty() && text.back() < 0x20)
        text.pop_back();
    return text;
}

TSavedSearchList::TSavedSearchList(std::string_view value, bool tell)
{
    TSavedSearchesRead read = ReadSavedSearches(value);
    m_searches = std::move(read.Searches);
    m_whole = read.Whole;
    if (!m_whole && tell)
        platform::ShowInformation(UnreadableSavedSearchesMessage);
}

// Created on the first call, which may show the message, and never deleted, so the reference stays
// valid until the program ends.
TSavedSearchList& TSavedSearchList::Instance()
{
    static TSavedSearchList* list = new TSavedSearchList(platform::GeneralOptions().SavedSearches, true);
    return *list;
}

// Sorts the list, so indices taken before the call may point to other searches. The setting then
// holds exactly this list, hence m_whole.
void TSavedSearchList::Store()
{
    SortSavedSearches(m_searches);
    platform::GeneralOptions().SavedSearches = WriteSavedSearches(m_searches);
    m_whole = true;
}

// The name is matched without case, so saving "Titre" replaces "titre" and brings the new
// spelling.
void TSavedSearchList::Save(TSavedSearch search)
{
    if (const std::optional<size_t> same = FindSavedSearch(m_searches, search.Name))
        m_searches.erase(m_searches.begin() + std::ptrdiff_t(*same));
    m_searches.push_back(std::move(search));
    Store();
}

// ---- the editor

TSavedSearchEditor::TSavedSearchEditor(std::vector<TSavedSearch>& searches, TMode mode)
    : m_searches(searches), m_backup(searches), m_mode(mode)
{
    FillList({});
}

// The name must match exactly, and the last match wins. The index is set anew because the sort may
// have moved the search.
void TSavedSearchEditor::FillList(std::u16string_view name)
{
    SortSavedSearches(m_searches);
    m_selected.reset();
    if (m_searches.empty())
        return;
    m_selected = 0;
    for (size_t i = 0; i < m_searches.size(); ++i)
        if (m_searches[i].Name == name)
            m_selected = i;
}

std::vector<std::u16string> TSavedSearchEditor::Names() const
{
    std::vector<std::u16string> names;
    for (const TSavedSearch& s : m_searches)
        names.push_back(s.Name);
    return names;
}

// An index past the end leaves the selection as it was.
void TSavedSearchEditor::Select(size_t index)
{
    if (index < m_searches.size())
        FillList(m_searches[index].Name);
}

std::u16string TSavedSearchEditor::Description() const
{
    return m_selected ? DescribeSavedSearch(m_searches[*m_selected]) : std::u16string();
}

// `fault` must not be null; it is left untouched when nothing is selected. The search's own name
// is no clash, so "titre" can become "Titre".
bool TSavedSearchEditor::CanRename(std::u16string_view name, std::string* fault) const
{
    if (!m_selected)
        return false;
    *fault = SavedSearchNameFault(name);
    if (fault->empty()) {
        for (size_t i = 0; i < m_searches.size(); ++i)
            if (i != *m_selected && host::SameTextIgnoringCase(m_searches[i].Name, name))
                *fault = "Ce nom est déjà utilisé par une autre recherche enregistrée.";
    }
    return fault->empty();
}

bool TSavedSearchEditor::Rename(std::u16string_view name, std::string* fault)
{
    if (!CanRename(name, fault))
        return false;
    m_searches[*m_selected].Name = std::u16string(name);
    // The new name may sort elsewhere; this selects the search at its new place.
    FillList(name);
    return true;
}

void TSavedSearchEditor::Delete()
{
    if (!m_selected)
        return;
    // The neighbour is remembered by name, since erasing and sorting shift the indices. Deleting
    // the last of three selects the second; deleting the only one leaves no selection.
    const size_t at = *m_selected;
    std::u16string next;
    if (at + 1 < m_searches.size())
        next = m_searches[at + 1].Name;
    else if (at > 0)
        next = m_searches[at - 1].Name;
    m_searches.erase(m_searches.begin() + std::ptrdiff_t(at));
    FillList(next);
}

// OK in edit mode leaves the changes in the caller's list and returns none. Nothing is written to
// the setting here.
std::optional<size_t> TSavedSearchEditor::Close(bool ok)
{
    const std::optional<size_t> chosen = ok && m_mode == TMode::Choose ? m_selected : std::nullopt;
    if (!ok || m_mode == TMode::Choose)
        m_searches = m_backup;
    return chosen;
}

} // namespace panels::search
