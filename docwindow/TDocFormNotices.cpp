// What the document window's notice strip tells: the web pictures a document holds back, those
// that could not be fetched, a layout that stopped short of the end.

#include "docwindow/TDocFormNotices.h"

#include "docwindow/NoticeBar.h"
#include "docwindow/TDocForm.h"
#include "files/LinkedPictures.h"
#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "layout/DocLayout.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"

#include <string>
#include <string_view>

namespace docwindow {

static std::string WithNumber(std::string_view format, int32_t number)
{
    std::string text(format);
    if (const size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

void TDocFormNotices::Refresh()
{
    m_noticesPosted = false;
    if (!m_form.IsReady())
        return;
    if (m_webPicturesNotice == 0)
        m_webPicturesNotice = files::WebPicturesWaiting(*m_form.Doc()).empty() ? 2 : 1;
    const layout::TDocLayout* pages = layout::FindDocLayout(*m_form.Doc());
    const int32_t stopped = pages ? pages->StoppedWithPages : -1;
    TNotice notice = TNotice::None;
    std::string text;
    std::string action;
    if (m_webPicturesNotice == 1) {
        notice = TNotice::WebPictures;
        text = NoticeText::WebPictures;
        action = NoticeText::FetchPictures;
    } else if (m_failedPictures > 0) {
        notice = TNotice::WebPicturesFailed;
        text = WithNumber(NoticeText::WebPicturesFailed, m_failedPictures);
    } else if (stopped >= 0 && stopped != m_stopTold) {
        notice = TNotice::LayoutStopped;
        text = WithNumber(NoticeText::LayoutStopped, stopped);
    }
    if (notice == m_form.NoticeBar->Notice() && text == m_form.NoticeBar->Message())
        return;
    m_form.NoticeBar->ShowNotice(notice, text, action);
    m_form.RefreshLayout();
    if (m_form.HasWindow())
        host::InvalidateRect(m_form.Handle(), nullptr, false);
    model::Services().Shell().RequestUIUpdate();
}

void TDocFormNotices::Action(TNotice notice)
{
    if (!m_form.IsReady() || notice != TNotice::WebPictures)
        return;
    m_webPicturesNotice = 2;
    // For this document only: the option of pictures from the Internet stays as it is.
    m_failedPictures = files::FetchWebPictures(*m_form.Doc()).Failed;
    Refresh();
    if (m_form.HasWindow()) {
        host::InvalidateRect(m_form.Handle(), nullptr, false);
        if (!m_form.DocWindow().HasFocus())
            m_form.SetFocus();
    }
}

void TDocFormNotices::Closed(TNotice notice)
{
    switch (notice) {
    case TNotice::WebPictures:
        m_webPicturesNotice = 2;
        break;
    case TNotice::WebPicturesFailed:
        m_failedPictures = 0;
        break;
    case TNotice::LayoutStopped:
        if (const layout::TDocLayout* pages = m_form.Doc() ? layout::FindDocLayout(*m_form.Doc()) : nullptr)
            m_stopTold = pages->StoppedWithPages;
        break;
    case TNotice::None:
        break;
    }
    Refresh();
    // The strip's button took the keyboard: the document gets it back.
    if (m_form.IsReady() && m_form.HasWindow() && !m_form.DocWindow().HasFocus())
        m_form.SetFocus();
}

void TDocFormNotices::ViewPainted()
{
    // The strip tells once what the document holds back, and a layout that stopped: the first paint
    // comes after the document was read, and each paint after pagination went on.
    const layout::TDocLayout* pages = layout::FindDocLayout(*m_form.Doc());
    const int32_t stopped = pages ? pages->StoppedWithPages : -1;
    if (!m_noticesPosted && m_form.HasWindow() &&
        (m_webPicturesNotice == 0 ||
         (stopped >= 0 && stopped != m_stopTold && m_form.NoticeBar->Notice() == TNotice::None))) {
        m_noticesPosted = true;
        host::PostMessage(m_form.Handle(), RefreshMessage, 0, 0);
    }
}

} // namespace docwindow
