#pragma once

// The element tree that every XML the package formats read or write goes
// through, with its own UTF-8 parser and writer.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace packages {

class TXmlDocument;

/// One element: its name as the file spells it (prefix included), its
/// character data, its attributes and its children in document order. Nodes
/// belong to their TXmlDocument and live as long as it. Lookups that find
/// nothing return the null element (XmlNullElement()), whose name, text and
/// attributes are empty, so that chains of lookups need no checks.
class TXML {
public:
    const std::string& Name() const { return m_name; }
    bool IsNull() const { return m_owner == nullptr; }
    TXmlDocument* Owner() const { return m_owner; }

    /// The character data, runs joined (UTF-16).
    std::u16string Text;
    /// For the user of the tree. When its low byte is not 0 the writer writes
    /// the element as a comment " name=text " (the program's own values).
    uint32_t Tag = 0;
    /// 1 when spaces in the text are kept (xml:space); on the root of a tree
    /// being written: texts that begin or end with a space are marked.
    uint8_t SpacePreserve = 0;

    // ---- children
    size_t ChildCount() const { return m_childCount; }
    /// Iterates over the children in order: for (const TXML& c : e.Children()).
    class TChildIterator {
    public:
        explicit TChildIterator(const TXML* node) : m_node(node) {}
        const TXML& operator*() const { return *m_node; }
        TChildIterator& operator++()
        {
            m_node = m_node->m_next;
            return *this;
        }
        bool operator!=(const TChildIterator& other) const { return m_node != other.m_node; }

    private:
        const TXML* m_node;
    };
    struct TChildRange {
        const TXML* First;
        TChildIterator begin() const { return TChildIterator(First); }
        TChildIterator end() const { return TChildIterator(nullptr); }
    };
    TChildRange Children() const { return TChildRange{m_first}; }
    const TXML* FirstChild() const { return m_first; }
    const TXML* NextSibling() const { return m_next; }
    /// The children from the last to the first.
    std::vector<const TXML*> ChildrenBackwards() const;

    /// The first child with exactly that name.
    const TXML& FindChild(std::string_view name) const;
    /// The first child named `first`, else the first named `second`.
    const TXML& FindChild2(std::string_view first, std::string_view second) const;
    /// The first child of that name with that attribute holding exactly that value (UTF-8).
    const TXML& FindChildByAttr(std::string_view name, std::string_view attribute,
                                std::string_view value) const;
    /// The first child whose Tag is the number.
    const TXML& FindChildById(uint32_t tag) const;
    /// FindChild along a path of names.
    const TXML& FindPath(std::initializer_list<std::string_view> names) const;

    // ---- attributes (names compare byte for byte; the first match wins)
    size_t AttrCount() const { return m_attrEnd - m_attrBegin; }
    std::string_view AttrName(size_t index) const;
    /// The value as UTF-8, entity references resolved.
    std::string_view AttrValue(size_t index) const;
    /// The value of the first attribute of that name; empty when there is none.
    std::string_view Attr(std::string_view name) const;
    bool HasAttr(std::string_view name) const;
    /// False, leaving `out` as it is, when there is no such attribute.
    bool GetAttr(std::string_view name, std::string& out) const;
    bool GetAttrW(std::string_view name, std::u16string& out) const;
    /// The attribute "w:" + name; `out` emptied when there is none.
    bool GetWAttr(std::string_view name, std::string& out) const;
    bool GetWAttrW(std::string_view name, std::u16string& out) const;
    /// The attribute "w:" + name, empty when none.
    std::string_view WAttr(std::string_view name) const;

    /// The text as a decimal integer, or the default when it is not one.
    int64_t GetTextInt(int64_t defaultValue) const;

    // ---- building (not on the null element)
    TXML& AddChild(std::string name);
    /// AddChild with "w:" before the name.
    TXML& AddWChild(std::string_view name);
    TXML& AddAttr(std::string_view name, std::string_view utf8Value);
    TXML& AddAttrW(std::string_view name, std::u16string_view value);
    TXML& AddAttrInt(std::string_view name, int64_t value);
    TXML& AddWAttr(std::string_view name, std::string_view utf8Value);
    TXML& AddWAttrW(std::string_view name, std::u16string_view value);
    TXML& AddWAttrInt(std::string_view name, int64_t value);
    /// "w:val".
    TXML& AddWVal(std::string_view utf8Value) { return AddWAttr("val", utf8Value); }
    TXML& AddWValW(std::u16string_view value) { return AddWAttrW("val", value); }
    TXML& AddWValInt(int64_t value) { return AddWAttrInt("val", value); }
    void SetTextInt(int64_t value);
    void SetName(std::string name) { m_name = std::move(name); }
    /// Detaches the last child (an empty run dropped by a writer); the node stays in the document.
    void RemoveLastChild();
    TXML* LastChild() const { return m_last; }

private:
    friend class TXmlDocument;
    friend class TXmlParser;
    friend const TXML& XmlNullElement();

    std::string m_name;
    TXmlDocument* m_owner = nullptr;
    TXML* m_first = nullptr;
    TXML* m_last = nullptr;
    TXML* m_next = nullptr;
    TXML* m_previous = nullptr;
    uint32_t m_childCount = 0;
    uint32_t m_attrBegin = 0;
    uint32_t m_attrEnd = 0;
};

