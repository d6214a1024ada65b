#pragma once

// The small dialogs that each edit a few of the options: font sizes, optional messages, plain-text
// saving, the caret, the default zoom, the formats and templates of new documents. Each works on its
// own copy and gives it back only on OK.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {
struct TDefDocTemplates;
struct TEditOptions;
class TForm;
} // namespace platform

namespace dialogs {

class TOptionsShell;

/// "Tailles de police": sizes in half-points, ascending, each once.
class TFontSizesEditor {
public:
    explicit TFontSizesEditor(std::vector<int32_t> sizes);
    const std::vector<int32_t>& Sizes() const { return m_sizes; }
    int Selected() const { return m_selected; }
    void Select(int index);
    /// A size in points as the list shows it: "10" or "10,5".
    static std::string SizeText(int32_t halfPoints);
    /// The edit's range in tenths of a point.
    static constexpr int32_t MinTenths = 20, MaxTenths = 10000;
    /// "&Ajouter" with a size in tenths of a point, rounded to the nearest half point; false outside
    /// the range.
    bool Add(int32_t tenths);
    /// "&Retirer": false, after saying so, when one size is left.
    bool Remove();
    bool CanReset() const;
    void Reset();

private:
    std::vector<int32_t> m_sizes;
    int m_selected = 0;
};

/// "Messages facultatifs": the answers kept for the numbered confirmations.
class TOptionalMessagesEditor {
public:
    explicit TOptionalMessagesEditor(const std::array<uint8_t, 46>& answers);
    const std::array<uint8_t, 46>& Answers() const { return m_answers; }
    /// The confirmations in the order of the list (45 of them).
    static const std::vector<int>& Order();
    /// The text of a list item: line breaks as spaces, "%s" as "###", "%d" as "#".
    static std::string ItemText(int messageNo);
    /// The whole text, line breaks kept, for the item's hint.
    static std::string HintText(int messageNo);
    bool Checked(int messageNo) const { return m_answers[size_t(messageNo)] == 0; }
    void SetChecked(int messageNo, bool checked);
    /// The buttons the answer list offers for a confirmation (button numbers, Annuler left out), and
    /// their captions without "&".
    static std::vector<int> AnswerButtons(int messageNo);
    static std::string ButtonCaption(int button);
    /// The button the kept answer names (for an unchecked item).
    int Answer(int messageNo) const { return m_answers[size_t(messageNo)] & 0x7F; }
    void SetAnswer(int messageNo, int button);

private:
    std::array<uint8_t, 46> m_answers;
};

/// "Fichiers texte pur": encoding -1 shows the conversion window, 0..11 a fixed encoding.
struct TPlainTextSettings {
    int32_t Encoding = -1;
    uint8_t LineEnd = 0;
    /// The second radio button, with the encoding the list shows (item 1 while the first is checked).
    bool Fixed() const { return Encoding >= 0; }
    int ListIndex() const { return Encoding >= 0 ? Encoding : 1; }
};
const std::vector<std::string>& PlainTextEncodingNames();
const std::vector<std::string>& LineEndNames();

/// "Options du curseur de texte": the caret options of the edit options.
class TCaretOptionsEditor {
public:
    explicit TCaretOptionsEditor(const platform::TEditOptions& options);
    bool IndicatorShown() const { return (m_flags[0] & 1) != 0; }
    void SetIndicatorShown(bool shown);
    /// Widths 0 (automatic) .. 20.
    int InsertWidth() const { return m_flags[1]; }
    int OvertypeWidth() const { return m_flags[2]; }
    void SetInsertWidth(int width);
    void SetOvertypeWidth(int width);
    int IndicatorSize() const { return m_flags[3]; }
    void SetIndicatorSize(int size);
    /// White is stored as 0: both draw the inverting caret.
    void SetInsertColor(uint32_t color);
    void SetOvertypeColor(uint32_t color);
    void SetIndicatorColor(uint32_t color);
    int32_t InsertColor() const { return m_insertColor; }
    int32_t OvertypeColor() const { return m_overtypeColor; }
    int32_t IndicatorColor() const { return m_indicatorColor; }
    void CopyTo(platform::TEditOptions& options) const;

private:
    std::array<uint8_t, 4> m_flags;
    int32_t m_insertColor, m_overtypeColor, m_indicatorColor;
};

/// "Zoom par défaut": 0 documents keep their zoom, 10..500 percent, -1..-4 the fitting zooms.
class TDefaultZoomEditor {
public:
    explicit TDefaultZoomEditor(int32_t zoom) : m_zoom(zoom) {}
    int32_t Zoom() const { return m_zoom; }
    bool Enabled() const { return m_zoom != 0; }
    void SetEnabled(bool enabled);
    /// The percentage the edit shows; none for a fitting zoom.
    bool ShowsPercent() const { return m_zoom >= 10; }
    void SetPercent(int32_t percent);
    /// "&200%", "&100%", "&75%", page width, text width, whole pages, two pages.
    void Choose(int32_t zoom);

private:
    int32_t m_zoom;
};

/// "Formats et modèles de document": the writable formats in the list's order and their names.
const std::vector<uint8_t>& TemplateFormats();
std::string TemplateFormatName(uint8_t formatCode);

/// Each true on OK with its argument changed; false leaves it as it was.
bool ShowFontSizesDialog(std::vector<int32_t>& sizes);
bool ShowOptionalMessages(std::array<uint8_t, 46>& answers);
bool ShowPlainTextSettings(int32_t& encoding, uint8_t& lineEnd);
bool ShowCaretOptions(platform::TEditOptions& options);
bool ShowDefaultZoomDialog(int32_t& zoom);
/// `shell` gives the templates folder and its chooser.
bool ShowFormatsAndTemplates(platform::TDefDocTemplates& templates, TOptionsShell& shell);

} // namespace dialogs
