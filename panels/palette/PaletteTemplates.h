#pragma once

// The format palette's templates: named sets of character and paragraph attributes, each with an
// optional shortcut, kept as the styles (from the second on) of a private document. The palette
// is stored as that document's RTF text in the general options and starts from a built-in
// default.

#include "model/TCharFormat.h"
#include "model/TParFormat.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace model {
class TDoc;
class TStyle;
} // namespace model
namespace platform {
class TOptionsPeer;
}

namespace panels::palette {

/// Why a template name is refused.
enum class TNameCheck : uint8_t { Accepted = 0, Empty, TooLong, Taken };

/// The longest template name.
constexpr size_t MaxTemplateNameLength = 255;

/// How a template's sample is drawn: its character format over Arial 11 points, the font and size
/// kept readable.
struct TTemplateLook {
    model::TCharFormat Format{};
    std::u16string FontName;
    int32_t HalfPoints = 22;
};

class TPaletteTemplates {
public:
    TPaletteTemplates();
    ~TPaletteTemplates();
    TPaletteTemplates(const TPaletteTemplates&) = delete;
    TPaletteTemplates& operator=(const TPaletteTemplates&) = delete;

    /// Reads a stored value: an empty one gives the default; one that cannot be read gives the
    /// default too but is kept, to be stored again unchanged until the palette changes. True when
    /// the value could not be read.
    bool LoadStored(const std::string& value);
    /// The built-in palette; not customised.
    void LoadDefault();
    /// Loads RTF text; a text that does not load leaves an empty palette. True when it loaded.
    bool LoadFromText(std::string_view text);
    /// What goes to the setting: the palette's RTF text when customised, the kept value of an
    /// unreadable setting while nothing changed, else nothing (the value is removed).
    std::string StoredValue() const;
    bool Customised() const { return m_customised; }
    /// Every change goes through here: the palette is the user's from now on.
    void Changed();

    int32_t Count() const;
    /// Template `index` (from 0).
    model::TStyle& Template(int32_t index);
    std::u16string Name(int32_t index) const;

    /// A new template named "Modèle de format n" (the smallest free n), holding `format` when given;
    /// its index.
    int32_t Add(const model::TCharFormat* format);
    /// Whether `name` may name template `index` (-1: a new one).
    TNameCheck CheckName(std::u16string_view name, int32_t index) const;
    /// The information text of a refusal.
    static std::u16string NameRefusal(TNameCheck check, std::u16string_view name);
    /// Renames when accepted.
    TNameCheck Rename(int32_t index, std::u16string_view name);
    void Delete(int32_t index);
    /// Exchanges template `index` with its neighbour `step` (-1 or +1) away; false beyond either end.
    bool Move(int32_t index, int32_t step);
    void SetHotKey(int32_t index, uint32_t hotKey);
    /// The template a shortcut applies; -1 for none.
    int32_t FindByHotKey(uint32_t hotKey) const;

    /// How the template's sample is drawn.
    TTemplateLook Look(int32_t index);
    /// The painter holds the template: its character format, and its paragraph format without the
    /// style and list slots.
    bool IsLoadedInPainter(int32_t index, const model::TCharFormat* characters,
                           const model::TParFormat* paragraphs);
    /// The paragraph format the painter takes from a template: style, outline level and list slots
    /// not set.
    model::TParFormat PainterParFormat(int32_t index);

    model::TDoc& Document() { return *m_doc; }

private:
    void NewDocument();
    void Tidy();

    model::TDoc* m_doc = nullptr;
    bool m_customised = false;
    /// The stored value that could not be read, kept until the palette changes.
    std::string m_unreadable;
};

/// The program's palette, made from the stored value on first use (saying once when the value could
/// not be read).
TPaletteTemplates& PaletteTemplates();
/// Whether the palette was made.
bool PaletteTemplatesMade();
/// The palette is made again from the stored value at its next use (tests).
void ResetPaletteTemplates();
/// The value of "FormatPalette_Fr" in "General": as read from the settings, then as the palette
/// leaves it.
std::string& StoredPaletteText();
/// Puts the palette's value into StoredPaletteText (nothing when the palette was never made).
void StorePaletteTemplates();
/// The options peer that reads and writes the palette's value with the general options.
platform::TOptionsPeer& FormatPaletteOptionsPeer();

/// The templates or the painter changed: what shows them (the palette's page) shows them again.
void PaletteChanged();
/// What PaletteChanged runs (the page while it exists; nothing otherwise).
void SetPaletteChangedHandler(std::function<void()> handler);

/// Applies a template to the selection of a document in one undo step; the selection stays.
void ApplyPaletteTemplate(model::TDoc& doc, int32_t index);

} // namespace panels::palette
