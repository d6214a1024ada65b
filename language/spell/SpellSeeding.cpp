#include "language/spell/SpellSeeding.h"

#include "platform/settings/TIniFile.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FileUtils.h"

#include "host/base/Utf.h"

#include <string>

namespace language {

namespace {

struct TSystemDictionary {
    uint32_t Language;
    const char* FileName; ///< the system's name without extension
    const char* Name;     ///< the checker's name in the spell-check folder
};

// The languages a checker can be had for, with the name of their Debian hunspell dictionary.
constexpr TSystemDictionary SystemDictionaries[] = {
    {1036, "fr_FR", "Français"},
    {1033, "en_US", "Anglais (États-Unis)"},
    {2057, "en_GB", "Anglais (Royaume-Uni)"},
    {1031, "de_DE", "Allemand"},
    {1034, "es_ES", "Espagnol"},
    {1040, "it_IT", "Italien"},
    {1043, "nl_NL", "Néerlandais"},
    {2070, "pt_PT", "Portugais (Portugal)"},
    {1046, "pt_BR", "Portugais (Brésil)"},
    {1045, "pl_PL", "Polonais"},
    {1049, "ru_RU", "Russe"},
    {1030, "da_DK", "Danois"},
    {1053, "sv_SE", "Suédois"},
    {1029, "cs_CZ", "Tchèque"},
    {1051, "sk_SK", "Slovaque"},
    {1060, "sl_SI", "Slovène"},
    {1038, "hu_HU", "Hongrois"},
    {1026, "bg_BG", "Bulgare"},
    {1032, "el_GR", "Grec"},
    {1061, "et_EE", "Estonien"},
    {1062, "lv_LV", "Letton"},
    {1063, "lt_LT", "Lituanien"},
    {1044, "nb_NO", "Norvégien (bokmål)"},
    {2068, "nn_NO", "Norvégien (nynorsk)"},
    {1055, "tr_TR", "Turc"},
    {1058, "uk_UA", "Ukrainien"},
    {1050, "hr_HR", "Croate"},
    {2108, "ga_IE", "Irlandais"},
    {1142, "la", "Latin"},
};

constexpr std::u16string_view SeededRecord = u"Langues installées.ini";

} // namespace

std::vector<uint32_t> SeedSpellcheckers(std::u16string_view folder, std::u16string_view systemFolder)
{
    std::vector<uint32_t> seeded;
    const std::u16string base(folder);
    if (!platform::ForceFolders(base))
        return seeded;
    const std::u16string recordPath = base + std::u16string(SeededRecord);
    std::vector<std::pair<std::string, std::string>> record;
    {
        platform::TIniFile old(recordPath, true, platform::TIniFile::TMode::Read);
        old.OpenKey("Seeded");
        for (const std::string& name : old.ValueNames())
            record.emplace_back(name, old.ReadString(name, "1"));
    }
    bool changed = false;
    for (const TSystemDictionary& entry : SystemDictionaries) {
        const std::string key = std::to_string(entry.Language);
        bool done = false;
        for (const auto& [name, value] : record)
            done |= name == key;
        if (done)
            continue;
        const std::u16string system = std::u16string(systemFolder) + host::Utf8ToUtf16(entry.FileName);
        std::optional<std::string> dictionary = platform::ReadWholeFile(system + u".dic");
        std::optional<std::string> affixes = platform::ReadWholeFile(system + u".aff");
        if (!dictionary || !affixes)
            continue;
        const std::u16string name = base + host::Utf8ToUtf16(entry.Name);
        if (!platform::WriteFileAtomically(name + u".dic", *dictionary) ||
            !platform::WriteFileAtomically(name + u".aff", *affixes))
            continue;
        platform::TIniFile description(name + u".cvk", true, platform::TIniFile::TMode::Write);
        description.OpenKey("General");
        description.WriteInteger("Language", int32_t(entry.Language));
        description.WriteString("Engine", "hunspell");
        description.OpenKey("Fixed Lexicons");
        description.WriteInteger("Count", 1);
        description.WriteString("Lexicon1", std::string(entry.Name) + ".dic");
        if (!description.Commit())
            continue;
        record.emplace_back(key, "1");
        seeded.push_back(entry.Language);
        changed = true;
    }
    if (changed) {
        platform::TIniFile out(recordPath, true, platform::TIniFile::TMode::Write);
        out.OpenKey("Seeded");
        for (const auto& [name, value] : record)
            out.WriteString(name, value);
        (void)out.Commit();
    }
    return seeded;
}

} // namespace language
