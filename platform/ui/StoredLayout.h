#pragma once

#include "host/base/TResult.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TComponent;

// Stored layouts: one text per form class ("object Name: TClass", properties by name, nested
// objects, "end"), compiled into the program and read by the component reader below.

/// A property value of a stored layout.
struct TLayoutValue {
    enum class TKind : uint8_t { Integer, String, Identifier, Set, List };
    TKind Kind = TKind::Integer;
    int64_t Integer = 0;
    std::string Text;               ///< a string (UTF-8) or an identifier
    std::vector<std::string> Items; ///< the identifiers of a set, or the strings of a list ("( 'a' 'b' )")

    bool IsIdentifier(std::string_view name) const;
    /// True/False identifiers.
    bool AsBool(bool& value) const;
    /// An integer that fits 32 bits.
    bool AsInt32(int32_t& value) const;
};

/// An item of a set property and the bits it stands for.
struct TSetItem {
    std::string_view Name;
    uint32_t Bits;
};
/// The bits of a set value, its items named exactly as in `items`; false when the value is no set or
/// names an item the table lacks.
bool LayoutSetBits(const TLayoutValue& value, std::span<const TSetItem> items, uint32_t& bits);
/// The place of an identifier (case ignored) among the names of an enumeration, in the order of its
/// values; false when it is none of them.
bool LayoutEnumIndex(const TLayoutValue& value, std::span<const std::string_view> names, size_t& index);
/// Whether `name` is one of `names` (exactly).
bool IsOneOf(std::string_view name, std::span<const std::string_view> names);

/// A published property of the class T: its name and how a layout value is set (false when the
/// value does not fit the property).
template <typename T> struct TPublishedProperty {
    std::string_view Name;
    bool (*Set)(T& object, const TLayoutValue& value);
};

/// Sets a property through a class's table: what the setter answered, or nothing when the class
/// publishes no property of that name (its base class may).
template <typename T>
std::optional<bool> SetPublishedProperty(std::span<const TPublishedProperty<T>> table, T& object,
                                         std::string_view name, const TLayoutValue& value)
{
    for (const TPublishedProperty<T>& property : table)
        if (property.Name == name)
            return property.Set(object, value);
    return std::nullopt;
}

/// Positions and sizes that a stored layout may give stay within the range of window coordinates
/// (16 bits, as messages and the X protocol carry them); a value past it is a damaged layout, and sums
/// of such values would pass 32 bits.
constexpr int32_t MinLayoutPosition = -32768, MaxLayoutPosition = 32767, MaxLayoutSize = 32767;

/// Setters for the tables: an integer within [Min, Max], True or False, a string.
template <typename T, auto Setter, int32_t Min = INT32_MIN, int32_t Max = INT32_MAX>
bool SetIntProperty(T& object, const TLayoutValue& value)
{
    int32_t number = 0;
    if (!value.AsInt32(number) || number < Min || number > Max)
        return false;
    (object.*Setter)(number);
    return true;
}
/// A position or a size of a control in a stored layout.
template <typename T, auto Setter> bool SetPositionProperty(T& object, const TLayoutValue& value)
{
    return SetIntProperty<T, Setter, MinLayoutPosition, MaxLayoutPosition>(object, value);
}
template <typename T, auto Setter> bool SetSizeProperty(T& object, const TLayoutValue& value)
{
    return SetIntProperty<T, Setter, 0, MaxLayoutSize>(object, value);
}
template <typename T, auto Setter> bool SetBoolProperty(T& object, const TLayoutValue& value)
{
    bool flag = false;
    if (!value.AsBool(flag))
        return false;
    (object.*Setter)(flag);
    return true;
}
template <typename T, auto Setter> bool SetStringProperty(T& object, const TLayoutValue& value)
{
    if (value.Kind != TLayoutValue::TKind::String)
        return false;
    (object.*Setter)(std::string_view(value.Text));
    return true;
}

using TComponentFactory = TComponent* (*)(TComponent* owner);
/// Registers a class that stored layouts may create by name.
void RegisterComponentClass(std::string_view className, TComponentFactory factory);
TComponentFactory FindComponentClass(std::string_view className);

/// Registers the stored layout of a form class (the text must live as long as the program).
void RegisterStoredLayout(std::string_view className, std::string_view text);
/// The stored layout of a class (case ignored); empty when there is none.
std::string_view FindStoredLayout(std::string_view className);
/// The classes that have a stored layout, in the order they were registered.
std::vector<std::string> StoredLayoutClassNames();

/// Reads a stored layout into an existing root component: its properties, then its children, created by
/// class name with the root as owner and the enclosing control as parent.
class TLayoutReader {
public:
    /// Objects nest at most this deep below the root; a deeper layout is damaged (and its reading
    /// would recurse as deep).
    static constexpr int32_t MaxDepth = 64;

    TLayoutReader(std::string_view text, TComponent* root);

    /// Reads everything; the first error stops the reading and is returned.
    host::TStatus Read();
    /// Reads the property lines and child objects of `component` up to its "end" (from ReadState).
    void ReadProperties(TComponent* component);

    TComponent* Root() const { return m_root; }
    /// The component whose block holds the object being read (its parent in the layout).
    TComponent* Parent() const { return m_parent; }
    /// Every component the reading created or filled, in reading order.
    const std::vector<TComponent*>& ReadComponents() const { return m_read; }

private:
    enum class TToken : uint8_t { End, Identifier, Integer, String, Symbol };
    void Next();
    bool Expect(char symbol);
    bool ExpectIdentifier(std::string& name);
    bool ReadValue(TLayoutValue& value);
    void ReadObject(TComponent* parent);
    void Fail(std::string message);

    std::string_view m_text;
    size_t m_pos = 0;
    int32_t m_line = 1;
    int32_t m_tokenLine = 1;
    TToken m_token = TToken::End;
    std::string m_tokenText;
    int64_t m_tokenInteger = 0;
    char m_symbol = 0;
    TComponent* m_root;
    TComponent* m_parent = nullptr;
    int32_t m_depth = 0;
    bool m_failed = false;
    host::TError m_error;
    std::vector<TComponent*> m_read;
};

} // namespace platform
