/*
 * Runs real document windows in a GoogleTest fixture, with the shell, language tools and hot keys
 * replaced by fakes. SetUp installs the services and builds an MDI main form; Open loads RTF from
 * memory, shows its window and adds the document to Docs. Key, Type and MouseAt send input through
 * the host and pump messages before they return, so a test can check the result on its next line.
 * The message box presenter is shared by the whole process, so SetUp points it at the current
 * fixture's MessageBoxes and puts its answer back to Cancel. TearDown destroys documents before
 * the frame and resets the service registries last.
 */
#include "DocWindowTestSupport.h"

#include "docwindow/TDocFormWindow.h"
#include "docwindow/dnd/DragDrop.h"
#include "docwindow/input/Mouse.h"
#include "docwindow/view/LineGeometry.h"
#include "layout/Box.h"
#include "layout/LineFitting.h"
#include "model/TCompoundFragment.h"
#include "model/TLine.h"
#include "docwindow/Ticks.h"
#include "host/base/ServiceRegistry.h"
#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Window.h"
#include "layout/FontManager.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "platform/Services.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/MessageBoxes.h"
#include "app/Startup.h"

namespace dwtest {

// The call is recorded before anything is inserted, so a test without a Target can still check the
// paths and mode. With a Target, the window's own InsertDroppedFiles does the work with the same
// mode.
void TFakeDragDropShell::OpenDroppedFiles(const std::vector<std::u16string>& paths, int32_t mode)
{
    Opened.emplace_back(paths, mode);
    if (Target)
        docwindow::InsertDroppedFiles(*Target, paths, mode);
}

// The name is made from the raw number, so language 1036 reads "Langue 1036" and a test can
// predict it without a table of names.
std::u16string TFakeLanguage::LanguageName(model::TLanguageId language)
{
    return u"Langue " + host::Utf8ToUtf16(std::to_string(model::Raw(language)));
}

namespace {
/// Records the boxes and answers them with the script.
class TScriptedBoxes final : public platform::TMessageBoxPresenter {
public:
    // Borrowed, not owned: it points into the running fixture, and SetUp sets it again for the
    // next test. Null means the boxes are answered but not recorded.
    std::vector<std::string>* Texts = nullptr;
    platform::ModalResult Answer = platform::ModalResult::Cancel;
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        if (Texts)
            Texts->emplace_back(text);
        return Answer;
    }
};
} // namespace

// Created at first use and not deleted, so the presenter outlives each fixture that installs it
// and needs no destruction order at exit.
static TScriptedBoxes& Boxes()
{
    static auto* boxes = new TScriptedBoxes;
    return *boxes;
}

void TDocWindowTest::SetUpTestSuite()
{
    graphics::InitEnvironment({});
    graphics::InitGraphics();
}

void TDocWindowTest::SetUp()
{
    app::InstallServices();
    docwindow::InstallDefaultServices();
    // The installed fakes are members of the fixture and die with it, so the registries have to be
    // reset at the end of TearDown.
    docwindow::Services().Install(&Shell);
    docwindow::Services().Install(&Language);
    docwindow::Services().Install(&MouseShell);
    docwindow::Services().Install(&DragDropShell);
    docwindow::SetMouseTool(docwindow::TMouseTool::Normal);
    platform::Services().Install(&HotKeys);
    Boxes().Texts = &MessageBoxes;
    Boxes().Answer = platform::ModalResult::Cancel;
    platform::Services().Install(&Boxes());
    platform::ResetOptionRecords();
    platform::TViewControls view;
    view.HorizontalRuler = 1;
    view.VerticalRuler = 1;
    view.ScrollBars = 3;
    platform::GetOptionsHolder().ViewControls[0] = view;
    // The clock is the fixture's Now, passed by address: a test moves time by changing that
    // member. TearDown takes the pointer back before the member is gone.
    docwindow::SetTicksSource(&Now);
    docwindow::TDocForm::ResetCascade();
    Fonts = std::make_unique<layout::TFontManager>();

    platform::InitControlFramework();
    platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
    platform::App().OnIdle = nullptr;
    Frame = new platform::TForm(nullptr);
    Frame->SetFormStyle(platform::fsMDIForm);
    Frame->SetBorderStyle(platform::bsSizeable);
    Frame->SetBounds(0, 0, 1024, 768);
    platform::App().SetMainForm(Frame);
    Frame->Show();
    Pump();
    // No modifier stays down from an earlier test.
    for (uint32_t key : {host::vk::Shift, host::vk::Control, host::vk::Menu})
        host::SendKeyInput(key, false);
    Pump();
}

