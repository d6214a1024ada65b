// Reads any bytes as the content of a paragraph. A refused stream leaves the paragraph as it
// was; an accepted one is normalised, read back as text and broken into lines by the real line
// fitting: at two widths, from a later line, around a shape, without a width limit and measured
// at a zoom, in one of the installed fonts or the synthetic one.
//
// Byte 0 chooses the font, the width and the zoom; byte 1 the paragraph's format; byte 2 the
// hyphenation (automatic, a zone, a manual run); the rest is the stream. Each case makes its own objects, and
// the small values 1 to 7 of section, row, shape and object codes name them (the last of each kind belongs to
// another document), so that a kept case replays the same in any process. Other values stay as they are.

#include "fuzz/GraphicsFuzzSupport.h"
#include "host/fonts/FontMetricsSource.h"
#include "layout/FontManager.h"
#include "layout/Hyphenation.h"
#include "layout/LineFitting.h"
#include "layout/Services.h"
#include "model/ContentStream.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TTableRow.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

using namespace model;

namespace {

/// Every word may break after each second character.
class TEveryOtherPoint final : public layout::TLangHyphData {
public:
    bool HasData() const override { return true; }
    void HyphenatePoints(std::u16string_view word, std::vector<int32_t>& points) const override
    {
        points.clear();
        for (int32_t n = 2; n + 1 < int32_t(word.size()); n += 2)
            points.push_back(n);
    }
};

class THyphenator final : public layout::THyphManager {
public:
    const layout::TLangHyphData& LanguageData(model::TLanguageId) override { return m_data; }

private:
    TEveryOtherPoint m_data;
};

struct TWorld {
    std::unique_ptr<layout::TFontManager> Fonts;
    std::array<int32_t, 4> Families{};
};

// The objects of one case; the other document's come last in each list.
struct TObjects {
    std::vector<uint32_t> Sections, Rows, Shapes, Fields;
};

} // namespace

static TWorld& World()
{
    static TWorld* world = [] {
        auto* w = new TWorld;
        corvalen_fuzz::InitGraphicsFuzzing();
        w->Fonts = std::make_unique<layout::TFontManager>();
        // Registered once, in this order, so that font handles are the same in every process.
        const char16_t* families[] = {host::SyntheticFontName, u"Liberation Sans", u"DejaVu Serif",
                                      u"Carlito"};
        for (size_t i = 0; i < w->Families.size(); ++i)
            w->Families[i] = int32_t(uint32_t(w->Fonts->FindFont(families[i], 0)->Handle));
        (void)w->Fonts->FindFont(u"Symbol", 0);
        layout::InstallDefaultServices();
        layout::Services().Install(new THyphenator);
        return w;
    }();
    return *world;
}

static void Check(bool condition)
{
    if (!condition)
        std::abort();
}

static TObjects MakeObjects(TDoc& doc, TDoc& other, uint8_t sizes)
{
    TObjects o;
    o.Sections = {uint32_t(doc.Sections().At(0)->Handle()), uint32_t(other.Sections().At(0)->Handle())};
    o.Rows = {uint32_t(doc.NewTableRow()->Handle())};

    TShape* picture = doc.Shapes().NewShape();
    picture->Props().NaturalWidth = 20 + (sizes & 15) * 700;
    picture->Props().NaturalHeight = 20 + (sizes >> 4) * 500;
    TShape* rule = doc.Shapes().NewShape();
    rule->SetHorizontalRule(true);
    TShape* fitting = doc.Shapes().NewShape();
    fitting->Props().NaturalWidth = 30000;
    fitting->Props().FitToWidth = true;
    TShape* floating = doc.Shapes().NewShape();
    o.Shapes = {uint32_t(picture->Handle()), uint32_t(rule->Handle()), uint32_t(fitting->Handle()),
                uint32_t(floating->Handle()), uint32_t(other.Shapes().NewShape()->Handle())};

    TField* bookmark = doc.Fields().NewField();
    bookmark->Kind = ObjectKind::Bookmark;
    TField* symbol = doc.Fields().NewField();
    symbol->Code = FieldCode::Symbol;
    symbol->Text = u"SYMBOL 65 \\f \"Symbol\"";
    TField* note = doc.Fields().NewField();
    note->Kind = ObjectKind::Note;
    TField* reference = doc.Fields().NewField();
    reference->Kind = ObjectKind::NoteReference;
    reference->Partner = note;
    reference->NumberText = u"12";
    note->Partner = reference;
    TField* dropCap = doc.Fields().NewField();
    dropCap->Kind = ObjectKind::DropCap;
    dropCap->DropCapData = std::make_unique<TDropCapData>();
    dropCap->DropCapData->Height = 800;
    TField* anchor = doc.Fields().NewField();
    anchor->Kind = ObjectKind::ShapeAnchor;
    anchor->Shape = floating;
    o.Fields = {uint32_t(bookmark->Handle()),
                uint32_t(symbol->Handle()),
                uint32_t(note->Handle()),
                uint32_t(reference->Handle()),
                uint32_t(dropCap->Handle()),
                uint32_t(anchor->Handle()),
                uint32_t(other.Fields().NewField()->Handle())};
    return o;
}

// Small object references become the handles of this case's objects.
static void NameObjects(std::vector<uint8_t>& stream, const TObjects& o)
{
    for (size_t p = 0; p + CharBytes <= stream.size();) {
        uint8_t* e = stream.data() + p;
        if (!IsCodeAt(e)) {
            p += CharBytes;
            continue;
        }
        if (p + CodeBytes > stream.size())
            break;
        const std::vector<uint32_t>* list = nullptr;
        switch (CodeTypeAt(e)) {
        case CodeType::SectionEnd:
            list = &o.Sections;
            break;
        case CodeType::RowEnd:
            list = &o.Rows;
            break;
        case CodeType::InlineShape:
            list = &o.Shapes;
            break;
        case CodeType::ObjectOpen:
        case CodeType::ObjectClose:
            list = &o.Fields;
            break;
        default:
            break;
        }
        const int32_t value = CodeValueAt(e);
        if (list && value >= 1 && size_t(value) <= list->size())
            WriteCode(e, CodeTypeAt(e), int32_t((*list)[size_t(value) - 1]));
        p += CodeBytes;
    }
}

