/*
 * Gives a test its own folder under TMPDIR or /tmp and can turn it into a French spell-check
 * folder. The constructor makes the folder, the other methods append a bare file name to its path,
 * and the destructor removes it. AddFrenchEngine checks for both dictionary files before it links
 * them and writes the description.
 */
#include "LanguageTestSupport.h"

#include "host/base/Utf.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace language::test {

TTempFolder::TTempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/spellXXXXXX";
    // mkdtemp replaces the six X's in the string's own buffer, so pattern holds the real folder
    // name afterwards.
    if (!::mkdtemp(pattern.data()))
        std::abort();
    m_path = pattern + "/";
}

TTempFolder::~TTempFolder()
{
    std::error_code error;
    // A test may have taken the folder's rights away, and its contents could then not be removed.
    // The error_code overloads report failure without throwing, which a destructor must not do.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, error);
    std::filesystem::remove_all(m_path, error);
}

std::u16string TTempFolder::Path16() const
{
    return host::Utf8ToUtf16(m_path);
}

std::u16string TTempFolder::File16(std::string_view name) const
{
    return host::Utf8ToUtf16(m_path + std::string(name));
}

void TTempFolder::Write(std::string_view name, std::string_view bytes) const
{
    std::ofstream out(m_path + std::string(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string TTempFolder::Read(std::string_view name) const
{
    std::ifstream in(m_path + std::string(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool TTempFolder::Exists(std::string_view name) const
{
    return std::filesystem::exists(m_path + std::string(name));
}

bool AddFrenchEngine(const TTempFolder& folder, std::string_view descriptionName)
{
    const std::string system = "/usr/share/hunspell/fr_FR";
    if (!std::filesystem::exists(system + ".dic") || !std::filesystem::exists(system + ".aff"))
        return false;
    std::error_code error;
    std::filesystem::create_symlink(system + ".dic", folder.Path() + "fr_FR.dic", error);
    std::filesystem::create_symlink(system + ".aff", folder.Path() + "fr_FR.aff", error);
    folder.Write(descriptionName,
                 "[General]\r\nLanguage=1036\r\nEngine=hunspell\r\n[Fixed Lexicons]\r\nCount=1\r\n"
                 "Lexicon1=fr_FR.dic\r\n");
    return true;
}

} // namespace language::test
