#include "dialogs/tools/Envelopes.h"

#include "dialogs/tools/AddressBookDialogs.h"
#include "dialogs/tools/HyphenationDialogs.h"
#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/LayoutView.h"
#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TStyle.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TLabel.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace dialogs {

using namespace platform;

const std::vector<TEnvelopeSize>& EnvelopeSizes()
{
    static const std::vector<TEnvelopeSize> sizes = {
        {"Env. C3 (458 x 324 mm)", 25965, 18369},
        {"Env. C4 (324 x 229 mm)", 18369, 12983},
        {"Env. C5 (229 x 162 mm)", 12983, 9184},
        {"Env. C6 (162 x 114 mm)", 9184, 6463},
        {"Env. C65 (229 x 114 mm)", 12983, 6463},
        {"Env. B4 (353 x 250 mm)", 20013, 14173},
        {"Env. B5 (250 x 176 mm)", 14173, 9978},
        {"Env. B6 (176 x 125 mm)", 9978, 7087},
        {"Env. A4 (312 x 220 mm)", 17575, 12472},
        {"Env. A5 (220 x 156 mm)", 12472, 8787},
        {"Env. A6 (156 x 110 mm)", 8787, 6236},
        {"Env. E65 ou DL (220 x 110 mm)", 12472, 6236},
        {"Env. M5 (223 x 155 mm)", 12643, 8787},
        {"Env. M65 (223 x 112 mm)", 12643, 6350},
        {"Env. Italie (230 x 110 mm)", 13039, 6236},
        {"US Env. 9 (8 7/8 x 3 7/8 in.)", 12780, 5580},
        {"US Env. 10 (9 1/2 x 4 1/8 in.)", 13680, 5940},
        {"US Env. 11 (10 3/8 x 4 1/2 in.)", 14940, 6480},
        {"US Env. 12 (11 x 4 3/4 in.)", 15840, 6840},
        {"US Env. 14 (11 1/2 x 5 in.)", 16560, 7200},
        {"US Env. 7 3/4 (7 1/2 x 3 7/8 in.)", 10800, 5580},
        {"US Env 6 3/4 (6 1/2 x 3 5/8 in.)", 9360, 5220},
    };
    return sizes;
}

int32_t FindEnvelopeSize(int32_t width, int32_t height)
{
    const auto near = [](int32_t a, int32_t b) {
        return std::abs(a - b) <= 20;
    };
    const std::vector<TEnvelopeSize>& sizes = EnvelopeSizes();
    for (size_t i = 0; i < sizes.size(); ++i)
        if ((near(width, sizes[i].Width) && near(height, sizes[i].Height)) ||
            (near(width, sizes[i].Height) && near(height, sizes[i].Width)))
            return int32_t(i);
    return -1;
}

void RepairEnvelopeOptions(TEnvelopeOptions& options)
{
    const TEnvelopeOptions defaults;
    const auto repair = [](int32_t& value, int32_t low, int32_t high, int32_t fallback) {
        if (value < low || value > high)
            value = fallback;
    };
    repair(options.Width, 1440, 31680, defaults.Width);
    repair(options.Height, 1440, 31680, defaults.Height);
    repair(options.DaLeft, 0, 8000, defaults.DaLeft);
    repair(options.DaTop, 4000, 8000, defaults.DaTop);
    repair(options.RaLeft, 0, 8000, defaults.RaLeft);
    repair(options.RaTop, 0, 2000, defaults.RaTop);
    if (options.Flags[0] > 1)
        options.Flags[0] = defaults.Flags[0];
    if (options.Flags[1] > 5)
        options.Flags[1] = defaults.Flags[1];
    if (options.Flags[2] > 1)
        options.Flags[2] = defaults.Flags[2];
}

editing::TEnvelopeSettings EnvelopeSettingsFromOptions()
{
    TEnvelopeOptions& options = EnvelopeOptions();
    RepairEnvelopeOptions(options);
    editing::TEnvelopeSettings settings;
    settings.Width = options.Width;
    settings.Height = options.Height;
    settings.AddressLeft = options.DaLeft;
    settings.AddressTop = options.DaTop;
    settings.ReturnLeft = options.RaLeft;
    settings.ReturnTop = options.RaTop;
    return settings;
}

