/*
 * Keeps the palette's templates as the styles of a document without a window, so that the ordinary
 * RTF loader and saver can read and write them. Style 0 is the sheet's base and template i is
 * style i + 1. Operations that add, remove or exchange styles run Tidy to restore the sheet's
 * rules, then Changed to mark the palette as customised. The settings peer puts the saved text
 * into StoredPaletteText; the first call of PaletteTemplates() builds the palette from it, and
 * StorePaletteTemplates turns the palette back into text before settings are written.
 */
#include "panels/palette/PaletteTemplates.h"

#include "editing/Actions.h"
#include "editing/Formatting.h"
#include "files/Loader.h"
#include "files/Save.h"
#include "files/SaveContext.h"
#include "graphics/Resources.h"
#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "host/locale/Collation.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Handles.h"
#include "model/TDoc.h"
#include "model/TStyle.h"
#include "platform/settings/OptionsPeers.h"
#include "platform/settings/TSettingsStorage.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace panels::palette {

namespace {

/// The base style of the palette's sheet: never a template.
constexpr int32_t BaseStyles = 1;

bool SameNameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    return host::SameTextIgnoringCase(a, b);
}

// The first "Modèle de format n" that names no style of the list.
std::u16string FreeTemplateName(const model::TStyleList& styles)
{
    // Both names of each style are compared, the base style included. With numbers 1 and 3 in use
    // the result ends in 2, so gaps are filled first.
    for (int32_t n = 1;; ++n) {
        std::u16string name = u"Modèle de format " + host::Utf8ToUtf16(std::to_string(n));
        bool taken = false;
        for (int32_t i = 0; i < styles.Count() && !taken; ++i)
            taken = SameNameIgnoringCase(styles.At(i).Name, name) ||
                    SameNameIgnoringCase(styles.At(i).DisplayName, name);
        if (!taken)
            return name;
    }
}

// Leading blanks are skipped and only the five characters "{\rtf" are compared, so this is a quick
// filter and the loader still has to judge the rest. A text of blanks alone gives an empty piece
// and false.
bool LooksLikeRtf(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\r' || text[at] == '\n' || text[at] == '\t'))
        ++at;
    return text.substr(at, 5) == "{\\rtf";
}

// An unset or zero font is not a symbol font. The handle is asked first, then the name is compared
// with known symbol faces for fonts the first test does not catch.
bool IsSymbolFace(int32_t font)
{
    if (font == model::Unset || font == 0)
        return false;
    const auto handle = model::TFontHandle(static_cast<uint32_t>(font));
    if (model::IsSymbolFont(handle))
        return true;
    const std::u16string name = model::FontNameOf(handle);
    for (const char16_t* symbol : {u"Wingdings", u"Wingdings 2", u"Wingdings 3", u"Webdings", u"Symbol"})
        if (SameNameIgnoringCase(name, symbol))
            return true;
    return false;
}

} // namespace

TPaletteTemplates::TPaletteTemplates()
{
    NewDocument();
}

// The document belongs to this object and is destroyed with it.
TPaletteTemplates::~TPaletteTemplates()
{
    if (m_doc)
        model::DestroyDocument(m_doc);
}

// Replaces the whole document, so references to styles obtained earlier through Template are no
// longer valid.
void TPaletteTemplates::NewDocument()
{
    if (m_doc)
        model::DestroyDocument(m_doc);
    m_doc = model::CreateDocWithoutWindow();
    // An empty palette: the base style alone.
    model::TStyleList& styles = m_doc->Styles();
    // Deleting from the end leaves the first style in place as the base.
    while (styles.Count() > 1)
        styles.Delete(styles.Count() - 1);
    if (styles.Count() == 0)
        model::StyleManager().EnsureNormalStyle(styles);
}

