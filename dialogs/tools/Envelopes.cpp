/*
 * Lets the user describe envelopes, previews them, and prints them or adds them to a document.
 * Paper size, address positions, feed and address fonts live in the stored options record, which
 * changes while the dialog is used; the mode, recipient, address list and sender live in a
 * request. Mode 1 is one recipient, mode 2 a list of addresses, and mode 3 prints envelopes
 * already present in the active document. Changes end in a refresh that writes request and options
 * back to the controls, under a flag that keeps the controls' events from re-entering.
 */
#include "dialogs/tools/Envelopes.h"

#include "dialogs/CommandPictures.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/format/FormatDialogHost.h"
#include "dialogs/format/FontFormat.h"
#include "dialogs/format/FontFormatForm.h"
#include "dialogs/tools/AddressBookDialogs.h"
#include "dialogs/tools/HyphenationDialogs.h"
#include "dialogs/tools/ToolDialogs.h"
#include "docwindow/print/DocPreviewer.h"
#include "files/Save.h"
#include "files/SaveContext.h"
#include "graphics/Bitmap.h"
#include "host/base/TMemory.h"
#include "layout/PagePreview.h"
#include "model/TSection.h"
#include "model/Units.h"
#include "platform/controls/TValEdit.h"
#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/LayoutView.h"
#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TStyle.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TSpeedButton.h"
#include "graphics/Canvas.h"
#include "host/gdi/SystemMetrics.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace dialogs {

using namespace platform;

// Sizes are in twips, 1,440 to the inch: 9 1/2 x 4 1/8 in. is 13,680 x 5,940. The order matters,
// since an index in this table is also the row of the size box.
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

// Matches a size in either orientation, within 20 twips (about a third of a millimetre) on each
// side, so that rounding through a display unit does not lose the row. For example, 9,190 x 12,980
// finds the C5 row, 12,983 x 9,184. The first match wins, and -1 means a custom size.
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

void ChooseEnvelopeSize(TEnvelopeOptions& options, int32_t row)
{
    const std::vector<TEnvelopeSize>& sizes = EnvelopeSizes();
    // The size box can hold one extra row past the table for a custom size; that row, like no
    // selection at all, leaves the options as they are.
    if (row < 0 || size_t(row) >= sizes.size())
        return;
    const TEnvelopeSize& size = sizes[size_t(row)];
    // The long side becomes the width whichever way the table gives it, so an envelope chosen here
    // lies on its long side.
    options.Width = std::max(size.Width, size.Height);
    options.Height = std::min(size.Width, size.Height);
}

std::u16string EnvelopePositionText(int32_t dimension, int32_t position, bool across)
{
    // Positions are in hundredths of a percent, 10,000 being the whole dimension: 4,000 on a width
    // of 12,472 gives 4,988 twips, the fraction dropped. The product is formed in 64 bits before
    // the division.
    const int32_t twips = int32_t(int64_t(dimension) * position / 10000);
    return (across ? u"de la largeur (" : u"de la hauteur (") + model::TwipsToUnitText(twips) + u")";
}

