// Drop caps: making one sized to span its lines by the outlines of its
// letters, removing it, keeping it across a replacement of its letters and
// removing those that edits left invalid.

#include "editing/sections/Notes.h"

#include "editing/EditingInternal.h"
#include "editing/EditingState.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/SubOperations.h"
#include "host/fonts/FontMetricsSource.h"
#include "layout/FontManager.h"
#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/Handles.h"
#include "model/ModelHelpers.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TParFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace editing {

using namespace model;

namespace {

/// Glyph measurements are made at 1440 dots per inch, where a pixel is a twip.
struct TDropCapFont {
    // Kept open beside the numbers taken from it, because MeasureLetters reads the letter outlines
    // from the same source.
    std::unique_ptr<host::TFontMetricsSource> Source;
    int32_t Ascent = 0;
    int32_t Descent = 0;
    int32_t InternalLeading = 0;
};

} // namespace

static TDropCapFont OpenDropCapFont(const TCharFormat& format, int32_t halfPoints)
{
    host::TLogFont logFont;
    // One half-point is 10 twips, so 24 half-points ask for a height of 240. The minus sign
    // follows the Windows font convention, where a negative height is that of the characters
    // without internal leading. The minimum of 1 keeps the height from becoming 0, which by that
    // convention would mean a default size.
    logFont.Height = -std::max(1, halfPoints * 10);
    // An unset attribute differs from 1 and so gives the normal weight; the italic test works the
    // same way.
    logFont.Weight = format[CharAttr::Bold] == 1 ? 700 : 400;
    logFont.Italic = format[CharAttr::Italic] == 1;
    const int32_t font = format[CharAttr::Font];
    logFont.FaceName = font == Unset ? std::u16string() : FontNameOf(TFontHandle(uint32_t(font)));
    // The name is empty when the format sets no font or when the handle has no name.
    if (logFont.FaceName.empty())
        logFont.FaceName = u"Times New Roman";
    // A face that is not installed is measured in the face the layout shows in its place.
    if (const layout::TFontManager* manager = layout::TFontManager::Instance(); manager && font != Unset)
        if (const layout::TRegFont* reg = manager->FontOf(TFontHandle(uint32_t(font))))
            logFont.Face = reg->Face;
    TDropCapFont result;
    result.Source = host::OpenFontSource(logFont);
    const host::TTextMetrics& metrics = result.Source->TextMetrics();
    result.Ascent = metrics.Ascent;
    result.Descent = metrics.Descent;
    result.InternalLeading = metrics.InternalLeading;
    return result;
}

// A size that is unset, zero or negative counts as 24 half-points, which is 12 points or 240
// twips.
static int32_t SizeOrDefault(const TCharFormat& format)
{
    const int32_t size = format[CharAttr::Size];
    return size == Unset || size <= 0 ? 24 : size;
}

/// The extent of the letters' ink above the baseline (top) and below it (bottom), twips.
static void MeasureLetters(const host::TFontMetricsSource& font, const std::u16string& letters, int32_t& top,
                           int32_t& bottom)
{
    // Outline Y values grow downwards from the baseline, so ink above it is negative and gets its
    // sign turned. A letter reaching from -300.2 to 4.5 gives a top of 301 and a bottom of 5.
    // Starting from 0 keeps a letter that lies wholly above the baseline from giving a negative
    // bottom.
    top = 0;
    bottom = 0;
    for (char16_t letter : letters) {
        double minY = 0;
        double maxY = 0;
        bool any = false;
        for (const host::TOutlinePoint& point : font.Outline(letter)) {
            minY = any ? std::min(minY, point.Y) : point.Y;
            maxY = any ? std::max(maxY, point.Y) : point.Y;
            any = true;
        }
        // A letter without outline points, such as a space, adds nothing to either extent.
        if (!any)
            continue;
        top = std::max(top, int32_t(std::ceil(-minY)));
        bottom = std::max(bottom, int32_t(std::ceil(maxY)));
    }
}

static bool IsMainTextParagraph(TDoc& doc, int32_t paragraph)
{
    // The bounds are tested first, so the story is not asked for with a number outside the
    // document. RestoreDropCapAfterReplace relies on this, as its paragraph number dates from
    // before the replacement.
    return paragraph >= 0 && paragraph < doc.ParagraphCount() &&
           doc.StoryOfParagraph(paragraph) == TStory::Main;
}

