// Inserting another document's content: its styles imported, its sections,
// rows, fields, shapes and list definitions handed to the target, its notes
// and headers and footers inserted into the target's stories, and its main
// text returned as a transfer run.

#include "editing/paste/Paste.h"

#include "editing/EditingServices.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Formatting.h"
#include "editing/InsDel.h"
#include "editing/Insertion.h"
#include "editing/paste/PasteInternal.h"
#include "editing/Services.h"
#include "editing/ShapePictures.h"
#include "editing/SubOperations.h"
#include "editing/sections/Sections.h"
#include "host/base/TMemory.h"
#include "model/ContentStream.h"
#include "model/TAutoList.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TStyle.h"
#include "model/TTableRow.h"

#include <algorithm>
#include <set>

namespace editing {

using namespace model;

// Copies the paragraph's content and then its end: the full format when it differs from
// `lastFormat`, otherwise the bare mark, which stands for "same format as before". Paragraphs with
// formats A, A, B thus give a format, a mark, a format. One `lastFormat` has to be carried through
// all paragraphs of a run and start cleared, or a bare mark would refer to a format the run never
// stated.
void AppendParagraphToRun(const TPar& par, host::TMemory& run, TParFormat& lastFormat)
{
    run.Append(par.Content().Data(), par.Content().Size());
    if (!SameParFormat(par.Format(), lastFormat)) {
        AppendParagraphEnd(run, par.Format());
        lastFormat = par.Format();
    } else
        run.AppendU16(RunParagraphMark);
}

/// The content of a paragraph without its end element, which a run's last,
/// open paragraph leaves to the paragraph it flows into.
static void AppendOpenParagraphContent(const TPar& par, host::TMemory& run)
{
    const uint8_t* d = par.Content().Data();
    size_t size = par.Content().Size();
    // The size test comes first, so that the look at the last code never reaches before the
    // buffer. Only a paragraph end is cut off; another closing code, say a row end, stays in the
    // run.
    if (size >= CodeBytes && IsCodeAt(d + size - CodeBytes) &&
        CodeTypeAt(d + size - CodeBytes) == CodeType::Special &&
        CodeValueAt(d + size - CodeBytes) == SpecialChar::ParagraphEnd)
        size -= CodeBytes;
    run.Append(d, size);
}

/// The rows the row-end codes of a document name.
static std::vector<TTableRow*> RowsNamedIn(const TDoc& doc)
{
    std::vector<TTableRow*> rows;
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
        const host::TMemory& content = doc.Paragraph(p)->Content();
        const uint8_t* d = content.Data();
        // The walk steps by whole elements, a code or a character, so that the bytes inside a code
        // are never taken for the start of another one. A code cut off by the end of the content
        // is passed over as characters.
        for (size_t at = 0; at + CharBytes <= content.Size();) {
            if (IsCodeAt(d + at) && at + CodeBytes <= content.Size()) {
                if (CodeTypeAt(d + at) == CodeType::RowEnd)
                    if (TTableRow* row = TTableRow::FromHandle(TRowHandle(uint32_t(CodeValueAt(d + at)))))
                        rows.push_back(row);
                at += CodeBytes;
            } else
                at += CharBytes;
        }
    }
    return rows;
}

