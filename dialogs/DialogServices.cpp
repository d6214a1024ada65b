/*
 * Connects the layers below to the dialogs: each gets an object whose overrides forward to dialog
 * functions, so those layers can ask for a dialog through their own interfaces.
 */
#include "dialogs/DialogServices.h"

#include "dialogs/format/BorderWidth.h"
#include "dialogs/format/PageNumbers.h"
#include "dialogs/tools/DictionaryManager.h"
#include "dialogs/tools/SettingsDialogs.h"
#include "dialogs/tools/SpellcheckDialog.h"
#include "language/Services.h"
#include "language/spell/SpellRun.h"
#include "language/spell/Spellchecker.h"
#include "editing/Services.h"
#include "model/Services.h"

namespace dialogs {

namespace {

class TSpellingDialogsService final : public language::TSpellingDialogs {
public:
    bool OffersDictionaryEditing() override { return true; }
    bool EditPersonalDictionary(language::TSpellchecker& checker, size_t index) override
    {
        // The qualifier is needed: unqualified, the name would find this method itself and recurse
        // without end.
        return dialogs::EditPersonalDictionary(checker, index);
    }
    bool AskWordCase(const language::TCaseSchemeQuestion& question, int32_t& choice) override
    {
        return ShowAdjustWordCaseDialog(question, choice);
    }
};

} // namespace

language::TSpellingDialogs& SpellingDialogsService()
{
    // Built on the first call and kept until the program exits, so the pointer handed to the
    // language registry stays valid while the program runs.
    static TSpellingDialogsService service;
    return service;
}

void InstallDefaultServices()
{
    editing::Services().Install(&PageNumberDialogService());
    model::Services().Install(&BorderWidthTextService());
    language::Services().Install(&SpellingDialogsService());
    InstallKeyboardLayoutChooser();
}

} // namespace dialogs