void RepairEnvelopeOptions(TEnvelopeOptions& options)
{
    const TEnvelopeOptions defaults;
    // A value out of range goes back to its default and is not pulled to the nearest limit: a
    // delivery top of 3,999 becomes the default, not 4,000.
    const auto repair = [](int32_t& value, int32_t low, int32_t high, int32_t fallback) {
        if (value < low || value > high)
            value = fallback;
    };
    // From 1 to 22 inches, the same limits as the form's size boxes. The four position ranges
    // below are likewise those of the position boxes, and must change together with them.
    repair(options.Width, 1440, 31680, defaults.Width);
    repair(options.Height, 1440, 31680, defaults.Height);
    repair(options.DaLeft, 0, 8000, defaults.DaLeft);
    repair(options.DaTop, 4000, 8000, defaults.DaTop);
    repair(options.RaLeft, 0, 8000, defaults.RaLeft);
    repair(options.RaTop, 0, 2000, defaults.RaTop);
    // Flags[0] is the omitted sender and Flags[2] the face-up choice, both 0 or 1; Flags[1] is the
    // feed, 0 to 5. They are unsigned in use, so an upper limit is enough.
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
    // Repairs the stored record itself, not a copy, so later readers of the options see the
    // corrected values too.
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

// True only when both styles are there: 36 is the delivery address and 37 the return address. A
// text that brings just one of them is refused by the loader below.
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

// Loads RTF from memory into a document without a window. The caller owns the result and must
// destroy it; when the load fails or a style is lacking, the document is destroyed here and
// nullptr returned.
model::TDoc* LoadStylesFrom(const std::string& rtf)
{
    model::TDoc* doc = model::CreateDocWithoutWindow();
    model::TDocOpeningOptions options;
    model::InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
    // The earlier state is put back rather than plain false, so a caller that had muted the boxes
    // itself still finds them muted.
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

// Tries the styles the user saved, then the built-in ones. A stored text that does not load, or
// lacks one of the two styles, is erased, so the next call goes straight to the built-in text. The
// caller destroys the document returned.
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

static bool IsEnvelopeParagraph(model::TDoc& doc, int32_t paragraph)
{
    // Paragraph numbers worked out from the page layout are checked against the document before
    // they are used.
    if (paragraph < 0 || paragraph >= doc.ParagraphCount())
        return false;
    const model::TStyle* style = doc.Paragraph(paragraph)->GetStyle();
    return style && (style->BuiltInId == 36 || style->BuiltInId == 37);
}

// Works out which paragraphs each page holds, then picks pages in this order: those of a single
// selection, the caret's page, and last the final page of the document. The result always names
// pages, even when no envelope is found; Found tells the two cases apart.
TEnvelopePrintRange FindEnvelopesToPrint(model::TDoc& doc, const std::vector<model::TPageLineBox>& boxes,
                                         int32_t pages, int32_t caretPage)
{
    TEnvelopePrintRange found;
    if (pages <= 0)
        return found;
    const int32_t lastParagraph = doc.LastParagraphOfStory(model::TStory::Main);
    // The paragraphs of each page: from the first one its boxes start with to the one before the next
    // page's first (the last page runs to the end of the main text).
    std::vector<int32_t> from(size_t(pages), -1), to(size_t(pages), -1);
    // Boxes on pages outside the count are ignored. A page without boxes keeps -1 and takes no
    // part in the steps below.
    for (const model::TPageLineBox& box : boxes)
        if (box.Page >= 0 && box.Page < pages) {
            int32_t& first = from[size_t(box.Page)];
            first = first < 0 ? box.FirstParagraph : std::min(first, box.FirstParagraph);
            to[size_t(box.Page)] = std::max(to[size_t(box.Page)], box.FirstParagraph);
        }
    for (int32_t page = 0; page < pages; ++page) {
        if (from[size_t(page)] < 0)
            continue;
        int32_t end = lastParagraph;
        for (int32_t next = page + 1; next < pages; ++next)
            if (from[size_t(next)] >= 0) {
                // If page 0 has boxes starting with paragraphs 0 and 3 and page 1 begins with 7,
                // page 0 runs to 6. If page 1 begins with 3 again, because that paragraph
                // continues there, the maximum keeps 3 on page 0 as well.
                end = std::max(to[size_t(page)], from[size_t(next)] - 1);
                break;
            }
        to[size_t(page)] = end;
    }
    const auto holds = [&](int32_t first, int32_t last) {
        for (int32_t p = std::max(0, first); p <= last; ++p)
            if (IsEnvelopeParagraph(doc, p))
                return true;
        return false;
    };
    // A paragraph that spans pages belongs to several of them: `last` chooses the final one,
    // otherwise the first is taken. A paragraph on no page gives page 0.
    const auto pageOf = [&](int32_t paragraph, bool last) {
        int32_t at = -1;
        for (int32_t page = 0; page < pages; ++page)
            if (from[size_t(page)] >= 0 && from[size_t(page)] <= paragraph && paragraph <= to[size_t(page)]) {
                at = page;
                if (!last)
                    break;
            }
        return std::max(0, at);
    };
    if (doc.Select().HasSingleSelection()) {
        const model::TDocRange& range = doc.Select().Ranges().GetRange(0);
        // The ends are put in order here, since the loop in `holds` finds nothing when the first
        // paragraph comes after the last.
        const int32_t first = std::min(range.Start.Paragraph, range.End.Paragraph);
        const int32_t last = std::max(range.Start.Paragraph, range.End.Paragraph);
        found.Found = holds(first, last);
        found.FirstPage = pageOf(first, false);
        found.LastPage = pageOf(last, true);
        return found;
    }
    // The caret's page may not fit the page count given, so it is brought into range; the early
    // return for no pages keeps the upper limit from being negative.
    const int32_t page = std::clamp(caretPage, 0, pages - 1);
    found.Found = from[size_t(page)] >= 0 && holds(from[size_t(page)], to[size_t(page)]);
    found.FirstPage = found.LastPage = page;
    // The search goes on to the last page only when nothing is selected and the caret is in the
    // main text.
    if (found.Found || doc.Select().HasSelection() || doc.Select().Caret.Paragraph > lastParagraph)
        return found;
    // Envelopes at the end of the document: the caret goes to them.
    const int32_t lastPage = pages - 1;
    // With a single page, the last page is the one already tested, so there is nothing more to
    // look for.
    if (lastPage >= 1 && from[size_t(lastPage)] >= 0 && holds(from[size_t(lastPage)], to[size_t(lastPage)])) {
        model::TDocPosition end;
        doc.LastCharOfParagraph(end, lastParagraph);
        // This changes the document's caret, not just the result. The anchor moves with it so that
        // no selection opens between the old place and the new one.
        doc.Select().Caret = end;
        doc.Select().SelectionAnchor = end;
        found = {true, lastPage, lastPage};
    }
    return found;
}

TEnvelopePrintRange FindEnvelopesToPrint(model::TDoc& doc)
{
    model::TViewServices& view = model::Services().View();
    return FindEnvelopesToPrint(doc, view.PageLineBoxes(doc), view.LaidOutPageCount(doc),
                                doc.Select().Caret.Page);
}

static bool IsBlank(std::u16string_view text)
{
    return text.find_first_not_of(u" \t\r\n") == std::u16string_view::npos;
}

// Reports the first failure only, with the name of the control to focus; an empty message means
// the request can be used. The numbers in the size and position boxes are not looked at here but
// in ValidateNumbers.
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

// Adds one envelope per recipient at the end of the main text. Callers pass `separate` as true for
// a new document holding nothing but envelopes, and false for a document the envelopes are added
// to.
void BuildEnvelopes(model::TDoc& doc, const TEnvelopeRequest& request, bool separate)
{
    model::TDocPosition end;
    doc.LastCharOfParagraph(end, doc.LastParagraphOfStory(model::TStory::Main));
    // InsertEnvelope receives no position, so the selection is cleared and the caret placed at the
    // end before the first call.
    doc.Select().ClearSelection(0);
    doc.Select().Caret = end;
    doc.Select().SelectionAnchor = end;
    const std::u16string sender = request.Sender;
    // A null pointer, not an empty text, stands for an omitted return address.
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
        // Created before the insertion and destroyed at the end of each turn, so one chained
        // action covers exactly one envelope.
        if (i > 0)
            chained = std::make_unique<editing::TChainedAction>(doc, model::TOperationKind::Envelopes);
        editing::actions::InsertEnvelope(doc, recipients[i], returnAddress, separate ? 1 : 0);
    }
}

// ---------------------------------------------------------------------------------------------
// TEnvelopeForm

static std::u16string FromStoredSender(std::u16string_view stored)
{
    // The options keep the sender on one line, with "|" for each line break; this turns the bars
    // back into line feeds.
    std::u16string text(stored);
    std::replace(text.begin(), text.end(), u'|', u'\n');
    return text;
}

static std::u16string ToStoredSender(std::u16string_view text)
{
    std::u16string stored;
    for (size_t i = 0; i < text.size(); ++i) {
        // In a CR LF pair only the line feed writes a bar, so a break does not count twice: "A",
        // CR, LF, "B" becomes "A|B". A lone CR or LF gives one bar as well.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        stored += text[i] == u'\n' || text[i] == u'\r' ? u'|' : text[i];
    }
    return stored;
}

// Connects the controls, notes the design-time places, looks for envelopes in the active document,
// and only then shows the state. The order matters: the first showing writes the options into the
// boxes and may rearrange the form.
TEnvelopeForm::TEnvelopeForm(TComponent* owner, TEnvelopeRequest& request, const TEnvelopeShell& shell)
    : TStdDlgForm(owner), m_request(request), m_shell(shell)
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    // The dialog's own three buttons stand for the standard row.
    Buttons().ButtonSet = 0;
    Buttons().RebuildButtons();
    SetHelpContext(37000);
    // Done before any control reads the options, so the boxes' limits and the feed number can be
    // relied on from here on.
    RepairEnvelopeOptions(EnvelopeOptions());
    // A sender given in the request wins over the stored one, whereas the omit choice is taken
    // from the options in both cases.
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
            // The custom-size row lies past the table and leaves the size alone. For a real row,
            // marking the boxes undefined forces ShowState to write them, since it otherwise
            // leaves invalid text in place.
            if (row >= 0 && size_t(row) < EnvelopeSizes().size()) {
                ChooseEnvelopeSize(EnvelopeOptions(), row);
                // The boxes show the row's size, even over what the user was typing.
                for (const char* name : {"WidthUpDnEdt", "HeightUpDnEdt"})
                    if (auto* edit = Find<TUpDownEdit>(name))
                        edit->SetUndefined(true);
            }
            ShowState();
        };
    }
    // The size in the display unit, the positions in percent with two decimals, a step of 1 %.
    for (const char* name : {"WidthUpDnEdt", "HeightUpDnEdt"})
        if (auto* edit = Find<TUpDownEdit>(name)) {
            edit->SetUnitTail();
            // The boxes count in the display unit, so the twip limits are converted; options and
            // checks stay in twips.
            edit->SetMin(model::TwipsToUnits(1440));
            edit->SetMax(model::TwipsToUnits(31680));
            // Empty until the first showing writes the option.
            edit->SetUndefined(true);
            edit->OnValChange = [this](TComponent* sender) {
                NumberChanged(sender);
            };
        }
    struct TPositionBox {
        const char* Name;
        int32_t Min, Max;
    };
    for (const TPositionBox& box :
         {TPositionBox{"DelivAddrLeftUpDnEdt", 0, 8000}, TPositionBox{"DelivAddrTopUpDnEdt", 4000, 8000},
          TPositionBox{"RetAddrLeftUpDnEdt", 0, 8000}, TPositionBox{"RetAddrTopUpDnEdt", 0, 2000}})
        if (auto* edit = Find<TUpDownEdit>(box.Name)) {
            // The box holds hundredths of a percent, as the options do: a value of 4,000 reads as
            // 40 with two decimals, and no conversion is needed in either direction.
            edit->SetSepDigits(2);
            edit->SetTailString(u" %");
            edit->SetMin(box.Min);
            edit->SetMax(box.Max);
            edit->Increment = 100;
            edit->SetUndefined(true);
            edit->OnValChange = [this](TComponent* sender) {
                NumberChanged(sender);
            };
        }
    // The numbers are the built-in style ids that EditAddressFont looks up. The id is copied under
    // a new name in the capture because a structured binding cannot be captured directly before
    // C++20.
    for (const auto& [name, style] : {std::pair{"DelivAddrFntBtn", 36}, std::pair{"RetAddrFntBtn", 37}})
        if (auto* button = Find<TButton>(name))
            button->OnClick = [this, fontStyle = style](TComponent*) {
                if (!m_filling)
                    EditAddressFont(fontStyle);
            };
    if (auto* preview = Find<TPaintBox>("PreviewPaintBx")) {
        preview->OnPaint = [this](TComponent*) {
            PaintPreview();
        };
        preview->OnClick = [this](TComponent*) {
            ShowZoomedPreview();
        };
    }
    if (auto* zoom = Find<TSpeedButton>("ZoomBtn")) {
        ShowPictureOnButton(*zoom, ZoomPicture);
        zoom->OnClick = [this](TComponent*) {
            ShowZoomedPreview();
        };
    }
    for (const char* name : {"DelivAddrBtn", "RetAddrBtn", "MailListBtn"})
        if (auto* button = Find<TSpeedButton>(name))
            ShowPictureOnButton(*button, AddressBookPicture);
    // Wraps an action in the common cycle: read the controls, change the request or options, show
    // the state. An action therefore need not refresh anything itself.
    auto onClick = [this](const char* name, std::function<void()> action) {
        if (auto* control = Find<TControl>(name))
            control->OnClick = [this, action = std::move(action)](TComponent*) {
                // Controls set by ShowState can raise this event; without the test they would
                // start a second cycle inside the first.
                if (m_filling)
                    return;
                // Reading comes first because ShowState writes the request back into the boxes,
                // which would drop text typed since the last reading.
                ReadControls();
                action();
                ShowState();
            };
    };
    onClick("AddresseeRadBtn1", [this] { m_request.Mode = 1; });
    onClick("AddresseeRadBtn2", [this] { m_request.Mode = 2; });
    // The action is empty on purpose: ReadControls already copies the check box into the request
    // and the options.
    onClick("OmitChkBx", [] {});
    onClick("DelivAddrBtn", [this] {
        TEnvAddressList chosen;
        // The chooser opens only once the address books are available. A cancelled or empty choice
        // keeps the recipient already typed.
        if (EnsureAddressBooks() && ChooseAddresses(u"", chosen, false) && !chosen.empty())
            m_request.Recipient = chosen.front().Address;
    });
    onClick("RetAddrBtn", [this] {
        TEnvAddressList chosen;
        if (EnsureAddressBooks() && ChooseAddresses(u"", chosen, false) && !chosen.empty())
            m_request.Sender = chosen.front().Address;
    });
    onClick("MailListBtn", [this] {
        // Starts from the present list. Unlike the single-address buttons, an accepted empty
        // choice is taken and empties the list; CheckEnvelope then asks for addresses.
        TEnvAddressList chosen = m_request.Addresses;
        if (EnsureAddressBooks() && ChooseAddresses(u"", chosen, true))
            m_request.Addresses = chosen;
    });
    // These three share one handler that tells them apart by name. They bypass the cycle above,
    // since the handler does its own reading and may close the form.
    for (const char* name : {"PrintBtn", "AddToDocBtn", "CloseBtn"})
        if (auto* button = Find<TButton>(name))
            button->OnClick = [this](TComponent* sender) {
                OKBtnClick(sender);
            };
    onClick("AddresseeRadBtn3", [this] { m_request.Mode = 3; });
    onClick("FaceUpRadBtn", [] { EnvelopeOptions().Flags[2] = 1; });
    onClick("FaceDnRadBtn", [] { EnvelopeOptions().Flags[2] = 0; });
    // Feeds count from 0 in the options but from 1 in the control names: feed 0 is "Feed1LstBx".
    // Each handler keeps its own copy of the number, as the loop variable is gone when it runs.
    for (int32_t feed = 0; feed < 6; ++feed)
        if (auto* box = Find<TPaintBox>(("Feed" + std::to_string(feed + 1) + "LstBx").c_str())) {
            box->OnPaint = [this, feed](TComponent*) {
                PaintFeed(feed);
            };
            box->OnClick = [this, feed](TComponent*) {
                EnvelopeOptions().Flags[1] = uint8_t(feed);
                ShowState();
            };
        }
    // The design-time places, for the way back from the compact arrangement.
    for (const char* name : {"FeedGrpBx", "PrintBtn", "CloseBtn"})
        if (auto* control = Find<TControl>(name))
            m_designPlaces.emplace_back(control, control->BoundsRect());
    // Must be taken before the first ShowState, which in mode 3 moves those controls and sets
    // another height.
    m_designHeight = ClientHeight();
    // Envelopes already in the active document are offered first.
    m_active = m_shell.ActiveDocument ? m_shell.ActiveDocument() : nullptr;
    if (m_active)
        m_found = FindEnvelopesToPrint(*m_active);
    // Mode 3 is kept or chosen only when envelopes were found; a request that arrives with it
    // otherwise falls back to mode 1. Mode 2 survives when nothing was found.
    if (m_found.Found)
        m_request.Mode = 3;
    else if (m_request.Mode == 3)
        m_request.Mode = 1;
    ShowState();
    // The focus is set after ShowState because only then has the memo its visible state for this
    // mode.
    if (m_request.Mode == 1)
        if (auto* memo = Find<TWinControl>("DelivAddrMemo"))
            SetActiveControl(memo);
}