namespace {

/// The built-in address styles: the font "%" stands for Arial.
constexpr std::string_view BuiltInAddressStyles =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss %;}}{\\stylesheet{\\s0\\f0\\fs20 Normal;}"
    "{\\s1\\f0\\fs24 envelope address;}{\\s2\\f0\\fs20 envelope return;}}\\pard\\plain\\par}";

bool HoldsAddressStyles(model::TDoc& doc)
{
    bool address = false, ret = false;
    for (int32_t i = 0; i < doc.Styles().Count(); ++i) {
        const model::TStyle& style = doc.Styles().At(i);
        address = address || style.BuiltInId == 36;
        ret = ret || style.BuiltInId == 37;
    }
    return address && ret;
}

model::TDoc* LoadStylesFrom(const std::string& rtf)
{
    model::TDoc* doc = model::CreateDocWithoutWindow();
    model::TDocOpeningOptions options;
    model::InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
    const bool wasMuted = MessageBoxesMuted();
    SetMessageBoxesMuted(true);
    const bool loaded = model::Services().Files().LoadDocument(*doc, options).IsOk();
    SetMessageBoxesMuted(wasMuted);
    if (loaded && HoldsAddressStyles(*doc))
        return doc;
    model::DestroyDocument(doc);
    return nullptr;
}

} // namespace

model::TDoc* LoadEnvelopeStyleDocument()
{
    std::string& stored = EnvelopeOptions().AddrFont;
    if (!stored.empty())
        if (model::TDoc* doc = LoadStylesFrom(stored))
            return doc;
    stored.clear();
    std::string rtf(BuiltInAddressStyles);
    rtf.replace(rtf.find('%'), 1, "Arial");
    return LoadStylesFrom(rtf);
}

host::TPoint EnvelopeFeedOffset(int32_t feed, bool faceUp, host::TSize page, host::TSize envelope)
{
    switch (feed) {
    case 1:
        return {(page.Cx - envelope.Cx) / 2, 0};
    case 2:
        return {page.Cx - envelope.Cx, 0};
    case 3:
        return faceUp ? host::TPoint{0, page.Cy - envelope.Cy} : host::TPoint{0, 0};
    case 4:
        return {0, (page.Cy - envelope.Cy) / 2};
    case 5:
        return faceUp ? host::TPoint{0, 0} : host::TPoint{0, page.Cy - envelope.Cy};
    default:
        return {0, 0};
    }
}

static bool IsBlank(std::u16string_view text)
{
    return text.find_first_not_of(u" \t\r\n") == std::u16string_view::npos;
}

TEnvelopeCheck CheckEnvelope(const TEnvelopeRequest& request)
{
    if (request.Mode == 1 && IsBlank(request.Recipient))
        return {"Cette valeur ne peut pas être vide", "DelivAddrMemo"};
    if (request.Mode == 2 && request.Addresses.empty())
        return {"Aucune adresse n'est sélectionnée. Veuillez sélectionner des adresses et recommencer.",
                "MailListEdt"};
    if (!request.OmitSender && IsBlank(request.Sender))
        return {"Veuillez spécifier un expéditeur, ou bien cocher la case \"Omettre\".", "RetAddrMemo"};
    return {};
}

void BuildEnvelopes(model::TDoc& doc, const TEnvelopeRequest& request, bool separate)
{
    model::TDocPosition end;
    doc.LastCharOfParagraph(end, doc.LastParagraphOfStory(model::TStory::Main));
    doc.ClearSelection(0);
    doc.Caret = end;
    doc.SelectionAnchor = end;
    const std::u16string sender = request.Sender;
    const std::u16string* returnAddress = request.OmitSender ? nullptr : &sender;
    std::vector<std::u16string> recipients;
    if (request.Mode == 2)
        for (const TEnvAddress& address : request.Addresses)
            recipients.push_back(address.Address);
    else
        recipients.push_back(request.Recipient);
    for (size_t i = 0; i < recipients.size(); ++i) {
        // Every envelope after the first is undone with the one before it.
        std::unique_ptr<editing::TChainedAction> chained;
        if (i > 0)
            chained = std::make_unique<editing::TChainedAction>(doc, model::TOperationKind::Envelopes);
        editing::actions::InsertEnvelope(doc, recipients[i], returnAddress, separate ? 1 : 0);
    }
}

