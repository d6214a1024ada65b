#include "panels/search/FindReplaceForm.h"

#include "panels/Services.h"
#include "host/base/Numeric.h"
#include "host/base/TickClock.h"
#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "model/TDoc.h"
#include "panels/board/ControlBoards.h"
#include "panels/search/BatchFindReplace.h"
#include "panels/search/FindFormatBar.h"
#include "panels/search/SavedSearches.h"
#include "panels/search/TFindPanel.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TPageControl.h"
#include "platform/dialogs/Menus.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/SystemHelpers.h"
#include "platform/Services.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <memory>

void RegisterPanelLayouts();

namespace panels::search {

using namespace editing::search;

using namespace platform;

namespace {

const char* const WrapQuestion =
    "Corvalen a atteint une des extrémités du document.\rVoulez-vous reprendre la recherche à partir de "
    "l'autre extrémité ?";
constexpr int WrapConfirmation = 14;
const char* const RestQuestion =
    "La recherche est terminée en ce qui concerne la sélection visée.\rVoulez-vous poursuivre la recherche à "
    "travers le reste du document ?";
constexpr int RestConfirmation = 30;
// The same questions while a header or footer is being edited.
const char* const HeaderFooterWrapQuestion =
    "Corvalen a atteint une des extrémités de l'en-tête/pied de page.\rVoulez-vous reprendre la recherche à "
    "partir de l'autre extrémité ?";
const char* const HeaderFooterRestQuestion =
    "La recherche est terminée en ce qui concerne la sélection visée.\rVoulez-vous poursuivre la recherche à "
    "travers le reste de l'en-tête ou du pied de page ?";

constexpr int32_t OptionsHeight = 80;
constexpr int32_t BaseHeight = 145;
/// How much lower the replacement's label and box sit while the options show.
constexpr int32_t ReplaceDrop = 40;
/// The room the replacement's format row takes on the replace page with the options.
constexpr int32_t ReplaceFormatRowsHeight = 80;

/// A height of the stored layout at the screen's text size, as the layout's controls were scaled.
int32_t ScaledHeight(int32_t height)
{
    const int32_t text = platform::TForm::ScreenTextHeight();
    return text > 0 ? host::MulDiv(height, text, platform::TForm::LayoutTextHeight) : height;
}

} // namespace

/// The wrap question and the messages as message boxes.
class TFindReplaceForm::TBoxPrompts : public TSearchPrompts {
public:
    bool AskWrapAround(bool) override
    {
        return AskConfirmation(InHeaderFooter ? HeaderFooterWrapQuestion : WrapQuestion,
                               TMessageKind::Confirmation, WrapConfirmation) == ModalResult::Yes;
    }
    bool AskRestOfDocument() override
    {
        return AskConfirmation(InHeaderFooter ? HeaderFooterRestQuestion : RestQuestion,
                               TMessageKind::Confirmation, RestConfirmation) == ModalResult::Yes;
    }
    void ShowInformation(std::u16string_view text) override
    {
        platform::ShowInformation(host::Utf16ToUtf8(text));
    }
    /// Polls once a second: pending paints are done and the keys pressed meanwhile are taken
    /// (Escape cancels, the others are dropped); timers and other messages wait for the search.
    bool Cancelled() override
    {
        if (m_cancelled)
            return true;
        const uint64_t now = host::TickCount64();
        if (host::TicksBetween(m_lastPoll, now) < PollIntervalMs)
            return false;
        m_lastPoll = now;
        host::TMsg message;
        while (
            host::PeekMessage(message, host::NullHwnd, host::WM_KEYFIRST, host::WM_KEYLAST, host::PM_REMOVE))
            if (message.Message == host::WM_KEYDOWN && message.WParam == host::vk::Escape)
                m_cancelled = true;
        return m_cancelled;
    }
    /// A new run: the first poll comes a second after it starts.
    void StartRun()
    {
        m_cancelled = false;
        m_lastPoll = host::TickCount64();
    }

private:
    static constexpr uint64_t PollIntervalMs = 1000;
    uint64_t m_lastPoll = 0;
    bool m_cancelled = false;
};

template <typename T> T* TFindReplaceForm::Find(const char* name) const
{
    return dynamic_cast<T*>(FindComponent(name));
}

TFindReplaceForm::TFindReplaceForm(TComponent* owner)
    : TFloatingNonModalForm(owner), m_boxPrompts(std::make_unique<TBoxPrompts>())
{
    static const bool registered = (RegisterPanelLayouts(), true);
    (void)registered;
    LayoutStatus = LoadStoredLayout();
    SetHelpContext(6000);
    Document = [] {
        return platform::Services().ShellHooks().ActiveDocument();
    };
    auto click = [this](const char* name, void (TFindReplaceForm::*action)()) {
        if (auto* control = Find<TControl>(name))
            control->OnClick = [this, action](TComponent*) {
                (this->*action)();
            };
    };
    click("FindNextBtn", &TFindReplaceForm::FindNextClick);
    click("FindAllBtn", &TFindReplaceForm::FindAllClick);
    click("RplcBtn", &TFindReplaceForm::ReplaceClick);
    click("RplcAllBtn", &TFindReplaceForm::ReplaceAllClick);
    click("MoreLessBtn", &TFindReplaceForm::MoreLessClick);
    click("CloseBtn", &TFindReplaceForm::CloseClick);
    for (const char* name :
         {"WildcardChkBx", "WholeWordsChkBx", "MatchChkBx", "FindFmtChkBx", "RplcFmtChkBx"})
        click(name, &TFindReplaceForm::ControlChange);
    // Each side's format bar sits under its box, right-aligned.
    for (const TSearchBox side : {TSearchBox::Find, TSearchBox::Replace}) {
        auto* bar =
            new TFindFormatBar(this, side, [] { return panels::Services().FindWindow().CommandHost(); });
        if (auto* box = Find<TControl>(side == TSearchBox::Find ? "FindCmbBx" : "ReplaceCmbBx")) {
            bar->SetParent(box->Parent());
            const int32_t height = box->Height();
            const int32_t width = TFindFormatBar::WidthFor(height);
            bar->SetBounds(box->Left() + box->Width() - width, box->Top() + height + 2, width, height);
        }
    }
    // Where the controls that move with the options stand while the options are hidden.
    for (const char* name :
         {"ReplaceLbl", "ReplaceCmbBx", "ReplaceSpecialBtn", "RplcFmtChkBx", "ReplaceFormatBar",
          "SearchScopeLbl", "SearchScopeLbl2", "SelRadBtn", "WholeDocRadBtn", "OptPanel"})
        if (auto* control = Find<TControl>(name))
            m_baseTops.push_back({control, control->Top()});
    if (auto* pages = Find<TControl>("PageControl"))
        m_basePageHeight = pages->Height();
    if (auto* direction = Find<TComboBox>("DirectionCmbBx")) {
        direction->Items().Add("Vers le haut");
        direction->Items().Add("Vers le bas");
        direction->OnChange = [this](TComponent*) {
            ControlChange();
        };
    }
    for (const char* name : {"FindCmbBx", "ReplaceCmbBx"})
        if (auto* box = Find<TComboBox>(name))
            box->OnChange = [this, box](TComponent*) {
                // Tabs and line ends typed or pasted into a box show as their codes.
                const std::u16string text = box->GetWideCaption();
                const std::u16string coded = BoxText(text);
                if (coded != text)
                    box->SetWideCaption(coded);
            };
    for (const TSearchBox box : {TSearchBox::Find, TSearchBox::Replace})
        if (auto* button = Find<TControl>(box == TSearchBox::Find ? "FindSpecialBtn" : "ReplaceSpecialBtn"))
            button->OnClick = [this, box, button](TComponent*) {
                const host::TPoint corner = button->ClientToScreen({0, button->Height()});
                SpecialMenu(box).Popup(corner.X, corner.Y);
            };
    if (auto* pages = Find<TPageControl>("PageControl")) {
        // The sheets join the book as the layout reader finishes them, the last first: the find page
        // is put back in front.
        auto* replaceSheet = Find<TTabSheet>("ReplaceSht");
        if (auto* findSheet = Find<TTabSheet>("FindSht");
            findSheet && replaceSheet && findSheet->PageIndex() != 0) {
            replaceSheet->SetPageControl(nullptr);
            replaceSheet->SetPageControl(pages);
        }
        pages->OnChange = [this, pages, replaceSheet](TComponent*) {
            if (!m_ready)
                return;
            m_state.Page = pages->ActivePage() == replaceSheet ? TSearchPage::Replace : TSearchPage::Find;
            Relayout();
        };
    }
    m_state.Load(platform::GetOptionsHolder().FindReplace);
    m_state.HistoryLimit = platform::GeneralOptions().Histories;
    Relayout();
}

TFindReplaceForm::~TFindReplaceForm() = default;

std::u16string TFindReplaceForm::FindBoxText()
{
    auto* box = Find<TComboBox>("FindCmbBx");
    return box ? BoxText(box->GetWideCaption()) : std::u16string();
}

std::u16string TFindReplaceForm::ReplaceBoxText()
{
    auto* box = Find<TComboBox>("ReplaceCmbBx");
    return box ? BoxText(box->GetWideCaption()) : std::u16string();
}

void TFindReplaceForm::SetFindBoxText(std::u16string_view text)
{
    if (auto* box = Find<TComboBox>("FindCmbBx"))
        box->SetWideCaption(BoxText(text));
}

void TFindReplaceForm::SetReplaceBoxText(std::u16string_view text)
{
    if (auto* box = Find<TComboBox>("ReplaceCmbBx"))
        box->SetWideCaption(BoxText(text));
}

void TFindReplaceForm::InsertSpecialCode(TSearchBox box, char16_t letter)
{
    auto* combo = Find<TComboBox>(box == TSearchBox::Find ? "FindCmbBx" : "ReplaceCmbBx");
    if (!combo)
        return;
    const char16_t code[] = {u'^', letter};
    combo->SetSelTextW(std::u16string_view(code, 2));
    SetActiveControl(combo);
}

TPopupMenu& TFindReplaceForm::SpecialMenu(TSearchBox box)
{
    TPopupMenu*& menu = m_specialMenus[box == TSearchBox::Find ? 0 : 1];
    if (menu)
        return *menu;
    menu = new TPopupMenu(this);
    for (const TSpecialCode& code : SpecialCodes(box)) {
        auto* item = new TMenuItem(menu);
        item->SetCaption(code.Caption);
        const char16_t letter = code.Letter;
        item->OnClick = [this, box, letter](TMenuItem*) {
            InsertSpecialCode(box, letter);
        };
        menu->Items()->Add(item);
    }
    return *menu;
}

TSavedSearch TFindReplaceForm::CaptureSearch()
{
    ReadBoxes();
    return CaptureCurrentSearch(m_state);
}

void TFindReplaceForm::ApplySearch(const TSavedSearch& search)
{
    ApplySavedSearch(search, m_state);
    SetFindBoxText(m_state.FindText);
    SetReplaceBoxText(m_state.ReplaceText);
    Relayout();
}

TBatchRun TFindReplaceForm::RunBatch(std::u16string_view batch, const std::vector<TSavedSearch>& searches,
                                     const std::vector<model::TDoc*>& documents)
{
    if (m_busy)
        return TBatchRun{.Cancelled = true};
    m_busy = true;
    ReadBoxes();
    m_boxPrompts->StartRun();
    TBatchRun run = search::RunBatch(batch, searches, documents, m_state, SearchPrompts());
    m_busy = false;
    return run;
}

namespace {

/// The window's prompts while browsing: no wrap, no question, no "not found".
class TBrowsePrompts final : public TSearchPrompts {
public:
    explicit TBrowsePrompts(TSearchPrompts& inner) : m_inner(inner) {}
    bool AskWrapAround(bool) override { return false; }
    void ShowInformation(std::u16string_view text) override
    {
        if (text != NotFoundMessage)
            m_inner.ShowInformation(text);
    }
    bool Cancelled() override { return m_inner.Cancelled(); }

private:
    TSearchPrompts& m_inner;
};

} // namespace

bool TFindReplaceForm::BrowseBySearch(bool upward)
{
    if (m_busy)
        return false;
    model::TDoc* doc = Document ? Document() : nullptr;
    if (!doc)
        return false;
    if (!m_state.FindDone) {
        OpenOnPage(TSearchPage::Find);
        return false;
    }
    m_busy = true;
    ReadBoxes();
    m_boxPrompts->StartRun();
    TBrowsePrompts prompts(SearchPrompts());
    TDocumentSearch search(prompts);
    search.SetBrowsing(true);
    TSearchSettings settings = m_state.Settings();
    settings.Flags = uint8_t(upward ? settings.Flags | FindFlag::Upward : settings.Flags & ~FindFlag::Upward);
    const bool found = search.Prepare(settings, false) && search.FindNext(*doc);
    ResetFindOrigin(*doc);
    m_busy = false;
    return found;
}

TSearchPrompts& TFindReplaceForm::SearchPrompts()
{
    return Prompts ? *Prompts : *m_boxPrompts;
}

void TFindReplaceForm::ReadBoxes()
{
    m_state.FindText = FindBoxText();
    m_state.ReplaceText = ReplaceBoxText();
}

void TFindReplaceForm::ControlChange()
{
    if (!m_ready)
        return;
    uint8_t flags = m_state.Flags & FindFlag::WholeWords;
    auto ticked = [this](const char* name) {
        auto* box = Find<TCheckBox>(name);
        return box && box->Checked();
    };
    if (ticked("MatchChkBx"))
        flags |= FindFlag::MatchCase;
    if (ticked("WildcardChkBx"))
        flags |= FindFlag::Wildcards;
    // While wildcards are on the whole-words box is disabled and its bit kept; the box is read only
    // while it was enabled.
    if (!(flags & FindFlag::Wildcards) && !(m_state.Flags & FindFlag::Wildcards)) {
        flags &= uint8_t(~FindFlag::WholeWords);
        if (ticked("WholeWordsChkBx"))
            flags |= FindFlag::WholeWords;
    }
    if (auto* direction = Find<TComboBox>("DirectionCmbBx"); direction && direction->ItemIndex() == 0)
        flags |= FindFlag::Upward;
    m_state.Flags = flags;
    // An unticked format box searches or applies no format.
    if (!ticked("FindFmtChkBx"))
        m_state.FindFormat.Clear();
    if (!ticked("RplcFmtChkBx"))
        m_state.ReplaceFormat.Clear();
    Relayout();
}

bool TFindReplaceForm::FormatTicked(TSearchBox side)
{
    auto* box = Find<TCheckBox>(side == TSearchBox::Find ? "FindFmtChkBx" : "RplcFmtChkBx");
    return box && box->Checked();
}

void TFindReplaceForm::SetFormatTicked(TSearchBox side, bool ticked)
{
    auto* box = Find<TCheckBox>(side == TSearchBox::Find ? "FindFmtChkBx" : "RplcFmtChkBx");
    if (!box || box->Checked() == ticked)
        return;
    box->SetChecked(ticked);
    ControlChange();
}

void TFindReplaceForm::Relayout()
{
    m_ready = false;
    const bool replace = m_state.Page == TSearchPage::Replace;
    if (auto* pages = Find<TPageControl>("PageControl"))
        if (auto* sheet = Find<TTabSheet>(replace ? "ReplaceSht" : "FindSht"))
            pages->SetActivePage(sheet);
    for (const char* name : {"ReplaceLbl", "ReplaceCmbBx", "ReplaceSpecialBtn", "RplcBtn", "RplcAllBtn"})
        if (auto* control = Find<TControl>(name))
            control->SetVisible(replace);
    if (auto* control = Find<TControl>("RplcFmtChkBx"))
        control->SetVisible(replace && m_state.OptionsShown);
    for (const char* name : {"FindFmtChkBx", "OptPanel"})
        if (auto* control = Find<TControl>(name))
            control->SetVisible(m_state.OptionsShown);
    // A side with a format (from a saved search) shows its box ticked.
    if (auto* box = Find<TCheckBox>("FindFmtChkBx"); box && !m_state.FindFormat.IsEmpty())
        box->SetChecked(true);
    if (auto* box = Find<TCheckBox>("RplcFmtChkBx"); box && !m_state.ReplaceFormat.IsEmpty())
        box->SetChecked(true);
    if (auto* box = Find<TCheckBox>("WholeWordsChkBx")) {
        box->SetChecked(m_state.WholeWordsShown());
        box->SetEnabled(!(m_state.Flags & FindFlag::Wildcards));
    }
    if (auto* box = Find<TCheckBox>("WildcardChkBx"))
        box->SetChecked(m_state.Flags & FindFlag::Wildcards);
    if (auto* box = Find<TCheckBox>("MatchChkBx"))
        box->SetChecked(m_state.Flags & FindFlag::MatchCase);
    if (auto* direction = Find<TComboBox>("DirectionCmbBx"))
        direction->SetItemIndex(m_state.Flags & FindFlag::Upward ? 0 : 1);
    if (auto* button = Find<TControl>("MoreLessBtn"))
        button->SetCaption(m_state.OptionsShown ? "Moins" : "Plus");
    // A side's format bar shows with the options while its box is ticked, and describes its format.
    for (const TSearchBox side : {TSearchBox::Find, TSearchBox::Replace}) {
        auto* bar = Find<TFindFormatBar>(side == TSearchBox::Find ? "FindFormatBar" : "ReplaceFormatBar");
        if (!bar)
            continue;
        bar->SetVisible(m_state.OptionsShown && FormatTicked(side) && (side == TSearchBox::Find || replace));
        bar->ShowFormat(side == TSearchBox::Find ? m_state.FindFormat : m_state.ReplaceFormat);
    }
    // With the options the replacement sits lower, below the find side's format row; on the replace
    // page the scope line and the options go lower still, under the replacement's format row.
    const int32_t replaceDrop = m_state.OptionsShown ? ScaledHeight(ReplaceDrop) : 0;
    const int32_t lowerDrop = m_state.OptionsShown && replace ? ScaledHeight(ReplaceFormatRowsHeight) : 0;
    for (const auto& [control, top] : m_baseTops) {
        const std::string_view name = control->Name();
        const bool replaceSide = name.starts_with("Replace") || name.starts_with("Rplc");
        control->SetTop(top + (replaceSide ? replaceDrop : lowerDrop));
    }
    if (auto* pages = Find<TControl>("PageControl"))
        pages->SetHeight(m_basePageHeight + lowerDrop);
    const int32_t height = ScaledHeight(BaseHeight + (m_state.OptionsShown ? OptionsHeight : 0)) + lowerDrop;
    const int32_t growth = height - ClientHeight();
    SetClientSize(ClientWidth(), height);
    KeepOnWorkArea(growth);
    m_ready = true;
}

void TFindReplaceForm::KeepOnWorkArea(int32_t growth)
{
    if (!Visible() || growth == 0)
        return;
    const host::TRect area = platform::GetWorkArea();
    if (area.IsEmpty())
        return;
    if (growth > 0 && Top() + Height() > area.Bottom) {
        // Grown past the bottom of the work area: the window goes up to show it all.
        SetTop(std::max(area.Top, area.Bottom - Height()));
    } else if (growth < 0 && Top() + Height() - growth >= area.Bottom) {
        // It touched the bottom before shrinking: it stays against it.
        SetTop(std::min(Top() - growth, area.Bottom - Height()));
    }
}

void TFindReplaceForm::OpenOnPage(TSearchPage page, bool textFromDocument, bool pageMayServe)
{
    m_state.Page = page;
    if (textFromDocument)
        if (model::TDoc* doc = Document ? Document() : nullptr) {
            const std::u16string text = FindTextFromDocument(*doc, m_state.Flags & FindFlag::Wildcards);
            if (!text.empty())
                SetFindBoxText(text);
        }
    Relayout();
    ShowScope();
    if (pageMayServe && panels::Services().FindWindow().FindPageInstead()) {
        ShowBoardPage(platform::TBoardPageId::Find);
        editing::Services().MainWindow().UpdateUINow();
        if (TFindPanel* panel = GetFindPanel()) {
            if (page == TSearchPage::Replace && !m_state.OptionsShown)
                panel->MoreLessClick();
            panel->FocusFindBox();
        }
        return;
    }
    ShowFloating(true);
    if (auto* box = Find<TComboBox>("FindCmbBx"))
        SetActiveControl(box);
}

void TFindReplaceForm::RunSearchCommand(TSearchCommand command)
{
    const TSearchAction action = m_state.Decide(command, BoardPageShown(platform::TBoardPageId::Find));
    if (action == TSearchAction::OpenFindPage || action == TSearchAction::OpenReplacePage) {
        OpenOnPage(action == TSearchAction::OpenFindPage ? TSearchPage::Find : TSearchPage::Replace);
        return;
    }
    Run(action);
}

void TFindReplaceForm::Run(TSearchAction action)
{
    if (m_busy)
        return;
    model::TDoc* doc = Document ? Document() : nullptr;
    if (!doc)
        return;
    m_busy = true;
    ReadBoxes();
    m_state.ScopeChoice = ChosenScope();
    m_boxPrompts->StartRun();
    TDocumentSearch search(SearchPrompts());
    if (action == TSearchAction::Nothing) {
        // Select all: not a command of its own for the repeat.
        m_state.AddToHistory(m_state.FindHistory, m_state.FindText);
        if (search.Prepare(m_state.Settings(), false)) {
            m_state.UpdateScope(*doc, m_state.ScopeChoice);
            search.SetScope(&m_state.Scope);
            search.SelectAll(*doc);
            m_state.NoteSearchEnd(*doc);
        }
    } else {
        m_state.Run(action, *doc, search);
    }
    ShowState();
    m_busy = false;
}

void TFindReplaceForm::ShowScope()
{
    model::TDoc* doc = Document ? Document() : nullptr;
    const bool choice = doc && m_state.OffersScopeChoice(*doc);
    const bool goesOn = doc && m_state.GoesOn(*doc);
    if (auto* label = Find<TControl>("SearchScopeLbl")) {
        label->SetCaption(goesOn ? ScopeLabel(m_state.Scope.State) : "");
        label->SetVisible(!choice);
    }
    for (const char* name : {"SearchScopeLbl2", "SelRadBtn", "WholeDocRadBtn"})
        if (auto* control = Find<TControl>(name))
            control->SetVisible(choice);
    // The label shares its place with the replace side's format box.
    if (auto* formatBox = Find<TControl>("RplcFmtChkBx"); formatBox && formatBox->Visible())
        if (auto* label = Find<TControl>("SearchScopeLbl2"))
            label->SetVisible(false);
    if (!choice)
        return;
    const bool selection = DetermineSearchScope(*doc, FindBoxText(), m_state.Flags & FindFlag::Wildcards) ==
                           TScopeState::Selection;
    if (auto* button = Find<TRadioButton>(selection ? "SelRadBtn" : "WholeDocRadBtn"))
        button->SetChecked(true);
}

std::optional<TScopeState> TFindReplaceForm::ChosenScope()
{
    auto* selection = Find<TRadioButton>("SelRadBtn");
    if (!selection || !selection->Visible())
        return std::nullopt;
    return selection->Checked() ? TScopeState::Selection : TScopeState::Document;
}

void TFindReplaceForm::ShowState()
{
    ShowScope();
    auto fill = [this](const char* name, const std::vector<std::u16string>& history) {
        if (auto* box = Find<TComboBox>(name)) {
            const std::u16string text = box->GetWideCaption();
            box->Items().Clear();
            for (const std::u16string& item : history)
                box->Items().Add(host::Utf16ToUtf8(item));
            box->SetWideCaption(text);
        }
    };
    fill("FindCmbBx", m_state.FindHistory);
    fill("ReplaceCmbBx", m_state.ReplaceHistory);
}

void TFindReplaceForm::FindNextClick()
{
    Run(TSearchAction::FindNext);
}

void TFindReplaceForm::FindAllClick()
{
    Run(TSearchAction::Nothing);
}

void TFindReplaceForm::ReplaceClick()
{
    Run(TSearchAction::ReplaceNext);
}

void TFindReplaceForm::ReplaceAllClick()
{
    Run(TSearchAction::ReplaceAll);
}

void TFindReplaceForm::MoreLessClick()
{
    m_state.OptionsShown = !m_state.OptionsShown;
    if (!m_state.OptionsShown) {
        for (const char* name : {"FindFmtChkBx", "RplcFmtChkBx"})
            if (auto* box = Find<TCheckBox>(name))
                box->SetChecked(false);
        m_state.FindFormat.Clear();
        m_state.ReplaceFormat.Clear();
    }
    Relayout();
    ShowScope();
}

void TFindReplaceForm::CloseClick()
{
    Hide();
}

void TFindReplaceForm::VisibleChanging()
{
    if (Visible())
        ResetAllFindOrigins();
    TFloatingNonModalForm::VisibleChanging();
}

namespace {
std::unique_ptr<TFindReplaceForm>& Instance()
{
    static std::unique_ptr<TFindReplaceForm> form;
    return form;
}
} // namespace

TFindReplaceForm& GetFindReplaceForm()
{
    if (!Instance())
        Instance() = std::make_unique<TFindReplaceForm>(nullptr);
    return *Instance();
}

bool IsFindReplaceFormShown()
{
    return Instance() && Instance()->Visible();
}

bool IsSearchRunning()
{
    return Instance() && Instance()->Busy();
}

void FreeFindReplaceForm()
{
    if (Instance())
        Instance()->State().Save(platform::GetOptionsHolder().FindReplace);
    Instance().reset();
}

} // namespace panels::search