void TEnvelopeForm::PaintFeed(int32_t feed)
{
    auto* box = Find<TPaintBox>(("Feed" + std::to_string(feed + 1) + "LstBx").c_str());
    if (!box)
        return;
    graphics::TCanvas& canvas = box->Canvas();
    const host::TRect rect{0, 0, box->Width(), box->Height()};
    canvas.FillRectColor(graphics::TColor(host::GetSysColor(host::syscolor::Window)), rect);
    const bool faceUp = EnvelopeOptions().Flags[2] != 0;
    // A centred square that leaves at least 3 pixels free on each side for the frames. A box of 60
    // x 40 gets a square of 34 at (13, 3); a tiny box gives 0 rather than a negative side.
    const int32_t side = std::max(0, std::min(rect.Width(), rect.Height()) - 6);
    const int32_t left = (rect.Width() - side) / 2, top = (rect.Height() - side) / 2;
    if (m_shell.PaintPicture)
        m_shell.PaintPicture(canvas, {left, top, left + side, top + side}, EnvelopeFeedPicture(feed, faceUp));
    if (EnvelopeOptions().Flags[1] == feed) {
        // The chosen feed: two frames in the highlight colour.
        const graphics::TColor highlight(host::GetSysColor(host::syscolor::Highlight));
        for (int32_t inset : {1, 2}) {
            const host::TRect frame{inset, inset, rect.Right - inset, rect.Bottom - inset};
            canvas.FillRectColor(highlight, {frame.Left, frame.Top, frame.Right, frame.Top + 1});
            canvas.FillRectColor(highlight, {frame.Left, frame.Bottom - 1, frame.Right, frame.Bottom});
            canvas.FillRectColor(highlight, {frame.Left, frame.Top, frame.Left + 1, frame.Bottom});
            canvas.FillRectColor(highlight, {frame.Right - 1, frame.Top, frame.Right, frame.Bottom});
        }
    }
}