// ---------------------------------------------------------------------------------------------
// TEnvelopeForm

static std::u16string FromStoredSender(std::u16string_view stored)
{
    std::u16string text(stored);
    std::replace(text.begin(), text.end(), u'|', u'\n');
    return text;
}

static std::u16string ToStoredSender(std::u16string_view text)
{
    std::u16string stored;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        stored += text[i] == u'\n' || text[i] == u'\r' ? u'|' : text[i];
    }
    return stored;
}

TEnvelopeForm::TEnvelopeForm(TComponent* owner, TEnvelopeRequest& request, const TEnvelopeShell& shell)
    : TStdDlgForm(owner), m_request(request), m_shell(shell)
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    SetHelpContext(37000);
    RepairEnvelopeOptions(EnvelopeOptions());
    if (m_request.Sender.empty())
        m_request.Sender = FromStoredSender(EnvelopeOptions().RetAddr);
    m_request.OmitSender = EnvelopeOptions().Flags[0] != 0;
    if (auto* combo = Find<TComboBox>("SizeCmbBx")) {
        for (const TEnvelopeSize& size : EnvelopeSizes())
            combo->Items().AddW(host::Utf8ToUtf16(size.Name));
        combo->OnChange = [this, combo](TComponent*) {
            if (m_filling)
                return;
            const int32_t row = combo->ItemIndex();
            if (row >= 0 && size_t(row) < EnvelopeSizes().size()) {
                EnvelopeOptions().Width = EnvelopeSizes()[size_t(row)].Width;
                EnvelopeOptions().Height = EnvelopeSizes()[size_t(row)].Height;
            }
            ShowState();
        };
    }
    auto onClick = [this](const char* name, std::function<void()> action) {
        if (auto* control = Find<TButtonControl>(name))
            control->OnClick = [this, action = std::move(action)](TComponent*) {
                if (m_filling)
                    return;
                ReadControls();
                action();
                ShowState();
            };
    };
    onClick("AddresseeRadBtn1", [this] { m_request.Mode = 1; });
    onClick("AddresseeRadBtn2", [this] { m_request.Mode = 2; });
    onClick("OmitChkBx", [] {});
    onClick("DelivAddrBtn", [this] {
        TEnvAddressList chosen;
        if (EnsureAddressBooks() && ChooseAddresses(u"", chosen, false) && !chosen.empty())
            m_request.Recipient = chosen.front().Address;
    });
    onClick("RetAddrBtn", [this] {
        TEnvAddressList chosen;
        if (EnsureAddressBooks() && ChooseAddresses(u"", chosen, false) && !chosen.empty())
            m_request.Sender = chosen.front().Address;
    });
    onClick("MailListBtn", [this] {
        TEnvAddressList chosen = m_request.Addresses;
        if (EnsureAddressBooks() && ChooseAddresses(u"", chosen, true))
            m_request.Addresses = chosen;
    });
    for (const char* name : {"PrintBtn", "AddToDocBtn", "CloseBtn"})
        if (auto* button = Find<TButton>(name))
            button->OnClick = [this](TComponent* sender) {
                OKBtnClick(sender);
            };
    ShowState();
}

TEnvelopeForm::~TEnvelopeForm() = default;

void TEnvelopeForm::ReadControls()
{
    if (auto* memo = Find<TEdit>("DelivAddrMemo"))
        m_request.Recipient = memo->GetWideCaption();
    if (auto* memo = Find<TEdit>("RetAddrMemo"))
        m_request.Sender = memo->GetWideCaption();
    if (auto* box = Find<TCheckBox>("OmitChkBx"))
        m_request.OmitSender = box->Checked();
    EnvelopeOptions().Flags[0] = m_request.OmitSender ? 1 : 0;
}

