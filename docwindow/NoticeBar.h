#pragma once

// The strip along the top of a document window that tells the user once about the document: its
// pictures linked to web addresses, which it holds back until asked, or a layout that stopped.

#include "platform/ui/TCustomControl.h"

#include <cstdint>
#include <functional>
#include <string>

namespace platform {
class TButton;
}

namespace docwindow {

/// What the strip tells.
enum class TNotice : uint8_t {
    None,
    /// The document links to pictures on the Internet; the action fetches them.
    WebPictures,
    /// Some of them could not be fetched.
    WebPicturesFailed,
    /// The layout stopped short of the end of the document.
    LayoutStopped,
};

/// A line of text with an optional action button and a button that closes it, above the rulers.
/// Owned by its document window (the form owns its controls).
class TNoticeBar : public platform::TCustomControl {
public:
    explicit TNoticeBar(platform::TComponent* owner);
    ~TNoticeBar() override;
    const char* ClassName() const override;

    TNotice Notice() const { return m_notice; }
    const std::string& Message() const { return m_text; }
    /// Shows a notice: its text and the caption of its action (empty: none). TNotice::None hides it.
    void ShowNotice(TNotice notice, std::string text, std::string action);
    /// The strip's height, pixels, scaled to the screen.
    int32_t BarHeight() const;
    /// Places the buttons inside the strip's width.
    void ArrangeButtons();

    platform::TButton* ActionButton = nullptr;
    platform::TButton* CloseButton = nullptr;
    /// The action, and the close button.
    std::function<void(TNotice)> OnAction;
    std::function<void(TNotice)> OnClose;

protected:
    void Paint() override;

private:
    TNotice m_notice = TNotice::None;
    std::string m_text;
};

/// The texts the strip shows.
namespace NoticeText {
inline constexpr const char* WebPictures = "Ce document contient des images liées à des adresses Internet.";
inline constexpr const char* FetchPictures = "Récupérer les images";
inline constexpr const char* WebPicturesFailed = "%d image(s) liée(s) n'ont pas pu être récupérée(s).";
inline constexpr const char* LayoutStopped =
    "La mise en page de ce document s'arrête à la page %d : la suite ne peut pas être mise en page.";
inline constexpr const char* Close = "Fermer";
} // namespace NoticeText

} // namespace docwindow