/// The body line's font height H, the line height and the last font's
/// internal leading and descent, all twips.
struct TBodyLine {
    // Holds the largest ascent plus descent while fonts are measured, then the height left after
    // line spacing is applied.
    int32_t FontHeight = 0;
    int32_t LineHeight = 0;
    // The leading and descent come from the format measured last, which need not be the one that
    // set the largest height.
    int32_t LastLeading = 0;
    int32_t LastDescent = 0;
};

// Measures the text behind the letters, not the letters themselves, whose size is still to be
// found. It begins with the format at offset `letters` and follows the attribute codes to the end
// of the paragraph.
static TBodyLine MeasureBodyLine(TDoc& doc, int32_t paragraph, int32_t letters)
{
    TPar& par = *doc.Paragraph(paragraph);
    par.NormaliseContent();
    TCharFormat format;
    // The offset is held to the last character, or to 0 in an empty paragraph.
    par.CharFormatAt(std::min(letters, std::max(0, par.Length() - 1)), format);
    TBodyLine line;
    auto select = [&](const TCharFormat& f) {
        const TDropCapFont font = OpenDropCapFont(f, SizeOrDefault(f));
        line.FontHeight = std::max(line.FontHeight, font.Ascent + font.Descent);
        line.LastLeading = font.InternalLeading;
        line.LastDescent = font.Descent;
    };
    select(format);
    // Every change of format later in the paragraph may raise the line.
    int32_t position = 0;
    for (const TContentItem& item : TContentCursor(par)) {
        if (item.IsText()) {
            position += int32_t(item.CharCount());
            continue;
        }
        if (item.Kind == TContentKind::Truncated)
            break;
        if (item.TakesPosition())
            ++position;
        // Codes up to this offset are already part of the starting format. With one letter, codes
        // count from position 2 on.
        if (item.IsAttribute() && position > letters) {
            TCharFormat next = format;
            ApplyAttributeCodes(next, item.Data, CodeBytes);
            // Codes that leave the format as it was don't open a font again.
            if (!SameCharFormat(next, format)) {
                format = next;
                select(format);
            }
        }
    }
    const TParFormat& pf = par.Format();
    const int32_t spacing = pf.LineSpacing;
    int32_t h = line.FontHeight;
    // A multiple is counted in 240ths of a line: a height of 280 with a spacing of 360 gives 280 +
    // 280 * 120 / 240 = 420, and the font height stays 280. A negative spacing is exact, so -300
    // makes both heights 300. Otherwise the spacing is a minimum, and 320 lifts both from 280 to
    // 320.
    if (pf.LineSpacingMultiple == 1 && spacing > 0)
        line.LineHeight = std::max(1, h + h * (spacing - 240) / 240);
    else if (spacing < 0)
        h = line.LineHeight = -spacing;
    else {
        h = std::max(h, int32_t(spacing));
        line.LineHeight = h;
    }
    line.FontHeight = h;
    return line;
}

static std::u16string LettersOf(TDoc& doc, int32_t paragraph, int32_t count)
{
    TDocRange range;
    MakeRange(paragraph, 0, paragraph, count, range);
    return doc.GetRangeText(range, 0);
}

// Deletes the field but keeps its letters, which take the format of the text after them. The range
// and that format are read first, while the field still exists.
void RemoveDropCap(TDoc& doc, TField& dropCap)
{
    RefreshFieldPositions(doc);
    const TDocRange range = GetFieldRange(doc, dropCap);
    TCharFormat following;
    TPar& par = *doc.Paragraph(range.End.Paragraph);
    par.NormaliseContent();
    par.CharFormatAt(std::min(range.End.Offset, std::max(0, par.Length() - 1)), following);
    DeleteField(doc, dropCap);
    FormatCharacters(doc, *AcquireFragmentOfRange(range), following);
    // Drops the selection noted for the end of the action. Callers that want one must assign it
    // after this call, as RemoveDropCaps and SetDropCap do.
    doc.CurrentPostActions().Selection->Reset();
}

