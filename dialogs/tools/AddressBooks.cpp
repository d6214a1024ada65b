/*
 * Turns address books into lists of entries and back, and keeps those lists unique and sorted.
 * Loading runs the file's text through the parser, appends the result to the caller's list and
 * applies the list rules; saving turns the list into bytes and replaces the file in one step.
 * Parsing, writing and insertion share one line splitter, so they agree on what a line break is.
 * An empty line ends an entry in a file, which is why empty lines inside an address become a
 * single space. No state is kept between calls.
 */
#include "dialogs/tools/AddressBooks.h"

#include "dialogs/tools/ToolTextFiles.h"
#include "host/base/Utf.h"
#include "host/locale/Collation.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FileUtils.h"
#include "platform/system/FolderTrees.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>

namespace dialogs {

// The text cut to at most `limit` units, never inside a surrogate pair.
static std::u16string_view CutTo(std::u16string_view text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    // A high surrogate in the last kept place would lose its partner, so the cut moves back by
    // one: with a limit of 128 and a pair at positions 127 and 128, 127 units remain.
    if (limit > 0 && host::IsHighSurrogate(text[limit - 1]))
        --limit;
    return text.substr(0, limit);
}

// The views point into `text`, which must outlive them. A break at the very end adds no empty last
// line: "a\r\n" gives one line, "a\r\n\r\nb" gives three.
static std::vector<std::u16string_view> Lines(std::u16string_view text)
{
    std::vector<std::u16string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        // CR LF is one break; counted as two, it would show an empty line after every line and end
        // each entry at its name.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

TEnvAddressList ParseAddressBook(std::u16string_view text)
{
    TEnvAddressList entries;
    TEnvAddress entry;
    bool inEntry = false;
    // Runs at each empty line and once more at the end of the text, since the last entry may have
    // no empty line after it. Several empty lines in a row do no harm, because no entry is open
    // after the first.
    auto finish = [&] {
        if (inEntry && !entry.Name.empty() && !entry.Address.empty()) {
            // The cut can fall inside or just after a CR LF: 511 characters followed by a break
            // are cut to 512 units ending in CR, and the loop below takes that CR off.
            entry.Address = std::u16string(CutTo(entry.Address, MaxAddressLength));
            while (!entry.Address.empty() && (entry.Address.back() == u'\r' || entry.Address.back() == u'\n'))
                entry.Address.pop_back();
            entries.push_back(std::move(entry));
        }
        entry = {};
        inEntry = false;
    };
    for (std::u16string_view line : Lines(text)) {
        if (line.empty()) {
            finish();
        } else if (!inEntry) {
            entry.Name = std::u16string(CutTo(line, MaxAddressNameLength));
            inEntry = true;
        } else {
            // Past the limit nothing more can be kept; stop growing the text.
            if (entry.Address.size() > MaxAddressLength)
                continue;
            if (!entry.Address.empty())
                entry.Address += u"\r\n";
            entry.Address += line;
        }
    }
    finish();
    return entries;
}

std::string AddressBookBytes(const TEnvAddressList& entries)
{
    std::u16string text;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Each entry already ends with CR LF, so this second one makes the separating empty line:
        // "A\r\n1\r\n\r\nB\r\n2\r\n".
        if (i > 0)
            text += u"\r\n";
        text += entries[i].Name;
        text += u"\r\n";
        for (std::u16string_view line : Lines(entries[i].Address)) {
            text += line.empty() ? std::u16string_view(u" ") : line;
            text += u"\r\n";
        }
    }
    std::string bytes = host::Utf16ToUtf8(text);
    // The cast matters where `char` is signed: bytes from 0x80 up would be negative there and pass
    // as ASCII.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uint8_t(c) < 0x80; });
    return ascii ? bytes : "\xEF\xBB\xBF" + bytes;
}

// The name without a trailing " (n)".
static std::u16string_view BaseName(std::u16string_view name)
{
    if (name.size() < 4 || name.back() != u')')
        return name;
    size_t open = name.size() - 1;
    while (open > 0 && name[open - 1] >= u'0' && name[open - 1] <= u'9')
        --open;
    // Refuses "Name ()", which has no digits, and "Name(2)", which has no space. For "Dupont
    // (12)", `open` stops at 8, the first digit, and the first 6 characters are returned.
    if (open == name.size() - 1 || open < 2 || name[open - 1] != u'(' || name[open - 2] != u' ')
        return name;
    return name.substr(0, open - 2);
}

// Entries are taken in the order given, so the earlier holder of a name keeps it and the later one
// is dropped or renamed. The indexes in `used` point into `kept`, which is why `kept` is sorted
// only after the loop.
void SortAddressEntries(TEnvAddressList& entries)
{
    TEnvAddressList kept;
    kept.reserve(entries.size());
    // Names in use, by their case-free sort key, with the entry that holds each.
    std::vector<std::pair<std::string, size_t>> used;
    auto find = [&](const std::string& key) {
        auto it = std::lower_bound(used.begin(), used.end(), key,
                                   [](const auto& item, const std::string& k) { return item.first < k; });
        return it != used.end() && it->first == key ? it : used.end();
    };
    auto add = [&](const std::string& key, size_t index) {
        // Inserting at the lower bound keeps `used` sorted, which the binary search in `find`
        // needs.
        used.insert(std::lower_bound(used.begin(), used.end(), key,
                                     [](const auto& item, const std::string& k) { return item.first < k; }),
                    {key, index});
    };
    for (TEnvAddress& entry : entries) {
        std::string key = host::LocaleSortKeyIgnoringCase(entry.Name);
        if (auto holder = find(key); holder != used.end()) {
            if (host::SameTextIgnoringCase(kept[holder->second].Address, entry.Address))
                continue;
            const std::u16string_view base = BaseName(entry.Name);
            // Tries numbers until one is free. If "Dupont (2)" arrives twice with different
            // addresses, the base is "Dupont", " (2)" is taken and the second entry becomes
            // "Dupont (3)".
            for (int n = 2;; ++n) {
                const std::u16string suffix = u" (" + host::Utf8ToUtf16(std::to_string(n)) + u")";
                // The number always shows: the name gives way to it at the length limit.
                std::u16string candidate =
                    std::u16string(CutTo(base, MaxAddressNameLength - suffix.size())) + suffix;
                // `key` is replaced along with the name, so that the new name, not the one that
                // clashed, is recorded below.
                key = host::LocaleSortKeyIgnoringCase(candidate);
                if (find(key) == used.end()) {
                    entry.Name = std::move(candidate);
                    break;
                }
            }
        }
        add(key, kept.size());
        kept.push_back(std::move(entry));
    }
    std::stable_sort(kept.begin(), kept.end(), [](const TEnvAddress& a, const TEnvAddress& b) {
        return host::CompareLocaleText(a.Name, b.Name, host::TCaseRule::Ignore) < 0;
    });
    entries = std::move(kept);
}

// Breaks of any kind become CR LF and a final break is lost: "a\n\nb\n" gives "a\r\n \r\nb".
std::u16string KeepEmptyAddressLines(std::u16string_view address)
{
    std::u16string out;
    const std::vector<std::u16string_view> lines = Lines(address);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += u"\r\n";
        out += lines[i].empty() ? std::u16string_view(u" ") : lines[i];
    }
    return out;
}

