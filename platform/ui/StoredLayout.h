#pragma once

#include "host/base/TResult.h"

#include <cstdint>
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

using TComponentFactory = TComponent* (*)(TComponent* owner);
/// Registers a class that stored layouts may create by name.
void RegisterComponentClass(std::string_view className, TComponentFactory factory);
TComponentFactory FindComponentClass(std::string_view className);

/// Registers the stored layout of a form class (the text must live as long as the program).
void RegisterStoredLayout(std::string_view className, std::string_view text);
/// The stored layout of a class (case ignored); empty when there is none.
std::string_view FindStoredLayout(std::string_view className);

/// Reads a stored layout into an existing root component: its properties, then its children, created by
/// class name with the root as owner and the enclosing control as parent.
class TLayoutReader {
public:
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
    bool m_failed = false;
    host::TError m_error;
    std::vector<TComponent*> m_read;
};

} // namespace platform
