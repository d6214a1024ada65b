/*
 * Lets the user walk a thesaurus from word to word and returns the word to insert.
 * TThesaurusBrowser holds the state without any controls: the current word, the starting word and
 * a stack of visited words. TThesForm turns typing, list clicks and link clicks into calls on the
 * browser, then ShowCurrentWord redraws the controls from it. ShowThesaurusDialog finds the data
 * for the language, fills the form once before running it, and reads the result only when the form
 * is accepted.
 */
#include "dialogs/tools/ThesaurusDialog.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "platform/ui/ModalRun.h"

#include "host/base/Utf.h"
#include "language/data/LanguageFiles.h"
#include "language/thesaurus/Thesaurus.h"
#include "model/Languages.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/THyperBox.h"
#include "platform/controls/TListBox.h"
#include "platform/system/AppFolders.h"
#include "platform/system/MessageBoxes.h"

namespace dialogs {

using namespace platform;

static std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    return text;
}

// m_start is declared before m_current, so it copies the word before the move empties the
// parameter; swapping the two members would break this. The data is held by reference and must
// outlive the browser.
TThesaurusBrowser::TThesaurusBrowser(const language::TThesData& data, std::u16string startWord)
    : m_data(data), m_start(startWord), m_current(std::move(startWord))
{
}

void TThesaurusBrowser::Typed(std::u16string_view text)
{
    m_current = std::u16string(text);
    m_history.clear();
}

// The index counts within the suggestions of the current word, so they are computed again before
// m_current changes. An index past the end does nothing. The word left behind goes on the history,
// unless it is empty.
void TThesaurusBrowser::PickSuggestion(size_t index)
{
    const std::vector<size_t> suggestions = Suggestions();
    if (index >= suggestions.size())
        return;
    if (!m_current.empty())
        m_history.push_back(m_current);
    m_current = m_data.HeadWord(suggestions[index]);
}

// A nonzero first number pops the history and ignores the second; with an empty history it does
// nothing. Otherwise the second is a head word index, and one out of range is ignored. From word
// A, following a link to B leaves the history at [A], and going back restores A and empties it.
void TThesaurusBrowser::FollowLink(int32_t number1, int32_t number2)
{
    if (number1 != 0) {
        if (!m_history.empty()) {
            m_current = m_history.back();
            m_history.pop_back();
        }
        return;
    }
    if (number2 < 0 || size_t(number2) >= m_data.Count())
        return;
    m_history.push_back(m_current);
    m_current = m_data.HeadWord(size_t(number2));
}

std::vector<size_t> TThesaurusBrowser::Suggestions() const
{
    return m_data.Suggestions(Trimmed(m_current));
}

std::u16string TThesaurusBrowser::DefinitionMarkup() const
{
    // The last argument says whether there is a word to go back to.
    return language::ThesaurusDefinitions(m_data, m_current, !m_history.empty());
}

bool TThesaurusBrowser::CanInsert() const
{
    return !m_current.empty() && m_current != m_start;
}

std::u16string TThesaurusBrowser::Result() const
{
    return std::u16string(Trimmed(m_current));
}

TThesForm::TThesForm(TComponent* owner, const language::TThesData& data, std::u16string startWord)
    : TStdDlgForm(owner), m_browser(data, std::move(startWord))
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    if (TDlgButton* insert = Buttons().ButtonCtl(TDlgButtonKind::Ok))
        insert->SetCaption("Insérer");
    if (TDlgButton* close = Buttons().ButtonCtl(TDlgButtonKind::Cancel))
        close->SetCaption("Fermer");
    SetHelpContext(228050);
    if (auto* edit = dynamic_cast<TEdit*>(FindComponent("LookupEdt")))
        edit->OnChange = [this](TComponent* sender) {
            ControlChange(sender);
        };
    auto* list = dynamic_cast<TListBox*>(FindComponent("LookupBx"));
    if (list)
        list->OnClick = [this](TComponent* sender) {
            ControlChange(sender);
        };
    // The definitions box is created here in code and placed around the controls of the stored
    // layout.
    m_definitions = new THyperBox(this);
    m_definitions->SetParent(this);
    if (auto* label = dynamic_cast<TControl*>(FindComponent("DefLbl"))) {
        auto* edit = dynamic_cast<TControl*>(FindComponent("LookupEdt"));
        const int32_t left = label->Left();
        const int32_t top = edit ? edit->Top() : label->Top() + label->Height();
        const int32_t bottom = list ? list->Top() + list->Height() : ClientHeight() - 40;
        const int32_t margin = list ? list->Left() : 8;
        // The box lines up with the label on its left and keeps the list's left margin on its
        // right: with a client width of 500, a label at 200 and a list at 8, it is 500 - 8 - 200 =
        // 292 wide.
        m_definitions->SetBounds(left, top, ClientWidth() - margin - left, bottom - top);
    }
    m_definitions->OnLinkClick = [this](const THyperBoxHLink* link, host::TPoint, bool) {
        // The numbers are passed by value, so the link is no longer needed once ShowCurrentWord
        // replaces the text.
        if (link)
            LinkClick(link->Number1, link->Number2);
    };
}

