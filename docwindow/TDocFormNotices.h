#pragma once

#include "host/window/Messages.h"

#include <cstdint>

namespace docwindow {

class TDocForm;
enum class TNotice : uint8_t;

/// What the document window's notice strip tells of its document: its web pictures, once, until
/// fetched or closed; what could not be fetched; a layout that stopped short of the end. The form
/// owns it (`TDocForm::Notices()`); the strip itself is one of the form's controls.
class TDocFormNotices {
public:
    explicit TDocFormNotices(TDocForm& form) : m_form(form) {}
    TDocFormNotices(const TDocFormNotices&) = delete;
    TDocFormNotices& operator=(const TDocFormNotices&) = delete;

    /// Posted to the window to show on its notice strip what painting found to tell.
    static constexpr uint32_t RefreshMessage = host::WM_USER + 0x2C0;

    /// Shows on the strip what it has to tell of the document now.
    void Refresh();
    /// The strip's buttons: its action (the web pictures fetched for this document) and its close.
    void Action(TNotice notice);
    void Closed(TNotice notice);
    /// After a paint: posts a refresh when the document was not looked at yet or its layout
    /// stopped with pages not told. The strip changes the window's layout, which waits until the
    /// paint is over.
    void ViewPainted();

private:
    TDocForm& m_form;
    /// The web pictures' notice: 0 not looked for yet, 1 to tell, 2 told (fetched or closed).
    uint8_t m_webPicturesNotice = 0;
    /// Pictures that could not be fetched, still to tell.
    int32_t m_failedPictures = 0;
    /// The pages of the stopped layout last told (-1 none).
    int32_t m_stopTold = -1;
    /// A refresh of the notices is on its way.
    bool m_noticesPosted = false;
};

} // namespace docwindow
