#include "panels/search/FindPanelText.h"

#include "model/NumberText.h"
#include "editing/search/PatternMatcher.h"
#include "editing/search/SearchPattern.h"

namespace panels::search {

using namespace editing::search;

const char16_t* const NoResultsText = u"Aucun résultat.";
const char16_t* const TooManyResultsText = u"Trop de résultats.";
const char16_t* const PanelUnavailableText =
    u"Cette fonction est indisponible quand la recherche standard est active.";

namespace {

const char16_t* const EmptyHiddenOptions = u"Veuillez préciser le texte à rechercher, s'il vous plaît.";
const char16_t* const EmptyWithFormatBox =
    u"Veuillez préciser le texte à rechercher, ou alors utilisez les boutons situés sous la zone de saisie "
    u"\"Rechercher\" pour spécifier quel format Corvalen doit rechercher.";
const char16_t* const EmptyWithoutFormatBox =
    u"Veuillez préciser le texte à rechercher, ou alors activez l'option \"Format\" sous la zone de saisie "
    u"\"Rechercher\". Spécifiez ensuite le format que Corvalen doit rechercher.";
const char16_t* const FaultyPattern = u"Le schéma de recherche n'est pas valide.";

} // namespace

std::u16string FindPanelInstruction(const TFindPanelCheck& check, bool& valid)
{
    valid = false;
    if (check.FindText.empty()) {
        if (check.OptionsShown && check.FindFormatTicked && !check.FindFormatEmpty) {
            valid = true;
            return {};
        }
        if (!check.OptionsShown)
            return EmptyHiddenOptions;
        return check.FindFormatTicked ? EmptyWithFormatBox : EmptyWithoutFormatBox;
    }
    TPatternOptions options;
    options.Wildcards = check.Wildcards;
    TFindPattern pattern;
    std::u16string detail;
    if (CompileFindText(check.FindText, options, pattern, detail)) {
        if (TPatternMatcher(pattern).IsValid()) {
            valid = true;
            return {};
        }
        detail = PatternTooLongMessage;
    }
    std::u16string text = FaultyPattern;
    if (!detail.empty())
        text += u"\r\r" + detail;
    return text;
}

std::u16string FindResultsCaption(bool valid, bool allSearched, int64_t total, uint64_t tickMs)
{
    if (!valid || (allSearched && total == 0))
        return u"Résultats:";
    std::u16string caption = u"Résultats (";
    if (total > 0)
        caption += model::FormatThousands(total);
    if (!allSearched) {
        static const char16_t* const Dots[] = {u"...  ", u" ... ", u"  ...", u" ... "};
        caption += Dots[(tickMs / 300) % 4];
    }
    return caption + u"):";
}

} // namespace panels::search
