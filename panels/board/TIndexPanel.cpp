/*
 * Lists a document's index entry fields as rows and turns mouse and keyboard input into selection,
 * previews, caret moves, edits and deletions. RefreshIndexPage rebuilds parallel vectors of
 * fields, display texts and selection flags, so one row number indexes all three. The current row
 * is also remembered as a field pointer, which lets it survive a rebuild that shifts the rows.
 * Edits go through the editing actions and then ask the host for an interface update. Field
 * pointers belong to the document, so DocumentDestroyed must run before they dangle.
 */
#include "panels/board/TIndexPanel.h"

#include "dialogs/format/IndexEntryForm.h"
#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/LayoutView.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/sections/Sections.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "host/locale/Collation.h"
#include "host/window/Input.h"
#include "layout/Caret.h"
#include "layout/PanelPreview.h"
#include "model/FieldInstructions.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "panels/board/BoardInternal.h"
#include "panels/board/BoardLayout.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/InterfaceLook.h"
#include "platform/ui/THintWindow.h"
#include "host/base/Utf.h"
#include "host/window/Messages.h"

#include <algorithm>

namespace panels::board {

const char16_t* const NoIndexMarks = u"<Aucune marque d'index>";

// RowAt, PreviewAt, Paint and the visible-row count in RefreshIndexPage all derive positions from
// these two values, so hit testing and drawing agree only while they share them.
static constexpr int32_t RowMargin = 3;
static constexpr int32_t RowHeight = 18;

// An empty prefix matches nothing; otherwise an empty search would match the first row and mark
// rows in Paint.
static bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix)
{
    return !prefix.empty() && prefix.size() <= text.size() &&
           host::SameTextIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// An entry "Abeille" of type "A" in bold gives "Abeille", a carriage return, then "(id : A,
// gras)". The single-line uses, Paint and HintTextAt, turn the carriage return into a space.
std::u16string IndexEntryDisplayText(const model::TXEOptions& options)
{
    std::vector<std::u16string> parts;
    if (!options.EntryType.empty())
        parts.push_back(u"id : " + options.EntryType);
    // A cross-reference wins over a page range: when both are set, only the cross-reference is
    // listed.
    if (!options.CrossReference.empty())
        parts.push_back(u"renvoi : \"" + options.CrossReference + u"\"");
    else if (!options.PageRangeBookmark.empty())
        parts.push_back(u"série de pages - signet \"" + options.PageRangeBookmark + u"\"");
    if (options.Bold && options.Italic)
        parts.emplace_back(u"gras et italique");
    else if (options.Bold)
        parts.emplace_back(u"gras");
    else if (options.Italic)
        parts.emplace_back(u"italique");
    if (parts.empty())
        return options.EntryText;
    std::u16string details;
    for (const std::u16string& part : parts)
        details += (details.empty() ? u"" : u", ") + part;
    return options.EntryText + u"\r(" + details + u")";
}

// With rows "Abbé", "Abaque" and "Banane", typing a, b, a finds row 0, row 0, then row 1. A
// following x matches neither as "abax" nor as "x", so the result is -1 and "x" stays as the text;
// a b then fails as "xb", restarts as "b" and finds row 2.
int32_t TIndexTypeAhead::Type(char16_t c, const std::vector<std::u16string>& rows, int32_t current)
{
    if (c <= u' ')
        return current;
    auto find = [&rows](std::u16string_view text) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (StartsWithIgnoringCase(rows[i], text))
                return int32_t(i);
        return -1;
    };
    m_text += c;
    int32_t found = find(m_text);
    if (found < 0) {
        m_text = std::u16string(1, c);
        found = find(m_text);
    }
    if (found < 0)
        return -1;
    // Staying on a current row that still matches keeps the selection from jumping back to an
    // earlier row with the same beginning.
    if (current >= 0 && current < int32_t(rows.size()) &&
        StartsWithIgnoringCase(rows[size_t(current)], m_text))
        return current;
    return found;
}

// With rows 1 and 2 of four selected and row 1 focused, the result is 3. If row 3 did not exist,
// the backward pass would give 0. A negative focus starts the search at row 0.
int32_t RowAfterDeletion(const std::vector<bool>& selected, int32_t focused)
{
    const int32_t count = int32_t(selected.size());
    for (int32_t row = std::max(focused, 0); row < count; ++row)
        if (!selected[size_t(row)])
            return row;
    for (int32_t row = count - 1; row >= 0; --row)
        if (!selected[size_t(row)])
            return row;
    return -1;
}

