/*
 * Shows the automatic lists of the active document one above the other, each with a title and a
 * drawn preview, and runs the commands that act on the picked one. Refresh gathers the lists with
 * ListsToShow, compares them with copies taken at the last Rebuild, and rebuilds when something
 * differs. Painting then fills one layout record per item, which the registered preview callbacks
 * read to offer a larger view. The shown items, their copies and their records are parallel
 * arrays, so one index serves them all. Commands take their list from SelectedList, change the
 * document through the editing actions and ask the host for an update, which is expected to lead
 * back to Refresh.
 */
#include "panels/lists/TListManager.h"

#include "dialogs/Services.h"
#include "dialogs/format/ListFormat.h"
#include "dialogs/format/ListGallery.h"
#include "editing/Actions.h"
#include "editing/lists/Lists.h"
#include "graphics/Canvas.h"
#include "graphics/GraphicsObjects.h"
#include "host/base/Utf.h"
#include "layout/Caret.h"
#include "layout/PanelPreview.h"
#include "model/Colors.h"
#include "model/DocumentList.h"
#include "model/TCompoundFragment.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TParFormat.h"
#include "model/TStyle.h"
#include "panels/board/BoardInternal.h"
#include "panels/board/BoardLayout.h"
#include "platform/controls/TComboBox.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/InterfaceLook.h"
#include "platform/ui/TForm.h"

#include <algorithm>
#include <array>

namespace panels::lists {

const char16_t* const NoLists = u"<Aucune liste dans ce document>";
// The position is the filter number: 0 to 2 are compared with a list's kind, 3 lets all kinds
// through. The combo box is filled in this order, so its item index can be stored as the filter
// unchanged.
const char16_t* const ListFilterNames[4] = {u"Listes : simples à puces", u"Listes : simples numérotées",
                                            u"Listes : hiérarchisées", u"Listes : tous les types"};

namespace {

constexpr int32_t Gap = 4, FilterHeight = 22, RowHeight = 150;

// Filter 3 must be tested apart because it is not a list kind.
bool Passes(const model::TAutoList& list, int32_t filter)
{
    return filter == 3 || int32_t(list.GetKind()) == filter;
}

} // namespace

// Works in two passes: first the paragraphs, then the styles, which add the lists that no
// paragraph brought in. The result is therefore ordered by first use in the text, followed by
// style-only lists in style order.
std::vector<TShownList> ListsToShow(model::TDoc& doc, int32_t filter)
{
    std::vector<TShownList> shown;
    shown.reserve(doc.Lists().size());
    // Each list's place among those shown, sorted by list: a document may hold hundreds of lists,
    // and this runs at every refresh of the interface.
    std::vector<std::pair<const model::TAutoList*, size_t>> places;
    places.reserve(doc.Lists().size());
    // Finds the list by binary search on its address, or appends it to the shown ones. It gives
    // back an index and not a pointer, since the vector it refers to may still grow.
    auto place = [&shown, &places](model::TAutoList* list, bool& added) -> size_t {
        auto at = std::lower_bound(
            places.begin(), places.end(), list,
            [](const auto& entry, const model::TAutoList* key) { return entry.first < key; });
        added = at == places.end() || at->first != list;
        if (added) {
            // The stored index is the size before the push below, which is exactly where the new
            // entry lands. The iterator is taken anew because an insertion invalidates the old
            // one.
            at = places.insert(at, {list, shown.size()});
            shown.push_back({list, 0, -1});
        }
        return at->second;
    };
    auto entry = [&shown, &place](model::TAutoList* list) -> TShownList& {
        bool added = false;
        return shown[place(list, added)];
    };
    const model::TStyleList& styles = doc.Styles();
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
        const model::TParFormat& format = doc.Paragraph(p)->Format();
        const model::TListHandle handle = model::ListOf(format);
        // Ownership is checked on the handle before it is turned into a pointer, so a handle
        // foreign to this document is never followed.
        if (handle == model::TListHandle::None || !doc.OwnsList(handle))
            continue;
        model::TAutoList* list = model::TAutoList::FromHandle(handle);
        if (!list || !Passes(*list, filter))
            continue;
        // The reference points into the vector and holds only until the next append; it must not
        // be kept across turns of the loop.
        TShownList& item = entry(list);
        const model::TStyle* style = styles.Find(format.Style);
        if (style && style->HasList()) {
            // The first style met in paragraph order stays in the entry; later ones only add to
            // the use flags. A list met only through paragraphs without a list style keeps -1.
            if (item.Style < 0)
                item.Style = format.Style;
            item.Use |= ListUse::Style;
        } else {
            item.Use |= ListUse::Paragraphs;
        }
    }
    for (int32_t s = 0; s < styles.Count(); ++s) {
        const model::TListHandle handle = model::ListOf(styles.At(s).ParFormat);
        if (handle == model::TListHandle::None || !doc.OwnsList(handle))
            continue;
        model::TAutoList* list = model::TAutoList::FromHandle(handle);
        bool added = false;
        // The comma runs the lookup first and then tests the flag it has just set. When that is
        // true the new entry is the last one, which is why back() is right below. A list already
        // found through a paragraph is left as it is, and of two styles sharing an unused list the
        // first wins.
        if (list && Passes(*list, filter) && (place(list, added), added)) {
            shown.back().Use = ListUse::Style;
            shown.back().Style = s;
        }
    }
    return shown;
}

