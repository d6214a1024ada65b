// Reads any bytes as a recipe for a small document and paginates it with the real line
// fitting and view services, then checks the layout's invariants: every placed line in the
// slot it names, every box with its document, page and parent, no layout state left over and
// the box pools balanced. It paginates again from a middle page and discards the layout.
//
// Bytes 0 to 3 choose the paper height, width, margins and view (pages down to 0.55 inch wide,
// narrower than most tables); the rest are pairs of an
// operation and its argument: prose, paragraph attributes, spacing, breaks, tables, section
// ends with columns and their own header settings, notes, floating shapes, headers and footers of
// every slot (with a PAGE field, whose text grows a digit from page 10 on), drop caps, and tables
// taller than a page (rows taller than the page, cells of several paragraphs with keeps and page
// breaks, merged cells, rows without their record).

#include "editing/fields/FieldRegistry.h"
#include "editing/Services.h"
#include "fuzz/GraphicsFuzzSupport.h"
#include "host/fonts/FontMetricsSource.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/FontManager.h"
#include "layout/LayoutCheck.h"
#include "layout/LayoutState.h"
#include "layout/Pagination.h"
#include "layout/Services.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TTableRow.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace model;

namespace {

struct TWorld {
    std::unique_ptr<layout::TFontManager> Fonts;
    int32_t Font = 0;
};

/// Text of another story, made once the main text is complete (paragraph indices
/// of later stories move while main paragraphs are added).
struct TPendingText {
    TField* Field;
    TStory Story;
    int32_t Lines;
    bool PageField = false;
};

/// Reads the recipe: one byte at a time, 0 past the end.
struct TRecipe {
    const uint8_t* Data;
    size_t Size;
    size_t At = 0;
    uint8_t Next() { return At < Size ? Data[At++] : 0; }
    bool More() const { return At + 1 < Size; }
};

} // namespace

static TWorld& World()
{
    static TWorld* world = [] {
        auto* w = new TWorld;
        corvalen_fuzz::InitGraphicsFuzzing();
        w->Fonts = std::make_unique<layout::TFontManager>();
        w->Font = int32_t(uint32_t(w->Fonts->FindFont(host::SyntheticFontName, 0)->Handle));
        layout::InstallDefaultServices();
        editing::InstallDefaultServices();
        return w;
    }();
    return *world;
}

static void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Says what broke before stopping, so that a found case explains itself.
static void CheckLayoutOf(TDoc& doc)
{
    const std::vector<std::string> problems = layout::CheckLayout(doc, true);
    for (const std::string& problem : problems)
        std::fprintf(stderr, "pagination: %s\n", problem.c_str());
    Check(problems.empty());
}

static std::u16string Words(uint8_t length)
{
    std::u16string text;
    for (int32_t i = 0; i < length; ++i)
        text += i % 6 == 5 ? u' ' : char16_t(u'a' + i % 26);
    return text;
}

static TPar& NewParagraph(TDoc& doc, TStory story = TStory::Main)
{
    const int32_t index = doc.FirstParagraphOfStory(story) + doc.StoryParagraphCount(story);
    return *doc.InsertParagraph(index, story, doc.CreateParagraph());
}

static void Text(TDoc&, TPar& par, std::u16string_view text, int32_t size)
{
    par.AppendCode(CharAttr::Font, World().Font);
    par.AppendCode(CharAttr::Size, size);
    par.AppendText(text);
}