TIndexPanel::TIndexPanel(platform::TComponent* owner, TBoardHost& host)
    : platform::TCustomControl(owner), m_host(host)
{
    // Paint fills the whole client area itself, so a separate background erase would only add
    // flicker.
    SetNoEraseBackground(true);
    SetName("IndexPanel");
}

// Defined here because m_hint is a unique_ptr to a type the header only forward-declares;
// destroying it needs the complete type.
TIndexPanel::~TIndexPanel() = default;

/// The view option that lets pointing at a page's item preview it in the document.
static constexpr uint32_t PanelPreviewsFlag = 0x200;

const char* TIndexPanel::ClassName() const
{
    return "TIndexPanel";
}

// Rebuilds the list in local vectors first and compares them with the shown ones, so the panel's
// state is replaced only when the document, the fields or their texts differ.
void RefreshIndexPage(TIndexPanel& panel, model::TDoc* doc)
{
    // While a preview is running the list stays as it is, so hovering over rows does not rebuild
    // them.
    if (doc && layout::PanelPreviewStage(*doc) != 0)
        return;
    std::vector<model::TField*> entries;
    std::vector<std::u16string> texts;
    if (doc)
        for (model::TField* field : editing::GetIndexEntryFields(*doc)) {
            // Declared inside the loop so that each field is parsed into fresh options and
            // inherits nothing from the previous one.
            model::TXEOptions options;
            model::ParseXeInstruction(field->Text, options);
            entries.push_back(field);
            texts.push_back(IndexEntryDisplayText(options));
        }
    // Returning here also preserves a multiple selection, since everything below reduces the
    // selection to the current row.
    if (doc == panel.m_doc && entries == panel.m_entries && texts == panel.m_texts)
        return;
    // The remembered field belongs to the previous document and must not be matched against the
    // new one's entries.
    if (doc != panel.m_doc)
        panel.m_currentField = nullptr;
    panel.m_doc = doc;
    // The current entry stays current while it is listed; otherwise the last entry at or before
    // the caret (a new entry lies just before it) is.
    int32_t current = -1;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == panel.m_currentField)
            current = int32_t(i);
    if (current < 0 && doc && !entries.empty()) {
        // Row 0 is the fallback when no entry starts at or before the caret, so a list with
        // entries gets a current row.
        current = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            const model::TDocPosition start = editing::GetFieldStart(*doc, *entries[i]);
            if (model::ComparePositions(start, doc->Select().Caret) <= 0 &&
                (current == 0 || model::ComparePositions(
                                     editing::GetFieldStart(*doc, *entries[size_t(current)]), start) <= 0))
                current = int32_t(i);
        }
    }
    panel.m_entries = std::move(entries);
    panel.m_texts = std::move(texts);
    panel.m_selected.assign(panel.m_entries.size(), false);
    panel.m_current = current;
    if (current >= 0)
        panel.m_selected[size_t(current)] = true;
    panel.m_currentField = current >= 0 ? panel.m_entries[size_t(current)] : nullptr;
    // A client height of 200 gives (200 - 6) / 18 = 10 whole rows. The minimum of 1 covers a page
    // with little or no height.
    const int32_t rows = std::max(1, (panel.ClientHeight() - 2 * RowMargin) / RowHeight);
    // The inner max keeps the upper bound at 0 for an empty list; std::clamp requires the low
    // bound not to exceed the high one.
    panel.m_topRow = std::clamp(KeepInView(current, panel.m_topRow, rows), 0,
                                std::max(0, int32_t(panel.m_entries.size()) - 1));
    panel.Invalidate();
}

void TIndexPanel::Refresh(model::TDoc* doc)
{
    RefreshIndexPage(*this, doc);
}

// Drops the borrowed pointers without reading through them. Destruction of a document that is not
// listed here changes nothing.
void TIndexPanel::DocumentDestroyed(model::TDoc& doc)
{
    if (m_doc != &doc)
        return;
    m_doc = nullptr;
    m_entries.clear();
    m_texts.clear();
    m_selected.clear();
    m_current = -1;
    m_currentField = nullptr;
}