// Gives one range per paragraph, in document order, leaving out the row end markers. The result is
// empty when no paragraph in the document range uses the list.
std::vector<model::TDocRange> ListParagraphRanges(model::TDoc& doc, const model::TAutoList& list)
{
    std::vector<model::TDocRange> ranges;
    model::TDocRange whole;
    doc.DocumentRange(whole);
    // Both ends are held to paragraphs that exist. With a count of 0 the last index is at most -1
    // and the loop does not run.
    const int32_t last = std::min(whole.End.Paragraph, doc.ParagraphCount() - 1);
    for (int32_t p = std::max(whole.Start.Paragraph, 0); p <= last; ++p) {
        if (model::ListOf(doc.Paragraph(p)->Format()) != list.Handle() || doc.IsRowEndMarker(p))
            continue;
        model::TDocRange range;
        doc.ParagraphRange(p, range);
        ranges.push_back(range);
    }
    return ranges;
}

// The index counts from 0 and the title from 1, so index 0 gives "Liste 1". The kind follows in
// brackets only under filter 3, where lists of different kinds stand together.
std::u16string ListItemTitle(int32_t index, const model::TAutoList& list, int32_t filter)
{
    std::u16string title = u"Liste " + host::Utf8ToUtf16(std::to_string(index + 1));
    if (filter == 3)
        title += u" (" + host::Utf8ToUtf16(dialogs::GalleryKindName(int32_t(list.GetKind()))) + u")";
    return title;
}

// ---- the page

TListManager::TListManager(platform::TComponent* owner, board::TBoardHost& host)
    : platform::TCustomControl(owner), m_host(host)
{
    // Paint fills the whole client area itself, so a separate erase would only add flicker.
    SetNoEraseBackground(true);
    SetName("ListManager");
    m_filter = new platform::TComboBox(this);
    m_filter->SetStyle(platform::TComboBoxStyle::csDropDownList);
    m_filter->SetParent(this);
    for (const char16_t* name : ListFilterNames)
        m_filter->Items().AddW(name);
    // The index is set before the handler is attached, so this first setting cannot reach
    // SetFilter while the page is still being built.
    m_filter->SetItemIndex(Filter());
    m_filter->OnChange = [this](platform::TComponent*) {
        SetFilter(m_filter->ItemIndex());
    };
    m_place.List = this;
    // Answers for a screen point whether an item with a cut preview lies there. The records come
    // from the last drawing of each item, so an item not yet painted has only a fresh record to
    // judge by.
    m_place.Query = [this](host::TPoint cursor, host::TPoint& button, host::TPoint& origin,
                           std::array<int32_t, 7>& entry) {
        if (!HasWindow())
            return false;
        const host::TPoint local = ScreenToClient(cursor);
        const int32_t index = ItemAt(local.X, local.Y);
        if (index < 0 || index >= int32_t(m_records.size()) || !m_records[size_t(index)].Cut)
            return false;
        const dialogs::TListLayoutRecord& record = m_records[size_t(index)];
        const host::TRect item = ItemRect(index);
        const host::TRect preview = PreviewRect(item);
        const int32_t inset = graphics::ScaleFrom96DPI(34);
        origin = ClientToScreen({preview.Left, preview.Top});
        button = ClientToScreen({item.Right - inset, item.Bottom - inset});
        // The last element carries the item index to the Paint callback below. The 2 added to each
        // size make up for the one-pixel margin that callback leaves on every side: a needed width
        // of 300 gives 302, of which 1 to 301 is drawn on.
        entry = {index, 0, 0, record.NeededWidth + 2, record.NeededHeight + 2, record.FirstItemOffset, index};
        return true;
    };
    // The index is checked again because the shown lists may have changed since the query. No
    // record is passed, so drawing in the other window leaves the panel's own measurements alone.
    m_place.Paint = [this](platform::TForm& window, const std::array<int32_t, 7>& entry) {
        if (!m_doc || entry[6] < 0 || entry[6] >= int32_t(m_shown.size()))
            return;
        const host::TRect client = window.GetClientRect();
        DrawPreview(window.Canvas(), entry[6], {1, 1, client.Right - 1, client.Bottom - 1}, nullptr);
    };
    dialogs::Services().ListPreviews().Register(m_place);
}

