#include "language/spell/SpellSeeding.h"

#include "platform/settings/TIniFile.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FileUtils.h"

#include "model/Languages.h"

#include "host/base/Utf.h"

#include <string>

namespace language {

namespace {

struct TSystemDictionary {
    uint32_t Language;
    const char* FileName; ///< the system's name without extension
    const char* Name;     ///< the checker's name in the spell-check folder
    const char* Package;  ///< the Debian package that installs it ("" none)
};

// The languages a checker can be had for, with the name of their Debian hunspell dictionary.
constexpr TSystemDictionary SystemDictionaries[] = {
    {1036, "fr_FR", "Français", "hunspell-fr"},
    {1033, "en_US", "Anglais (États-Unis)", "hunspell-en-us"},
    {2057, "en_GB", "Anglais (Royaume-Uni)", "hunspell-en-gb"},
    {1031, "de_DE", "Allemand", "hunspell-de-de"},
    {1034, "es_ES", "Espagnol", "hunspell-es"},
    {1040, "it_IT", "Italien", "hunspell-it"},
    {1043, "nl_NL", "Néerlandais", "hunspell-nl"},
    {2070, "pt_PT", "Portugais (Portugal)", "hunspell-pt-pt"},
    {1046, "pt_BR", "Portugais (Brésil)", "hunspell-pt-br"},
    {1045, "pl_PL", "Polonais", "hunspell-pl"},
    {1049, "ru_RU", "Russe", "hunspell-ru"},
    {1030, "da_DK", "Danois", "hunspell-da"},
    {1053, "sv_SE", "Suédois", "hunspell-sv"},
    {1029, "cs_CZ", "Tchèque", "hunspell-cs"},
    {1051, "sk_SK", "Slovaque", "hunspell-sk"},
    {1060, "sl_SI", "Slovène", "hunspell-sl"},
    {1038, "hu_HU", "Hongrois", "hunspell-hu"},
    {1026, "bg_BG", "Bulgare", "hunspell-bg"},
    {1032, "el_GR", "Grec", "hunspell-el"},
    {1061, "et_EE", "Estonien", "myspell-et"},
    {1062, "lv_LV", "Letton", "hunspell-lv"},
    {1063, "lt_LT", "Lituanien", "hunspell-lt"},
    {1044, "nb_NO", "Norvégien (bokmål)", "hunspell-no"},
    {2068, "nn_NO", "Norvégien (nynorsk)", "hunspell-no"},
    {1055, "tr_TR", "Turc", "hunspell-tr"},
    {1058, "uk_UA", "Ukrainien", "hunspell-uk"},
    {1050, "hr_HR", "Croate", "hunspell-hr"},
    {2108, "ga_IE", "Irlandais", "myspell-ga"},
    {1142, "la", "Latin", ""},
};

constexpr std::u16string_view SeededRecord = u"Langues installées.ini";

} // namespace

std::string DictionaryPackage(uint32_t language)
{
    const TSystemDictionary* best = nullptr;
    for (const TSystemDictionary& entry : SystemDictionaries) {
        if (entry.Language == language)
            return entry.Package;
        if (!best && (entry.Language & 0x3FF) == (language & 0x3FF))
            best = &entry;
    }
    return best ? best->Package : "";
}

std::vector<uint32_t> OfferMissingDictionaries(const std::vector<uint32_t>& missing, size_t& offered,
                                               const std::function<bool(const std::string&)>& ask,
                                               const std::function<void(const std::string&)>& tell)
{
    std::vector<uint32_t> accepted;
    while (offered < missing.size()) {
        const uint32_t language = missing[offered++];
        const std::string name = host::Utf16ToUtf8(model::LanguageName(language));
        if (!ask("Le module de césure et de vérification orthographique pour la langue " + name +
                 " est indisponible ou n'est pas complètement installé.\r\rVoulez-vous le télécharger et "
                 "l'installer maintenant ?"))
            continue;
        accepted.push_back(language);
        const std::string package = DictionaryPackage(language);
        if (package.empty())
            tell("Aucun paquet de la distribution ne fournit de dictionnaire pour la langue " + name + ".");
        else
            tell("Le dictionnaire de la langue " + name + " est fourni par le paquet \"" + package +
                 "\" de la distribution. Installez-le avec le gestionnaire de paquets (par exemple : sudo "
                 "apt install " +
                 package + ") ; Corvalen le prendra en compte à son prochain démarrage.");
    }
    return accepted;
}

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
