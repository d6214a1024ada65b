// The wizard's form: the step's panel shown, the others hidden; every control hands its change to
// the wizard and shows the state again.

#include "dialogs/tools/PersonalizeWizard.h"
#include "platform/ui/ModalRun.h"

#include "graphics/Canvas.h"
#include "graphics/GraphicsObjects.h"
#include "host/base/TickClock.h"
#include "host/base/Utf.h"
#include "host/window/MessageQueue.h"
#include "dialogs/tools/HyphenationDialogs.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TGUIColorPal.h"
#include "platform/controls/TTrackBar.h"
#include "platform/dialogs/ColorPalForms.h"
#include "platform/settings/ColorModes.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TControl.h"

#include <random>

namespace dialogs {

using namespace platform;

namespace {

// The radio buttons of a choice, in the order of their values.
constexpr const char* SizeRadios[] = {"SmallRdBtn", "NormalRdBtn", "LargeRdBtn"};
constexpr const char* DocBarRadios[] = {"DocBarInsideRdBtn", "DocBarTopRdBtn", "DocBarBottomRdBtn",
                                        "DocBarLeftRdBtn", "DocBarRightRdBtn"};
// The constructor and ShowState loop to the literal counts 3, 5 and 3, so an entry added to one of
// these arrays also needs its two loops changed. The index itself is the value sent to the wizard:
// "DocBarBottomRdBtn", at 2, calls SetDocBarPosition(2).
constexpr const char* BoardRadios[] = {"BoardLeftRdBtn", "BoardRightRdBtn", "BoardBothRdBtn"};

// Called by the timer that the constructor starts. `object` is the form, passed to SetTimer as
// `this`, so the form must still exist at each call; its destructor stops the timer for that
// reason. The wizard gets the time and the random number as arguments.
void WizardTick(void* object, host::THwnd, uintptr_t, uint32_t)
{
    // The fixed seed gives the same sequence of numbers in every run of the program. Being static,
    // the generator goes on from where it was when the wizard is opened a second time.
    static std::minstd_rand random(12345);
    auto& form = *static_cast<TPersonalizeForm*>(object);
    form.Wizard().Tick(int64_t(host::TickCount64()), uint32_t(random()));
}

} // namespace

// Handlers, lists and the timer are set up before the first ShowState. The wizard is kept by
// reference and must outlive the form; `host` serves only here, to give the font names.
TPersonalizeForm::TPersonalizeForm(TComponent* owner, TPersonalizeWizard& wizard, TPersonalizeHost& host)
    : TFormEx(owner), m_wizard(wizard)
{
    RegisterToolLayouts();
    // The controls come from the layout, so it is loaded before the first Find. A control that is
    // not found is passed over, and the result of the loading stays in LayoutStatus.
    LayoutStatus = LoadStoredLayout();
    // Gives one radio button its action. The handler outlives this constructor, so it copies the
    // action and the button's pointer instead of referring to the locals.
    auto radio = [this](const char* name, std::function<void()> action) {
        if (auto* button = Find<TRadioButton>(name))
            button->OnClick = [this, button, action](TComponent*) {
                // Two filters. m_filling drops a change that comes from ShowState's own
                // SetChecked, which would otherwise go back to the wizard and start ShowState
                // again. Checked() lets the chosen button of a group act and not the one losing
                // its mark.
                if (!m_filling && button->Checked())
                    Act(action);
            };
    };
    auto check = [this](const char* name, std::function<void(bool)> action) {
        if (auto* box = Find<TCheckBox>(name))
            box->OnClick = [this, box, action](TComponent*) {
                // Checked() is read inside the action, at the time of the click, not when the
                // handler is set.
                if (!m_filling)
                    Act([box, action] { action(box->Checked()); });
            };
    };
    radio("PartitionedRdBtn", [this] { m_wizard.SetClassic(false); });
    radio("ClassicRdBtn", [this] { m_wizard.SetClassic(true); });
    // `size` is captured by value so that each handler keeps its own number; a reference would
    // point to a loop variable that is gone.
    for (uint8_t size = 0; size < 3; ++size)
        radio(SizeRadios[size], [this, size] { m_wizard.SetButtonSize(size); });
    radio("CompactRdBtn", [this] { m_wizard.SetCompactSpacing(true); });
    radio("WideSpacingRdBtn", [this] { m_wizard.SetCompactSpacing(false); });
    check("DocBarChkBx", [this](bool on) { m_wizard.SetDocBarShown(on); });
    for (uint8_t place = 0; place < 5; ++place)
        radio(DocBarRadios[place], [this, place] { m_wizard.SetDocBarPosition(place); });
    check("OneDocChkBx", [this](bool on) { m_wizard.SetNoDocBarForOneDocument(on); });
    check("AutoHideChkBx", [this](bool on) { m_wizard.SetAutoHideToolbars(on); });
    check("BoardChkBx", [this](bool on) { m_wizard.SetBoardShown(on); });
    for (uint8_t side = 0; side < 3; ++side)
        radio(BoardRadios[side], [this, side] { m_wizard.SetBoardSide(side); });
    check("RulersChkBx", [this](bool on) { m_wizard.SetRulers(on); });
    check("SoundsChkBx", [this](bool on) { m_wizard.SetTypingSounds(on); });
    check("BackupsChkBx", [this](bool on) { m_wizard.SetBackups(on); });
    if (auto* combo = Find<TComboBox>("ModeCmbBx")) {
        combo->SetStyle(csDropDownList);
        // The place in this list is the mode number given to SetColourMode and shown again from
        // state.ColourMode: 0, 1 and 2 in this order.
        for (const char16_t* mode : {u"Clair", u"Sombre", u"Perso"})
            combo->Items().AddW(mode);
        combo->OnChange = [this, combo](TComponent*) {
            // Without a selection the index is -1, which as a uint8_t would be 255 and which
            // SetColourMode would cut down to 2, choosing the last mode. The test keeps that out.
            if (!m_filling && combo->ItemIndex() >= 0)
                Act([this, combo] { m_wizard.SetColourMode(uint8_t(combo->ItemIndex())); });
        };
    }
    check("FollowSystemChkBx", [this](bool on) { m_wizard.SetColourModeFollowsSystem(on); });
    if (auto* combo = Find<TComboBox>("SchemeCmbBx")) {
        combo->SetStyle(csDropDownList);
        // Only the index goes to the wizard, which asks for the same list again to find the
        // scheme. The items must therefore stay in the order of ListBuiltInColorSchemes, unsorted
        // and unfiltered.
        for (const auto& [name, scheme] : platform::ListBuiltInColorSchemes())
            combo->Items().Add(name);
        combo->OnChange = [this, combo](TComponent*) {
            if (!m_filling && combo->ItemIndex() >= 0)
                Act([this, combo] { m_wizard.SetColourScheme(combo->ItemIndex()); });
        };
    }
    // No colour is handed over here: InterfaceColourChanged only has the host refresh itself.
    if (auto* picker = Find<TGUIColorPalComboBox>("UIColorCmb"))
        picker->Form().Picker().OnChange = [this](TComponent*) {
            if (!m_filling)
                Act([this] { m_wizard.InterfaceColourChanged(); });
        };
    // The list is kept because the combo box gives back an index, which the handler below and
    // ShowState translate through m_fonts. Both must have the same order.
    m_fonts = host.FontNames();
    if (auto* combo = Find<TComboBox>("FontCmbBx")) {
        combo->SetStyle(csDropDownList);
        for (const std::u16string& font : m_fonts)
            combo->Items().AddW(font);
        combo->OnChange = [this, combo](TComponent*) {
            const int32_t index = combo->ItemIndex();
            // The size 0 lies outside the range SetFont accepts, so the current size stays and
            // only the font changes.
            if (!m_filling && index >= 0 && index < int32_t(m_fonts.size()))
                Act([this, index] { m_wizard.SetFont(m_fonts[size_t(index)], 0); });
        };
    }
    if (auto* combo = Find<TComboBox>("SizeCmbBx")) {
        combo->SetStyle(csDropDownList);
        // Item 0 is 8 pt and item 8 is 16 pt. ShowState uses the same first size and bounds, so a
        // change here has to be made there too.
        for (int32_t points = 8; points <= 16; ++points)
            combo->Items().AddW(host::Utf8ToUtf16(std::to_string(points) + " pt"));
        combo->OnChange = [this, combo](TComponent*) {
            // Sizes travel in half points: item 3 is 11 pt and gives 2 * (8 + 3) = 22. The empty
            // name leaves the font as it is.
            if (!m_filling && combo->ItemIndex() >= 0)
                Act([this, combo] { m_wizard.SetFont(u"", 2 * (8 + combo->ItemIndex())); });
        };
    }
    // Push buttons need no m_filling test, since ShowState only changes their caption, visibility
    // or enabled state.
    auto button = [this](const char* name, std::function<void()> action) {
        if (auto* control = Find<TButton>(name))
            control->OnClick = [this, action](TComponent*) {
                Act(action);
            };
    };
    button("BackBtn", [this] { m_wizard.Back(); });
    // Next returns true once the wizard is finished, which on the last step happens through
    // Close(true). The modal result then ends the dialog; on the other steps Act shows the new
    // step.
    button("NextBtn", [this] {
        if (m_wizard.Next())
            SetModalResult(ModalResult::Ok);
    });
    button("InfoBtn", [this] { m_wizard.ShowInfo(); });
    button("CustomizeBackupsBtn", [this] { m_wizard.CustomizeBackups(); });
    // Cancel asks for confirmation and returns false when the user declines, in which case the
    // form stays open on the same step.
    button("CancelBtn", [this] {
        if (m_wizard.Cancel())
            SetModalResult(ModalResult::Cancel);
    });
    // Covers closing by other ways than the buttons. Finished() comes first so that a wizard
    // already closed by Next or Cancel does not ask its question again.
    OnCloseQuery = [this](TComponent*, bool& canClose) {
        canClose = m_wizard.Finished() || m_wizard.Cancel();
    };
    if (auto* bar = Find<TProgressBar>("StepProgress"))
        bar->SetRange(0, PersonalizeStepCount);
    // The two bands are painted; the labels and the progress bar of the layout keep the texts and
    // the places, hidden.
    for (const char* name : {"StepWordLbl", "StepNumLbl", "TitleLbl", "StepProgress"})
        if (auto* control = dynamic_cast<TControl*>(FindComponent(name)))
            control->SetVisible(false);
    OnPaint = [this](TComponent*) {
        PaintBands();
    };
    // The timer belongs to no window, so the form is passed along as the callback's object. With
    // 50 ms between ticks, the wizard's delays of 100 ms and more are kept closely enough.
    m_timer = host::SetTimer(host::NullHwnd, 0, 50, &WizardTick, this);
    ShowState();
}

/// The picture above the step: a page being dressed, a row of colour swatches and the brush that
/// lays them, in a square as large as the room left; drawn with rectangles so that it scales.
static void PaintWizardPicture(graphics::TCanvas& canvas, const host::TRect& room)
{
    // The square takes three quarters of the shorter dimension and is centred: a room of 160 by
    // 300 gives a side of 120 and a left margin of 20. Under 24 pixels nothing is drawn, which
    // also covers the empty room PaintBands passes when the text stands too high.
    const int32_t side = std::min(room.Width(), room.Height()) * 3 / 4;
    if (side < 24)
        return;
    const int32_t left = room.Left + (room.Width() - side) / 2;
    const int32_t top = room.Top + (room.Height() - side) / 2;
    // Positions are hundredths of the side. Each edge is computed from its own sum rather than
    // from a rounded width, so rectangles that share an edge meet exactly. With a side of 120, x =
    // 8 and w = 62 run from 9 to 84.
    const auto at = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
        return host::TRect{left + x * side / 100, top + y * side / 100, left + (x + w) * side / 100,
                           top + (y + h) * side / 100};
    };
    constexpr graphics::TColor Ink = 0x800000, Frame = 0x696969, Paper = 0xFFFFFF, Lines = 0xC0C0C0,
                               Bar = 0xEE687B;
    // The page, its title bar and its lines.
    const host::TRect page = at(8, 6, 62, 80);
    canvas.FillRectColor(Frame, page);
    canvas.FillRectColor(Paper, {page.Left + 1, page.Top + 1, page.Right - 1, page.Bottom - 1});
    canvas.FillRectColor(Bar, at(12, 11, 54, 9));
    for (int32_t line = 0; line < 6; ++line)
        canvas.FillRectColor(Lines, at(14, 28 + line * 9, line % 3 == 2 ? 30 : 48, 3));
    // The swatches, overlapping the page's corner.
    const graphics::TColor swatches[] = {0x3C14DC, 0x00A5FF, 0x32CD9A, 0xFF901E};
    for (int32_t i = 0; i < 4; ++i) {
        const host::TRect swatch = at(46 + i * 13, 70, 12, 12);
        canvas.FillRectColor(Frame, swatch);
        canvas.FillRectColor(swatches[i],
                             {swatch.Left + 1, swatch.Top + 1, swatch.Right - 1, swatch.Bottom - 1});
    }
    // The brush: its handle going up to the right, its ferrule and its tip on the first swatch.
    for (int32_t step = 0; step < 8; ++step)
        canvas.FillRectColor(Ink, at(72 + step * 3, 54 - step * 5, 5, 6));
    canvas.FillRectColor(Frame, at(66, 58, 8, 7));
    canvas.FillRectColor(swatches[0], at(62, 64, 6, 5));
}

