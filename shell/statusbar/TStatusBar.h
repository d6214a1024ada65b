#pragma once

// The bar at the bottom of the main window: up to 20 fields about the active
// document with a zoom slider, or a message with a 20-block progress gauge.

#include "host/base/Geometry.h"
#include "model/LanguageId.h"
#include "platform/ui/TCustomControl.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace model {
class TDoc;
}

namespace shell {

constexpr int StatusFieldCount = 20;
/// The zoom slider's field and the zoom field.
constexpr int SliderField = 17, ZoomField = 18;
/// No field, no slider part.
constexpr uint8_t NoField = 255;

/// The fields hidden because the bar is too narrow: visible fields from 13 down to 0, one at a
/// time, while the widths (each visible field's width, one unit `u` after each visible field up
/// to 14, one unit per side that does not touch the window's edge) pass the bar's width. Fields
/// 14 to 19 never go. Bit n is field n.
uint32_t RoomHiddenFields(const std::array<int32_t, StatusFieldCount>& widths, uint32_t shown,
                          int32_t barWidth, int32_t unit, int32_t freeSides);

/// The parts of the zoom slider a point may be on.
enum class TSliderPart : uint8_t { Minus = 0, Track = 1, Thumb = 2, Plus = 3, None = 255 };

/// The zoom slider inside its field.
struct TZoomSlider {
    host::TRect Minus, Plus, Track;
    /// Half the track's width.
    int32_t Half() const { return Track.Width() / 2; }
    /// The thumb's 4u-wide rectangle for a zoom.
    host::TRect Thumb(int32_t zoom, int32_t unit) const;
    /// The zoom at a point x of the track: 100 in the middle ±2u, 10 at the left end (multiples of
    /// 5), 500 at the right end (multiples of 10).
    int32_t ZoomAt(int32_t x, int32_t unit) const;
    TSliderPart PartAt(host::TPoint point, int32_t zoom, int32_t unit) const;
};
TZoomSlider MakeZoomSlider(const host::TRect& field, int32_t textHeight, int32_t margin, int32_t unit);
/// One step of the slider's buttons: +10 or −10 within 10..500.
int32_t SteppedZoom(int32_t zoom, bool plus);
/// Whether a held button steps again: first 350 ms after the press, then every 50 ms.
bool ZoomRepeatDue(int64_t pressTime, int64_t lastStepTime, int32_t repeats, int64_t now);
/// The filled blocks of the 20-block gauge.
int32_t GaugeBlocks(int32_t position, int32_t minimum, int32_t maximum);

/// The status icons of field 4, one slot each from the left.
namespace StatusIcon {
/// The recovery copy holds the document as it is; the document was restored from a recovery
/// copy; the document is an encrypted COD file.
constexpr uint8_t RecoveryCopy = 1, Restored = 2, Encrypted = 4;
} // namespace StatusIcon
/// The icons that apply to a document.
uint8_t StatusIconsOf(const model::TDoc& doc);
/// The hint of field 4 at `offset` pixels from its left: the icon of that slot (slots `slotWidth`
/// wide, the last one reaching to the field's end) when it is shown, else nothing.
std::string StatusIconHint(int32_t offset, int32_t slotWidth, uint8_t icons);
/// The text of field 5: the tag of the language at the caret ("fr-FR"), its name when it has no
/// tag of its own, nothing when the selection mixes languages.
std::string LanguageFieldText(model::TLanguageId language);

/// The state the spelling field shows, in the order of its glyphs and hints.
enum class TStatusSpell : int8_t {
    /// The view hides the field.
    Hidden = -1,
    /// Checking as you type is off.
    Off = 0,
    NotStarted = 1,
    Clean = 2,
    /// Text no checker serves.
    NoChecker = 3,
    Misspelt = 4,
    Running = 5,
};

/// What a field's hint tells of the active document.
struct TStatusHintFacts {
    /// The document has bookmarks and its headers and footers are not being edited.
    bool Bookmarks = false;
    bool Modified = false;
    bool Selection = false;
    /// Documents selected in the document bar.
    int32_t SelectedDocuments = 0;
    /// Background spell checking.
    TStatusSpell SpellState = TStatusSpell::Off;
    /// Enough typing was measured for the writing speed.
    bool SpeedReady = false;
    /// A writing goal is set and more text was removed than added since.
    bool GoalNegative = false;
};
/// Which menu a right click on a status-bar field opens.
enum class TStatusMenu : uint8_t {
    Bookmarks,   ///< fields 0 and 1 of a document with bookmarks (outside headers and footers): their names
    Languages,   ///< field 5 when languages are known: the bars' language menu
    SpellCheck,  ///< field 6 unless the view hides it: "STATBAR_SPLCHCK"
    WritingData, ///< fields 11 and 12: "STATBAR_WRITINGDATA"
    Bar,         ///< anywhere else: "STATBAR"
};
TStatusMenu StatusMenuOfField(uint8_t field, const TStatusHintFacts& facts, bool languagesKnown);
/// The stored menu of a status menu; empty for the bookmark list.
std::string_view StatusMenuName(TStatusMenu menu);
/// The hint of a text field (fields 14 to 17 take theirs from the commands and the slider).
std::string StatusFieldHint(int field, const TStatusHintFacts& facts);
/// Whether a left click on a field acts (field 2 only while Save can run).
bool IsClickableField(int field, bool saveEnabled);
/// What count fields 7 to 10 count, in the order of their hints.
enum class TCountScope : uint8_t { Document = 0, SelectedDocuments = 1, Selection = 2 };
/// Which count fields 7 to 10 show: the documents selected in the document bar only when there are
/// several.
TCountScope CountScope(int field, bool selection, int32_t selectedDocuments);

/// What the fields' texts tell of the active document.
struct TStatusFacts {
    bool DraftView = false;
    /// The caret's page and section (from 0), the page count (shown as at least 1000 followed by
    /// "+" while `PagesOpen`), the section count.
    int32_t Page = 0, Pages = 1, Section = 0, Sections = 1;
    bool PagesOpen = false;
    /// The caret's line: its top on the page (twips), its number on the page (draft views: in the
    /// document), from 1, and the caret's column, from 1.
    int32_t LineTop = 0, Line = 1, Column = 1;
    bool Modified = false;
    bool Overtype = false;
    int64_t CharactersWithoutSpaces = 0, CharactersWithSpaces = 0, Words = 0;
    /// The file's size in bytes, -1 when there is no file.
    int64_t FileSize = -1;
    double TypingTimeMs = 0;
    int32_t TypedCharacters = 0;
    int32_t Zoom = 100;
    /// The writing goal: the count to add (0: none), what it counts (0 characters without spaces,
    /// 1 with spaces, 2 words) and what has been added since it was set (negative when more was
    /// removed).
    int32_t GoalTarget = 0, GoalKind = 2;
    int64_t GoalProgress = 0;
    /// The language at the caret (or of the whole selection); unset when mixed.
    model::TLanguageId Language = model::UnsetLanguage;
};
/// The texts of fields 0 to 19 (empty for the fields without text).
std::array<std::string, StatusFieldCount> StatusFieldTexts(const TStatusFacts& facts);
/// The facts of a document: where its caret stands, its counts (of the selection when there is
/// one; counted again only after a change, once commands have been idle a while), its file.
TStatusFacts StatusFactsOf(model::TDoc& doc);

/// What the status bar shows: its fields, or a message in their place.
enum class TStatusMessage : uint8_t {
    None = 0,
    /// The message with the progress gauge before it.
    WithProgress = 1,
    Alone = 2,
};
/// The message mode of the count of the occurrences of the selected text: a click on the bar opens
/// their menu.
constexpr TStatusMessage OccurrenceMessage = TStatusMessage::Alone;

/// The status bar of the main window.
class TStatusBar final : public platform::TCustomControl {
public:
    explicit TStatusBar(platform::TComponent* owner);
    ~TStatusBar() override;
    const char* ClassName() const override;

