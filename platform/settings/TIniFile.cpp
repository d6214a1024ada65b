/*
 * Holds ini settings either as parsed sections to search or as a text that grows with each write.
 * In read mode the constructor decodes and parses the whole file, opening a section selects its
 * group, and the typed reads search that group. In write mode opening a section appends a header,
 * values go under it, and Commit or the destructor writes the file. A section must therefore be
 * opened before its values are used.
 */
#include "platform/settings/TIniFile.h"

#include "platform/system/FileUtils.h"

#include "host/base/Utf.h"
#include "host/locale/CodePage.h"
#include "host/locale/Language.h"

#include <algorithm>

namespace platform {

// Text of an ini file as the store keeps it: without its byte-order mark, and
// converted from the ANSI code page when it has none and ANSI is not accepted.
static std::string DecodeIniBytes(std::string bytes, bool acceptAnsi)
{
    static constexpr std::string_view Bom = "\xEF\xBB\xBF";
    // The mark is tested first, so a file that has one loses it and is never converted, whatever
    // acceptAnsi says.
    if (bytes.compare(0, Bom.size(), Bom) == 0)
        bytes.erase(0, Bom.size());
    else if (!acceptAnsi)
        bytes = host::Utf16ToUtf8(
            host::DecodeCodePage(bytes, host::AnsiCodePageOf(host::UserDefaultLanguageId())));
    return bytes;
}

TIniFile::TIniFile(std::u16string fileName, bool acceptAnsi, TMode mode)
    : m_fileName(std::move(fileName)), m_mode(mode)
{
    // Write mode does not read the old file, so a commit replaces it whole: keys not written again
    // are gone.
    if (m_mode != TMode::Read)
        return;
    if (std::optional<std::string> bytes = ReadWholeFile(m_fileName))
        Parse(DecodeIniBytes(std::move(*bytes), acceptAnsi));
}

TIniFile::~TIniFile()
{
    if (m_mode == TMode::Write)
        (void)Commit();
}

std::unique_ptr<TIniFile> TIniFile::FromText(std::string_view bytes, bool acceptAnsi)
{
    auto ini = std::make_unique<TIniFile>(std::u16string(), acceptAnsi, TMode::Read);
    ini->Parse(DecodeIniBytes(std::string(bytes), acceptAnsi));
    return ini;
}

void TIniFile::Parse(std::string_view text)
{
    const std::vector<std::string_view> lines = SplitTextLines(text);
    TGroup* group = nullptr;
    for (std::string_view line : lines) {
        // Besides empty lines this skips "A=", so a one-letter key with an empty value counts as
        // absent.
        if (line.size() <= 2)
            continue;
        // A header seen twice goes on filling the same group. The pointer stays valid as sections
        // are added, since map nodes do not move.
        if (line.front() == '[') {
            // The name is the line without its first and last character, whatever they are.
            group = &m_sections[std::string(line.substr(1, line.size() - 2))];
            continue;
        }
        if (!group)
            continue;
        // Only the first '=' splits: "a=b=c" gives "a" the value "b=c". Blanks around it are kept.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        group->Entries.emplace_back(std::string(line.substr(0, equals)),
                                    std::string(line.substr(equals + 1)));
    }
    // Sorting waits for the last line, as a section may be resumed later in the text; the binary
    // search in FindValue depends on it.
    for (auto& [name, section] : m_sections)
        std::stable_sort(section.Entries.begin(), section.Entries.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
}

bool TIniFile::KeyExists(std::string_view path)
{
    return m_sections.find(RootPath() + std::string(path)) != m_sections.end();
}

void TIniFile::DoOpenKey(std::string_view path)
{
    const std::string section = RootPath() + std::string(path);
    if (m_mode == TMode::Read) {
        const auto found = m_sections.find(section);
        m_currentGroup = found == m_sections.end() ? nullptr : &found->second;
        return;
    }
    // A header with nothing under it is cut off again: opening A, then B, and writing only to B
    // leaves no "[A]".
    if (m_headerIsLast)
        m_text.resize(m_lastHeaderStart);
    else if (m_text.size() > 2)
        m_text += "\r\n";
    m_lastHeaderStart = m_text.size();
    m_text += "[" + section + "]\r\n";
    m_headerIsLast = true;
}

const std::string* TIniFile::FindValue(std::string_view name) const
{
    if (!m_currentGroup)
        return nullptr;
    const auto& entries = m_currentGroup->Entries;
    const auto found =
        std::lower_bound(entries.begin(), entries.end(), name,
                         [](const auto& entry, std::string_view key) { return entry.first < key; });
    if (found == entries.end() || found->first != name)
        return nullptr;
    return &found->second;
}

std::optional<std::string> TIniFile::ReadStringIfPresent(std::string_view name)
{
    const std::string* value = FindValue(name);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

std::vector<std::string> TIniFile::ValueNames()
{
    std::vector<std::string> names;
    if (!m_currentGroup)
        return names;
    // Equal names are neighbours after the sort, so comparing with the last one is enough. The
    // order is that of text: "10" comes before "2".
    for (const auto& [name, value] : m_currentGroup->Entries)
        if (names.empty() || names.back() != name)
            names.push_back(name);
    return names;
}

bool TIniFile::ReadBool(std::string_view name, bool defaultValue)
{
    const std::string text = ReadString(name, defaultValue ? "1" : "0");
    // Only the first character counts: "10" is true, "true" and " 1" are false.
    return !text.empty() && text.front() == '1';
}

static bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool ParseIniInteger(std::string_view text, int32_t* value)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    // All 32 bits can be given this way: "$FFFFFFFF" yields -1. A sign before the '$' is refused.
    if (i < text.size() && text[i] == '$') {
        uint32_t result = 0;
        if (!ParseHexNumber(text.substr(i + 1), &result))
            return false;
        *value = int32_t(result);
        return true;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return false;
    int64_t result = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + (c - '0');
        // One past INT32_MAX passes here for the sake of -2147483648; the check after the sign
        // refuses it when positive. Stopping early also keeps long digit runs from overflowing 64
        // bits.
        if (result > int64_t(INT32_MAX) + 1)
            return false;
    }
    if (negative)
        result = -result;
    if (result < INT32_MIN || result > INT32_MAX)
        return false;
    *value = int32_t(result);
    return true;
}

int32_t TIniFile::ReadInteger(std::string_view name, int32_t min, int32_t defaultValue, int32_t max)
{
    const std::string* text = FindValue(name);
    int32_t value = defaultValue;
    if (!text || text->empty() || !ParseIniInteger(*text, &value))
        return defaultValue;
    // The default may lie outside the range, so it is not clamped: with default -1 and range 0 to
    // 10, -1 stays and -2 becomes 0.
    if (value == defaultValue)
        return value;
    return std::clamp(value, min, max);
}

void TIniFile::WriteBool(std::string_view name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

void TIniFile::WriteInteger(std::string_view name, int32_t value)
{
    WriteString(name, std::to_string(value));
}

void TIniFile::WriteString(std::string_view name, std::string_view value)
{
    if (m_mode != TMode::Write)
        return;
    // A line end inside a name or a value would end its line and start another: a value could
    // plant keys of its own. Each one is written as a space; the reader can hold no line end.
    const auto append = [this](std::string_view text) {
        for (const char c : text)
            m_text.push_back(c == '\r' || c == '\n' ? ' ' : c);
    };
    append(name);
    m_text.push_back('=');
    append(value);
    m_text += "\r\n";
    m_headerIsLast = false;
}

std::string TIniFile::WrittenText() const
{
    std::string text = m_text;
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    // The mark is added only when some byte is not ASCII; it then keeps DecodeIniBytes from
    // converting the text as ANSI.
    const bool wide = std::any_of(text.begin(), text.end(), [](char c) { return uint8_t(c) > 0x7F; });
    return wide ? "\xEF\xBB\xBF" + text : text;
}

host::TStatus TIniFile::Commit()
{
    if (m_mode != TMode::Write || m_committed)
        return host::TStatus::Ok();
    // Set before writing, so after a failure neither the destructor nor another call tries again;
    // later calls return Ok.
    m_committed = true;
    return WriteFileAtomically(m_fileName, WrittenText());
}

std::vector<std::string> TIniFile::SectionNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, section] : m_sections)
        names.push_back(name);
    return names;
}

} // namespace platform