/// Moves the objects a run's codes name from the pool to `out`.
static void TakeObjectsNamedBy(const host::TMemory& run, TRunObjects& pool, TRunObjects& out)
{
    // Walks the run as it was built, and each object found changes owner from `pool` to `out`.
    // Calling this for one run after another shares the pool out, since an object taken for one
    // run is no longer there for the next.
    const uint8_t* d = run.Data();
    for (size_t at = 0; at + CharBytes <= run.Size();) {
        if (!IsCodeAt(d + at)) {
            const uint16_t c = ReadWord(d + at);
            // A format mark is followed by the raw bytes of a TParFormat. They are skipped as a
            // block, because read as characters they could look like codes and name objects by
            // chance.
            at += CharBytes + (c == RunFormatMark ? sizeof(TParFormat) : 0);
            continue;
        }
        if (at + CodeBytes > run.Size())
            break;
        const uint32_t value = uint32_t(CodeValueAt(d + at));
        const uint8_t type = CodeTypeAt(d + at);
        // Moves the first object whose handle equals the code's value. It returns straight after
        // the erase, which invalidates the iterator; a value that matches nothing leaves both
        // lists as they were.
        auto take = [value](auto& from, auto& to, auto handleOf) {
            for (auto it = from.begin(); it != from.end(); ++it)
                if (uint32_t(handleOf(**it)) == value) {
                    to.push_back(std::move(*it));
                    from.erase(it);
                    return;
                }
        };
        // Only these three code types carry the handle of an object to move; other codes are just
        // stepped over.
        if (type == CodeType::SectionEnd)
            take(pool.Sections, out.Sections, [](const TSection& s) { return s.Handle(); });
        else if (type == CodeType::RowEnd)
            take(pool.Rows, out.Rows, [](const TTableRow& r) { return r.Handle(); });
        else if (type == CodeType::ObjectOpen)
            take(pool.Fields, out.Fields, [](const TField& f) { return f.Handle(); });
        at += CodeBytes;
    }
}

/// Inserts a run at the start of a note story or of the header and footer
/// story, keeping the caret and the typing format.
static void InsertStoryRun(TDoc& doc, TStory story, const host::TMemory& run, int32_t paragraphs,
                           TRunObjects& objects)
{
    TDocPosition at;
    MakePosition(doc.FirstParagraphOfStory(story), 0, at);
    // An empty story has no paragraph to read a format from, so the typing format is then left
    // alone.
    if (doc.StoryParagraphCount(story) > 0)
        doc.Select().UpdateTypingFormat(at, true);
    const TDocPosition caret = doc.Select().Caret;
    const TCharFormat typing = doc.Select().TypingFormat;
    {
        // The inner block ends the flags' scope before the caret and the typing format are put
        // back.
        TStateFlagScope flags(doc);
        flags.Push(TStateFlag::InsertingAtStoryStart);
        flags.Push(TStateFlag::InsertingDocument);
        InsertRun(doc, run, at, 0, story, paragraphs, &objects);
    }
    doc.Select().Caret = caret;
    doc.Select().TypingFormat = typing;
}

// Decides whether the target adopts the page and note settings of the source's last section. That
// section must be fully saved, the paste must not be in insert mode, and no header or footer may
// be being edited. Then the target's main text must be empty or selected as a whole, so that no
// text that stays behind is laid out anew.
static bool TargetTakesSettings(TDoc& target, const TSection* sourceLast)
{
    if (!sourceLast || !sourceLast->FullSaved || (PasteModeFlags() & PasteModeFlag::InsertMode) ||
        IsEditingHeaderFooter(target))
        return false;
    TDocRange main;
    target.MainTextRange(main);
    // One paragraph of length 1 counts as empty.
    const bool empty = target.StoryParagraphCount(TStory::Main) == 1 && target.ParagraphLength(0) == 1;
    bool whole = false;
    if (target.Select().HasSingleSelection()) {
        TDocRange selected = target.Select().Ranges().GetRange(0);
        whole = SameRange(selected, main);
    }
    return empty || whole;
}

// Applies one source section's format, page parameters, headers and footers and note settings to
// the target's whole main text. It runs before the source's content is inserted, so `main` covers
// only what the target holds already.
static void TakeOverSettings(TDoc& target, const TSection& source)
{
    TDocRange main;
    target.MainTextRange(main);
    FormatSections(target, main, source.Format);
    ChangePageSetup(target, main, source.PageParams);
    target.Sections().UpdateSectionRanges();
    if (target.Sections().Count() > 0) {
        // The containers are only named here and still belong to the source; InsertDocumentContent
        // hands the source's fields over further on. Without a first section in the target there
        // is nothing to attach them to.
        std::array<TField*, HeaderFooterSlot::Count> containers = source.HeadersFooters;
        RecordSubOperation(
            std::make_unique<TChangeSectHeadersOperation>(target, *target.Sections().At(0), containers));
    }
    // The inserted document's note marks come with its note settings.
    model::TNoteMarkFormats marks;
    if (const TDoc* from = source.Owner()) {
        marks.Footnote = from->Settings.FootnoteReferenceFormat;
        marks.Endnote = from->Settings.EndnoteReferenceFormat;
    }
    FormatNotes(target, main, source, &marks);
}