bool TIndexPanel::IsSelected(int32_t row) const
{
    return row >= 0 && row < int32_t(m_selected.size()) && m_selected[size_t(row)];
}

// Clearing the typed text is what separates this from Select: TypeCharacter calls Select directly
// so that its search survives the row change.
void TIndexPanel::Click(int32_t row, bool add)
{
    m_typeAhead.Clear();
    Select(row, add);
}

// A toggled row becomes current even when the toggle takes it out of the selection. GoToEntry and
// EditEntry use the current row, whereas DeleteEntries uses the selection flags. Rows out of
// range, such as the -1 from RowAt, leave everything unchanged.
void TIndexPanel::Select(int32_t row, bool add)
{
    if (row < 0 || row >= int32_t(m_entries.size()))
        return;
    if (add) {
        m_selected[size_t(row)] = !m_selected[size_t(row)];
    } else {
        m_selected.assign(m_entries.size(), false);
        m_selected[size_t(row)] = true;
    }
    m_current = row;
    m_currentField = m_entries[size_t(row)];
    Invalidate();
}

int32_t TIndexPanel::RowAt(int32_t y) const
{
    // Without this test integer division would round a small negative towards zero and hit the top
    // row: (1 - 3) / 18 is 0. Below the margin, y = 40 with top row 5 gives 37 / 18 + 5 = 7.
    if (y < RowMargin)
        return -1;
    const int32_t row = (y - RowMargin) / RowHeight + m_topRow;
    return row < int32_t(m_entries.size()) ? row : -1;
}

void TIndexPanel::TypeCharacter(char16_t c)
{
    const int32_t row = m_typeAhead.Type(c, m_texts, m_current);
    if (row >= 0 && row != m_current)
        Select(row, false);
    // Repaints even when the row did not change, because the inverted prefix that Paint draws
    // follows the typed text.
    Invalidate();
}

void TIndexPanel::GoToEntry()
{
    if (!m_doc || m_current < 0 || m_current >= int32_t(m_entries.size()))
        return;
    model::TDoc& doc = *m_doc;
    // The preview and any header or footer editing are ended before the caret is moved, so the new
    // position is set in the document's normal state.
    layout::EndPanelPreview(doc);
    if (editing::IsEditingHeaderFooter(doc))
        editing::LeaveHeaderFooterEditing(doc);
    const model::TDocPosition start = editing::GetFieldStart(doc, *m_entries[size_t(m_current)]);
    doc.Select().ClearSelection(0);
    doc.Select().Caret = start;
    layout::ScrollCaretIntoView(doc, 1);
    editing::PlaceCaret(doc);
    m_currentField = m_entries[size_t(m_current)];
    m_host.FocusDocument();
    m_host.RequestInterfaceUpdate();
}

void TIndexPanel::EditEntry()
{
    if (!m_doc || m_current < 0 || m_current >= int32_t(m_entries.size()))
        return;
    model::TField& field = *m_entries[size_t(m_current)];
    // The dialog works on a copy, so any result other than OK leaves the field's instruction
    // untouched.
    std::u16string instruction = field.Text;
    if (dialogs::ShowIndexEntryDialog(m_doc, instruction, dialogs::TXEMode::Modify) !=
        platform::ModalResult::Ok)
        return;
    m_currentField = &field;
    editing::actions::EditFieldText(*m_doc, field, instruction);
    m_host.RequestInterfaceUpdate();
}

void TIndexPanel::DeleteEntries()
{
    if (!m_doc)
        return;
    std::vector<model::TField*> doomed;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_selected[i])
            doomed.push_back(m_entries[i]);
    if (doomed.empty())
        return;
    // The row number refers to the list before deletion, so it is turned into a field pointer at
    // once; RefreshIndexPage then finds that field at its new row.
    const int32_t next = RowAfterDeletion(m_selected, m_current);
    m_currentField = next >= 0 ? m_entries[size_t(next)] : nullptr;
    // Set before the deletion so that the operation it records takes the index kind.
    editing::SetKindOverride(*m_doc, model::TOperationKind::Index);
    editing::actions::DeleteListedFields(*m_doc, doomed);
    RefreshIndexPage(*this, m_doc);
    m_host.RequestInterfaceUpdate();
}

