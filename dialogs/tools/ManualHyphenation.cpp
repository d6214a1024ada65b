/*
 * Asks the user where to break one word. THyphenationBox holds the geometry and the rules:
 * character boundaries, suggested points, the allowed range and the current position, with no
 * drawing of its own. The form measures the characters, builds that box, and sends the opening
 * position, clicks and customised breaks alike through Choose, which keeps the picture and the
 * buttons in step. AskManualHyphenation runs the form and turns its result into a position.
 */
#include "dialogs/tools/ManualHyphenation.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "platform/ui/ModalRun.h"
#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "language/hyphenation/HyphManager.h"
#include "layout/FontManager.h"
#include "model/Languages.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TLabel.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <cstdlib>

namespace dialogs {

namespace {

// Where the dialog was last closed, kept for the run.
struct TLastPlace {
    // False until a dialog has been closed once; the coordinates mean nothing before that.
    bool Known = false;
    int32_t Left = 0;
    // The bottom edge is kept instead of the top, so a dialog of another height still ends at the
    // same line.
    int32_t Bottom = 0;
};

TLastPlace& LastPlace()
{
    static TLastPlace place;
    return place;
}

// The word's letters: the universal font when installed, else DejaVu Sans, which every system we
// run on has and which covers the accented letters of the languages hyphenated.
std::string BoxFontName()
{
    // The font manager may not exist yet, hence the null test before its fallback name is read.
    const layout::TFontManager* fonts = layout::TFontManager::Instance();
    if (fonts && fonts->FallbackFontName() == u"Arial Unicode MS")
        return host::Utf16ToUtf8(fonts->FallbackFontName());
    return "DejaVu Sans";
}

// Red is in the lowest byte and blue in the highest, the reverse of the usual RRGGBB notation.
constexpr graphics::TColor Red = 0x0000FF;
constexpr graphics::TColor Blue = 0xFF0000;

} // namespace

// Builds one boundary more than there are characters, so that m_bounds can be indexed by any
// position from 0 to the word's length. Widths of 10 and 8 give 0, 11 and 20. A character without
// a width counts as 0 and still takes the 1 pixel gap. Negative `right` and `left` become 0.
THyphenationBox::THyphenationBox(std::u16string word, const std::vector<int32_t>& widths,
                                 std::vector<int32_t> points, int32_t right, int32_t left)
    : m_word(std::move(word)), m_points(std::move(points)), m_right(std::max(right, 0)),
      m_left(std::max(left, 0))
{
    m_bounds.push_back(0);
    for (size_t i = 0; i < m_word.size(); ++i)
        m_bounds.push_back(m_bounds.back() + (i < widths.size() ? widths[i] : 0) + 1);
}

// The last match in list order wins, which is the rightmost one only when the points are in
// ascending order.
int32_t THyphenationBox::InitialPosition() const
{
    int32_t found = -1;
    for (int32_t point : m_points)
        if (point >= FirstAllowed() && point <= LastAllowed())
            found = point;
    return found;
}

// With 8 letters, `left` 1 and `right` 2, the allowed range is 2 to 6, so 0 becomes 2 and 8
// becomes 6. A word too short for any break gives -1; this is tested first because std::clamp is
// undefined when its limits are reversed. The initial m_position equals no real position, so the
// first call returns true, even for -1.
bool THyphenationBox::SetPosition(int32_t position)
{
    if (position != -1) {
        if (FirstAllowed() > LastAllowed())
            position = -1;
        else
            position = std::clamp(position, FirstAllowed(), LastAllowed());
    }
    if (position == m_position)
        return false;
    m_position = position;
    return true;
}

int32_t THyphenationBox::PositionAt(int32_t x) const
{
    // Takes off the same 4 pixels that Paint adds in front of the first character.
    x -= 4;
    int32_t best = 0;
    // With boundaries 0, 11 and 20, a click at 19 becomes 15 and gives 1, while 20 becomes 16 and
    // gives 2. On a tie the left boundary stays. The result may lie outside the allowed range;
    // SetPosition corrects that.
    for (size_t i = 1; i < m_bounds.size(); ++i)
        if (std::abs(m_bounds[i] - x) < std::abs(m_bounds[size_t(best)] - x))
            best = int32_t(i);
    return best;
}

bool THyphenationBox::IsSuggested(int32_t position) const
{
    return std::find(m_points.begin(), m_points.end(), position) != m_points.end();
}

TManualHyphForm::TManualHyphForm(platform::TComponent* owner, std::u16string_view word,
                                 model::TLanguageId language, std::vector<int32_t> points, int32_t right,
                                 int32_t left)
    : TStdDlgForm(owner), m_language(language)
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    SetHelpContext(37520);
    SetCaption(platform::FormatMessageText("Coupe de mots manuelle : %s",
                                           host::Utf16ToUtf8(model::LanguageName(language))));
    // The form's own buttons are the row of the layout.
    Buttons().ButtonSet = 0;
    Buttons().RebuildButtons();
    auto* box = Find<platform::TPaintBox>("Box");
    std::vector<int32_t> widths;
    int32_t textHeight = 16;
    if (box) {
        graphics::TCanvas& canvas = box->Canvas();
        // The font must be set before the widths are measured. Paint changes only its colour, so
        // the drawn letters depend on this choice too.
        canvas.Font().SetName(BoxFontName());
        canvas.Font().SetSize(12);
        canvas.Font().SetStyle(graphics::fontstyle::Bold);
        // Each character is measured alone because Paint also draws them one at a time, each at
        // its own boundary.
        for (char16_t c : word)
            widths.push_back(canvas.TextWidthW(std::u16string_view(&c, 1)));
        textHeight = canvas.TextHeight();
    }
    m_box = std::make_unique<THyphenationBox>(std::u16string(word), widths, std::move(points), right, left);
    if (box) {
        // The box centred in the form, never left of the label; the form widened when needed.
        const int32_t width = m_box->Boundaries().back() + 8;
        // The layout's left margin is wanted on both sides: with a margin of 10 and a box 300
        // wide, a client area below 320 grows to 320.
        const int32_t margin = box->Left();
        if (width + 2 * margin > ClientWidth())
            SetClientWidth(width + 2 * margin);
        box->SetBounds(std::max(margin, (ClientWidth() - width) / 2), box->Top(), width, textHeight + 8);
        box->OnPaint = [this](platform::TComponent*) {
            Paint();
        };
        box->OnMouseDown = [this](platform::TComponent*, platform::TMouseButton, platform::TShiftState,
                                  int32_t x, int32_t) {
            Choose(m_box->PositionAt(x));
        };
    }
    if (auto* note = Find<platform::TControl>("NoteLbl"))
        note->SetVisible(!m_box->Points().empty());
    if (auto* customize = Find<platform::TButton>("CustomizeBtn"))
        customize->OnClick = [this](platform::TComponent*) {
            Customize();
        };
    // Comes after the layout is loaded, since the top is worked out from the form's height.
    if (const TLastPlace& place = LastPlace(); place.Known) {
        SetLeft(place.Left);
        SetTop(place.Bottom - Height());
    }
    // Comes last because it needs m_box and the buttons, and sets which of them is the default.
    Choose(m_box->InitialPosition());
}