// Restores what the rest of the class counts on: a base style at 0, and templates with distinct
// names, their own index and no list. It must run after any step that shifts or exchanges styles,
// because the index stored in ParFormat would otherwise name another style.
void TPaletteTemplates::Tidy()
{
    model::TStyleList& styles = m_doc->Styles();
    if (styles.Count() == 0)
        model::StyleManager().EnsureNormalStyle(styles);
    // The base style is the sheet's own: always "Normal", followed by itself, as a file written
    // from the palette reads back.
    model::TStyle& base = styles.At(0);
    base.Name = base.DisplayName = u"Normal";
    base.Next = 0;
    for (int32_t i = BaseStyles; i < styles.Count(); ++i) {
        model::TStyle& style = styles.At(i);
        style.BuiltInId = -1;
        if (style.DisplayName.empty())
            style.DisplayName = style.Name;
        // A stored value may name a template as the base style, as the default paragraph style or
        // as an earlier template: a file written from it would fold them together when read back.
        bool clash = SameNameIgnoringCase(style.DisplayName, u"Normal");
        // Only earlier styles are compared, so the first holder keeps its name and the later one
        // is renamed: of "Titre" followed by "titre", the second becomes "Modèle de format 1" if
        // that is free. FreeTemplateName looks at the whole sheet, so the new name does not clash
        // with a later style either.
        for (int32_t k = 0; k < i && !clash; ++k)
            clash = SameNameIgnoringCase(styles.At(k).Name, style.DisplayName) ||
                    SameNameIgnoringCase(styles.At(k).DisplayName, style.DisplayName);
        if (clash)
            style.DisplayName = FreeTemplateName(styles);
        style.Name = style.DisplayName;
        // The index is that of the sheet, not of the palette: template 0 gets 1.
        style.ParFormat.Style = int16_t(i);
        style.ParFormat.List = 0x80000000u;
    }
}

// The old palette is dropped before the text is examined, so false leaves an empty palette and the
// caller has to load something else.
bool TPaletteTemplates::LoadFromText(std::string_view text)
{
    NewDocument();
    if (text.empty() || !LooksLikeRtf(text))
        return false;
    model::TStyleManager& manager = model::StyleManager();
    // The manager is shared, so its earlier setting is kept and put back right after loading,
    // before the result is tested, and both outcomes restore it.
    const bool suspended = manager.SuspendRecognition;
    manager.SuspendRecognition = true;
    model::TDocOpeningOptions options;
    model::InitMemoryOpeningOptions(options, text.data(), text.size());
    options.Format = model::DocFormat::Rtf;
    const bool loaded = bool(files::LoadDocument(*m_doc, options));
    manager.SuspendRecognition = suspended;
    if (!loaded) {
        // Starting afresh throws away any styles that a failed load had already added.
        NewDocument();
        return false;
    }
    Tidy();
    return true;
}

void TPaletteTemplates::LoadDefault()
{
    const std::span<const uint8_t> builtin = graphics::FindResource("FMTPALETTE", "RTF");
    (void)LoadFromText(std::string_view(reinterpret_cast<const char*>(builtin.data()), builtin.size()));
    // The built-in palette is not a customised one: StoredValue gives an empty text for it until
    // something changes.
    m_customised = false;
    m_unreadable.clear();
}

// True means only that a value was present and could not be read; an empty value loads the
// built-in palette and gives false.
bool TPaletteTemplates::LoadStored(const std::string& value)
{
    if (value.empty()) {
        LoadDefault();
        return false;
    }
    if (LoadFromText(value)) {
        m_customised = true;
        m_unreadable.clear();
        return false;
    }
    LoadDefault();
    // This has to follow LoadDefault, which clears m_unreadable.
    m_unreadable = value;
    return true;
}

// An uncustomised palette gives back the value that could not be read, if there was one, so that
// storing settings does not replace it with the built-in palette. Only a customised palette is
// written out as RTF.
std::string TPaletteTemplates::StoredValue() const
{
    if (!m_customised)
        return m_unreadable;
    host::TMemory memory;
    files::TDocSavingOptions options;
    options.Target = files::TSaveTarget::Memory;
    options.Format = model::DocFormat::Rtf;
    options.Flags = files::SavingFlag::Copy | files::SavingFlag::NoInfo;
    options.Memory = &memory;
    if (!files::SaveDocument(*m_doc, options))
        return m_unreadable;
    // Line ends in RTF text mean nothing: the value stays on one line of the settings file.
    std::string text;
    text.reserve(memory.Size());
    for (size_t i = 0; i < memory.Size(); ++i) {
        const char c = char(memory.Data()[i]);
        if (c != '\r' && c != '\n')
            text += c;
    }
    return text;
}

