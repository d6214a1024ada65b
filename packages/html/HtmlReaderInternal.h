#pragma once

// The clipboard HTML reader's tree, style sheet and conversion state, shared by
// its sources: the tokenizer and white space (HtmlParser.cpp), CSS
// (HtmlCss.cpp) and the conversion into paragraphs (HtmlReader.cpp).

#include "model/TCharFormat.h"
#include "model/TParFormat.h"
#include "model/TTableRow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace files {
class TLoadContext;
}
namespace model {
class TAutoList;
class TField;
class TPar;
class TTableRow;
} // namespace model

namespace packages {

/// Clipboard HTML larger than this is not read.
constexpr size_t MaxClipboardHtmlBytes = size_t(256) << 20;
/// Elements nested deeper than this take no children: their content goes to the deepest one.
constexpr int MaxHtmlDepth = 256;
/// The most a "data:" picture or a local picture file may hold.
constexpr size_t MaxHtmlPictureBytes = size_t(64) << 20;

/// Tag codes the reader's rules use (the index of the name in the sorted tag list).
namespace HtmlTag {
enum : int32_t {
    Text = -1,
    Root = int32_t(0x80000000),
    A = 0,
    B = 9,
    Big = 14,
    Body = 16,
    Br = 17,
    Code = 23,
    Dd = 28,
    Dt = 36,
    Em = 37,
    H1 = 47,
    H9 = 55,
    Head = 56,
    Hr = 58,
    Html = 59,
    I = 60,
    Img = 62,
    Li = 68,
    Ol = 79,
    Optgroup = 80,
    Option = 81,
    P = 83,
    Pre = 86,
    Q = 88,
    Script = 94,
    Small = 97,
    Strong = 101,
    Style = 102,
    Sub = 103,
    Sup = 105,
    Table = 107,
    Tbody = 108,
    Td = 109,
    Tfoot = 112,
    Th = 113,
    Thead = 114,
    Title = 115,
    Tr = 117,
    U = 120,
    Ul = 121,
    Known = 125,
};
}

/// One node of the tree: an element (attributes and children) or a text node.
struct THtmlNode {
    int32_t Tag = HtmlTag::Text;
    std::string Name;
    std::vector<std::pair<std::string, std::u16string>> Attributes;
    std::u16string Text;
    /// The tree's nodes own them (THtmlTree::NewNode).
    std::vector<THtmlNode*> Children;
    /// The element later content goes into when this one is closed (moved up by the implicit end rules).
    THtmlNode* Parent = nullptr;
    /// The element whose child list holds it.
    THtmlNode* Container = nullptr;
    int Depth = 0;
    /// The node's first and last own entries of the CSS stack.
    int32_t Data1 = 0;
    int32_t Data2 = -1;

    const std::u16string* Attr(std::string_view name) const;
    bool IsElement() const { return Tag != HtmlTag::Text; }
};

/// The tree of one clipboard block, its unknown tag names and its style sheet.
struct THtmlTree {
    THtmlNode Root;
    /// A new node that the tree keeps until it goes: nodes are made in blocks, not one by one.
    THtmlNode* NewNode();
    std::vector<std::string> ExtraNames;
    /// Style-sheet rules: selectors (8-bit) and declarations.
    std::vector<std::pair<std::string, std::u16string>> Rules;
    /// The address of the page the HTML was copied from ("SourceURL:" of the clipboard's
    /// header, else the shell's), empty when unknown.
    std::u16string SourceAddress;
    /// Elements nested deeper than MaxHtmlDepth were met: their text went to the deepest one kept.
    bool PassedDepthBound = false;

private:
    std::vector<std::unique_ptr<THtmlNode[]>> m_blocks;
    size_t m_used = 0; // nodes used in the last block
};

/// The code of a tag name (case ignored); unknown names get codes from HtmlTag::Known up.
int32_t HtmlTagCode(THtmlTree& tree, std::string_view name);
bool IsHtmlBlock(int32_t tag);
/// Decodes character references in place (only references that end with ";").
void HtmlDecodeEntities(std::u16string& text);
/// Parses UTF-8 HTML from `begin` to the first zero byte or the end.
void ParseHtml(std::string_view bytes, THtmlTree& tree);
/// Line ends and runs of blanks as a browser shows them.
void NormaliseHtmlWhiteSpace(THtmlTree& tree);
/// The style elements of html/head.
void CollectHtmlStyleSheets(THtmlTree& tree);

/// A CSS number as read (`TCSS_NumAttrVal`).
struct TCssNumber {
    bool Valid = false;
    uint8_t Unit = 255; // 0 %, 1 cm, 2 em, 3 in, 4 mm, 5 pc, 6 pt, 7 px, 8 rem, 255 unknown
    double Number = 0;
    /// The text after the number, as written (a view into the text read).
    std::string_view UnitText;
    int32_t Twips = int32_t(0x80000000);
};

namespace CssUnit {
enum : uint8_t {
    Percent = 0,
    Cm = 1,
    Em = 2,
    In = 3,
    Mm = 4,
    Pc = 5,
    Pt = 6,
    Px = 7,
    Rem = 8,
    Unknown = 255
};
}

/// The CSS property names (54); the code is the index, -1 for another name.
int32_t CssPropertyCode(std::string_view name);
namespace CssProp {
enum : int32_t {
    Background = 0,
    BackgroundColor = 1,
    Border = 2,
    BorderColor = 7,
    BorderStyle = 16,
    BorderWidth = 21,
    Color = 22,
    Float = 23,
    Font = 24,
    FontFamily = 25,
    FontSize = 26,
    FontStyle = 27,
    FontVariant = 28,
    FontWeight = 29,
    Height = 30,
    LineHeight = 31,
    ListStyle = 32,
    ListStyleType = 33,
    Margin = 34,
    MarginBottom = 35,
    MarginLeft = 36,
    MarginRight = 37,
    MarginTop = 38,
    Padding = 39,
    PaddingBottom = 40,
    PaddingLeft = 41,
    PaddingRight = 42,
    PaddingTop = 43,
    Quotes = 44,
    TextAlign = 45,
    TextDecoration = 46,
    TextDecorationColor = 47,
    TextDecorationLine = 48,
    TextDecorationStyle = 49,
    TextIndent = 50,
    TextTransform = 51,
    VerticalAlign = 52,
    Width = 53,
};
}
/// The name of a property code.
std::string_view CssPropertyName(int32_t code);

/// Tokens of a CSS value: blanks outside quotes and parentheses separate them.
std::vector<std::string> SplitCssValue(std::string_view value);
/// The same tokens as views into `value`, in `tokens` (cleared first): no text is copied.
void SplitCssValue(std::string_view value, std::vector<std::string_view>& tokens);
/// A colour of CSS (#rrggbb, rgb(), a name); false leaves `color` as it is.
bool ParseCssColor(std::string_view text, int32_t& color);

/// Node flags of the conversion.
namespace HtmlNodeFlag {
enum : uint8_t { Block = 1, NotStructural = 2, LineBreak = 4 };
}

/// What the conversion keeps while one node is converted.
struct THtmlNodeRecord {
    THtmlNode* Node = nullptr;
    uint8_t Flags = 0;
    model::TCharFormat Format{};
    int32_t TableWidth = -100;
    std::vector<std::u16string> Quotes;
};

/// The conversion of one tree into the paragraphs of a load.
class THtmlConverter {
public:
    THtmlConverter(files::TLoadContext& context, THtmlTree& tree);
    ~THtmlConverter();
    void Run();

