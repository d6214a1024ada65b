// The spelling commands of the spelling menu and the tools: ignoring, personal dictionaries, the
// options of checking as you type and of the wavy lines, the repeated word and the next error.

#include "shell/commands/CommandsInternal.h"

#include "dialogs/tools/AutocorrectOptions.h"
#include "dialogs/tools/SpellcheckDialog.h"
#include "dialogs/tools/StringListEditor.h"
#include "docwindow/TDocForm.h"
#include "language/spell/SpellPass.h"
#include "layout/Caret.h"
#include "language/spell/Spelling.h"
#include "model/Languages.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include "host/base/Utf.h"

namespace shell {

namespace {

constexpr int32_t AsYouTypeBit = int32_t(platform::SpellFlags::AsYouType);
constexpr int32_t WavesBit = int32_t(platform::SpellFlags::ShowWaves);

/// The word of the spelling menu: the misspelt or repeated word at the caret.
language::TSpellingWord WordAtIssue(model::TDoc& doc)
{
    return language::CheckWordAtCaret(doc);
}

/// Asks to make a personal dictionary for the language when it has none; false when the user
/// would rather not.
bool EnsurePersonalDictionary(model::TLanguageId language)
{
    if (!language::PersonalDictionaries(language).empty())
        return true;
    const std::string question =
        "Aucun dictionnaire personnel n'est actuellement disponible pour cette langue (" +
        host::Utf16ToUtf8(model::LanguageName(language)) + "). Voulez-vous en créer un ?";
    return platform::ShowMessageBox(question, platform::TMessageKind::Confirmation,
                                    platform::MessageButtons::Yes | platform::MessageButtons::No) ==
           platform::ModalResult::Yes;
}

void ToggleSpellOption(int32_t bit)
{
    platform::GeneralOptions().SCFlags ^= bit;
    RefreshAllDocWindows();
}

/// Checking as you type on or off. The typing assistant needs it: turning it off asks first and
/// takes the assistant along, turning it back on offers the assistant again. False when the user
/// kept it on.
bool ToggleCheckingAsYouType(model::TDoc& doc)
{
    uint32_t& edit = platform::EditOptions().Flags;
    const bool wasOn = (platform::GeneralOptions().SCFlags & AsYouTypeBit) != 0;
    if (wasOn && (edit & platform::EditFlags::WordCompletion)) {
        if (platform::AskConfirmation(
                "L'option \"Vérifier l'orthographe pendant la frappe\" est nécessaire à la fonction "
                "d'assistance dactylographique (Outils | Assistance dactylographique). Si vous désactivez "
                "l'option \"Vérifier l'orthographe pendant la frappe\", vous désactiverez également la "
                "fonction d'assistance dactylographique.\r\rVoulez-vous toujours désactiver l'option "
                "\"Vérifier l'orthographe pendant la frappe\" ?",
                platform::TMessageKind::Confirmation, 33) != platform::ModalResult::Yes)
            return false;
        edit = (edit & ~platform::EditFlags::WordCompletion) |
               platform::EditFlags::TypingAssistantOffWithSpelling;
    }
    ToggleSpellOption(AsYouTypeBit);
    language::RestartSpellcheck(doc);
    if (!wasOn && !(edit & platform::EditFlags::WordCompletion) &&
        (edit & platform::EditFlags::TypingAssistantOffWithSpelling) &&
        platform::AskConfirmation("L'option \"Vérifier l'orthographe pendant la frappe\" a été activée. "
                                  "Voulez-vous également activer l'assistance dactylographique (Outils | "
                                  "Assistance dactylographique) ?",
                                  platform::TMessageKind::Confirmation, 34) == platform::ModalResult::Yes)
        edit = (edit | platform::EditFlags::WordCompletion) &
               ~platform::EditFlags::TypingAssistantOffWithSpelling;
    return true;
}

/// Selects the repeated word with the spaces before it, so that deleting it leaves one word.
bool SelectDoubledWord(model::TDoc& doc, const language::TSpellingWord& word)
{
    if (!word.Doubled || word.Paragraph >= doc.ParagraphCount())
        return false;
    const model::TParText text(*doc.Paragraph(word.Paragraph));
    int32_t from = word.Offset;
    while (from > 0 && text.Data()[from - 1] == u' ')
        --from;
    doc.Select().SetSelection(word.Paragraph, from, word.Paragraph, word.Offset + word.Length, 3);
    return true;
}

} // namespace

bool SwitchOnCheckingAsYouType(model::TDoc& doc)
{
    if (!(platform::GeneralOptions().SCFlags & AsYouTypeBit)) {
        ToggleSpellOption(AsYouTypeBit);
        language::RestartSpellcheck(doc);
    }
    return true;
}

void RunIgnoreAlways(TCommandManager& manager)
{
    RunOnTarget(manager, [](TCommandManager&, model::TDoc& doc) {
        const language::TSpellingWord word = WordAtIssue(doc);
        if (word.Misspelt)
            language::IgnoreEverywhere(word);
    });
}

void RunClearIgnoredWords(TCommandManager& manager)
{
    RunOnTarget(manager, [](TCommandManager&, model::TDoc&) { language::ClearIgnoredWords(); });
}

void RunAddToDictionary(TCommandManager& manager)
{
    RunOnTarget(manager, [](TCommandManager&, model::TDoc& doc) {
        const language::TSpellingWord word = WordAtIssue(doc);
        if (word.Misspelt && word.HasChecker && EnsurePersonalDictionary(word.Language))
            (void)language::AddToDictionary(word, -1);
    });
}

void RunEditDictionary(TCommandManager& manager)
{
    RunOnTarget(manager, [](TCommandManager&, model::TDoc& doc) {
        // The first personal dictionary's words, the word found in the entry box.
        const language::TSpellingWord word = WordAtIssue(doc);
        if (word.HasChecker && EnsurePersonalDictionary(word.Language)) {
            dialogs::StringListEditorPreset() = word.Misspelt ? word.Text : std::u16string();
            (void)language::EditDictionary(word, -1);
            dialogs::StringListEditorPreset().clear();
        }
    });
}

void RunSpellAsYouType(TCommandManager& manager)
{
    RunOnTarget(manager, [](TCommandManager&, model::TDoc& doc) { (void)ToggleCheckingAsYouType(doc); });
}

void RunUnderlineMisspellings(TCommandManager& manager)
{
    RunOnTarget(manager, [](TCommandManager&, model::TDoc&) { ToggleSpellOption(WavesBit); });
}

void RunDeleteDoubledWord(TCommandManager& manager)
{
    RunOnTarget(manager, [](TCommandManager& manager, model::TDoc& doc) {
        if (SelectDoubledWord(doc, WordAtIssue(doc)))
            DeleteSelectionCommand(manager, doc, false);
    });
}

void RunSpellWord(TCommandManager& manager)
{
    RunOnTarget(manager, [](TCommandManager&, model::TDoc& doc) { (void)dialogs::CheckWordSpelling(doc); });
}

void RunAutoReplaceOptions(TCommandManager& manager)
{
    RunOnTarget(manager, [](TCommandManager&, model::TDoc& doc) {
        // The misspelt word goes into the field to replace, in its own language.
        const language::TSpellingWord word = WordAtIssue(doc);
        const model::TLanguageId language =
            word.Misspelt
                ? word.Language
                : model::LanguageOfAttribute(doc.Select().CurrentCharFormat[model::CharAttr::Language]);
        (void)dialogs::ShowAutocorrectOptions(language, word.Misspelt ? std::u16string_view(word.Text)
                                                                      : std::u16string_view());
    });
}

void RunNextMisspelling(TCommandManager& manager)
{
    RunOnTarget(manager, [](TCommandManager&, model::TDoc& doc) {
        // The caret goes to the end of the next error, whose spelling menu opens there.
        if (!language::GoToNextMisspelling(doc)) {
            platform::ShowInformation("Aucune faute d'orthographe n'a été trouvée.");
            return;
        }
        layout::ComputeCaretPoint(doc);
        layout::ScrollCaretIntoView(doc, 1);
        if (docwindow::TDocForm* form = docwindow::DocFormOf(doc))
            form->ContextMenus().ShowSpellingMenu({});
    });
}

} // namespace shell