/// The styles the inserted paragraphs use and the target lacks are imported; `targetIndex` maps
/// each source style to the target's. The sections the paragraphs end go into `pool`.
static void ImportUsedStyles(TDoc& target, TDoc& source, int32_t mainCount, int32_t lowest,
                             std::vector<int32_t>& targetIndex, TRunObjects& pool)
{
    const int32_t styleCount = source.Styles().Count();
    std::vector<bool> used(size_t(styleCount), false);
    // Styles are matched by name, as the two documents number them independently. A negative index
    // means that the target has no style of that name.
    for (int32_t s = 0; s < styleCount; ++s)
        targetIndex[size_t(s)] = target.Styles().Find(source.Styles().At(s).Name);
    for (int32_t p = mainCount - 1; p >= lowest; --p) {
        const int32_t style = source.Paragraph(p)->Format().Style;
        if (style >= 0 && style < styleCount)
            used[size_t(style)] = true;
        // A section is handed over together with the paragraph that ends it, and waits in the pool
        // until the main run has been built.
        if (TSection* ended = source.Paragraph(p)->GetEndedSection())
            if (auto section = source.Sections().HandOverSection(ended, target))
                pool.Sections.push_back(std::move(section));
    }
    TImportStylesInfo import;
    import.Source = &source.Styles();
    for (int32_t s = styleCount - 1; s >= 0; --s)
        if (used[size_t(s)] && targetIndex[size_t(s)] < 0)
            import.Pending.push_back(s);
    TFormatStyleListInfo info(target);
    std::vector<int32_t> changed;
    if (!import.Pending.empty())
        info.Styles->ImportStyles(import, &changed, false);
    // The used styles are looked up a second time, now in the table the import filled, because
    // imported styles got their indexes only there. Unused styles keep the result of the first
    // search.
    for (int32_t s = 0; s < styleCount; ++s)
        if (used[size_t(s)])
            targetIndex[size_t(s)] = info.Styles->Find(source.Styles().At(s).Name);
    // With no style imported or changed, the target's styles stay as they are and no list has to
    // follow them.
    if (changed.empty())
        return;
    info.Changed = changed;
    info.Flags |= StyleListFlag::StylesChanged;
    ModifyStyles(target, &target.Select().Ranges(), nullptr, info);
    // The lists of imported styles come along.
    for (int32_t s = 0; s < target.Styles().Count(); ++s) {
        const TListHandle list = ListOf(target.Styles().At(s).ParFormat);
        if (list == TListHandle::None || target.OwnsList(list))
            continue;
        // The owner is checked because a handle may resolve to a definition of some other
        // document, which the source could not give away.
        if (TAutoList* definition = TAutoList::FromHandle(list); definition && definition->Owner() == &source)
            source.HandOverList(definition, target);
    }
}

/// The paragraphs take the target's style indexes; their own lists pass to the target.
static void MapParagraphStylesAndLists(TDoc& target, TDoc& source, int32_t mainCount, int32_t lowest,
                                       const std::vector<int32_t>& targetIndex)
{
    const int32_t styleCount = int32_t(targetIndex.size());
    for (int32_t p = mainCount - 1; p >= lowest; --p) {
        // The format is a reference, so the source's own paragraph is rewritten. This has to
        // happen before the runs are built, since they copy the formats from these paragraphs.
        TParFormat& format = source.Paragraph(p)->Format();
        // If source style 4 maps to target style 12, for instance, a paragraph with style 4 now
        // says 12. An index out of range or without a counterpart stays unchanged.
        if (format.Style >= 0 && format.Style < styleCount && targetIndex[size_t(format.Style)] >= 0)
            format.Style = int16_t(targetIndex[size_t(format.Style)]);
        const TStyle* style = target.Styles().Find(format.Style);
        // The list of the target's style wins over the paragraph's own, which is then not handed
        // over on this paragraph's account.
        if (style && style->HasList()) {
            format.List = style->ParFormat.List;
            continue;
        }
        const TListHandle list = ListOf(format);
        // Once the first paragraph of a list has handed it over, the target owns it and later
        // paragraphs stop here, so the list is noted as added only once.
        if (list == TListHandle::None || target.OwnsList(list))
            continue;
        if (TAutoList* definition = TAutoList::FromHandle(list);
            definition && source.HandOverList(definition, target))
            AddedLists(target).push_back(definition);
    }
}

