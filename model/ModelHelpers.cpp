/*
 * Turns typed text and positions into values the document model can use: list numbers read from a
 * typed label, a snapped ruler position, a bookmark name with unwanted characters replaced. It
 * also copies the rows and cell formats of the first table in the gallery document, borrowing that
 * document when it is already open and otherwise loading one of its own, which is destroyed before
 * returning. The short creators at the end ask a document for a new field or list and fill in its
 * first values.
 */
#include "model/ModelHelpers.h"

#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"
#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/NumberText.h"
#include "model/Services.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/Units.h"
#include "model/Words.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>

namespace model {

// One label can have several readings, appended in step to `formats` and `starts`: "(c)" gives
// Roman 100 and then letter 3. On false neither the lists nor `levelText` have changed. `text`
// must not be a view of `levelText`, because `number` still points into `text` while `levelText`
// is rewritten.
bool RecogniseTypedListNumber(std::u16string_view text, std::u16string& levelText,
                              std::vector<int32_t>& formats, std::vector<int32_t>& starts)
{
    if (text.size() < 2 || (text.back() != u')' && text.back() != u'.'))
        return false;
    if (text.front() == u'(' && text.back() != u')')
        return false;
    std::u16string_view number = text.substr(0, text.size() - 1);
    if (!number.empty() && number.front() == u'(')
        number.remove_prefix(1);
    if (number.empty())
        return false;
    const size_t before = formats.size();

    const bool digits =
        std::all_of(number.begin(), number.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    if (digits) {
        // Nine digits reach 999999999 at most, so the int32_t sum below can't overflow.
        if (number.size() > 9)
            return false;
        int32_t n = 0;
        for (char16_t c : number)
            n = n * 10 + (c - u'0');
        // Two characters beginning with 0 are read as format 22 alone, while other numbers of two
        // or more digits get both formats: "01" gives (22, 1), "12" gives (0, 12) and (22, 12),
        // "7" gives (0, 7).
        if (number.size() == 2 && number[0] == u'0') {
            formats.push_back(22);
            starts.push_back(n);
        } else {
            formats.push_back(0);
            starts.push_back(n);
            if (number.size() > 1) {
                formats.push_back(22);
                starts.push_back(n);
            }
        }
    } else {
        std::u16string upper(number);
        bool lower = true;
        for (char16_t& c : upper) {
            if (host::ToUpperChar(c) == c && host::ToLowerChar(c) != c)
                lower = false;
            c = host::ToUpperChar(c);
        }
        const int32_t roman = RomanToInt(upper, -1);
        if (roman > 0) {
            formats.push_back(lower ? 2 : 1);
            starts.push_back(roman);
        }
        const char16_t first = number[0];
        const bool ascii = (first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z');
        const bool repeated =
            std::all_of(number.begin(), number.end(), [first](char16_t c) { return c == first; });
        if (ascii && repeated && number.size() < 1000) {
            const bool isLower = first >= u'a';
            formats.push_back(isLower ? 4 : 3);
            // The letter gives 1 to 26 and each repeat adds 26, the scheme AlphaListNumber writes:
            // "cc" is 3 + 26 = 29.
            starts.push_back(int32_t(host::ToLowerChar(first) - u'a' + 1) + 26 * int32_t(number.size() - 1));
        }
    }
    if (formats.size() == before)
        return false;
    levelText.assign(text);
    for (size_t at = levelText.find(number); at != std::u16string::npos; at = levelText.find(number, at + 1))
        levelText.replace(at, number.size(), 1, u'\0');
    return true;
}

int32_t SnapToTabGrid(int32_t x, int32_t extra, const std::vector<int32_t>& candidates, bool altMayCancel)
{
    constexpr int VirtualKeyAlt = 0x12;
    if (altMayCancel && Services().Platform().IsKeyDown(VirtualKeyAlt))
        return x;
    const int unit = CurrentUnit();
    const TUnitInfo& info = UnitInfo(unit);
    const TUnitRatio& ratio = TwipsPerHundredth(unit);
    // Half a ruler division, in twips. If the step were 90, x = 200 would lie at 2.22 steps and go
    // to the grid line at 180.
    const double step = info.MajorStep * (double(ratio.Twips) / ratio.Hundredths) / info.Divisions * 0.5;
    const int32_t grid = int32_t(std::lround(std::round(x / step) * step));
    const int32_t snapped = UnitsOfToTwips(unit, TwipsToUnitsOf(unit, grid));

    const int32_t unset = int32_t(0x80000000);
    int32_t best = unset;
    int64_t bestDistance = INT64_MAX;
    auto consider = [&](int32_t c) {
        if (c == unset)
            return;
        // Widened to 64 bits so that the difference can't overflow. A tie keeps the candidate seen
        // first, so `extra`, considered last, loses it.
        const int64_t d = std::llabs(int64_t(c) - x);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    };
    for (int32_t c : candidates)
        consider(c);
    consider(extra);
    // A candidate closer than 96 twips wins even over a nearer grid line. With x = 200 and the
    // grid at 180, a candidate at 290 (distance 90) is taken and one at 300 (distance 100) is not.
    const int64_t limit = std::max<int64_t>(96, std::llabs(int64_t(x) - snapped));
    return best != unset && bestDistance < limit ? best : snapped;
}

// The table row of an end-of-row marker: an in-table paragraph of one position
// that ends with a row end.
static const TTableRow* RowOfMarker(const TPar& par)
{
    if (par.Format().InTable != 1 || par.Length() != 1)
        return nullptr;
    const TContentItem first =
        TContentCursor(par.Content().Data(), par.StreamOffsetOf(0), par.Content().Size()).Peek();
    return first.Kind == TContentKind::RowEnd ? TTableRow::FromHandle(first.Row()) : nullptr;
}

std::vector<TTableRowRecord> LoadTableGallery(std::vector<TGalleryCellFormat>* cellFormats)
{
    std::vector<TTableRowRecord> rows;
    const std::u16string fileName = Services().Platform().DefaultTableFileName();
    if (fileName.empty())
        return rows;
    TDoc* gallery = nullptr;
    TDoc* loaded = nullptr;
    // A gallery that is already open is only read; `loaded` then stays null, so the clean-up at
    // the end leaves that document alone.
    gallery = Services().Shell().FindOpenDocument(fileName);
    if (!gallery) {
        std::error_code error;
        if (!std::filesystem::exists(host::Utf16ToUtf8(fileName), error))
            return rows;
        loaded = CreateDocWithoutWindow();
        if (!LoadDocumentFile(*loaded, fileName)) {
            DestroyDocument(loaded);
            return rows;
        }
        gallery = loaded;
    }

    const int32_t count = gallery->ParagraphCount();
    int32_t first = 0;
    while (first < count && gallery->Paragraph(first)->Format().InTable != 1)
        ++first;
    const TStory story = first < count ? gallery->StoryOfParagraph(first) : TStory::Main;
    // Index of the next cell's first paragraph, the only one of the cell that contributes a
    // format.
    int32_t cellStart = first;
    size_t rowFirstFormat = 0; // the formats of the current row's cells start here
    for (int32_t i = first;
         i < count && gallery->Paragraph(i)->Format().InTable == 1 && gallery->StoryOfParagraph(i) == story;
         ++i) {
        const TPar& par = *gallery->Paragraph(i);
        if (const TTableRow* row = RowOfMarker(par)) {
            // Copied, because the row belongs to a document that may be destroyed before the
            // caller sees the result.
            rows.push_back(row->Record);
            if (cellFormats) {
                // A row record may count more cells than the gallery has paragraphs for.
                TTableRowRecord& copy = rows.back();
                const size_t collected = cellFormats->size() - rowFirstFormat;
                // If earlier rows collected 3 formats and this row 2 for its 3 cells, the cells
                // get 3, 4 and -1.
                for (int32_t j = 0; j < std::clamp(copy.CellCount, 0, MaxTableCells); ++j)
                    copy.Cells[size_t(j)].Formats = size_t(j) < collected ? int32_t(rowFirstFormat) + j : -1;
                rowFirstFormat = cellFormats->size();
            }
            cellStart = i + 1;
            continue;
        }
        if (cellFormats && i == cellStart) {
            TGalleryCellFormat format;
            format.Paragraph = par.Format();
            par.CharFormatAt(par.Length() - 1, format.Characters);
            cellFormats->push_back(format);
        }
        if (par.GetEndChar() == PlainChar::CellEnd)
            cellStart = i + 1;
    }
    if (loaded)
        DestroyDocument(loaded);
    return rows;
}

bool MakeValidBookmarkName(std::u16string& name)
{
    static constexpr char16_t Quotes[] = u"\"'`\u00AB\u00BB\u2018\u2019\u201C\u201D\u201E";
    bool replaced = false;
    for (size_t i = name.size(); i-- > 0;) {
        const char16_t c = name[i];
        // Tested first, so an underscore already there is never counted as a replacement.
        if (c == u'_')
            continue;
        const bool quote = std::u16string_view(Quotes).find(c) != std::u16string_view::npos;
        const bool leadingDigit = i == 0 && c >= u'0' && c <= u'9';
        // One character replaces one, so the length and the other positions hold: 2"a becomes __a.
        if (quote || leadingDigit || IsWordDelimiter(c)) {
            name[i] = u'_';
            replaced = true;
        }
    }
    return replaced;
}

TField* NewFieldOfKind(TDoc& doc, ObjectKind kind)
{
    TField* field = doc.Fields().NewField();
    field->Kind = kind;
    return field;
}

TField* NewFieldOfCode(TDoc& doc, uint8_t code)
{
    TField* field = doc.Fields().NewField();
    field->Kind = ObjectKind::Field;
    field->Code = code;
    return field;
}

TField* NewBookmark(TDoc& doc, std::u16string_view name)
{
    TField* field = NewFieldOfKind(doc, ObjectKind::Bookmark);
    field->Text.assign(name);
    return field;
}

TAutoList* NewAutoList(TDoc& doc)
{
    return doc.NewList();
}

TAutoList* CloneAutoList(TDoc& doc, const TAutoList& list)
{
    TAutoList* copy = doc.NewList();
    copy->Assign(list);
    return copy;
}

} // namespace model
