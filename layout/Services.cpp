// Layout's registry and the null object of every interface it holds.

#include "layout/Services.h"

#include "layout/FontManager.h"
#include "layout/Hyphenation.h"
#include "layout/PaintOverlays.h"
#include "layout/PrinterMargins.h"
#include "layout/SpellingChecks.h"
#include "graphics/DrawHelpers.h"
#include "graphics/ShapePictures.h"
#include "model/Services.h"

namespace layout {

// The null objects below call this first, so that use of an interface nobody installed is
// reported, and then give their harmless answer.
static void Missing(const char* call)
{
    host::ReportUninstalledCall(call);
}

TSpellingChecks::~TSpellingChecks() = default;
TPrinterMargins::~TPrinterMargins() = default;
TOverlaySource::~TOverlaySource() = default;

namespace {

/// Languages without patterns: no word is hyphenated.
class TNullHyphenation final : public THyphManager {
public:
    // The same empty data object serves whatever language is asked for. The reference stays good
    // because the null objects are not destroyed.
    const TLangHyphData& LanguageData(model::TLanguageId) override
    {
        Missing("layout::THyphManager::LanguageData");
        return m_none;
    }

private:
    class TNoData final : public TLangHyphData {
    public:
        bool HasData() const override { return false; }
        void HyphenatePoints(std::u16string_view, std::vector<int32_t>& points) const override
        {
            // The caller's vector may hold the points of an earlier word, so it is emptied and not
            // just left alone.
            points.clear();
        }
    } m_none;
};

/// Nobody to ask: an unavailable font name is accepted, errors go unseen.
class TNullFontQuestions final : public TFontNameQuestions {
public:
    bool Confirm(std::u16string_view, void*) override
    {
        // The comma operator reports first and then yields the answer, true for acceptance.
        return Missing("layout::TFontNameQuestions::Confirm"), true;
    }
    void ShowError(std::u16string_view, void*) override { Missing("layout::TFontNameQuestions::ShowError"); }
};

class TNullFontChanges final : public TFontChangeListener {
public:
    void FontsRefreshed() override { Missing("layout::TFontChangeListener::FontsRefreshed"); }
};

/// No spell checker: nothing is checked.
class TNullSpelling final : public TSpellingChecks {
public:
    void CheckRange(model::TDoc&, int32_t, int32_t, int32_t) override
    {
        Missing("layout::TSpellingChecks::CheckRange");
    }
};

/// No printer: no margins.
class TNullPrinter final : public TPrinterMargins {
public:
    bool UnprintableMargins(int32_t, int32_t, host::TRect&) override
    {
        // The margins are left as the caller had them, so the result must be checked before they
        // are used.
        return Missing("layout::TPrinterMargins::UnprintableMargins"), false;
    }
};

/// No panels: nothing is highlighted.
class TNullOverlays final : public TOverlaySource {
public:
    const model::TCompoundFragment* OverlayRanges(model::TDoc&, TOverlay) override
    {
        return Missing("layout::TOverlaySource::OverlayRanges"), nullptr;
    }
};

/// The null objects live as long as the program, so that nothing that runs at
/// exit meets a destroyed one.
struct TNulls {
    TNullHyphenation Hyphenation;
    TNullFontQuestions FontQuestions;
    TNullFontChanges FontChanges;
    TNullSpelling Spelling;
    TNullPrinter Printer;
    TNullOverlays Overlays;
};

} // namespace

// Built on first call, so a registry constructed during static initialization still finds its null
// objects, whatever the order of the source files.
static TNulls& Nulls()
{
    static auto* nulls = new TNulls;
    return *nulls;
}

// The slots may take the registry by reference here because its base class is already constructed
// when the members are. They refer to the null objects from Nulls(), which therefore have to
// outlive the registry.
TLayoutRegistry::TLayoutRegistry()
    : m_hyphenation(*this, "layout::Services().Hyphenation()", Nulls().Hyphenation),
      m_fontQuestions(*this, "layout::Services().FontQuestions()", Nulls().FontQuestions),
      m_fontChanges(*this, "layout::Services().FontChanges()", Nulls().FontChanges),
      m_spelling(*this, "layout::Services().Spelling()", Nulls().Spelling),
      m_printer(*this, "layout::Services().Printer()", Nulls().Printer),
      m_overlays(*this, "layout::Services().Overlays()", Nulls().Overlays)
{
}

TLayoutRegistry::~TLayoutRegistry() = default;

// The slots are listed by hand: one added to the class must be added here too, or a reset passes
// it by.
void TLayoutRegistry::Reset()
{
    m_hyphenation.Reset();
    m_fontQuestions.Reset();
    m_fontChanges.Reset();
    m_spelling.Reset();
    m_printer.Reset();
    m_overlays.Reset();
}

TLayoutRegistry& Services()
{
    // Deliberately not deleted, so code that runs at exit can still reach the registry.
    static auto* registry = new TLayoutRegistry;
    return *registry;
}

void InstallDefaultServices()
{
    // This is the model's registry, not the one Services() in this namespace returns; the
    // qualifier keeps the two apart. Layout's own slots are not filled here and keep answering
    // through their null objects until someone installs into them.
    model::TModelRegistry& model = model::Services();
    model.Install(&LineFittingService());
    model.Install(&FontFactsService());
    model.Install(&graphics::ShapePicturesService());
    model.Install(&graphics::PaletteGraphicsService());
    model.Install(&ViewServices());
}

} // namespace layout
