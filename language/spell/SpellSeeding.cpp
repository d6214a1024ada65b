/*
 * Fills the user's spell-check folder with checker descriptions (.cvk files) and the dictionaries
 * they name, taken from the system's hunspell folder or from the program's own English lexicons,
 * and words the offer made for languages that lack one. SeedSpellcheckers walks a fixed table of
 * languages against an ini record, so a language already recorded is left alone or moved from the
 * system's engine to our lexicons. Dictionaries are written before the description that names
 * them, and the record comes last. The offer installs nothing: it names a package, and a later
 * seeding picks up what was installed.
 */
#include "language/spell/SpellSeeding.h"

#include "platform/settings/TIniFile.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FileUtils.h"

#include "model/Languages.h"

#include "host/base/Utf.h"

#include <algorithm>
#include <string>

namespace language {

namespace {

// One row of the table. Language, written in decimal, is also the key of the seeding record, so a
// row whose id changes counts as never seeded.
struct TSystemDictionary {
    uint32_t Language;
    const char* FileName; ///< the system's name without extension
    // Also the stem of the copied files: fr_FR.dic is written as Français.dic beside Français.cvk.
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

// Lies in the spell-check folder. Its Seeded section maps a language id to one of the two values
// below, for example 1033 to 2 once American English checks with our lexicons.
constexpr std::u16string_view SeededRecord = u"Langues installées.ini";

/// The record's value for a language checked by the system's engine, and by our own lexicons.
constexpr std::string_view SeededWithEngine = "1";
constexpr std::string_view SeededWithLexicons = "2";

/// The lexicon file of an English variant besides the common "english.zlx" ("" for another language).
std::u16string_view VariantLexicon(model::TLanguageId language)
{
    // A non-empty name here is also what lets HasOwnLexicons accept a language at all.
    return language == model::EnglishUnitedStates    ? u"us.zlx"
           : language == model::EnglishUnitedKingdom ? u"uk.zlx"
                                                     : u"";
}

/// Copies the common and the variant's lexicons made with the program into the spell-check folder
/// (a copy already there is kept) and writes a description that checks with them; the personal
/// dictionaries of `editable` stay listed. False when a file could not be had or written.
bool SeedOwnLexicons(const std::u16string& base, std::u16string_view lexiconFolder,
                     const TSystemDictionary& entry, const std::vector<std::string>& editable)
{
    const std::u16string variant(VariantLexicon(model::LanguageIdOf(entry.Language)));
    for (const std::u16string& name : {std::u16string(u"english.zlx"), variant}) {
        // The two English variants share english.zlx, so the second one seeded finds it in place.
        // Copies come before the description: when one fails, no description is written that names
        // an absent file.
        if (platform::FileExists(base + name))
            continue;
        std::optional<std::string> bytes = platform::ReadWholeFile(std::u16string(lexiconFolder) + name);
        if (!bytes || !platform::WriteFileAtomically(base + name, *bytes))
            return false;
    }
    platform::TIniFile description(base + host::Utf8ToUtf16(entry.Name) + u".cvk", true,
                                   platform::TIniFile::TMode::Write);
    description.OpenKey("General");
    description.WriteInteger("Language", int32_t(entry.Language));
    description.OpenKey("Fixed Lexicons");
    description.WriteInteger("Count", 2);
    description.WriteString("Lexicon1", "english.zlx");
    description.WriteString("Lexicon2", host::Utf16ToUtf8(variant));
    // The names are renumbered from 1 without gaps, whatever numbers they had in the old
    // description.
    if (!editable.empty()) {
        description.OpenKey("Editable Lexicons");
        description.WriteInteger("Count", int32_t(editable.size()));
        for (size_t n = 0; n < editable.size(); ++n)
            description.WriteString("Lexicon" + std::to_string(n + 1), editable[n]);
    }
    return bool(description.Commit());
}

/// The personal dictionaries a description lists.
std::vector<std::string> EditableLexicons(const std::u16string& descriptionPath)
{
    std::vector<std::string> out;
    platform::TIniFile description(descriptionPath, true, platform::TIniFile::TMode::Read);
    description.OpenKey("Editable Lexicons");
    // At most 1000 entries are read, and a number without a name is skipped: with Count 3 and only
    // Lexicon1 and Lexicon3 filled, two names come back.
    const int32_t count = description.ReadInteger("Count", 0, 0, 1000);
    for (int32_t n = 1; n <= count; ++n)
        if (std::string name = description.ReadString("Lexicon" + std::to_string(n), ""); !name.empty())
            out.push_back(std::move(name));
    return out;
}

// Both files must be there, since the description SeedOwnLexicons writes lists both. A language
// without a variant lexicon, such as French, gives false whatever the folder holds.
bool HasOwnLexicons(std::u16string_view lexiconFolder, model::TLanguageId language)
{
    const std::u16string_view variant = VariantLexicon(language);
    return !lexiconFolder.empty() && !variant.empty() &&
           platform::FileExists(std::u16string(lexiconFolder) + u"english.zlx") &&
           platform::FileExists(std::u16string(lexiconFolder) + std::u16string(variant));
}

} // namespace

std::u16string BuiltLexiconFolder()
{
    // Installed beside the program; in the build tree one folder up from it.
    const std::u16string folder = platform::ProgramLocation().Folder;
    // Only english.zlx is looked for here; HasOwnLexicons checks the variant's file later. The
    // installed place wins when both folders hold it.
    for (const std::u16string& candidate : {folder + u"lexicons/", folder + u"../lexicons/"})
        if (platform::FileExists(candidate + u"english.zlx"))
            return candidate;
    return {};
}

// An exact id wins, otherwise the first row with the same primary language serves: French of
// Canada (3084) has no row but shares primary language 12 with 1036, so it gets hunspell-fr.
// Latin's row has an empty package, which reads the same as a language with no row.
std::string DictionaryPackage(model::TLanguageId language)
{
    const TSystemDictionary* best = nullptr;
    for (const TSystemDictionary& entry : SystemDictionaries) {
        const model::TLanguageId id = model::LanguageIdOf(entry.Language);
        if (id == language)
            return entry.Package;
        // Remembered rather than returned, because the exact id may still follow further down the
        // table.
        if (!best && model::PrimaryLanguage(id) == model::PrimaryLanguage(language))
            best = &entry;
    }
    return best ? best->Package : "";
}

std::vector<model::TLanguageId> OfferMissingDictionaries(const std::vector<model::TLanguageId>& missing,
                                                         size_t& offered,
                                                         const std::function<bool(const std::string&)>& ask,
                                                         const std::function<void(const std::string&)>& tell)
{
    std::vector<model::TLanguageId> accepted;
    while (offered < missing.size()) {
        // The index moves on before the question is put, so a language the user refuses is not
        // asked about again by a later call with the same counter.
        const model::TLanguageId language = missing[offered++];
        const std::string name = host::Utf16ToUtf8(model::LanguageName(language));
        if (!ask("Le module de césure et de vérification orthographique pour la langue " + name +
                 " est indisponible ou n'est pas complètement installé.\r\rVoulez-vous le télécharger et "
                 "l'installer maintenant ?"))
            continue;
        // Counted as accepted even when no package exists: the result tells what the user
        // answered, not what can be installed.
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

std::vector<uint32_t> SeedSpellcheckers(std::u16string_view folder, std::u16string_view systemFolder,
                                        std::u16string_view lexiconFolder)
{
    std::vector<uint32_t> seeded;
    const std::u16string base(folder);
    if (!platform::ForceFolders(base))
        return seeded;
    const std::u16string recordPath = base + std::u16string(SeededRecord);
    std::vector<std::pair<std::string, std::string>> record;
    {
        // The old record is held in memory because it is written out again whole, including ids
        // that have no row in the table. The inner scope ends the reader before the same file is
        // opened for writing below.
        platform::TIniFile old(recordPath, true, platform::TIniFile::TMode::Read);
        old.OpenKey("Seeded");
        for (const std::string& name : old.ValueNames())
            record.emplace_back(name, old.ReadString(name, "1"));
    }
    bool changed = false;
    for (const TSystemDictionary& entry : SystemDictionaries) {
        const std::string key = std::to_string(entry.Language);
        auto done =
            std::find_if(record.begin(), record.end(), [&](const auto& item) { return item.first == key; });
        const bool ownLexicons = HasOwnLexicons(lexiconFolder, model::LanguageIdOf(entry.Language));
        if (done != record.end()) {
            // A language seeded for the system's engine moves to our own lexicons once they come,
            // unless the user removed its checker.
            const std::u16string description = base + host::Utf8ToUtf16(entry.Name) + u".cvk";
            // The personal dictionaries are read from the old description before SeedOwnLexicons
            // writes the new one, so they stay attached to the checker. On failure the record
            // keeps its value and the move is tried again at the next call.
            if (ownLexicons && done->second == SeededWithEngine && platform::FileExists(description) &&
                SeedOwnLexicons(base, lexiconFolder, entry, EditableLexicons(description))) {
                done->second = SeededWithLexicons;
                seeded.push_back(entry.Language);
                changed = true;
            }
            // A recorded language does not reach the first seeding below, even when its
            // description is gone.
            continue;
        }
        // When our lexicons cannot be copied, the system's dictionary is tried below instead.
        if (ownLexicons && SeedOwnLexicons(base, lexiconFolder, entry, {})) {
            record.emplace_back(key, SeededWithLexicons);
            seeded.push_back(entry.Language);
            changed = true;
            continue;
        }
        const std::u16string system = std::u16string(systemFolder) + host::Utf8ToUtf16(entry.FileName);
        std::optional<std::string> dictionary = platform::ReadWholeFile(system + u".dic");
        std::optional<std::string> affixes = platform::ReadWholeFile(system + u".aff");
        // With either file of the pair missing, nothing is recorded, so the language is tried
        // again at the next call and gets its checker once the package is installed.
        if (!dictionary || !affixes)
            continue;
        const std::u16string name = base + host::Utf8ToUtf16(entry.Name);
        if (!platform::WriteFileAtomically(name + u".dic", *dictionary) ||
            !platform::WriteFileAtomically(name + u".aff", *affixes))
            continue;
        // Written after both dictionary files, and recorded only after its commit, so a failure at
        // any step leaves the language to be seeded again.
        platform::TIniFile description(name + u".cvk", true, platform::TIniFile::TMode::Write);
        description.OpenKey("General");
        description.WriteInteger("Language", int32_t(entry.Language));
        // This value makes TSpellchecker open the engine. The .aff file is not listed, since the
        // checker derives its name from the .dic.
        description.WriteString("Engine", "hunspell");
        description.OpenKey("Fixed Lexicons");
        description.WriteInteger("Count", 1);
        description.WriteString("Lexicon1", std::string(entry.Name) + ".dic");
        if (!description.Commit())
            continue;
        record.emplace_back(key, SeededWithEngine);
        seeded.push_back(entry.Language);
        changed = true;
    }
    // The record is rewritten only when a language was seeded or moved; an ordinary start leaves
    // the file as it is.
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
