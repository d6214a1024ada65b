/*
 * Puts the questions of a spelling run to the user in modal dialogs and hands the answers back to
 * the run. The two entry points at the end start a run with a question object. For a word it is
 * asked about, that object refills one dialog, which it creates on first use and keeps, so the
 * chosen dictionary and the wish for a whole-document check outlast a single question. The
 * single-word flag travels down from the entry point to the dialog, and the whole-document wish
 * travels back up after the run. A second form asks how a word with capitals may be written.
 */
#include "dialogs/tools/SpellcheckDialog.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/tools/LanguageDialogs.h"
#include "dialogs/tools/StringListEditor.h"

#include "host/base/Utf.h"
#include "language/spell/Spellchecker.h"
#include "language/spell/SpellcheckManager.h"
#include "language/spell/Spelling.h"
#include "model/Languages.h"
#include "model/TCompoundFragment.h"
#include "model/TDocPosition.h"
#include "model/TDoc.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>

namespace dialogs {

using namespace platform;
using language::TSpellRunChoice;

const char* const WholeDocumentQuestion =
    "Cette fonction nécessite une vérification orthographique de tout le document.\r\r"
    "Voulez-vous vérifier toute l'orthographe de ce document ?";

namespace {

// The limit is set on both the box of the word found and the replacement box.
constexpr int32_t MaxWordLength = 63;

struct TButtonTag {
    const char* Name;
    TSpellButton Button;
};
// Ties component names of the layout to actions. The constructor walks this table to attach the
// click handlers, so a new button needs a row here and a case in ButtonAction.
constexpr TButtonTag ButtonTags[] = {
    {"ChangeBtn", TSpellButton::Change},          {"ChangeAllBtn", TSpellButton::ChangeAll},
    {"IgnoreBtn", TSpellButton::Ignore},          {"IgnoreAllBtn", TSpellButton::IgnoreAll},
    {"AddToLexBtn", TSpellButton::AddWord},       {"AddReplacementToLexBtn", TSpellButton::AddReplacement},
    {"EditLexBtn", TSpellButton::EditDictionary}, {"CloseBtn", TSpellButton::Close},
};

// Puts two UTF-16 texts into the first two "%s" of a UTF-8 format. With a single placeholder the
// second text is ignored, which is why the one-word hints pass {}.
std::string Fmt2(std::string_view format, std::u16string_view first, std::u16string_view second)
{
    std::string out(format);
    const size_t a = out.find("%s");
    if (a == std::string::npos)
        return out;
    out.replace(a, 2, host::Utf16ToUtf8(first));
    // The search resumes after the inserted text, so a document word that itself contains "%s" is
    // not taken for the second placeholder. The length must be that of the UTF-8 form: "été" is 3
    // UTF-16 units but 5 bytes.
    const size_t b = out.find("%s", a + host::Utf16ToUtf8(first).size());
    if (b != std::string::npos)
        out.replace(b, 2, host::Utf16ToUtf8(second));
    return out;
}

} // namespace

// Gives null when the name is unknown or the component is of another type, so callers test the
// result and skip what the layout lacks.
template <typename T> T* TSpellcheckForm::Find(const char* name) const
{
    return dynamic_cast<T*>(FindComponent(name));
}

TSpellcheckForm::TSpellcheckForm(TComponent* owner) : TFormEx(owner)
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    SetHelpContext(20000);
    // Only Yes counts as consent; closing the box in another way gives false.
    Confirm = [](const std::string& text) {
        return ShowMessageBox(text, TMessageKind::Confirmation, MessageButtons::Yes | MessageButtons::No) ==
               ModalResult::Yes;
    };
    for (const char* name : {"MisspeltWordEdt", "RplcWithEdt"})
        if (auto* edit = Find<TEdit>(name)) {
            edit->SetMaxLength(MaxWordLength);
            // ShowWord raises m_muted while it fills the boxes, so hints are not built from a
            // half-filled form.
            edit->OnChange = [this](TComponent*) {
                if (!m_muted)
                    UpdateHints();
            };
        }
    if (auto* dictionaries = Find<TComboBox>("LexCmbBx"))
        dictionaries->OnChange = [this](TComponent*) {
            UpdateHints();
        };
    for (const TButtonTag& tag : ButtonTags)
        if (auto* button = Find<TButton>(tag.Name))
            button->OnClick = [this, which = tag.Button](TComponent*) {
                ButtonAction(which);
            };
    if (auto* list = Find<TListBox>("SuggestLstBx")) {
        list->OnClick = [this, list](TComponent*) {
            const int32_t index = list->ItemIndex();
            // Without suggestions the list still holds one placeholder row, so index 0 can exist
            // with no suggestion behind it.
            if (m_suggestions.empty() || index < 0 || size_t(index) >= m_suggestions.size())
                return;
            if (auto* edit = Find<TEdit>("RplcWithEdt"))
                edit->SetWideCaption(m_suggestions[size_t(index)]);
        };
        // The Change action reads the replacement box and not the list, so a double click applies
        // whatever that box holds at that moment.
        list->OnDblClick = [this](TComponent*) {
            if (!m_suggestions.empty())
                ButtonAction(TSpellButton::Change);
        };
    }
}