// What painting and hit testing rely on in every line of a paragraph.
static void CheckLines(TPar& par)
{
    int32_t first = -1;
    for (int32_t i = 0; i < par.GetLineCount(); ++i) {
        TLine& line = *par.GetLine(i);
        Check(line.XPositions.size() == size_t(line.Count) + 1);
        Check(line.Count >= 0 && line.First >= 0 && line.First + line.Count <= par.Length());
        Check(line.First >= first);
        Check(size_t(line.StreamOffset) + size_t(line.StreamBytes) <= par.Content().Size());
        first = line.First;
    }
}

// The zoomed widths and the queries on them.
static void QueryLines(TPar& par)
{
    for (int32_t i = 0; i < par.GetLineCount() && i < 8; ++i) {
        TLine& line = *par.GetLine(i);
        const int32_t end = layout::LineXAtPosition(line, line.Count);
        const int32_t start = layout::LineXAtPosition(line, 0);
        (void)layout::LineIndexAtX(line, end / 2 + start / 2);
        int32_t from = 0, to = 0;
        layout::LineColumnSpan(line, start - 5, end + 5, from, to);
        Check(from >= 0 && to <= line.Count);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TWorld& world = World();
    if (size < 3)
        return 0;
    const uint8_t setup = data[0];
    const uint8_t format = data[1];
    const uint8_t hyphenation = data[2];
    std::vector<uint8_t> stream(data + 3, data + size);

    TDoc doc;
    TDoc other;
    const TObjects objects = MakeObjects(doc, other, format);
    NameObjects(stream, objects);
    TPar& par = *doc.Paragraph(0);
    // A second paragraph, so that the first is not the last of its story.
    if (setup & 0x80)
        doc.InsertParagraph(1, TStory::Main, doc.CreateParagraph())
            ->AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);

    const std::vector<uint8_t> before(par.Content().Data(), par.Content().Data() + par.Content().Size());
    if (!par.SetContent(stream.data(), stream.size())) {
        Check(par.Content().Size() == before.size() &&
              std::memcmp(par.Content().Data(), before.data(), before.size()) == 0);
        return 0;
    }
    Check(par.Length() == CountPositions(par.Content().Data(), par.Content().Size()));

    TParFormat& f = par.Format();
    f.Alignment = model::ParAlignFromCode(format & 3);
    if (format & 4) {
        f.LineSpacingMultiple = 0;
        f.LineSpacing = int16_t(format & 8 ? -300 : 600);
    }
    if (format & 0x10)
        f.FirstIndent = -720;
    f.LeftIndent = int16_t(format & 0x20 ? 1440 : 0);
    f.RightIndent = int16_t(format & 0x40 ? -360 : 0);

    // Any font of the document starts the paragraph.
    uint8_t fontCode[CodeBytes];
    WriteCode(fontCode, CharAttr::Font, world.Families[setup & 3]);
    Check(bool(par.InsertContent(0, fontCode, CodeBytes)));

    {
        const TParText text(par);
        (void)par.GetAnsiText();
        ReleaseScratchAnsiText();
    }
    par.NormaliseContent();
    Check(par.Length() == CountPositions(par.Content().Data(), par.Content().Size()));

    doc.Hyphenation.Automatic = (hyphenation & 1) != 0;
    doc.Hyphenation.Capitals = (hyphenation & 2) != 0;
    static const int32_t zones[] = {0, 180, 720, 1440};
    doc.Hyphenation.ZoneTwips = zones[(hyphenation >> 2) & 3];
    doc.Hyphenation.ConsecutiveLimit = hyphenation >> 5;
    // A manual run proposes a break on the first or second line.
    layout::THyphenationRun& run = layout::HyphenationRun();
    run = layout::THyphenationRun{};
    run.Active = (hyphenation & 0x10) != 0;
    run.Document = &doc;
    run.TargetLine = (hyphenation >> 5) & 1;

    static const int32_t widths[] = {1, 300, 2000, 9000, 60000};
    const int32_t width = widths[(setup >> 2) % 5];
    static const int32_t zooms[] = {100, 10, 75, 150, 500};
    doc.View().SetZoom(zooms[(setup >> 5) & 3]);

    par.ResetLayout(true, width);
    CheckLines(par);
    QueryLines(par);
    par.ResetLayout(true, width * 3 + 1);
    CheckLines(par);
    if (par.GetLineCount() > 1) {
        // A re-break from the second line starts from its interned format.
        BreakParagraphIntoLines(par, 1, width, nullptr);
        CheckLines(par);
    }

    TWrapRecord wrap;
    wrap.RightLimit = width * 3 + 1;
    wrap.Exclusions.push_back(host::TRect{width / 2, 0, width + 200, 700 + (format & 0x0F) * 100});
    if (format & 0x80)
        wrap.Exclusions.push_back(host::TRect{0, 900, width * 3, 1300});
    BreakParagraphIntoLines(par, 0, width * 3 + 1, &wrap);
    CheckLines(par);

    doc.View().SetFixedMeasure(true);
    par.ResetLayout(true, width);
    CheckLines(par);
    doc.View().SetFixedMeasure(false);
    QueryLines(par);
    run = layout::THyphenationRun{};
    return 0;
}