/// The element every failed lookup returns.
const TXML& XmlNullElement();

/// How the parser treats text.
struct TXmlParseOptions {
    /// Spaces around each element's text are removed unless xml:space keeps them.
    bool TrimText = false;
    /// Each run of text becomes a child "content:crv" in document order.
    bool MixedContent = false;
    /// OpenDocument text: runs are trimmed except in the text elements that keep
    /// their spaces; xml:space is not read.
    bool OdfMode = false;
    /// Namespaces and the prefix the reader knows them by: an element that binds
    /// one of them to another prefix (or as the default namespace) has its name,
    /// and those of its attributes and descendants, read with the known prefix.
    std::vector<std::pair<std::string, std::string>> Namespaces;
    /// For a large part read piece by piece: each element that many levels below
    /// the root (1: the root's children) goes to OnElement, with its parent and
    /// the position the parse has reached in the bytes, as soon as it is complete.
    /// When the call returns true the element leaves the tree and its nodes are
    /// freed. 0: the whole tree is kept.
    size_t StreamDepth = 0;
    std::function<bool(const TXML& parent, const TXML& element, size_t position)> OnElement;
    /// Below the deepest level kept (MaxXmlDepth) elements are passed over; the text directly
    /// inside elements of these names is kept, in order, as the text of one "crv:deep" child of
    /// the deepest element kept, and the end of an element of DeepBreakNames adds "\n" to it.
    /// Empty: that text goes with its elements.
    std::vector<std::string> DeepTextNames;
    std::vector<std::string> DeepBreakNames;
};

/// How the writer lays out its output.
struct TXmlWriteOptions {
    /// CR LF before each element and before the end tag of an element with children.
    bool LineBreaks = false;
};

/// Elements nested deeper than this are passed over: their content is dropped.
constexpr int MaxXmlDepth = 256;

/// The nodes and attributes of a set of trees, freed together.
class TXmlDocument {
public:
    TXmlDocument();
    ~TXmlDocument();
    TXmlDocument(const TXmlDocument&) = delete;
    TXmlDocument& operator=(const TXmlDocument&) = delete;

    /// A new element belonging to no parent (a root).
    TXML& NewElement(std::string name);
    /// Parses UTF-8 bytes (anything before the first "<" is skipped) and returns
    /// the root: the first element outside declarations and comments, or the
    /// null element when there is none. Never fails: bad references, stray bytes,
    /// unquoted attributes and unclosed elements are skipped or accepted.
    const TXML& Parse(std::string_view bytes, const TXmlParseOptions& options = {});
    /// The tree as bytes: the prolog, then the root.
    static std::string Write(const TXML& root, std::string_view prolog, size_t sizeHint = 0,
                             const TXmlWriteOptions& options = {});
    /// The same bytes handed to `sink` in pieces of about 64 KiB, for parts that go
    /// straight into an archive; false as soon as the sink refuses a piece.
    using TSink = std::function<bool(std::string_view bytes)>;
    static bool WriteTo(const TXML& root, std::string_view prolog, const TSink& sink,
                        const TXmlWriteOptions& options = {});

    size_t ElementCount() const { return m_nodeCount; }
    /// Whether a parse of this document met elements nested deeper than the levels it keeps.
    bool PassedDepthBound() const { return m_passedDepthBound; }
    /// While a parse is under way (inside OnElement): the root it reads, with what it holds so
    /// far; the null element before the root's start tag and once the parse has returned.
    const TXML& OpenRoot() const;

private:
    friend class TXML;
    friend class TXmlParser;
    uint32_t AppendAttr(std::string_view name, std::string_view value);
    /// A new element named `name`, its name's room used again when the node is.
    TXML& NewNode(std::string_view name);
    /// Makes the element's attributes the last of the list, so that one more can follow.
    void MoveAttrsToEnd(TXML& element);
    void Adopt(TXML& parent, TXML& child);
    /// Frees the nodes and attributes made after the first `nodes` and `attributes`.
    void Truncate(size_t nodes, size_t attributes);

    /// The node made last.
    TXML& LastNode() { return m_blocks[(m_nodeCount - 1) / BlockNodes][(m_nodeCount - 1) % BlockNodes]; }

    /// Nodes live in blocks that never move, so that a node's address holds for
    /// the document's life; freed nodes are used again.
    static constexpr size_t BlockNodes = 256;
    std::vector<std::unique_ptr<TXML[]>> m_blocks;
    size_t m_nodeCount = 0;
    /// Attributes in use are the first m_attrCount; those past it were freed and
    /// keep their room for the next ones.
    size_t m_attrCount = 0;
    std::vector<std::string> m_attrNames;
    std::vector<std::string> m_attrValues;
    bool m_passedDepthBound = false;
    const TXML* m_openRoot = nullptr;
};

/// Text as UTF-8 with the escapes of XML: "&", "<" and ">" always, quotes in
/// attribute values; characters XML cannot carry are left out (controls but
/// TAB, LF and CR; U+FFFE, U+FFFF), an unpaired surrogate becomes U+FFFD.
void AppendEscapedXml(std::string& out, std::u16string_view text, bool attribute);
void AppendEscapedXmlUtf8(std::string& out, std::string_view utf8, bool attribute);

} // namespace packages
