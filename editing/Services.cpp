// The editing registry and the null object of every interface it holds.

#include "editing/Services.h"

#include "editing/EditingServices.h"
#include "model/TDocPosition.h"

namespace editing {

// Returns nothing, so the null classes can write it as the left side of a comma expression: the
// call is reported first, then the default on the right is returned in the same statement.
static void Missing(const char* call)
{
    host::ReportUninstalledCall(call);
}

// The destructors of the interfaces are defined here, out of line, so that each has one definition
// in this source and users of the header do not generate their own.
TEditingOptions::~TEditingOptions() = default;

// A default in the interface itself. TNullOptions does not override it, so the list comes back
// without a call to Missing, and an installed class that leaves it out gets the same ascending
// sizes.
std::vector<int32_t> TEditingOptions::PresetFontSizes() const
{
    return {16, 18, 20, 22, 24, 28, 32, 36, 40, 44, 48, 52, 56, 72, 96, 144};
}
// Also answered by the interface itself: an options class has to override this to have fields
// updated before printing.
bool TEditingOptions::UpdatesFieldsBeforePrinting() const
{
    return false;
}
TUserMessages::~TUserMessages() = default;
TLinkOpener::~TLinkOpener() = default;
TMainWindowServices::~TMainWindowServices() = default;
TSoundEvents::~TSoundEvents() = default;
TClipboardFacts::~TClipboardFacts() = default;
TWindowFacts::~TWindowFacts() = default;
TFastNavigation::~TFastNavigation() = default;
TLanguageTools::~TLanguageTools() = default;
TTransferWriter::~TTransferWriter() = default;
TLayoutChoiceDialog::~TLayoutChoiceDialog() = default;
TDocumentTemplates::~TDocumentTemplates() = default;

namespace {

// Stands in for the options until real ones are installed. The setter stores nothing, so
// EditingBits still answers 0 after SetEditingBits, and callers cannot use this object to keep a
// setting.
class TNullOptions final : public TEditingOptions {
public:
    bool UndoesWholeWords() const override
    {
        return Missing("editing::TEditingOptions::UndoesWholeWords"), true;
    }
    uint32_t EditingBits() const override { return Missing("editing::TEditingOptions::EditingBits"), 0; }
    void SetEditingBits(uint32_t) override { Missing("editing::TEditingOptions::SetEditingBits"); }
    int32_t HyperlinkUnderline() const override
    {
        return Missing("editing::TEditingOptions::HyperlinkUnderline"), 1;
    }
    int32_t HyperlinkColor() const override
    {
        return Missing("editing::TEditingOptions::HyperlinkColor"), 0x00FF0000;
    }
    bool SortsBookmarksByName() const override
    {
        return Missing("editing::TEditingOptions::SortsBookmarksByName"), false;
    }
    bool SortsIndexMarksByName() const override
    {
        return Missing("editing::TEditingOptions::SortsIndexMarksByName"), false;
    }
    std::vector<std::u16string> FavouriteFonts() const override
    {
        // Two statements, because a bare {} cannot be the right side of a comma expression. Where
        // the other classes return an empty value this way, they name its type, as in
        // model::TLanguageId{}.
        Missing("editing::TEditingOptions::FavouriteFonts");
        return {};
    }
    bool CalculatorReplacesSelection() const override
    {
        return Missing("editing::TEditingOptions::CalculatorReplacesSelection"), false;
    }
};

// Shows nothing and asks nobody. Confirm answers No, so code that goes ahead only on a yes leaves
// things as they are.
class TNullMessages final : public TUserMessages {
public:
    void ShowInformation(std::u16string_view) override { Missing("editing::TUserMessages::ShowInformation"); }
    model::ModalResult Confirm(int, std::u16string_view) override
    {
        return Missing("editing::TUserMessages::Confirm"), model::ModalResult::No;
    }
    void ShowMessage(std::u16string_view, std::u16string_view) override
    {
        Missing("editing::TUserMessages::ShowMessage");
    }
    void ShowError(std::u16string_view) override { Missing("editing::TUserMessages::ShowError"); }
};

// Reports every target as not opened, whatever the text passed.
class TNullLinks final : public TLinkOpener {
public:
    bool OpenLinkTarget(std::u16string_view) override
    {
        return Missing("editing::TLinkOpener::OpenLinkTarget"), false;
    }
};

// Keeps no state between calls: IsProgressActive is false even between BeginProgress and
// EndProgress, so a caller must not wait for it to become true.
class TNullMainWindow final : public TMainWindowServices {
public:
    bool IsProgressActive() const override
    {
        return Missing("editing::TMainWindowServices::IsProgressActive"), false;
    }
    void BeginProgress(std::u16string_view, int32_t) override
    {
        Missing("editing::TMainWindowServices::BeginProgress");
    }
    void SetProgress(int32_t) override { Missing("editing::TMainWindowServices::SetProgress"); }
    void EndProgress(bool) override { Missing("editing::TMainWindowServices::EndProgress"); }
    void ActivateLater(model::TDoc&) override { Missing("editing::TMainWindowServices::ActivateLater"); }
    void UpdateUINow() override { Missing("editing::TMainWindowServices::UpdateUINow"); }
    void ClearStatusMessage() override { Missing("editing::TMainWindowServices::ClearStatusMessage"); }
    void SaveStatusMessage() override { Missing("editing::TMainWindowServices::SaveStatusMessage"); }
    void RestoreStatusMessage() override { Missing("editing::TMainWindowServices::RestoreStatusMessage"); }
};

class TNullSounds final : public TSoundEvents {
public:
    void PlaySoundEvent(int32_t) override { Missing("editing::TSoundEvents::PlaySoundEvent"); }
};

// The locale is a value-initialised language id, and a false from SetTextNotWholeWords tells the
// caller that the text was not taken.
class TNullClipboard final : public TClipboardFacts {
public:
    model::TLanguageId ClipboardLocale() override
    {
        return Missing("editing::TClipboardFacts::ClipboardLocale"), model::TLanguageId{};
    }
    bool SetTextNotWholeWords(std::u16string_view) override
    {
        return Missing("editing::TClipboardFacts::SetTextNotWholeWords"), false;
    }
};

// ApplyPostActions calls ClearHoverCache on each run, so an edit without installed window facts is
// reported every time. With HasFocus false it never hides the window's caret.
class TNullWindow final : public TWindowFacts {
public:
    bool IsOvertypeOn(const model::TDoc&) const override
    {
        return Missing("editing::TWindowFacts::IsOvertypeOn"), false;
    }
    bool HasFocus(const model::TDoc&) const override
    {
        return Missing("editing::TWindowFacts::HasFocus"), false;
    }
    void ClearHoverCache(model::TDoc&) override { Missing("editing::TWindowFacts::ClearHoverCache"); }
    uint32_t MouseStateBits(const model::TDoc&) const override
    {
        return Missing("editing::TWindowFacts::MouseStateBits"), 0;
    }
    bool IsRulerDragged(const model::TDoc&) const override
    {
        return Missing("editing::TWindowFacts::IsRulerDragged"), false;
    }
    void ResetRulers(model::TDoc&) override { Missing("editing::TWindowFacts::ResetRulers"); }
};

// Remembers no jump: slots that are set are dropped, and ReturnToJumpStart answers false, so the
// caller knows that the caret was not moved back.
class TNullFastNavigation final : public TFastNavigation {
public:
    void ForgetReturnPoint() override { Missing("editing::TFastNavigation::ForgetReturnPoint"); }
    void SetSlot(int, model::TDoc&, const std::vector<uint32_t>&) override
    {
        Missing("editing::TFastNavigation::SetSlot");
    }
    bool ReturnToJumpStart() override
    {
        return Missing("editing::TFastNavigation::ReturnToJumpStart"), false;
    }
};

// Gives value-initialised results for the keyboard language and the spacing adjustment.
// RestartSpellcheck is reached, among others, when ApplyPostActions leaves header and footer
// editing.
class TNullLanguage final : public TLanguageTools {
public:
    void RestartSpellcheck(model::TDoc&) override { Missing("editing::TLanguageTools::RestartSpellcheck"); }
    model::TLanguageId KeyboardLanguage() const override
    {
        return Missing("editing::TLanguageTools::KeyboardLanguage"), model::TLanguageId{};
    }
    TSpacingAdjustment AdjustPunctuationSpacing(model::TDoc&, const model::TDocPosition&) override
    {
        return Missing("editing::TLanguageTools::AdjustPunctuationSpacing"), TSpacingAdjustment{};
    }
};

class TNullWriter final : public TTransferWriter {
public:
    bool WriteRichText(model::TDoc&, const model::TCompoundFragment&, uint32_t, uint8_t,
                       std::string& out) override
    {
        // Emptied although the call fails, so that text left in the string from an earlier use
        // cannot be mistaken for output.
        out.clear();
        return Missing("editing::TTransferWriter::WriteRichText"), false;
    }
};

// Answers false and leaves both numbers passed by reference as they were, so the caller must look
// at the result before using them.
class TNullLayoutDialog final : public TLayoutChoiceDialog {
public:
    bool ChooseLayouts(model::TDoc&, int32_t&, int32_t&) override
    {
        return Missing("editing::TLayoutChoiceDialog::ChooseLayouts"), false;
    }
};

// Opens nothing, so both open calls return a null pointer that the caller has to test, and
// ReleaseTemplate has nothing to give back.
class TNullTemplates final : public TDocumentTemplates {
public:
    model::TDoc* OpenFormatTemplate(model::TDoc&) override
    {
        return Missing("editing::TDocumentTemplates::OpenFormatTemplate"), nullptr;
    }
    model::TDoc* OpenTemplate(model::TDoc&, std::u16string_view) override
    {
        return Missing("editing::TDocumentTemplates::OpenTemplate"), nullptr;
    }
    void ReleaseTemplate(model::TDoc*) override { Missing("editing::TDocumentTemplates::ReleaseTemplate"); }
};

/// The null objects live as long as the program, so that nothing that runs at
/// exit meets a destroyed one.
struct TNulls {
    TNullOptions Options;
    TNullMessages Messages;
    TNullLinks Links;
    TNullMainWindow MainWindow;
    TNullSounds Sounds;
    TNullClipboard Clipboard;
    TNullWindow Window;
    TNullFastNavigation FastNavigation;
    TNullLanguage Language;
    TNullWriter Writer;
    TNullLayoutDialog LayoutDialog;
    TNullTemplates Templates;
};

} // namespace

static TNulls& Nulls()
{
    // Built on the first call, so the registry's constructor can bind to these objects in whatever
    // order the program's statics are initialised. The object is never deleted; only the pointer
    // is static.
    static auto* nulls = new TNulls;
    return *nulls;
}

// Gives each slot the registry it belongs to, the name of its getter and the object that answers
// while nothing is installed. Twelve of the null objects come from TNulls; those for the clipboard
// manager, the structure tools and the page-number dialog come from functions declared in the
// header. References are bound here, so all of them must outlive the registry.
TEditingRegistry::TEditingRegistry()
    : m_options(*this, "editing::Services().Options()", Nulls().Options),
      m_messages(*this, "editing::Services().Messages()", Nulls().Messages),
      m_links(*this, "editing::Services().Links()", Nulls().Links),
      m_mainWindow(*this, "editing::Services().MainWindow()", Nulls().MainWindow),
      m_sounds(*this, "editing::Services().Sounds()", Nulls().Sounds),
      m_clipboard(*this, "editing::Services().Clipboard()", Nulls().Clipboard),
      m_window(*this, "editing::Services().Window()", Nulls().Window),
      m_fastNavigation(*this, "editing::Services().FastNavigation()", Nulls().FastNavigation),
      m_language(*this, "editing::Services().Language()", Nulls().Language),
      m_writer(*this, "editing::Services().Writer()", Nulls().Writer),
      m_layoutDialog(*this, "editing::Services().LayoutDialog()", Nulls().LayoutDialog),
      m_clipboardManager(*this, "editing::Services().ClipboardManager()", NullClipboardManager()),
      m_tools(*this, "editing::Services().Tools()", NullStructureTools()),
      m_templates(*this, "editing::Services().Templates()", Nulls().Templates),
      m_pageNumberDialog(*this, "editing::Services().PageNumberDialog()", NullPageNumberDialog())
{
}

TEditingRegistry::~TEditingRegistry() = default;

// Names every slot by hand. A new slot needs its line here as well, or it would keep its installed
// object when the others fall back, for instance between two tests.
void TEditingRegistry::Reset()
{
    m_options.Reset();
    m_messages.Reset();
    m_links.Reset();
    m_mainWindow.Reset();
    m_sounds.Reset();
    m_clipboard.Reset();
    m_window.Reset();
    m_fastNavigation.Reset();
    m_language.Reset();
    m_writer.Reset();
    m_layoutDialog.Reset();
    m_clipboardManager.Reset();
    m_tools.Reset();
    m_templates.Reset();
    m_pageNumberDialog.Reset();
}

// The one registry, created on first use and never deleted, so calls made while the program exits
// still find it and its slots.
TEditingRegistry& Services()
{
    static auto* registry = new TEditingRegistry;
    return *registry;
}

} // namespace editing
