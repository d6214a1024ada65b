/*
 * Holds the global option records in a single object built on first use and hands out references
 * to its members. The live option set in that object points at the General, View, Edit and
 * LoadSave records beside it, so a change made through either route is the same change.
 * CopyOptionSet carries values between option sets, such as from the live set to a working set and
 * back. Format name lookups and the built-in font sizes and colours complete it.
 */
#include "platform/settings/OptionRecords.h"

#include "model/FileExtensions.h"

#include <string_view>

namespace platform {

namespace {
// Every global record in one place, so that a reset puts all of them back.
struct TRecords {
    TGeneralOptions General;
    TViewOptions View;
    TEditOptions Edit;
    TLoadSaveOptions LoadSave;
    TEnvelopeOptions Envelopes;
    TPrintOptions Print;
    TSaveAsWebOptions SaveAsWeb;
    TClipLibraryOptions ClipLibrary;
    TGlobalDynamicOptions Live;

    TRecords()
    {
        // These point at sibling members, so the object must stay where it was built, as the
        // static in Records does.
        Live.General = &General;
        Live.View = &View;
        Live.Edit = &Edit;
        Live.LoadSave = &LoadSave;
    }
};
} // namespace

static TRecords& Records()
{
    static TRecords records;
    return records;
}

TGeneralOptions& GeneralOptions()
{
    return Records().General;
}

TViewOptions& ViewOptions()
{
    return Records().View;
}

TEditOptions& EditOptions()
{
    return Records().Edit;
}

TLoadSaveOptions& LoadSaveOptions()
{
    return Records().LoadSave;
}

TEnvelopeOptions& EnvelopeOptions()
{
    return Records().Envelopes;
}

TPrintOptions& PrintOptions()
{
    return Records().Print;
}

TSaveAsWebOptions& SaveAsWebOptions()
{
    return Records().SaveAsWeb;
}

TClipLibraryOptions& ClipLibraryOptions()
{
    return Records().ClipLibrary;
}

TGlobalDynamicOptions& LiveOptions()
{
    return Records().Live;
}

void ResetOptionRecords()
{
    TRecords& records = Records();
    // Values are assigned in place, so references handed out earlier and the pointers in Live stay
    // valid.
    records.General = TGeneralOptions();
    records.View = TViewOptions();
    records.Edit = TEditOptions();
    records.LoadSave = TLoadSaveOptions();
    records.Envelopes = TEnvelopeOptions();
    records.Print = TPrintOptions();
    records.SaveAsWeb = TSaveAsWebOptions();
    records.ClipLibrary = TClipLibraryOptions();
    // Live is reset field by field because assigning a fresh set would null its four record
    // pointers. The values repeat the defaults of the struct, so a plain field added there needs a
    // line here too.
    records.Live.DefDocTemplates = TDefDocTemplates();
    records.Live.NewDocMaximize = true;
    records.Live.NewDocIndex = 1;
    records.Live.ViewMode = 0;
    records.Live.ViewModeTXT = 2;
}

void CopyOptionSet(const TGlobalDynamicOptions& from, TGlobalDynamicOptions& to)
{
    if (&from == &to)
        return;
    // A null General marks a set without records, as the four pointers are set together. The live
    // set has them, so copying into it overwrites the global records.
    if (!to.General) {
        to.OwnedGeneral = std::make_unique<TGeneralOptions>();
        to.OwnedView = std::make_unique<TViewOptions>();
        to.OwnedEdit = std::make_unique<TEditOptions>();
        to.OwnedLoadSave = std::make_unique<TLoadSaveOptions>();
        to.General = to.OwnedGeneral.get();
        to.View = to.OwnedView.get();
        to.Edit = to.OwnedEdit.get();
        to.LoadSave = to.OwnedLoadSave.get();
    }
    *to.General = *from.General;
    *to.View = *from.View;
    *to.Edit = *from.Edit;
    *to.LoadSave = *from.LoadSave;
    to.DefDocTemplates = from.DefDocTemplates;
    to.NewDocMaximize = from.NewDocMaximize;
    to.NewDocIndex = from.NewDocIndex;
    to.ViewMode = from.ViewMode;
    to.ViewModeTXT = from.ViewModeTXT;
}

const char* FormatName(uint8_t formatCode)
{
    // A code past the last format gives the name of Rtf, so the caller gets a name for every code.
    return model::FileFormatInfo(formatCode < model::FileFormatCount ? model::DocFormat(formatCode)
                                                                     : model::DocFormat::Rtf)
        .ShortName;
}

int FormatCodeOf(std::string_view name)
{
    const std::optional<model::DocFormat> format = model::FormatOfShortName(name);
    return format ? int(*format) : -1;
}

bool IsWritableFormat(uint8_t formatCode)
{
    return model::IsSaveableFormat(model::DocFormat(formatCode));
}

const std::vector<int32_t>& DefaultFontSizes()
{
    // In ascending order, from 16 for 8 pt to 144 for 72 pt.
    static const std::vector<int32_t> sizes = {16, 18, 20, 22, 24, 28, 32, 36,
                                               40, 44, 48, 52, 56, 72, 96, 144};
    return sizes;
}

const std::vector<uint32_t>& DefaultPaletteColors()
{
    // For example, 0x00A5FF is red 255, green 165, blue 0, an orange, and 0xFF0000 is pure blue.
    static const std::vector<uint32_t> colors = {
        0x000000, 0x4F4F2F, 0x908070, 0x696969, 0x808080, 0xA9A9A9, 0xC0C0C0, 0xD3D3D3, 0x006400,
        0x008000, 0x808000, 0x008080, 0xAAB220, 0xAACD66, 0x32CD9A, 0x00FF00, 0x800000, 0xFF0000,
        0xEE687B, 0xFFBF00, 0xE6D8AD, 0xFFFF00, 0xD4FF7F, 0xFFFFE0, 0x82004B, 0x800080, 0xCC3299,
        0xD355BA, 0xFF00FF, 0xEE82EE, 0xDDA0DD, 0xFAE6E6, 0x8515C7, 0x9314FF, 0xB469FF, 0xCBC0FF,
        0x507FFF, 0x4763FF, 0x008CFF, 0x00A5FF, 0x00008B, 0x2222B2, 0x3C14DC, 0x0000FF, 0x7A96E9,
        0x7280FA, 0x8080F0, 0x7AA0FF, 0x000080, 0x8F8FBC, 0x2A2AA5, 0x1E69D2, 0x60A4F4, 0xB3DEF5,
        0xC4E4FF, 0xDCF8FF, 0x6BB7BD, 0x00D7FF, 0x00FFFF, 0x8CE6F0, 0xB9DAFF, 0xB5E4FF, 0xD2FAFA,
        0xE0FFFF, 0xE1E4FF, 0xF5F0FF, 0xE6F0FA, 0xF0FFFF, 0xDCF5F5, 0xFFF8F0, 0xFFFFF0, 0xFFFFFF,
    };
    return colors;
}

} // namespace platform