// The registered callbacks hold a pointer to this object, so they must be withdrawn before it
// goes.
TListManager::~TListManager()
{
    dialogs::Services().ListPreviews().Unregister(m_place);
}

// Relies on the title height that DrawItem measured last. With a title of 16, an item from (0, 30)
// to (200, 180) gives a preview from (4, 50) to (196, 176).
host::TRect TListManager::PreviewRect(const host::TRect& item) const
{
    return {item.Left + 4, item.Top + m_titleHeight + 4, item.Right - 4, item.Bottom - 4};
}

const char* TListManager::ClassName() const
{
    return "TListManager";
}

// The stored option is clamped on each reading, so callers can use the result as an index from 0
// to 3.
int32_t TListManager::Filter() const
{
    return std::clamp<int32_t>(platform::ViewOptions().LstManType, 0, 3);
}

void TListManager::SetFilter(int32_t filter)
{
    if (filter < 0 || filter > 3)
        return;
    // The option is written first because Refresh reads the filter back from it.
    platform::ViewOptions().LstManType = uint8_t(filter);
    // When the change came from the combo box the indexes already agree, and it is not set a
    // second time.
    if (m_filter && m_filter->ItemIndex() != filter)
        m_filter->SetItemIndex(filter);
    Refresh(m_doc);
    m_host.RequestInterfaceUpdate();
    if (m_shown.empty())
        m_host.FocusDocument();
}

model::TAutoList* TListManager::SelectedList() const
{
    return m_selected >= 0 && m_selected < int32_t(m_shown.size()) ? m_shown[size_t(m_selected)].List
                                                                   : nullptr;
}

// Shares the space below the filter box equally among as many rows of at least RowHeight as fit. A
// client height of 430 leaves 400, so two rows of 200. With less than one full row, a single item
// takes what there is. The result is at least 1, as other methods divide by it.
int32_t TListManager::ItemHeight() const
{
    const int32_t available = std::max(1, ClientHeight() - FilterHeight - 2 * Gap);
    const int32_t rows = std::max(1, available / RowHeight);
    return std::max(1, available / rows);
}

// Gives a place for items scrolled out of view too: those before m_top lie above the first row.
// With a height of 200 and m_top at 1, item 2 starts at 30 + 200 = 230.
host::TRect TListManager::ItemRect(int32_t index) const
{
    const int32_t height = ItemHeight();
    const int32_t top = FilterHeight + 2 * Gap + (index - m_top) * height;
    return {0, top, ClientWidth(), top + height};
}

// The inverse of ItemRect for the vertical position: with m_top at 1 and rows of 200, y = 240
// gives 1 + 210 / 200 = 2. The filter strip and the space after the last item give -1.
int32_t TListManager::ItemAt(int32_t x, int32_t y) const
{
    (void)x;
    if (y < FilterHeight + 2 * Gap)
        return -1;
    const int32_t index = m_top + (y - FilterHeight - 2 * Gap) / ItemHeight();
    return index < int32_t(m_shown.size()) ? index : -1;
}

void TListManager::WheelNotch(int32_t direction, int32_t lines, bool page)
{
    (void)lines;
    const int32_t rows = std::max(1, (ClientHeight() - FilterHeight - 2 * Gap) / ItemHeight());
    // The upper limit keeps the last page full: five lists with two rows stop at top 3. A page
    // moves by the number of whole rows, a plain notch by one item.
    const int32_t top =
        std::clamp(m_top + direction * (page ? rows : 1), 0, std::max(0, int32_t(m_shown.size()) - rows));
    if (top == m_top)
        return;
    m_top = top;
    Invalidate();
}