// From the first edit on, the palette itself is what gets stored and a value that could not be
// read is given up. Code that edits a style through Template must call this itself.
void TPaletteTemplates::Changed()
{
    m_customised = true;
    m_unreadable.clear();
}

// The base style is not counted, and the lower limit keeps a sheet without styles from giving -1.
int32_t TPaletteTemplates::Count() const
{
    return std::max(0, m_doc->Styles().Count() - BaseStyles);
}

// The index is not checked here, so callers test it against Count first. The reference leads
// straight into the sheet: writes take effect at once.
model::TStyle& TPaletteTemplates::Template(int32_t index)
{
    return m_doc->Styles().At(index + BaseStyles);
}

std::u16string TPaletteTemplates::Name(int32_t index) const
{
    const model::TStyle& style = m_doc->Styles().At(index + BaseStyles);
    return style.DisplayName.empty() ? style.Name : style.DisplayName;
}

// With a null format the template starts with cleared formats. It goes to the end of the sheet, so
// its index is the new count less one.
int32_t TPaletteTemplates::Add(const model::TCharFormat* format)
{
    model::TStyleList& styles = m_doc->Styles();
    auto style = std::make_unique<model::TStyle>(&styles);
    model::ClearCharFormat(style->CharFormat);
    model::ClearParFormat(style->ParFormat);
    if (format)
        style->CharFormat = *format;
    style->Name = style->DisplayName = FreeTemplateName(styles);
    styles.Add(std::move(style));
    Tidy();
    Changed();
    return Count() - 1;
}

// The template at `index` is skipped so that it can keep its name; -1 compares with all of them.
// The length is counted in UTF-16 units, and a name of exactly the maximum length passes.
TNameCheck TPaletteTemplates::CheckName(std::u16string_view name, int32_t index) const
{
    if (name.empty())
        return TNameCheck::Empty;
    if (name.size() > MaxTemplateNameLength)
        return TNameCheck::TooLong;
    for (int32_t i = 0; i < Count(); ++i)
        if (i != index && SameNameIgnoringCase(Name(i), name))
            return TNameCheck::Taken;
    return TNameCheck::Accepted;
}

// The text is meant for a message box; an accepted name gives an empty one.
std::u16string TPaletteTemplates::NameRefusal(TNameCheck check, std::u16string_view name)
{
    switch (check) {
    case TNameCheck::Empty:
        return u"Cette valeur ne peut pas être vide";
    case TNameCheck::TooLong:
        return u"Le nom du modèle ne peut dépasser " +
               host::Utf8ToUtf16(std::to_string(MaxTemplateNameLength)) + u" caractères.";
    case TNameCheck::Taken:
        return u"La palette de formats comprend déjà un modèle de format du même nom (\"" +
               std::u16string(name) + u"\").\rVeuillez choisir un autre nom.";
    case TNameCheck::Accepted:
        break;
    }
    return {};
}

TNameCheck TPaletteTemplates::Rename(int32_t index, std::u16string_view name)
{
    const TNameCheck check = CheckName(name, index);
    if (check != TNameCheck::Accepted || index < 0 || index >= Count())
        return check;
    model::TStyle& style = Template(index);
    // Both names change together: Name shows DisplayName first, while the clash tests in Tidy and
    // FreeTemplateName look at both.
    style.Name = style.DisplayName = std::u16string(name);
    Changed();
    return check;
}

void TPaletteTemplates::Delete(int32_t index)
{
    if (index < 0 || index >= Count())
        return;
    // The styles behind the deleted one move down by one, and Tidy then gives them their new
    // indices.
    m_doc->Styles().Delete(index + BaseStyles);
    Tidy();
    Changed();
}