void TDocWindowTest::TearDown()
{
    // Documents go while the frame and the fonts still exist, since their windows were opened
    // under both.
    for (model::TDoc* doc : Docs)
        model::DestroyDocument(doc);
    Docs.clear();
    Pump();
    host::ReleaseCapture();
    // The application holds the frame as its main form, so that link is cut before the frame is
    // deleted.
    platform::App().SetMainForm(nullptr);
    delete Frame;
    Frame = nullptr;
    host::TMsg msg;
    // Takes out what is still queued without dispatching it, so messages for windows of this test
    // do not reach the next one.
    while (host::PeekMessage(msg, host::NullHwnd, 0, 0, host::PM_REMOVE | host::PM_NOYIELD)) {
    }
    platform::App().ResetQuitState();
    docwindow::SetTicksSource(nullptr);
    Fonts.reset();
    host::ResetServiceRegistries();
}

model::TDoc& TDocWindowTest::Open(const std::string& rtf)
{
    model::TDoc* doc = model::CreateDocWithWindow();
    // Recorded before loading, so TearDown destroys the document even when the load fails.
    Docs.push_back(doc);
    model::TDocOpeningOptions options;
    model::InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
    EXPECT_TRUE(model::Services().Files().LoadDocument(*doc, options));
    doc->Select().Caret = {0, 0, 0, 0};
    docwindow::TDocForm& form = Form(*doc);
    form.Show();
    // Lines must be laid out before PointOf can find a position in them; the caret is updated
    // last, after the pump has handled the show and focus messages.
    model::Services().View().EnsureLayoutAtCaret(*doc);
    model::Services().View().ArrangePages(*doc);
    if (form.HasWindow())
        host::SetFocus(form.Handle());
    Pump();
    form.Caret().Update();
    return *doc;
}

// The page is 12240 twips wide with margins of 1440, which leaves 9360 twips (6.5 inches) for text
// at 12 points. The paragraphs are inserted as they are, so they may carry RTF control words, and
// literal braces or backslashes must come escaped.
std::string TDocWindowTest::Rtf(const std::vector<std::string>& paragraphs, const std::string& extra)
{
    std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\paperw12240\\paperh15840\\margl1440\\margr1440"
        "\\margt1440\\margb1440 " +
        extra;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        rtf += "\\pard\\f0\\fs24 " + paragraphs[i];
        // The separator goes between paragraphs and not after the last: two strings give one \par
        // and so two paragraphs, with no empty third.
        if (i + 1 < paragraphs.size())
            rtf += "\\par\n";
    }
    return rtf + "}";
}

// Meant for the extra argument of Rtf; a paragraph joins the list with \ls1. The level text has
// length 2, the level's number followed by a full stop. The indents put the number at 720 - 360 =
// 360 twips.
std::string TDocWindowTest::NumberedListTable()
{
    return "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1"
           "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid7}}"
           "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}";
}

void TDocWindowTest::SetAnswer(platform::ModalResult answer)
{
    Boxes().Answer = answer;
}

docwindow::TDocForm& TDocWindowTest::Form(model::TDoc& doc)
{
    docwindow::TDocForm* form = docwindow::DocFormOf(doc);
    EXPECT_NE(form, nullptr);
    return *form;
}

void TDocWindowTest::Pump()
{
    platform::App().ProcessMessages();
}

