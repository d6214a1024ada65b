#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {
class THandleTable;
}

namespace model {

/// 32-bit references to objects that byte streams name (content-stream codes,
/// runs, paragraph formats). A handle indexes a program-wide table of its kind;
/// 0 is "none" and handles are never reused, so a stale one resolves to nothing.
enum class TFontHandle : uint32_t { None = 0 };
enum class TSectionHandle : uint32_t { None = 0 };
enum class TRowHandle : uint32_t { None = 0 };
enum class TShapeHandle : uint32_t { None = 0 };
enum class TFieldHandle : uint32_t { None = 0 };
enum class TListHandle : uint32_t { None = 0 };

/// The table of each kind. Objects register themselves when made and leave when freed.
host::THandleTable& FontHandles();
host::THandleTable& SectionHandles();
host::THandleTable& RowHandles();
host::THandleTable& ShapeHandles();
host::THandleTable& FieldHandles();
host::THandleTable& ListHandles();

/// What the model needs to know of registered fonts; the font manager answers it
/// (installed in the model's registry).
class TFontFacts {
public:
    virtual ~TFontFacts();
    /// True when text in the font is symbol text (its characters are glyph codes).
    virtual bool IsSymbolFont(TFontHandle font) const = 0;
    /// The family name of a registered font; empty for an unknown handle.
    virtual std::u16string NameOfFont(TFontHandle font) const = 0;
    /// The registered font of a family name, None when none is registered.
    virtual TFontHandle FontOfName(std::u16string_view name) const = 0;
};

/// False for handle None, for fonts nobody registered, and while no facts are installed.
bool IsSymbolFont(TFontHandle font);
/// The family name of a font; empty when unknown or while no names are installed.
std::u16string FontNameOf(TFontHandle font);
/// The registered font of a name; None when unknown or while no names are installed.
TFontHandle FindRegisteredFont(std::u16string_view name);
/// True when the handle names a registered font.
bool IsRegisteredFont(TFontHandle font);

} // namespace model