void TListManager::Refresh(model::TDoc* doc)
{
    // A preview of the panel's own making is on: the document's state is not its own.
    if (doc && layout::PanelPreviewStage(*doc) != 0)
        return;
    // The combo box is left alone while it has the focus, so a refresh does not change it under
    // the user's hands.
    if (m_filter && !m_filter->Focused() && m_filter->ItemIndex() != Filter())
        m_filter->SetItemIndex(Filter());
    if (doc != m_doc) {
        if (m_doc)
            m_memory[m_docNumber] = {m_selected, m_top};
        m_doc = doc;
        m_docNumber = doc ? doc->ConstructionNumber() : 0;
        const TMemory memory = doc ? m_memory[m_docNumber] : TMemory{};
        m_selected = memory.Selected;
        m_top = memory.Top;
        m_shown.clear();
        m_copies.clear();
        // No real filter equals -1, so the comparison below is sure to ask for a rebuild for the
        // new document.
        m_shownFilter = -1;
    }
    std::vector<TShownList> shown = doc ? ListsToShow(*doc, Filter()) : std::vector<TShownList>{};
    // The sizes are compared first, so the loop can index the old items and copies. A list edited
    // in place keeps its address; only the comparison with its copy reveals the change.
    bool changed = shown.size() != m_shown.size() || Filter() != m_shownFilter;
    for (size_t i = 0; !changed && i < shown.size(); ++i)
        changed = shown[i].List != m_shown[i].List || shown[i].Use != m_shown[i].Use ||
                  shown[i].Style != m_shown[i].Style || !shown[i].List->SameLevels(*m_copies[i], 0) ||
                  shown[i].List->SimpleList != m_copies[i]->SimpleList;
    // The selection: the list picked before, else the one at the caret.
    model::TAutoList* picked = SelectedList();
    int32_t selected = -1;
    // The earlier pick is only compared by address and not followed, since that list may no longer
    // exist. It has to be read before Rebuild replaces the items.
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i].List == picked)
            selected = int32_t(i);
    if (selected < 0 && doc) {
        const model::TListHandle atCaret = model::ListOf(doc->Select().CurrentParFormat);
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i].List->Handle() == atCaret)
                selected = int32_t(i);
    }
    // The index stays at -1 only when there is nothing to show.
    if (selected < 0 && !shown.empty())
        selected = 0;
    if (changed) {
        Rebuild(std::move(shown));
    }
    if (selected != m_selected) {
        m_selected = selected;
        const int32_t rows = std::max(1, (ClientHeight() - FilterHeight - 2 * Gap) / ItemHeight());
        m_top = board::KeepInView(m_selected, m_top, rows);
        Invalidate();
    }
}

// Replaces the items, the copies and the records together so that their indexes keep matching. The
// copies are the state the next Refresh compares against; the records start fresh and are filled
// again by painting.
void TListManager::Rebuild(std::vector<TShownList> shown)
{
    ++m_rebuilds;
    m_shown = std::move(shown);
    m_copies.clear();
    for (const TShownList& item : m_shown) {
        auto copy = std::make_unique<model::TAutoList>(m_doc);
        copy->Assign(*item.List);
        m_copies.push_back(std::move(copy));
    }
    m_shownFilter = Filter();
    m_records.assign(m_shown.size(), dialogs::TListLayoutRecord{});
    // The list may have become shorter: with three items left the top can be 2 at most, with none
    // it is 0.
    m_top = std::clamp(m_top, 0, std::max(0, int32_t(m_shown.size()) - 1));
    Invalidate();
}

// Drops the pointers into the document while it is going away. With no items left, Paint stops at
// its message and does not reach DrawPreview, which needs a document.
void TListManager::DocumentDestroyed(model::TDoc& doc)
{
    m_memory.erase(doc.ConstructionNumber());
    if (m_doc == &doc) {
        m_doc = nullptr;
        m_shown.clear();
        m_copies.clear();
        m_selected = -1;
        m_top = 0;
    }
}

