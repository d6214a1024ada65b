/*
 * Holds one style's bar configuration, converts it to and from a stream of tagged records, and
 * derives the pixel sizes the bars are laid out with. A record is a 16-bit tag, a 16-bit length
 * and that many bytes of data. A zero width or row count, or an absent command list, stands for
 * the default, so the getters look for the user's value first and fall back to the default.
 * Constants given at 96 dots per inch are scaled when asked for, while the stored widths are
 * already in screen pixels.
 */
#include "shell/bars/TToolbarSettings.h"

#include "shell/bars/BarsInternal.h"

#include "host/base/TByteCursor.h"
#include "platform/settings/TSettingsStorage.h"

#include <algorithm>

namespace shell {

namespace {
// The record tags of the stored form, in the order they are written.
enum TTag : uint16_t {
    TagContextualBars = 5,
    TagBrightness = 10,
    TagRows = 20,
    TagReducedSpacing = 30,
    TagButtonSize = 35,
    TagHiddenBars = 40,
    TagShowBarNames = 50,
    TagHintStyle = 60,
    TagPreviews = 62,
    TagBarWidths = 70,
    TagSideRows = 75,
    TagBarCommands = 80,
    TagLegacyColor = 90,
    TagSideWidth = 100,
    TagComboWidths = 110,
};

constexpr int32_t MinimumBarWidth96 = 36;

// Collects the records in one byte vector. The length is stated before the data and is not checked
// against it, so a caller must write exactly that many bytes or a reader will lose its place in
// the stream.
class TRecordWriter {
public:
    void Begin(uint16_t tag, size_t length)
    {
        U16(tag);
        // The field holds 16 bits and a greater length would wrap, which is why StoredForm caps
        // the lists that can grow.
        U16(uint16_t(length));
    }
    void I32(int32_t value)
    {
        const auto bits = uint32_t(value);
        // The lowest byte goes first: 0x00FFFFFF is written as FF FF FF 00.
        for (int shift = 0; shift < 32; shift += 8)
            m_bytes.push_back(uint8_t(bits >> shift));
    }
    void Scalar(uint16_t tag, int32_t value)
    {
        Begin(tag, 4);
        I32(value);
    }
    // Moves the buffer out, so the writer is finished after this call.
    std::vector<uint8_t> Take() { return std::move(m_bytes); }

private:
    void U16(uint16_t value)
    {
        m_bytes.push_back(uint8_t(value));
        m_bytes.push_back(uint8_t(value >> 8));
    }
    std::vector<uint8_t> m_bytes;
};
} // namespace

int32_t ScaleBarPixels(int32_t pixels96, int32_t dpi)
{
    // An unknown resolution, zero or negative, counts as 96.
    if (dpi <= 0 || dpi == 96)
        return pixels96;
    // The 64-bit product cannot overflow, and the division drops the fraction: 9 pixels at 120 dpi
    // give 11.
    return int32_t(int64_t(pixels96) * dpi / 96);
}

TButtonMetrics GetButtonMetrics(TButtonSize buttonSize, bool reducedSpacing, int32_t dpi)
{
    // Gives 20, 24 or 28 pixels for the three sizes; a value beyond Large counts as Large.
    const int32_t image = 20 + 4 * std::min<int32_t>(int32_t(buttonSize), 2);
    TButtonMetrics m;
    m.ImageSize = ScaleBarPixels(image, dpi);
    m.ButtonWidth = ScaleBarPixels(image + (reducedSpacing ? 6 : 8), dpi);
    m.Margin = ScaleBarPixels(reducedSpacing ? 2 : 4, dpi);
    // The constants are for the 24-pixel image and follow the image size, rounded down before the
    // dpi scaling: a small button with reduced spacing gets 11 * 20 / 24 = 9.
    m.SeparatorWidth = ScaleBarPixels((reducedSpacing ? 11 : 13) * image / 24, dpi);
    m.ArrowHeight = ScaleBarPixels(9 * image / 24, dpi);
    m.BorderWidth = ScaleBarPixels(1, dpi);
    m.EdgeWidth = ScaleBarPixels(2, dpi);
    return m;
}

TToolbarSettings::TToolbarSettings(TToolbarStyle style, const TBarScreen& screen)
    : Style(style), m_screen(screen)
{
    SetDefaults();
}

// Resets every field except Style and the screen. Modified becomes false too, so the defaults are
// not saved until a caller sets it again.
void TToolbarSettings::SetDefaults()
{
    const bool classic = Style == TToolbarStyle::Classic;
    Modified = false;
    ContextualBars = false;
    Brightness = classic ? 4 : 1;
    Rows = classic ? 2 : 3;
    ReducedSpacing = true;
    const int32_t dpi = m_screen.Dpi > 0 ? m_screen.Dpi : 96;
    // The width is compared in 96-dpi pixels: 2560 pixels at 192 dpi count as 1280 and give small
    // buttons, while 1920 at 96 dpi give normal ones in the banded style.
    ButtonSize =
        !classic && int64_t(m_screen.WidthPx) * 96 / dpi > 1300 ? TButtonSize::Normal : TButtonSize::Small;
    // The classic style must leave bar 7 unhidden: it is the classic bar itself, and
    // BandVisibleMask would strike it out.
    HiddenBars = {};
    if (!classic)
        HiddenBars[7] = HiddenBars[8] = HiddenBars[9] = true;
    ShowBarNames = true;
    HintStyle = THintStyle::Detailed;
    Previews = true;
    BarWidths = {};
    SideRows = {};
    for (auto& list : BarCommands)
        list.reset();
    LegacyColor = 0xFFFFFF;
    SideWidth = 0;
    ComboWidths.clear();
}

void TToolbarSettings::Load(platform::TSettingsStorage& store, std::string_view name)
{
    const std::vector<uint8_t> bytes = store.ReadHexBlob(name);
    if (bytes.empty())
        return;
    Modified = true;
    ApplyStoredForm(bytes);
}

void TToolbarSettings::Save(platform::TSettingsStorage& store, std::string_view name) const
{
    if (!Modified)
        return;
    store.WriteHexBlob(name, StoredForm());
}

void TToolbarSettings::ApplyStoredForm(std::span<const uint8_t> bytes)
{
    const bool classic = Style == TToolbarStyle::Classic;
    const int32_t minimumWidth = MinimumBarWidth();
    // Marks the bars whose command list has been read: the first list of a bar counts and later
    // ones are ignored.
    std::array<bool, BarCount> listRead{};
    host::TByteCursor cursor(bytes.data(), bytes.size());
    while (cursor.Has(4)) {
        const uint16_t tag = cursor.ReadU16();
        const uint16_t length = cursor.ReadU16();
        // A record cut short ends the reading; what earlier records set stays in place.
        if (!cursor.Has(length))
            break;
        // The record gets a cursor of its own and the main one moves on at once, so a case that
        // leaves early cannot shift the start of the next record.
        host::TByteCursor record(cursor.Current(), length);
        cursor.Skip(length);
        // The first four bytes are read ahead as the value of a single-value record; cases that
        // read a list from its start seek back to 0. A record too short for a number leaves a
        // single-value field as it was.
        const bool scalar = length >= 4;
        const int32_t value = scalar ? record.ReadI32() : 0;
        // The small fields look at the low byte alone, so a stored 256 reads as 0.
        const auto lowByte = uint8_t(value);
        switch (tag) {
        case TagContextualBars:
            if (scalar)
                ContextualBars = value != 0;
            break;
        case TagBrightness:
            if (scalar)
                Brightness = lowByte > 4 ? (classic ? 4 : 1) : lowByte;
            break;
        case TagRows:
            // Both 0 and values above 5 become the style's default, which keeps the row count
            // within 1 to 5.
            if (scalar)
                Rows = lowByte == 0 || lowByte > 5 ? (classic ? 2 : 3) : lowByte;
            break;
        case TagReducedSpacing:
            if (scalar)
                ReducedSpacing = value != 0;
            break;
        case TagButtonSize:
            if (scalar)
                ButtonSize = TButtonSize(std::min<uint8_t>(lowByte, uint8_t(TButtonSize::Large)));
            break;
        case TagHiddenBars: {
            // The record replaces the whole set, defaults included, so an empty one means that no
            // bar is hidden.
            HiddenBars = {};
            record.Seek(0);
            while (record.Has(4)) {
                const int32_t index = BarIndexOfStoredId(record.ReadI32());
                if (index >= 0 && index != DocumentBarIndex)
                    HiddenBars[size_t(index)] = true;
            }
            break;
        }
        case TagShowBarNames:
            if (scalar)
                ShowBarNames = value != 0;
            break;
        case TagHintStyle:
            // The hint delay and kind are looked up by the style in three-entry tables: an
            // unknown style reads as the default.
            if (scalar)
                HintStyle = lowByte > 2 ? THintStyle::Detailed : THintStyle(lowByte);
            break;
        case TagPreviews:
            if (scalar)
                Previews = value != 0;
            break;
        case TagBarWidths:
        case TagSideRows: {
            record.Seek(0);
            while (record.Has(8)) {
                const int32_t index = BarIndexOfStoredId(record.ReadI32());
                const int32_t entry = record.ReadI32();
                // Both numbers are read before this check so that a skipped entry still moves the
                // cursor on to the next pair.
                if (index < 0 || index == HelpBarIndex)
                    continue;
                // A width below the minimum is ignored, not raised, and the bar keeps the width it
                // had.
                if (tag == TagBarWidths && entry >= minimumWidth)
                    BarWidths[size_t(index)] = entry;
                else if (tag == TagSideRows && entry > 0)
                    SideRows[size_t(index)] = entry;
            }
            break;
        }
        case TagBarCommands: {
            if (!scalar)
                break;
            // The read-ahead value is the bar's stored id, and the record's cursor already stands
            // at the first command.
            const int32_t index = BarIndexOfStoredId(value);
            if (index < 0 || listRead[size_t(index)])
                break;
            listRead[size_t(index)] = true;
            std::vector<int32_t> commands;
            commands.reserve(record.Remaining() / 4);
            while (record.Has(4))
                commands.push_back(record.ReadI32());
            BarCommands[size_t(index)] = std::move(commands);
            break;
        }
        case TagLegacyColor:
            if (scalar)
                LegacyColor = value;
            break;
        case TagSideWidth:
            // A small value is raised to the minimum here, so a stored 0 would not mean the
            // default.
            if (scalar)
                SideWidth = std::max(value, minimumWidth);
            break;
        case TagComboWidths:
            // Entries are 12 bytes each; a length that is no multiple of that drops the whole
            // record.
            if (length % 12 != 0)
                break;
            record.Seek(0);
            // Kept only as many as one record can write back.
            while (record.Has(12) && ComboWidths.size() < 0xFFFF / 12) {
                TComboWidth combo;
                combo.StoredBarId = record.ReadI32();
                combo.Command = record.ReadI32();
                combo.WidthPx = record.ReadI32();
                ComboWidths.push_back(combo);
            }
            break;
        // Unknown tags are passed over, their bytes having been skipped above.
        default:
            break;
        }
    }
}

// Writes the records in rising tag order. The legacy colour gets none, though reading accepts it.
std::vector<uint8_t> TToolbarSettings::StoredForm() const
{
    TRecordWriter out;
    out.Scalar(TagContextualBars, ContextualBars);
    out.Scalar(TagBrightness, Brightness);
    out.Scalar(TagRows, Rows);
    out.Scalar(TagReducedSpacing, ReducedSpacing);
    out.Scalar(TagButtonSize, int32_t(ButtonSize));
    const auto hidden = size_t(std::count(HiddenBars.begin(), HiddenBars.end(), true));
    // Written even when no bar is hidden: the banded defaults hide three bars, and without this
    // record they would be hidden again after the next load.
    out.Begin(TagHiddenBars, 4 * hidden);
    for (int32_t index = 0; index < BarCount; ++index)
        if (HiddenBars[size_t(index)])
            out.I32(StoredBarId(index));
    out.Scalar(TagShowBarNames, ShowBarNames);
    out.Scalar(TagHintStyle, int32_t(HintStyle));
    out.Scalar(TagPreviews, Previews);
    // Both arrays are stored as pairs of bar id and value. Zero entries are left out, and an array
    // without other entries gets no record; two changed widths make a record of 16 bytes.
    for (const auto& [tag, values] :
         {std::pair{TagBarWidths, &BarWidths}, std::pair{TagSideRows, &SideRows}}) {
        const auto count = size_t(BarCount - std::count(values->begin(), values->end(), 0));
        if (count == 0)
            continue;
        out.Begin(tag, 8 * count);
        for (int32_t index = 0; index < BarCount; ++index) {
            if ((*values)[size_t(index)] == 0)
                continue;
            out.I32(StoredBarId(index));
            out.I32((*values)[size_t(index)]);
        }
    }
    for (int32_t index = 0; index < BarCount; ++index) {
        const auto& list = BarCommands[size_t(index)];
        if (!list)
            continue;
        // A record's length is 16 bits: a longer list keeps the ids that fit.
        const size_t count = std::min<size_t>(list->size(), (0xFFFF - 4) / 4);
        // The length counts the bar id as well, so an empty own list still gives a record of 4
        // bytes and reads back as empty instead of as the default list.
        out.Begin(TagBarCommands, 4 + 4 * count);
        out.I32(StoredBarId(index));
        for (size_t i = 0; i < count; ++i)
            out.I32((*list)[i]);
    }
    // Left out when zero, because reading would raise the zero to the minimum and the default
    // would be lost.
    if (SideWidth > 0)
        out.Scalar(TagSideWidth, SideWidth);
    if (!ComboWidths.empty()) {
        // The limit is 5461 entries, the same as in reading, which keeps the length at 65532 or
        // less.
        const size_t count = std::min<size_t>(ComboWidths.size(), 0xFFFF / 12);
        out.Begin(TagComboWidths, 12 * count);
        for (size_t i = 0; i < count; ++i) {
            out.I32(ComboWidths[i].StoredBarId);
            out.I32(ComboWidths[i].Command);
            out.I32(ComboWidths[i].WidthPx);
        }
    }
    return out.Take();
}

void TToolbarSettings::Assign(const TToolbarSettings& other)
{
    // The plain assignment also brings over Style, Modified and the screen; only the colour is
    // saved before it and put back after.
    const int32_t legacyColor = LegacyColor;
    *this = other;
    LegacyColor = legacyColor;
}

// The comparison is written out field by field, so a new field has to be added here by hand.
bool TToolbarSettings::SameAs(const TToolbarSettings& other) const
{
    return Style == other.Style && Modified == other.Modified && ContextualBars == other.ContextualBars &&
           Brightness == other.Brightness && Rows == other.Rows && ReducedSpacing == other.ReducedSpacing &&
           ButtonSize == other.ButtonSize && HiddenBars == other.HiddenBars &&
           ShowBarNames == other.ShowBarNames && HintStyle == other.HintStyle && Previews == other.Previews &&
           BarWidths == other.BarWidths && SideRows == other.SideRows && BarCommands == other.BarCommands &&
           SideWidth == other.SideWidth && ComboWidths == other.ComboWidths;
}

// Numbers the six pairs of size and spacing from 0 to 5 for the default-width look-ups: normal
// size with reduced spacing gives 1 * 2 + 1 = 3.
int32_t TToolbarSettings::SizeColumn() const
{
    return std::min<int32_t>(int32_t(ButtonSize), 2) * 2 + (ReducedSpacing ? 1 : 0);
}

TButtonMetrics TToolbarSettings::Metrics() const
{
    return GetButtonMetrics(ButtonSize, ReducedSpacing, m_screen.Dpi);
}

int32_t TToolbarSettings::MinimumBarWidth() const
{
    return ScaleBarPixels(MinimumBarWidth96, m_screen.Dpi);
}

// The span points into the settings when the bar has its own list, so it must not be kept across a
// change of that list. An index outside the catalogue gives an empty span.
std::span<const int32_t> TToolbarSettings::GetBarCommands(int32_t index) const
{
    if (index < 0 || index >= BarCount)
        return {};
    if (const auto& list = BarCommands[size_t(index)])
        return *list;
    return DefaultBarCommands(index, Style);
}

int32_t TToolbarSettings::DefaultBarWidth(int32_t index) const
{
    if (Style == TToolbarStyle::Classic && index == ClassicBarIndex) {
        const TButtonMetrics m = Metrics();
        // The metrics are already scaled to the screen, so the sum is not scaled again. Small
        // buttons with reduced spacing at 96 dpi give 520 + 135 + 52 + 2 = 709.
        return 20 * m.ButtonWidth + 15 * m.SeparatorWidth + 26 * m.Margin + 2;
    }
    return ScaleBarPixels(DefaultBarWidth96(index, SizeColumn()), m_screen.Dpi);
}

int32_t TToolbarSettings::GetBarNaturalWidth(int32_t index, int32_t documentBarWidthPx) const
{
    if (index == DocumentBarIndex)
        return documentBarWidthPx;
    const TButtonMetrics m = Metrics();
    int32_t widest = 0;
    for (const int32_t command : GetBarCommands(index)) {
        // A zero command ends the scan, and items after it do not count.
        if (command == 0)
            break;
        int32_t width = m.ButtonWidth + (HasArrowPart(command) ? m.SeparatorWidth : 0);
        // A combo box has a width of its own, which replaces the button width.
        if (IsComboCommand(command))
            width = GetComboWidth(index, command);
        widest = std::max(widest, width);
    }
    // Adds a margin on both sides and two pixels: with small buttons, reduced spacing and 96 dpi,
    // a button with an arrow needs 26 + 9 + 4 + 2 = 41.
    return widest + 2 * m.Margin + 2;
}

int32_t TToolbarSettings::GetBarWidth(int32_t index, int32_t documentBarWidthPx) const
{
    // The user's width is raised to what the widest item needs; a default width is returned
    // without that test.
    if (index >= 0 && index < BarCount && BarWidths[size_t(index)] != 0)
        return std::max(BarWidths[size_t(index)], GetBarNaturalWidth(index, documentBarWidthPx));
    return DefaultBarWidth(index);
}

int32_t TToolbarSettings::GetSideBarWidth() const
{
    return SideWidth != 0 ? SideWidth : ScaleBarPixels(DefaultSideWidth96(SizeColumn()), m_screen.Dpi);
}

int32_t TToolbarSettings::GetSideBarRows(int32_t index) const
{
    if (index >= 0 && index < BarCount && SideRows[size_t(index)] != 0)
        return SideRows[size_t(index)];
    return DefaultSideRows(index);
}

int32_t TToolbarSettings::GetComboWidth(int32_t index, int32_t command) const
{
    if (!IsComboCommand(command))
        return 0;
    const int32_t storedId = StoredBarId(index);
    // Searched from the end, so the latest entry wins when a loaded list names the same combo box
    // twice.
    for (auto it = ComboWidths.rbegin(); it != ComboWidths.rend(); ++it) {
        if (it->StoredBarId != storedId || it->Command != command)
            continue;
        // The limits apply to the result and leave the stored width alone. The default screen
        // allows 34 to 480 pixels; on a very narrow one the upper limit is lifted to the lower,
        // since std::clamp needs them in order.
        const int32_t lowest = 2 * m_screen.ScrollBarWidthPx;
        const int32_t highest = std::max(lowest, m_screen.WidthPx / 4);
        return std::clamp(it->WidthPx, lowest, highest);
    }
    return ScaleBarPixels(DefaultComboWidth96(command, SizeColumn()), m_screen.Dpi);
}

void TToolbarSettings::SetComboWidth(int32_t index, int32_t command, int32_t widthPx)
{
    const int32_t storedId = StoredBarId(index);
    // Removing every entry of the pair first leaves at most one afterwards, and a width of zero or
    // less simply returns the combo box to its default. Setting Modified is left to the caller.
    std::erase_if(ComboWidths, [&](const TComboWidth& combo) {
        return combo.StoredBarId == storedId && combo.Command == command;
    });
    if (widthPx > 0)
        ComboWidths.push_back({storedId, command, widthPx});
}

} // namespace shell
