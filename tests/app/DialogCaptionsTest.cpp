// Every stored layout of the program, read into a form in the interface's font at 96 and 120 dots per
// inch: each caption fits its control, and a label sized to its caption runs into no control beside
// it. A clipped caption ("Imprimer dans u", "Pages paires et impa") is a layout or a font that does not
// fit the texts.

#include "dialogs/tools/HyphenationDialogs.h"
#include "dialogs/format/FontFormatForm.h"
#include "dialogs/format/FormatDialogHost.h"
#include "dialogs/format/ParFormatForm.h"
#include "docwindow/print/PrintDialog.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "graphics/GraphicsObjects.h"
#include "host/base/Numeric.h"
#include "host/base/Utf.h"
#include "host/gdi/DrawText.h"
#include "host/window/StdControls.h"
#include "packages/html/WebPageDialog.h"
#include "host/gdi/SystemMetrics.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TLabel.h"
#include "platform/ui/StoredLayout.h"
#include "platform/ui/TForm.h"
#include "shell/ShellLayouts.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

// Generated from resources/forms by the build.
void RegisterDocWindowLayouts();
void RegisterPanelLayouts();

namespace {

using namespace platform;

/// Every stored layout the program registers.
void RegisterEveryLayout()
{
    RegisterDocWindowLayouts();
    docwindow::RegisterPrintLayouts();
    packages::RegisterPackageLayouts();
    shell::RegisterShellLayouts();
    dialogs::RegisterToolLayouts();
    RegisterPanelLayouts();
    dialogs::RegisterFormatLayouts();
}

std::string WithoutMnemonics(std::string text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&') {
                out += text[i];
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

/// The captioned controls of a form, every level.
void CollectControls(TWinControl& parent, std::vector<TControl*>& out)
{
    for (size_t i = 0; i < parent.ControlCount(); ++i) {
        TControl* control = parent.Control(i);
        out.push_back(control);
        if (auto* windowed = dynamic_cast<TWinControl*>(control))
            CollectControls(*windowed, out);
    }
}

bool RectsOverlap(const host::TRect& a, const host::TRect& b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

host::TRect BoundsOf(const TControl& control)
{
    return {control.Left(), control.Top(), control.Left() + control.Width(),
            control.Top() + control.Height()};
}

int32_t TextWidthIn(TControl& control, const std::string& text)
{
    graphics::TCanvas canvas;
    canvas.SetHandle(&graphics::ScreenDC());
    canvas.SetFont(control.Font());
    const int32_t width = canvas.TextWidth(text);
    canvas.SetHandle(nullptr);
    return width;
}

std::vector<std::string> CaptionFaults(TForm& form, const std::string& className, int32_t dotsPerInch);

/// The rectangle of `text` broken at word ends into lines of `width`, as a label's window shows it.
host::TRect WrappedTextIn(TControl& control, const std::string& text, int32_t width)
{
    graphics::TCanvas canvas;
    canvas.SetHandle(&graphics::ScreenDC());
    canvas.SetFont(control.Font());
    host::TRect r{0, 0, width, 0};
    host::DrawText(*canvas.Handle(), host::Utf8ToUtf16(text), r,
                   host::DT_WORDBREAK | host::DT_NOPREFIX | host::DT_CALCRECT);
    canvas.SetHandle(nullptr);
    return r;
}

/// What does not fit in one form: one line per control.
std::vector<std::string> ClippedCaptions(TComponent* owner, const std::string& className, int32_t dotsPerInch)
{
    auto* made = new TForm(owner);
    TForm& form = *made;
    TLayoutReader reader(FindStoredLayout(className), &form);
    const host::TStatus status = reader.Read();
    if (!status)
        return {className + ": " + status.Error().Message};
    return CaptionFaults(form, className, dotsPerInch);
}

/// What does not fit in a form read and filled: one line per control.
std::vector<std::string> CaptionFaults(TForm& form, const std::string& className, int32_t dotsPerInch)
{
    std::vector<std::string> faults;
    form.HandleNeeded();
    std::vector<TControl*> controls;
    CollectControls(form, controls);
    // Every window made, as when the form shows: a control may size itself to its caption then.
    for (TControl* control : controls)
        if (auto* windowed = dynamic_cast<TWinControl*>(control))
            windowed->HandleNeeded();
    const int32_t groupMargin = host::MulDiv(8, dotsPerInch, 96);
    for (TControl* control : controls) {
        // A combo box's items show in its field, beside its button.
        if (auto* combo = dynamic_cast<TComboBox*>(control)) {
            const int32_t button = std::max(12, host::SystemMetrics().Metric(host::TSysMetric::VScrollWidth));
            const int32_t frame = combo->Width() - combo->ClientWidth();
            for (int32_t i = 0; i < combo->Items().Count(); ++i) {
                const std::string item = combo->Items().Get(i);
                const int32_t needed = TextWidthIn(*combo, item) + 4 + button + frame;
                if (needed > combo->Width())
                    faults.push_back(className + "." + combo->Name() + " item \"" + item + "\" needs " +
                                     std::to_string(needed) + " px, has " + std::to_string(combo->Width()));
            }
            continue;
        }
        const std::string caption = WithoutMnemonics(control->Caption());
        if (caption.empty())
            continue;
        const std::string where = className + "." + control->Name() + " \"" + caption + "\"";
        int32_t needed = 0;
        if (dynamic_cast<TButtonControl*>(control)) {
            auto* windowed = static_cast<TWinControl*>(control);
            const host::TSize size = host::ButtonSizeNeeded(windowed->GetHandle());
            needed = size.Cx;
            if (size.Cy > control->Height())
                faults.push_back(where + " needs " + std::to_string(size.Cy) + " px of height, has " +
                                 std::to_string(control->Height()));
        } else if (dynamic_cast<TGroupBox*>(control)) {
            needed = TextWidthIn(*control, caption) + 2 * groupMargin;
        } else if (auto* label = dynamic_cast<TLabel*>(control)) {
            if (!label->AutoSize()) {
                // Its window breaks the text at word ends: the lines must fit its height.
                const host::TRect text = WrappedTextIn(*control, caption, control->Width());
                needed = text.Width();
                if (text.Height() > control->Height())
                    faults.push_back(where + " needs " + std::to_string(text.Height()) +
                                     " px of height, has " + std::to_string(control->Height()));
            } else if (TWinControl* parent = label->Parent(); parent && label->Visible()) {
                // Sized to its caption: it must not run into a control that follows it on its row.
                const host::TRect bounds = BoundsOf(*label);
                if (bounds.Right > parent->ClientWidth())
                    faults.push_back(where + " runs " + std::to_string(bounds.Right - parent->ClientWidth()) +
                                     " px past the edge of " + parent->Name());
                for (size_t i = 0; i < parent->ControlCount(); ++i) {
                    TControl* other = parent->Control(i);
                    if (other == label || !other->Visible() || other->Left() <= label->Left() ||
                        dynamic_cast<TGroupBox*>(other) || std::string(other->ClassName()) == "TBevel")
                        continue;
                    if (RectsOverlap(bounds, BoundsOf(*other)))
                        faults.push_back(where + " runs " + std::to_string(bounds.Right - other->Left()) +
                                         " px into " + other->Name());
                }
            }
        }
        if (needed > control->Width())
            faults.push_back(where + " needs " + std::to_string(needed) + " px, has " +
                             std::to_string(control->Width()));
    }
    return faults;
}

class DialogCaptionsTest : public uitest::UiTest, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        RegisterEveryLayout();
        // The interface's font at this many dots per inch, and the text height the layouts are
        // scaled by, measured in it as the program does.
        m_saved = graphics::DefaultFontAttributes();
        const host::TSystemFont& message = graphics::NonClientMetrics().MessageFont;
        // Without a display the interface font has no face; the desktop's names the one its windows
        // show, the face the fixed metrics give.
        const std::u16string face =
            message.Face.empty() ? host::FixedSystemMetrics().NonClient().MessageFont.Face : message.Face;
        graphics::SetDefaultFontAttributes(host::MulDiv(message.Height, GetParam(), 96), face);
        graphics::TCanvas canvas;
        canvas.SetHandle(&graphics::ScreenDC());
        graphics::TFont font;
        canvas.SetFont(font);
        TForm::SetScreenTextHeight(std::max(1, canvas.TextHeight()));
        canvas.SetHandle(nullptr);
    }
    void TearDown() override
    {
        graphics::SetDefaultFontAttributes(m_saved.Height, m_saved.FaceName);
        TForm::SetScreenTextHeight(TForm::LayoutTextHeight);
        uitest::UiTest::TearDown();
    }

private:
    graphics::TFontAttributes m_saved;
};

TEST_P(DialogCaptionsTest, EveryCaptionFitsItsControl)
{
    std::vector<std::string> faults;
    for (const std::string& className : StoredLayoutClassNames()) {
        // The document window holds the view and its rulers, no captions.
        if (className == "TDocForm")
            continue;
        const std::vector<std::string> found = ClippedCaptions(m_owner.get(), className, GetParam());
        faults.insert(faults.end(), found.begin(), found.end());
    }
    std::string report;
    for (const std::string& fault : faults)
        report += "  " + fault + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " captions do not fit at " << GetParam()
                                << " dots per inch:\n"
                                << report;
}

// The print dialog as the program builds it: its own reading of the layout, its numbers in the page
// choices, the printer's lines; texts set once the layout is read size their controls again.
TEST_P(DialogCaptionsTest, ThePrintDialogFilledByTheProgramShowsWholeCaptions)
{
    auto* dialog = new docwindow::TPrintDlg(m_owner.get());
    ASSERT_TRUE(dialog->LayoutStatus.IsOk());
    docwindow::TPrintDialogInput input;
    input.Pages = 5;
    input.FirstPaper = {11906, 16838};
    host::TPrinterInfo queue;
    queue.Name = u"CorvalenTest";
    queue.State = u"Prête";
    queue.Model = u"Corvalen Test";
    queue.Comment = u"CorvalenTest";
    input.Printers = {queue, host::PdfFilePrinter()};
    input.Printer = u"CorvalenTest";
    dialog->Init(input);
    const std::vector<std::string> faults = CaptionFaults(*dialog, "TPrintDlg", GetParam());
    std::string report;
    for (const std::string& fault : faults)
        report += "  " + fault + "\n";
    EXPECT_TRUE(faults.empty()) << report;
}

// The font and paragraph dialogs filled by the program: the lists' longest entries fit their boxes.
TEST_P(DialogCaptionsTest, TheFormatDialogsFilledByTheProgramShowWholeEntries)
{
    model::TCharFormat characters;
    model::DefaultCharFormat(characters);
    auto* font =
        new dialogs::TFontFormatForm(m_owner.get(), characters, dialogs::FontDialogFlag::AnyHighlight,
                                     dialogs::ProgramFontNameAsker(), dialogs::LocalFormatDialogHost());
    ASSERT_TRUE(font->LayoutStatus.IsOk());
    model::TParFormat paragraph;
    model::DefaultParFormat(paragraph);
    auto* par = new dialogs::TParFormatForm(m_owner.get(), paragraph, 0, dialogs::LocalFormatDialogHost());
    ASSERT_TRUE(par->LayoutStatus.IsOk());
    std::vector<std::string> faults = CaptionFaults(*font, "TFontFormatForm", GetParam());
    const std::vector<std::string> more = CaptionFaults(*par, "TParFormatForm", GetParam());
    faults.insert(faults.end(), more.begin(), more.end());
    std::string report;
    for (const std::string& fault : faults)
        report += "  " + fault + "\n";
    EXPECT_TRUE(faults.empty()) << report;
}

INSTANTIATE_TEST_SUITE_P(DotsPerInch, DialogCaptionsTest, ::testing::Values(96, 120));

TEST(DialogLayoutsTest, EveryLayoutFileIsRegistered)
{
    RegisterEveryLayout();
    std::set<std::string> registered;
    for (const std::string& name : StoredLayoutClassNames())
        registered.insert(name);
    const char* sourceDir = std::getenv("CORVALEN_SOURCE_DIR");
    ASSERT_TRUE(sourceDir && *sourceDir);
    const std::filesystem::path source = sourceDir;
    size_t files = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(source);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        const std::filesystem::path relative = it->path().lexically_relative(source);
        const std::string top = relative.begin()->string();
        // The test and fuzzing layouts, the build folders and hidden folders are not the program's.
        if (top == "tests" || top == "fuzz" || top == "bench" || top.rfind("build", 0) == 0 ||
            top[0] == '.') {
            it.disable_recursion_pending();
            continue;
        }
        if (it->path().extension() != ".lfm")
            continue;
        ++files;
        const std::filesystem::directory_entry& entry = *it;
        EXPECT_TRUE(registered.count(entry.path().stem().string())) << relative << " is not registered";
    }
    EXPECT_GT(files, 0u);
}

} // namespace