void TEnvelopeForm::Arrange(bool compact)
{
    // ShowState calls this at every refresh, so the controls move only when the arrangement really
    // changes.
    if (compact == m_compact)
        return;
    m_compact = compact;
    // Both directions start from the design-time places. The compact positions are computed from
    // there, so switching back and forth does not add up shifts.
    for (const auto& [control, place] : m_designPlaces)
        control->SetBoundsRect(place);
    if (compact) {
        // The feed panel under the three modes, "I&mprimer" and "Fermer" under it, at the modes' margin.
        int32_t left = 0, top = 0, gap = 8;
        if (auto* last = Find<TControl>("AddresseeRadBtn3")) {
            left = last->Left();
            // Half the radio button's height, but at least 8 pixels, so the spacing follows the
            // scaled layout: a height of 20 gives a gap of 10.
            gap = std::max(gap, last->Height() / 2);
            top = last->BoundsRect().Bottom + gap;
        }
        if (auto* group = Find<TControl>("FeedGrpBx")) {
            group->SetBounds(left, top, group->Width(), group->Height());
            top = group->BoundsRect().Bottom + gap;
        }
        for (const char* name : {"PrintBtn", "CloseBtn"})
            if (auto* button = Find<TControl>(name)) {
                button->SetBounds(left, top, button->Width(), button->Height());
                top += button->Height() + gap / 2;
            }
        // `top` has advanced past each control that exists, so the form ends one gap below the
        // half gap after the last button.
        SetClientHeight(top + gap);
    } else {
        SetClientHeight(m_designHeight);
    }
}

