// Every stored layout of the program, read into a form in the interface's font at 96 and 120 dots per
// inch: each caption fits its control, and a label sized to its caption runs into no control beside
// it. A clipped caption ("Imprimer dans u", "Pages paires et impa") is a layout or a font that does not
// fit the texts.

#include "dialogs/tools/HyphenationDialogs.h"
#include "dialogs/format/FontFormatForm.h"
#include "dialogs/format/FormatDialogHost.h"
#include "dialogs/format/HorizontalRule.h"
#include "dialogs/format/Hyperlink.h"
#include "dialogs/format/ParFormatForm.h"
#include "dialogs/format/SymbolsForm.h"
#include "dialogs/format/TableDialogs.h"
#include "dialogs/tools/TextEncodingDialog.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "shell/update/InstallWindow.h"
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
#include "tests/platform/ui/CaptionCheck.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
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

/// What does not fit in one form read from its stored layout: one line per control.
std::vector<std::string> ClippedCaptions(TComponent* owner, const std::string& className, int32_t dotsPerInch)
{
    auto* made = new TForm(owner);
    TForm& form = *made;
    TLayoutReader reader(FindStoredLayout(className), &form);
    const host::TStatus status = reader.Read();
    if (!status)
        return {className + ": " + status.Error().Message};
    return uitest::CaptionFaults(form, className, dotsPerInch);
}

std::vector<std::string> CaptionFaults(TWinControl& form, const std::string& className, int32_t dotsPerInch)
{
    return uitest::CaptionFaults(form, className, dotsPerInch);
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

// The forms the program fills as it opens them: texts set once the layout is read (the encoding
// question of a save, the installer's pages), lists filled from data (the symbol subsets of a font),
// controls the program adds (the spin buttons of the number boxes, the button row).
TEST_P(DialogCaptionsTest, TheFormsAsTheProgramShowsThemShowWholeCaptions)
{
    model::TDoc* doc = model::CreateDocWithoutWindow();
    const std::u16string sample = u"Dupont & Fils\rLettre \u00E9 Madame";
    dialogs::THRuleEditor rule(dialogs::DefaultRuleProps(""), 9000);
    struct TCase {
        const char* Name;
        std::function<TForm*()> Make;
    };
    const TCase cases[] = {
        {"THyperlinkForm",
         [&] {
             return new dialogs::THyperlinkForm(m_owner.get(), *doc, false);
         }},
        {"TTextConvForm (saving)",
         [&] {
             return new dialogs::TTextConvForm(m_owner.get(), true, {}, sample, 0, 2);
         }},
        {"TTextConvForm (reading)",
         [&] {
             return new dialogs::TTextConvForm(m_owner.get(), false, "abc", {}, 0, 0);
         }},
        {"THRForm",
         [&] {
             return new dialogs::THRForm(m_owner.get(), rule);
         }},
        {"TTableToTextForm",
         [&] {
             return new dialogs::TTableToTextForm(m_owner.get(), 0);
         }},
        {"TInstallToForm (introduction)",
         [&] {
             return new shell::TInstallToForm(m_owner.get(), shell::TCopyDirection::ToRemovable);
         }},
        {"TInstallToForm (destination)",
         [&] {
             auto* form = new shell::TInstallToForm(m_owner.get(), shell::TCopyDirection::ToRemovable);
             form->VolumeSource = [] {
                 return std::vector<host::TVolume>{};
             };
             form->Next();
             return form;
         }},
        {"TInsertSymbolForm",
         [&] {
             return new dialogs::TInsertSymbolForm(m_owner.get(), doc);
         }},
    };
    std::string report;
    for (const TCase& c : cases) {
        TForm* form = c.Make();
        for (const std::string& fault : CaptionFaults(*form, c.Name, GetParam()))
            report += "  " + fault + "\n";
    }
    model::DestroyDocument(doc);
    EXPECT_TRUE(report.empty()) << report;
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