void RemoveDropCaps(TDoc& doc)
{
    CollectSelectionObjects(doc);
    // A copy of the list, so the loop does not depend on the shared one while fields are being
    // deleted.
    const std::vector<TField*> dropCaps = State(doc).FieldLists.DropCaps;
    const TDocPosition caret = doc.Select().Caret;
    const int32_t caretX = doc.Select().VerticalMoveX;
    // Cloned because the removals work on the document and reset the noted selection; it is put
    // back from this copy below.
    TFragmentPtr selection = CloneFragment(doc.Select().Ranges());
    for (auto it = dropCaps.rbegin(); it != dropCaps.rend(); ++it)
        RemoveDropCap(doc, **it);
    doc.Select().Caret = caret;
    doc.Select().VerticalMoveX = caretX;
    TPostActions& post = doc.CurrentPostActions();
    post.Caret = caret;
    post.Selection->Assign(*selection);
    // The caret stays where it was, so up and down keep their column.
    if (caretX != 0x7FFFFFFF)
        post.VerticalMoveX = caretX;
}

// Makes a drop cap at the start of a paragraph, or rebuilds the one there with changed settings.
// Paragraphs outside the main text or inside a table are left alone.
void CreateDropCap(TDoc& doc, int32_t paragraph, const TDropCapSettings& settings)
{
    if (!IsMainTextParagraph(doc, paragraph) || doc.IsInTable(paragraph))
        return;
    TCharFormat letterFormat;
    // Read before an existing drop cap is removed, since the removal gives the letters the format
    // of the text after them.
    doc.CharFormatInParagraph(paragraph, 0, letterFormat);
    // A name that is empty or not registered leaves the letters in their own font.
    if (settings.FontName && !settings.FontName->empty())
        if (const TFontHandle font = FindRegisteredFont(*settings.FontName); font != TFontHandle::None)
            letterFormat[CharAttr::Font] = int32_t(font);

    TDropCapData data;
    int32_t letters = 1;
    RefreshFieldPositions(doc);
    TField* existing = doc.Fields().GetDropCap(paragraph);
    if (existing) {
        const TDocRange range = GetFieldRange(doc, *existing);
        letters = std::max(1, range.End.Offset - range.Start.Offset);
        if (existing->DropCapData)
            data = *existing->DropCapData;
        // 0x80 for the kind or lines and 0x8000 for the distance mean that no value was given: an
        // existing drop cap keeps its own, and a new one gets kind 1, 3 lines and distance 0.
        if (settings.Kind != 0x80)
            data.Kind = settings.Kind;
        if (settings.Lines != 0x80)
            data.Lines = settings.Lines;
        if (settings.Distance != 0x8000)
            data.Distance = settings.Distance;
        // Comes after the field's data and letter count have been copied, because the field is
        // deleted here.
        RemoveDropCap(doc, *existing);
    } else {
        const std::u16string first = LettersOf(doc, paragraph, 1);
        // Nothing to drop before a space or a control character.
        if (first.empty() || first.front() <= 32)
            return;
        data.Kind = settings.Kind == 0x80 ? 1 : settings.Kind;
        data.Lines = settings.Lines == 0x80 ? 3 : settings.Lines;
        data.Distance = settings.Distance == 0x8000 ? 0 : settings.Distance;
        const int32_t font = letterFormat[CharAttr::Font];
        // A new drop cap takes over just the font of its letter. An existing one keeps its whole
        // letter format, and the size and raise are replaced in both cases.
        ClearCharFormat(letterFormat);
        letterFormat[CharAttr::Font] = font;
    }
    // The letters need text after them.
    if (doc.ParagraphLength(paragraph) <= letters)
        return;
    // The limits apply to the measurement alone; the field keeps the number as given.
    const int32_t lines = std::clamp<int32_t>(data.Lines, 1, 10);

    const TBodyLine body = MeasureBodyLine(doc, paragraph, letters);
    // The ink has to reach from the top of the first line's letters to the baseline of the last
    // line. With a line height and font height of 280, leading 40, descent 60 and 3 lines, that is
    // 560 + 280 - 40 - 60 = 740 twips.
    const int32_t target =
        body.LineHeight * (lines - 1) + body.FontHeight - body.LastLeading - body.LastDescent;

    TField* dropCap = NewFieldOfKind(doc, ObjectKind::DropCap);
    dropCap->DropCapData = std::make_unique<TDropCapData>(data);
    TDocPosition start;
    TDocPosition end;
    MakePosition(paragraph, 0, start);
    MakePosition(paragraph, letters, end);
    InsertFieldCodes(doc, *dropCap, start, end, AfterAllCodes, AfterAllCodes);

    // The largest size whose letters stay within the target; the ink grows
    // with the size, so a binary search finds the size a step-by-step search would.
    const std::u16string text = LettersOf(doc, paragraph, letters);
    // Opens the font anew for each size tried, as the outlines belong to one size.
    auto reaches = [&](int32_t size) {
        const TDropCapFont font = OpenDropCapFont(letterFormat, size);
        int32_t top = 0;
        int32_t bottom = 0;
        MeasureLetters(*font.Source, text, top, bottom);
        return top + bottom >= target;
    };
    // Sizes are in half-points. In the loop below, `low` does not reach the target and `high`
    // does, and about 11 halvings bring them next to each other. If even 2 reaches it, the size is
    // 2; if 2000 does not, it is 2000.
    int32_t low = 2;
    int32_t high = 2000;
    if (reaches(low))
        high = low;
    else if (!reaches(high)) {
        low = high;
    } else {
        while (high - low > 1) {
            const int32_t middle = (low + high) / 2;
            (reaches(middle) ? high : low) = middle;
        }
    }
    const int32_t size = low;
    const TDropCapFont font = OpenDropCapFont(letterFormat, size);
    int32_t top = 0;
    int32_t bottom = 0;
    MeasureLetters(*font.Source, text, top, bottom);
    // Leading 40, top 700, bottom 10 and descent 200 give 40 + 700 + 10 + 100 = 850, which is
    // stored negated as the height. The raise is then (10 + 100 - 170) / 20 = -3, where the
    // division by 20 turns twips into points.
    const int32_t l = font.InternalLeading + top + bottom + font.Descent / 2;
    const int32_t lowering = (bottom + font.Descent / 2 - l / 5) / 20;
    dropCap->DropCapData->Height = -l;

    // The whole format is applied, not just size and raise, since a removed drop cap has left the
    // letters looking like body text.
    TCharFormat applied = letterFormat;
    applied[CharAttr::Size] = size;
    applied[CharAttr::Raise] = lowering;
    TDocRange letterRange;
    MakeRange(paragraph, 0, paragraph, letters, letterRange);
    FormatCharacters(doc, *AcquireFragmentOfRange(letterRange), applied);
}