static void AddTable(TDoc& doc, uint8_t arg, uint8_t extra)
{
    const int rows = 1 + arg % 4;
    const int columns = 1 + (arg >> 2) % 4;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            TPar& par = NewParagraph(doc);
            TableParFormat(par.Format());
            Text(doc, par, Words(uint8_t(3 + (extra >> c) % 40)), 20);
            par.AppendCode(CodeType::CellEnd, 0);
        }
        TTableRow* row = doc.NewTableRow();
        TTableRowRecord& record = row->Record;
        record.CellCount = columns;
        record.KeepTogether = (arg >> 4) & 1;
        record.HeaderRow = r == 0 && ((arg >> 5) & 1);
        record.Height = (arg & 0x40) ? -int32_t(200 + extra * 8) : ((arg & 0x80) ? int32_t(extra * 16) : 0);
        for (int c = 0; c < columns; ++c) {
            TTableCell& cell = record.Cells[size_t(c)];
            // Tables wider than the narrowest pages, and wider than any page.
            cell.Right = ((extra & 0x80) ? 4000 : 1500) * (c + 1) - int32_t(extra % 5);
            for (int k = 0; k < 4; ++k)
                cell.Padding[k] = int32_t(0x80000000);
            cell.Borders[(c + r) % 4].Width = extra;
            cell.Borders[(c + r) % 4].Style = extra % 3;
            cell.VerticalAlignment = static_cast<model::TCellVAlign>((extra >> 3) % 3);
            if (c == 0 && rows > 1 && ((extra >> 6) & 1)) {
                cell.Merged = 1;
                cell.MergeStart = r == 0;
            }
        }
        TPar& marker = NewParagraph(doc);
        TableParFormat(marker.Format());
        marker.AppendCode(CodeType::RowEnd, int32_t(uint32_t(row->Handle())));
    }
}

// A table made to stress pagination: up to nine rows of up to three cells, each cell holding up
// to four paragraphs (some kept with the next, some with a page break inside), rows taller than
// the page (exact or at least), rows kept together, a merged first column, header rows, and
// cells whose row record is missing (a damaged file's table).
static void AddTallTable(TDoc& doc, uint8_t arg, uint8_t shape)
{
    const int rows = 2 + arg % 8;
    const int columns = 1 + (shape >> 4) % 3;
    const int paragraphs = 1 + shape % 4;
    const bool withRecords = !(arg & 0x20);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            for (int k = 0; k < paragraphs; ++k) {
                TPar& par = NewParagraph(doc);
                TableParFormat(par.Format());
                par.Format().KeepWithNext = (shape >> 2) & 1 && k == 0;
                Text(doc, par, Words(uint8_t(3 + (c * 37 + r * 11 + k * 53 + shape) % 250)),
                     16 + 8 * (k % 3));
                if ((shape & 0x40) && k == 1)
                    par.AppendCode(CodeType::Special, SpecialChar::PageBreak);
                if (k + 1 < paragraphs)
                    par.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
                else
                    par.AppendCode(CodeType::CellEnd, 0);
            }
        if (!withRecords)
            continue;
        TTableRow* row = doc.NewTableRow();
        TTableRowRecord& record = row->Record;
        record.CellCount = columns;
        record.KeepTogether = (arg >> 3) & 1;
        record.HeaderRow = r == 0 && (shape & 0x80);
        if (r % 3 == 1)
            record.Height = (arg & 0x40) ? -int32_t(4000 + shape * 40) : int32_t(4000 + shape * 40);
        for (int c = 0; c < columns; ++c) {
            TTableCell& cell = record.Cells[size_t(c)];
            cell.Right = 1200 * (c + 1);
            for (int k = 0; k < 4; ++k)
                cell.Padding[k] = int32_t(0x80000000);
            if (c == 0 && (arg & 0x10)) {
                cell.Merged = 1;
                cell.MergeStart = r == 0;
            }
        }
        TPar& marker = NewParagraph(doc);
        TableParFormat(marker.Format());
        marker.AppendCode(CodeType::RowEnd, int32_t(uint32_t(row->Handle())));
    }
}