TSpellcheckForm::~TSpellcheckForm() = default;

// Must be called before each modal run of the form, because it also clears the previous answer.
// The `dictionary` index is only a wish and is clamped to the list given here.
void TSpellcheckForm::ShowWord(const language::TSpellRunWord& word,
                               const std::vector<std::u16string>& dictionaries, int32_t dictionary)
{
    m_muted = true;
    m_answer = {};
    // Kept for the dictionary button only. The pointer is not owned here, so the checker has to
    // live as long as the dialog is shown for this word.
    m_checker = word.Checker;
    m_word = word.Word;
    SetCaption("Vérification orthographique - " + host::Utf16ToUtf8(model::LanguageName(word.Language)));
    if (auto* label = Find<TLabel>("MisspeltWordLbl"))
        label->SetCaption(word.Doubled ? "&Doublon :" : "A&bsent du dictionnaire :");
    if (auto* edit = Find<TEdit>("MisspeltWordEdt"))
        edit->SetWideCaption(word.Word);
    auto* replacement = Find<TEdit>("RplcWithEdt");
    if (replacement) {
        replacement->SetWideCaption(word.Replacement);
        replacement->SelectAll();
    }
    // A doubled word has no spelling suggestions to offer, so its replacement becomes the only
    // row, and the loop below then selects it as row 0.
    m_suggestions = word.Doubled ? std::vector<std::u16string>{word.Replacement} : word.Suggestions;
    if (auto* list = Find<TListBox>("SuggestLstBx")) {
        list->Items().Clear();
        if (m_suggestions.empty()) {
            list->Items().AddW(u"(aucune suggestion)");
            list->SetEnabled(false);
        } else {
            int32_t selected = -1;
            for (size_t i = 0; i < m_suggestions.size(); ++i) {
                list->Items().AddW(m_suggestions[i]);
                // The first row equal to the proposed replacement is selected. If none matches,
                // the index stays -1 and no row is marked.
                if (selected < 0 && m_suggestions[i] == word.Replacement)
                    selected = int32_t(i);
            }
            list->SetEnabled(true);
            list->SetItemIndex(selected);
        }
    }
    if (auto* ignore = Find<TButton>("IgnoreBtn"))
        ignore->SetEnabled(!SingleWord);
    auto* lexicons = Find<TComboBox>("LexCmbBx");
    if (lexicons) {
        lexicons->Items().Clear();
        for (const std::u16string& name : dictionaries) {
            // Shows the file name without its last extension: "perso.v2.dic" becomes "perso.v2",
            // and a name without a dot is shown whole. The row order stays that of `dictionaries`,
            // so a row index is also a dictionary index.
            const size_t dot = name.rfind(u'.');
            lexicons->Items().AddW(dot == std::u16string::npos ? name : name.substr(0, dot));
        }
        const int32_t count = int32_t(dictionaries.size());
        // The enabled state carries meaning: SelectedDictionary answers -1 for a disabled box.
        lexicons->SetEnabled(count > 0);
        // The wished index may come from a word in another language with more dictionaries. With 2
        // dictionaries, 5 becomes 1 and -1 becomes 0. An empty list is left out because the clamp
        // would then yield -1.
        if (count > 0)
            lexicons->SetItemIndex(std::min(count - 1, std::max(0, dictionary)));
    }
    if (auto* edit = Find<TButton>("EditLexBtn"))
        edit->SetEnabled(!dictionaries.empty());
    if (replacement)
        SetActiveControl(replacement);
    // Hints are rebuilt once, after everything is filled, since they read both boxes, the
    // suggestions and the dictionary box.
    m_muted = false;
    UpdateHints();
}

std::u16string TSpellcheckForm::Replacement() const
{
    auto* edit = Find<TEdit>("RplcWithEdt");
    return edit ? edit->GetWideCaption() : std::u16string();
}