void TDocWindowTest::Key(uint32_t key, uint32_t modifiers, std::u16string_view text)
{
    host::SendKeyInput(key, true, modifiers, text);
    host::SendKeyInput(key, false, modifiers);
    Pump();
}

void TDocWindowTest::Type(std::u16string_view text)
{
    for (char16_t c : text) {
        const bool upper = c >= u'A' && c <= u'Z';
        // Letter key codes are those of the capitals, so 'b' and 'B' both send 0x42 and differ by
        // the Shift flag and the text. Other characters send their own code as the key. Shift is
        // just a flag here, not a key press of its own as in MouseAt.
        const uint32_t key = c >= u'a' && c <= u'z' ? uint32_t(c - u'a' + 'A') : uint32_t(c);
        Key(key, upper ? host::MOD_SHIFT : 0, std::u16string(1, c));
    }
}

void TDocWindowTest::MouseAt(docwindow::TDocForm& form, host::TPointerAction action, host::TPoint point,
                             uint32_t modifiers, host::TPointerButton button)
{
    const std::pair<uint32_t, uint32_t> keys[] = {{host::MOD_SHIFT, host::vk::Shift},
                                                  {host::MOD_CONTROL, host::vk::Control},
                                                  {host::MOD_ALT, host::vk::Menu}};
    // The modifier keys go down and are pumped before the mouse event, so code that asks for the
    // key state agrees with the event's own flags. They are released afterwards with no modifiers,
    // so none stays held.
    for (const auto& key : keys)
        if (modifiers & key.first)
            host::SendKeyInput(key.second, true, modifiers);
    Pump();
    host::SendMouseInput(action, button, form.ClientToScreen(point), modifiers);
    Pump();
    for (const auto& key : keys)
        if (modifiers & key.first)
            host::SendKeyInput(key.second, false, 0);
    Pump();
}

host::TPoint TDocWindowTest::PointOf(model::TDoc& doc, int32_t paragraph, int32_t offset, int32_t dx)
{
    model::TPar* par = doc.Paragraph(paragraph);
    // A negative index, meaning no line was found, falls back to the first line.
    const int32_t index = std::max(par->LineIndexAt(offset, -1, false), 0);
    model::TLine& line = *par->GetLine(index);
    std::vector<int32_t> xs;
    layout::LineZoomedXs(line, xs);
    const host::TPoint origin = docwindow::ContentOrigin(layout::TBox::From(line.Box));
    // The x positions count from the line's first character: in a line that starts at 40, offset
    // 45 takes xs[5]. Offsets before or beyond the line are clamped to its ends.
    const size_t at = std::min(size_t(std::max(offset - line.First, 0)), xs.size() - 1);
    const host::TPoint view{origin.X + xs[at] + dx,
                            origin.Y + doc.View().TwipsToPixelsY(line.Top) + line.PixelHeight() / 2};
    return Form(doc).ViewToWindow(view);
}

// Without a selection the result is empty. Characters 0 to 7 of the first paragraph give
// "0:0-0:7".
std::string TDocWindowTest::SelectionText(model::TDoc& doc)
{
    std::string out;
    if (!doc.Select().HasSelection())
        return out;
    const model::TCompoundFragment& selection = doc.Select().Ranges();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        const model::TDocRange& r = selection.GetRange(i);
        if (!out.empty())
            out += ",";
        out += std::to_string(r.Start.Paragraph) + ":" + std::to_string(r.Start.Offset) + "-" +
               std::to_string(r.End.Paragraph) + ":" + std::to_string(r.End.Offset);
    }
    return out;
}

std::u16string TDocWindowTest::Text(model::TDoc& doc, int32_t paragraph)
{
    model::TDocRange range;
    doc.ParagraphRange(paragraph, range);
    std::u16string text = doc.GetRangeText(range, 0);
    // Drops every trailing character below 32, so a tab at the end goes along with the paragraph
    // mark, while trailing spaces (32) are kept.
    while (!text.empty() && text.back() < 32)
        text.pop_back();
    return text;
}

} // namespace dwtest