host::TStatus LoadAddressBook(std::u16string_view fileName, TEnvAddressList& entries)
{
    host::TResult<std::u16string> text = ReadToolTextFile(fileName);
    // Returning here leaves the caller's list untouched.
    if (!text)
        return text.Error();
    // New entries go after those already in the list, so on a name clash the ones already there
    // keep their names.
    for (TEnvAddress& entry : ParseAddressBook(text.Value()))
        entries.push_back(std::move(entry));
    SortAddressEntries(entries);
    return host::TStatus::Ok();
}

host::TStatus SaveAddressBook(std::u16string_view fileName, const TEnvAddressList& entries)
{
    if (!platform::WriteFileAtomically(fileName, AddressBookBytes(entries)))
        return host::TError{
            platform::FormatMessageText("Impossible d'enregistrer le carnet d'adresses \"%s\".",
                                        host::Utf16ToUtf8(AddressBookDisplayName(fileName)))};
    return host::TStatus::Ok();
}

std::u16string AddressBookFolder()
{
    const std::u16string& computed = platform::EnvelopeOptions().AddressBookFolder;
    // A folder set in the options wins; the default under the user folder serves only when that
    // option is empty.
    return computed.empty() ? platform::GetAppFolder(platform::TAppFolder::User) + u"Carnets d'adresses/"
                            : computed;
}

std::vector<std::u16string> ListAddressBooks(std::u16string_view folder)
{
    std::vector<std::u16string> books;
    platform::ListFilesRecursive(folder, u"*.txt", books, false);
    return books;
}

std::u16string AddressBookDisplayName(std::u16string_view fileName)
{
    const size_t slash = fileName.find_last_of(u'/');
    std::u16string_view name = slash == std::u16string_view::npos ? fileName : fileName.substr(slash + 1);
    // Only the last extension goes, and a dot in first place is kept: "x/a.b.txt" gives "a.b",
    // while ".txt" stays whole.
    if (const size_t dot = name.find_last_of(u'.'); dot != std::u16string_view::npos && dot > 0)
        name = name.substr(0, dot);
    return std::u16string(name);
}

// The name is checked but not reserved: no file is created, so a later call can return the same
// name.
std::u16string FirstFreeAddressBookName(std::u16string_view folder)
{
    const std::u16string base = platform::AddTrailingBackslash(folder);
    for (int n = 1;; ++n) {
        std::u16string name =
            base + u"Mon carnet d'adresses " + host::Utf8ToUtf16(std::to_string(n)) + u".txt";
        if (!platform::PathExists(name))
            return name;
    }
}

// Names are left out. Addresses "1 rue A\r\n75001 Paris" and "2 rue B" give "1 rue A\r75001
// Paris\r\r2 rue B\r".
std::u16string AddressesInsertionText(const TEnvAddressList& chosen)
{
    std::u16string text;
    for (size_t i = 0; i < chosen.size(); ++i) {
        if (i > 0)
            text += u'\r';
        for (std::u16string_view line : Lines(chosen[i].Address)) {
            text += line;
            text += u'\r';
        }
    }
    return text;
}

bool HoldsAddress(const TEnvAddressList& entries, std::u16string_view address)
{
    return std::any_of(entries.begin(), entries.end(), [&](const TEnvAddress& entry) {
        // The whole text is compared and nothing is normalised here, so a caller should pass the
        // address in its stored form, with CR LF breaks and a space in each empty line.
        return host::SameTextIgnoringCase(entry.Address, address);
    });
}

} // namespace dialogs