// Without settings the drop caps are removed. Otherwise the paragraphs come from the listed drop
// caps, else from the start of each selected range, else from the caret.
void SetDropCap(TDoc& doc, const std::vector<TField*>* dropCaps, const TDropCapSettings* settings)
{
    if (!settings) {
        RemoveDropCaps(doc);
        return;
    }
    std::vector<int32_t> paragraphs;
    RefreshFieldPositions(doc);
    if (dropCaps && !dropCaps->empty()) {
        for (TField* field : *dropCaps)
            paragraphs.push_back(GetFieldStart(doc, *field).Paragraph);
    } else if (doc.Select().HasSelection()) {
        for (int32_t i = 0; i < doc.Select().Ranges().GetCount(); ++i)
            paragraphs.push_back(doc.Select().Ranges().GetRange(i).Start.Paragraph);
    } else
        paragraphs.push_back(doc.Select().Caret.Paragraph);
    // CreateDropCap can clear the noted selection, so caret and selection are saved here and put
    // back after the loop.
    const TDocPosition caret = doc.Select().Caret;
    TFragmentPtr selection = CloneFragment(doc.Select().Ranges());
    for (auto it = paragraphs.rbegin(); it != paragraphs.rend(); ++it)
        CreateDropCap(doc, *it, *settings);
    doc.Select().Caret = caret;
    TPostActions& post = doc.CurrentPostActions();
    post.Caret = caret;
    post.Selection->Assign(*selection);
}

