// The rules of "Zoom" and "Options du spot".

#include "dialogs/tools/ZoomDialogs.h"

#include "model/DocTypes.h"

#include <algorithm>

namespace dialogs {

namespace {

/// The percentages of the first three buttons, the kinds of the others.
constexpr std::array<int32_t, 3> ButtonPercents{200, 100, 75};

} // namespace

// Shows the opening zoom without calling the apply function, so opening the dialog does not run
// the zoom command.
TZoomController::TZoomController(TZoomValue initial, model::TViewMode mode,
                                 std::function<TZoomValue(TZoomValue)> apply)
    : m_initial(initial), m_current(initial), m_apply(std::move(apply))
{
    m_state.Enabled.fill(true);
    // Draft views have no pages to fit; the draft without layout has no text width either.
    if (mode != model::TViewMode::PageLayout) {
        // Buttons 3, 5 and 6 are page width, whole pages and two pages; button 4 is text width.
        // Choose refuses a button disabled here.
        m_state.Enabled[3] = m_state.Enabled[5] = m_state.Enabled[6] = false;
        if (mode == model::TViewMode::Draft)
            m_state.Enabled[4] = false;
    }
    Show(initial);
}

void TZoomController::Show(TZoomValue shown)
{
    m_current = shown;
    m_state.Percent = shown.Percent;
    m_state.Checked = -1;
    if (shown.Kind != model::TZoomMode::None && shown.Kind <= model::TZoomMode::TwoPages) {
        // The fitting kinds follow the three percentage buttons: kind 1 checks button 3. Choose
        // does the reverse with button - 2, so both must change together.
        m_state.Checked = 2 + int32_t(shown.Kind);
    } else {
        // With no fitting kind, 100 checks button 1, while 130 matches none and leaves -1.
        for (size_t i = 0; i < ButtonPercents.size(); ++i)
            if (ButtonPercents[i] == shown.Percent)
                m_state.Checked = int32_t(i);
    }
}

void TZoomController::Apply(TZoomValue value)
{
    value.Percent = std::clamp(value.Percent, 10, 500);
    // Shows the zoom the command answers and not the one asked for, so the dialog follows what the
    // document really took.
    Show(m_apply ? m_apply(value) : value);
}

void TZoomController::Typed(int32_t percent)
{
    // Ignored here because Apply would clamp: typing the "1" of "150" would otherwise zoom to 10
    // at once.
    if (percent < 10 || percent > 500)
        return;
    Apply({percent, model::TZoomMode::None});
}

void TZoomController::Choose(int32_t button)
{
    if (button < 0 || button >= ZoomButtonCount || !m_state.Enabled[size_t(button)])
        return;
    // A fitting button keeps the current percentage and changes the kind alone.
    TZoomValue value{m_current.Percent, model::TZoomMode::None};
    if (button < 3)
        value.Percent = ButtonPercents[size_t(button)];
    else
        value.Kind = model::TZoomMode(button - 2);
    Apply(value);
}

bool TZoomController::Accept(bool editValid)
{
    // Remembered so that a Cancel arriving after OK, as the form closes, does not undo the zoom.
    m_accepted = editValid;
    return editValid;
}

void TZoomController::Cancel()
{
    if (m_accepted)
        return;
    Apply(m_initial);
}

// A minimum height of 0 means the box is clear; the height shown is then the default.
TSpotController::TSpotController(TSpotOptions options, int32_t defaultHeight)
    : m_copy(options), m_defaultHeight(defaultHeight),
      m_height(options.MinHeight > 0 ? options.MinHeight : defaultHeight),
      m_heightChecked(options.MinHeight > 0)
{
    // The level box shows the word's level, "forte" when it dims nothing.
    for (int32_t level = 0; level < 4; ++level)
        if (m_copy.Word & (spot::DimLight << level)) {
            // The lowest level set wins. The default word 201 is 0xC9, whose dimming bit is 0x08,
            // so the level is 2.
            m_level = level;
            break;
        }
}

TSpotState TSpotController::State() const
{
    TSpotState s;
    s.Paragraph = (m_copy.Word & spot::Paragraph) != 0;
    s.Blur = (m_copy.Word & spot::Blur) != 0;
    s.Dim = (m_copy.Word & spot::DimBits) != 0;
    s.DimLevel = m_level;
    s.Centred = (m_copy.Word & spot::Centred) != 0;
    s.HeightChecked = m_heightChecked;
    s.Height = m_height;
    s.HideCaret = (m_copy.Word & spot::HideCaret) != 0;
    return s;
}

// Clears the bit as it answers, so a second call gives an empty text.
std::u16string TSpotController::Activated()
{
    if (!(m_copy.Word & spot::FirstUse))
        return {};
    m_copy.Word = uint16_t(m_copy.Word & ~spot::FirstUse);
    return u"Avant sa première utilisation, veuillez choisir les options du mode Spot.";
}

void TSpotController::SetBit(uint16_t bit, bool on)
{
    m_copy.Word = uint16_t(on ? m_copy.Word | bit : m_copy.Word & ~bit);
}

// Clears all the levels before setting one, so two are never set together: level 2 gives 0x02 << 2
// = 0x08.
void TSpotController::SetDim(bool on)
{
    m_copy.Word = uint16_t(m_copy.Word & ~spot::DimBits);
    if (on)
        m_copy.Word = uint16_t(m_copy.Word | (spot::DimLight << m_level));
}

void TSpotController::SetDimLevel(int32_t level)
{
    // Remembered even while dimming is off, for SetDim to use when it is checked again.
    m_level = std::clamp(level, 0, 3);
    if (m_copy.Word & spot::DimBits)
        SetDim(true);
}

void TSpotController::SetHeightChecked(bool on, bool editValid, int32_t edit)
{
    m_heightChecked = on;
    if (!on) {
        // The height last shown stays in m_height; only the option becomes 0.
        m_copy.MinHeight = 0;
        return;
    }
    m_height = editValid ? edit : m_defaultHeight;
    m_copy.MinHeight = m_height;
}

void TSpotController::TypedHeight(int32_t pixels)
{
    // Kept for display while the box is clear, without touching the option.
    m_height = pixels;
    if (m_heightChecked)
        m_copy.MinHeight = pixels;
}

// "\v" breaks a line within the current paragraph, while "\r\r" ends a paragraph and leaves an
// empty one after it.
std::u16string SpotPreviewText(bool caretShown)
{
    const std::u16string previous = u"Ceci est le paragraphe précédent.";
    const std::u16string current = u"Ceci est le paragraphe courant.";
    const std::u16string line = u"Ceci est la ligne courante.";
    const std::u16string next = u"Ceci est le paragraphe suivant.";
    const std::u16string caret = caretShown ? u"|" : u"";
    // Three sentences a paragraph; the current one holds three lines, the caret on the second.
    return previous + previous + previous + u"\r\r" + current + u"\v" + line + caret + u"\v" + current +
           u"\r\r" + next + next + next;
}

} // namespace dialogs