    /// The texts and widths of the fields from the active document (none: every text cleared).
    void UpdateTexts(model::TDoc* doc);
    const std::string& FieldText(int field) const { return m_text[size_t(field)]; }
    /// Repaints only when something changed.
    void SetMessage(TStatusMessage flag, const std::string& text);
    TStatusMessage MessageFlag() const { return m_messageFlag; }
    const std::string& MessageText() const { return m_messageText; }
    void SetProgressRange(int32_t minimum, int32_t maximum);
    int32_t ProgressMaximum() const { return m_progressMax; }
    /// Clamps the position; repaints when the number of gauge blocks changes.
    void SetProgress(int32_t position);
    /// Number of paints so far (tests).
    int32_t PaintCount() const { return m_paints; }

    /// The field under a point of the bar, NoField outside any.
    uint8_t HitTest(host::TPoint point) const;
    /// The rectangle of a field; empty when it is hidden.
    host::TRect FieldRect(int field) const;
    uint32_t RoomHidden() const { return m_roomHidden; }
    /// The user's set of fields (bit n shows field n).
    void SetShownFields(uint32_t fields);
    uint32_t ShownFields() const { return m_shown; }

    /// A step of a held slider button while it is due (the bar's own 50-ms timer calls it).
    void RepeatZoomStep();
    /// The writing goal's blink (the main window's 10-ms timer).
    void BlinkGoal();
    /// One step of the spell-check indicator's animation (its timer, every 300 ms): it turns while
    /// the active document is being checked.
    void AdvanceSpellAnimation();
    int32_t SpellAnimationStep() const { return m_spellStep; }
    void StepZoom(bool plus);