// The two templates exchange contents while the styles keep their places. A longer step also
// exchanges rather than shifts: moving A by 2 in A B C gives C B A.
bool TPaletteTemplates::Move(int32_t index, int32_t step)
{
    const int32_t target = index + step;
    if (index < 0 || index >= Count() || target < 0 || target >= Count() || step == 0)
        return false;
    model::TStyle& a = Template(index);
    model::TStyle& b = Template(target);
    auto copy = model::TStyle::CreateCopy(&m_doc->Styles(), a);
    a.Assign(b);
    b.Assign(*copy);
    // Each style must carry the index of its own place again after the contents were exchanged.
    Tidy();
    Changed();
    return true;
}

// Key 0 removes the shortcut. Whether another template holds the same key is not tested here; the
// shortcut dialog's key holders see to that.
void TPaletteTemplates::SetHotKey(int32_t index, uint32_t hotKey)
{
    if (index < 0 || index >= Count())
        return;
    Template(index).HotKey = hotKey;
    Changed();
}

// Zero stands for no key and must not match the templates without one. If two templates share a
// key, the first wins.
int32_t TPaletteTemplates::FindByHotKey(uint32_t hotKey) const
{
    if (hotKey == 0)
        return -1;
    for (int32_t i = 0; i < Count(); ++i)
        if (m_doc->Styles().At(i + BaseStyles).HotKey == hotKey)
            return i;
    return -1;
}

// Starts from the default format in Arial at 22 half-points, which is 11 points, and lays the
// template's own attributes over it. An index outside the palette gets that plain look.
TTemplateLook TPaletteTemplates::Look(int32_t index)
{
    TTemplateLook look;
    model::DefaultCharFormat(look.Format);
    look.Format[model::CharAttr::Size] = 22;
    look.Format[model::CharAttr::Font] = int32_t(uint32_t(model::FindRegisteredFont(u"Arial")));
    look.FontName = u"Arial";
    if (index < 0 || index >= Count())
        return look;
    const model::TCharFormat& own = Template(index).CharFormat;
    model::OverlayCharFormat(look.Format, own);
    const int32_t font = own[model::CharAttr::Font];
    if (font != model::Unset && !IsSymbolFace(font)) {
        const std::u16string name = model::FontNameOf(model::TFontHandle(uint32_t(font)));
        if (!name.empty())
            look.FontName = name;
    } else if (font != model::Unset) {
        // The overlay has brought in the symbol font, in which a name would be unreadable, so
        // Arial is put back; FontName still holds it.
        look.Format[model::CharAttr::Font] = int32_t(uint32_t(model::FindRegisteredFont(u"Arial")));
    }
    const int32_t size = look.Format[model::CharAttr::Size];
    // The size is kept between 4 and 14 points: a template of 24 points has 48 half-points and is
    // shown at 28.
    look.HalfPoints = std::clamp(size == model::Unset ? 22 : size, 8, 28);
    look.Format[model::CharAttr::Size] = look.HalfPoints;
    return look;
}

// The style index and list refer to the palette's own sheet and would mean something else in the
// document being formatted, so they are unset in a copy, along with the outline and list levels.
model::TParFormat TPaletteTemplates::PainterParFormat(int32_t index)
{
    model::TParFormat format = Template(index).ParFormat;
    for (const int slot : {model::ParAttr::Style, model::ParAttr::OutlineLevel, model::ParAttr::List,
                           model::ParAttr::ListLevel})
        model::UnsetParAttr(format, slot);
    return format;
}

// The formats are compared byte for byte. Missing paragraph attributes count as a cleared format,
// but without character attributes nothing is loaded.
bool TPaletteTemplates::IsLoadedInPainter(int32_t index, const model::TCharFormat* characters,
                                          const model::TParFormat* paragraphs)
{
    if (index < 0 || index >= Count() || !characters)
        return false;
    if (std::memcmp(characters, &Template(index).CharFormat, sizeof(model::TCharFormat)) != 0)
        return false;
    // Tidy puts a style index and a list value into each template, so both are unset in a copy
    // before the comparison.
    model::TParFormat own = Template(index).ParFormat;
    model::UnsetParAttr(own, model::ParAttr::Style);
    model::UnsetParAttr(own, model::ParAttr::List);
    model::TParFormat none;
    model::ClearParFormat(none);
    const model::TParFormat& held = paragraphs ? *paragraphs : none;
    return std::memcmp(&own, &held, sizeof(model::TParFormat)) == 0;
}

