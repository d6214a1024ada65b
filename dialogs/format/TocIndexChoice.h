#pragma once

// What the table-of-contents entries dialog and the index dialog choose, without their controls:
// outline levels or styles with a level each, the bookmark scope; the layout of an index and its
// INDEX instruction.

#include "model/LanguageId.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TStyleList;
struct TTOC_Options;
} // namespace model

namespace dialogs {

/// The leader items of the table-of-contents dialog (0 to 3) and of the index dialog.
const std::vector<std::u16string>& TocLeaderItems();
const std::vector<std::u16string>& IndexLeaderItems();
/// The title a table of contents gets when it has none.
constexpr const char16_t* DefaultTocTitle = u"Table des matières";

/// One style of the entries dialog: shown by display name, written by name, a level 1..9 or 0.
struct TTocStyleRow {
    std::u16string DisplayName;
    std::u16string Name;
    bool HasOutlineLevel = false;
    int32_t Level = 0;
};

class TTocEntriesChoice {
public:
    TTocEntriesChoice(const model::TTOC_Options& options, const model::TStyleList& styles);

    bool Custom = false;
    int32_t Levels = 3;
    bool Direct = true;
    std::u16string Bookmark;
    /// Styles with an outline level first, then the others, each group by display name; the
    /// table-of-contents styles are left out.
    std::vector<TTocStyleRow> Rows;

    /// Why OK is refused, empty when it is not; `focusRow` is the row to focus (-1 the bookmark box).
    std::u16string Refusal(const std::vector<std::u16string>& bookmarks, int32_t& focusRow) const;
    /// Writes the choice into the options (the styles as "name,level,..." by level, then row order).
    void Apply(model::TTOC_Options& options) const;
};

/// How an INDEX instruction is built: for the index, for the preview (columns "Auto" resolved, no
/// identifier nor bookmark), or remembered for the next new index (neither either).
enum class TIndexInstructionUse : uint8_t { Index, Preview, Remembered };

class TIndexChoice {
public:
    /// `language` is used when the instruction names none.
    TIndexChoice(std::u16string_view instruction, bool columnsAllowed, model::TLanguageId language);

    bool ColumnsAllowed;
    int32_t Columns = 0; // 0 "Auto"
    bool RunIn = false;
    bool RightAligned = false;
    int32_t Leader = 1;
    bool Headings = false;
    model::TLanguageId Language;
    std::u16string Identifier, Bookmark;

    bool CanAlignNumbers() const { return !RunIn; }
    bool CanChooseLeader() const { return !RunIn && RightAligned; }
    std::u16string BuildInstruction(TIndexInstructionUse use, int32_t caretColumns = 1) const;
    /// Why OK is refused: a bookmark text (trimmed) that names no bookmark; empty when it is not.
    std::u16string Refusal(const std::vector<std::u16string>& bookmarks) const;
};

/// Whether any of the "TOC 1" to "TOC 9" styles has tab stops; `everyHasTabs` whether each that
/// exists has, `leader` the leader of their first tabs when they agree (-1 when they differ).
bool TocStylesLook(const model::TStyleList& styles, bool& everyHasTabs, int32_t& leader);

/// The columns box: "Auto" (any case) is 0, otherwise a whole number 0..4; false for anything else.
bool ParseIndexColumns(std::u16string_view text, int32_t& columns);
/// The text trimmed of spaces at both ends.
std::u16string TrimmedText(std::u16string_view text);

} // namespace dialogs
