// The passes about objects: picture bullets, state bookmarks, bookmark names and
// objects marked for deletion; object positions.

#include "files/PostLoad.h"

#include "files/LoadContext.h"
#include "files/LoaderInternal.h"
#include "files/PostLoadInternal.h"

#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/FieldInstructions.h"
#include "model/ModelHelpers.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TShape.h"

#include <algorithm>

namespace files {

using namespace model;

bool TElement::TakesPosition() const
{
    return !IsCode || CodeTakesPosition(Type);
}

// Splits a paragraph into single characters and whole codes in stream order, so that a pass can
// drop elements without working out byte offsets. WriteElements is the way back.
std::vector<TElement> ReadElements(const TPar& par)
{
    std::vector<TElement> out;
    for (const TContentItem& item : TContentCursor(par)) {
        if (item.IsCode()) {
            out.push_back(TElement::Code(item.Type, item.Value));
            continue;
        }
        // Characters; a code cut short reads as the characters its whole words make.
        for (size_t at = 0; at + CharBytes <= item.Bytes; at += CharBytes)
            out.push_back(TElement{false, 0, 0, char16_t(ReadWord(item.Data + at))});
    }
    return out;
}

bool HasCodeOfType(const TPar& par, uint8_t type)
{
    for (const TContentItem& item : TContentCursor(par))
        if (item.IsCode() && item.Type == type)
            return true;
    return false;
}

bool WriteElements(TPar& par, const std::vector<TElement>& elements)
{
    host::TMemory content;
    for (const TElement& e : elements) {
        if (e.IsCode)
            AppendRunCode(content, e.Type, e.Value);
        else
            content.AppendU16(e.Char);
    }
    // Empty content is not passed to SetContent: the old content is deleted instead, and a
    // paragraph that was empty already counts as success.
    if (content.IsEmpty())
        return par.Content().IsEmpty() || par.DeleteContent(0, par.Content().Size()).IsOk();
    return par.SetContent(content.Data(), content.Size()).IsOk();
}

TField* FieldOfValue(int32_t value)
{
    // Codes store the handle's bits as a signed value; the casts here and in ValueOfField undo
    // each other.
    return TField::FromHandle(TFieldHandle(uint32_t(value)));
}

int32_t ValueOfField(const TField& field)
{
    return int32_t(uint32_t(field.Handle()));
}

// Searches only the paragraphs from the field's Start to its End, so those must be up to date at
// paragraph level. The reference is not usable after the call.
void UnlinkLoadedField(TDoc& doc, TField& field)
{
    const int32_t value = ValueOfField(field);
    // The clamps keep the range inside the document even for positions that were never set; with
    // no paragraphs the loop does not run at all.
    const int32_t first = std::clamp(field.Start.Paragraph, 0, std::max(doc.ParagraphCount() - 1, 0));
    const int32_t last = std::clamp(field.End.Paragraph, first, std::max(doc.ParagraphCount() - 1, 0));
    for (int32_t i = first; i <= last && i < doc.ParagraphCount(); ++i) {
        std::vector<TElement> elements = ReadElements(*doc.Paragraph(i));
        const size_t before = elements.size();
        std::erase_if(elements, [value](const TElement& e) {
            return e.IsCode && IsObjectCode(e.Type) && e.Value == value;
        });
        // A paragraph is written back only when a code was really removed from it.
        if (elements.size() != before)
            WriteElements(*doc.Paragraph(i), elements);
    }
    if (field.Kind == ObjectKind::Bookmark) {
        auto& names = doc.Fields().BookmarkNames();
        // The binary search needs the name list in sorted order, as RefreshObjectPositions leaves
        // it.
        const auto at = std::lower_bound(names.begin(), names.end(), field.Text);
        if (at != names.end() && *at == field.Text)
            names.erase(at);
    }
    doc.Fields().DeleteField(&field);
}

// Walks the raw stream and counts positions. Object codes take none, so in "ab", open code, "c",
// close code the object starts at offset 2 and ends at 3. Objects whose codes lie before
// `firstParagraph` keep their old positions, while the name list is always rebuilt from all
// bookmarks.
void RefreshObjectPositions(TDoc& doc, int32_t firstParagraph)
{
    std::vector<std::u16string> names;
    for (int32_t i = std::max(firstParagraph, 0); i < doc.ParagraphCount(); ++i) {
        TPar& par = *doc.Paragraph(i);
        par.SetIndex(i);
        const host::TMemory& content = par.Content();
        const uint8_t* d = content.Data();
        int32_t position = 0;
        for (size_t p = 0; p + CharBytes <= content.Size();) {
            if (!IsCodeAt(d + p)) {
                // A run of characters at once: a position each.
                const size_t run = CharRunBytes(d, p, content.Size());
                position += int32_t(run / CharBytes);
                p += run;
                continue;
            }
            // A code cut short by the end of the stream is counted word by word as characters,
            // which keeps the count in step with ReadElements.
            if (p + CodeBytes > content.Size()) {
                ++position;
                p += CharBytes;
                continue;
            }
            const uint8_t type = CodeTypeAt(d + p);
            if (IsObjectCode(type)) {
                // A code whose handle finds no object is passed over and takes no position.
                if (TField* field = FieldOfValue(CodeValueAt(d + p))) {
                    TDocPosition& at = type == CodeType::ObjectOpen ? field->Start : field->End;
                    MakePosition(i, position, at);
                }
            } else if (CodeTakesPosition(type)) {
                ++position;
            }
            p += CodeBytes;
        }
    }
    for (const auto& field : doc.Fields().All())
        if (field->Kind == ObjectKind::Bookmark)
            names.push_back(field->Text);
    std::sort(names.begin(), names.end());
    // Two bookmarks with the same text give one entry in the list.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    doc.Fields().BookmarkNames() = std::move(names);
}

static TField* FindBookmark(TDoc& doc, std::u16string_view name)
{
    for (const auto& field : doc.Fields().All())
        if (field->Kind == ObjectKind::Bookmark && field->Text == name)
            return field.get();
    return nullptr;
}

/// Deletes an object's content between its codes, in one paragraph or over
/// several (the paragraphs wholly inside go; the two ends stay apart), then the object.
static void DeleteObjectWithContent(TDoc& doc, TField& field)
{
    const int32_t value = ValueOfField(field);
    const int32_t first = field.Start.Paragraph;
    const int32_t last = field.End.Paragraph;
    // Without a usable range the content cannot be told apart from the rest, so only the codes are
    // removed and the text stays.
    if (first < 0 || last < first || last >= doc.ParagraphCount()) {
        UnlinkLoadedField(doc, field);
        return;
    }
    // Positions between the codes go; attribute codes and each paragraph's end stay.
    auto cut = [&](int32_t index, bool startsInside) {
        // Finds the last element that takes a position, the paragraph's end mark, so that the
        // filter below can spare it even when it lies inside the object.
        std::vector<TElement> elements = ReadElements(*doc.Paragraph(index));
        size_t endAt = SIZE_MAX;
        for (size_t k = elements.size(); k-- > 0;)
            if (elements[k].TakesPosition()) {
                endAt = k;
                break;
            }
        std::vector<TElement> kept;
        // `startsInside` is true for a last paragraph the object runs into from above; its text
        // goes from the start up to the close code.
        bool inside = startsInside;
        for (size_t k = 0; k < elements.size(); ++k) {
            const TElement& e = elements[k];
            if (e.IsCode && IsObjectCode(e.Type) && e.Value == value) {
                inside = e.Type == CodeType::ObjectOpen;
                continue;
            }
            if (inside && e.TakesPosition() && k != endAt)
                continue;
            kept.push_back(e);
        }
        WriteElements(*doc.Paragraph(index), kept);
    };
    // When the object opens and closes in one paragraph, this single pass meets both codes.
    cut(first, false);
    if (last > first) {
        // The last paragraph is trimmed before any is removed, while its index still holds. The
        // inner ones then go from the back: for an object from 3 to 6, paragraph 5 and then 4.
        cut(last, true);
        for (int32_t i = last - 1; i > first; --i)
            doc.RemoveParagraph(i);
    }
    // The bookmark name list is not touched here; the caller has to refresh it.
    doc.Fields().DeleteField(&field);
}

// The pictures lie as inline shapes inside one bookmark, and a level's PictureIndex counts them in
// document order. Once the levels hold their shapes, the bookmark and its content are removed from
// the text. The bookmark's positions must already be set.
void ApplyPictureBullets(TLoadContext& context)
{
    TDoc& doc = context.Doc;
    TField* bookmark = FindBookmark(doc, u"_PictureBullets");
    if (!bookmark)
        return;
    std::vector<TShape*> pictures;
    for (int32_t i = bookmark->Start.Paragraph; i <= bookmark->End.Paragraph && i < doc.ParagraphCount();
         ++i) {
        int32_t position = 0;
        for (const TElement& e : ReadElements(*doc.Paragraph(i))) {
            // The range is half open: a shape at the start offset belongs to it, one at the end
            // offset does not. Only the first and last paragraphs need the offset test.
            const bool inside = (i > bookmark->Start.Paragraph || position >= bookmark->Start.Offset) &&
                                (i < bookmark->End.Paragraph || position < bookmark->End.Offset);
            if (e.IsCode && e.Type == CodeType::InlineShape && inside)
                if (TShape* shape = TShape::FromHandle(TShapeHandle(uint32_t(e.Value))))
                    pictures.push_back(shape);
            if (e.TakesPosition())
                ++position;
        }
    }
    for (const auto& list : doc.Lists()) {
        for (TListLevel& level : list->Levels) {
            if (level.PicturePending && level.PictureIndex >= 0 &&
                size_t(level.PictureIndex) < pictures.size()) {
                level.PictureBullet = pictures[size_t(level.PictureIndex)];
                level.PicturePending = false;
            }
        }
    }
    // A bookmark that yielded no picture loses only its codes, so that ordinary text inside it is
    // kept.
    if (pictures.empty())
        UnlinkLoadedField(doc, *bookmark);
    else
        DeleteObjectWithContent(doc, *bookmark);
    doc.SetStateFlag(TStateFlag::BookmarkListChanged, true);
    RefreshObjectPositions(doc);
}

/// "_a_b_c" split at "_".
static std::vector<std::u16string> SplitName(const std::u16string& name)
{
    // The leading "_" yields an empty first part, so "_CursorPos_12_3" has four parts with the
    // numbers at 2 and 3.
    std::vector<std::u16string> parts{u""};
    for (char16_t c : name) {
        if (c == u'_')
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return parts;
}

// Reads an unsigned decimal number. Empty text or any character that is not a digit gives 0, so
// "12a" is 0. Values too large stop at INT32_MAX; the 64-bit intermediate keeps the multiplication
// from overflowing before the limit applies.
static int32_t ToInt(const std::u16string& text)
{
    int64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return 0;
        value = std::min<int64_t>(value * 10 + (c - u'0'), INT32_MAX);
    }
    return int32_t(value);
}

void ReadStateBookmarks(TLoadContext& context)
{
    TDoc& doc = context.Doc;
    std::vector<TField*> done;
    for (const auto& owned : doc.Fields().All()) {
        TField& field = *owned;
        if (field.Kind != ObjectKind::Bookmark)
            continue;
        const std::vector<std::u16string> parts = SplitName(field.Text);
        if (field.Text.starts_with(u"_CursorPos_")) {
            // A name with the wrong number of parts sets nothing, but its bookmark is still
            // removed below.
            if (parts.size() == 4) {
                context.CaretParagraph = ToInt(parts[2]);
                context.CaretOffset = ToInt(parts[3]);
            }
        } else if (field.Text.starts_with(u"_WritingTarget_")) {
            if (parts.size() == 5)
                doc.Settings.WritingTarget =
                    TWritingTarget{ToInt(parts[2]), ToInt(parts[3]), ToInt(parts[4])};
        } else if (field.Text.starts_with(u"_collapsedh_")) {
            if (field.Start.Paragraph >= 0 && field.Start.Paragraph < doc.ParagraphCount()) {
                doc.Paragraph(field.Start.Paragraph)->Format().Collapsed = 1;
                doc.Settings.HasFoldedHeadings = true;
            }
        } else {
            continue;
        }
        // The bookmarks are collected first and unlinked after the loop, because unlinking deletes
        // from the very container the loop runs over.
        done.push_back(&field);
    }
    for (TField* field : done)
        UnlinkLoadedField(doc, *field);
}

/// The name at `at` in an instruction is a whole bookmark name: a space, a
/// double quote, a backslash or the end follows it.
static bool EndsName(std::u16string_view text, size_t at)
{
    return at >= text.size() || text[at] == u' ' || text[at] == u'"' || text[at] == u'\\';
}

/// Replaces references to a renamed bookmark in a PAGEREF or NOTEREF instruction.
static bool RenameReference(std::u16string& instruction, const std::u16string& from, const std::u16string& to)
{
    bool changed = false;
    for (size_t at = 0; (at = instruction.find(from, at)) != std::u16string::npos;) {
        const bool starts = at > 0 && (instruction[at - 1] == u' ' || instruction[at - 1] == u'"');
        if (starts && EndsName(instruction, at + from.size())) {
            instruction.replace(at, from.size(), to);
            // The search goes on after the inserted name, so a new name that contains the old one
            // is not replaced again.
            at += to.size();
            changed = true;
        } else {
            at += from.size();
        }
    }
    return changed;
}

// The list must be sorted, as the search is binary.
static bool NameExists(const std::vector<std::u16string>& sorted, const std::u16string& name)
{
    return std::binary_search(sorted.begin(), sorted.end(), name);
}

// Renames in two rounds, first to make names valid and then to avoid names in the target document.
// Both rounds add to one list of renames, which is applied to the referring fields at the end.
void FixBookmarkNames(TLoadContext& context)
{
    TDoc& doc = context.Doc;
    TBookmarkRenames renames;
    std::vector<TField*> bookmarks;
    for (const auto& field : doc.Fields().All())
        if (field->Kind == ObjectKind::Bookmark)
            bookmarks.push_back(field.get());
    for (TField* bookmark : bookmarks) {
        std::u16string name = bookmark->Text;
        if (MakeValidBookmarkName(name)) {
            renames.emplace_back(bookmark->Text, name);
            bookmark->Text = name;
        }
    }
    std::vector<std::u16string> own;
    for (TField* bookmark : bookmarks)
        own.push_back(bookmark->Text);
    std::sort(own.begin(), own.end());

    if (!context.TargetBookmarkNames.empty()) {
        std::vector<std::u16string> target = context.TargetBookmarkNames;
        std::sort(target.begin(), target.end());
        int counter = 1;
        for (TField* bookmark : bookmarks) {
            if (!NameExists(target, bookmark->Text))
                continue;
            std::u16string base = bookmark->Text;
            // An earlier "_crv" suffix with a positive number is taken off, so that suffixes do
            // not pile up: "Intro_crv3" goes back to "Intro" before it gets a new number. At least
            // one character must stand before the suffix.
            size_t digits = base.size();
            while (digits > 0 && base[digits - 1] >= u'0' && base[digits - 1] <= u'9')
                --digits;
            if (digits < base.size() && ToInt(base.substr(digits)) > 0 && digits >= 5 &&
                std::u16string_view(base).substr(digits - 4, 4) == u"_crv")
                base.resize(digits - 4);
            std::u16string name;
            // The counter is not reset between bookmarks, so each search starts after the number
            // used last.
            for (;; ++counter) {
                const std::u16string suffix = u"_crv" + host::Utf8ToUtf16(std::to_string(counter));
                std::u16string shortened = base;
                // Names are held to 40 characters by shortening the base and never the number: 38
                // characters with "_crv12" are cut to 34 + 6.
                while (!shortened.empty() && shortened.size() + suffix.size() > 40)
                    shortened.pop_back();
                name = shortened + suffix;
                if (!NameExists(target, name) && !NameExists(own, name))
                    break;
            }
            ++counter;
            renames.emplace_back(bookmark->Text, name);
            bookmark->Text = name;
            // Inserting at the sorted place keeps the binary search valid and stops later
            // bookmarks from taking this name. The old name stays listed too, so it is not given
            // out again.
            own.insert(std::lower_bound(own.begin(), own.end(), name), name);
        }
    }
    if (renames.empty())
        return;
    for (const auto& field : doc.Fields().All()) {
        if (field->Kind != ObjectKind::Field)
            continue;
        if (field->Code == FieldCode::PageRef || field->Code == FieldCode::NoteRef) {
            // Renames apply in the order they were made, so a reference to a bookmark renamed in
            // both rounds is carried through both steps.
            for (const auto& [from, to] : renames)
                RenameReference(field->Text, from, to);
        } else if (field->Code == FieldCode::Hyperlink) {
            std::u16string target, location, tooltip;
            ParseHyperlinkInstruction(field->Text, target, location, &tooltip);
            // A hyperlink with a target of its own leads out of the document, so its location does
            // not name one of these bookmarks.
            if (!target.empty())
                continue;
            for (const auto& [from, to] : renames) {
                if (location == from) {
                    field->Text = BuildHyperlinkInstruction(target, to, tooltip.empty() ? nullptr : &tooltip);
                    break;
                }
            }
        }
    }
    RefreshObjectPositions(doc);
    doc.SetStateFlag(TStateFlag::BookmarkListChanged, true);
}

// A marked object normally loses only its codes and its text stays; a container in the headers and
// footers goes with its paragraphs.
void DeleteMarkedObjects(TLoadContext& context)
{
    TDoc& doc = context.Doc;
    for (size_t i = context.DeleteAfterLoad.size(); i-- > 0;) {
        TField* field = context.DeleteAfterLoad[i];
        if (!doc.Fields().OwnsField(field->Handle()))
            continue;
        if (field->Kind == ObjectKind::Container) {
            // A header or footer read twice for one slot: the first one's text goes too.
            const int32_t first = field->Start.Paragraph;
            const int32_t last = field->End.Paragraph;
            // A container outside the header and footer story, or with an unusable range, falls
            // through to plain unlinking, so no body text is removed.
            if (first >= doc.FirstParagraphOfStory(TStory::HeadersFooters) && last >= first &&
                last < doc.ParagraphCount()) {
                // Removing from the back keeps the remaining indices valid. The object's codes go
                // with the paragraphs, so only the object itself is left to delete.
                for (int32_t p = last; p >= first; --p)
                    doc.RemoveParagraph(p);
                doc.Fields().DeleteField(field);
                // Later paragraphs have moved up, and the objects still to be handled are found by
                // their recorded positions, so these are renewed before the next turn.
                RefreshObjectPositions(doc);
                continue;
            }
        }
        // No refresh is needed after this, since object codes take no position and the paragraphs
        // stay.
        UnlinkLoadedField(doc, *field);
    }
    context.DeleteAfterLoad.clear();
}

} // namespace files