// Deletes the field alone: the letters stay and, unlike in RemoveDropCap, keep their format.
void ValidateDropCaps(TDoc& doc, int32_t paragraph)
{
    if (paragraph < 0 || paragraph >= doc.ParagraphCount())
        return;
    RefreshFieldPositions(doc);
    std::vector<TField*> touching;
    for (TField* field : FieldList(doc))
        if (field->Kind == ObjectKind::DropCap && field->Start.Paragraph <= paragraph &&
            field->End.Paragraph >= paragraph)
            touching.push_back(field);
    // The order matters for the test on the preceding entry below: of two drop caps starting in
    // one paragraph, the first stays.
    std::sort(touching.begin(), touching.end(),
              [](const TField* a, const TField* b) { return ComparePositions(a->Start, b->Start) < 0; });
    // Goes backwards, so the entry before the current one has not been deleted when it is looked
    // at.
    for (size_t i = touching.size(); i-- > 0;) {
        TField& field = *touching[i];
        const TDocRange range = GetFieldRange(doc, field);
        // A drop cap must start at offset 0, stay within one paragraph and leave text after it.
        // Five letters in a paragraph of length 5 are invalid.
        bool invalid = range.Start.Paragraph != range.End.Paragraph || range.Start.Offset != 0 ||
                       range.End.Offset >= doc.ParagraphLength(range.End.Paragraph) ||
                       !IsMainTextParagraph(doc, range.Start.Paragraph) ||
                       doc.IsInTable(range.Start.Paragraph) ||
                       (i > 0 && touching[i - 1]->Start.Paragraph == range.Start.Paragraph);
        // Codes 0 to 8 and 10 to 13 make it invalid; a tab, code 9, does not.
        if (!invalid)
            for (char16_t c : doc.GetRangeText(range, 0))
                invalid = invalid || c <= 8 || (c >= 10 && c <= 13);
        if (invalid)
            DeleteField(doc, field);
    }
}

void SaveDropCapBeforeReplace(TDoc& doc, const TDocRange& range)
{
    TSavedDropCap& saved = State(doc).SavedDropCap;
    // Cleared first, so that every early return leaves nothing to restore.
    saved.Paragraph = -1;
    const int32_t paragraph = range.Start.Paragraph;
    if (paragraph < 0 || paragraph >= doc.ParagraphCount())
        return;
    RefreshFieldPositions(doc);
    TField* dropCap = doc.Fields().GetDropCap(paragraph);
    if (!dropCap || !dropCap->DropCapData)
        return;
    const TDocRange letters = GetFieldRange(doc, *dropCap);
    // A replacement that starts behind the letters does not touch them: with 3 letters, a start at
    // offset 3 leaves the drop cap in place.
    if (range.Start.Offset >= letters.End.Offset)
        return;
    saved.Paragraph = paragraph;
    saved.Letters = letters.End.Offset - letters.Start.Offset;
    saved.Data = *dropCap->DropCapData;
    TPar& par = *doc.Paragraph(paragraph);
    par.NormaliseContent();
    // Taken at the first letter while the drop cap still stands, so size and raise are included
    // and the restore needs no measuring.
    par.CharFormatAt(0, saved.Format);
    RemoveDropCap(doc, *dropCap);
}

void RestoreDropCapAfterReplace(TDoc& doc)
{
    // Copied and then cleared, so one save is restored at most once, even if the checks below give
    // up.
    TSavedDropCap saved = State(doc).SavedDropCap;
    State(doc).SavedDropCap.Paragraph = -1;
    if (saved.Paragraph < 0 || !IsMainTextParagraph(doc, saved.Paragraph) ||
        doc.ParagraphLength(saved.Paragraph) <= saved.Letters)
        return;
    TField* dropCap = NewFieldOfKind(doc, ObjectKind::DropCap);
    dropCap->DropCapData = std::make_unique<TDropCapData>(saved.Data);
    TDocRange letters;
    // Covers as many characters as before, whatever the new text is.
    MakeRange(saved.Paragraph, 0, saved.Paragraph, saved.Letters, letters);
    InsertFieldCodes(doc, *dropCap, letters.Start, letters.End);
    FormatCharacters(doc, *AcquireFragmentOfRange(letters), saved.Format);
}

} // namespace editing
