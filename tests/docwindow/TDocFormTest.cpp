// The document window as the documents make it: its controls and view, the cascade of new windows,
// the caret and the question on closing.

#include "DocWindowTestSupport.h"

#include "docwindow/TRuler.h"
#include "host/window/Caret.h"
#include "host/window/Window.h"
#include "layout/ViewGeometry.h"
#include "model/TDoc.h"
#include "platform/controls/TScrollBarEx.h"
#include "platform/settings/TOptionsHolder.h"

namespace dwtest {
namespace {

using docwindow::TDocForm;

class TDocFormTest : public TDocWindowTest {};

TEST_F(TDocFormTest, EveryDocumentWithAWindowShowsInTheClientOfTheFrame)
{
    model::TDoc& doc = Open(Rtf({"Bonjour"}));
    TDocForm& form = Form(doc);
    ASSERT_TRUE(form.HasWindow());
    EXPECT_EQ(host::GetParent(form.Handle()), Frame->ClientWindow());
    EXPECT_EQ(Frame->GetActiveMDIChild(), &form);
    // The view lies right of the vertical ruler and below the horizontal one.
    EXPECT_EQ(form.ViewRect.Left, docwindow::TRuler::Thickness);
    EXPECT_EQ(form.ViewRect.Top, docwindow::TRuler::Thickness);
    EXPECT_GT(form.ViewWidth, 0);
    EXPECT_GT(form.ViewHeight, 0);
    host::THwnd owner{};
    host::TRect caret;
    ASSERT_TRUE(host::CaretRectangle(owner, caret));
    EXPECT_EQ(owner, form.Handle());
    EXPECT_TRUE(form.ViewRect.Contains({caret.Left, caret.Top}));
}

} // namespace
} // namespace dwtest
