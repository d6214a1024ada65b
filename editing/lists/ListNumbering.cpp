// Numbering the list paragraphs and building their labels.

#include "editing/lists/Lists.h"

#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/FormattingInternal.h"
#include "editing/Services.h"
#include "model/ContentStream.h"
#include "model/NumberText.h"
#include "model/TAutoList.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/Units.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <unordered_map>

namespace editing {

namespace ListNumberingDetail {

using namespace model;

/// A numbered paragraph as later paragraphs of its list see it.
struct TNumberedItem {
    // Zero-based and in the range 0 to 8, because RenumberLists stores only what LevelOfFormat
    // returns.
    int32_t Level;
    // Already clamped to 32 bits by OwnNumber, so whoever adds one to it has to widen it first.
    int32_t Number;
};

// Saturates instead of wrapping: an item after number 2147483647 gets 2147483647 again, not a
// negative number.
int32_t ClampToInt32(int64_t value)
{
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Changes only the letters A to Z; every other character passes through as it is.
std::u16string Lowered(std::u16string text)
{
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return text;
}

/// The number of the paragraph's own level: one more than the last item of
/// that level, counted again after a shallower item unless the level says
/// otherwise; an item below an implied one counts it.
int32_t OwnNumber(const TListLevel& level, int32_t levelIndex, const std::vector<TNumberedItem>& items)
{
    // Held in 64 bits so that adding one to the largest 32-bit number cannot overflow before the
    // clamp on return.
    int64_t number = level.StartValue;
    bool same = false;
    bool deeper = false;
    // Walks back from the nearest item, so the first one that settles the question wins. With a
    // start value of 1 and earlier items of levels 0, 1, 1, 0, a new level 1 paragraph meets the
    // last level 0 item first, stops there and is numbered 1 again.
    for (size_t k = items.size(); k-- > 0;) {
        const TNumberedItem& item = items[k];
        if (item.Level < levelIndex) {
            // With NoRestart a shallower item does not end the search, so counting continues from
            // the last item of this level however far back it lies.
            if (!level.NoRestart)
                break;
            continue;
        }
        if (item.Level == levelIndex) {
            number = int64_t(item.Number) + 1;
            same = true;
            break;
        }
        deeper = true;
    }
    // A deeper item has already shown this level's start value in its own label, through
    // OtherLevelNumber. If a list opens with a level 1 item, a level 0 paragraph after it finds no
    // item of its level but a deeper one, so with start value 1 it becomes 2.
    if (!same && deeper)
        number += 1;
    return ClampToInt32(number);
}

/// The current number of another level h for a paragraph.
int32_t OtherLevelNumber(const TAutoList& list, int32_t h, const std::vector<TNumberedItem>& items)
{
    // Same backward search as in OwnNumber, but the value found is taken as it stands, without
    // adding one, since this paragraph does not advance that level. Whether a shallower item stops
    // the search depends on NoRestart of level h, not of the paragraph's own level. Without a
    // match the start value is used.
    const TListLevel& level = list.Level(h);
    int32_t value = level.StartValue;
    for (size_t k = items.size(); k-- > 0;) {
        const TNumberedItem& item = items[k];
        if (item.Level < h) {
            if (!level.NoRestart)
                break;
            continue;
        }
        if (item.Level == h) {
            value = item.Number;
            break;
        }
    }
    return value;
}

model::TLanguageId LanguageAtEnd(TDoc& doc, int32_t paragraph)
{
    // Asks at the last character of the paragraph; an empty paragraph is asked at position 0
    // instead of -1.
    const int32_t length = doc.ParagraphLength(paragraph);
    return doc.LanguageAt(paragraph, std::max(0, length - 1));
}

// The result is always a valid index for list.Level: simple lists and paragraphs without a set
// level use 0, and other values are forced into 0 to 8.
int32_t LevelOfFormat(const TAutoList& list, const TParFormat& format)
{
    if (list.IsSimple() || format.ListLevel == UnsetByte)
        return 0;
    return std::clamp<int32_t>(format.ListLevel, 0, 8);
}

/// The label text with every placeholder replaced, last to first.
std::u16string LabelText(const TAutoList& list, int32_t levelIndex, int32_t ownNumber,
                         const std::vector<TNumberedItem>& items, model::TLanguageId language)
{
    const TListLevel& level = list.Level(levelIndex);
    std::u16string text = level.LevelText;
    // Runs backwards because a replacement changes the length of the text: only characters after k
    // move, and those are already done. A level text of the characters 0, full stop, 1, full stop,
    // with level 0 at 2 and an own number of 3, becomes "2.3.".
    for (size_t k = text.size(); k-- > 0;) {
        const char16_t c = text[k];
        // A placeholder is a character whose code, 0 to 8, is itself the level to show; anything
        // above 8 is literal text.
        if (c > 8)
            continue;
        const int32_t h = int32_t(c);
        std::u16string piece;
        // In a simple list a placeholder stands for the paragraph's own number whatever its code,
        // as there is no other level to look up.
        if (h == levelIndex || list.IsSimple()) {
            const int32_t format = level.Legal && level.NumberFormat != NumberFormat::LeadingZero
                                       ? NumberFormat::Decimal
                                       : level.NumberFormat;
            piece = ListNumberToText(ownNumber, format, language);
        } else {
            const int32_t format = list.Level(h).NumberFormat;
            const bool numberFormat = format < NumberFormat::Bullet || format == NumberFormat::None;
            // Legal shows other levels in decimal too, so a parent numbered II appears as 2.
            // Leading-zero levels keep their format, and so do bullet levels, for which
            // ListNumberToText gives an empty piece and the placeholder simply vanishes.
            const bool arabic = level.Legal && format != NumberFormat::LeadingZero && numberFormat;
            piece = ListNumberToText(OtherLevelNumber(list, h, items),
                                     arabic ? NumberFormat::Decimal : format, language);
        }
        text.replace(k, 1, piece);
    }
    return text;
}

int32_t LabelWidthTwips(TDoc& doc, int32_t paragraph)
{
    // The label is laid out in the section's text width; 9000 twips stand in when there is no
    // section or its width is not positive.
    const TSection* section = doc.Sections().SectionOfParagraph(paragraph);
    const int32_t width = section ? section->PageParams.TextWidth : 0;
    return width > 0 ? width : 9000;
}

/// The content of a label: the label format's codes and the number text
/// (or the picture), then the follower in the paragraph mark's format.
host::TMemory LabelContent(TDoc& doc, int32_t paragraph, const TListLevel& level, const std::u16string& text,
                           int32_t& pictureScale)
{
    host::TMemory run;
    pictureScale = 100;
    // An empty run tells BuildLabel that there is nothing to place.
    if (text.empty() && level.Follower == ListFollower::Nothing)
        return run;
    TCharFormat base;
    // The position equal to the paragraph's length is the paragraph mark, whose format is the base
    // for both the label and its follower.
    doc.CharFormatInParagraph(paragraph, doc.ParagraphLength(paragraph), base);
    TCharFormat label = base;
    OverlayCharFormat(label, level.NumberCharFormat);
    const bool picture = IsBulletFormat(level.NumberFormat) && level.PictureBullet;
    if (picture) {
        // The level's own font size wins; only when it is unset does the size of the paragraph
        // mark decide how large the picture becomes.
        const int32_t size = level.NumberCharFormat[CharAttr::Size] != Unset
                                 ? level.NumberCharFormat[CharAttr::Size]
                                 : base[CharAttr::Size];
        const int32_t fontPixels = std::abs(HalfPointsToFontHeight(size));
        const int32_t picturePixels = level.PictureBullet->Picture().GetPixelSize().Cy;
        pictureScale = PictureBulletScale(fontPixels, picturePixels);
    }
    const TCharFormat& defaults = DefaultCharFormatRef();
    if (!text.empty()) {
        // Only attributes that differ from the defaults are written, because a run without codes
        // starts from the default format.
        for (int a = CharAttr::Count - 1; a >= 0; --a)
            if (label[a] != defaults[a])
                AppendRunCode(run, uint8_t(a), label[a]);
        if (picture)
            AppendRunCode(run, CodeType::InlineShape, int32_t(level.PictureBullet->Handle()));
        else
            AppendRunText(run, text);
    }
    if (level.Follower != ListFollower::Nothing) {
        // The format in force at this point: the label's if its codes were written above,
        // otherwise still the defaults. Only the differences from it are needed to get back to the
        // paragraph mark's format.
        const TCharFormat& from = text.empty() ? defaults : label;
        // Size is left out, so after a label text the follower keeps the size of the label.
        for (int a = CharAttr::Count - 1; a >= 0; --a)
            if (a != CharAttr::Size && base[a] != from[a])
                AppendRunCode(run, uint8_t(a), base[a]);
        if (level.Follower == ListFollower::Space)
            AppendRunText(run, u" ");
        else
            AppendRunCode(run, CodeType::Special, SpecialChar::Tab);
    }
    return run;
}

/// How far a centred or right-aligned label moves left so that it ends at
/// (or is centred on) the number position, layout units; with a tab
/// follower the tab is measured again so the text still starts at its stop.
void PlaceLabel(TPar& label, int32_t width, uint8_t alignment, uint8_t follower)
{
    // Cleared first, so the early returns for empty, left-aligned or unlaid labels leave no shift
    // from an earlier placement.
    label.LabelShift = 0;
    if (label.Length() == 0)
        return;
    label.ResetLayout(true, width);
    if (alignment == 0 || label.GetLineCount() == 0)
        return;
    TLine& line = *label.GetLine(0);
    std::vector<int32_t>& x = line.XPositions;
    if (x.size() < 2)
        return;
    const bool tab = follower == ListFollower::Tab;
    // XPositions holds the edges of the characters, one more than there are characters. A tab
    // follower is the last character, so the label text ends one edge earlier. With edges 0, 10,
    // 20, 50 and a tab, the text is 20 wide: the shift is 20 when right-aligned and 10 when
    // centred.
    const size_t end = tab ? x.size() - 2 : x.size() - 1;
    int32_t shift = x[end] - x[0];
    if (alignment == 1)
        shift /= 2;
    label.LabelShift = shift;
    // Without a tab nothing has to meet a stop, so the whole line, follower included, moves by the
    // same amount.
    if (!tab) {
        for (int32_t& v : x)
            v -= shift;
        return;
    }
    // The tab alone, from where the moved label ends.
    TParSnapshot saved;
    // The label's content is swapped for a lone tab for measuring, so it has to be kept and
    // restored below.
    label.SaveContent(saved);
    host::TMemory only;
    AppendRunCode(only, CodeType::Special, SpecialChar::Tab);
    (void)label.SetContent(only.Data(), only.Size());
    const int16_t firstIndent = label.Format().FirstIndent;
    // A right-aligned label ends at the number position itself, so the tab can be measured from
    // the unchanged indent. A centred one ends half its width further on, so the indent is moved
    // there for the measurement. The shift is converted from layout units to twips: 160 units at
    // 96 dpi give 160 * 1440 / 1536 = 150.
    if (alignment == 1) {
        const int64_t twips = int64_t(shift) * 1440 / (16 * int64_t(std::max(1, ScreenDpi())));
        label.Format().FirstIndent = int16_t(std::clamp<int64_t>(firstIndent + twips, -32767, 32767));
    }
    label.ResetLayout(true, width);
    int32_t tabWidth = 0;
    if (label.GetLineCount() > 0 && label.GetLine(0)->XPositions.size() >= 2)
        tabWidth = label.GetLine(0)->XPositions[1] - label.GetLine(0)->XPositions[0];
    // Indent and content go back before the next layout, otherwise the label would stay a lone tab
    // at the moved indent.
    label.Format().FirstIndent = firstIndent;
    label.RestoreContent(saved);
    label.ResetLayout(true, width);
    if (label.GetLineCount() == 0)
        return;
    std::vector<int32_t>& again = label.GetLine(0)->XPositions;
    if (again.size() < 2)
        return;
    // All edges except the last move left; the last is set from the measured tab. Edges 0, 10, 20,
    // 50 with a shift of 20 become -20, -10, 0 and then the tab's width.
    for (size_t k = 0; k + 1 < again.size(); ++k)
        again[k] -= shift;
    again.back() = again[again.size() - 2] + tabWidth;
}

/// Empties the label of a paragraph that is numbered no more.
bool EmptyLabel(TDoc& doc, int32_t paragraph)
{
    // The label paragraph stays attached and only loses its content, so BuildLabel can reuse it if
    // the paragraph is numbered again. A label that is already empty costs no relayout.
    TPar& par = *doc.Paragraph(paragraph);
    TPar* label = par.HasListNumber() ? par.ListLabel() : nullptr;
    if (!label || label->Length() == 0)
        return false;
    (void)label->SetContent(nullptr, 0);
    label->LabelShift = 0;
    label->ResetLayout(false, 0);
    InvalidateFromParagraph(doc, paragraph);
    doc.RelayoutParagraph(paragraph);
    return true;
}

/// Gives the paragraph the label of its number; true when the label changed.
bool BuildLabel(TDoc& doc, int32_t paragraph, const TListLevel& level, const std::u16string& labelText)
{
    TPar& par = *doc.Paragraph(paragraph);
    // A picture bullet ignores the level text: a single placeholder character makes the text
    // non-empty, so that LabelContent writes the picture's code.
    const std::u16string text = level.PictureBullet && IsBulletFormat(level.NumberFormat)
                                    ? std::u16string(1, PlainChar::InlineShape)
                                    : labelText;
    if (!par.HasListNumber()) {
        std::unique_ptr<TPar> created = doc.CreateParagraph();
        created->SetFlag(ParFlag::ListLabel);
        created->Format() = par.Format();
        // The label itself is laid out left-aligned; centring and right alignment come from the
        // shift computed in PlaceLabel.
        created->Format().Alignment = ParAlign::Left;
        created->SetListLabelReference(&par);
        // From here on the paragraph owns its label, while the label only refers back to it.
        par.SetListLabel(std::move(created));
    }
    TPar& label = *par.ListLabel();
    // Set on each run, as a reused label may belong to a paragraph whose index has changed.
    label.SetIndex(paragraph);
    int32_t scale = 100;
    const host::TMemory content = LabelContent(doc, paragraph, level, text, scale);
    const TParFormat& own = par.Format();
    const bool sameContent =
        content.Size() == label.Content().Size() &&
        (content.Size() == 0 ||
         std::equal(content.Data(), content.Data() + content.Size(), label.Content().Data()));
    // When the content, indents, tabs, alignment and picture scale all match, the label stands and
    // no relayout is triggered. This matters because RenumberLists comes through here for each
    // numbered paragraph of the document.
    if (sameContent && own.FirstIndent == label.Format().FirstIndent &&
        own.LeftIndent == label.Format().LeftIndent && own.TabTable == label.Format().TabTable &&
        label.LabelAlignment == level.Alignment && label.LabelPictureScale == scale)
        return false;
    (void)label.SetContent(content.Size() ? content.Data() : nullptr, content.Size());
    label.LabelAlignment = level.Alignment;
    label.LabelPictureScale = scale;
    // Only a label with content is normalised and placed; an empty one has its shift and layout
    // reset.
    if (label.Length() > 0) {
        label.Format().FirstIndent = own.FirstIndent;
        label.Format().LeftIndent = own.LeftIndent;
        label.Format().TabTable = own.TabTable;
        label.NormaliseContent();
        PlaceLabel(label, LabelWidthTwips(doc, paragraph), level.Alignment, level.Follower);
    } else {
        label.LabelShift = 0;
        label.ResetLayout(false, 0);
    }
    InvalidateFromParagraph(doc, paragraph);
    doc.RelayoutParagraph(paragraph);
    return true;
}

} // namespace ListNumberingDetail

std::u16string ListNumberToText(int64_t number, int32_t format, model::TLanguageId language)
{
    using namespace model;
    const int32_t n = ListNumberingDetail::ClampToInt32(number);
    switch (format) {
    case NumberFormat::Decimal:
        return IntegerText(n);
    case NumberFormat::UpperRoman:
        // Roman numerals have no zero or negative values, so such numbers give an empty text.
        return n > 0 ? IntToRoman(n) : std::u16string();
    case NumberFormat::LowerRoman:
        return n > 0 ? ListNumberingDetail::Lowered(IntToRoman(n)) : std::u16string();
    case NumberFormat::UpperLetter:
        return AlphaListNumber(n);
    case NumberFormat::LowerLetter:
        return ListNumberingDetail::Lowered(AlphaListNumber(n));
    case NumberFormat::OrdinalFigures:
        // The absolute value is taken in 64 bits because that of the lowest 32-bit number does not
        // fit in 32; the clamp then brings 2147483648 down to 2147483647.
        return OrdinalSuffix(ListNumberingDetail::ClampToInt32(std::abs(int64_t(n))), language);
    case NumberFormat::CardinalWords:
        return CardinalWords(std::abs(int64_t(n)), language);
    case NumberFormat::OrdinalWords:
        return OrdinalWords(std::abs(int64_t(n)), language);
    // Pads to two digits and puts the sign in front afterwards: 7 gives "07", 12 stays "12" and -5
    // gives "-05".
    case NumberFormat::LeadingZero: {
        std::u16string digits = IntegerText(std::abs(int64_t(n)));
        if (digits.size() < 2)
            digits.insert(digits.begin(), u'0');
        return n < 0 ? u"-" + digits : digits;
    }
    // Bullets and the None format have no number text.
    default:
        return {};
    }
}

// Percentage that makes the picture 85% of the font's height, rounded to the nearest whole: a 16
// pixel font and a 32 pixel picture give (1360 + 16) / 32 = 43. Without a usable height the
// picture stays at 100.
int32_t PictureBulletScale(int32_t fontPixelHeight, int32_t picturePixelHeight)
{
    if (picturePixelHeight <= 0 || fontPixelHeight <= 0)
        return 100;
    const int64_t scale = (int64_t(fontPixelHeight) * 85 + picturePixelHeight / 2) / picturePixelHeight;
    return int32_t(std::clamp<int64_t>(scale, 1, 10000));
}

// Rebuilds all numbers in one pass in document order, since each number depends on the items
// before it.
void RenumberLists(model::TDoc& doc)
{
    using namespace model;
    using namespace ListNumberingDetail;
    if (!doc.Lists().empty()) {
        // Each list has its own history, so paragraphs of two lists can alternate without
        // disturbing each other's count.
        std::unordered_map<const TAutoList*, std::vector<TNumberedItem>> numbered;
        for (const auto& list : doc.Lists()) {
            list->NumberedParagraphs.clear();
            list->Count = 0;
        }
        for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
            TPar& par = *doc.Paragraph(i);
            const TListHandle handle = ListOf(par.Format());
            // Ownership is checked before the handle is turned into a pointer, so a handle that
            // does not belong to this document is treated as no list.
            TAutoList* list =
                handle != TListHandle::None && doc.OwnsList(handle) ? TAutoList::FromHandle(handle) : nullptr;
            // Empty paragraphs and those in hidden cells lose their label and are not added to the
            // history, so the next item continues as if they were not there.
            if (!list || par.Length() == 0 || (par.Format().InTable == 1 && doc.IsHiddenCellParagraph(i))) {
                EmptyLabel(doc, i);
                continue;
            }
            const int32_t levelIndex = LevelOfFormat(*list, par.Format());
            const TListLevel& level = list->Level(levelIndex);
            std::vector<TNumberedItem>& items = numbered[list];
            const int32_t number = OwnNumber(level, levelIndex, items);
            const std::u16string text = LabelText(*list, levelIndex, number, items, LanguageAtEnd(doc, i));
            BuildLabel(doc, i, level, text);
            // Added only after number and text are computed; earlier, the paragraph would find
            // itself in the history and count itself.
            items.push_back({levelIndex, number});
            list->NumberedParagraphs.push_back(&par);
            ++list->Count;
        }
    }
    if (!doc.GetStateFlag(TStateFlag::ApplyingPostActions))
        KeepSelectionAndCaret(doc);
    doc.SetStateFlag(TStateFlag::ListsStale, false);
}

// Builds a label without any paragraphs: a simple list shows its start value plus item, while a
// multilevel list shows the start value of each level named in the text and ignores item.
std::u16string ListLabelSample(const model::TAutoList& list, int32_t level, int32_t item,
                               model::TLanguageId language)
{
    using namespace model;
    const int32_t used = list.IsSimple() ? 0 : std::clamp(level, 0, 8);
    const TListLevel& own = list.Level(used);
    std::u16string text = own.LevelText;
    for (size_t k = text.size(); k-- > 0;) {
        const char16_t c = text[k];
        if (c > 8)
            continue;
        std::u16string piece;
        if (list.IsSimple()) {
            piece = ListNumberToText(int64_t(own.StartValue) + item, own.NumberFormat, language);
        } else {
            const TListLevel& h = list.Level(int32_t(c));
            int32_t format = h.NumberFormat;
            // Unlike in a real label, a placeholder for a bullet level is shown as a decimal
            // number here rather than vanishing.
            if (IsBulletFormat(format) ||
                (own.Legal && int32_t(c) != used && format != NumberFormat::LeadingZero))
                format = NumberFormat::Decimal;
            piece = ListNumberToText(h.StartValue, format, language);
        }
        text.replace(k, 1, piece);
    }
    return text;
}

void RemoveListFromParagraphs(TDoc& doc, int32_t first, int32_t last)
{
    if (doc.ParagraphCount() == 0)
        return;
    // The clamps need at least one paragraph, hence the return above. As last is never allowed
    // below first, a reversed pair shrinks to the single paragraph first.
    first = std::clamp(first, 0, doc.ParagraphCount() - 1);
    last = std::clamp(last, first, doc.ParagraphCount() - 1);
    TDocRange range;
    MakeRange(first, 0, last, doc.ParagraphLength(last), range);
    RemoveListFromRanges(doc, {range});
}

} // namespace editing