    void WndProc(platform::TMessage& message) override;
    /// A right click: the menu of the field under the point (the bookmarks, the languages, the spell
    /// check, the writing data), or the bar's own.
    bool ShowContextMenu(host::TPoint point) override;
    /// The menu that a right click at the point would open (made on first use, kept).
    platform::TPopupMenu* ContextMenuAt(host::TPoint point);
    /// The colour modes' menu of field 19 (made on first use, kept).
    platform::TPopupMenu* ColorModeMenu();
    /// The menu a click on the occurrences' count opens: "Sélectionner les occurrences" over the
    /// options of the marking (made on first use, kept).
    platform::TPopupMenu* OccurrenceMenu();
    /// The icons field 4 shows now.
    uint8_t StatusIcons() const { return m_icons; }
    /// Tests take the bar's menus instead of tracking them (nullptr: tracked again).
    static void SetMenuTracker(std::function<void(platform::TPopupMenu&, host::TPoint)> tracker);

protected:
    void Paint() override;
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y) override;
    void MouseMove(platform::TShiftState shift, int32_t x, int32_t y) override;
    void MouseUp(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y) override;
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;

private:
    void Arrange();
    int32_t Unit() const;
    int32_t CurrentZoom() const;
    void ApplyZoom(int32_t zoom);
    void ClickField(uint8_t field, platform::TShiftState shift, int32_t x);
    void UpdateHint(int32_t x, int32_t y);
    TStatusHintFacts HintFacts() const;
    bool IsClickable(uint8_t field) const;
    void PaintHighlight(uint8_t field, const host::TRect& rect, uint8_t viewField);
    void PaintGoalGauge(const host::TRect& rect);
    void PaintViewMode(uint8_t field, const host::TRect& rect);
    void PaintStatusIcons(const host::TRect& rect);
    void PaintColorModeGlyph(const host::TRect& rect);
    void PopupAt(platform::TPopupMenu& menu, host::TPoint point);
    void StartRepeat();
    void StopRepeat();

    std::array<std::string, StatusFieldCount> m_text;
    std::array<int32_t, StatusFieldCount> m_textWidth{};
    std::array<int32_t, StatusFieldCount> m_width{};
    std::array<int32_t, StatusFieldCount> m_left{};
    int32_t m_margin = 6;
    int32_t m_textTop = 3;
    uint8_t m_hot = NoField;
    uint8_t m_pressed = NoField;
    TSliderPart m_hotPart = TSliderPart::None;
    TSliderPart m_pressedPart = TSliderPart::None;
    bool m_stepped = false;
    int64_t m_pressTime = 0;
    int64_t m_lastStepTime = 0;
    int32_t m_repeats = 0;
    bool m_repeatTimer = false;
    uint32_t m_roomHidden = 0;
    uint32_t m_shown = 0;
    TStatusMessage m_messageFlag = TStatusMessage::None;
    std::string m_messageText;
    int32_t m_progressMin = 0;
    int32_t m_progressMax = 100;
    int32_t m_progress = 0;
    int32_t m_paints = 0;
    int32_t m_spellStep = 0;
    bool m_blink = false;
    int64_t m_lastBlink = 0;
    int32_t m_zoom = 100;
    /// The active document's writing goal as the fields last showed it.
    int32_t m_goalTarget = 0;
    int64_t m_goalProgress = 0;
    /// The context menus by kind, made on first use.
    std::array<platform::TPopupMenu*, 5> m_menus{};
    platform::TPopupMenu* m_occurrenceMenu = nullptr;
    platform::TPopupMenu* m_colorModeMenu = nullptr;
    uint8_t m_icons = 0;
};

} // namespace shell
