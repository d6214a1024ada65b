// What assistive technology is told about the program's windows.

#include "host/window/QtWindowInternal.h"
#include "host/window/StdControls.h"
#include "tests/host/window/WindowTestSupport.h"

#include <QAccessible>
#include <QAccessibleInterface>

#include <gtest/gtest.h>

namespace host::testing {
namespace {

// Gives each test a shown top-level window, m_top, to hold the controls under test. TearDown runs
// before the fixture's members are destroyed, so the windows go while m_parent still exists.
class AccessibleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitWindowing();
        RegisterRecordingClass(u"RecAccParent", m_parent, CS_DBLCLKS);
        m_top = CreateWindowEx(WS_EX_DLGMODALFRAME, u"RecAccParent", u"&Options", WS_POPUP | WS_CAPTION, 100,
                               100, 400, 300, NullHwnd, 0, nullptr);
        ShowWindow(m_top, SW_SHOWNORMAL);
        PumpMessages();
    }
    void TearDown() override { DestroyAllWindows(); }

    // Gives null when the handle has no record or the record has no widget, so tests check the
    // result before using it.
    static QAccessibleInterface* Of(THwnd hwnd)
    {
        TWindowRecord* window = FindWindowRecord(hwnd);
        return window && window->Widget ? QAccessible::queryAccessibleInterface(window->Widget) : nullptr;
    }
    // Each control gets the same rectangle inside m_top. Overlap does not matter, because the
    // tests ask for a control's interface by handle and never by position.
    THwnd Make(const char16_t* className, uint32_t style, std::u16string_view text = u"")
    {
        return CreateWindowEx(0, className, text, WS_CHILD | WS_VISIBLE | style, 10, 10, 150, 100, m_top, 0,
                              nullptr);
    }

    TRecorder m_parent;
    THwnd m_top{};
};

TEST_F(AccessibleTest, WindowsSayWhatTheyAreAndNameThemselvesWithoutMnemonicMarks)
{
    QAccessibleInterface* dialog = Of(m_top);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    EXPECT_EQ(dialog->text(QAccessible::Name), QStringLiteral("Options"));

    THwnd label = Make(StaticClass, 0, u"&Nom :");
    QAccessibleInterface* text = Of(label);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->role(), QAccessible::StaticText);
    EXPECT_EQ(text->text(QAccessible::Name), QStringLiteral("Nom :"));
    EXPECT_EQ(text->parent(), dialog);
    // Only membership is required, not a position, so the dialog may list other children before
    // the label.
    EXPECT_GE(dialog->indexOfChild(text), 0);

    EnableWindow(label, false);
    // The interface was obtained before the window was disabled, so its state must be read from
    // the window at each call and not kept from creation.
    EXPECT_TRUE(text->state().disabled);
}

TEST_F(AccessibleTest, AListShowsItsItemsAsChildren)
{
    THwnd list = Make(ListBoxClass, LBS_HASSTRINGS | LBS_NOTIFY);
    for (const char16_t* s : {u"rouge", u"vert", u"bleu"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<TLParam>(s));
    // Selects by zero-based index, so "vert" is the item expected to be selected.
    SendMessage(list, LB_SETCURSEL, 1, 0);
    QAccessibleInterface* face = Of(list);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::List);
    ASSERT_EQ(face->childCount(), 3);
    EXPECT_EQ(face->child(0)->role(), QAccessible::ListItem);
    EXPECT_EQ(face->child(2)->text(QAccessible::Name), QStringLiteral("bleu"));
    EXPECT_TRUE(face->child(1)->state().selected);
    EXPECT_FALSE(face->child(0)->state().selected);
    EXPECT_EQ(face->child(1)->parent(), face);
    // The items follow the list's changes.
    SendMessage(list, LB_DELETESTRING, 0, 0);
    // The same list interface must now count two items. The children are fetched again by index,
    // since "vert" has moved from 1 to 0.
    ASSERT_EQ(face->childCount(), 2);
    EXPECT_EQ(face->child(0)->text(QAccessible::Name), QStringLiteral("vert"));
}

// These controls have two levels: the window's own interface is a plain client area, and its first
// child is the Qt widget that carries the role, value and state.
TEST_F(AccessibleTest, AQtBackedFieldSpeaksThroughItsOwnWidget)
{
    THwnd edit = Make(EditClass, ES_AUTOHSCROLL, u"bonjour");
    QAccessibleInterface* frame = Of(edit);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->role(), QAccessible::Client);
    ASSERT_GE(frame->childCount(), 1);
    QAccessibleInterface* field = frame->child(0);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    EXPECT_EQ(field->text(QAccessible::Value), QStringLiteral("bonjour"));

    THwnd button = Make(ButtonClass, BS_AUTOCHECKBOX, u"&Gras");
    // The check mark is set through a window message and read back from the Qt widget's interface,
    // so the message must reach the widget.
    SendMessage(button, BM_SETCHECK, BST_CHECKED, 0);
    QAccessibleInterface* box = Of(button)->child(0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->role(), QAccessible::CheckBox);
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Gras"));
    EXPECT_TRUE(box->state().checked);
}

} // namespace
} // namespace host::testing
