/*
 * Shows a modal form that lists text encodings and previews a sample in the selected one, either
 * raw bytes to be read or text to be written. Two entry functions build the form on a borrowed
 * sample, run it and copy its choices back only when it is accepted. Each change of encoding goes
 * through ChooseEncoding, which keeps the selected row, the stored number and the preview in step.
 * The encoding number runs from 0 to 11 and doubles as the list row.
 */
#include "dialogs/tools/TextEncodingDialog.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "platform/ui/ModalRun.h"
#include "host/base/Utf.h"
#include "host/locale/CodePage.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"
#include "platform/dialogs/UiTexts.h"
#include "platform/settings/OptionRecords.h"

#include <algorithm>

namespace dialogs {

// The position in this array is the line-end number the form stores and hands back, so the order
// matters.
const std::array<const char*, 4> LineEndNames{"CR / LF", "CR seul", "LF seul", "LF / CR"};

namespace {

constexpr size_t MaxPreviewCharacters = 64000;
// The sample a save previews: the main text's paragraphs joined by CR, up to this length.
constexpr size_t MaxSaveSample = 131072;

// With `swapped` false the second byte is the high one, so 41 00 gives 0x0041; with it true, 00 41
// gives the same. An odd last byte is dropped.
std::u16string DecodeUtf16(std::string_view bytes, bool swapped)
{
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto low = uint8_t(bytes[i]);
        const auto high = uint8_t(bytes[i + 1]);
        text.push_back(swapped ? char16_t(low << 8 | high) : char16_t(high << 8 | low));
    }
    return text;
}

// Line breaks made CR LF; two equal break characters in a row are two breaks.
std::u16string WithCrLf(std::u16string_view text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size() && out.size() < MaxPreviewCharacters; ++i) {
        const char16_t c = text[i];
        if (c != u'\r' && c != u'\n') {
            out.push_back(c);
            continue;
        }
        // A CR LF or LF CR pair is consumed as one break, so CR LF CR gives two.
        if (i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != c)
            ++i;
        out += u"\r\n";
    }
    // The loop tests the length before it appends, so a break added at 63,999 reaches 64,001 and
    // is cut back here.
    if (out.size() > MaxPreviewCharacters)
        out.resize(MaxPreviewCharacters);
    return out;
}

} // namespace

std::u16string EncodingPreview(bool writing, std::string_view bytes, std::u16string_view text,
                               int32_t encoding)
{
    const bool codePage = encoding >= 4 && encoding <= 11;
    // Numbers 4 to 11 map to code pages 1250 to 1257 (4 + 1246 = 1250); for other numbers this
    // value goes unused.
    const auto page = uint16_t(encoding + 1246);
    if (writing) {
        const std::u16string_view sample = text.substr(0, std::min(text.size(), MaxPreviewCharacters * 2));
        return WithCrLf(codePage ? host::DecodeCodePage(host::EncodeCodePage(sample, page), page)
                                 : std::u16string(sample));
    }
    // Well-formed UTF-8 takes at most three bytes per UTF-16 unit, so with four a sequence split
    // by this cut lies past the preview's end.
    const std::string_view sample = bytes.substr(0, std::min(bytes.size(), MaxPreviewCharacters * 4));
    if (encoding == 0 || encoding == 1)
        return WithCrLf(host::Utf8ToUtf16(sample));
    if (encoding == 2 || encoding == 3)
        return WithCrLf(DecodeUtf16(sample, encoding == 3));
    return WithCrLf(host::DecodeCodePage(sample, codePage ? page : 1252));
}

