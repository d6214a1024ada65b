/*
 * Checks the registry through which the model reaches the services around it. While a service is
 * not installed, a null object answers with a fixed default and reports the call by name to a log
 * that the tests read. The fakes install themselves when constructed, so their scope decides who
 * answers. Registry and log are shared by the whole process, which makes the order of
 * construction, clearing and checking matter in each test.
 */
#include "model/Services.h"

#include "DocTestSupport.h"
#include "ModelTestSupport.h"

#include "host/base/ServiceRegistry.h"
#include "model/Colors.h"
#include "model/Handles.h"
#include "model/TDoc.h"
#include "model/TLine.h"

#include <gtest/gtest.h>

#include <functional>

using namespace model;

// What the model answers while nothing above it is installed: the documented
// default, and a report naming the call.
TEST(ServicesTest, NullObjectsAnswerTheDocumentedDefaultsAndReportTheCall)
{
    TDoc doc;
    TLine line;
    // An unusual width, so that an answer taken from the line can be told from a constant default.
    line.Width = 4321;
    struct TCase {
        const char* Call;
        // The call is wrapped in a function so that it runs inside the loop, after the log has
        // been cleared, and not while the table is built.
        std::function<bool()> AnswersDefault;
    };
    const TCase cases[] = {
        {"model::TModelOptions::MeasurementUnit",
         [] {
             return model::Services().Options().MeasurementUnit() == 0;
         }},
        {"model::TModelOptions::NewDocumentIndex",
         [] {
             return model::Services().Options().NewDocumentIndex() == 1;
         }},
        {"model::TModelOptions::PlainTextEncoding",
         [] {
             return model::Services().Options().PlainTextEncoding() == 1;
         }},
        {"model::TPlatformServices::AskWithButtons",
         [] {
             // With nobody to ask, the answer is the button that declines: No when only Yes and No
             // are offered, Cancel as soon as Cancel is among them.
             return model::Services().Platform().AskWithButtons(
                        u"?", MessageButtons::Yes | MessageButtons::No, -1) == ModalResult::No &&
                    model::Services().Platform().AskWithButtons(
                        u"?", MessageButtons::Yes | MessageButtons::No | MessageButtons::Cancel, -1) ==
                        ModalResult::Cancel;
         }},
        {"model::TPlatformServices::DefaultTableFileName",
         [] {
             return model::Services().Platform().DefaultTableFileName().empty();
         }},
        {"model::TDocWindowFactory::CreateWindow",
         [&] {
             return !model::Services().DocWindows().CreateWindow(doc);
         }},
        {"model::TShellServices::IsApplicationClosing",
         [] {
             return !model::Services().Shell().IsApplicationClosing();
         }},
        {"model::TFormatDialogs::BorderWidthToText",
         [] {
             // The text is the width divided by 20, 30 / 20 = 1.5, written with the decimal comma
             // of the French locale.
             return model::Services().FormatDialogs().BorderWidthToText(30) == u"1,5";
         }},
        {"model::TViewServices::LaidOutPageCount",
         [&] {
             return model::Services().View().LaidOutPageCount(doc) == 0;
         }},
        {"model::TViewServices::LineWidthFromBox",
         [&] {
             // The null view has no box to measure and falls back on the line's own Width.
             return model::Services().View().LineWidthFromBox(line) == 4321;
         }},
        {"model::TDocEditingServices::IsFirstOfBorderGroup",
         [&] {
             return model::Services().Editing().IsFirstOfBorderGroup(doc, 0);
         }},
        {"model::TFileServices::LoadDocument",
         [&] {
             // The call goes through a free function, yet the report must name the service method,
             // which shows that the function passes the request on.
             return !LoadDocumentFile(doc, u"/a.rtf");
         }},
        {"model::TLineFitting::BeginParagraphFitting",
         [&] {
             // A new document already has paragraph 0, so it can be dereferenced without adding
             // one.
             return !model::Services().LineFitting().BeginParagraphFitting(*doc.Paragraph(0));
         }},
        {"model::TSpellcheckFacts::DictionaryCount",
         [] {
             return model::Services().Spellcheck().DictionaryCount() == 0;
         }},
        {"model::TFontFacts::FontOfName",
         [] {
             return model::Services().Fonts().FontOfName(u"Arial") == TFontHandle::None;
         }},
        {"model::TPaletteGraphics::SystemColor",
         [] {
             return model::Services().Palette().SystemColor(5) == 0xFFFFFFu;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Call);
        // Without this, a name reported by an earlier row or while the document was built could
        // satisfy the check below.
        host::ClearUninstalledCalls();
        EXPECT_TRUE(c.AnswersDefault());
        EXPECT_TRUE(host::WasUninstalledCallReported(c.Call));
    }
}

TEST(ServicesTest, ADocumentWithEveryServiceInstalledCallsNoNullObject)
{
    // The fakes are declared before the document and outside its block because the document still
    // calls services while it is destroyed. The count is taken after the block to include those
    // calls, and it needs a log that is empty when the test starts.
    TFakeOptions options;
    TFakeWindowFactory windows;
    TFakeShell shell;
    TFakeControlBoard board;
    TFakeView view;
    TFakeDocEditing editing;
    {
        TDoc doc(TDocKind::WithWindow);
        doc.View().SetZoom(150);
        doc.View().SetViewMode(TViewMode::Draft);
        doc.View().ScrollTo(host::TPoint{0, 40});
    }
    EXPECT_EQ(host::UninstalledCallCount(), 0u) << ::testing::PrintToString(host::UninstalledCalls());
}

TEST(ServicesTest, ADocumentWithoutServicesSaysWhatItCouldNotAsk)
{
    {
        // The document asks the factory for a window while it is constructed; the null factory
        // returns none, and the document must work without it.
        TDoc doc(TDocKind::WithWindow);
        doc.View().SetZoom(150);
        EXPECT_EQ(doc.Window(), nullptr) << "no factory, no window";
    }
    // These checks follow the block because DocumentDestroyed is reported only when the document
    // goes away.
    EXPECT_TRUE(host::WasUninstalledCallReported("model::TDocWindowFactory::CreateWindow"));
    EXPECT_TRUE(host::WasUninstalledCallReported("model::TControlBoardServices::ResetFindOrigin"));
    EXPECT_TRUE(host::WasUninstalledCallReported("model::TControlBoardServices::DocumentDestroyed"));
}

TEST(ServicesTest, InstallingUninstallingAndResetting)
{
    TModelRegistry& registry = model::Services();
    // Keeps the null object's address, so that the test can later recognise its return.
    TViewServices& null = registry.View();
    {
        TFakeView view; // installs itself while it lives
        EXPECT_EQ(&registry.View(), &view);
        TFakeView other;
        EXPECT_EQ(&registry.View(), &other) << "the last installed answers";
        // Uninstall acts only if the given object is the one installed. Since other has replaced
        // view, this must leave other in place.
        registry.Uninstall(&view);
        EXPECT_EQ(&registry.View(), &other) << "uninstalling another object changes nothing";
    }
    // Locals are destroyed in reverse order, other before view, and after both the same null
    // object answers again.
    EXPECT_EQ(&registry.View(), &null);

    TFakeFonts fonts;
    TFakeLayout fitting;
    EXPECT_EQ(&registry.Fonts(), &fonts);
    EXPECT_EQ(&registry.LineFitting(), &fitting);
    // Both fakes are still alive here, so it is the reset itself that makes the registry let go of
    // them.
    host::ResetServiceRegistries();
    EXPECT_NE(&registry.Fonts(), &fonts);
    EXPECT_NE(&registry.LineFitting(), &fitting);
}
