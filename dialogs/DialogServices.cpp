#include "dialogs/DialogServices.h"

#include "dialogs/format/PageNumbers.h"
#include "dialogs/tools/DictionaryManager.h"
#include "language/spell/Spellchecker.h"
#include "editing/Services.h"

namespace dialogs {

void InstallDefaultServices()
{
    editing::Services().Install(&PageNumberDialogService());
    language::PersonalDictionaryEditor() = EditPersonalDictionary;
}

} // namespace dialogs