// Returns -1 when there is no dictionary to write to; callers use that both as a test and as
// "nothing selected".
int32_t TSpellcheckForm::SelectedDictionary() const
{
    auto* lexicons = Find<TComboBox>("LexCmbBx");
    return lexicons && lexicons->Enabled() ? lexicons->ItemIndex() : -1;
}

// Rebuilds all that depends on the current replacement text and dictionary. It is run after
// ShowWord and on edits of the boxes, so it must stay free of changes to those boxes.
void TSpellcheckForm::UpdateHints()
{
    auto* wordEdit = Find<TEdit>("MisspeltWordEdt");
    const std::u16string word = wordEdit ? wordEdit->GetWideCaption() : std::u16string();
    const std::u16string replacement = Replacement();
    if (auto* button = Find<TButton>("ChangeBtn"))
        button->SetHint(Fmt2("Remplacer le mot \"%s\" actuel par \"%s\"", word, replacement));
    if (auto* button = Find<TButton>("ChangeAllBtn"))
        button->SetHint(Fmt2("Remplacer \"%s\" par \"%s\" dans tout le document", word, replacement));
    if (auto* button = Find<TButton>("IgnoreBtn"))
        button->SetHint(Fmt2("Ignorer le mot \"%s\" à cet endroit du document", word, {}));
    if (auto* button = Find<TButton>("IgnoreAllBtn"))
        button->SetHint(Fmt2("Ignorer le mot \"%s\" dans tout le document", word, {}));
    // The comparison is exact, so a replacement differing from a suggestion only in case still
    // counts as the user's own word and may be added to a dictionary.
    const bool suggested =
        std::find(m_suggestions.begin(), m_suggestions.end(), replacement) != m_suggestions.end();
    auto* addReplacement = Find<TButton>("AddReplacementToLexBtn");
    // An empty replacement does not disable the button by itself; ButtonAction catches that case
    // with a message.
    if (addReplacement)
        addReplacement->SetEnabled(!suggested);
    const bool dictionary = SelectedDictionary() >= 0;
    if (auto* button = Find<TButton>("AddToLexBtn"))
        button->SetHint(
            dictionary ? Fmt2("Ajouter le mot \"%s\" du document au dictionnaire personnel actuel", word, {})
                       : std::string());
    // The hint appears only when the click would really add something: a dictionary is selected,
    // the box is not empty and the word is not already a suggestion.
    if (addReplacement)
        addReplacement->SetHint(dictionary && !replacement.empty() && !suggested
                                    ? Fmt2("\"%s\", suggéré comme mot de remplacement,\rsera ajouté au "
                                           "dictionnaire personnel actuel\ret remplacera le mot se "
                                           "trouvant dans le document",
                                           replacement, {})
                                    : std::string());
}

// Records the boxes first, then the choice. Cases that break close the form with Ok and their
// answer goes to the run; cases that return either keep the form open or close it with Cancel.
void TSpellcheckForm::ButtonAction(TSpellButton button)
{
    m_answer.Replacement = Replacement();
    m_answer.Dictionary = SelectedDictionary();
    switch (button) {
    case TSpellButton::Change:
        m_answer.Choice = TSpellRunChoice::Replace;
        break;
    case TSpellButton::ChangeAll:
        // One word alone cannot be replaced throughout the document, so the user is offered a full
        // check. Yes or No, this run ends here. The wish is kept in the form, not in the answer,
        // because Ask drops the answer of a cancelled form.
        if (SingleWord) {
            WholeDocumentWanted = Confirm(WholeDocumentQuestion);
            m_answer.Choice = TSpellRunChoice::Stop;
            SetModalResult(ModalResult::Cancel);
            return;
        }
        m_answer.Choice = TSpellRunChoice::ReplaceAll;
        break;
    case TSpellButton::Ignore:
        m_answer.Choice = TSpellRunChoice::Ignore;
        break;
    case TSpellButton::IgnoreAll:
        m_answer.Choice = TSpellRunChoice::IgnoreAll;
        break;
    case TSpellButton::AddWord:
        m_answer.Choice = TSpellRunChoice::AddWord;
        break;
    case TSpellButton::AddReplacement:
        // The form stays open with the focus in the empty box, so the user can type the word and
        // press the button again.
        if (m_answer.Replacement.empty()) {
            if (auto* edit = Find<TEdit>("RplcWithEdt"))
                SetActiveControl(edit);
            ShowInformation("S'il vous plaît, veuillez préciser les mots que vous voulez ajouter au "
                            "dictionnaire.");
            return;
        }
        m_answer.Choice = TSpellRunChoice::AddReplacement;
        break;
    case TSpellButton::EditDictionary:
        // The dictionary's words open with the word found in the entry box; the dialog stays.
        if (m_checker) {
            // The preset is a shared slot that the list editor empties when it opens for free
            // text. Clearing it again afterwards keeps this word from turning up in an unrelated
            // list if the editor never took it.
            StringListEditorPreset() = m_word;
            (void)m_checker->EditLexicon(std::max(0, SelectedDictionary()));
            StringListEditorPreset().clear();
        }
        return;
    case TSpellButton::Close:
        m_answer.Choice = TSpellRunChoice::Stop;
        SetModalResult(ModalResult::Cancel);
        return;
    }
    SetModalResult(ModalResult::Ok);
}

