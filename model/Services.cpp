// The model's registry and the null object of every interface it holds.

#include "model/Services.h"

#include "model/Colors.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Handles.h"
#include "model/NumberText.h"
#include "model/PictureServices.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TLine.h"

#include "host/base/Utf.h"

#include <cstdio>

namespace model {

// Gives the model a working default for each service before, or without, a real one being
// installed. The null classes share one pattern: report the call by name through Missing, then
// give a neutral answer or do nothing. Nulls() builds one set of them on first use, and the
// registry's constructor binds each slot to its null object as the fallback. Services() builds
// that one registry on first use, and Reset passes the request on to every slot. Neither the
// registry nor the null set is ever deleted, so references to them hold until the process ends.
TLineFitting::~TLineFitting() = default;
TSpellcheckFacts::~TSpellcheckFacts() = default;

// Most callers write "return Missing(...), value;". The comma operator finishes the report first,
// drops its void result and returns the right-hand value. The names are literals that nothing
// checks against the methods, so a renamed method needs its text changed by hand.
static void Missing(const char* call)
{
    host::ReportUninstalledCall(call);
}

namespace {

// Keeps no state: the setters drop their arguments and the getters answer with constants. After
// SetPreviewZoom(150, ...) PreviewZoom() still gives 100, so code running on this object must not
// expect to read back what it wrote.
class TNullOptions final : public TModelOptions {
public:
    // Since SetNewDocumentIndex stores nothing, repeated calls all give 1 and the index never
    // advances.
    int32_t NewDocumentIndex() const override { return Missing("model::TModelOptions::NewDocumentIndex"), 1; }
    void SetNewDocumentIndex(int32_t) override { Missing("model::TModelOptions::SetNewDocumentIndex"); }
    std::u16string DocumentsFolder() const override
    {
        // The right operand of the comma is a plain char16_t pointer; the string is built from it
        // on return, so the caller owns an empty string of its own.
        return Missing("model::TModelOptions::DocumentsFolder"), u"";
    }
    std::u16string UserName() const override { return Missing("model::TModelOptions::UserName"), u""; }
    int32_t PreviewZoom() const override { return Missing("model::TModelOptions::PreviewZoom"), 100; }
    TZoomMode PreviewZoomMode() const override
    {
        return Missing("model::TModelOptions::PreviewZoomMode"), TZoomMode::None;
    }
    void SetPreviewZoom(int32_t, TZoomMode) override { Missing("model::TModelOptions::SetPreviewZoom"); }
    bool RemembersViewModes() const override
    {
        return Missing("model::TModelOptions::RemembersViewModes"), false;
    }
    // The flag is ignored: both of its values give PageLayout. RemembersViewModes answers false,
    // so a caller that asks it first has no reason to come here.
    TViewMode RememberedViewMode(bool) const override
    {
        return Missing("model::TModelOptions::RememberedViewMode"), TViewMode::PageLayout;
    }
    void SetRememberedViewMode(bool, TViewMode) override
    {
        Missing("model::TModelOptions::SetRememberedViewMode");
    }
    int32_t RenderingOption() const override { return Missing("model::TModelOptions::RenderingOption"), 0; }
    bool DimsInactiveStory() const override
    {
        return Missing("model::TModelOptions::DimsInactiveStory"), false;
    }
    uint8_t SpotlightOptions() const override { return Missing("model::TModelOptions::SpotlightOptions"), 0; }
    int32_t PlainTextEncoding() const override
    {
        return Missing("model::TModelOptions::PlainTextEncoding"), 1;
    }
    uint8_t PlainTextOption() const override { return Missing("model::TModelOptions::PlainTextOption"), 0; }
    int32_t MeasurementUnit() const override { return Missing("model::TModelOptions::MeasurementUnit"), 0; }
    TColorScheme CurrentColorScheme() const override
    {
        // A default-constructed scheme, made afresh for each call, so a caller that changes its
        // copy does not affect the next one.
        return Missing("model::TModelOptions::CurrentColorScheme"), TColorScheme();
    }
    std::u16string DefaultDateTimePicture(TLanguageId, int) const override
    {
        return Missing("model::TModelOptions::DefaultDateTimePicture"), u"";
    }
    bool JustifiesLineBreakLines() const override
    {
        return Missing("model::TModelOptions::JustifiesLineBreakLines"), false;
    }
    bool JustifiesNoBreakSpaces() const override
    {
        return Missing("model::TModelOptions::JustifiesNoBreakSpaces"), false;
    }
    bool WebAddressesAsWords() const override
    {
        return Missing("model::TModelOptions::WebAddressesAsWords"), false;
    }
    // The argument is not looked at, so every file type is refused, an empty one included.
    bool IsSupportedFileType(std::u16string_view) const override
    {
        return Missing("model::TModelOptions::IsSupportedFileType"), false;
    }
    bool ShrinksInsertedPictures() const override
    {
        return Missing("model::TModelOptions::ShrinksInsertedPictures"), false;
    }
    bool ShowsPicturePlaceholders() const override
    {
        return Missing("model::TModelOptions::ShowsPicturePlaceholders"), false;
    }
    TViewOptions ViewOptions() const override
    {
        return Missing("model::TModelOptions::ViewOptions"), TViewOptions();
    }
    int32_t CollapseOption() const override { return Missing("model::TModelOptions::CollapseOption"), 0; }
};

class TNullPlatform final : public TPlatformServices {
public:
    /// As the platform's message boxes without a presenter: the text goes to the
    /// standard error stream and the answer is the most cautious button.
    ModalResult AskWithButtons(std::u16string_view text, uint32_t buttons, int) override
    {
        Missing("model::TPlatformServices::AskWithButtons");
        // The message is UTF-16 while "%s" takes narrow characters, hence the conversion. The
        // named string also keeps the buffer behind c_str() alive until the line is written.
        const std::string utf8 = host::Utf16ToUtf8(text);
        // The message goes in as an argument and not as the format, so a percent sign in it, as in
        // "50% done", is printed as it stands.
        std::fprintf(stderr, "corvalen: %s\n", utf8.c_str());
        // The buttons are bit flags, and the order of the tests sets the priority. Yes, No and
        // Cancel together give Cancel; Yes and No give No; a set with neither Cancel nor No gives
        // Yes, whatever else it holds. Testing No first would turn the three-button case from
        // giving up into a definite answer.
        if (buttons & MessageButtons::Cancel)
            return ModalResult::Cancel;
        if (buttons & MessageButtons::No)
            return ModalResult::No;
        return ModalResult::Yes;
    }
    bool IsKeyDown(int) override { return Missing("model::TPlatformServices::IsKeyDown"), false; }
    bool IsInternetAddress(std::u16string_view) override
    {
        return Missing("model::TPlatformServices::IsInternetAddress"), false;
    }
    std::u16string SpecialFolderPath(int) override
    {
        return Missing("model::TPlatformServices::SpecialFolderPath"), u"";
    }
    // Answers true without reading the disk, so the result says nothing about the folder's real
    // contents.
    bool IsFolderEmpty(std::u16string_view) override
    {
        return Missing("model::TPlatformServices::IsFolderEmpty"), true;
    }
    // False here means that nothing was copied; neither path is opened and no partial tree is left
    // behind.
    bool CopyFolderTree(std::u16string_view, std::u16string_view, bool) override
    {
        return Missing("model::TPlatformServices::CopyFolderTree"), false;
    }
    std::u16string UserFolder() override { return Missing("model::TPlatformServices::UserFolder"), u""; }
    void ResetUserFolder() override { Missing("model::TPlatformServices::ResetUserFolder"); }
    std::u16string SystemDataRecord(int) override
    {
        return Missing("model::TPlatformServices::SystemDataRecord"), u"";
    }
    void SetSystemDataRecord(int, std::u16string_view) override
    {
        Missing("model::TPlatformServices::SetSystemDataRecord");
    }
    bool IsPortableMode() override { return Missing("model::TPlatformServices::IsPortableMode"), false; }
    bool HasCommandLineSwitch(int) override
    {
        return Missing("model::TPlatformServices::HasCommandLineSwitch"), false;
    }
    // The two reference arguments are not written. The caller keeps the values it passed in and
    // has to go by the false result.
    bool AskUserFolderChange(FolderChoice&, bool&) override
    {
        return Missing("model::TPlatformServices::AskUserFolderChange"), false;
    }
    std::u16string DefaultTableFileName() override
    {
        return Missing("model::TPlatformServices::DefaultTableFileName"), u"";
    }
    /// No temporary folder: pictures cannot be given backing files.
    std::u16string TempFolder() override { return Missing("model::TPlatformServices::TempFolder"), u""; }
    std::u16string NewTempFileNameFor(int) override
    {
        return Missing("model::TPlatformServices::NewTempFileNameFor"), u"";
    }
};

/// Makes no window: the document stays without one.
class TNullDocWindows final : public TDocWindowFactory {
public:
    TDocWindow* CreateWindow(TDoc&) override
    {
        return Missing("model::TDocWindowFactory::CreateWindow"), nullptr;
    }
};

// Knows of no open documents: searches give null and questions about a document give false, even
// for a document that is in use. Callers have to handle null from FindOpenDocument and
// SyncScrollPartner.
class TNullShell final : public TShellServices {
public:
    void RequestUIUpdate() override { Missing("model::TShellServices::RequestUIUpdate"); }
    void RefreshAllDocWindows() override { Missing("model::TShellServices::RefreshAllDocWindows"); }
    bool IsApplicationClosing() const override
    {
        return Missing("model::TShellServices::IsApplicationClosing"), false;
    }
    bool IsOpenDocument(const TDoc&) const override
    {
        return Missing("model::TShellServices::IsOpenDocument"), false;
    }
    TDoc* FindOpenDocument(std::u16string_view) const override
    {
        return Missing("model::TShellServices::FindOpenDocument"), nullptr;
    }
    bool IsActiveDocument(const TDoc&) const override
    {
        return Missing("model::TShellServices::IsActiveDocument"), false;
    }
    bool IsInTemplatesFolder(std::u16string_view) const override
    {
        return Missing("model::TShellServices::IsInTemplatesFolder"), false;
    }
    TDoc* SyncScrollPartner(const TDoc&) const override
    {
        return Missing("model::TShellServices::SyncScrollPartner"), nullptr;
    }
    std::u16string HotKeyToText(uint32_t) const override
    {
        return Missing("model::TShellServices::HotKeyToText"), u"";
    }
    void SetApplicationTitle() override { Missing("model::TShellServices::SetApplicationTitle"); }
    bool IsOtherInstanceRunning() const override
    {
        return Missing("model::TShellServices::IsOtherInstanceRunning"), false;
    }
    /// Without a dispatcher the rule runs as if this shape were the last painted.
    bool KeepPictureLoaded(TShape& shape) override
    {
        // The model:: qualifier is needed: inside this class the bare name finds this one-argument
        // method and hides the free function of the same name. Unlike the neighbouring methods,
        // the answer is not a constant but whatever that function decides for the shape, so the
        // call can have its usual effects.
        return Missing("model::TShellServices::KeepPictureLoaded"), model::KeepPictureLoaded(shape, &shape);
    }
    /// The fixed screen of the host layer's default metrics.
    int32_t ScreenHeight() const override { return Missing("model::TShellServices::ScreenHeight"), 1080; }
    bool IsCopyInProgress() const override
    {
        return Missing("model::TShellServices::IsCopyInProgress"), false;
    }
};

// Notifications are dropped after the report. SelectWordOccurrences answers false and leaves the
// document as it was.
class TNullControlBoard final : public TControlBoardServices {
public:
    void ResetFindOrigin(TDoc&) override { Missing("model::TControlBoardServices::ResetFindOrigin"); }
    void DocumentDestroyed(TDoc&) override { Missing("model::TControlBoardServices::DocumentDestroyed"); }
    void UserSelectionMoved(TDoc&) override { Missing("model::TControlBoardServices::UserSelectionMoved"); }
    bool SelectWordOccurrences(TDoc&) override
    {
        return Missing("model::TControlBoardServices::SelectWordOccurrences"), false;
    }
};

/// Border widths as plain numbers of points.
class TNullFormatDialogs final : public TFormatDialogs {
public:
    std::u16string BorderWidthToText(int32_t widthTwips) const override
    {
        Missing("model::TFormatDialogs::BorderWidthToText");
        // A point is 20 twips, so 15 gives "0.75" and 30 gives "1.5", with the user's decimal
        // separator. Dividing by 20.0 and not 20 keeps the fraction; whole-number division would
        // turn 15 into 0. No unit is added to the text.
        return DecimalText(widthTwips / 20.0);
    }
};

/// No pages and no boxes: lines keep the width they have and nothing is placed,
/// arranged or painted.
class TNullView final : public TViewServices {
public:
    int32_t LineWidthFromBox(const TLine& firstLine) override
    {
        // Handing back the line's own width means that a caller which stores the result changes
        // nothing.
        return Missing("model::TViewServices::LineWidthFromBox"), firstLine.Width;
    }
    void LeaveBox(TLine&) override { Missing("model::TViewServices::LeaveBox"); }
    void TakeBoxSlot(TLine&) override { Missing("model::TViewServices::TakeBoxSlot"); }
    // The box pointer is never followed, so null is accepted here.
    bool BoxScalesPictures(const TLayoutBox*) override
    {
        return Missing("model::TViewServices::BoxScalesPictures"), false;
    }
    // The rectangle is left as the caller had it; only a true result would mean that it was filled
    // in.
    bool LaidOutPageRect(TDoc&, int32_t, host::TRect&) override
    {
        return Missing("model::TViewServices::LaidOutPageRect"), false;
    }
    void ArrangePages(TDoc&) override { Missing("model::TViewServices::ArrangePages"); }
    void RelayoutAll(TDoc&) override { Missing("model::TViewServices::RelayoutAll"); }
    void FreePages(TDoc&) override { Missing("model::TViewServices::FreePages"); }
    void PaginateToEnd(TDoc&) override { Missing("model::TViewServices::PaginateToEnd"); }
    void EnsureLayoutAtCaret(TDoc&) override { Missing("model::TViewServices::EnsureLayoutAtCaret"); }
    void ResetPageGeometry(TDoc&) override { Missing("model::TViewServices::ResetPageGeometry"); }
    void RepaintView(TDoc&) override { Missing("model::TViewServices::RepaintView"); }
    void ScrollContents(TDoc&, host::TPoint) override { Missing("model::TViewServices::ScrollContents"); }
    void FitColumnWidths(TSectionFormat&, int32_t) override
    {
        Missing("model::TViewServices::FitColumnWidths");
    }
    void CloseSplitView(TDoc&) override { Missing("model::TViewServices::CloseSplitView"); }
    // Zero pages agrees with the other answers of this class: SectionOfLaidOutPage has no section
    // for any page number and PageLineBoxes is empty.
    int32_t LaidOutPageCount(const TDoc&) const override
    {
        return Missing("model::TViewServices::LaidOutPageCount"), 0;
    }
    TSection* SectionOfLaidOutPage(const TDoc&, int32_t) const override
    {
        return Missing("model::TViewServices::SectionOfLaidOutPage"), nullptr;
    }
    std::vector<TPageLineBox> PageLineBoxes(const TDoc&) const override
    {
        // The type is spelt out because a bare pair of braces cannot stand as the right operand of
        // a comma.
        return Missing("model::TViewServices::PageLineBoxes"), std::vector<TPageLineBox>();
    }
    // As with CurrentPageTextLeft, the output argument is not set when the answer is false. A
    // caller has to test the result before it reads the position.
    bool CurrentPageTop(const TDoc&, int32_t&) const override
    {
        return Missing("model::TViewServices::CurrentPageTop"), false;
    }
    bool CurrentPageTextLeft(const TDoc&, int32_t&) const override
    {
        return Missing("model::TViewServices::CurrentPageTextLeft"), false;
    }
    int32_t DraftStyleAreaWidth(const TDoc&) const override
    {
        return Missing("model::TViewServices::DraftStyleAreaWidth"), 0;
    }
};

/// No operations, no field registry, no sections changed: inserting inserts
/// nothing and an operation never holds changes.
class TNullEditing final : public TDocEditingServices {
public:
    void InvalidateFromParagraph(TDoc&, int32_t) override
    {
        Missing("model::TDocEditingServices::InvalidateFromParagraph");
    }
    void RefreshCellRange(TDoc&, int32_t) override
    {
        Missing("model::TDocEditingServices::RefreshCellRange");
    }
    /// Nothing is known of where the object lies: an empty range at its recorded start.
    TDocRange GetFieldRange(TDoc&, TField& field) override
    {
        Missing("model::TDocEditingServices::GetFieldRange");
        TDocRange range;
        // Passing the same position as both ends is what makes the range empty. The result comes
        // back through the third argument, so the local has to exist before the call.
        MakeRangeFromPositions(field.Start, field.Start, range);
        return range;
    }
    void RefreshFieldPositions(TDoc&) override
    {
        Missing("model::TDocEditingServices::RefreshFieldPositions");
    }
    TField* FieldOfKindAt(TDoc&, const TDocPosition&, ObjectKind) override
    {
        return Missing("model::TDocEditingServices::FieldOfKindAt"), nullptr;
    }
    TField* FindBookmark(TDoc&, std::u16string_view) override
    {
        return Missing("model::TDocEditingServices::FindBookmark"), nullptr;
    }
    /// Without the note registry a note counts as the end of the main text.
    int32_t NoteReferenceParagraph(TDoc& doc, int32_t) override
    {
        Missing("model::TDocEditingServices::NoteReferenceParagraph");
        // Turns the paragraph count into the index of the last paragraph: 12 paragraphs give 11.
        // The second argument is not used, so all notes land on the same paragraph, and a count of
        // 0 would give -1.
        return doc.StoryParagraphCount(TStory::Main) - 1;
    }
    void RenumberLists(TDoc&) override { Missing("model::TDocEditingServices::RenumberLists"); }
    // True for every paragraph, so each one counts as the start of its own group and none is
    // joined to the paragraph before it.
    bool IsFirstOfBorderGroup(TDoc&, int32_t) override
    {
        return Missing("model::TDocEditingServices::IsFirstOfBorderGroup"), true;
    }
    /// No copy can be made: the caller goes without the shape.
    TShape* CopyShape(TDoc&, const TShape&) override
    {
        return Missing("model::TDocEditingServices::CopyShape"), nullptr;
    }
    void UpdateHeaderFooterFields(TDoc&, TField&, int32_t, const TDocRange&) override
    {
        Missing("model::TDocEditingServices::UpdateHeaderFooterFields");
    }
    void RefreshFieldPositionsIn(TDoc&, const TDocRange&) override
    {
        Missing("model::TDocEditingServices::RefreshFieldPositionsIn");
    }
    void HiddenRangesRebuilt(TDoc&) override { Missing("model::TDocEditingServices::HiddenRangesRebuilt"); }
    bool IsEditingHeaderFooter(const TDoc&) const override
    {
        return Missing("model::TDocEditingServices::IsEditingHeaderFooter"), false;
    }
    TField* EditedHeaderFooter(TDoc&, int32_t& page) override
    {
        // Set before returning, so that a caller which looks at the page without testing the
        // pointer finds -1 and not a leftover value of its own.
        page = -1;
        return Missing("model::TDocEditingServices::EditedHeaderFooter"), nullptr;
    }
    void SetEditedHeaderFooter(TDoc&, TField*) override
    {
        Missing("model::TDocEditingServices::SetEditedHeaderFooter");
    }
    TSection* EditedHeaderFooterSection(TDoc&) override
    {
        return Missing("model::TDocEditingServices::EditedHeaderFooterSection"), nullptr;
    }
    void LeaveHeaderFooterEditing(TDoc&) override
    {
        Missing("model::TDocEditingServices::LeaveHeaderFooterEditing");
    }
    void RefreshFieldsForPreview(TDoc&) override
    {
        Missing("model::TDocEditingServices::RefreshFieldsForPreview");
    }
};

class TNullLanguage final : public TLanguageFacts {
public:
    bool IsAutocorrectException(TLanguageId, std::u16string_view) override
    {
        return Missing("model::TLanguageFacts::IsAutocorrectException"), false;
    }
};

class TNullFiles final : public TFileServices {
public:
    host::TStatus LoadDocument(TDoc&, TDocOpeningOptions&) override
    {
        Missing("model::TFileServices::LoadDocument");
        // The error turns into the returned status, so the caller sees a failed load and not a
        // successful load of an empty document. The document and the opening options are not
        // touched.
        return host::TError{"no loader is installed"};
    }
};

/// Paragraphs are not broken into lines.
class TNullLineFitting final : public TLineFitting {
public:
    // False for every paragraph, with the paragraph left as it was.
    bool BeginParagraphFitting(TPar&) override
    {
        return Missing("model::TLineFitting::BeginParagraphFitting"), false;
    }
    // The line, the cursor and the wrap record all stay as they were: no text is consumed and no
    // break is recorded.
    void FitLine(TLine&, TStreamCursor&, const char16_t*, TWrapRecord*) override
    {
        Missing("model::TLineFitting::FitLine");
    }
    void FinishLine(TLine&, const char16_t*) override { Missing("model::TLineFitting::FinishLine"); }
};

/// One generation that never changes and no dictionaries.
class TNullSpellcheck final : public TSpellcheckFacts {
public:
    // Because the number stays 0, a result stored under generation 0 never looks out of date while
    // this object answers.
    uint32_t Generation() const override { return Missing("model::TSpellcheckFacts::Generation"), 0; }
    int32_t DictionaryCount() const override
    {
        return Missing("model::TSpellcheckFacts::DictionaryCount"), 0;
    }
};

/// No font is registered.
class TNullFonts final : public TFontFacts {
public:
    bool IsSymbolFont(TFontHandle) const override
    {
        return Missing("model::TFontFacts::IsSymbolFont"), false;
    }
    std::u16string NameOfFont(TFontHandle) const override
    {
        return Missing("model::TFontFacts::NameOfFont"), u"";
    }
    // No name is found, so the answer is None for every font, including one whose name the caller
    // got elsewhere.
    TFontHandle FontOfName(std::u16string_view) const override
    {
        return Missing("model::TFontFacts::FontOfName"), TFontHandle::None;
    }
};

/// White windows with black text, no brushes, colours left as they are.
class TNullPalette final : public TPaletteGraphics {
public:
    uint32_t SystemColor(int index) const override
    {
        constexpr int SysWindow = 5;
        // The comma binds more loosely than the conditional, so the choice applies only to the
        // returned colour and the report is made in both cases. Index 5 gives 0xFFFFFF and every
        // other index gives 0; both values read the same whichever end holds red.
        return Missing("model::TPaletteGraphics::SystemColor"), index == SysWindow ? 0xFFFFFFu : 0x000000u;
    }
    uint32_t CreateSolidBrush(uint32_t) override
    {
        // No brush is created, so 0 stands for none, and DeleteBrush has nothing to release
        // whatever value it is given.
        return Missing("model::TPaletteGraphics::CreateSolidBrush"), 0;
    }
    void DeleteBrush(uint32_t) override { Missing("model::TPaletteGraphics::DeleteBrush"); }
    uint32_t AdaptColorToBackground(uint32_t color, uint32_t) const override
    {
        // The background is ignored: 0x123456 comes back as 0x123456 on any background.
        return Missing("model::TPaletteGraphics::AdaptColorToBackground"), color;
    }
};

/// Decodes nothing: pictures stay unloaded and paint nothing.
class TNullPictures final : public TPictureServices {
public:
    std::unique_ptr<TLoadedPicture> LoadPicture(TPictureKind, const std::vector<uint8_t>&) override
    {
        // Null is also the interface's answer for bytes that are not a picture of the given kind,
        // so callers need no separate path for this case. The result alone does not tell the two
        // apart; the report does.
        return Missing("model::TPictureServices::LoadPicture"), nullptr;
    }
    // The interface has a body of its own for this method. Overriding it here is what makes the
    // call show up in the report. An empty result already means that no file could be made.
    std::vector<uint8_t> EncodePng(const host::TDibSection&) override
    {
        return Missing("model::TPictureServices::EncodePng"), std::vector<uint8_t>{};
    }
};

/// The null objects live as long as the program, so that nothing that runs at
/// exit meets a destroyed one.
struct TNulls {
    // The registry's slots are given references to these members, so the struct must not be copied
    // or replaced once the registry exists. The order of the members does not matter, as none of
    // these classes declares a field or uses another.
    TNullOptions Options;
    TNullPlatform Platform;
    TNullDocWindows DocWindows;
    TNullShell Shell;
    TNullControlBoard ControlBoard;
    TNullFormatDialogs FormatDialogs;
    TNullView View;
    TNullEditing Editing;
    TNullFiles Files;
    TNullLanguage Language;
    TNullLineFitting LineFitting;
    TNullSpellcheck Spellcheck;
    TNullFonts Fonts;
    TNullPalette Palette;
    TNullPictures Pictures;
};

} // namespace

static TNulls& Nulls()
{
    // A local static is initialised once, on the first call, so this works even while the globals
    // of other source files are still being constructed. Only the pointer is static: a TNulls
    // object held by value would be destroyed at exit.
    static auto* nulls = new TNulls;
    return *nulls;
}

// Each slot gets the registry, a name and its fallback. The registry is still under construction
// here, so a slot's constructor may keep the reference but must not reach through it to slots
// built later. That order follows the declarations in the class, not this list. A new service
// needs a member in TNulls, an entry here and a line in Reset.
TModelRegistry::TModelRegistry()
    : m_options(*this, "model::Services().Options()", Nulls().Options),
      m_platform(*this, "model::Services().Platform()", Nulls().Platform),
      m_docWindows(*this, "model::Services().DocWindows()", Nulls().DocWindows),
      m_shell(*this, "model::Services().Shell()", Nulls().Shell),
      m_controlBoard(*this, "model::Services().ControlBoard()", Nulls().ControlBoard),
      m_formatDialogs(*this, "model::Services().FormatDialogs()", Nulls().FormatDialogs),
      m_view(*this, "model::Services().View()", Nulls().View),
      m_editing(*this, "model::Services().Editing()", Nulls().Editing),
      m_files(*this, "model::Services().Files()", Nulls().Files),
      m_language(*this, "model::Services().Language()", Nulls().Language),
      m_lineFitting(*this, "model::Services().LineFitting()", Nulls().LineFitting),
      m_spellcheck(*this, "model::Services().Spellcheck()", Nulls().Spellcheck),
      m_fonts(*this, "model::Services().Fonts()", Nulls().Fonts),
      m_palette(*this, "model::Services().Palette()", Nulls().Palette),
      m_pictures(*this, "model::Services().Pictures()", Nulls().Pictures)
{
}

// The registry made by Services() does not come through here, since nothing deletes it; only a
// registry created in some other way is destroyed.
TModelRegistry::~TModelRegistry() = default;

// Works slot by slot, so a slot left out of this list would keep its state across a reset. The
// registry and the null objects are not rebuilt, and references to them stay valid.
void TModelRegistry::Reset()
{
    m_options.Reset();
    m_platform.Reset();
    m_docWindows.Reset();
    m_shell.Reset();
    m_controlBoard.Reset();
    m_formatDialogs.Reset();
    m_view.Reset();
    m_editing.Reset();
    m_files.Reset();
    m_language.Reset();
    m_lineFitting.Reset();
    m_spellcheck.Reset();
    m_fonts.Reset();
    m_palette.Reset();
    m_pictures.Reset();
}

TModelRegistry& Services()
{
    // The first call runs the constructor, which in turn calls Nulls(), so the fallbacks exist
    // before any slot can be used. Later calls return the same object, and what one caller changes
    // in it is seen by all the others.
    static auto* registry = new TModelRegistry;
    return *registry;
}

} // namespace model
