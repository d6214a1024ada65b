/*
 * Keeps the program's arguments in one static vector and answers questions about them: which
 * switch an argument names, which value follows a switch, which files to open or print.
 * SetCommandLineArguments has to run first, because the switch lookups and ParseStartupArguments
 * read that shared list; AsksForUsage works on the list it is handed instead. Two tables indexed
 * by TSwitch supply the names to match and the text of the usage.
 */
#include "platform/system/CommandLine.h"

#include "platform/system/AppFolders.h"

#include "host/base/Utf.h"

#include <filesystem>
#include <system_error>

namespace platform {

// Both names are stored without the leading "-". Entries are looked up by TSwitch value, so the
// table has to keep the order of the enum.
struct TSwitchNames {
    const char* Short;
    const char* Long;
};

// clang-format off
static const TSwitchNames Switches[SwitchCount] = {
    {"p", "Print"},          {"pt", "PrintTo"},           {"npd", "NoPrintDialog"},
    {"n", "DontCreateNewDoc"}, {"r", "Restored"},         {"m", "Maximized"},
    {"dls", "DontLoadSettings"}, {"dss", "DontSaveSettings"}, {"fs", "FullScreen"},
    {"sfn", "SettingsFileName"}, {"sd", "ShutDown"},      {"ui", "Uninstall"},
};
// clang-format on

/// What each switch does, with the value it takes: the lines of the usage, in switch order.
struct TSwitchUsage {
    // An empty string marks a switch without a value. UsageText reads the first character, so this
    // must not be null.
    const char* Value;
    const char* Effect;
};
static const TSwitchUsage SwitchUsages[SwitchCount] = {
    {"", "imprime les fichiers nommés"},
    {"FICHIER IMPRIMANTE", "imprime FICHIER sur l'imprimante nommée, sans boîte de dialogue ;\n"
                           "      « Fichier PDF » écrit le PDF à côté de FICHIER, avec l'extension .pdf"},
    {"", "imprime sans afficher la boîte de dialogue « Imprimer »"},
    {"", "ne crée pas de document vide au démarrage"},
    {"", "fenêtre principale en taille normale"},
    {"", "fenêtre principale agrandie"},
    {"", "démarre avec les options par défaut, sans lire le fichier des options"},
    {"", "n'enregistre pas les options en quittant"},
    {"", "démarre en mode plein écran"},
    {"FICHIER", "lit et enregistre les options dans FICHIER au lieu de « Corvalen.ini »"},
    {"VALEUR", "ferme le programme dès la fin du démarrage"},
    {"VALEUR", "sans effet : le gestionnaire de paquets désinstalle le programme"},
};

const char* SwitchShortName(TSwitch which)
{
    // The index is not checked: `which` has to be a real enumerator, and NoSwitch (255) lies far
    // outside the 12 entries.
    return Switches[size_t(which)].Short;
}

const char* SwitchLongName(TSwitch which)
{
    return Switches[size_t(which)].Long;
}

static std::vector<std::u16string>& Arguments()
{
    // Built on the first call, so code that runs during static initialization can already use the
    // list.
    static std::vector<std::u16string> arguments;
    return arguments;
}

void SetCommandLineArguments(std::vector<std::u16string> arguments)
{
    // A reference obtained from CommandLineArguments still refers to the list after this, but
    // references to its single strings do not survive.
    Arguments() = std::move(arguments);
}

const std::vector<std::u16string>& CommandLineArguments()
{
    return Arguments();
}

static bool NamesSwitch(std::u16string_view argument, std::string_view name)
{
    // The length test comes first so that front() is not called on an empty argument, and a lone
    // "-" names nothing. The whole rest has to match: "--dls" leaves "-dls", which is no name.
    return argument.size() > 1 && argument.front() == u'-' &&
           host::EqualIgnoringAsciiCase(argument.substr(1), name);
}

uint8_t SwitchIndexOf(std::u16string_view argument)
{
    for (uint8_t n = 0; n < SwitchCount; ++n)
        if (NamesSwitch(argument, Switches[n].Short) || NamesSwitch(argument, Switches[n].Long))
            return n;
    return NoSwitch;
}

size_t FindSwitchArgument(std::string_view name)
{
    const std::vector<std::u16string>& arguments = Arguments();
    for (size_t i = 0; i < arguments.size(); ++i)
        if (NamesSwitch(arguments[i], name))
            return i + 1;
    return 0;
}

bool HasCommandLineSwitch(TSwitch which)
{
    return FindSwitchArgument(SwitchShortName(which)) != 0 || FindSwitchArgument(SwitchLongName(which)) != 0;
}

std::u16string NormalizeLongPath(std::u16string_view argument)
{
    std::error_code error;
    std::filesystem::path path(ToNativePath(argument));
    if (path.is_relative()) {
        // When the current folder cannot be determined the path stays relative and is still
        // normalized below.
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        if (!error)
            path = absolute;
    }
    // Works on the text alone: "/home/u/docs/../a.doc" becomes "/home/u/a.doc" whether or not the
    // file exists, and symbolic links are not resolved.
    return FromNativePath(path.lexically_normal().string());
}

std::optional<std::u16string> RawSwitchValue(TSwitch which)
{
    size_t position = FindSwitchArgument(SwitchShortName(which));
    if (position == 0)
        position = FindSwitchArgument(SwitchLongName(which));
    // Positions count from 1, so the argument after the switch has index `position`.
    if (position == 0 || position >= Arguments().size())
        return std::nullopt;
    // With the arguments "-sfn" "my.ini" the switch has position 1, and index 1 is "my.ini".
    return Arguments()[position];
}

std::u16string GetSwitchValue(TSwitch which, std::string_view defaultValue)
{
    const std::optional<std::u16string> value = RawSwitchValue(which);
    // Only a typed value is treated as a path; the default is converted from UTF-8 and otherwise
    // left as it is.
    return value ? NormalizeLongPath(*value) : host::Utf8ToUtf16(defaultValue);
}

static bool IsDocumentArgument(std::u16string_view argument)
{
    return !argument.empty() && argument.front() != u'-';
}

TStartupCommandLine ParseStartupArguments()
{
    TStartupCommandLine result;
    const std::vector<std::u16string>& arguments = Arguments();
    result.PrintTo = HasCommandLineSwitch(TSwitch::PrintTo);
    size_t i = 0;
    if (result.PrintTo) {
        // "-pt file printer...": the file is the second argument, the rest is the printer's.
        for (const std::u16string& argument : arguments)
            if (SwitchIndexOf(argument) != NoSwitch)
                result.SwitchText += u" " + argument;
        if (arguments.size() > 1)
            result.Files.push_back(NormalizeLongPath(arguments[1]));
        for (i = 2; i < arguments.size(); ++i)
            result.PrinterArguments.push_back(arguments[i]);
    } else {
        for (i = 0; i < arguments.size(); ++i) {
            const std::u16string& argument = arguments[i];
            if (IsDocumentArgument(argument)) {
                result.Files.push_back(NormalizeLongPath(argument));
                continue;
            }
            result.SwitchText += u" " + argument;
            const uint8_t n = SwitchIndexOf(argument);
            // Relies on the enum order: the switches numbered after FullScreen take the next
            // argument as their value. Stepping over it keeps it out of Files: "a.doc" "-sfn"
            // "my.ini" "b.doc" gives the files a.doc and b.doc and the switch text ` -sfn
            // "my.ini"`. A new switch without a value has to be numbered before SettingsFileName,
            // or this test has to change.
            if (n != NoSwitch && n > uint8_t(TSwitch::FullScreen) && i + 1 < arguments.size()) {
                ++i;
                result.SwitchText += u" \"" + arguments[i] + u"\"";
            }
        }
    }
    // Without files the mode stays NoFiles, even when "-p" was given.
    if (!result.Files.empty())
        result.OpenMode = (result.PrintTo || HasCommandLineSwitch(TSwitch::Print)) ? TStartupOpenMode::Print
                                                                                   : TStartupOpenMode::Open;
    return result;
}

bool AsksForUsage(const std::vector<std::u16string>& arguments)
{
    // Compared exactly, so case matters here, unlike in the switch names.
    for (const std::u16string& argument : arguments)
        if (argument == u"--help" || argument == u"-help" || argument == u"-h" || argument == u"-?" ||
            argument == u"--aide")
            return true;
    return false;
}

std::string UsageText()
{
    std::string text = "Utilisation : corvalen [OPTION...] [FICHIER...]\n"
                       "Traitement de texte Corvalen : ouvre les documents nommés, ou un document vide.\n"
                       "\n"
                       "Options (un nom court ou long après « - », majuscules et minuscules confondues) :\n";
    for (uint8_t n = 0; n < SwitchCount; ++n) {
        // For PrintTo this builds "  -pt, -PrintTo", and the value text " FICHIER IMPRIMANTE"
        // follows.
        std::string names = std::string("  -") + Switches[n].Short + ", -" + Switches[n].Long;
        if (*SwitchUsages[n].Value)
            names += std::string(" ") + SwitchUsages[n].Value;
        text += names + "\n      " + SwitchUsages[n].Effect + "\n";
    }
    text += "  -h, --help\n      affiche cette aide et quitte\n"
            "\n"
            "Un argument qui ne commence pas par « - » est un fichier à ouvrir.\n";
    return text;
}

} // namespace platform