// Each option is a radio button paired with a label by number, L1 with RadBtn1 and so on. A click
// on a label selects its option, and a double click also accepts the form.
TAdjustWordCaseFrm::TAdjustWordCaseFrm(TComponent* owner) : TStdDlgForm(owner)
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    for (int32_t i = 1; i <= 3; ++i) {
        const std::string label = "L" + std::to_string(i);
        const std::string radio = "RadBtn" + std::to_string(i);
        auto* button = dynamic_cast<TRadioButton*>(FindComponent(radio));
        if (auto* text = dynamic_cast<TLabel*>(FindComponent(label))) {
            // The option number is captured by value, as the loop variable is gone when the click
            // arrives.
            text->OnClick = [this, i](TComponent*) {
                SetChoice(i);
            };
            text->OnDblClick = [this, i](TComponent*) {
                SetChoice(i);
                SetModalResult(ModalResult::Ok);
            };
        }
        if (button && i == 1)
            button->OnDblClick = [this](TComponent*) {
                SetModalResult(ModalResult::Ok);
            };
    }
}

TAdjustWordCaseFrm::~TAdjustWordCaseFrm() = default;

// Each label lists its own form and the stricter ones below it. For "paris", "Paris" and "PARIS",
// option 1 shows all three on separate lines, option 2 shows "Paris" and "PARIS", and option 3
// shows "PARIS" alone.
void TAdjustWordCaseFrm::Init(const language::TCaseSchemeQuestion& question)
{
    const std::u16string l3 = question.Capitals;
    const std::u16string l2 = question.Initial + u"\n" + l3;
    const std::u16string l1 = question.Lower + u"\n" + l2;
    const std::u16string* texts[] = {&l1, &l2, &l3};
    for (int32_t i = 1; i <= 3; ++i)
        if (auto* label = dynamic_cast<TLabel*>(FindComponent("L" + std::to_string(i)))) {
            label->SetAlignment(taCenter);
            label->SetCaption(host::Utf16ToUtf8(*texts[i - 1]));
        }
    // Only 3 is taken over from the question; any other value, 1 included, starts on option 2.
    SetChoice(question.Preselected == 3 ? 3 : 2);
}

int32_t TAdjustWordCaseFrm::Choice() const
{
    for (int32_t i = 1; i <= 3; ++i)
        if (auto* radio = dynamic_cast<TRadioButton*>(FindComponent("RadBtn" + std::to_string(i))))
            if (radio->Checked())
                return i;
    // With no button checked the answer is 2, the same default as in Init.
    return 2;
}

// Sets every button explicitly, so a number from 1 to 3 leaves just that one checked. A number
// outside that range unchecks them all, and Choice then reports 2.
void TAdjustWordCaseFrm::SetChoice(int32_t choice)
{
    for (int32_t i = 1; i <= 3; ++i)
        if (auto* radio = dynamic_cast<TRadioButton*>(FindComponent("RadBtn" + std::to_string(i)))) {
            radio->SetChecked(i == choice);
            if (i == choice)
                SetActiveControl(radio);
        }
}

// The starting option comes from question.Preselected, not from the incoming `choice`, which is
// written only when the form is accepted.
bool ShowAdjustWordCaseDialog(const language::TCaseSchemeQuestion& question, int32_t& choice)
{
    TAdjustWordCaseFrm form(nullptr);
    form.Init(question);
    if (!platform::RunModalAccepted(form))
        return false;
    choice = form.Choice();
    return true;
}

TSpellcheckDialogQuestions::TSpellcheckDialogQuestions() = default;
TSpellcheckDialogQuestions::~TSpellcheckDialogQuestions() = default;