std::u16string TIndexPanel::HintTextAt(int32_t y)
{
    const int32_t row = RowAt(y);
    if (row < 0)
        return {};
    std::u16string text = m_texts[size_t(row)];
    std::replace(text.begin(), text.end(), u'\r', u' ');
    // Measured on a memory canvas: the page's own has no device while it is not shown.
    graphics::TBitmap measure;
    measure.SetSize(1, 1);
    measure.Canvas().Font().Assign(Font());
    // A client width of 200 leaves 188 pixels, the same text width Paint passes to TruncateText.
    const int32_t visible = ClientWidth() - 2 * RowMargin - 6;
    return measure.Canvas().TextWidthW(text) >= visible - 6 ? text : std::u16string();
}

void TIndexPanel::PreviewAt(int32_t x, int32_t y)
{
    (void)x;
    const int32_t row = RowAt(y);
    // The in-place hint of a row too wide for the page, exactly over the row.
    const std::u16string hint = HintTextAt(y);
    // Forgetting the row here lets the next block show a hint for the new row; while the pointer
    // stays on one row, the hint is not activated again.
    if (hint.empty() || row != m_hintRow) {
        if (m_hint)
            m_hint->ReleaseHandle();
        m_hintRow = -1;
    }
    if (!hint.empty() && row != m_hintRow) {
        if (!m_hint)
            m_hint = platform::THintWindow::Make(this);
        const int32_t top = RowMargin + (row - m_topRow) * RowHeight;
        const host::TPoint origin = ClientToScreen({RowMargin + 3 - 2, top - 1});
        m_hint->ActivateHint({origin.X, origin.Y, origin.X + 4000, origin.Y + RowHeight + 2},
                             host::Utf16ToUtf8(hint));
        m_hintRow = row;
    }
    // These conditions cover only the preview in the document; the hint above is shown regardless
    // of them.
    if (!m_doc || !Enabled() || !(platform::ViewOptions().Flags & PanelPreviewsFlag) ||
        editing::IsEditingHeaderFooter(*m_doc))
        return;
    model::TDoc& doc = *m_doc;
    if (row < 0) {
        layout::EndPanelPreview(doc);
        return;
    }
    model::TDocRange range = editing::GetFieldRange(doc, *m_entries[size_t(row)]);
    // The entry where the user left the caret: nothing to show.
    if (layout::PanelPreviewStage(doc) == 0 &&
        model::ComparePositions(range.Start, doc.Select().Caret) == 0) {
        layout::EndPanelPreview(doc);
        return;
    }
    // An entry shows nothing: the characters around it are shown in its place.
    if (model::ComparePositions(range.Start, range.End) == 0) {
        // At offset 5 of a 10-character paragraph the range becomes 4 to 6. At either end of the
        // paragraph only the side that has a character grows.
        if (range.Start.Offset > 0)
            --range.Start.Offset;
        if (range.End.Offset < doc.ParagraphLength(range.End.Paragraph))
            ++range.End.Offset;
    }
    layout::StartPanelPreview(doc, nullptr, range, false);
}

void TIndexPanel::MouseMove(platform::TShiftState shift, int32_t x, int32_t y)
{
    platform::TCustomControl::MouseMove(shift, x, y);
    // Movement with the left or right button held is not hovering and starts neither a hint nor a
    // preview.
    if (!(shift & (platform::shift::Left | platform::shift::Right)))
        PreviewAt(x, y);
}

void TIndexPanel::Dispatch(platform::TMessage& message)
{
    if (message.Msg == host::XM_MOUSELEAVE) {
        if (m_doc && layout::PanelPreviewStage(*m_doc) != 0)
            layout::EndPanelPreview(*m_doc);
        if (m_hint)
            m_hint->ReleaseHandle();
        // Resetting the row lets the hint appear again when the pointer returns to the same row.
        m_hintRow = -1;
    }
    if (message.Msg == host::WM_KILLFOCUS)
        m_typeAhead.Clear();
    platform::TCustomControl::Dispatch(message);
}