void TListManager::Pick(int32_t index)
{
    // ItemAt answers -1 off the items, so a click in empty space keeps the current selection.
    if (index < 0 || index >= int32_t(m_shown.size()))
        return;
    m_selected = index;
    Invalidate();
    m_host.RequestInterfaceUpdate();
}

void TListManager::MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y)
{
    if (button == platform::TMouseButton::Left)
        Pick(ItemAt(x, y));
    platform::TCustomControl::MouseDown(button, shift, x, y);
}

void TListManager::DblClick()
{
    SelectListInDocument();
}

void TListManager::KeyDown(uint16_t& key, platform::TShiftState shift)
{
    if (key == 0x26 || key == 0x28) { // up, down
        // The clamp stops at either end without wrapping. With no items it yields 0, which Pick
        // then refuses.
        Pick(std::clamp(m_selected + (key == 0x26 ? -1 : 1), 0, std::max(0, int32_t(m_shown.size()) - 1)));
        key = 0;
        return;
    }
    // Does the same as a double click. As with the arrows, the key is set to 0 to tell the caller
    // it has been used.
    if (key == 0x0D) {
        SelectListInDocument();
        key = 0;
        return;
    }
    platform::TCustomControl::KeyDown(key, shift);
}

void TListManager::Layout()
{
    // Only the width matters, as the box has a fixed height and place at the top. Remembering it
    // avoids moving the box at each painting.
    if (m_filter && ClientWidth() != m_shownWidth) {
        m_shownWidth = ClientWidth();
        m_filter->SetBounds(Gap, Gap, std::max(10, ClientWidth() - 2 * Gap), FilterHeight);
    }
}

void TListManager::Paint()
{
    Layout();
    graphics::TCanvas& canvas = Canvas();
    const platform::TInterfaceColors& colours = platform::InterfaceColors();
    const host::TRect client = GetClientRect();
    canvas.FillRectColor(graphics::TColor(colours.Face), client);
    canvas.Font().Assign(Font());
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    if (m_shown.empty()) {
        canvas.Font().SetColor(graphics::TColor(colours.Ui[1]));
        canvas.TextOutW(Gap, FilterHeight + 2 * Gap + Gap, NoLists);
        return;
    }
    // Items are drawn from the top one down to the first that starts below the client area, so the
    // last one drawn may be partly visible.
    for (int32_t index = m_top; index < int32_t(m_shown.size()); ++index) {
        const host::TRect rect = ItemRect(index);
        if (rect.Top >= client.Bottom)
            break;
        DrawItem(canvas, index, rect);
    }
}

void TListManager::DrawItem(graphics::TCanvas& canvas, int32_t index, const host::TRect& rect)
{
    const platform::TInterfaceColors& colours = platform::InterfaceColors();
    const TShownList& item = m_shown[size_t(index)];
    canvas.FillRectColor(graphics::TColor(colours.Face), rect);
    canvas.Font().Assign(Font());
    canvas.Font().SetStyle(graphics::fontstyle::Bold);
    canvas.Font().SetColor(graphics::TColor(colours.Ui[0]));
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    const std::u16string title = u"Liste " + host::Utf8ToUtf16(std::to_string(index + 1));
    canvas.TextOutW(rect.Left + 4, rect.Top + 2, title);
    // Measured while the font is still bold, as the title was drawn.
    const int32_t titleHeight = canvas.TextHeight();
    if (Filter() == 3) {
        // The kind goes right after the title, so the width must be taken before the style turns
        // from bold to plain.
        const int32_t x = rect.Left + 4 + canvas.TextWidthW(title);
        canvas.Font().SetStyle(0);
        canvas.TextOutW(x, rect.Top + 2,
                        u" (" + host::Utf8ToUtf16(dialogs::GalleryKindName(int32_t(item.List->GetKind()))) +
                            u")");
    }
    // Must be set before PreviewRect is called, which reads it.
    m_titleHeight = titleHeight;
    const host::TRect preview = PreviewRect(rect);
    if (m_records.size() != m_shown.size())
        m_records.resize(m_shown.size());
    if (preview.Width() > 2 && preview.Height() > 2)
        DrawPreview(canvas, index, preview, &m_records[size_t(index)]);
    canvas.Brush().SetColor(graphics::TColor(colours.FrameBrush));
    canvas.FrameRect({preview.Left - 1, preview.Top - 1, preview.Right + 1, preview.Bottom + 1});
    // Two nested one-pixel frames make a border two pixels thick, just inside the item.
    if (index == m_selected) {
        canvas.Brush().SetColor(graphics::TColor(colours.Ui[3]));
        canvas.FrameRect({rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1});
        canvas.FrameRect({rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2});
    }
}