// Dictionaries are fetched again for each word because the language can change from one word to
// the next. A form that is not accepted gives a default answer, whatever its boxes held.
language::TSpellRunAnswer TSpellcheckDialogQuestions::Ask(const language::TSpellRunWord& word)
{
    if (!m_form)
        m_form = std::make_unique<TSpellcheckForm>(nullptr);
    // Copied at each question, since the caller sets the flag after this object has been
    // constructed.
    m_form->SingleWord = SingleWord;
    m_form->ShowWord(word, language::PersonalDictionaries(word.Language), m_dictionary);
    if (!platform::RunModalAccepted(*m_form))
        return {};
    // A word whose language has no dictionary reports -1. It must not overwrite the remembered
    // index, which is proposed again for the next word.
    if (m_form->SelectedDictionary() >= 0)
        m_dictionary = m_form->SelectedDictionary();
    return m_form->Answer();
}

bool TSpellcheckDialogQuestions::AskCaseScheme(const language::TCaseSchemeQuestion& question, int32_t& choice)
{
    return ShowAdjustWordCaseDialog(question, choice);
}

// False also when the run ended without asking about a word, as the form then does not exist.
bool TSpellcheckDialogQuestions::WholeDocumentWanted() const
{
    return m_form && m_form->WholeDocumentWanted;
}

bool TSpellcheckDialogQuestions::AskContinue(const std::u16string& question)
{
    return platform::ShowMessageBox(host::Utf16ToUtf8(question), platform::TMessageKind::Confirmation,
                                    platform::MessageButtons::Yes | platform::MessageButtons::No) ==
           platform::ModalResult::Yes;
}

void TSpellcheckDialogQuestions::Finished(const std::u16string& message)
{
    ShowInformation(host::Utf16ToUtf8(message));
}

// The message is shown first and the language list after it. The result tells whether a language
// was accepted.
bool TSpellcheckDialogQuestions::AskTextLanguage(const std::u16string& message, model::TLanguageId& language)
{
    ShowInformation(host::Utf16ToUtf8(message));
    return ShowChooseLanguageDialog(language, chooselang::AlwaysAccept, "Langue du texte", 16000);
}

void TSpellcheckDialogQuestions::LanguageWithoutChecker(model::TLanguageId, const std::u16string& warning)
{
    // An empty warning means there is no text to show, and the offer of missing dictionaries takes
    // its place.
    if (warning.empty())
        language::OfferMissingDictionaries();
    else
        ShowWarning(host::Utf16ToUtf8(warning));
}

// The result tells whether a run took place, not how it ended: a run the user stopped still gives
// true.
bool CheckDocumentSpelling(model::TDoc& doc)
{
    // Refuses to start inside a run that is already going on.
    if (language::SpellRunActive())
        return false;
    // Lives for the whole run, so the dialog and its dictionary choice are kept between words.
    TSpellcheckDialogQuestions questions;
    const language::TSpellRunResult result =
        language::RunSpellCheck(language::GetSpellcheckManager(), doc, questions);
    // Languages met without a checker: where their dictionaries come from.
    if (!result.Stopped)
        language::OfferMissingDictionaries();
    return true;
}

// Selects the word, runs the check on it alone, restores a plain caret and only then starts the
// full check if it was wanted.
bool CheckWordSpelling(model::TDoc& doc)
{
    if (language::SpellRunActive())
        return false;
    const language::TSpellingWord word = language::CheckWordAtCaret(doc);
    // Length 0 means there is no word to check. Leaving here keeps the selection and caret
    // untouched.
    if (word.Length == 0)
        return false;
    // The end is exclusive: offset 4 with length 6 selects from 4 to 10.
    doc.Select().SetSelection(word.Paragraph, word.Offset, word.Paragraph, word.Offset + word.Length, 0);
    bool wholeDocument = false;
    {
        // The block ends the life of this dialog before a full check creates its own, so the wish
        // is copied out first.
        TSpellcheckDialogQuestions questions;
        questions.SingleWord = true;
        (void)language::RunSpellCheck(language::GetSpellcheckManager(), doc, questions, true);
        wholeDocument = questions.WholeDocumentWanted();
    }
    // The replacement may have changed the word's length, so the caret goes to its start, which
    // does not depend on it. The caret must be placed before the full check, which begins there.
    doc.Select().Ranges().Reset();
    model::MakePosition(word.Paragraph, word.Offset, doc.Select().Caret);
    doc.Select().SelectionChanged();
    if (wholeDocument)
        return CheckDocumentSpelling(doc);
    return true;
}

} // namespace dialogs