    // ---- CSS (HtmlCss.cpp)
    void PushCssProperty(int32_t code, std::u16string_view value);
    void ParseCssDeclarations(std::u16string_view text);
    void ApplyStyleSheetRules(const THtmlNode& element);
    void PushNodeEntries(THtmlNodeRecord& record);
    TCssNumber ParseCssLength(std::string_view text, int32_t sizeHalfPoints) const;
    void ApplyCssLineHeight(std::string_view text, int32_t sizeHalfPoints);
    void ComputeHtmlFormats(THtmlNodeRecord& record);

private:
    struct TEntry {
        int32_t Code;
        std::u16string Value;
        /// The value in UTF-8, ASCII letters in lower case: made once when pushed, read for every
        /// node below it.
        std::string Lower;
    };
    void ConvertNode(THtmlNode& node, THtmlNodeRecord* parentRecord);
    void NewParagraph();
    void AppendText(std::u16string_view text, THtmlNodeRecord& record);
    void AppendFormatCodes(const THtmlNodeRecord& record);
    bool AddRowSpanContinuationCell();
    void EndTableRow();
    void StartListLevel(const THtmlNode& node);
    void ApplyListStyle(const THtmlNodeRecord& record, bool ordered);
    void EndList(bool ordered);
    void ReadPicture(THtmlNodeRecord& record);
    void ReadRule(THtmlNodeRecord& record);
    void EndTable(THtmlNodeRecord& record);
    model::TTableCell& CurrentCell();
    void SetCellBorders(std::string_view value, int side);
    /// The one to four values of a side property, for top, right, bottom, left; empty when not valid.
    const std::vector<std::string_view>& FourSides(std::string_view value);
    bool ParagraphHasContent() const;
    bool IsStructural(const THtmlNode& node) const;
    int TableAncestors(const THtmlNode& node) const;

    files::TLoadContext& m_ctx;
    THtmlTree& m_tree;
    std::vector<TEntry> m_stack;
    int32_t m_count = 0;
    model::TCharFormat m_baseChar{};
    /// The attribute codes already in m_emittedPar (Unset: none yet), and its content's size then:
    /// a run repeats only the attributes that change.
    const model::TPar* m_emittedPar = nullptr;
    size_t m_emittedSize = 0;
    model::TCharFormat m_emitted{};
    int32_t m_textWidth = 11905;
    int32_t m_textHeight = 16838;
    model::TAutoList* m_list = nullptr;
    int32_t m_level = -1;
    /// The record of the row being built (that of m_rowObject), nullptr when none.
    model::TTableRowRecord* m_row = nullptr;
    model::TTableRow* m_rowObject = nullptr;
    int32_t m_cell = 0;
    /// The rows of the current table and the row span of each of their cells.
    std::vector<model::TTableRow*> m_tableRows;
    std::vector<std::vector<int32_t>> m_rowSpans;
    bool m_inTable = false;
    int32_t m_cellPadding[4] = {0, 0, 0, 0};
    int32_t m_margins[4];
    int32_t m_paddings[4];
    bool m_pendingBlockEnd = false;
    bool m_paragraphApplies = false;
    int m_depth = 0;
    std::vector<std::u16string> m_bookmarks;
    /// Rooms for the tokens of a value, kept from one value to the next.
    std::vector<std::string_view> m_tokens, m_sides, m_borderTokens, m_pieces;
};

} // namespace packages