// Draws both bands from the places of the hidden layout controls, so moving those in the layout
// moves the painting. If one of them is missing, nothing is painted.
void TPersonalizeForm::PaintBands()
{
    // Colours as the system gives them: blue, green, red from the low byte up.
    constexpr graphics::TColor LeftBand = 0xF0F0F0, TopBand = 0xF5F5F5, Ink = 0x800000, Frame = 0x696969,
                               Fill = 0xEE687B;
    auto* title = Find<TLabel>("TitleLbl");
    auto* word = Find<TLabel>("StepWordLbl");
    auto* number = Find<TLabel>("StepNumLbl");
    auto* progress = Find<TProgressBar>("StepProgress");
    auto* firstPanel = dynamic_cast<TControl*>(FindComponent("Step0Pnl"));
    if (!title || !word || !number || !progress || !firstPanel)
        return;
    const TPersonalizeState state = m_wizard.State();
    const host::TRect client = GetClientRect();
    // The left band ends midway between the progress bar and the pages, the top band likewise above
    // the pages.
    const int32_t left = (progress->Left() + progress->Width() + firstPanel->Left()) / 2;
    const int32_t top = (title->Top() + title->Height() + firstPanel->Top()) / 2;
    graphics::TCanvas& canvas = Canvas();
    canvas.FillRectColor(LeftBand, {0, 0, left, client.Bottom});
    canvas.FillRectColor(Ink, {left - 1, 0, left, client.Bottom});
    canvas.FillRectColor(TopBand, {left, 0, client.Right, top});
    canvas.FillRectColor(Ink, {left, top - 1, client.Right, top});
    canvas.SetFont(Font());
    canvas.Font().SetSize(16);
    canvas.Font().SetStyle(graphics::fontstyle::Bold);
    canvas.Font().SetColor(Ink);
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    // Text wider than the band starts at 0 instead of at a negative position, so its beginning
    // stays visible.
    auto centred = [&canvas, left](const std::u16string& text, int32_t y) {
        canvas.TextOutW(std::max(0, (left - canvas.TextWidthW(text)) / 2), y, text);
    };
    const int32_t lineHeight = canvas.TextHeight() * 5 / 4;
    // The text starts half a line above the label's place, and the picture ends a third of a line
    // higher still. With a label at 200 and lines of 24, the word is at 188 and the picture's room
    // ends at 180.
    const int32_t wordTop = word->Top() - lineHeight / 2;
    PaintWizardPicture(canvas, {0, 0, left - 1, std::max(0, wordTop - lineHeight / 3)});
    // Set again after the picture, so that the text does not depend on what the drawing leaves in
    // the canvas.
    canvas.Font().SetColor(Ink);
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    centred(u"Étape", wordTop);
    centred(state.StepText, wordTop + lineHeight);
    canvas.TextOutW(title->Left(), std::max(0, (top - canvas.TextHeight()) / 2), state.Title);
    // The progress: framed, filled in proportion to the step.
    const host::TRect bar{progress->Left(), std::max(progress->Top(), wordTop + 2 * lineHeight + 4),
                          progress->Left() + progress->Width(), 0};
    // Only the left, top and right of `bar` are used, its bottom being 0; the height comes from
    // the control. Its top is pushed down when the two lines of text would reach it.
    const host::TRect frame{bar.Left, bar.Top, bar.Right, bar.Top + progress->Height()};
    canvas.FillRectColor(Frame, frame);
    canvas.FillRectColor(LeftBand, {frame.Left + 1, frame.Top + 1, frame.Right - 1, frame.Bottom - 1});
    // The current step counts as done: with 120 pixels inside the frame and nine steps, step 2
    // fills 120 * 3 / 9 = 40, and the last step fills them all.
    const int32_t filled = (frame.Width() - 2) * (state.Step + 1) / PersonalizeStepCount;
    canvas.FillRectColor(Fill, {frame.Left + 1, frame.Top + 1, frame.Left + 1 + filled, frame.Bottom - 1});
}