// Remembers the place however the dialog was closed, for the next one of this run.
TManualHyphForm::~TManualHyphForm()
{
    TLastPlace& place = LastPlace();
    place.Known = true;
    place.Left = Left();
    place.Bottom = Top() + Height();
}

// The box is repainted only when the position changed, but the buttons are set every time. A
// position makes the cut button the default, -1 the other one.
void TManualHyphForm::Choose(int32_t position)
{
    if (m_box->SetPosition(position))
        if (auto* box = Find<platform::TPaintBox>("Box"))
            box->Invalidate();
    const bool cut = m_box->Position() >= 0;
    auto* cutButton = Find<platform::TButton>("CutBtn");
    auto* noCut = Find<platform::TButton>("NoCutBtn");
    if (cutButton)
        cutButton->SetEnabled(cut);
    if (cutButton && noCut) {
        cutButton->SetDefault(cut);
        noCut->SetDefault(!cut);
        platform::TButton* focus = cut ? cutButton : noCut;
        // While the button cannot take the focus, it is made the form's active control instead.
        if (focus->CanTakeFocus())
            focus->SetFocus();
        else
            SetActiveControl(focus);
    }
}

void TManualHyphForm::Customize()
{
    std::u16string hyphenated;
    for (size_t i = 0; i < m_box->Word().size(); ++i) {
        // Position i lies before the character with index i, so the hyphen is added first:
        // "maison" with a point at 3 gives "mai-son".
        if (m_box->IsSuggested(int32_t(i)))
            hyphenated += u'-';
        hyphenated += m_box->Word()[i];
    }
    language::TLangHyphData& data = language::GetHyphManager().GetLangData(m_language);
    if (!ShowHyphExceptionsDialog(data, hyphenated))
        return;
    std::vector<int32_t> points;
    // The breaks are asked for again, because the edited exceptions may have changed them.
    data.GetBreaks(m_box->Word(), points);
    m_box->SetPoints(std::move(points));
    if (auto* note = Find<platform::TControl>("NoteLbl"))
        note->SetVisible(!m_box->Points().empty());
    Choose(m_box->InitialPosition());
    // Needed even though Choose may repaint: the red marks can change while the position stays the
    // same.
    if (auto* box = Find<platform::TPaintBox>("Box"))
        box->Invalidate();
}

