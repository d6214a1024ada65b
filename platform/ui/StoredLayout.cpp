/*
 * Keeps two process-wide tables, component factories and layout texts by class name, and reads a
 * layout text into a tree of components. The reader holds one token of lookahead: Next scans it,
 * and the Expect and Read methods test it and move on. ReadObject makes a child and hands the
 * reader to its ReadState, from where ReadProperties takes the lines and comes back to ReadObject
 * for nested objects. An error is recorded once and turns the current token into End, which brings
 * the nested calls to a stop, and Read returns it.
 */
#include "platform/ui/StoredLayout.h"

#include "host/base/Utf.h"
#include "platform/ui/TComponent.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {
struct TClassEntry {
    std::string Name;
    TComponentFactory Factory;
};
// The class name is copied, but the text is only a view into the caller's storage.
struct TLayoutEntry {
    std::string ClassName;
    std::string_view Text;
};
struct TRegistries {
    std::vector<TClassEntry> Classes;
    std::vector<TLayoutEntry> Layouts;
};
} // namespace

static TRegistries& Registries()
{
    // Made at the first call, so static initializers in other files can register in any order. It
    // is never deleted, so the tables also outlast static destructors.
    static auto* registries = new TRegistries();
    return *registries;
}

bool TLayoutValue::IsIdentifier(std::string_view name) const
{
    // The kind is tested first: the quoted string 'True' is not the identifier True.
    return Kind == TKind::Identifier && host::EqualIgnoringAsciiCase(Text, name);
}

bool TLayoutValue::AsBool(bool& value) const
{
    if (IsIdentifier("True")) {
        value = true;
        return true;
    }
    if (IsIdentifier("False")) {
        value = false;
        return true;
    }
    return false;
}

bool TLayoutValue::AsInt32(int32_t& value) const
{
    // The range is tested on the 64-bit number, before the cast could cut it. On failure the
    // caller's value is untouched.
    if (Kind != TKind::Integer || Integer < INT32_MIN || Integer > INT32_MAX)
        return false;
    value = int32_t(Integer);
    return true;
}

bool LayoutSetBits(const TLayoutValue& value, std::span<const TSetItem> items, uint32_t& bits)
{
    if (value.Kind != TLayoutValue::TKind::Set)
        return false;
    // Gathered apart, so that bits changes only when the whole set is known. An empty set gives 0,
    // and a name listed twice adds nothing more.
    uint32_t result = 0;
    for (const std::string& name : value.Items) {
        auto item =
            std::find_if(items.begin(), items.end(), [&name](const TSetItem& i) { return i.Name == name; });
        if (item == items.end())
            return false;
        result |= item->Bits;
    }
    bits = result;
    return true;
}

bool LayoutEnumIndex(const TLayoutValue& value, std::span<const std::string_view> names, size_t& index)
{
    // The first match wins, and index is left alone when nothing matches.
    for (size_t i = 0; i < names.size(); ++i) {
        if (value.IsIdentifier(names[i])) {
            index = i;
            return true;
        }
    }
    return false;
}