// Needs a current document and a valid index; the callers see to both. Styles are matched by the
// handle of the original list, while the drawing uses a copy with adjusted indents.
void TListManager::DrawPreview(graphics::TCanvas& canvas, int32_t index, const host::TRect& rect,
                               dialogs::TListLayoutRecord* record)
{
    const TShownList& item = m_shown[size_t(index)];
    dialogs::TListPreviewOptions options;
    options.List = item.List;
    const model::TStyleList& styles = m_doc->Styles();
    for (int32_t s = 0; s < styles.Count(); ++s) {
        const model::TStyle& style = styles.At(s);
        if (model::ListOf(style.ParFormat) != item.List->Handle())
            continue;
        // A simple list has one level, and an unset level counts as the first, so both give 0.
        // Other values are held to 0 to 8.
        const int32_t level = item.List->IsSimple() || style.ParFormat.ListLevel == model::UnsetByte
                                  ? 0
                                  : std::clamp<int32_t>(style.ParFormat.ListLevel, 0, 8);
        options.StyleNames.emplace_back(style.DisplayName.empty() ? style.Name : style.DisplayName, level);
    }
    // The indents the document's paragraphs actually use, for the drawing only.
    const std::unique_ptr<model::TAutoList> inUse = dialogs::CopyWithIndentsInUse(*m_doc, *item.List);
    // The request holds plain pointers to the copy and the options, which must both live until the
    // drawing call returns.
    dialogs::TListPreviewRequest request;
    request.List = inUse.get();
    request.Doc = m_doc;
    // The mask keeps the low 24 bits of the palette colour and drops the high byte.
    request.Background =
        model::ColorManager().ActivePalette().Color(model::ColorEntry::PageBackground) & 0xFFFFFF;
    request.Options = &options;
    request.Layout = record;
    dialogs::DrawListPreview(canvas, rect, request);
    if (record)
        record->ItemIndex = index;
}

// Writes a line per item with its title and the screen position of its top left corner. Items
// scrolled out of view are included, with corners outside the visible area.
std::string TListManager::DescribeForTests()
{
    std::string out;
    for (size_t i = 0; i < m_shown.size(); ++i) {
        const host::TRect rect = ItemRect(int32_t(i));
        const host::TPoint corner = ClientToScreen({rect.Left, rect.Top});
        out += host::Utf16ToUtf8(ListItemTitle(int32_t(i), *m_shown[i].List, Filter())) + " " +
               std::to_string(corner.X) + " " + std::to_string(corner.Y) + "\n";
    }
    return out;
}

// ---- commands

bool TListManager::SelectListInDocument()
{
    model::TAutoList* list = SelectedList();
    if (!m_doc || !list)
        return false;
    const std::vector<model::TDocRange> ranges = ListParagraphRanges(*m_doc, *list);
    if (ranges.empty()) {
        platform::ShowInformation(
            "Désolé, mais cette liste n'est associée à aucun des paragraphes de ce document, ou "
            "bien ces paragraphes se trouvent dans des portions du document actuellement "
            "inaccessibles.");
        return false;
    }
    model::TFragmentPtr fragment = model::AcquireFragment();
    // Starts from an empty fragment; each range is then added at the end, which keeps document
    // order.
    fragment->SetCount(0);
    for (const model::TDocRange& range : ranges)
        fragment->InsertRangeAt(fragment->GetCount(), range);
    // The ranges were collected paragraph by paragraph, so the fragment is normalised before it
    // becomes the selection.
    m_doc->NormaliseFragment(*fragment);
    layout::SelectSavedFragment(*m_doc, *fragment, false);
    layout::ScrollCaretIntoView(*m_doc, 1);
    m_host.FocusDocument();
    m_host.RequestInterfaceUpdate();
    return true;
}