void TManualHyphForm::Paint()
{
    auto* control = Find<platform::TPaintBox>("Box");
    if (!control)
        return;
    graphics::TCanvas& canvas = control->Canvas();
    const int32_t w = control->Width();
    const int32_t h = control->Height();
    const std::vector<int32_t>& bounds = m_box->Boundaries();
    const int32_t n = int32_t(m_box->Word().size());
    // Indexes outside the word are clamped, since the white area below asks for one character
    // beyond the allowed range; with `right` 0 that would be past the last boundary.
    auto boundary = [&](int32_t i) {
        return 4 + bounds[size_t(std::clamp(i, 0, n))];
    };
    // Outside the allowed range light grey, inside white.
    canvas.FillRectColor(0xC0C0C0, {0, 0, w, h});
    // The white area takes in the character on each side of the outermost breaks: for allowed
    // positions 2 to 6 it runs from boundary 1 to boundary 7.
    if (m_box->FirstAllowed() <= m_box->LastAllowed())
        canvas.FillRectColor(
            0xFFFFFF, {boundary(m_box->FirstAllowed() - 1), 2, boundary(m_box->LastAllowed() + 1), h - 2});
    canvas.Brush().SetColor(graphics::ClBtnShadow);
    canvas.FrameRect({0, 0, w, h});
    canvas.Brush().SetColor(graphics::ClBtnHighlight);
    canvas.FrameRect({1, 1, w - 1, h - 1});
    // Suggestions outside the allowed range are marked too, though they cannot be chosen.
    for (int32_t point : m_box->Points())
        canvas.FillRectColor(Red, {boundary(point), 2, boundary(point) + 1, h - 2});
    // A clear brush keeps the letters' background from covering the red marks; the solid style is
    // put back after the text.
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.Font().SetColor(0x000000);
    const int32_t top = (h - canvas.TextHeight()) / 2;
    for (int32_t i = 0; i < n; ++i)
        canvas.TextOutW(boundary(i), top, std::u16string_view(&m_box->Word()[size_t(i)], 1));
    canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
    const int32_t position = m_box->Position();
    if (position < 0)
        return;
    const int32_t x = boundary(position);
    const graphics::TColor line = m_box->IsSuggested(position) ? Red : Blue;
    canvas.FillRectColor(line, {x, 7, x + 1, h - 7});
    // Two small arrows, from the top and from the bottom edge, pointing at the break.
    for (int32_t row = 0; row < 5; ++row) {
        // The rows are 9, 7, 5, 3 and 1 pixels wide, narrowing from the edge to where the line
        // starts at 7.
        const int32_t half = 4 - row;
        canvas.FillRectColor(Blue, {x - half, 2 + row, x + half + 1, 3 + row});
        canvas.FillRectColor(Blue, {x - half, h - 3 - row, x + half + 1, h - 2 - row});
    }
}

// `position` is written only for the two answers that return true; on a cancel it keeps the
// caller's value.
bool AskManualHyphenation(std::u16string_view word, model::TLanguageId language,
                          const std::vector<int32_t>& points, int32_t& position, int32_t right, int32_t left)
{
    TManualHyphForm form(nullptr, word, language, points, right, left);
    switch (platform::RunModal(form)) {
    case platform::ModalResult::Yes:
        position = form.Box().Position();
        return true;
    case platform::ModalResult::No:
        position = -1;
        return true;
    default:
        return false;
    }
}

} // namespace dialogs
