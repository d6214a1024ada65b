/*
 * Offers the open documents in a list box and returns the one picked. The form sizes itself to the
 * captions before it fills the list, and keeps a vector of documents parallel to the rows, so a
 * row index is enough to find the choice. That pairing holds only while both are cleared and
 * extended together.
 */
#include "dialogs/tools/DocumentList.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "platform/ui/ModalRun.h"
#include "host/base/Utf.h"
#include "host/window/Window.h"
#include "model/Units.h"
#include "platform/controls/TListBox.h"
#include "platform/system/PathDisplay.h"

#include <algorithm>

namespace dialogs {

TDocListSize DocListSize(int32_t widestCaption, size_t count, int32_t itemHeight, int32_t minWidth,
                         int32_t scrollWidth, int32_t screenWidth, int32_t screenHeight)
{
    TDocListSize size;
    // The screen limit is applied last and so wins over the minimum. With a caption of 500, a
    // scroll bar of 16 and a minimum of 300, the width is 524; a screen of 1,920 would cap it at
    // 1,536.
    size.Width = std::min(std::max(minWidth, widestCaption + scrollWidth + 8), screenWidth * 4 / 5);
    const int32_t rows = int32_t(std::max<size_t>(15, count));
    // With items of 16 pixels on a screen 1,080 high, 3 documents give 15 * 16 + 4 = 244, while 60
    // would need 964 and get 720.
    size.Height = std::min(rows * itemHeight + 4, screenHeight * 2 / 3);
    return size;
}

TDocListForm::TDocListForm(platform::TComponent* owner) : TStdDlgForm(owner)
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    if (auto* list = Find<platform::TListBox>("LstBx")) {
        list->OnDblClick = [this, list](platform::TComponent*) {
            // A double click on the empty part of a list with no selection must not accept the
            // dialog.
            if (list->ItemIndex() >= 0)
                SetModalResult(platform::ModalResult::Ok);
        };
        SetActiveControl(list);
    }
}

void TDocListForm::Fill(const std::vector<TOpenDocumentEntry>& documents, const model::TDoc* leaveOut,
                        const model::TDoc* active)
{
    auto* list = Find<platform::TListBox>("LstBx");
    if (!list)
        return;
    const host::TRect screen = host::GetScreenRect();
    const platform::TTextWidth measure = [this](std::u16string_view text) {
        return Canvas().TextWidthW(text);
    };
    int32_t widest = 0;
    for (const TOpenDocumentEntry& entry : documents)
        if (entry.Doc != leaveOut)
            widest = std::max(widest, measure(entry.Caption));
    const TDocListSize size =
        DocListSize(widest, documents.size(), list->ItemHeight(), model::ScaleByUIFont(300),
                    model::ScaleByUIFont(16), screen.Width(), screen.Height());
    const int32_t margin = list->Left();
    // Measured before the list is resized: the space under it is kept when the form's new height
    // is worked out.
    const int32_t below = ClientHeight() - (list->Top() + list->Height());
    list->SetWidth(size.Width);
    list->SetHeight(size.Height);
    SetClientWidth(size.Width + 2 * margin);
    SetClientHeight(list->Top() + size.Height + below);
    // The button row is laid out again because the client area has just changed size.
    Buttons().RebuildButtons();
    m_listed.clear();
    list->Items().Clear();
    int32_t selected = 0;
    for (const TOpenDocumentEntry& entry : documents) {
        if (entry.Doc == leaveOut)
            continue;
        // The index is taken before the document is appended, so it is the row about to be added,
        // with the left-out document not counted.
        if (entry.Doc == active)
            selected = int32_t(m_listed.size());
        list->Items().AddW(platform::ShortenPathForDisplay(entry.Caption, measure,
                                                           size.Width - model::ScaleByUIFont(20), false));
        m_listed.push_back(entry.Doc);
    }
    list->SetItemIndex(m_listed.empty() ? -1 : selected);
}

model::TDoc* TDocListForm::Chosen() const
{
    auto* list = Find<platform::TListBox>("LstBx");
    const int32_t index = list ? list->ItemIndex() : -1;
    // No selection gives nullptr rather than a wrong document.
    return index >= 0 && size_t(index) < m_listed.size() ? m_listed[size_t(index)] : nullptr;
}

model::TDoc* ChooseOpenDocument(std::u16string_view caption, const std::vector<TOpenDocumentEntry>& documents,
                                const model::TDoc* leaveOut, const model::TDoc* active, uint32_t helpTopic)
{
    TDocListForm form(nullptr);
    form.SetCaption(host::Utf16ToUtf8(caption));
    if (helpTopic)
        form.SetHelpContext(helpTopic);
    form.Fill(documents, leaveOut, active);
    // An empty list is never shown; the caller gets the same nullptr as for a cancel.
    if (form.Listed().empty() || !platform::RunModalAccepted(form))
        return nullptr;
    return form.Chosen();
}

} // namespace dialogs
