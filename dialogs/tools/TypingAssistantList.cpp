/*
 * Adds the assistant's switches to the string list editor's form and runs that editor on a
 * language's completion words. ShowTypingAssistantList takes the words and a snapshot of the
 * switches, then has the editor's Init callback build the page. The page's handlers write to the
 * shared edit options and to the language's collecting setting at once, without waiting for OK.
 * The snapshot must therefore be taken before the editor opens, since it is what undoes those
 * writes on cancel. The word list works the other way: it is edited as a copy and replaced on OK.
 */
#include "dialogs/tools/TypingAssistantList.h"

#include "dialogs/tools/StringListEditor.h"

#include "language/spell/CompletionSource.h"

#include "graphics/Canvas.h"
#include "graphics/GraphicsObjects.h"
#include "host/base/Utf.h"
#include "model/Languages.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TValEdit.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>

namespace dialogs {

using namespace platform;

namespace {

// Used both for the edit built into the form and for the editor's own setup, so that the two
// limits agree.
constexpr int32_t LongestEntry = 63;

void SetEditFlag(uint32_t bit, bool on)
{
    uint32_t& flags = EditOptions().Flags;
    flags = on ? flags | bit : flags & ~bit;
}

// Gives null when the form has no such component or when it is of another type, so callers test
// the result before use.
template <typename T> T* Find(TStrLstEditForm& form, const char* name)
{
    return dynamic_cast<T*>(form.FindComponent(name));
}

} // namespace

TTypingAssistantSwitches ReadTypingAssistantSwitches(model::TLanguageId language)
{
    TTypingAssistantSwitches switches;
    const uint32_t flags = EditOptions().Flags;
    switches.On = (flags & EditFlags::WordCompletion) != 0;
    switches.ExcludeEncrypted = (flags & EditFlags::NoCollectionInEncrypted) != 0;
    switches.Collect = language::CollectsTypedWords(language);
    // A stored length outside 1 to 20 is brought into range: 0 is read as 1 and 35 as 20.
    switches.AddedLength = std::clamp(EditOptions().SuggAddedLength, 1, 20);
    return switches;
}

void WriteTypingAssistantSwitches(model::TLanguageId language, const TTypingAssistantSwitches& switches)
{
    SetEditFlag(EditFlags::WordCompletion, switches.On);
    SetEditFlag(EditFlags::NoCollectionInEncrypted, switches.ExcludeEncrypted);
    // The language's setting is written when it differs, and the result of writing it is dropped,
    // so a failure is not reported here.
    if (language::CollectsTypedWords(language) != switches.Collect)
        (void)language::SetCollectsTypedWords(language, switches.Collect);
    EditOptions().SuggAddedLength = std::clamp(switches.AddedLength, 1, 20);
}

// The order counts: the editor's own controls are moved first, the new ones are placed from the
// list's new position, the form is resized, the values are filled in, and the handlers come last.
void AddTypingAssistantPage(TStrLstEditForm& form, model::TLanguageId language,
                            const TSwitchOnChecking& switchOnChecking)
{
    const TTypingAssistantSwitches switches = ReadTypingAssistantSwitches(language);
    const int32_t wider = graphics::ScaleFrom96DPI(80);
    const int32_t lower = graphics::ScaleFrom96DPI(24);
    const int32_t gap = graphics::ScaleFrom96DPI(6);
    const int32_t boxHeight = graphics::ScaleFrom96DPI(20);
    if (auto* edit = Find<TEdit>(form, "StrEdt"))
        edit->SetMaxLength(LongestEntry);
    // The fields grow by the same amount as the buttons move right, which keeps the space between
    // them.
    for (const char* name : {"StrEdt", "PredefCmbBx", "StrLstBx"})
        if (auto* control = Find<TControl>(form, name))
            control->SetWidth(control->Width() + wider);
    for (const char* name : {"AddBtn", "DelBtn", "DelAllBtn", "LoadBtn", "SaveBtn"})
        if (auto* control = Find<TControl>(form, name))
            control->SetLeft(control->Left() + wider);
    // Everything moves down to leave a strip at the top for the main check box.
    for (const char* name : {"MainLbl", "StrEdt", "PredefCmbBx", "StrLstBx", "AddBtn", "DelBtn", "DelAllBtn",
                             "LoadBtn", "SaveBtn"})
        if (auto* control = Find<TControl>(form, name))
            control->SetTop(control->Top() + lower);
    auto* list = Find<TControl>(form, "StrLstBx");
    const int32_t left = list ? list->Left() : gap;
    // The form is widened further down, so the extra width is added by hand: a client width of 400
    // with a left margin of 8 gives 400 + 80 - 16 = 464 at 96 DPI.
    const int32_t width = form.ClientWidth() + wider - 2 * left;

    auto bold = [](TControl& control) {
        control.Font().SetStyle(uint8_t(control.Font().Style() | graphics::fontstyle::Bold));
    };
    auto* on = new TCheckBox(&form);
    on->SetName("AssistOnChkBx");
    on->SetParent(&form);
    on->SetCaption("&Activer l'assistance dactylographique");
    bold(*on);
    on->SetBounds(left, gap, width, boxHeight);

    // Read after the list was moved down. Without a list the controls start just under the top
    // strip, at 24 + 6 = 30 at 96 DPI.
    int32_t top = (list ? list->Top() + list->Height() : lower) + gap;
    auto* collect = new TCheckBox(&form);
    collect->SetName("CollectChkBx");
    collect->SetParent(&form);
    collect->SetCaption("&Recueillir les mots dactylographiés");
    bold(*collect);
    collect->SetBounds(left, top, width, boxHeight);
    top += boxHeight + 2;
    const int32_t indent = graphics::ScaleFrom96DPI(18);
    auto* exclude = new TCheckBox(&form);
    exclude->SetName("ExcludeChkBx");
    exclude->SetParent(&form);
    exclude->SetCaption("Exclure les documents &cryptés");
    exclude->SetBounds(left + indent, top, width - indent, boxHeight);
    top += boxHeight + gap;
    auto* lengthLabel = new TLabel(&form);
    lengthLabel->SetName("LengthLbl");
    lengthLabel->SetParent(&form);
    lengthLabel->SetCaption("Les suggestions doivent être plus &longues que le mot tapé d'au moins");
    lengthLabel->SetBounds(left, top, width, graphics::ScaleFrom96DPI(16));
    top += graphics::ScaleFrom96DPI(18);
    auto* length = new TUpDownEdit(&form);
    length->SetName("LengthEdt");
    length->SetParent(&form);
    length->SetSepDigits(0);
    length->Increment = 1;
    length->SetMin(1);
    length->SetMax(20);
    length->SetBounds(left, top, graphics::ScaleFrom96DPI(50), graphics::ScaleFrom96DPI(21));
    length->PlaceSpin();
    lengthLabel->SetFocusControl(length);
    auto* unit = new TLabel(&form);
    unit->SetName("LengthUnitLbl");
    unit->SetParent(&form);
    unit->SetCaption("caractère(s)");
    unit->SetBounds(left + graphics::ScaleFrom96DPI(72), top + 3, graphics::ScaleFrom96DPI(120),
                    graphics::ScaleFrom96DPI(16));
    top += graphics::ScaleFrom96DPI(21) + gap;

    form.SetClientWidth(form.ClientWidth() + wider);
    form.SetClientHeight(top + graphics::ScaleFrom96DPI(40));
    // Called once the new client size is set, so that the buttons are rebuilt against the final
    // size.
    form.Buttons().RebuildButtons();

    // The values are set while no handler is attached, so filling the page cannot write options or
    // ask the question below.
    on->SetChecked(switches.On);
    collect->SetChecked(switches.Collect);
    exclude->SetChecked(switches.ExcludeEncrypted);
    length->SetValue(switches.AddedLength);
    // The pointers are captured by value because the handlers keep this lambda after the function
    // returns. Excluding encrypted documents depends on both other boxes, as it only matters while
    // words are collected.
    auto enable = [on, collect, exclude, length] {
        collect->SetEnabled(on->Checked());
        exclude->SetEnabled(on->Checked() && collect->Checked());
        length->SetEnabled(on->Checked());
    };
    enable();
    // Holds its own copy of switchOnChecking, since the click comes after the reference parameter
    // has gone.
    on->OnClick = [on, enable, switchOnChecking](TComponent*) {
        bool checked = on->Checked();
        if (checked && !(GeneralOptions().SCFlags & SpellFlags::AsYouType)) {
            const bool accepted =
                AskConfirmation("La fonction d'assistance dactylographique nécessite que l'option \"Vérifier "
                                "l'orthographe pendant la frappe\" (Outils | Options > Orthographe) soit "
                                "active.\r\rVoulez-vous activer l'option \"Vérifier l'orthographe pendant la "
                                "frappe\" ?",
                                TMessageKind::Confirmation, 32) == ModalResult::Yes;
            // A refusal, an empty function or a function that answers false all leave the
            // assistant off, and the box is then cleared to match.
            checked = accepted && switchOnChecking && switchOnChecking();
            if (!checked)
                on->SetChecked(false);
        }
        SetEditFlag(EditFlags::WordCompletion, checked);
        enable();
    };
    collect->OnClick = [collect, enable, language](TComponent*) {
        (void)language::SetCollectsTypedWords(language, collect->Checked());
        enable();
    };
    exclude->OnClick = [exclude](TComponent*) {
        SetEditFlag(EditFlags::NoCollectionInEncrypted, exclude->Checked());
    };
    length->OnChange = [length](TComponent*) {
        // Starts from the stored length, so the option stays as it was when the edit leaves this
        // value alone.
        int32_t value = EditOptions().SuggAddedLength;
        length->GetValueIfValid(value);
        EditOptions().SuggAddedLength = std::clamp(value, 1, 20);
    };
}

bool ShowTypingAssistantList(model::TLanguageId language, const TSwitchOnChecking& switchOnChecking)
{
    language::TCompletionSource* source = language::CompletionSourceFor(language);
    // Without a completion source nothing opens, and the caller gets the same false as on cancel.
    if (!source)
        return false;
    // The user asked for the list: it is waited for.
    language::TCompletionLists& lists = source->Lists();
    std::vector<std::u16string> words = language::CompletionWordTexts(lists);
    // Must come before the editor runs, because the page's handlers change these settings while it
    // is open.
    const TTypingAssistantSwitches saved = ReadTypingAssistantSwitches(language);
    TStringListSetup setup;
    setup.Caption = u"Assistance dactylographique - " + model::LanguageName(language);
    setup.Label = u"&Mots et expressions dactylographiés :";
    setup.HelpTopic = 20010;
    setup.MaxLength = LongestEntry;
    // Capturing the function by reference is enough here: the caller's object outlives the
    // editor's run, and the page copies it for its click handler.
    setup.Init = [language, &switchOnChecking](TStrLstEditForm& form) {
        AddTypingAssistantPage(form, language, switchOnChecking);
    };
    if (!ShowStringListEditor(words, setup)) {
        WriteTypingAssistantSwitches(language, saved);
        return false;
    }
    // Cleared on OK alone. The snapshot does not hold this flag, so cancel could not restore it.
    SetEditFlag(EditFlags::TypingAssistantOffWithSpelling, false);
    language::ReplaceCompletionWords(lists, words);
    return true;
}

} // namespace dialogs
