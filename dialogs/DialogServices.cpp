#include "dialogs/DialogServices.h"

#include "dialogs/format/BorderWidth.h"
#include "dialogs/format/PageNumbers.h"
#include "dialogs/tools/DictionaryManager.h"
#include "dialogs/tools/SettingsDialogs.h"
#include "dialogs/tools/SpellcheckDialog.h"
#include "language/spell/Spellchecker.h"
#include "editing/Services.h"
#include "model/Services.h"

namespace dialogs {

void InstallDefaultServices()
{
    editing::Services().Install(&PageNumberDialogService());
    model::Services().Install(&BorderWidthTextService());
    language::PersonalDictionaryEditor() = EditPersonalDictionary;
    language::WordCaseQuestion() = ShowAdjustWordCaseDialog;
    InstallKeyboardLayoutChooser();
}

} // namespace dialogs
