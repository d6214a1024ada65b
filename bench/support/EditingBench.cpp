/*
 * Gives the editing benchmarks documents that can be laid out without a visible window. The first
 * call for a font or a document installs graphics, fonts, layout and editing services, plus a
 * factory whose window answers with fixed sizes and ignores updates. Documents are then filled
 * from a fixed seed, set to the benchmark text width and cached, so callers with the same
 * arguments share one document.
 */
#include "bench/support/EditingBench.h"

#include "bench/support/FrenchProse.h"

#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "layout/FontManager.h"
#include "layout/LineFitting.h"
#include "layout/Services.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

namespace bench {

using namespace model;
using namespace editing;

namespace {

/// The window of the document: it records nothing.
class TStandInWindow final : public TDocWindow {
public:
    int32_t ViewWidth() const override { return 800; }
    int32_t ViewHeight() const override { return 600; }
    void LayoutControls() override {}
    void HideCaret() override {}
    void UpdateCaret() override {}
    void UpdateScrollRanges() override {}
    void ScrollContents(int32_t, int32_t) override {}
    void Activate() override {}
    void Release(TWindowRelease) override {}
    host::TRect PageArea() const override { return {0, 0, 800, 600}; }
    int32_t RulerMarkerWidth() const override { return 9; }
    void SetScrollBars(int32_t, int32_t, int32_t, int32_t) override {}
    void RulersFollowScroll(bool) override {}
    void UpdateNow() override {}
    bool HasFocus() const override { return true; }
    bool DraggedAnchor(int32_t&, int32_t&) const override { return false; }
    TTableInteraction TableInteraction() const override { return {}; }
    host::TDeviceContext* DeviceContext() override { return nullptr; }
    void UpdateCaretShown() override {}
    void EraseTrackingMarks() override {}
    void Repaint() override {}
    void RefreshFrame() override {}
};

class TStandInWindows final : public TDocWindowFactory {
public:
    // Hands out the address of a member, so all documents share one window and the factory has to
    // outlive them.
    TDocWindow* CreateWindow(TDoc&) override { return &Window; }
    TStandInWindow Window;
};

struct TEditingBench {
    TStandInWindows Windows;
};

TEditingBench& EditingBench()
{
    // The initialiser of a local static runs once, however many callers come. The object is never
    // deleted, so the window factory remains valid while the cached documents are destroyed at
    // exit.
    static TEditingBench* bench = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        graphics::InitEnvironment({});
        graphics::InitGraphics();
        new layout::TFontManager;
        auto* b = new TEditingBench;
        layout::InstallDefaultServices();
        editing::InstallDefaultServices();
        model::Services().Install(&b->Windows);
        return b;
    }();
    return *bench;
}

} // namespace

void InstallEditingBenchServices()
{
    EditingBench();
}

int32_t EditingBenchFont()
{
    EditingBench();
    return int32_t(uint32_t(layout::TFontManager::Instance()->FindFont(u"Times New Roman", 0)->Handle));
}

TDoc& ProseDocument(int pages, TWriteProse write)
{
    // Keyed by size and writing function, null being a key of its own. Edits a benchmark makes to
    // a document are still there when the same key is asked for again.
    static std::map<std::pair<int, TWriteProse>, std::unique_ptr<TDoc>> documents;
    InstallEditingBenchServices();
    std::unique_ptr<TDoc>& doc = documents[{pages, write}];
    if (doc)
        return *doc;
    doc = std::make_unique<TDoc>(model::TDocKind::WithWindow);
    const int32_t font = EditingBenchFont();
    uint32_t seed = 1;
    int64_t chars = 0;
    int32_t index = doc->ParagraphCount();
    // The total is checked before a paragraph is added, so the last one may run past it; Length()
    // is taken after the codes are appended.
    while (chars < int64_t(pages) * 3000) {
        seed = seed * 1103515245u + 12345u;
        // Gives 300 to 1,199 characters. From seed 1 the step above yields 1103527590, whose upper
        // half is 16838; modulo 900 that is 638, so the first paragraph gets 938.
        const size_t length = 300 + (seed >> 16) % 900;
        const std::u16string text = FrenchProse(seed, length, TProse::Plain);
        std::unique_ptr<model::TPar> par = doc->CreateParagraph();
        par->AppendCode(model::CharAttr::Font, font);
        if (write)
            write(*par, text);
        else
            par->AppendText(text);
        par->AppendCode(model::CodeType::Special, model::SpecialChar::ParagraphEnd);
        chars += par->Length();
        doc->InsertParagraph(index++, model::TStory::Main, std::move(par));
    }
    // Starts at 0 to include any paragraphs the document held before the prose was added.
    for (int32_t i = 0; i < doc->ParagraphCount(); ++i)
        doc->Paragraph(i)->ResetLayout(true, EditingTextWidth);
    return *doc;
}

std::vector<std::string> ParagraphContents(TDoc& doc)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
        // Normalises the document's own paragraph, not a copy, so taking the contents can change
        // the document.
        doc.Paragraph(i)->NormaliseContent();
        const host::TMemory& content = doc.Paragraph(i)->Content();
        out.emplace_back(reinterpret_cast<const char*>(content.Data()), content.Size());
    }
    return out;
}

} // namespace bench
