/*
 * Turns hyphenation and thesaurus dictionaries installed on the system into UTF-8 files in the
 * user's folder. SeedLanguageFilesOnce starts it with the default list; SeedLanguageFiles reads
 * each source, has it converted and writes the result. Both converters rely on BodyAsUtf8, which
 * reads the character set from the first line. A text file lists the targets already written, so a
 * file the user deletes later is not created again.
 */
#include "language/data/LanguageFiles.h"

#include "host/base/Utf.h"
#include "host/locale/CodePage.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FileUtils.h"

#include <algorithm>

namespace language {

// The stems equal the target names in DefaultSeedFiles without their extensions; the two must
// change together. Other keys give an empty string.
std::u16string SeededLanguageStem(uint16_t key)
{
    switch (key) {
    case 1036:
        return u"Français";
    case 1033:
        return u"Anglais (États-Unis)";
    default:
        return {};
    }
}

static bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

/// The text after the first line, as UTF-8, from the character set that line names.
static host::TResult<std::string> BodyAsUtf8(std::string_view bytes, const char* what)
{
    // Removed first, or the mark would become part of the character set's name.
    if (StartsWith(bytes, "\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const size_t end = bytes.find_first_of("\r\n");
    if (end == std::string_view::npos)
        return host::TError{std::string(what) + " has no line after its character set"};
    std::string charset(bytes.substr(0, end));
    while (!charset.empty() && (charset.back() == ' ' || charset.back() == '\t'))
        charset.pop_back();
    std::string_view body = bytes.substr(end);
    // Also drops blank lines that follow the first line, not just its own line end.
    while (!body.empty() && (body.front() == '\r' || body.front() == '\n'))
        body.remove_prefix(1);
    if (host::EqualIgnoringAsciiCase(charset, "UTF-8"))
        return std::string(body);
    // 28591 is the Windows code page number of ISO 8859-1.
    if (host::EqualIgnoringAsciiCase(charset, "ISO8859-1") ||
        host::EqualIgnoringAsciiCase(charset, "ISO-8859-1"))
        return host::Utf16ToUtf8(host::DecodeCodePage(body, 28591));
    return host::TError{std::string(what) + " uses the unknown character set \"" + charset + "\""};
}

host::TResult<std::string> ConvertHyphenDictionary(std::string_view dic)
{
    host::TResult<std::string> body = BodyAsUtf8(dic, "hyphen dictionary");
    if (!body)
        return body.Error();
    std::string out = "\xEF\xBB\xBF";
    for (std::string_view line : platform::SplitTextLines(body.Value())) {
        // Drops directive lines but keeps the patterns on both sides of NEXTLEVEL, which end up in
        // one list. NEXTLEVEL must match the whole line, the other two only its start.
        if (line == "NEXTLEVEL" || StartsWith(line, "COMPOUND") || StartsWith(line, "NOHYPHEN"))
            continue;
        out.append(line);
        out += "\r\n";
    }
    return out;
}

host::TResult<std::string> ConvertThesaurusData(std::string_view dat)
{
    host::TResult<std::string> body = BodyAsUtf8(dat, "thesaurus");
    if (!body)
        return body.Error();
    return "\xEF\xBB\xBF" + body.TakeValue();
}

std::vector<TSeedFile> DefaultSeedFiles()
{
    return {
        {u"/usr/share/hyphen/hyph_fr_FR.dic", u"Français.hyph", false, "hyphen-fr"},
        {u"/usr/share/mythes/th_fr_FR_v2.dat", u"Français.thes", true, "mythes-fr"},
        {u"/usr/share/hyphen/hyph_en_US.dic", u"Anglais (États-Unis).hyph", false, "hyphen-en-us"},
        {u"/usr/share/mythes/th_en_US_v2.dat", u"Anglais (États-Unis).thes", true, "mythes-en-us"},
    };
}

std::optional<TSeedFile> ThesaurusSeedFile(std::u16string_view thesaurusFile)
{
    const size_t slash = thesaurusFile.find_last_of(u'/');
    const std::u16string_view name =
        slash == std::u16string_view::npos ? thesaurusFile : thesaurusFile.substr(slash + 1);
    // The temporary list lives until the loop ends, so an entry can be moved out of it. Only the
    // name after the last slash is compared, and hyphenation files are passed over.
    for (TSeedFile& file : DefaultSeedFiles())
        if (file.Thesaurus && file.Target == name)
            return std::move(file);
    return std::nullopt;
}

std::vector<std::u16string> SeedLanguageFiles(const std::vector<TSeedFile>& files, std::u16string_view folder,
                                              std::u16string_view seededList)
{
    // Without a list file nothing counts as seeded, and every source is tried.
    std::vector<std::u16string> seeded;
    if (const std::optional<std::string> list = platform::ReadWholeFile(seededList))
        for (std::string_view line : platform::SplitTextLines(*list))
            if (!line.empty())
                seeded.push_back(host::Utf8ToUtf16(line));
    std::vector<std::u16string> written;
    for (const TSeedFile& file : files) {
        if (std::find(seeded.begin(), seeded.end(), file.Target) != seeded.end())
            continue;
        // A source that is absent, unconvertible or cannot be written is skipped without being
        // listed, so a later run tries it again.
        const std::optional<std::string> source = platform::ReadWholeFile(file.Source);
        if (!source)
            continue;
        host::TResult<std::string> converted =
            file.Thesaurus ? ConvertThesaurusData(*source) : ConvertHyphenDictionary(*source);
        if (!converted)
            continue;
        // Folder and name are joined as they are, so the folder must end with a separator.
        if (!platform::ForceFolders(folder) ||
            !platform::WriteFileAtomically(std::u16string(folder) + file.Target, converted.Value()))
            continue;
        seeded.push_back(file.Target);
        written.push_back(file.Target);
    }
    // Rewritten whole, with the earlier names kept. If this write fails, the next run converts the
    // same files again.
    if (!written.empty()) {
        std::string list;
        for (const std::u16string& name : seeded)
            list += host::Utf16ToUtf8(name) + "\n";
        (void)platform::WriteFileAtomically(seededList, list);
    }
    return written;
}

void SeedLanguageFilesOnce()
{
    static bool seeded = false;
    if (seeded)
        return;
    // Set before the work, so a failed attempt is not repeated while the program runs.
    seeded = true;
    (void)SeedLanguageFiles(DefaultSeedFiles(), platform::GetAppFolder(platform::TAppFolder::UserSpelling),
                            platform::GetAppFolder(platform::TAppFolder::UserData) +
                                u"Fichiers linguistiques installés.txt");
}

} // namespace language