TEnvelopeForm::~TEnvelopeForm() = default;

// Takes the two addresses and the omit box only; the sizes and positions reach the options through
// NumberChanged. A missing control leaves its part of the request unchanged.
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

// Writes the request and the options to the controls, and picks which of them the mode shows. It
// reads nothing back, so callers with fresh input must store it first.
void TEnvelopeForm::ShowState()
{
    // Set for the whole refresh and cleared on the last line. An early return added in between
    // would leave the flag set and the handlers that test it dead.
    m_filling = true;
    const bool compact = m_request.Mode == 3;
    const bool one = m_request.Mode == 1;
    auto show = [this](const char* name, bool visible) {
        if (auto* control = Find<TControl>(name))
            control->SetVisible(visible);
    };
    for (const char* name : {"DelivAddrLbl", "DelivAddrMemo", "DelivAddrBtn"})
        show(name, one);
    for (const char* name : {"DelivAddr2Lbl", "MailListEdt", "MailListBtn", "DelivAddr3Lbl"})
        show(name, m_request.Mode == 2);
    for (const char* name : {"RetAddrLbl", "RetAddrMemo", "RetAddrBtn", "OmitChkBx", "SizeLbl", "SizeCmbBx",
                             "AddToDocBtn", "WidthLbl", "WidthUpDnEdt", "HeightLbl", "HeightUpDnEdt",
                             "DelivPosGrpBx", "RetPosGrpBx", "PreviewLbl", "PreviewPaintBx", "ZoomBtn"})
        show(name, !compact);
    const char* modes[] = {"AddresseeRadBtn1", "AddresseeRadBtn2", "AddresseeRadBtn3"};
    // A mode outside 1 to 3 is brought into range so that the array is not read past its ends.
    if (auto* radio = Find<TRadioButton>(modes[std::clamp(m_request.Mode, 1, 3) - 1]))
        radio->SetChecked(true);
    // The third mode can be chosen only when the search made at construction found envelopes.
    if (auto* radio = Find<TRadioButton>("AddresseeRadBtn3"))
        radio->SetEnabled(m_found.Found);
    const bool faceUp = EnvelopeOptions().Flags[2] != 0;
    if (auto* radio = Find<TRadioButton>(faceUp ? "FaceUpRadBtn" : "FaceDnRadBtn"))
        radio->SetChecked(true);
    // All six are repainted, since the frame moves from one box to another and the pictures depend
    // on the face-up choice.
    for (int32_t feed = 0; feed < 6; ++feed)
        if (auto* box = Find<TPaintBox>(("Feed" + std::to_string(feed + 1) + "LstBx").c_str()))
            box->Invalidate();
    Arrange(compact);
    // Written only when the text differs, so a refresh leaves alone a box that already matches.
    if (auto* memo = Find<TEdit>("DelivAddrMemo"); memo && memo->GetWideCaption() != m_request.Recipient)
        memo->SetWideCaption(m_request.Recipient);
    if (auto* edit = Find<TEdit>("MailListEdt"))
        edit->SetWideCaption(
            host::Utf8ToUtf16(std::to_string(m_request.Addresses.size()) + " adresse(s) sélectionnée(s)"));
    if (auto* memo = Find<TEdit>("RetAddrMemo")) {
        if (memo->GetWideCaption() != m_request.Sender)
            memo->SetWideCaption(m_request.Sender);
        // The omitted sender stays visible but cannot be edited, and returns to use when the box
        // is unticked.
        memo->SetReadOnly(m_request.OmitSender);
    }
    if (auto* box = Find<TCheckBox>("OmitChkBx"))
        box->SetChecked(m_request.OmitSender);
    if (auto* combo = Find<TComboBox>("SizeCmbBx")) {
        const int32_t rows = int32_t(EnvelopeSizes().size());
        // The table has 22 rows, 0 to 21, so the custom row, when present, is row 22. Comparing
        // the count with the table's size tells whether it is there, which keeps it from being
        // added twice or a real row from being deleted.
        const int32_t row = FindEnvelopeSize(EnvelopeOptions().Width, EnvelopeOptions().Height);
        // "Taille personnalisée" is there only while the size matches no row.
        if (row < 0 && combo->Items().Count() == rows)
            combo->Items().AddW(u"Taille personnalisée");
        if (row >= 0 && combo->Items().Count() > rows)
            combo->Items().Delete(rows);
        combo->SetItemIndex(row >= 0 ? row : rows);
    }
    // A box shows its option unless it holds what the user is typing.
    const TEnvelopeOptions& options = EnvelopeOptions();
    const auto showNumber = [this](const char* name, int32_t value, bool length) {
        auto* edit = Find<TUpDownEdit>(name);
        // Text that is not valid yet is left as typed. An undefined box is written in any case,
        // which is how the first showing and a newly chosen size get through.
        if (!edit || !(edit->Undefined() || edit->IsValid()))
            return;
        // Lengths are compared in twips, after the box's own conversion. A width just typed equals
        // the option it produced, so it is not rewritten in a rounded form while the user is still
        // typing.
        if (length && (edit->Undefined() || edit->GetTwips() != value))
            edit->SetTwips(value);
        else if (!length && (edit->Undefined() || edit->Value() != value))
            edit->SetValue(value);
    };
    showNumber("WidthUpDnEdt", options.Width, true);
    showNumber("HeightUpDnEdt", options.Height, true);
    showNumber("DelivAddrLeftUpDnEdt", options.DaLeft, false);
    showNumber("DelivAddrTopUpDnEdt", options.DaTop, false);
    showNumber("RetAddrLeftUpDnEdt", options.RaLeft, false);
    showNumber("RetAddrTopUpDnEdt", options.RaTop, false);
    const auto label = [this](const char* name, std::u16string text) {
        if (auto* control = Find<TLabel>(name))
            control->SetWideCaption(text);
    };
    label("DelivAddrLeftLbl2", EnvelopePositionText(options.Width, options.DaLeft, true));
    label("DelivAddrTopLbl2", EnvelopePositionText(options.Height, options.DaTop, false));
    label("RetAddrLeftLbl2", EnvelopePositionText(options.Width, options.RaLeft, true));
    label("RetAddrTopLbl2", EnvelopePositionText(options.Height, options.RaTop, false));
    // Disabling these also takes the two return position boxes out of ValidateNumbers, so a wrong
    // number there cannot hold up an envelope without a sender.
    for (const char* name : {"RetAddrLeftUpDnEdt", "RetAddrTopUpDnEdt", "RetAddrFntBtn"})
        if (auto* control = Find<TControl>(name))
            control->SetEnabled(!m_request.OmitSender);
    if (auto* preview = Find<TPaintBox>("PreviewPaintBx"))
        preview->Invalidate();
    m_filling = false;
}