bool IsOneOf(std::string_view name, std::span<const std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

void RegisterComponentClass(std::string_view className, TComponentFactory factory)
{
    // Registering a class again replaces its factory in place, so a name differing only in case
    // never makes a second entry.
    for (TClassEntry& entry : Registries().Classes) {
        if (host::EqualIgnoringAsciiCase(entry.Name, className)) {
            entry.Factory = factory;
            return;
        }
    }
    Registries().Classes.push_back({std::string(className), factory});
}

TComponentFactory FindComponentClass(std::string_view className)
{
    for (const TClassEntry& entry : Registries().Classes)
        if (host::EqualIgnoringAsciiCase(entry.Name, className))
            return entry.Factory;
    return nullptr;
}

void RegisterStoredLayout(std::string_view className, std::string_view text)
{
    // A later text for the same class replaces the earlier one, which keeps its place in the order
    // and the spelling first registered.
    for (TLayoutEntry& entry : Registries().Layouts) {
        if (host::EqualIgnoringAsciiCase(entry.ClassName, className)) {
            entry.Text = text;
            return;
        }
    }
    Registries().Layouts.push_back({std::string(className), text});
}

std::string_view FindStoredLayout(std::string_view className)
{
    for (const TLayoutEntry& entry : Registries().Layouts)
        if (host::EqualIgnoringAsciiCase(entry.ClassName, className))
            return entry.Text;
    return {};
}

std::vector<std::string> StoredLayoutClassNames()
{
    std::vector<std::string> names;
    for (const TLayoutEntry& entry : Registries().Layouts)
        names.push_back(entry.ClassName);
    return names;
}

// ---------------------------------------------------------------------------------------------
// The reader

TLayoutReader::TLayoutReader(std::string_view text, TComponent* root) : m_text(text), m_root(root)
{
    // Loads the first token, which every reading method expects to find waiting. An error in it is
    // kept until Read returns it.
    Next();
}

// Only the first error is kept, since later ones merely follow from it. The message takes its line
// from m_tokenLine, which callers set back beforehand when the fault lies on an earlier line.
void TLayoutReader::Fail(std::string message)
{
    if (m_failed)
        return;
    m_failed = true;
    m_error.Message = "stored layout line " + std::to_string(m_tokenLine) + ": " + message;
    m_token = TToken::End;
}

// Scans the next token into m_token and its companion fields. After a failure it yields nothing
// but End, so callers may go on calling it without checking.
void TLayoutReader::Next()
{
    if (m_failed) {
        m_token = TToken::End;
        return;
    }
    const std::string_view t = m_text;
    // Repeats because a comment may be followed by more blanks and further comments.
    for (;;) {
        while (m_pos < t.size() && std::isspace(static_cast<unsigned char>(t[m_pos]))) {
            if (t[m_pos] == '\n')
                ++m_line;
            ++m_pos;
        }
        if (m_pos + 1 < t.size() && t[m_pos] == '/' && t[m_pos + 1] == '/') {
            while (m_pos < t.size() && t[m_pos] != '\n')
                ++m_pos;
            continue;
        }
        break;
    }
    m_tokenText.clear();
    // Taken after the blanks, so an error names the line where the token starts.
    m_tokenLine = m_line;
    if (m_pos >= t.size()) {
        m_token = TToken::End;
        return;
    }
    char c = t[m_pos];
    // Dots count as part of a name after its first character, so a dotted property name arrives as
    // one token.
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        size_t start = m_pos;
        while (m_pos < t.size() &&
               (std::isalnum(static_cast<unsigned char>(t[m_pos])) || t[m_pos] == '_' || t[m_pos] == '.'))
            ++m_pos;
        m_tokenText = std::string(t.substr(start, m_pos - start));
        m_token = TToken::Identifier;
        return;
    }
    // A minus sign starts a number only before a decimal digit; "-$10" is therefore refused as an
    // unexpected character.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '$' ||
        (c == '-' && m_pos + 1 < t.size() && std::isdigit(static_cast<unsigned char>(t[m_pos + 1])))) {
        bool negative = c == '-';
        if (negative)
            ++m_pos;
        int base = 10;
        if (t[m_pos] == '$') {
            base = 16;
            ++m_pos;
        }
        int64_t value = 0;
        size_t digits = 0;
        while (m_pos < t.size() && std::isxdigit(static_cast<unsigned char>(t[m_pos]))) {
            int d = std::isdigit(static_cast<unsigned char>(t[m_pos])) ? t[m_pos] - '0'
                                                                       : std::toupper(t[m_pos]) - 'A' + 10;
            // In a decimal number a hexadecimal letter ends the scan: "12A" gives the integer 12,
            // then the identifier A.
            if (d >= base)
                break;
            // Tested before multiplying: from at most 2^40, one more digit reaches no further than
            // about 2^44, so 64 bits cannot overflow. The 32-bit limit is applied later by
            // AsInt32.
            if (value > (int64_t(1) << 40)) {
                Fail("number too large");
                return;
            }
            value = value * base + d;
            ++m_pos;
            ++digits;
        }
        // Reached by a "$" with no hexadecimal digit after it.
        if (digits == 0) {
            Fail("malformed number");
            return;
        }
        m_tokenInteger = negative ? -value : value;
        m_token = TToken::Integer;
        return;
    }
    if (c == '\'' || c == '#') {
        // Quoted pieces and #code characters, joined: 'abc'#233'def'.
        std::string text;
        while (m_pos < t.size() && (t[m_pos] == '\'' || t[m_pos] == '#')) {
            if (t[m_pos] == '#') {
                ++m_pos;
                uint32_t code = 0;
                size_t digits = 0;
                // Six digits at most keep the code below a million, so it cannot overflow before
                // the test against 0xFFFF.
                while (m_pos < t.size() && std::isdigit(static_cast<unsigned char>(t[m_pos])) && digits < 6) {
                    code = code * 10 + uint32_t(t[m_pos++] - '0');
                    ++digits;
                }
                if (digits == 0 || code > 0xFFFF) {
                    Fail("malformed character code");
                    return;
                }
                text += host::Utf16ToUtf8(std::u16string(1, char16_t(code)));
                continue;
            }
            ++m_pos;
            for (;;) {
                // A string cannot run over a line end, so a forgotten quote is reported on its own
                // line instead of swallowing the rest of the layout.
                if (m_pos >= t.size() || t[m_pos] == '\n') {
                    Fail("unterminated string");
                    return;
                }
                if (t[m_pos] == '\'') {
                    // Two quotes inside a string stand for one: 'l''eau' reads as l'eau.
                    if (m_pos + 1 < t.size() && t[m_pos + 1] == '\'') {
                        text += '\'';
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                text += t[m_pos++];
            }
        }
        m_tokenText = std::move(text);
        m_token = TToken::String;
        return;
    }
    if (c == '=' || c == ':' || c == '[' || c == ']' || c == ',' || c == '+' || c == '(' || c == ')') {
        m_symbol = c;
        ++m_pos;
        m_token = TToken::Symbol;
        return;
    }
    Fail(std::string("unexpected character '") + c + "'");
}

// Checks the current token and steps past it; on a mismatch it fails without moving.
bool TLayoutReader::Expect(char symbol)
{
    if (m_token != TToken::Symbol || m_symbol != symbol) {
        Fail(std::string("'") + symbol + "' expected");
        return false;
    }
    Next();
    return true;
}

bool TLayoutReader::ExpectIdentifier(std::string& name)
{
    if (m_token != TToken::Identifier) {
        Fail("name expected");
        return false;
    }
    // Copied before Next, which clears m_tokenText.
    name = m_tokenText;
    Next();
    return true;
}

// Reads one value and leaves the token after it current. Set and list items are appended, so the
// caller must pass a fresh value.
bool TLayoutReader::ReadValue(TLayoutValue& value)
{
    switch (m_token) {
    case TToken::Integer:
        value.Kind = TLayoutValue::TKind::Integer;
        value.Integer = m_tokenInteger;
        Next();
        return true;
    case TToken::String:
        value.Kind = TLayoutValue::TKind::String;
        value.Text = m_tokenText;
        Next();
        // Long texts are written in pieces joined by '+'.
        while (m_token == TToken::Symbol && m_symbol == '+') {
            Next();
            if (m_token != TToken::String) {
                Fail("string expected after '+'");
                return false;
            }
            value.Text += m_tokenText;
            Next();
        }
        return true;
    case TToken::Identifier:
        value.Kind = TLayoutValue::TKind::Identifier;
        value.Text = m_tokenText;
        Next();
        return true;
    case TToken::Symbol:
        if (m_symbol == '[') {
            value.Kind = TLayoutValue::TKind::Set;
            Next();
            // Commas between the names are optional, and "[]" gives an empty set.
            while (m_token == TToken::Identifier) {
                value.Items.push_back(m_tokenText);
                Next();
                if (m_token == TToken::Symbol && m_symbol == ',')
                    Next();
            }
            return Expect(']');
        }
        if (m_symbol == '(') {
            // A list of strings (the lines of a list's items), each possibly written in pieces.
            value.Kind = TLayoutValue::TKind::List;
            Next();
            while (m_token == TToken::String) {
                TLayoutValue line;
                // The token is a string here, so the nested call takes the string branch and goes
                // no deeper.
                if (!ReadValue(line))
                    return false;
                value.Items.push_back(std::move(line.Text));
            }
            return Expect(')');
        }
        break;
    default:
        break;
    }
    Fail("value expected");
    return false;
}

// Runs from the first line of an object's block through its "end", which it consumes. The words
// "end" and "object" are matched exactly, in lower case, and are tested before a property name is
// assumed.
void TLayoutReader::ReadProperties(TComponent* component)
{
    while (!m_failed) {
        if (m_token != TToken::Identifier) {
            Fail("property, object or end expected");
            return;
        }
        if (m_tokenText == "end") {
            Next();
            return;
        }
        if (m_tokenText == "object") {
            Next();
            ReadObject(component);
            continue;
        }
        std::string property = m_tokenText;
        // Kept because reading the value moves on to a later token, while a refused value should
        // be reported on the property's own line.
        const int32_t line = m_tokenLine;
        Next();
        if (!Expect('='))
            return;
        TLayoutValue value;
        if (!ReadValue(value))
            return;
        if (!component->SetProperty(property, value)) {
            m_tokenLine = line;
            Fail("no property " + property + " of this value in " + component->ClassName());
        }
    }
}

// Enters with "object" already consumed and the object's name current. The child is owned by the
// root whatever its depth, while m_parent tells it which component encloses it.
void TLayoutReader::ReadObject(TComponent* parent)
{
    std::string name, className;
    const int32_t line = m_tokenLine;
    // The root's own children are read at depth 0, so 64 levels pass and the 65th is refused
    // before anything is created.
    if (m_depth >= MaxDepth) {
        Fail("objects nested more than " + std::to_string(MaxDepth) + " deep");
        return;
    }
    if (!ExpectIdentifier(name) || !Expect(':') || !ExpectIdentifier(className))
        return;
    TComponentFactory factory = FindComponentClass(className);
    if (!factory) {
        m_tokenLine = line;
        Fail("unknown class " + className);
        return;
    }
    TComponent* child = factory(m_root);
    if (!child) {
        Fail("class " + className + " made nothing");
        return;
    }
    // Names are unique under the root; a component already found by this name is accepted only
    // when it is the new child itself.
    if (m_root->FindComponent(name) && m_root->FindComponent(name) != child) {
        Fail("a second object named " + name);
        return;
    }
    child->SetName(name);
    // Both states are set before the properties arrive. Only Reading is cleared afterwards, so the
    // child leaves here still marked Loading.
    child->SetComponentState(compstate::Loading | compstate::Reading, true);
    // Added before its block is read, so a parent stands ahead of its children in the list.
    m_read.push_back(child);
    // Nested objects overwrite m_parent; putting it back lets the next sibling see the right one.
    TComponent* saved = m_parent;
    m_parent = parent;
    ++m_depth;
    child->ReadState(*this);
    --m_depth;
    m_parent = saved;
    child->SetComponentState(compstate::Reading, false);
}

host::TStatus TLayoutReader::Read()
{
    std::string keyword, name, className;
    if (!ExpectIdentifier(keyword) || keyword != "object") {
        // When the name itself was missing, the earlier message stands and this one is dropped.
        Fail("the layout must begin with object");
    } else if (ExpectIdentifier(name) && Expect(':') && ExpectIdentifier(className)) {
        if (!m_root->Name().empty() && m_root->Name() != name) {
            // The root keeps the name its creator gave it.
        } else {
            m_root->SetName(name);
        }
        m_root->SetComponentState(compstate::Loading | compstate::Reading, true);
        // The root goes to the front, ahead of the components its block creates.
        m_read.insert(m_read.begin(), m_root);
        m_parent = nullptr;
        m_root->ReadState(*this);
        m_root->SetComponentState(compstate::Reading, false);
        // The root's "end" must close the text; anything but blanks and comments after it is an
        // error.
        if (!m_failed && m_token != TToken::End)
            Fail("text after the last end");
    }
    if (m_failed)
        return host::TError{m_error.Message};
    return host::TStatus::Ok();
}

} // namespace platform