void TIndexPanel::MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y)
{
    platform::TCustomControl::MouseDown(button, shift, x, y);
    m_typeAhead.Clear();
    if (button != platform::TMouseButton::Left)
        return;
    Click(RowAt(y), (shift & platform::shift::Ctrl) != 0);
    if (shift & platform::shift::Double)
        GoToEntry();
}

void TIndexPanel::KeyDown(uint16_t& key, platform::TShiftState shift)
{
    if (key == host::vk::Delete && shift == 0) {
        DeleteEntries();
        key = 0;
        return;
    }
    const int32_t count = int32_t(m_entries.size());
    // The value -2 marks a key that does not move the row. Other targets may run past either end
    // and are clamped: in a list of 4 rows, Page Down from row 2 asks for 12 and lands on 3.
    int32_t target = -2;
    switch (key) {
    case host::vk::Up:
        target = m_current - 1;
        break;
    case host::vk::Down:
        target = m_current + 1;
        break;
    case host::vk::Home:
        target = 0;
        break;
    case host::vk::End:
        target = count - 1;
        break;
    case host::vk::Prior:
        target = m_current - 10;
        break;
    case host::vk::Next:
        target = m_current + 10;
        break;
    default:
        break;
    }
    if (target != -2) {
        m_typeAhead.Clear();
        if (count > 0)
            Click(std::clamp(target, 0, count - 1), false);
        key = 0;
        return;
    }
    platform::TCustomControl::KeyDown(key, shift);
}

void TIndexPanel::KeyPress(char16_t& key)
{
    // Space and control characters go to the base class. A handled key is set to 0 so that it is
    // not processed further.
    if (key > u' ') {
        TypeCharacter(key);
        key = 0;
        return;
    }
    platform::TCustomControl::KeyPress(key);
}

void TIndexPanel::Paint()
{
    graphics::TCanvas& canvas = Canvas();
    const platform::TInterfaceColors& colours = platform::InterfaceColors();
    const host::TRect client = GetClientRect();
    canvas.FillRectColor(graphics::TColor(colours.Face), client);
    canvas.Font().Assign(Font());
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    if (m_texts.empty()) {
        canvas.Font().SetColor(graphics::TColor(colours.Ui[1]));
        canvas.TextOutW(RowMargin, RowMargin, NoIndexMarks);
        return;
    }
    for (int32_t row = m_topRow; row < int32_t(m_texts.size()); ++row) {
        const int32_t top = RowMargin + (row - m_topRow) * RowHeight;
        if (top >= client.Bottom)
            break;
        const host::TRect rect{RowMargin, top, client.Right - RowMargin, top + RowHeight};
        const bool selected = IsSelected(row);
        canvas.FillRectColor(graphics::TColor(selected ? colours.Ui[3] : colours.Face), rect);
        canvas.Font().SetColor(graphics::TColor(!Enabled() ? colours.Ui[1]
                                                : selected ? colours.Ui[2]
                                                           : colours.Ui[0]));
        std::u16string text = m_texts[size_t(row)];
        // Replacing one character by one keeps the length, so cutting the prefix by the typed
        // length below stays aligned.
        std::replace(text.begin(), text.end(), u'\r', u' ');
        const int32_t x = rect.Left + 3;
        const int32_t y = canvas.CenteredTextTop(rect);
        canvas.TextOutW(x, y, canvas.TruncateText(text, std::max(0, rect.Width() - 6)));
        // The typed prefix of the matching row is shown inverted.
        const std::u16string& typed = m_typeAhead.Text();
        if (!typed.empty() && StartsWithIgnoringCase(text, typed)) {
            const std::u16string prefix = text.substr(0, typed.size());
            const int32_t width = canvas.TextWidthW(prefix);
            const uint32_t back = selected ? colours.Ui[3] : colours.Face;
            const uint32_t fore = selected ? colours.Ui[2] : colours.Ui[0];
            canvas.FillRectColor(graphics::TColor(fore), {x, rect.Top + 1, x + width, rect.Bottom - 1});
            canvas.Font().SetColor(graphics::TColor(back));
            canvas.TextOutW(x, y, prefix);
        }
    }
}

TIndexPanel* ShownIndexPanel()
{
    // The cast gives nullptr both when the page has not been made and when the object is of
    // another type.
    return dynamic_cast<TIndexPanel*>(PageIfMade(platform::TBoardPageId::IndexMarks));
}

} // namespace panels::board