void TEnvelopeForm::NumberChanged(TComponent* sender)
{
    auto* edit = dynamic_cast<TUpDownEdit*>(sender);
    // While the text is not a valid number the option keeps its last good value, and the preview
    // with it. The flag test ignores changes made by ShowState.
    if (m_filling || !edit || !edit->IsValid())
        return;
    TEnvelopeOptions& options = EnvelopeOptions();
    const std::string name = edit->Name();
    // The clamp covers the conversion from the display unit, which can land slightly outside the
    // limits; the stored size thus stays within what RepairEnvelopeOptions accepts.
    if (name == "WidthUpDnEdt")
        options.Width = std::clamp(edit->GetTwips(), 1440, 31680);
    else if (name == "HeightUpDnEdt")
        options.Height = std::clamp(edit->GetTwips(), 1440, 31680);
    else if (name == "DelivAddrLeftUpDnEdt")
        options.DaLeft = edit->Value();
    else if (name == "DelivAddrTopUpDnEdt")
        options.DaTop = edit->Value();
    else if (name == "RetAddrLeftUpDnEdt")
        options.RaLeft = edit->Value();
    else if (name == "RetAddrTopUpDnEdt")
        options.RaTop = edit->Value();
    ReadControls();
    ShowState();
}

// Stops at the first box that fails. Hidden, disabled and undefined boxes are passed over, because
// their text plays no part in the envelope.
bool TEnvelopeForm::ValidateNumbers()
{
    for (const char* name : {"WidthUpDnEdt", "HeightUpDnEdt", "DelivAddrLeftUpDnEdt", "DelivAddrTopUpDnEdt",
                             "RetAddrLeftUpDnEdt", "RetAddrTopUpDnEdt"})
        if (auto* edit = Find<TUpDownEdit>(name);
            edit && edit->Visible() && edit->Enabled() && !edit->Undefined() && !edit->Validate())
            return false;
    return true;
}