bool TListManager::IncludeSelectionInList()
{
    model::TAutoList* list = SelectedList();
    if (!m_doc || !list)
        return false;
    // A list held by a style is refused before anything in the document is touched.
    if (editing::ListUsedByStyle(*m_doc, *list)) {
        platform::ShowInformation(
            "Désolé, mais vous ne pouvez pas inclure la présente sélection dans une liste qui "
            "est sous le contrôle des styles.");
        return false;
    }
    editing::actions::ApplyList(*m_doc, *list);
    m_doc->Select().SelectionChanged();
    m_host.RequestInterfaceUpdate();
    return true;
}

// Filter 3 names no kind, so the picked list decides then, and kind 0 serves when nothing is
// picked.
int32_t TListManager::KindForNew() const
{
    if (Filter() != 3)
        return Filter();
    const model::TAutoList* list = SelectedList();
    return list ? int32_t(list->GetKind()) : 0;
}

// The dialog works on a copy of the gallery's default list. The document gets its new list only
// after the dialog was accepted, so cancelling adds none.
bool TListManager::NewListFormatForSelection()
{
    if (!m_doc)
        return false;
    dialogs::ListGallery().Load();
    const model::TAutoList* def = dialogs::ListGallery().DefaultList(KindForNew());
    if (!def)
        return false;
    auto copy = std::make_unique<model::TAutoList>(m_doc);
    copy->AssignToDocument(*def, *m_doc);
    dialogs::TListChoice choice{copy.get(), false};
    int32_t level = 0;
    const dialogs::TListPreviewOptions options;
    // The dialog is confined to one kind unless the panel itself shows all of them.
    const uint32_t flags =
        dialogs::ListDialogFlag::Gallery | (Filter() == 3 ? 0u : uint32_t(dialogs::ListDialogFlag::OneKind));
    if (!dialogs::ShowListFormatDialog(choice, level, *m_doc, u"Nouveau format de liste", nullptr, options,
                                       flags) ||
        !choice.List)
        return false;
    // Takes ownership of the list the dialog hands back. It must be a different object from the
    // copy passed in, since both are freed here when the method returns.
    const std::unique_ptr<model::TAutoList> result(choice.List);
    model::TAutoList* added = m_doc->NewList();
    added->AssignToDocument(*result, *m_doc);
    editing::actions::ApplyList(*m_doc, *added);
    m_doc->Select().SelectionChanged();
    m_host.RequestInterfaceUpdate();
    return true;
}

bool TListManager::ApplyListFormat()
{
    model::TAutoList* list = SelectedList();
    if (!m_doc || !list)
        return false;
    // Passes the picked list as a model for ApplyListAsNew, where IncludeSelectionInList uses
    // ApplyList to put the selection in that very list.
    editing::actions::ApplyListAsNew(*m_doc, *list);
    m_doc->Select().SelectionChanged();
    m_host.RequestInterfaceUpdate();
    return true;
}

bool TListManager::EditListFormat()
{
    model::TAutoList* list = SelectedList();
    if (!m_doc || !list)
        return false;
    // The dialog shows the indents the paragraphs use.
    const std::unique_ptr<model::TAutoList> inUse = dialogs::CopyWithIndentsInUse(*m_doc, *list);
    dialogs::TListChoice choice{inUse.get(), false};
    int32_t level = 0;
    const dialogs::TListPreviewOptions options;
    const uint32_t flags =
        dialogs::ListDialogFlag::Gallery | (Filter() == 3 ? 0u : uint32_t(dialogs::ListDialogFlag::OneKind));
    if (!dialogs::ShowListFormatDialog(choice, level, *m_doc, u"Modifier le format de liste", nullptr,
                                       options, flags) ||
        !choice.List)
        return false;
    // Owned here and freed on return, as in NewListFormatForSelection. The picked list itself is
    // handed to RedefineList only at this point, so a cancelled dialog leaves it unchanged.
    const std::unique_ptr<model::TAutoList> result(choice.List);
    editing::actions::RedefineList(*m_doc, *list, *result);
    m_host.RequestInterfaceUpdate();
    return true;
}

bool TListManager::DeleteListFormat()
{
    model::TAutoList* list = SelectedList();
    if (!m_doc || !list)
        return false;
    editing::actions::RemoveList(*m_doc, *list);
    m_host.RequestInterfaceUpdate();
    return true;
}

// Null when the page has not been made yet, so callers must check.
TListManager* ShownListManager()
{
    return dynamic_cast<TListManager*>(board::PageIfMade(platform::TBoardPageId::Lists));
}

} // namespace panels::lists
