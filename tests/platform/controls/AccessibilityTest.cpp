// What the framework's controls tell assistive technology through their windows.

#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TSpeedButton.h"
#include "tests/platform/ui/UiTestSupport.h"

using namespace host;

namespace uitest {
namespace {

// Asks controls the way assistive technology does, by sending WM_GETOBJECT to their window, and
// compares the answers. Describe asks for the control itself, Parts for the items it lists inside
// itself. Both need a control with a window, so a speed button is examined through its panel.
class AccessibilityTest : public UiTest {
protected:
    static TAccItem Describe(TWinControl& control)
    {
        TAccItem item;
        // The address of the local item travels in the message's last parameter. SendMessage
        // returns after the window has handled it, so the item is filled in by then and no pointer
        // outlives the call.
        SendMessage(control.Handle(), WM_GETOBJECT, AccDescribe, reinterpret_cast<TLParam>(&item));
        return item;
    }
    static std::vector<TAccItem> Parts(TWinControl& control)
    {
        std::vector<TAccItem> parts;
        // Same exchange, with a vector the window appends to; a control that adds nothing gives an
        // empty one.
        SendMessage(control.Handle(), WM_GETOBJECT, AccParts, reinterpret_cast<TLParam>(&parts));
        return parts;
    }
};

TEST_F(AccessibilityTest, ALabelNamesItsFieldAndButtonsSayTheirCaptionWithoutTheMark)
{
    TForm* form = NewForm();
    auto* label = new TLabel(m_owner.get());
    label->SetWideCaption(u"&Nom du fichier :");
    label->SetParent(form);
    auto* edit = new TEdit(m_owner.get());
    edit->SetTop(30);
    edit->SetParent(form);
    // This link gives the edit its name, as an edit has no caption of its own. The '&' that marks
    // the shortcut letter must not be part of it.
    label->SetFocusControl(edit);
    auto* list = new TListBox(m_owner.get());
    list->SetTop(60);
    list->SetParent(form);
    // This label is created after its list, the reverse of the first pair, so the name can't
    // depend on the order of creation.
    auto* listLabel = new TLabel(m_owner.get());
    listLabel->SetWideCaption(u"&Polices");
    listLabel->SetParent(form);
    listLabel->SetFocusControl(list);
    auto* button = new TButton(m_owner.get());
    button->SetTop(200);
    button->SetWideCaption(u"&Enregistrer");
    button->SetParent(form);

    const TAccItem field = Describe(*edit);
    EXPECT_EQ(field.Role, TAccRole::EditableText);
    EXPECT_EQ(field.Name, u"Nom du fichier :");
    EXPECT_EQ(Describe(*list).Name, u"Polices");
    const TAccItem push = Describe(*button);
    EXPECT_EQ(push.Role, TAccRole::PushButton);
    EXPECT_EQ(push.Name, u"Enregistrer");
}

TEST_F(AccessibilityTest, SpeedButtonsAreListedAsPartsOfTheirPanel)
{
    TForm* form = NewForm();
    auto* panel = new TPanel(m_owner.get());
    panel->SetBounds(0, 0, 300, 40);
    panel->SetParent(form);
    auto* bold = new TSpeedButton(m_owner.get());
    bold->SetBounds(5, 5, 24, 24);
    bold->SetWideCaption(u"&Gras");
    // Down is reported as the Pressed state, and the disabled button below as Unavailable.
    bold->SetDown(true);
    bold->SetParent(panel);
    auto* italic = new TSpeedButton(m_owner.get());
    italic->SetBounds(35, 5, 24, 24);
    // This button gets a hint and no caption, which leaves the hint as the source of its name.
    italic->SetHint("Italique");
    italic->SetParent(panel);
    italic->SetEnabled(false);

    const std::vector<TAccItem> parts = Parts(*panel);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].Role, TAccRole::PushButton);
    EXPECT_EQ(parts[0].Name, u"Gras");
    EXPECT_TRUE(parts[0].State & accstate::Pressed);
    // The rectangle holds edges, not a size: left 5 plus width 24 gives right 29, and likewise for
    // the bottom.
    EXPECT_EQ(parts[0].Rect, (TRect{5, 5, 29, 29}));
    EXPECT_EQ(parts[1].Name, u"Italique") << "without a caption, the hint names it";
    EXPECT_TRUE(parts[1].State & accstate::Unavailable);
}

} // namespace
} // namespace uitest
