/*
 * Measures whether the texts of a form fit the controls that show them and collects one line per
 * misfit. CaptionFaults first makes the windows, then goes through the controls at every depth and
 * picks a measure by kind: item widths for combo boxes, the needed size for buttons, wrapped lines
 * for fixed labels, overlap for labels that size themselves. The button row of a standard dialog
 * is checked last, by rectangles alone. Faults are gathered in one vector, so a single run reports
 * them together.
 */
#include "tests/platform/ui/CaptionCheck.h"

#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "host/base/Numeric.h"
#include "host/base/Utf.h"
#include "host/gdi/DrawText.h"
#include "host/gdi/SystemMetrics.h"
#include "host/window/StdControls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TLabel.h"
#include "platform/dialogs/DialogForms.h"

#include <algorithm>
#include <string_view>

namespace uitest {

using namespace platform;

// "&Annuler" gives "Annuler" and "a && b" gives "a & b". Working byte by byte is fine for UTF-8,
// where '&' does not occur inside a longer character.
std::string WithoutMnemonics(std::string text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A '&' at the very end has no letter to mark and is kept as text.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            // For "&&" the index now stands on the second mark, which falls through to the line
            // after the block and is added once.
            if (text[i] != '&') {
                out += text[i];
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

namespace {

/// The controls under a parent, every level.
void CollectControls(TWinControl& parent, std::vector<TControl*>& out)
{
    // The parent itself is not put in the list, so a caller that needs the root has to handle it
    // separately.
    for (size_t i = 0; i < parent.ControlCount(); ++i) {
        TControl* control = parent.Control(i);
        out.push_back(control);
        if (auto* windowed = dynamic_cast<TWinControl*>(control))
            CollectControls(*windowed, out);
    }
}

bool RectsOverlap(const host::TRect& a, const host::TRect& b)
{
    // The comparisons are strict, so edges that merely touch do not overlap: a right edge at 100
    // and a left edge at 100 are clear of each other.
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// Left and Top count from the parent, so these rectangles can be compared between controls of the
// same parent only.
host::TRect BoundsOf(const TControl& control)
{
    return {control.Left(), control.Top(), control.Left() + control.Width(),
            control.Top() + control.Height()};
}

/// Controls that hold or frame others: what stands on them is not in their way.
bool IsContainer(const TControl& control)
{
    // The casts also accept derived classes. The names must match exactly.
    const std::string_view name = control.ClassName();
    return dynamic_cast<const TGroupBox*>(&control) || dynamic_cast<const TPanel*>(&control) ||
           name == "TBevel" || name == "TPageControl" || name == "TTabSheet" || name == "TScrollBox";
}

int32_t TextWidthIn(TControl& control, const std::string& text)
{
    graphics::TCanvas canvas;
    canvas.SetHandle(&graphics::ScreenDC());
    canvas.SetFont(control.Font());
    const int32_t width = canvas.TextWidth(text);
    // The canvas only borrows the shared screen context, so it lets go of it before it is
    // destroyed.
    canvas.SetHandle(nullptr);
    return width;
}

/// The rectangle of `text` broken at word ends into lines of `width`, as a label's window shows it.
host::TRect WrappedTextIn(TControl& control, const std::string& text, int32_t width)
{
    graphics::TCanvas canvas;
    canvas.SetHandle(&graphics::ScreenDC());
    canvas.SetFont(control.Font());
    // The height starts at 0 and is filled in by DT_CALCRECT, which measures without painting.
    // DT_NOPREFIX matters because the caption has already lost its marks: a '&' still there is a
    // real character.
    host::TRect r{0, 0, width, 0};
    host::DrawText(*canvas.Handle(), host::Utf8ToUtf16(text), r,
                   host::DT_WORDBREAK | host::DT_NOPREFIX | host::DT_CALCRECT);
    canvas.SetHandle(nullptr);
    return r;
}

/// The label sized to its caption runs into no control that follows it on its row, and not past its
/// parent's edge.
void LabelRunsInto(TLabel& label, const std::string& where, std::vector<std::string>& faults)
{
    TWinControl* parent = label.Parent();
    if (!parent || !label.Visible())
        return;
    // A label that sizes itself has bounds that follow its text, so a caption too long shows as a
    // rectangle reaching too far. With a right edge at 310 in a parent 300 wide, the fault says 10
    // px.
    const host::TRect bounds = BoundsOf(label);
    if (bounds.Right > parent->ClientWidth())
        faults.push_back(where + " runs " + std::to_string(bounds.Right - parent->ClientWidth()) +
                         " px past the edge of " + parent->Name());
    for (size_t i = 0; i < parent->ControlCount(); ++i) {
        TControl* other = parent->Control(i);
        // What follows it on its row; a control it stands beside on the left is the one it names.
        if (other == &label || !other->Visible() || other->Left() <= label.Left() || IsContainer(*other))
            continue;
        if (RectsOverlap(bounds, BoundsOf(*other)))
            faults.push_back(where + " runs into " +
                             (other->Name().empty() ? other->ClassName() : other->Name()));
    }
}

/// The OK, Appliquer and Annuler row of a standard dialog stands clear of every other control.
void ButtonRowRunsInto(TWinControl& root, const std::string& name, std::vector<std::string>& faults)
{
    // Other forms and panels have no such row and yield no fault here.
    auto* dialog = dynamic_cast<TStdDlgForm*>(&root);
    if (!dialog)
        return;
    std::vector<TControl*> row;
    for (const TDlgButtonKind kind : {TDlgButtonKind::Ok, TDlgButtonKind::Apply, TDlgButtonKind::Cancel})
        if (TDlgButton* button = dialog->Buttons().ButtonCtl(kind); button && button->Visible())
            row.push_back(button);
    for (TControl* button : row) {
        TWinControl* parent = button->Parent();
        if (!parent)
            continue;
        for (size_t i = 0; i < parent->ControlCount(); ++i) {
            TControl* other = parent->Control(i);
            // The buttons of the row are not compared with one another, only with the other
            // visible controls of their parent.
            if (!other->Visible() || std::find(row.begin(), row.end(), other) != row.end())
                continue;
            if (RectsOverlap(BoundsOf(*button), BoundsOf(*other)))
                faults.push_back(name + " button \"" + WithoutMnemonics(button->Caption()) + "\" runs into " +
                                 (other->Name().empty() ? other->ClassName() : other->Name()));
        }
    }
}

} // namespace

std::vector<std::string> CaptionFaults(TWinControl& root, const std::string& name, int32_t dotsPerInch)
{
    std::vector<std::string> faults;
    // The root is not in the collected list, so its window is made here, ahead of those of its
    // children.
    root.HandleNeeded();
    std::vector<TControl*> controls;
    CollectControls(root, controls);
    // Every window made, as when the form shows: a control may size itself to its caption then.
    for (TControl* control : controls)
        if (auto* windowed = dynamic_cast<TWinControl*>(control))
            windowed->HandleNeeded();
    // 8 px at 96 dots per inch, 12 px at 144.
    const int32_t groupMargin = host::MulDiv(8, dotsPerInch, 96);
    for (TControl* control : controls) {
        // A combo box's items show in its field, beside its button.
        if (auto* combo = dynamic_cast<TComboBox*>(control)) {
            const int32_t button = std::max(12, host::SystemMetrics().Metric(host::TSysMetric::VScrollWidth));
            // What the border takes from the width, both sides together.
            const int32_t frame = combo->Width() - combo->ClientWidth();
            for (int32_t i = 0; i < combo->Items().Count(); ++i) {
                const std::string item = combo->Items().Get(i);
                // A text of 100 px with a 17 px button and a 4 px frame needs 100 + 4 + 17 + 4 =
                // 125 px, so a box 120 px wide is reported.
                const int32_t needed = TextWidthIn(*combo, item) + 4 + button + frame;
                if (needed > combo->Width())
                    faults.push_back(name + "." + combo->Name() + " item \"" + item + "\" needs " +
                                     std::to_string(needed) + " px, has " + std::to_string(combo->Width()));
            }
            // A combo box is judged by its items alone, and its own caption is not measured.
            continue;
        }
        const std::string caption = WithoutMnemonics(control->Caption());
        if (caption.empty())
            continue;
        const std::string where = name + "." + control->Name() + " \"" + caption + "\"";
        // Stays 0 for kinds that have no measure below, so the width test at the end reports
        // nothing for them.
        int32_t needed = 0;
        if (dynamic_cast<TButtonControl*>(control)) {
            auto* windowed = static_cast<TWinControl*>(control);
            // The size is asked of the window, which is one reason the windows were made
            // beforehand. Buttons are checked for height as well as width.
            const host::TSize size = host::ButtonSizeNeeded(windowed->GetHandle());
            needed = size.Cx;
            if (size.Cy > control->Height())
                faults.push_back(where + " needs " + std::to_string(size.Cy) + " px of height, has " +
                                 std::to_string(control->Height()));
        } else if (dynamic_cast<TGroupBox*>(control)) {
            // One margin on each side: at 96 dots per inch a caption of 100 px needs 116.
            needed = TextWidthIn(*control, caption) + 2 * groupMargin;
        } else if (auto* label = dynamic_cast<TLabel*>(control)) {
            if (!label->AutoSize()) {
                // Its window breaks the text at word ends: the lines must fit its height.
                const host::TRect text = WrappedTextIn(*control, caption, control->Width());
                // The text was wrapped to the control's own width, so a wider result means that a
                // piece could not be broken to fit.
                needed = text.Width();
                if (text.Height() > control->Height())
                    faults.push_back(where + " needs " + std::to_string(text.Height()) +
                                     " px of height, has " + std::to_string(control->Height()));
            } else {
                // The width of such a label follows its caption, so it cannot be too narrow. What
                // counts is what it runs into.
                LabelRunsInto(*label, where, faults);
            }
        }
        if (needed > control->Width())
            faults.push_back(where + " needs " + std::to_string(needed) + " px, has " +
                             std::to_string(control->Width()));
    }
    ButtonRowRunsInto(root, name, faults);
    return faults;
}

} // namespace uitest
