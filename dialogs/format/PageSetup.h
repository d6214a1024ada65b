#pragma once

// The rules of the dialog "Mise en page" apart from its controls: a page setup record edited in
// place, where a value that differs among the sections edited stays unset until the user sets it;
// the paper list, the orientation, the copy buffer of the program's run and the margin checks.

#include "host/base/Geometry.h"
#include "model/TSection.h"

#include <cstdint>

namespace dialogs {

/// The lengths the dialog edits, in twips (model::Unset when they differ).
enum class TPageField : uint8_t {
    PaperWidth,
    PaperHeight,
    LeftMargin,
    RightMargin,
    TopMargin,
    BottomMargin,
    HeaderDistance,
    FooterDistance,
    Count
};
/// The flag bytes: 0, 1, or 0x80 when they differ.
enum class TPageFlag : uint8_t { Mirror, OddEven, FirstPage, HideEndnotes, Count };

/// A byte field that differs among the sections edited.
constexpr uint8_t UnsetByte = 0x80;
/// The least text a page keeps between its margins, either way.
constexpr int32_t MinTextExtent = 180;
/// The largest length a box takes, and the least paper width or height.
constexpr int32_t MaxPageLength = 31680;
constexpr int32_t MinPaperLength = 1440;

/// What the margin checks found.
enum class TMarginCheck : uint8_t { Ok, OutsidePrintable, TooLargeAcross, TooLargeDown };

/// The page setup record of the dialog, its paper and orientation rules and its checks.
class TPageSetupEditor {
public:
    explicit TPageSetupEditor(const model::TPageParams& params);

    const model::TPageParams& Params() const { return m_params; }
    model::TPageParams& Params() { return m_params; }

    int32_t Field(TPageField field) const;
    void SetField(TPageField field, int32_t twips);
    uint8_t Flag(TPageFlag flag) const;
    void SetFlag(TPageFlag flag, uint8_t value);
    /// The check box may show grayed: its byte was unset when the dialog opened or after "Coller".
    bool MayBeGrayed(TPageFlag flag) const { return m_grayable[size_t(flag)]; }
    /// Facing pages: the margins are "inside" and "outside".
    bool Facing() const { return m_params.MirrorMargins == 1; }

    /// The entry the paper list selects: -1 with a size unset, a paper within 20 twips either way
    /// round, else model::CustomPaperSize.
    int32_t PaperIndex() const;
    /// A paper of the table: an unset orientation is taken from the paper's shape; landscape
    /// exchanges its width and height.
    void ChoosePaper(int32_t index);
    /// Portrait (0) or landscape (1): the sizes are exchanged when they stand the other way.
    void ChooseOrientation(uint8_t orientation);

    /// "Copier" and "Coller": one record kept for the program's run.
    static bool HasCopy();
    static void ClearCopy();
    void Copy() const;
    void Paste();

    /// The preview shows the page only when its size, margins and facing flag are all set.
    bool CanPreview() const;
    /// The margins leave less than MinTextExtent of text across or down (values unset pass).
    TMarginCheck CheckFit() const;
    /// Each margin set is at least the printer's minimum on its side (left, top, right, bottom of
    /// `minima`); with a header or footer, the distances too.
    bool FitsPrintable(const host::TRect& minima, bool headersOrFooters) const;
    /// Raises what lies below the printer's minima to them.
    void RaiseToPrintable(const host::TRect& minima, bool headersOrFooters);

private:
    model::TPageParams m_params;
    bool m_grayable[size_t(TPageFlag::Count)] = {};
};

} // namespace dialogs
