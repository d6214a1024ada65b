// The model's options read from the live option records and the options holder.

#include "platform/settings/ModelOptions.h"

#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/AppFolders.h"

#include "model/DocServices.h"

#include "host/base/Utf.h"
#include "host/locale/DateTimeFormat.h"

#include <algorithm>

namespace platform {

namespace {

/// The entry of the default folders ("Paths") where documents are saved.
constexpr int DocumentsPurpose = 1;

// True when at least one of the given bits is set, so a mask of two flags asks for either of them.
bool GeneralOn(uint32_t bit)
{
    return (GeneralOptions().FlagsDOn & bit) != 0;
}

// Holds no state of its own: getters read the records at the moment of the call, so a changed
// option shows in the next query, and setters write straight into the live set or the holder.
class TModelOptionsOverHolder final : public model::TModelOptions {
public:
    int32_t NewDocumentIndex() const override { return LiveOptions().NewDocIndex; }
    // Kept within 1 to 99: 0 becomes 1 and 120 becomes 99.
    void SetNewDocumentIndex(int32_t index) override { LiveOptions().NewDocIndex = std::clamp(index, 1, 99); }
    std::u16string DocumentsFolder() const override
    {
        const std::vector<std::u16string>& paths = LoadSaveOptions().Paths;
        // The list may be too short to hold this entry; that counts as empty and leads to the
        // default folder below.
        std::u16string folder = size_t(DocumentsPurpose) < paths.size() ? paths[DocumentsPurpose] : u"";
        if (folder.empty())
            folder = DefaultFolderFor(DocumentsPurpose);
        // A non-empty folder ends in a slash, so a file name can be appended directly; an empty
        // one stays empty, since a lone slash would name the root.
        if (!folder.empty() && folder.back() != u'/')
            folder += u'/';
        return folder;
    }
    std::u16string UserName() const override { return GeneralOptions().UserName; }
    int32_t PreviewZoom() const override { return GetOptionsHolder().PreviewZoom; }
    model::TZoomMode PreviewZoomMode() const override
    {
        const uint8_t kind = GetOptionsHolder().PreviewZoomKind;
        // Checked before the cast, so a stored byte above TwoPages gives None.
        return kind <= uint8_t(model::TZoomMode::TwoPages) ? model::TZoomMode(kind) : model::TZoomMode::None;
    }
    void SetPreviewZoom(int32_t zoom, model::TZoomMode zoomMode) override
    {
        TOptionsHolder& holder = GetOptionsHolder();
        holder.PreviewZoom = zoom;
        holder.PreviewZoomKind = uint8_t(zoomMode);
    }
    bool RemembersViewModes() const override
    {
        // One flag is enough here; SetRememberedViewMode tells the two kinds of document apart.
        return GeneralOn(FlagsDOn::RememberViewMode | FlagsDOn::RememberPlainTextViewMode);
    }
    model::TViewMode RememberedViewMode(bool plainText) const override
    {
        // Neither flag is consulted here: the byte is returned even when remembering is off, and
        // one above Draft reads as PageLayout.
        const TGlobalDynamicOptions& live = LiveOptions();
        const uint8_t mode = plainText ? live.ViewModeTXT : live.ViewMode;
        return mode <= uint8_t(model::TViewMode::Draft) ? model::TViewMode(mode)
                                                        : model::TViewMode::PageLayout;
    }
    void SetRememberedViewMode(bool plainText, model::TViewMode mode) override
    {
        // Each kind of document is remembered only when its own option asks for it.
        if (!GeneralOn(plainText ? FlagsDOn::RememberPlainTextViewMode : FlagsDOn::RememberViewMode))
            return;
        TGlobalDynamicOptions& live = LiveOptions();
        (plainText ? live.ViewModeTXT : live.ViewMode) = uint8_t(mode);
    }
    int32_t RenderingOption() const override { return GeneralOptions().TxtRender; }
    bool DimsInactiveStory() const override { return GeneralOn(FlagsDOn::DimInactiveStory); }
    // The qualified name is needed because the member ViewOptions hides the namespace function
    // inside this class. The default 201 is 0xC9, so the low byte holds both Centred (0x40) and
    // AsksFirst (0x80).
    uint8_t SpotlightOptions() const override { return uint8_t(platform::ViewOptions().Spotlight & 0xFF); }
    int32_t PlainTextEncoding() const override { return LoadSaveOptions().TxtEncoding; }
    uint8_t PlainTextOption() const override { return LoadSaveOptions().TxtLineEnd; }
    int32_t MeasurementUnit() const override { return GeneralOptions().Measurements; }
    model::TColorScheme CurrentColorScheme() const override { return CurrentColorMode().Scheme; }
    std::u16string DefaultDateTimePicture(model::TLanguageId language, int kind) const override
    {
        const TLangDateTimeFormatInfo& info = GetOptionsHolder().DateTimeFormats.GetLangInfo(language);
        // The first entry of the language's list serves as the default; an empty list gives an
        // empty string.
        const auto formats = info.BuildFormatList(kind, false, host::CurrentLocalTime());
        return formats.empty() ? u"" : formats.front().first;
    }
    bool JustifiesLineBreakLines() const override { return GeneralOn(FlagsDOn::JustifyLineBreakLines); }
    bool JustifiesNoBreakSpaces() const override { return GeneralOn(FlagsDOn::JustifyNoBreakSpaces); }
    bool WebAddressesAsWords() const override
    {
        return (EditOptions().Flags & EditFlags::AddressesAsWords) != 0;
    }
    bool IsSupportedFileType(std::u16string_view extension) const override
    {
        // The file types of the autocorrection options ("Fichiers pris en charge"), ASCII case ignored.
        auto lower = [](char16_t c) {
            // Letters outside A to Z are compared as they are, so É and é stay different.
            return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
        };
        const std::vector<std::u16string>& types = GetOptionsHolder().Autocorrect.FileExts;
        // Sizes are compared first because std::equal reads as many characters from the extension
        // as the type has, which would run past a shorter one. DOCX matches docx, doc does not,
        // and an empty extension matches nothing.
        return !extension.empty() && std::any_of(types.begin(), types.end(), [&](const std::u16string& type) {
            return type.size() == extension.size() &&
                   std::equal(type.begin(), type.end(), extension.begin(),
                              [&](char16_t a, char16_t b) { return lower(a) == lower(b); });
        });
    }
    bool ShrinksInsertedPictures() const override { return GeneralOn(FlagsDOn::SizeInsertedPictures); }
    bool ShowsPicturePlaceholders() const override
    {
        return (platform::ViewOptions().Flags & ViewFlags::PicturePlaceholders) != 0;
    }
    model::TViewOptions ViewOptions() const override
    {
        const uint32_t view = platform::ViewOptions().Flags;
        model::TViewOptions options;
        // This bit belongs to FlagsDOff, so GeneralOn cannot be used: it would test
        // JustifyLineBreakLines, which has the same position in FlagsDOn.
        options.OnePagePerRow = (GeneralOptions().FlagsDOff & FlagsDOff::OnePagePerRow) != 0;
        options.TitlePageAlone = GeneralOn(FlagsDOn::TitlePageAlone);
        options.CentrePageLayout = GeneralOn(FlagsDOn::CentrePageLayout);
        options.CentreDraft = (view & ViewFlags::CentreDraft) != 0;
        options.HideWhiteSpace = (view & ViewFlags::HideWhiteSpace) != 0;
        return options;
    }
    int32_t CollapseOption() const override { return EditOptions().ColH; }
};

} // namespace

model::TModelOptions& ModelOptions()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static TModelOptionsOverHolder options;
    return options;
}

} // namespace platform