static void Build(TDoc& doc, TRecipe& recipe, std::vector<TPendingText>& pending)
{
    TPar* last = nullptr;
    int32_t paragraphs = 0;
    while (recipe.More() && paragraphs < 48) {
        const uint8_t op = recipe.Next() % 13;
        const uint8_t arg = recipe.Next();
        switch (op) {
        case 10:
            if (arg & 0x80) {
                AddTallTable(doc, arg, recipe.Next());
                last = nullptr;
                break;
            }
            [[fallthrough]];
        case 0: {
            last = &NewParagraph(doc);
            Text(doc, *last, Words(op == 10 ? 0 : arg), 16 + (arg % 5) * 8);
            last->AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
            break;
        }
        case 1:
            if (last) {
                last->Format().KeepWithNext = arg & 1;
                last->Format().KeepTogether = (arg >> 1) & 1;
                last->Format().WidowControl = (arg >> 2) & 1;
                last->Format().PageBreakBefore = (arg >> 3) & 1;
                last->Format().ContextualSpacing = (arg >> 4) & 1;
                last->Format().Collapsed = (arg >> 5) & 1;
                last->Format().OutlineLevel = int8_t((arg >> 6) * 3);
            }
            break;
        case 2:
            if (last) {
                last->Format().SpaceBefore =
                    (arg & 15) == 15 ? AutoParagraphSpacing : int16_t((arg & 15) * 97);
                last->Format().SpaceAfter =
                    (arg >> 4) == 15 ? AutoParagraphSpacing : int16_t((arg >> 4) * 113);
            }
            break;
        case 3:
        case 4: {
            last = &NewParagraph(doc);
            Text(doc, *last, Words(arg % 20), 20);
            last->AppendCode(CodeType::Special, op == 3 ? SpecialChar::PageBreak : SpecialChar::ColumnBreak);
            Text(doc, *last, Words(arg / 20), 20);
            last->AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
            break;
        }
        case 5:
            AddTable(doc, arg, recipe.Next());
            last = nullptr;
            break;
        case 6: {
            TSection* ending = doc.Sections().At(doc.Sections().Count() - 1);
            TSection* next = doc.Sections().NewSection();
            next->PageParams = ending->PageParams;
            ending->Format.BreakKind = TBreakKind(arg % 4);
            ending->Format.ColumnCount = 1 + (arg >> 2) % 3;
            ending->Format.LineBetween = (arg >> 4) & 1;
            ending->PageParams.TitlePage = (arg >> 5) & 1;
            ending->PageParams.OddEvenHeaders = (arg >> 6) & 1;
            ending->PageParams.MirrorMargins = arg >> 7;
            last = &NewParagraph(doc);
            Text(doc, *last, Words(arg % 7), 20);
            last->AppendCode(CodeType::SectionEnd, int32_t(uint32_t(ending->Handle())));
            break;
        }
        case 7: {
            TField* note = doc.Fields().NewField();
            note->Kind = ObjectKind::Note;
            note->NoteKind = arg & 1;
            TField* reference = doc.Fields().NewField();
            reference->Kind = ObjectKind::NoteReference;
            reference->Flags = FieldFlag::AutoNumbered;
            reference->Partner = note;
            note->Partner = reference;
            last = &NewParagraph(doc);
            Text(doc, *last, Words(arg % 50), 20);
            last->AppendCode(CodeType::ObjectOpen, int32_t(uint32_t(reference->Handle())));
            last->AppendCode(CodeType::ObjectClose, int32_t(uint32_t(reference->Handle())));
            last->AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
            pending.push_back(
                {note, note->NoteKind ? TStory::Endnotes : TStory::Footnotes, 1 + (arg >> 1) % 6});
            break;
        }
        case 8: {
            TShape* shape = doc.Shapes().NewShape();
            TShapeProps& props = shape->Props();
            props.WrapType = 1 + arg % 5;
            props.WrapSide = (arg >> 3) % 4;
            props.Rect =
                host::TRect{int32_t(arg) * 20, int32_t(arg % 16) * 90, int32_t(arg) * 20 + 400 + arg * 10,
                            int32_t(arg % 16) * 90 + 200 + arg * 5};
            props.SetProp(ShapeProp::PosH, (arg >> 5) % 4);
            props.SetProp(ShapeProp::PosV, (arg >> 6) % 4);
            props.SetProp(ShapeProp::PosRelH, (arg >> 2) % 8);
            props.SetProp(ShapeProp::PosRelV, (arg >> 4) % 8);
            if (arg & 0x80)
                props.WrapPolygon = {{0, 0}, {21600, 10800}, {0, 21600}};
            TField* anchor = doc.Fields().NewField();
            anchor->Kind = ObjectKind::ShapeAnchor;
            anchor->Shape = shape;
            last = &NewParagraph(doc);
            last->AppendCode(CodeType::ObjectOpen, int32_t(uint32_t(anchor->Handle())));
            last->AppendCode(CodeType::ObjectClose, int32_t(uint32_t(anchor->Handle())));
            Text(doc, *last, Words(arg % 90), 20);
            last->AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
            break;
        }
        case 9: {
            TField* container = doc.Fields().NewField();
            container->Kind = ObjectKind::Container;
            doc.Sections()
                .At(doc.Sections().Count() - 1)
                ->HeadersFooters[size_t(arg % HeaderFooterSlot::Count)] = container;
            pending.push_back({container, TStory::HeadersFooters, 1 + (arg >> 3) % 8, (arg & 0x40) != 0});
            break;
        }
        case 11:
            doc.View().SetViewModeValue(arg & 1 ? TViewMode::DraftPartial : TViewMode::PageLayout);
            break;
        case 12: {
            TField* dropCap = doc.Fields().NewField();
            dropCap->Kind = ObjectKind::DropCap;
            dropCap->DropCapData = std::make_unique<TDropCapData>();
            dropCap->DropCapData->Kind = arg % 3;
            dropCap->DropCapData->Distance = arg;
            last = &NewParagraph(doc);
            MakePosition(doc.StoryParagraphCount(TStory::Main) - 1, 0, dropCap->Start);
            last->AppendCode(CodeType::ObjectOpen, int32_t(uint32_t(dropCap->Handle())));
            Text(doc, *last, u"L", 60);
            last->AppendCode(CodeType::ObjectClose, int32_t(uint32_t(dropCap->Handle())));
            Text(doc, *last, Words(arg), 20);
            last->AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
            break;
        }
        default:
            break;
        }
        paragraphs = doc.StoryParagraphCount(TStory::Main);
    }
    if (doc.StoryParagraphCount(TStory::Main) == 0) {
        TPar& par = NewParagraph(doc);
        par.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
    }
    // The text of notes, headers and footers, story by story.
    for (TStory story : {TStory::Footnotes, TStory::Endnotes, TStory::HeadersFooters})
        for (const TPendingText& text : pending) {
            if (text.Story != story)
                continue;
            TPar& par = NewParagraph(doc, story);
            // Headers and footers stand between the codes of their container, as files give them.
            const bool container = story == TStory::HeadersFooters;
            if (container)
                par.AppendCode(CodeType::ObjectOpen, int32_t(uint32_t(text.Field->Handle())));
            if (text.PageField) {
                TField* page = doc.Fields().NewField();
                page->Kind = ObjectKind::Field;
                page->Code = FieldCode::Page;
                page->Text = u"PAGE";
                par.AppendCode(CodeType::ObjectOpen, int32_t(uint32_t(page->Handle())));
                Text(doc, par, u"1", 20);
                par.AppendCode(CodeType::ObjectClose, int32_t(uint32_t(page->Handle())));
            }
            Text(doc, par, Words(uint8_t(text.Lines * 40)), 20);
            if (container)
                par.AppendCode(CodeType::ObjectClose, int32_t(uint32_t(text.Field->Handle())));
            par.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
            const int32_t index = doc.FirstParagraphOfStory(story) + doc.StoryParagraphCount(story) - 1;
            MakePosition(index, 0, text.Field->Start);
            MakePosition(index, par.Length(), text.Field->End);
        }
    // Note references stand where their paragraphs ended up.
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
        doc.Paragraph(p)->SetIndex(p);
    for (const auto& field : doc.Fields().All())
        if (field->Kind == ObjectKind::NoteReference)
            for (int32_t p = 0; p < doc.StoryParagraphCount(TStory::Main); ++p)
                if (doc.Paragraph(p)->Content().Size() > 0) {
                    const host::TMemory& content = doc.Paragraph(p)->Content();
                    for (size_t at = 0; at + CodeBytes <= content.Size(); at += CharBytes)
                        if (IsCodeAt(content.Data() + at) &&
                            CodeTypeAt(content.Data() + at) == CodeType::ObjectOpen &&
                            uint32_t(CodeValueAt(content.Data() + at)) == uint32_t(field->Handle()))
                            MakePosition(p, 0, field->Start);
                }
    // Fields are found by their codes, as after reading a file.
    editing::MarkFieldPositionsStale(doc);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TWorld& world = World();
    (void)world;
    TRecipe recipe{data, size};
    const uint8_t height = recipe.Next();
    const uint8_t width = recipe.Next();
    const uint8_t margins = recipe.Next();
    const uint8_t view = recipe.Next();
    {
        TDoc doc(TDocKind::WithoutWindow);
        doc.RemoveParagraph(0);
        TPageParams& params = doc.Sections().At(0)->PageParams;
        params.PaperHeight = 400 + int32_t(height) * 60 - (height == 255 ? 20000 : 0);
        params.PaperWidth = 800 + int32_t(width) * 60;
        params.TopMargin = params.BottomMargin = int32_t(margins & 15) * 150;
        params.LeftMargin = params.RightMargin = int32_t(margins >> 4) * 150;
        params.HeaderDistance = params.FooterDistance = int32_t(margins & 7) * 100;
        params.TextWidth = params.PaperWidth - params.LeftMargin - params.RightMargin;
        params.MirrorMargins = view & 1;
        if (view & 2)
            doc.View().SetViewModeValue(TViewMode::DraftPartial);
        doc.Sections().At(0)->Footnotes.Position = (view & 4) ? 1 : 2;
        doc.Sections().At(0)->Endnotes.Position = (view & 8) ? 3 : 0;
        doc.View().UpdatePageGeometry();

        std::vector<TPendingText> pending;
        Build(doc, recipe, pending);
        doc.SetStateFlag(TStateFlag::SectionRangesStale, true);
        doc.SetStateFlag(TStateFlag::CollapsedHeadingsStale, true);
        doc.View().UpdatePageGeometry();

        layout::Paginate(doc, 0, 300);
        CheckLayoutOf(doc);
        const int32_t pages = layout::DocLayout(doc).PageCount();
        // Pagination that stops short of its page limit has placed the whole main text: what
        // cannot fit (a row, a table wider than the page) is placed all the same, never left behind.
        // Pages whose text area is shorter than an inch (shorter than a line of the larger sizes)
        // are left out of this check: pagination still gives up on them after empty pages.
        const int32_t textHeight = params.PaperHeight - params.TopMargin - params.BottomMargin;
        if (pages < 300 && textHeight >= 1440 &&
            !layout::IsParagraphFullyPlaced(doc, doc.StoryParagraphCount(TStory::Main) - 1)) {
            std::fprintf(stderr, "pagination: stopped after %d pages with text left\n", pages);
            Check(false);
        }
        layout::Paginate(doc, pages / 2, 300);
        CheckLayoutOf(doc);
        layout::DiscardLayout(doc);
        CheckLayoutOf(doc);
        layout::Paginate(doc, 0, 3);
        CheckLayoutOf(doc);
    }
    Check(layout::LiveBoxCount() == 0);
    Check(layout::LiveLayoutStateCount() == 0);
    return 0;
}
