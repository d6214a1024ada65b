#pragma once

// The text of the reveal-formatting page: how a part of the document is formatted, as hyper-box
// text whose links select, expand, reformat and compare; and what each link does and says.
// Widget-free: the page shows the text and hands its clicks here.

#include "panels/board/RevealAnalysis.h"

#include <cstdint>
#include <string>
#include <vector>

namespace panels::board {

class TBoardHost;

/// The groups of the text, one bit each in the expanded-groups byte; 5 to 7 sit inside 2 and 4.
namespace revealgroup {
enum : int32_t { Font = 0, Paragraph, Styles, Languages, Objects, Fields, UnusedStyles, BrokenLinks };
}

/// Link keys of the text.
namespace reveallink {
enum : int32_t {
    DirectOnly = 50,
    StyleDefault = 60,
    UnusedStyle = 61,
    FontStyle = 62,
    ParagraphStyle = 63,
    DeleteStyle = 65,
    DeleteUnusedStyles = 66,
    StyleOfFragment = 70,
    StyleOfRange = 71,
    Fragment = 200,
    Object = 1000, ///< + the object kind
    ShapesAll = 4100,
    Shape = 4101,
    ScopeFont = 4900,
    FontRun = 5000,
    FontOfStyle = 5100,
    RemoveFont = 6000,
    RemoveParagraph = 6100,
    IncludeFont = 6200,
    IncludeParagraph = 6220,
    ScopeParagraph = 6250,
    ParagraphRun = 6350,
    ParagraphOfStyle = 6400,
    ExpandDetails = 7000,
    CollapseDetails = 7001,
    BrokenLink = 8000,
    FontRange = 9000,
    RemoveFontRange = 10000,
    ParagraphRange = 10100,
    RemoveParagraphRange = 10200,
    StyleParagraphs = 10500,
    ScopeLanguage = 11000,
    LanguageRun = 12000,
    LanguageRange = 13000,
    Field = 3000, ///< + the field code
    CompareOk = 20000,
    CompareEnd = 20001,
    CompareApply = 20005,
};
}

/// The general options the page reads and changes.
namespace revealoption {
constexpr uint32_t WholeDocument = 0x20;
constexpr uint32_t DirectOnly = 0x40;
} // namespace revealoption

/// One link as the builder wrote it.
struct TRevealLink {
    int32_t Key = 0;
    int32_t Second = 0;
    friend bool operator==(const TRevealLink&, const TRevealLink&) = default;
};

/// The options the text depends on.
struct TRevealOptions {
    bool WholeDocument = false;
    bool DirectOnly = false;
    uint8_t Groups = 0xFF;
    bool DarkMode = false;
    uint32_t PanelColour = 0xF0F0F0;
    friend bool operator==(const TRevealOptions&, const TRevealOptions&) = default;
};

/// Where a comparison of two fragments' formats stands: asking for the first fragment, then the
/// second, then showing their differences.
enum class TComparison : uint8_t { None = 0, WaitingFirst = 1, WaitingSecond = 2, Done = 3 };

/// What the text of a document depends on, taken cheaply: the undo position and the last step,
/// the paragraph count and the caret paragraph's length (typing that extends a step), the caret,
/// the selection, the scope, the options, the comparison and the listed details.
struct TRevealStamp {
    bool Taken = false;
    uint32_t Document = 0;
    int32_t LastOperation = 0;
    int32_t UndoIndex = 0;
    int32_t Paragraphs = 0;
    int32_t CaretLength = 0;
    model::TDocPosition Caret;
    std::vector<model::TDocRange> Selection;
    TRevealScope Scope = TRevealScope::Document;
    TRevealOptions Options;
    TComparison CompareState = TComparison::None;
    size_t Details = 0;
};

/// True when `stamp` was taken of the document as it stands with these options; otherwise it is
/// taken again and the answer is false. Allocates nothing while the selection keeps its count.
bool RevealStampCurrent(TRevealStamp& stamp, model::TDoc& doc, const TRevealOptions& options);

/// The options as the settings hold them now.
TRevealOptions CurrentRevealOptions();

/// The whole text for the document's state (a comparison going on, or the formatting of the scope).
std::u16string ProduceRevealText(model::TDoc& doc, const TRevealOptions& options);
/// The links the last text of the document holds, in order.
const std::vector<TRevealLink>& RevealLinks(model::TDoc& doc);
/// The ranges a fragment number of the last text stands for (empty for an unknown number).
TRanges RevealFragment(model::TDoc& doc, int32_t number);
/// The fragment of an object or field line (1000 + kind, 3000 + code, 1017, 1018, 1020).
TRanges RevealFragmentOfKey(model::TDoc& doc, int32_t key);

/// The hint of a link; empty for keys without one.
std::u16string RevealLinkHint(model::TDoc& doc, int32_t key, int32_t second);
/// The pointer over a link: 1 over the group links, 20 over the others.
int32_t RevealLinkCursor(int32_t key);
/// Pointing at a link previews what it selects (its fragment, range or objects, with formatting
/// marks for special characters) while the previews are on; any other link, or none (-1), ends the
/// preview.
void RevealHoverPreview(model::TDoc& doc, int32_t key, int32_t second, bool previews);
/// Runs a link of the last text. `hint` is the link's hint (the name of an expandable line); with
/// `ctrl` the links that select a fragment protect it instead and the selection stays.
void RunRevealLink(TBoardHost& host, model::TDoc& doc, int32_t key, int32_t second, const std::string& hint,
                   bool ctrl = false);

/// Starts a comparison: two selected ranges are compared at once, one becomes the first
/// fragment; otherwise the page asks for the first.
void StartFormatComparison(model::TDoc& doc);
/// The state of the document's comparison.
TComparison FormatComparisonState(model::TDoc& doc);

/// The lines whose ranges are listed, by name.
const std::vector<std::string>& ExpandedRevealDetails(model::TDoc& doc);
/// The top line of the page's text for the document.
int32_t& RevealTopLine(model::TDoc& doc);
/// Drops what the page keeps of a document.
void ForgetRevealState(model::TDoc& doc);

} // namespace panels::board