using TFieldRanges = std::vector<std::pair<TField*, TDocRange>>;
/// The field whose text a story run takes for a field of the source, or null.
using TStoryTextOf = const TField* (*)(const TField& field, uint8_t noteKind);

/// The paragraphs of the texts `textOf` names, as one run starting afresh; answers their count.
static int32_t CollectStoryRun(TDoc& source, const TFieldRanges& ranges, TStoryTextOf textOf,
                               uint8_t noteKind, host::TMemory& storyRun)
{
    int32_t paragraphs = 0;
    TParFormat storyLast;
    ClearParFormat(storyLast);
    for (const auto& [field, range] : ranges) {
        const TField* text = textOf(*field, noteKind);
        if (!text)
            continue;
        TDocRange textRange = range;
        // A note's text is a different field from its reference, so its range is looked up among
        // the collected ones. A container is its own text and keeps the range it came with.
        if (text != field)
            for (const auto& [other, otherRange] : ranges)
                if (other == text)
                    textRange = otherRange;
        // Whole paragraphs are taken, from the one where the text starts to the one where it ends,
        // both included.
        for (int32_t p = textRange.Start.Paragraph;
             p <= textRange.End.Paragraph && p < source.ParagraphCount(); ++p) {
            AppendParagraphToRun(*source.Paragraph(p), storyRun, storyLast);
            ++paragraphs;
        }
    }
    return paragraphs;
}

/// Note texts and header and footer containers go into the target's stories.
static void InsertNotesAndContainers(TDoc& target, TDoc& source, const TFieldRanges& ranges,
                                     TRunObjects& pool)
{
    // The search goes by references and answers the partner that holds the text, so notes are
    // collected in the order of their references in `ranges` and a text without a reference is
    // left out.
    const TStoryTextOf noteText = [](const TField& f, uint8_t kind) -> const TField* {
        return f.Kind == ObjectKind::NoteReference && f.Partner && f.Partner->NoteKind == kind ? f.Partner
                                                                                               : nullptr;
    };
    for (uint8_t noteKind : {uint8_t(0), uint8_t(1)}) {
        host::TMemory noteRun;
        const int32_t n = CollectStoryRun(source, ranges, noteText, noteKind, noteRun);
        if (n > 0) {
            // Only the objects this run names leave the pool; the rest wait for the later runs.
            TRunObjects named;
            TakeObjectsNamedBy(noteRun, pool, named);
            InsertStoryRun(target, noteKind == 0 ? TStory::Footnotes : TStory::Endnotes, noteRun, n, named);
        }
    }
    const TStoryTextOf containerText = [](const TField& f, uint8_t) -> const TField* {
        return f.Kind == ObjectKind::Container ? &f : nullptr;
    };
    host::TMemory containerRun;
    const int32_t containers = CollectStoryRun(source, ranges, containerText, 0, containerRun);
    if (containers > 0) {
        TRunObjects named;
        TakeObjectsNamedBy(containerRun, pool, named);
        InsertStoryRun(target, TStory::HeadersFooters, containerRun, containers, named);
    }
}