// Out-of-range arguments are clamped, not refused: encoding 15 becomes 11, line ends 7 become 3.
// The list is filled before the closing ChooseEncoding call, which selects a row and draws the
// first preview.
TTextConvForm::TTextConvForm(platform::TComponent* owner, bool writing, std::string_view bytes,
                             std::u16string_view text, int32_t encoding, uint8_t lineEnds)
    : TStdDlgForm(owner), m_writing(writing), m_bytes(bytes), m_text(text),
      m_encoding(std::clamp(encoding, 0, 11)), m_lineEnds(std::min<uint8_t>(lineEnds, 3))
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    if (writing)
        if (auto* label = Find<platform::TLabel>("Lbl"))
            label->SetCaption("Sélectionnez l'&encodage à utiliser pour l'enregistrement :");
    for (const char* name : {"LineEndLbl", "LineEndCmb"})
        if (auto* control = Find<platform::TControl>(name))
            control->SetVisible(writing);
    if (auto* combo = Find<platform::TComboBox>("LineEndCmb")) {
        for (const char* name : LineEndNames)
            combo->Items().Add(name);
        combo->SetItemIndex(m_lineEnds);
        combo->OnChange = [this, combo](platform::TComponent*) {
            // With no row selected the index is negative and the previous line ends stay.
            if (combo->ItemIndex() >= 0)
                m_lineEnds = uint8_t(combo->ItemIndex());
        };
    }
    if (auto* memo = Find<platform::TMemo>("PreviewMemo"))
        memo->SetReadOnly(true);
    if (auto* list = Find<platform::TListBox>("LstBx")) {
        for (const char* name : platform::TextEncodingNames())
            list->Items().Add(name);
        list->OnClick = [this, list](platform::TComponent*) {
            ChooseEncoding(list->ItemIndex());
        };
        list->OnDblClick = [this, list](platform::TComponent*) {
            if (list->ItemIndex() >= 0)
                SetModalResult(platform::ModalResult::Ok);
        };
        SetActiveControl(list);
    }
    ChooseEncoding(m_encoding);
}

void TTextConvForm::ChooseEncoding(int32_t encoding)
{
    // A click that leaves no row selected arrives as a negative index; ignoring it keeps
    // m_encoding within 0 to 11.
    if (encoding < 0 || encoding > 11)
        return;
    m_encoding = encoding;
    if (auto* list = Find<platform::TListBox>("LstBx"); list && list->ItemIndex() != encoding)
        list->SetItemIndex(encoding);
    if (auto* memo = Find<platform::TMemo>("PreviewMemo"))
        memo->SetWideCaption(EncodingPreview(m_writing, m_bytes, m_text, encoding));
}

bool ConfirmTextEncoding(std::string_view bytes, int32_t& encoding)
{
    TTextConvForm form(nullptr, false, bytes, {}, encoding, 0);
    if (!platform::RunModalAccepted(form))
        return false;
    encoding = form.Encoding();
    return true;
}

bool ChooseTextEncoding(model::TDoc& doc, int32_t& encoding, uint8_t& lineEnds)
{
    const int32_t fixed = platform::LoadSaveOptions().TxtEncoding;
    // A fixed encoding returns early and leaves `lineEnds` as the caller set it.
    if (fixed >= 0 && fixed <= 11) {
        encoding = fixed;
        return true;
    }
    std::u16string sample;
    const int32_t count = doc.StoryParagraphCount(model::TStory::Main);
    // The length is tested before each paragraph, so the last one is added whole and the sample
    // can pass the limit.
    for (int32_t i = 0; i < count && sample.size() <= MaxSaveSample; ++i) {
        const model::TPar& par = *doc.Paragraph(i);
        const model::TParText text(par);
        if (i > 0)
            sample.push_back(u'\r');
        // The paragraph's last position is left out, and control characters other than the tab are
        // dropped.
        for (int32_t k = 0; k + 1 < par.Length(); ++k)
            if (text[k] >= 0x20 || text[k] == u'\t')
                sample.push_back(text[k]);
    }
    TTextConvForm form(nullptr, true, {}, sample, encoding, lineEnds);
    if (!platform::RunModalAccepted(form))
        return false;
    encoding = form.Encoding();
    lineEnds = form.LineEnds();
    return true;
}

} // namespace dialogs
