/*
 * Shows a document's formatting as hyperlinked text, with a combo box choosing between the
 * insertion point or selection and a wider scope. Refresh is the centre: it compares a stamp of
 * the document and options, then regenerates the text only when needed and keeps the scroll
 * position per document. Link clicks, hints and hovering are passed to the reveal functions
 * together with the host's active document. The m_ready flag is false while the panel updates
 * itself, so its own changes to the combo box are not taken for the user's.
 */
#include "panels/board/TRevealPanel.h"

#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "layout/PanelPreview.h"
#include "model/TDoc.h"
#include "model/Units.h"
#include "panels/board/RevealText.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/THyperBox.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/InterfaceLook.h"
#include "platform/ui/THintWindow.h"

#include <algorithm>

namespace panels::board {

static constexpr int32_t RevealGap = 3;
static constexpr int32_t RevealComboHeight = 22;
/// "Aperçu dans le document" of the board's pages: bit 0x200 of the view flags.
static constexpr uint32_t RevealPreviewsFlag = 0x200;

TRevealPanel::TRevealPanel(platform::TComponent* owner, TBoardHost& host)
    : platform::TCustomControl(owner), m_host(host)
{
    SetNoEraseBackground(true);
    SetName("RevealPanel");
    m_scopeBox = new platform::TComboBox(this);
    m_scopeBox->SetName("RevealScope");
    m_scopeBox->SetParent(this);
    m_scopeBox->SetStyle(platform::csDropDownList);
    m_scopeBox->Items().AddW(u"au point d'insertion");
    m_scopeBox->Items().AddW(u"de tout le document");
    m_scopeBox->SetItemIndex(0);
    m_scopeBox->OnChange = [this](platform::TComponent*) {
        // Without this guard, a change event raised while Refresh sets the combo box would write
        // the option back and request another update.
        if (!m_ready)
            return;
        platform::TGeneralOptions& general = platform::GeneralOptions();
        // Only the WholeDocument bit changes; the other general flags keep their values.
        general.Flags = m_scopeBox->ItemIndex() == 1 ? general.Flags | revealoption::WholeDocument
                                                     : general.Flags & ~revealoption::WholeDocument;
        m_host.RequestInterfaceUpdate();
    };
    m_box = new platform::THyperBox(this);
    m_box->SetName("RevealText");
    m_box->Border = false;
    m_box->SetParent(this);
    // The document is looked up at each click rather than captured, so the link acts on whichever
    // one is active then. A negative key state means Ctrl is held down.
    m_box->OnLinkClick = [this](const platform::THyperBoxHLink* link, host::TPoint, bool) {
        if (model::TDoc* doc = m_host.ActiveDocument(); doc && link)
            RunRevealLink(m_host, *doc, link->Number1, link->Number2, link->Hint,
                          host::GetKeyState(host::vk::Control) < 0);
    };
    m_box->OnLinkHint = [this](platform::THintInfo& info, int32_t key, int32_t second) {
        if (model::TDoc* doc = m_host.ActiveDocument())
            info.Text = host::Utf16ToUtf8(RevealLinkHint(*doc, key, second));
    };
    m_box->OnLinkCursor = [](int32_t key) {
        return RevealLinkCursor(key);
    };
    m_box->OnHotChange = [this](platform::TComponent*) {
        model::TDoc* doc = m_host.ActiveDocument();
        if (!doc)
            return;
        const platform::THyperBoxHLink* link = m_box->HotLink();
        const bool previews = (platform::ViewOptions().Flags & RevealPreviewsFlag) != 0;
        // A key of -1 reports that no link is under the pointer.
        RevealHoverPreview(*doc, link ? link->Number1 : -1, link ? link->Number2 : 0, previews);
    };
    ApplyColours();
    m_ready = true;
}

// The child controls are not deleted here, so they can outlast this body. Detaching the handlers
// keeps a late event from calling into a panel that is being destroyed.
TRevealPanel::~TRevealPanel()
{
    m_box->OnHotChange = nullptr;
    m_box->OnLinkClick = nullptr;
    m_box->OnLinkHint = nullptr;
    m_box->OnLinkCursor = nullptr;
    m_scopeBox->OnChange = nullptr;
}

const char* TRevealPanel::ClassName() const
{
    return "TRevealPanel";
}

const std::u16string& TRevealPanel::Text() const
{
    return m_box->Text;
}

// Goes through the same handler as a real click, so the Ctrl state is still read from the
// keyboard. Only the first link with both numbers runs; with no match nothing happens.
void TRevealPanel::ClickLink(int32_t key, int32_t second)
{
    for (const platform::THyperBoxHLink& link : m_box->Links())
        if (link.Number1 == key && link.Number2 == second) {
            m_box->OnLinkClick(&link, {}, false);
            return;
        }
}

void TRevealPanel::Arrange()
{
    // The size is recorded even when the width is zero, so Refresh calls this again only after the
    // size has changed.
    m_arrangedWidth = ClientWidth();
    m_arrangedHeight = ClientHeight();
    if (m_arrangedWidth <= 0)
        return;
    const int32_t comboTop = model::PanelHeaderHeight();
    m_scopeBox->SetBounds(RevealGap, comboTop, std::max(0, m_arrangedWidth - 2 * RevealGap),
                          RevealComboHeight);
    const int32_t boxTop = comboTop + RevealComboHeight + RevealGap;
    int32_t height = std::max(0, m_arrangedHeight - boxTop);
    // Trims the box to whole lines so that no line is cut off at the bottom: 255 pixels with a
    // line height of 16 become 240. The test also prevents a division by zero.
    if (const int32_t line = m_box->GetLineHeight(); line > 0)
        height -= height % line;
    m_box->SetBounds(0, boxTop, m_arrangedWidth, height);
    m_box->LayoutText(0, &m_topLine);
    Invalidate();
}

void TRevealPanel::Refresh(model::TDoc* doc)
{
    if (doc && layout::PanelPreviewStage(*doc) != 0)
        return;
    m_ready = false;
    // Done before the stamp test, because a resized panel needs a new layout even when its text is
    // still current.
    if (ClientWidth() != m_arrangedWidth || ClientHeight() != m_arrangedHeight)
        Arrange();
    const TRevealOptions options = CurrentRevealOptions();
    // Without a document the stamp is dropped, so the next document is rendered afresh instead of
    // matching an old stamp.
    if (!doc)
        m_stamp.Taken = false;
    else if (RevealStampCurrent(m_stamp, *doc, options)) {
        m_ready = true;
        return;
    }
    std::u16string text;
    bool comparing = false;
    if (doc) {
        // The scroll position is read back only on a switch to another document; for the same one
        // m_topLine already holds it.
        if (doc->ConstructionNumber() != m_document)
            m_topLine = RevealTopLine(*doc);
        m_document = doc->ConstructionNumber();
        const TRevealScope scope = RevealScopeKind(*doc, options.WholeDocument);
        const char16_t* first =
            doc->Select().HasSelection() ? u"de la sélection courante" : u"au point d'insertion";
        const char16_t* second = scope == TRevealScope::Header   ? u"de l'en-tête actif"
                                 : scope == TRevealScope::Footer ? u"du pied de page actif"
                                                                 : u"de tout le document";
        if (m_scopeBox->Items().GetW(0) != first)
            m_scopeBox->Items().PutW(0, first);
        if (m_scopeBox->Items().GetW(1) != second)
            m_scopeBox->Items().PutW(1, second);
        const int32_t index = options.WholeDocument ? 1 : 0;
        if (m_scopeBox->ItemIndex() != index)
            m_scopeBox->SetItemIndex(index);
        comparing = FormatComparisonState(*doc) != TComparison::None;
        text = ProduceRevealText(*doc, options);
    } else {
        m_document = 0;
    }
    // The combo box gives way to the label that Paint draws in its place during a comparison, so a
    // change of state needs a repaint as well.
    if (comparing != m_comparing) {
        m_comparing = comparing;
        m_scopeBox->SetVisible(!comparing);
        Invalidate();
    }
    if (m_box->Text != text) {
        m_box->Text = std::move(text);
        // A box without width is not laid out here; Arrange does it once the panel has a size.
        if (m_box->Width() > 0)
            m_box->LayoutText(0, &m_topLine);
    }
    if (doc)
        RevealTopLine(*doc) = m_topLine;
    m_ready = true;
}

void TRevealPanel::ApplyColours()
{
    m_box->UsePanelColors();
    m_box->Invalidate();
    Invalidate();
}

void TRevealPanel::DocumentDestroyed(model::TDoc& doc)
{
    ForgetRevealState(doc);
    // Clearing the stamp for any destroyed document forces the next Refresh to produce the text
    // again, even if the shown document is another one.
    m_stamp.Taken = false;
    if (m_document == doc.ConstructionNumber()) {
        m_document = 0;
        m_box->Text.clear();
    }
}

// Three links and 120 UTF-16 units of text give the fields "reveal", 3 and 120, separated by tabs.
// A hidden panel or one without a window gives an empty string.
std::string TRevealPanel::DescribeForTests()
{
    if (!Visible() || !HasWindow())
        return {};
    return "reveal\t" + std::to_string(m_box->Links().size()) + "\t" + std::to_string(m_box->Text.size()) +
           "\n";
}

void TRevealPanel::Paint()
{
    graphics::TCanvas& canvas = Canvas();
    const platform::TInterfaceColors& colours = platform::InterfaceColors();
    const host::TRect client = GetClientRect();
    canvas.FillRectColor(graphics::TColor(colours.Face), client);
    canvas.Font().Assign(Font());
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.Font().SetColor(graphics::TColor(colours.Ui[0]));
    const host::TRect strip{0, 0, client.Right, model::PanelHeaderHeight()};
    if (m_comparing) {
        // Bold lasts for this paint only, since the font is assigned afresh at the start of each
        // one.
        canvas.Font().SetStyle(graphics::fontstyle::Bold);
        const host::TRect label{0, strip.Bottom, client.Right, strip.Bottom + RevealComboHeight};
        canvas.TextOutW(RevealGap, canvas.CenteredTextTop(label), u"Comparer la mise en forme :");
    } else {
        canvas.TextOutW(RevealGap, canvas.CenteredTextTop(strip), u"Mise en forme");
    }
}

} // namespace panels::board