// Empties the source into the target: the first `count` main paragraphs go into `run` whole and
// the next one, if there is one, as open content. With three paragraphs and `count` 2, paragraphs
// 0 and 1 are whole and 2 is open. Notes, headers and footers are inserted here directly, while
// the main text is left to the caller with the `objects` its codes name. The source is not usable
// as a document afterwards, as its objects have changed owner.
void InsertDocumentContent(TDoc& target, TDoc& source, int32_t count, host::TMemory& run,
                           TRunObjects& objects)
{
    const int32_t mainCount = source.StoryParagraphCount(TStory::Main);
    if (mainCount == 0 || (count == 0 && source.ParagraphLength(0) == 0))
        return;
    count = std::clamp(count, 0, mainCount);
    TCriticalChangeScope critical(target);
    // With `count` 0 the first paragraph gives only its content and flows into an existing
    // paragraph, so its style and list are not brought along.
    const int32_t lowest = count == 0 ? 1 : 0;
    source.Sections().UpdateSectionRanges();
    // Picked before ImportUsedStyles hands sections over, after which the source's last section
    // may be a different one.
    const TSection* sourceLast =
        source.Sections().Count() > 0 ? source.Sections().At(source.Sections().Count() - 1) : nullptr;
    TRunObjects pool;

    std::vector<int32_t> targetIndex(size_t(source.Styles().Count()), -1);
    if (count > 0 || mainCount > 1) {
        ImportUsedStyles(target, source, mainCount, lowest, targetIndex, pool);
        if (TargetTakesSettings(target, sourceLast))
            TakeOverSettings(target, *sourceLast);
    }
    // The pointers are copied first because handing a shape over changes the collection that would
    // be walked. The fields are listed beforehand for the same reason.
    std::vector<TShape*> shapes;
    for (const auto& shape : source.Shapes().All())
        shapes.push_back(shape.get());
    for (TShape* shape : shapes)
        if (source.Shapes().HandOverShape(shape, target))
            PlaceShapeOnTop(target, *shape);
    // Cleared only after the styles' lists have passed over, so that it names just the lists the
    // paragraphs themselves bring.
    AddedLists(target).clear();
    MapParagraphStylesAndLists(target, source, mainCount, lowest, targetIndex);

    // Every remaining object the codes name now belongs to the target.
    for (TTableRow* row : RowsNamedIn(source))
        if (auto owned = source.HandOverTableRow(row, target))
            pool.Rows.push_back(std::move(owned));
    std::vector<TField*> sourceFields;
    for (const auto& field : source.Fields().All())
        sourceFields.push_back(field.get());
    // The ranges are worked out while the source still owns its fields and their positions are
    // fresh; the story runs need them after the handover.
    RefreshFieldPositions(source);
    TFieldRanges ranges;
    for (TField* field : sourceFields)
        ranges.emplace_back(field, GetFieldRange(source, *field));

    // The main run.
    AppendCharFormatCodes(run, DefaultCharFormatRef(), nullptr);
    TParFormat last;
    ClearParFormat(last);
    for (int32_t p = 0; p < count; ++p)
        AppendParagraphToRun(*source.Paragraph(p), run, last);
    // When every paragraph is already in the run there is no open one, and the run ends with a
    // complete paragraph.
    if (mainCount > count)
        AppendOpenParagraphContent(*source.Paragraph(count), run);

    for (TField* field : sourceFields)
        if (auto owned = source.Fields().HandOverField(field, target))
            pool.Fields.push_back(std::move(owned));
    InsertNotesAndContainers(target, source, ranges, pool);
    // The stories have taken their objects by now, so this gives the caller what the main run
    // names.
    TakeObjectsNamedBy(run, pool, objects);
    // What no run names (a bookmark of a story left out) stays with the target unplaced.
    for (auto& field : pool.Fields)
        target.Fields().AttachField(std::move(field));
    for (auto& row : pool.Rows)
        target.AttachTableRow(std::move(row));
    // Sections that no code names are not attached here, unlike fields and rows, but go to the
    // caller with the run's objects.
    for (auto& section : pool.Sections)
        objects.Sections.push_back(std::move(section));
    // The source has lost sections, so the ranges of those it keeps are computed again.
    source.Sections().UpdateSectionRanges();
}

} // namespace editing