void TEnvelopeForm::ShowState()
{
    m_filling = true;
    const bool one = m_request.Mode != 2;
    auto show = [this](const char* name, bool visible) {
        if (auto* control = Find<TControl>(name))
            control->SetVisible(visible);
    };
    for (const char* name : {"DelivAddrLbl", "DelivAddrMemo", "DelivAddrBtn"})
        show(name, one);
    for (const char* name : {"DelivAddr2Lbl", "MailListEdt", "MailListBtn", "DelivAddr3Lbl"})
        show(name, !one);
    if (auto* radio = Find<TRadioButton>(one ? "AddresseeRadBtn1" : "AddresseeRadBtn2"))
        radio->SetChecked(true);
    if (auto* radio = Find<TRadioButton>("AddresseeRadBtn3"))
        radio->SetEnabled(false);
    if (auto* memo = Find<TEdit>("DelivAddrMemo"); memo && memo->GetWideCaption() != m_request.Recipient)
        memo->SetWideCaption(m_request.Recipient);
    if (auto* edit = Find<TEdit>("MailListEdt"))
        edit->SetWideCaption(
            host::Utf8ToUtf16(std::to_string(m_request.Addresses.size()) + " adresse(s) sélectionnée(s)"));
    if (auto* memo = Find<TEdit>("RetAddrMemo")) {
        if (memo->GetWideCaption() != m_request.Sender)
            memo->SetWideCaption(m_request.Sender);
        memo->SetReadOnly(m_request.OmitSender);
    }
    if (auto* box = Find<TCheckBox>("OmitChkBx"))
        box->SetChecked(m_request.OmitSender);
    if (auto* combo = Find<TComboBox>("SizeCmbBx")) {
        const int32_t rows = int32_t(EnvelopeSizes().size());
        const int32_t row = FindEnvelopeSize(EnvelopeOptions().Width, EnvelopeOptions().Height);
        // "Taille personnalisée" is there only while the size matches no row.
        if (row < 0 && combo->Items().Count() == rows)
            combo->Items().AddW(u"Taille personnalisée");
        if (row >= 0 && combo->Items().Count() > rows)
            combo->Items().Delete(rows);
        combo->SetItemIndex(row >= 0 ? row : rows);
    }
    m_filling = false;
}

void TEnvelopeForm::OKBtnClick(TComponent* sender)
{
    ReadControls();
    EnvelopeOptions().RetAddr = ToStoredSender(m_request.Sender);
    const std::string name = sender ? sender->Name() : std::string();
    if (name != "PrintBtn" && name != "AddToDocBtn") {
        SetModalResult(ModalResult::Cancel);
        return;
    }
    const TEnvelopeCheck check = CheckEnvelope(m_request);
    if (!check.Message.empty()) {
        ShowInformation(check.Message);
        if (auto* control = Find<TWinControl>(check.Control); control && control->Visible())
            control->SetFocus();
        SetModalResult(ModalResult::None);
        return;
    }
    if (name == "PrintBtn") {
        model::TDoc* doc = model::CreateDocWithWindow();
        doc->InitNewDocument();
        BuildEnvelopes(*doc, m_request, true);
        const bool printed = m_shell.Print && m_shell.Print(*doc);
        model::DestroyDocument(doc);
        if (!printed) {
            SetModalResult(ModalResult::None);
            return;
        }
    } else {
        model::TDoc* doc = m_shell.AttachTarget ? m_shell.AttachTarget() : nullptr;
        if (!doc) {
            SetModalResult(ModalResult::None);
            return;
        }
        BuildEnvelopes(*doc, m_request, false);
    }
    SetModalResult(ModalResult::Ok);
}

std::function<void(TEnvelopeForm& form)>& EnvelopeFormRunner()
{
    static std::function<void(TEnvelopeForm&)> runner = [](TEnvelopeForm& form) {
        form.ShowModal();
    };
    return runner;
}

void ShowEnvelopes(const TEnvelopeShell& shell)
{
    TEnvelopeRequest request;
    TEnvelopeForm form(nullptr, request, shell);
    EnvelopeFormRunner()(form);
}

} // namespace dialogs