void TEnvelopeForm::PaintPreview()
{
    auto* box = Find<TPaintBox>("PreviewPaintBx");
    if (!box)
        return;
    const TEnvelopeOptions& options = EnvelopeOptions();
    // The drawing needs no document: a page with the envelope's size and the address marks are
    // enough, so it can follow each change of a number.
    model::TPageParams page{};
    page.PaperWidth = options.Width;
    page.PaperHeight = options.Height;
    page.Orientation = 1;
    layout::TEnvelopeMarks marks;
    // Handed over as stored, in hundredths of a percent of the page, not in twips.
    marks.DeliveryLeft = options.DaLeft;
    marks.DeliveryTop = options.DaTop;
    marks.ReturnLeft = options.RaLeft;
    marks.ReturnTop = options.RaTop;
    marks.OmitReturn = m_request.OmitSender;
    graphics::TCanvas& canvas = box->Canvas();
    canvas.Brush().SetColor(graphics::TColor(host::GetSysColor(host::syscolor::BtnFace)));
    layout::PaintPagePreview(canvas, {0, 0, box->Width(), box->Height()}, page, nullptr, nullptr,
                             model::TApplyTo::WholeDocument, layout::PreviewFlag::Envelope, &marks);
}

void TEnvelopeForm::ShowZoomedPreview()
{
    // In mode 3 the form describes no envelope of its own, so there is nothing to enlarge.
    if (m_request.Mode != 1 && m_request.Mode != 2)
        return;
    ReadControls();
    const TEnvelopeCheck check = CheckEnvelope(m_request);
    if (!check.Message.empty()) {
        ShowInformation(check.Message);
        if (auto* control = Find<TWinControl>(check.Control); control && control->Visible())
            control->SetFocus();
        return;
    }
    if (!ValidateNumbers())
        return;
    // One envelope: the recipient, or the first address chosen.
    TEnvelopeRequest one = m_request;
    // Copied so that the user's list and mode are untouched. Taking the first address relies on
    // CheckEnvelope having refused an empty list above.
    if (one.Mode == 2) {
        one.Mode = 1;
        one.Recipient = m_request.Addresses.front().Address;
        one.Addresses.clear();
    }
    // The page is built in a temporary document by the same routine that prints, then drawn into a
    // bitmap. The document can be destroyed before the window opens, since only the bitmap is
    // shown.
    model::TDoc* doc = model::CreateDocWithoutWindow();
    doc->InitNewDocument();
    BuildEnvelopes(*doc, one, true);
    graphics::TBitmap page;
    docwindow::RenderFirstPage(*doc, page, false);
    model::DestroyDocument(doc);
    if (!page.Empty())
        ShowImagePreviewWindow(page, u"Enveloppes", false);
}

