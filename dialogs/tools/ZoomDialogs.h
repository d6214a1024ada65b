#pragma once

// "Zoom" and "Options du spot": the zoom of a document, applied at each choice and put back on
// Annuler, and how the spotlight mode shows a document. Each has a widget-free controller and a
// thin form.

#include "model/DocTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace model {
class TDoc;
} // namespace model

namespace dialogs {

class TToolDialogHost;

/// A zoom: a percentage and how it fits the window (none: the percentage counts).
struct TZoomValue {
    int32_t Percent = 100;
    model::TZoomMode Kind = model::TZoomMode::None;
    friend bool operator==(const TZoomValue&, const TZoomValue&) = default;
};

/// The radio buttons: "&200%", "&100%", "&75%", "Largeur de &page", "Largeur du &texte", "Pages
/// &entières", "&Deux pages".
constexpr int32_t ZoomButtonCount = 7;

struct TZoomState {
    int32_t Percent = 100; ///< what the edit shows
    int32_t Checked = -1;  ///< the checked button; -1 none
    std::array<bool, ZoomButtonCount> Enabled{};
};

class TZoomController {
public:
    /// `apply` runs the zoom command and answers the document's zoom after it.
    TZoomController(TZoomValue initial, model::TViewMode mode, std::function<TZoomValue(TZoomValue)> apply);

    const TZoomState& State() const { return m_state; }
    /// A valid number typed in the edit.
    void Typed(int32_t percent);
    void Choose(int32_t button);
    /// OK closes only with a valid edit.
    bool Accept(bool editValid);
    /// Any other end: the zoom at opening comes back.
    void Cancel();

private:
    void Apply(TZoomValue value);
    void Show(TZoomValue shown);

    TZoomValue m_initial;
    TZoomValue m_current;
    std::function<TZoomValue(TZoomValue)> m_apply;
    TZoomState m_state;
    bool m_accepted = false;
};

/// The spotlight's option word.
namespace spot {
constexpr uint16_t Blur = 0x01, DimLight = 0x02, DimModerate = 0x04, DimStrong = 0x08, DimVeryStrong = 0x10,
                   DimBits = 0x1E, Paragraph = 0x20, Centred = 0x40, FirstUse = 0x80, HideCaret = 0x100;
}

/// The options the dialog edits.
struct TSpotOptions {
    uint16_t Word = 201;
    int32_t MinHeight = 72; ///< pixels; 0 no minimum
};

struct TSpotState {
    bool Paragraph = false;
    bool Blur = false;
    bool Dim = false;
    int32_t DimLevel = 2; ///< "légère", "modérée", "forte", "très forte"
    bool Centred = false;
    bool HeightChecked = false;
    int32_t Height = 72; ///< what the height edit shows
    bool HideCaret = false;
};

class TSpotController {
public:
    /// `defaultHeight` is 72 pixels scaled to the screen.
    TSpotController(TSpotOptions options, int32_t defaultHeight);

    const TSpotOptions& Copy() const { return m_copy; }
    TSpotState State() const;

    /// The information shown once when the dialog is first activated on options never chosen;
    /// empty otherwise (the first-use bit is cleared in the copy).
    std::u16string Activated();

    void SetParagraph(bool on) { SetBit(spot::Paragraph, on); }
    void SetBlur(bool on) { SetBit(spot::Blur, on); }
    void SetCentred(bool on) { SetBit(spot::Centred, on); }
    void SetHideCaret(bool on) { SetBit(spot::HideCaret, on); }
    /// Unchecking clears all four levels; checking takes the level the box shows.
    void SetDim(bool on);
    void SetDimLevel(int32_t level);
    /// Unchecked: no minimum; checked: the edit's value when it is valid, else the default.
    void SetHeightChecked(bool on, bool editValid, int32_t edit);
    /// A valid number typed in the height edit.
    void TypedHeight(int32_t pixels);
    /// OK closes only when the height box is clear or the edit valid.
    bool CanAccept(bool editValid) const { return !m_heightChecked || editValid; }

private:
    void SetBit(uint16_t bit, bool on);

    TSpotOptions m_copy;
    int32_t m_defaultHeight;
    int32_t m_level = 2;
    int32_t m_height;
    bool m_heightChecked;
};

/// The five lines of the preview, with the caret mark ("|" or nothing) on the current line.
std::u16string SpotPreviewText(bool caretShown);

/// "Zoom" on a document; true on OK.
bool ShowZoom(model::TDoc& doc, TToolDialogHost& host);
/// "Options du spot" on the given options (in/out); true on OK. Either way the first-use bit is
/// cleared in `word` and in `liveWord`.
bool ShowSpotOptions(uint16_t& word, int32_t& minHeight, int32_t& liveWord, TToolDialogHost& host);

} // namespace dialogs