// The timer holds a bare pointer to this form; a tick after the destruction would use freed
// memory. A zero m_timer means that there is no timer to stop.
TPersonalizeForm::~TPersonalizeForm()
{
    if (m_timer)
        host::KillTimer(host::NullHwnd, m_timer);
}

// Runs a user's change, then shows what the wizard really holds, so a value it limited or refused
// is corrected on screen. Once the wizard is finished there is no step left to show.
void TPersonalizeForm::Act(const std::function<void()>& action)
{
    action();
    if (m_wizard.Finished())
        return;
    ShowState();
}

void TPersonalizeForm::ShowState()
{
    // Stays set until the last line, so that filling the controls does not count as the user's
    // choices. An early return added in between would leave the handlers deaf.
    m_filling = true;
    const TPersonalizeState state = m_wizard.State();
    // The panels are found by number, Step0Pnl to Step8Pnl, so their names must follow the order
    // of the wizard's steps.
    for (int32_t step = 0; step < PersonalizeStepCount; ++step)
        if (auto* panel = dynamic_cast<TControl*>(FindComponent("Step" + std::to_string(step) + "Pnl")))
            panel->SetVisible(step == state.Step);
    if (auto* label = Find<TLabel>("TitleLbl"))
        label->SetWideCaption(state.Title);
    if (auto* label = Find<TLabel>("StepNumLbl"))
        label->SetWideCaption(state.StepText);
    if (auto* bar = Find<TProgressBar>("StepProgress"))
        bar->SetPosition(state.Step + 1);
    // The title, the step and the progress are painted by PaintBands, so a new state needs a
    // repaint as well as new captions.
    Invalidate();
    auto show = [this](const char* name, bool shown) {
        if (auto* control = dynamic_cast<TControl*>(FindComponent(name)))
            control->SetVisible(shown);
    };
    auto setRadio = [this](const char* name, bool on) {
        if (auto* radio = Find<TRadioButton>(name))
            radio->SetChecked(on);
    };
    auto setCheck = [this](const char* name, bool on) {
        if (auto* box = Find<TCheckBox>(name))
            box->SetChecked(on);
    };
    show("BackBtn", state.BackVisible);
    show("InfoBtn", state.InfoVisible);
    if (auto* next = Find<TButton>("NextBtn"))
        next->SetWideCaption(state.NextCaption);
    setRadio("PartitionedRdBtn", !state.Classic);
    setRadio("ClassicRdBtn", state.Classic);
    for (uint8_t size = 0; size < 3; ++size)
        setRadio(SizeRadios[size], state.ButtonSize == size);
    setRadio("CompactRdBtn", state.CompactSpacing);
    setRadio("WideSpacingRdBtn", !state.CompactSpacing);
    setCheck("DocBarChkBx", state.DocBarShown);
    show("DocBarPosPnl", state.DocBarShown);
    for (uint8_t place = 0; place < 5; ++place)
        setRadio(DocBarRadios[place], state.DocBarPosition == place);
    setCheck("OneDocChkBx", state.NoDocBarForOneDocument);
    setCheck("AutoHideChkBx", state.AutoHideToolbars);
    setCheck("BoardChkBx", state.BoardShown);
    show("BoardSidePnl", state.BoardShown);
    for (uint8_t side = 0; side < 3; ++side)
        setRadio(BoardRadios[side], state.BoardSide == side);
    if (auto* combo = Find<TComboBox>("ModeCmbBx"))
        combo->SetItemIndex(state.ColourMode);
    show("FollowSystemChkBx", state.AutomaticColourVisible);
    show("FollowSystemLbl2", state.AutomaticColourVisible);
    setCheck("FollowSystemChkBx", state.ColourModeFollowsSystem);
    if (auto* combo = Find<TComboBox>("SchemeCmbBx"))
        combo->SetItemIndex(state.ColourScheme);
    if (auto* picker = Find<TGUIColorPalComboBox>("UIColorCmb"))
        picker->Invalidate();
    // With one ruler shown out of two the state is grey, which the box must be allowed to take
    // before it is set.
    if (auto* box = Find<TCheckBox>("RulersChkBx")) {
        box->SetAllowGrayed(true);
        box->SetState(CheckBoxStateOf(state.Rulers));
    }
    // A font missing from the list, such as one named by the template but not offered by the host,
    // leaves the box without a selection; the wizard keeps its name.
    if (auto* combo = Find<TComboBox>("FontCmbBx")) {
        const auto font = std::find(m_fonts.begin(), m_fonts.end(), state.Font);
        combo->SetItemIndex(font == m_fonts.end() ? -1 : int32_t(font - m_fonts.begin()));
    }
    // 22 half points is item 22 / 2 - 8 = 3, or 11 pt. An odd value such as 21, or one beyond 16
    // to 32, has no item and clears the selection.
    if (auto* combo = Find<TComboBox>("SizeCmbBx"))
        combo->SetItemIndex(state.HalfPoints % 2 == 0 && state.HalfPoints >= 16 && state.HalfPoints <= 32
                                ? state.HalfPoints / 2 - 8
                                : -1);
    show("SoundsChkBx", state.SoundsVisible);
    setCheck("SoundsChkBx", state.SoundsOn);
    setCheck("BackupsChkBx", state.Backups);
    if (auto* customize = Find<TButton>("CustomizeBackupsBtn"))
        customize->SetEnabled(state.Backups);
    m_filling = false;
}

// The scopes fix the order of the end: the form goes first because it refers to the wizard, then
// the wizard, and the message appears when both are gone.
void ShowPersonalizeWizard(TPersonalizeHost& host, bool firstStart)
{
    std::string message;
    {
        TPersonalizeWizard wizard(host, firstStart);
        {
            TPersonalizeForm form(nullptr, wizard, host);
            platform::RunModal(form);
        }
        // A modal run that ended without Next or Cancel finishing the wizard counts as a cancel,
        // so the options go back to what they were.
        if (!wizard.Finished())
            wizard.Close(false);
        // Read after the closing, since an unfinished wizard gives an empty text, and copied out
        // before the wizard is destroyed.
        message = wizard.ClosingMessage();
    }
    if (!message.empty())
        platform::ShowInformation(message);
}

} // namespace dialogs