// Edits the font of one address style in a temporary document, then saves that document as RTF
// into the options. The text carries both styles, so a change to one keeps the other's earlier
// font.
void TEnvelopeForm::EditAddressFont(int32_t styleId)
{
    model::TDoc* doc = LoadEnvelopeStyleDocument();
    if (!doc)
        return;
    model::TStyleList& styles = doc->Styles();
    const int32_t index = styles.IndexOfBuiltIn(styleId);
    if (index >= 0) {
        model::TStyle& style = styles.At(index);
        // The dialog gets a copy; the style, and then the stored text, change only when the user
        // accepts.
        model::TCharFormat format = style.CharFormat;
        if (ShowFontFormatDialog(format, FontDialogFlag::MayStayUnset, 9000, LocalFormatDialogHost())) {
            style.CharFormat = format;
            // Both styles as one line of RTF.
            host::TMemory rtf;
            files::TDocSavingOptions saving;
            files::InitFileSavingOptions(*doc, saving);
            saving.Target = files::TSaveTarget::Memory;
            saving.Format = model::DocFormat::Rtf;
            saving.Flags = files::SavingFlag::Copy;
            saving.Memory = &rtf;
            // When the save fails, the options keep their previous text and the new font is lost
            // with the temporary document.
            if (files::SaveDocument(*doc, saving).IsOk()) {
                std::string text(reinterpret_cast<const char*>(rtf.Data()), rtf.Size());
                // Raw line breaks carry no meaning in RTF source, where paragraphs are marked by
                // control words, so removing them changes only the layout of the text and not the
                // styles.
                text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
                text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
                EnvelopeOptions().AddrFont = std::move(text);
            }
        }
    }
    model::DestroyDocument(doc);
}

// Serves the three buttons. A result of None keeps the dialog open after a refusal or a failed
// print, and Ok is set only once the envelopes were printed or added.
void TEnvelopeForm::OKBtnClick(TComponent* sender)
{
    ReadControls();
    // The sender is stored whichever button was pressed, "CloseBtn" included, and so is proposed
    // again next time.
    EnvelopeOptions().RetAddr = ToStoredSender(m_request.Sender);
    const std::string name = sender ? sender->Name() : std::string();
    // Any other sender, or none at all, counts as closing the dialog.
    if (name != "PrintBtn" && name != "AddToDocBtn") {
        SetModalResult(ModalResult::Cancel);
        return;
    }
    TEnvelopePrint print;
    print.Feed = EnvelopeOptions().Flags[1];
    print.FaceUp = EnvelopeOptions().Flags[2] != 0;
    if (m_request.Mode == 3) {
        // The envelopes found in the active document; nothing to check.
        print.FirstPage = m_found.FirstPage;
        print.LastPage = m_found.LastPage;
        // Mode 3 can only print: another button, no active document, an unset callback or a
        // refused print all leave the dialog open.
        if (name != "PrintBtn" || !m_active || !m_shell.Print || !m_shell.Print(*m_active, print)) {
            SetModalResult(ModalResult::None);
            return;
        }
        SetModalResult(ModalResult::Ok);
        return;
    }
    // The same two checks, in the same order, as before the enlarged preview: the texts first,
    // then the numbers.
    const TEnvelopeCheck check = CheckEnvelope(m_request);
    if (!check.Message.empty()) {
        ShowInformation(check.Message);
        if (auto* control = Find<TWinControl>(check.Control); control && control->Visible())
            control->SetFocus();
        SetModalResult(ModalResult::None);
        return;
    }
    if (!ValidateNumbers()) {
        SetModalResult(ModalResult::None);
        return;
    }
    if (name == "PrintBtn") {
        // Printing uses a document of its own, made with a window, which is destroyed as soon as
        // the callback returns. The callback must therefore be finished with it by then.
        model::TDoc* doc = model::CreateDocWithWindow();
        doc->InitNewDocument();
        BuildEnvelopes(*doc, m_request, true);
        const bool printed = m_shell.Print && m_shell.Print(*doc, print);
        model::DestroyDocument(doc);
        if (!printed) {
            SetModalResult(ModalResult::None);
            return;
        }
    } else {
        // The target comes from the shell and is not destroyed here. A null result adds nothing
        // and keeps the dialog open.
        model::TDoc* doc = m_shell.AttachTarget ? m_shell.AttachTarget() : nullptr;
        if (!doc) {
            SetModalResult(ModalResult::None);
            return;
        }
        // False, because this document has content of its own beside the envelopes.
        BuildEnvelopes(*doc, m_request, false);
    }
    // A new recipient may go into an address book.
    if (m_request.Mode == 1)
        RememberEnvelopeAddress(m_request.Recipient);
    SetModalResult(ModalResult::Ok);
}

void ShowEnvelopes(const TEnvelopeShell& shell)
{
    // Declared before the form so that it outlives it. The modal result is not needed, since the
    // buttons have already done the work when the form closes.
    TEnvelopeRequest request;
    TEnvelopeForm form(nullptr, request, shell);
    platform::RunModal(form);
}

} // namespace dialogs
