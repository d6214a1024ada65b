#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TOptionsHolder;
class TSettingsStorage;
struct TGlobalDynamicOptions;

/// The sections of the settings file that the options holder reads and writes.
enum class TSettingsSection : uint8_t {
    General,       ///< "General" (first part: "Internal" in the old layout)
    GeneralSecond, ///< "General" in both layouts
    DefDocTemplates,
    Envelopes, ///< "Internal\Envelopes" in the old layout
    MainWnd,
    NewDocParams,
    Preview,
    FindReplace, ///< "Internal\FindReplace" in the old layout
    View,
    Edit,
    LoadSave,
    Print,
    ColorScheme,
    Autocorrect,
    SaveAsWeb,
    ClipLib,
    DateTime,
    OverusedWords,
};
/// The section's name; `oldLayout` for settings of version 1.2.0.3 or older.
const char* SectionName(TSettingsSection section, bool oldLayout);

/// How a key's value is stored.
enum class TKeyType : uint8_t {
    Int,    ///< ReadInteger with the range, a 32-bit field
    Byte,   ///< as Int, held in one byte
    Bool,   ///< 0 or 1
    Bytes,  ///< up to four bytes packed in one integer, each with its own default and range
    String, ///< 8-bit text (UTF-8)
    Wide,   ///< wide text stored as UTF-8
    Path,   ///< wide text in portable form
    Long,   ///< a long string
    Hex,    ///< a hexadecimal blob of a long string
    Lines,  ///< wide lines joined with "||"
};

namespace KeyFlags {
/// Written whatever its value.
constexpr uint8_t Always = 1;
/// Read and written by the holder's own steps (a rule spans more than the value).
constexpr uint8_t OwnStep = 2;
/// Lines kept sorted.
constexpr uint8_t Sorted = 4;
/// Lines read as a long string.
constexpr uint8_t LongLines = 8;
} // namespace KeyFlags

/// Defaults that depend on the screen, the day, the locale or the user.
enum class TDefaultRule : uint8_t {
    Fixed,
    Today,            ///< today's day number
    ScreenWidthTenth, ///< W/10
    ScreenHeight18th, ///< H/18
    ScreenWidth9Tenths,
    ScreenHeight17_18ths,
    DocBarWidth,     ///< twice the least width 60 × D / 96
    SpotlightHeight, ///< 72 × D / 96
    LocaleMeasurement,
    UserName,
    TocInstruction,
    BackupFolder, ///< the user folder + "Sauvegardes"
};

/// What a key's field accessor sees: the option set being read or written.
struct TKeyContext {
    TGlobalDynamicOptions& Set;
    TOptionsHolder& Holder;
};

/// One key of the settings file with its type, default and range.
struct TSettingsKey {
    TSettingsSection Section;
    const char* Name;
    TKeyType Type;
    uint8_t Flags;
    uint8_t ByteCount; ///< Bytes: how many bytes the integer packs
    int64_t Default;   ///< Int, Byte, Bool; Bytes: the packed default
    int64_t Min;       ///< Bytes: the packed minimum
    int64_t Max;       ///< Bytes: the packed maximum
    const char* DefaultText;
    TDefaultRule Rule;
    void* (*Field)(TKeyContext&);
};

/// Every key of the holder's sections, in file order.
std::span<const TSettingsKey> SettingsKeys();
/// The key of a section by name; nullptr when there is none.
const TSettingsKey* FindSettingsKey(TSettingsSection section, std::string_view name);

/// A key the holder's own steps name; it must be in the table.
const TSettingsKey& SettingsKey(TSettingsSection section, std::string_view name);

/// The key's integer default in the context (screen size, today, locale).
int32_t KeyDefault(const TSettingsKey& key, const TKeyContext& context);
/// The key's text default.
std::u16string KeyDefaultText(const TSettingsKey& key);

/// Reads a key into its field as its type says.
void ReadSettingsKey(TSettingsStorage& store, const TSettingsKey& key, TKeyContext& context);
/// Writes a key from its field: when it differs from its default (for texts,
/// when not empty), or always when the key says so.
void WriteSettingsKey(TSettingsStorage& store, const TSettingsKey& key, TKeyContext& context);

/// Reads or writes every key of a section that is not read or written by the
/// holder's own steps, in table order.
void ReadSectionKeys(TSettingsStorage& store, TSettingsSection section, TKeyContext& context);
void WriteSectionKeys(TSettingsStorage& store, TSettingsSection section, TKeyContext& context);

/// "||"-joined lines and back.
std::vector<std::u16string> SplitBars(std::u16string_view text);
std::u16string JoinBars(const std::vector<std::u16string>& lines);

} // namespace platform