TThesForm::~TThesForm() = default;

void TThesForm::ShowCurrentWord()
{
    // Setting the edit's text can raise OnChange; unmuted, that would reach Typed and clear the
    // history a link or suggestion has just extended.
    m_muted = true;
    auto* edit = dynamic_cast<TEdit*>(FindComponent("LookupEdt"));
    // After typing, the edit already holds the current word, so it is not rewritten and the scroll
    // position stays. After a pick or a link the word differs and the definitions start from the
    // top.
    if (edit && edit->GetWideCaption() != m_browser.Current()) {
        edit->SetWideCaption(m_browser.Current());
        m_topLine = 0;
    }
    if (auto* list = dynamic_cast<TListBox*>(FindComponent("LookupBx"))) {
        m_suggestions = m_browser.Suggestions();
        list->Items().Clear();
        if (m_suggestions.empty()) {
            list->Items().AddW(u"(Pas de suggestion)");
            // The placeholder is not a suggestion, so the list is disabled while it shows.
            list->SetEnabled(false);
        } else {
            // Rows are added in the order of Suggestions(), which lets ControlChange pass the row
            // number straight to PickSuggestion.
            for (size_t index : m_suggestions)
                list->Items().AddW(m_browser.Data().HeadWord(index));
            list->SetEnabled(true);
        }
    }
    m_definitions->Text = m_browser.DefinitionMarkup();
    m_definitions->LayoutText(0, &m_topLine);
    if (TDlgButton* insert = Buttons().ButtonCtl(TDlgButtonKind::Ok))
        insert->SetEnabled(m_browser.CanInsert());
    m_muted = false;
}

void TThesForm::ControlChange(TComponent* sender)
{
    if (m_muted)
        return;
    if (auto* edit = dynamic_cast<TEdit*>(sender)) {
        m_browser.Typed(edit->GetWideCaption());
    } else if (auto* list = dynamic_cast<TListBox*>(sender)) {
        if (list->ItemIndex() < 0)
            return;
        m_browser.PickSuggestion(size_t(list->ItemIndex()));
    }
    ShowCurrentWord();
}

void TThesForm::LinkClick(int32_t number1, int32_t number2)
{
    m_browser.FollowLink(number1, number2);
    ShowCurrentWord();
}

// The handler is a function-local static returned by reference, so assigning to the result
// replaces it for later calls.
std::function<void(model::TLanguageId language)>& ThesaurusMissingHandler()
{
    static std::function<void(model::TLanguageId)> handler = [](model::TLanguageId language) {
        // The thesauri come from the distribution's packages (French and American English): name the
        // package when it is not installed; nothing is downloaded or run.
        const std::optional<language::TSeedFile> seed =
            language::ThesaurusSeedFile(language::GetThesaurusFileName(language));
        // The package is named only when a seed file is known and its source is absent; otherwise
        // the general warning below is shown.
        if (seed && !platform::FileExists(seed->Source)) {
            const std::u16string name = model::LanguageName(language);
            ShowInformation(
                host::Utf16ToUtf8(u"Le dictionnaire des synonymes de la langue " + name) +
                " est fourni par le paquet \"" + seed->Package +
                "\" de la distribution. Installez-le avec le gestionnaire de paquets (par exemple : "
                "sudo apt install " +
                seed->Package + ") ; Corvalen le prendra en compte à son prochain démarrage.");
            return;
        }
        ShowWarningFmtW(
            "Désolé, mais le dictionnaire des synonymes n'est pas encore disponible pour la langue %s.",
            model::LanguageName(language));
    };
    return handler;
}

std::optional<std::u16string> ShowThesaurusDialog(const std::u16string& word, model::TLanguageId language)
{
    if (!language::IsThesaurusLanguage(language)) {
        ShowWarningFmtW(
            "Désolé, mais le dictionnaire des synonymes n'est pas encore disponible pour la langue %s.",
            model::LanguageName(language));
        return std::nullopt;
    }
    const std::u16string file = language::GetThesaurusFileName(language);
    // An empty file name counts as no thesaurus, and GetThesaurus is not called for it.
    const language::TThesData* data = file.empty() ? nullptr : language::GetThesaurus(file);
    if (!data) {
        ThesaurusMissingHandler()(language);
        return std::nullopt;
    }
    TThesForm form(nullptr, *data, word);
    form.SetCaption("Synonymes - " + host::Utf16ToUtf8(model::LanguageName(language)));
    // The constructor does not fill the controls with the starting word, so this call must come
    // before the modal run.
    form.ShowCurrentWord();
    if (!platform::RunModalAccepted(form))
        return std::nullopt;
    return form.Browser().Result();
}

} // namespace dialogs