namespace {

std::unique_ptr<TPaletteTemplates>& Made()
{
    static std::unique_ptr<TPaletteTemplates> made;
    return made;
}

} // namespace

// The palette as text, between the settings and the templates. It is what the next build of the
// palette reads.
std::string& StoredPaletteText()
{
    static std::string text;
    return text;
}

bool PaletteTemplatesMade()
{
    return Made() != nullptr;
}

// Builds the palette on first use, so the settings should have been read by then; text read later
// has no effect until ResetPaletteTemplates.
TPaletteTemplates& PaletteTemplates()
{
    std::unique_ptr<TPaletteTemplates>& made = Made();
    if (!made) {
        // The object is in place before the message box opens, so a call made while the box is
        // showing finds it instead of building a second one.
        made = std::make_unique<TPaletteTemplates>();
        if (made->LoadStored(StoredPaletteText()))
            platform::ShowInformation(
                "La palette de formats enregistrée n'a pas pu être lue : la palette par défaut est affichée. "
                "Le réglage enregistré reste inchangé tant que vous ne modifiez pas la palette.");
    }
    return *made;
}

// Edits not yet passed to StorePaletteTemplates are lost, and references to the old object become
// invalid.
void ResetPaletteTemplates()
{
    Made().reset();
}

// A palette that was never built is not built just to be saved; the text read from the settings
// stays as it is.
void StorePaletteTemplates()
{
    if (PaletteTemplatesMade())
        StoredPaletteText() = PaletteTemplates().StoredValue();
}

namespace {

constexpr std::string_view PaletteKey = "FormatPalette_Fr";

// Takes part only in reading and writing the palette's own place in the settings; the other
// notifications need no action.
class TPaletteOptionsPeer final : public platform::TOptionsPeer {
public:
    void OptionsLoaded(platform::TOptionsHolder&) override {}
    void CollectOptions(platform::TOptionsHolder&) override {}
    void OptionsApplied(platform::TOptionsHolder&) override {}
    void ReadSettings(platform::TSettingsStorage& store, platform::TSettingsPlace place) override
    {
        if (place == platform::TSettingsPlace::GeneralFormatPalette)
            StoredPaletteText() = store.ReadLongString(PaletteKey);
    }
    void WriteSettings(platform::TSettingsStorage& store, platform::TSettingsPlace place) override
    {
        if (place != platform::TSettingsPlace::GeneralFormatPalette)
            return;
        // Brings the text up to date with the edits before it is written.
        StorePaletteTemplates();
        if (!StoredPaletteText().empty())
            store.WriteString(PaletteKey, StoredPaletteText());
    }
    void ExecuteCommand(int) override {}
    void ColorModeSelected(const platform::TColorMode&) override {}
    void DocumentPaletteSelected(const platform::TColorMode*) override {}
    void ColorModeApplied() override {}
    void HistoriesTrimmed(bool, int) override {}
    std::optional<uint32_t> LegacyInterfaceColor() override { return std::nullopt; }
};

} // namespace

platform::TOptionsPeer& FormatPaletteOptionsPeer()
{
    static TPaletteOptionsPeer peer;
    return peer;
}

static std::function<void()>& ChangedHandler()
{
    static std::function<void()> handler;
    return handler;
}

// Without a handler the call does nothing, so templates can be changed before a page exists.
void PaletteChanged()
{
    if (ChangedHandler())
        ChangedHandler()();
}

// There is one handler: a new one replaces the last, and an empty function turns the notice off.
void SetPaletteChangedHandler(std::function<void()> handler)
{
    ChangedHandler() = std::move(handler);
}

// Fills a painter state of its own from the template and applies it to the document; an index
// outside the palette does nothing.
void ApplyPaletteTemplate(model::TDoc& doc, int32_t index)
{
    TPaletteTemplates& palette = PaletteTemplates();
    if (index < 0 || index >= palette.Count())
        return;
    editing::TFormatPainterState painter;
    painter.CharFormat = palette.Template(index).CharFormat;
    painter.ParFormat = palette.PainterParFormat(index);
    editing::actions::ApplyFormatPainter(doc, painter);
}

} // namespace panels::palette
