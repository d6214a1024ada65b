/*
 * Shows a document's bookmarks as a list in a side panel and carries out going to, deleting,
 * renaming and linking to them. Refresh rebuilds the listing and chooses the current line: a line
 * picked by the user holds while the caret stays where it was, otherwise the bookmark at the caret
 * is taken. Mouse and keyboard input goes through Pick, which updates the current line, the extra
 * marked ones and that hold. The free functions change the document and chain their undo
 * operations, so that one command is undone as a whole; the panel then asks its host for an
 * update.
 */
#include "panels/lists/TBookmarkPanel.h"

#include "editing/Actions.h"
#include "editing/EditingServices.h"
#include "editing/EditingState.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Services.h"
#include "editing/Undo.h"
#include "dialogs/format/StringEdit.h"
#include "host/base/Utf.h"
#include "host/locale/Collation.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "layout/PanelPreview.h"
#include "model/TDoc.h"
#include "model/DocTypes.h"
#include "model/FieldInstructions.h"
#include "model/ModelHelpers.h"
#include "model/TDocPosition.h"
#include "model/TField.h"
#include "panels/board/BoardInternal.h"
#include "panels/board/BoardLayout.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/InterfaceLook.h"
#include "platform/ui/THintWindow.h"

#include <algorithm>

namespace panels::lists {

const char16_t* const NoBookmarks = u"<Aucun signet dans ce document>";

// Paint, LineAt, HintAt and the counts of visible rows all compute with these two values, so a
// line is hit exactly where it is drawn.
static constexpr int32_t ListMargin = 3;
static constexpr int32_t ListLineHeight = 18;

TBookmarkListing ListBookmarks(model::TDoc& doc, bool byName)
{
    TBookmarkListing listing;
    // Brings the field positions up to date before the lists are read. Names[i] and Marks[i]
    // describe the same bookmark, and the rest of the panel relies on the two staying parallel.
    editing::RefreshFieldPositions(doc);
    const editing::TFieldLists& lists = editing::State(doc).FieldLists;
    for (const auto& [name, mark] : byName ? lists.BookmarksByName : lists.BookmarksByPosition) {
        listing.Names.push_back(name);
        listing.Marks.push_back(mark);
    }
    return listing;
}

static bool AtOrBefore(const model::TDocPosition& a, const model::TDocPosition& b)
{
    return a.Paragraph < b.Paragraph || (a.Paragraph == b.Paragraph && a.Offset <= b.Offset);
}

int32_t BookmarkAtCaret(model::TDoc& doc, const TBookmarkListing& listing)
{
    const auto& byPosition = editing::State(doc).FieldLists.BookmarksByPosition;
    if (byPosition.empty() || listing.Marks.empty())
        return -1;
    // The first bookmark serves when the caret stands before them all. Otherwise the scan from the
    // end finds the last one starting at or before the caret, wherever it ends: with starts in
    // paragraphs 2, 5 and 9, a caret in paragraph 7 gives the second.
    model::TField* chosen = byPosition.front().second;
    for (auto it = byPosition.rbegin(); it != byPosition.rend(); ++it)
        if (AtOrBefore(editing::GetFieldStart(doc, *it->second), doc.Select().Caret)) {
            chosen = it->second;
            break;
        }
    // The choice is made by position, but the result is an index into the listing, which may be
    // sorted by name.
    const auto found = std::find(listing.Marks.begin(), listing.Marks.end(), chosen);
    return found == listing.Marks.end() ? -1 : int32_t(found - listing.Marks.begin());
}

model::TDocRange PreviewRangeOfBookmark(model::TDoc& doc, model::TField& bookmark)
{
    model::TDocRange range = editing::GetFieldRange(doc, bookmark);
    // Only an empty bookmark is widened, as it would have nothing to show. At offset 4 of a
    // paragraph of length 10 it becomes 3 to 5; at offset 0 it becomes 0 to 1. The bookmark itself
    // is not changed.
    if (model::ComparePositions(range.Start, range.End) != 0 || range.Start.Paragraph < 0 ||
        range.Start.Paragraph >= doc.ParagraphCount())
        return range;
    if (range.Start.Offset > 0)
        --range.Start.Offset;
    if (range.End.Offset < doc.ParagraphLength(range.End.Paragraph) - 1)
        ++range.End.Offset;
    return range;
}

/// Names no bookmark may take, whatever their letter case.
static const char16_t* const ReservedBookmarkNames[] = {u"_PictureBullets"};

// The tests run from the cheapest to the one that needs an answer, and each shows its own message,
// so the caller needs only the result.
bool ValidateBookmarkRename(const TBookmarkListing& listing, int32_t selected, const std::u16string& name)
{
    if (name.empty()) {
        platform::ShowInformation("Cette valeur ne peut pas être vide");
        return false;
    }
    for (const char16_t* reserved : ReservedBookmarkNames)
        if (host::SameTextIgnoringCase(name, reserved)) {
            platform::ShowInformationFmtW(
                "\"%s\" est un nom de signet réservé. Veuillez choisir un autre nom.", reserved);
            return false;
        }
    std::u16string corrected = name;
    // Works on a copy: a name that would need correcting is refused with an explanation and is not
    // altered behind the user's back.
    if (model::MakeValidBookmarkName(corrected)) {
        platform::ShowInformation(
            "Le nom d'un signet ne peut pas commencer par un chiffre, et il ne peut contenir "
            "que des lettres, des chiffres, et des tirets de soulignement.");
        return false;
    }
    for (int32_t i = int32_t(listing.Names.size()) - 1; i >= 0; --i) {
        // The bookmark's own line is skipped, so changing only the letter case of its name does
        // not count as a clash.
        if (i == selected || !host::SameTextIgnoringCase(listing.Names[size_t(i)], name))
            continue;
        const std::string quoted = host::Utf16ToUtf8(name);
        const std::string question =
            "Le signet \"" + quoted +
            "\" existe déjà.\rVoulez-vous supprimer au préalable le signet existant \"" + quoted + "\" ?";
        return platform::ShowMessageBox(question, platform::TMessageKind::Confirmation,
                                        platform::MessageButtons::Yes | platform::MessageButtons::No) ==
               platform::ModalResult::Yes;
    }
    return true;
}

/// Marks the operations recorded after `undoBefore` as of one kind, the later ones undone with the first.
static void GroupOperations(model::TDoc& doc, int32_t undoBefore, model::TOperationKind kind)
{
    // With undoBefore 4 and an index of 7 afterwards, operations 5, 6 and 7 get the kind, and 6
    // and 7 are chained to 5. If nothing was recorded the loop does not run.
    for (int32_t i = undoBefore + 1; i <= doc.UndoIndex; ++i)
        if (editing::TOperation* operation = editing::OperationAt(doc, i)) {
            operation->Kind = kind;
            if (i > undoBefore + 1)
                operation->Flags |= editing::OperationFlag::Chained;
        }
}

void DeleteBookmarks(model::TDoc& doc, const std::vector<std::u16string>& names)
{
    const int32_t undoBefore = doc.UndoIndex;
    for (const std::u16string& name : names)
        editing::actions::DeleteBookmark(doc, name);
    // Starts at the second new operation, because the first has to stay unchained for the group to
    // be a step of its own. The kinds stay as recorded, unlike in GroupOperations.
    for (int32_t i = undoBefore + 2; i <= doc.UndoIndex; ++i)
        if (editing::TOperation* operation = editing::OperationAt(doc, i))
            operation->Flags |= editing::OperationFlag::Chained;
}

void RenameBookmark(model::TDoc& doc, model::TField& bookmark, std::u16string_view newName)
{
    // Copied before the edit, since the search for links below still needs the old name.
    const std::u16string oldName = bookmark.Text;
    int32_t undoBefore = doc.UndoIndex;
    editing::actions::EditFieldText(doc, bookmark, newName);
    GroupOperations(doc, undoBefore, model::TOperationKind::BookmarkFormat);

    // Hyperlinks within the document that led to the old name.
    std::vector<model::TField*> links;
    for (const std::unique_ptr<model::TField>& field : doc.Fields().All()) {
        if (field->Kind != model::ObjectKind::Field || field->Code != model::FieldCode::Hyperlink)
            continue;
        std::u16string target;
        std::u16string location;
        model::ParseHyperlinkInstruction(field->Text, target, location, nullptr);
        // An empty target means the link stays within this document; a link to another file that
        // uses the same location name is left alone.
        if (target.empty() && host::SameTextIgnoringCase(location, oldName))
            links.push_back(field.get());
    }
    if (!links.empty() &&
        platform::AskConfirmation(
            "Le signet que vous venez de renommer était la cible d'un ou de plusieurs hyperliens présents "
            "dans ce document. Par conséquent, ces hyperliens sont désormais inopérants.\r\rVoulez-vous que "
            "Corvalen mette à jour ces hyperliens de façon à ce qu'ils restent associés au signet que vous "
            "venez de renommer ?",
            platform::TMessageKind::Confirmation, 38) == platform::ModalResult::Yes) {
        // Counted anew, so the link updates form a second undo group: undoing once takes back the
        // links, and the rename needs another undo.
        undoBefore = doc.UndoIndex;
        for (model::TField* link : links) {
            std::u16string target;
            std::u16string location;
            std::u16string tooltip;
            // Parsed again to fetch the tooltip, which is written back with the new name and would
            // otherwise be lost.
            model::ParseHyperlinkInstruction(link->Text, target, location, &tooltip);
            const std::u16string instruction =
                model::BuildHyperlinkInstruction(u"", newName, tooltip.empty() ? nullptr : &tooltip);
            editing::actions::EditFieldText(doc, *link, instruction);
        }
        GroupOperations(doc, undoBefore, model::TOperationKind::HyperlinkFormat);
    }
    // Runs whether or not the links were updated, after both edits, so it sees the final names.
    editing::CheckBrokenHyperlinks(doc);
}

void LinkSelectionToBookmarkNamed(model::TDoc& doc, std::u16string_view name)
{
    if (!doc.Select().HasSelection())
        return;
    const int32_t undoBefore = doc.UndoIndex;
    // Links already in the selection are taken off first, so the new one does not end up on top of
    // them.
    editing::actions::DeactivateHyperlinks(doc);
    const bool deactivated = doc.UndoIndex > undoBefore;
    GroupOperations(doc, undoBefore, model::TOperationKind::HyperlinkFormat);
    // Splits the two parts in the undo list. If deactivating recorded 5 and 6 and inserting
    // records 7, then 6 and 7 are both chained and one undo restores the old links. When nothing
    // was deactivated, the insertion keeps its own grouping.
    const int32_t undoDeactivated = doc.UndoIndex;
    editing::actions::InsertHyperlink(doc, model::BuildHyperlinkInstruction(u"", name, nullptr));
    if (deactivated)
        for (int32_t i = undoDeactivated + 1; i <= doc.UndoIndex; ++i)
            if (editing::TOperation* operation = editing::OperationAt(doc, i))
                operation->Flags |= editing::OperationFlag::Chained;
}

TBookmarkPanel::TBookmarkPanel(platform::TComponent* owner, board::TBoardHost& host)
    : platform::TCustomControl(owner), m_host(host)
{
    // Paint fills the whole client area itself, so erasing beforehand would only add flicker.
    SetNoEraseBackground(true);
    SetName("BookmarkPanel");
}

TBookmarkPanel::~TBookmarkPanel() = default;

const char* TBookmarkPanel::ClassName() const
{
    return "TBookmarkPanel";
}

void TBookmarkPanel::Refresh(model::TDoc* doc)
{
    // While a preview is running, the listing, the selection and the remembered document all stay
    // as they are.
    if (doc && layout::PanelPreviewStage(*doc) != 0)
        return;
    m_doc = doc;
    TBookmarkListing listing =
        doc ? ListBookmarks(*doc, editing::Services().Options().SortsBookmarksByName()) : TBookmarkListing{};
    // A pick lasts until the caret moves (or another document comes).
    const bool pickHolds = doc && m_picked && m_pickedDocument == doc->ConstructionNumber() &&
                           m_pickedCaretParagraph == doc->Select().Caret.Paragraph &&
                           m_pickedCaretOffset == doc->Select().Caret.Offset;
    int32_t selected = -1;
    if (pickHolds) {
        const auto found = std::find(listing.Marks.begin(), listing.Marks.end(), m_picked);
        selected = found == listing.Marks.end() ? -1 : int32_t(found - listing.Marks.begin());
    }
    // Reached when the hold has ended or the picked bookmark has gone. The marked lines go with
    // it, as they belong to the same pick.
    if (selected < 0) {
        m_picked = nullptr;
        m_marked.clear();
        selected = doc ? BookmarkAtCaret(*doc, listing) : -1;
    }
    // Drops marked bookmarks that are no longer listed. Only pointers are compared, so a field
    // that no longer exists is not read.
    std::erase_if(m_marked, [&listing](model::TField* mark) {
        return std::find(listing.Marks.begin(), listing.Marks.end(), mark) == listing.Marks.end();
    });
    // Has to be worked out before the listing is moved into the member. An unchanged list is
    // neither repainted nor scrolled.
    const bool changed =
        listing.Names != m_listing.Names || listing.Marks != m_listing.Marks || selected != m_selected;
    m_listing = std::move(listing);
    m_selected = selected;
    if (changed) {
        // Keep the highlighted line in view.
        const int32_t rows = std::max(1, (ClientHeight() - 2 * ListMargin) / ListLineHeight);
        m_topLine = board::KeepInView(m_selected, m_topLine, rows);
        m_topLine = std::clamp(m_topLine, 0, std::max(0, int32_t(m_listing.Names.size()) - 1));
        Invalidate();
    }
}

void TBookmarkPanel::DocumentDestroyed(model::TDoc& doc)
{
    // Every pointer into the document's fields is dropped with it. When another document is shown,
    // the panel has nothing to let go.
    if (m_doc == &doc) {
        m_doc = nullptr;
        m_listing = {};
        m_picked = nullptr;
        m_marked.clear();
        m_typeAhead.Clear();
        m_selected = -1;
    }
}

int32_t TBookmarkPanel::LineAt(int32_t y) const
{
    if (y < ListMargin)
        return -1;
    const int32_t line = (y - ListMargin) / ListLineHeight + m_topLine;
    return line < int32_t(m_listing.Names.size()) ? line : -1;
}

// Remembers where the caret stands along with the bookmark; Refresh compares both. It needs a
// document, and has to be called after any edit that may move the caret.
void TBookmarkPanel::HoldPick(model::TField* bookmark)
{
    m_picked = bookmark;
    m_pickedDocument = m_doc->ConstructionNumber();
    m_pickedCaretParagraph = m_doc->Select().Caret.Paragraph;
    m_pickedCaretOffset = m_doc->Select().Caret.Offset;
}

std::vector<int32_t> TBookmarkPanel::SelectedLines() const
{
    std::vector<int32_t> lines;
    // The current line counts as selected even when it is not among the marked ones. The result is
    // in rising order, which DeleteSelected uses to find its first and last line.
    for (int32_t line = 0; line < int32_t(m_listing.Marks.size()); ++line)
        if (line == m_selected ||
            std::find(m_marked.begin(), m_marked.end(), m_listing.Marks[size_t(line)]) != m_marked.end())
            lines.push_back(line);
    return lines;
}

std::u16string TBookmarkPanel::HintTextAt(int32_t y)
{
    const int32_t line = LineAt(y);
    if (line < 0 || m_listing.Names.empty())
        return {};
    const std::u16string& name = m_listing.Names[size_t(line)];
    // Measured on a memory canvas: the page's own has no device while it is not shown.
    graphics::TBitmap measure;
    measure.SetSize(1, 1);
    measure.Canvas().Font().Assign(Font());
    const int32_t listWidth = ClientWidth() - 2 * ListMargin;
    // Only a name too wide for its line gets a hint. The 6 pixels are the 3 that Paint leaves free
    // on each side of the text.
    return measure.Canvas().TextWidthW(name) + 6 >= listWidth ? name : std::u16string();
}

void TBookmarkPanel::HideHint()
{
    // Only the window handle is released; the hint object is kept and used again for the next
    // line.
    if (m_hint)
        m_hint->ReleaseHandle();
    m_hintLine = -1;
}

void TBookmarkPanel::HintAt(int32_t y)
{
    const int32_t line = LineAt(y);
    const std::u16string hint = HintTextAt(y);
    // Hiding comes first, then the test for the same line: while the pointer moves along one line
    // the hint stays up and is not activated again at each move.
    if (hint.empty() || line != m_hintLine)
        HideHint();
    if (hint.empty() || line == m_hintLine)
        return;
    if (!m_hint)
        m_hint = platform::THintWindow::Make(this);
    // Over the line itself, the name where the line draws it.
    const int32_t top = ListMargin + (line - m_topLine) * ListLineHeight;
    const host::TPoint origin = ClientToScreen({ListMargin - 2, top - 1});
    m_hint->ActivateHint({origin.X, origin.Y, origin.X + 4000, origin.Y + ListLineHeight + 2},
                         host::Utf16ToUtf8(hint));
    m_hintLine = line;
}

void TBookmarkPanel::Pick(int32_t line, bool extend, bool toggle)
{
    if (!m_doc || line < 0 || line >= int32_t(m_listing.Marks.size()))
        return;
    model::TField* mark = m_listing.Marks[size_t(line)];
    if (extend && m_selected >= 0) {
        m_marked.clear();
        for (int32_t i = std::min(line, m_selected); i <= std::max(line, m_selected); ++i)
            m_marked.push_back(m_listing.Marks[size_t(i)]);
    } else if (toggle && m_selected >= 0) {
        // The current line is selected without being marked, so it has to be added first or it
        // would drop out as soon as another line becomes current.
        model::TField* current = m_listing.Marks[size_t(m_selected)];
        if (std::find(m_marked.begin(), m_marked.end(), current) == m_marked.end())
            m_marked.push_back(current);
        if (const auto found = std::find(m_marked.begin(), m_marked.end(), mark); found != m_marked.end()) {
            m_marked.erase(found);
            // The line taken away stays current only when no other remains.
            if (!m_marked.empty()) {
                // The most recently marked of the remaining bookmarks becomes current. It is found
                // in the listing because Refresh removes marks that are no longer there.
                const auto next = std::find(m_listing.Marks.begin(), m_listing.Marks.end(), m_marked.back());
                line = int32_t(next - m_listing.Marks.begin());
                mark = m_marked.back();
            }
        } else {
            m_marked.push_back(mark);
        }
    } else {
        m_marked.clear();
    }
    m_selected = line;
    // Without this the next Refresh would go back to the bookmark at the caret.
    HoldPick(mark);
    const int32_t rows = std::max(1, (ClientHeight() - 2 * ListMargin) / ListLineHeight);
    m_topLine = board::KeepInView(m_selected, m_topLine, rows);
    Invalidate();
}

void TBookmarkPanel::ShowSelected()
{
    if (!m_doc || m_selected < 0 || m_selected >= int32_t(m_listing.Names.size()))
        return;
    editing::GoToBookmark(*m_doc, m_listing.Names[size_t(m_selected)], true, nullptr);
    m_host.RequestInterfaceUpdate();
}

void TBookmarkPanel::DeleteSelected()
{
    if (!m_doc || m_selected < 0 || m_selected >= int32_t(m_listing.Names.size()))
        return;
    const std::vector<int32_t> lines = SelectedLines();
    // The names are copied out before anything is deleted, because Refresh replaces the listing
    // they come from.
    std::vector<std::u16string> names;
    for (const int32_t line : lines)
        names.push_back(m_listing.Names[size_t(line)]);
    // The line after the deleted ones, or before them at the list's end, is highlighted next.
    model::TField* next = nullptr;
    for (int32_t line = lines.back() + 1; line < int32_t(m_listing.Marks.size()) && !next; ++line)
        next = m_listing.Marks[size_t(line)];
    for (int32_t line = lines.front() - 1; line >= 0 && !next; --line)
        if (std::find(lines.begin(), lines.end(), line) == lines.end())
            next = m_listing.Marks[size_t(line)];
    m_marked.clear();
    // Cleared ahead of the deletion, so the panel holds no pointer to a field that is about to go.
    m_picked = nullptr;
    DeleteBookmarks(*m_doc, names);
    // Held only after the deletion: the caret may have moved, and Refresh would reject a pick
    // taken at the old place.
    if (next)
        HoldPick(next);
    Refresh(m_doc);
    m_host.RequestInterfaceUpdate();
}

void TBookmarkPanel::RenameSelected()
{
    if (!m_doc || m_selected < 0 || m_selected >= int32_t(m_listing.Names.size()))
        return;
    model::TDoc& doc = *m_doc;
    model::TField* bookmark = m_listing.Marks[size_t(m_selected)];
    std::u16string name = m_listing.Names[size_t(m_selected)];
    // The check and the comparison after the dialog use these copies, so the line number and the
    // names still belong together if Refresh runs while the dialog is open.
    const TBookmarkListing listing = m_listing;
    const int32_t selected = m_selected;
    const auto check = [&listing, selected](const std::u16string& text) {
        return ValidateBookmarkRename(listing, selected, text);
    };
    if (!dialogs::EditString(name, u"Renommer le signet", 40, check) ||
        name == listing.Names[size_t(selected)])
        return;
    RenameBookmark(doc, *bookmark, name);
    // The renamed bookmark stays highlighted until the caret moves.
    m_picked = bookmark;
    // Set by hand and not through HoldPick, which reads m_doc; here the document taken before the
    // dialog counts. The caret is read after the rename, so the hold matches its present place.
    m_pickedDocument = doc.ConstructionNumber();
    m_pickedCaretParagraph = doc.Select().Caret.Paragraph;
    m_pickedCaretOffset = doc.Select().Caret.Offset;
    m_host.RequestInterfaceUpdate();
}

void TBookmarkPanel::LinkSelectionToSelected()
{
    if (!m_doc || m_selected < 0 || m_selected >= int32_t(m_listing.Names.size()))
        return;
    model::TDoc& doc = *m_doc;
    LinkSelectionToBookmarkNamed(doc, m_listing.Names[size_t(m_selected)]);
    // The pick is renewed with the caret as it stands after the insertion, so the linked bookmark
    // stays current at the next Refresh.
    m_picked = m_listing.Marks[size_t(m_selected)];
    m_pickedDocument = doc.ConstructionNumber();
    m_pickedCaretParagraph = doc.Select().Caret.Paragraph;
    m_pickedCaretOffset = doc.Select().Caret.Offset;
    m_host.RequestInterfaceUpdate();
}

void TBookmarkPanel::MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x,
                               int32_t y)
{
    platform::TCustomControl::MouseDown(button, shift, x, y);
    // Any button ends a name being typed, even one that picks nothing.
    m_typeAhead.Clear();
    if (button != platform::TMouseButton::Left)
        return;
    SetFocus();
    // A click beside the lines gives -1, which Pick ignores, so the selection stays.
    Pick(LineAt(y), (shift & platform::shift::Shift) != 0, (shift & platform::shift::Ctrl) != 0);
    if (shift & platform::shift::Double)
        ShowSelected();
}

void TBookmarkPanel::KeyDown(uint16_t& key, platform::TShiftState shift)
{
    // Delete together with a modifier key is not handled here and reaches the base class through
    // the default case. Setting the key to 0 marks it as used.
    if (key == host::vk::Delete && shift == 0) {
        DeleteSelected();
        key = 0;
        return;
    }
    const int32_t count = int32_t(m_listing.Marks.size());
    const int32_t rows = std::max(1, (ClientHeight() - 2 * ListMargin) / ListLineHeight);
    int32_t line = -1;
    switch (key) {
    case host::vk::Up:
        line = std::max(0, m_selected - 1);
        break;
    case host::vk::Down:
        line = m_selected + 1;
        break;
    case host::vk::Prior:
        line = std::max(0, m_selected - rows);
        break;
    case host::vk::Next:
        line = m_selected + rows;
        break;
    case host::vk::Home:
        line = 0;
        break;
    case host::vk::End:
        line = count - 1;
        break;
    default:
        platform::TCustomControl::KeyDown(key, shift);
        return;
    }
    // Moving by key starts type-ahead afresh. Only Shift is handed on to Pick, so Ctrl with an
    // arrow key does not toggle lines.
    m_typeAhead.Clear();
    if (count > 0)
        Pick(std::clamp(line, 0, count - 1), (shift & platform::shift::Shift) != 0);
    key = 0;
}

void TBookmarkPanel::KeyPress(char16_t& key)
{
    // Space and control characters go to the base class and so never become part of the typed
    // text.
    if (key <= u' ' || m_listing.Names.empty()) {
        platform::TCustomControl::KeyPress(key);
        return;
    }
    const int32_t line = m_typeAhead.Type(key, m_listing.Names, m_selected);
    if (line >= 0 && line != m_selected)
        Pick(line);
    // Repaints even when the line stays the same, because Paint shows the typed characters on it.
    Invalidate();
    key = 0;
}

/// The view option that lets pointing at a page's item preview it in the document.
static constexpr uint32_t BookmarkPreviewsFlag = 0x200;

void TBookmarkPanel::PreviewAt(int32_t y)
{
    if (!m_doc)
        return;
    const int32_t line = LineAt(y);
    if (line < 0 || !(platform::ViewOptions().Flags & BookmarkPreviewsFlag)) {
        layout::EndPanelPreview(*m_doc);
        return;
    }
    model::TField& bookmark = *m_listing.Marks[size_t(line)];
    // The start is compared with the caret only while the preview stage is 0; once a preview runs,
    // pointing at another line goes straight on to that bookmark.
    const model::TDocPosition start = editing::GetFieldStart(*m_doc, bookmark);
    // Where the caret already stands there is nothing to show.
    if (layout::PanelPreviewStage(*m_doc) == 0 &&
        model::ComparePositions(start, m_doc->Select().Caret) == 0) {
        layout::EndPanelPreview(*m_doc);
        return;
    }
    layout::StartPanelPreview(*m_doc, nullptr, PreviewRangeOfBookmark(*m_doc, bookmark), false);
}

void TBookmarkPanel::MouseMove(platform::TShiftState shift, int32_t x, int32_t y)
{
    platform::TCustomControl::MouseMove(shift, x, y);
    // No preview starts while a button is held, but the hint still follows the pointer.
    if (!(shift & (platform::shift::Left | platform::shift::Right)))
        PreviewAt(y);
    HintAt(y);
}

void TBookmarkPanel::Dispatch(platform::TMessage& message)
{
    if (message.Msg == host::XM_MOUSELEAVE) {
        if (m_doc && layout::PanelPreviewStage(*m_doc) != 0)
            layout::EndPanelPreview(*m_doc);
        HideHint();
    }
    // Type-ahead ends with the focus, and the repaint takes its reversed characters off the line.
    // Every message still reaches the base class below.
    if (message.Msg == host::WM_KILLFOCUS && !m_typeAhead.Text().empty()) {
        m_typeAhead.Clear();
        Invalidate();
    }
    platform::TCustomControl::Dispatch(message);
}

void TBookmarkPanel::Paint()
{
    graphics::TCanvas& canvas = Canvas();
    const platform::TInterfaceColors& colours = platform::InterfaceColors();
    const host::TRect client = GetClientRect();
    canvas.FillRectColor(graphics::TColor(colours.Face), client);
    canvas.Font().Assign(Font());
    // Text is drawn without a background of its own, so the line colour filled beneath it stays
    // visible.
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    if (m_listing.Names.empty()) {
        canvas.Font().SetColor(graphics::TColor(colours.Ui[1]));
        canvas.TextOutW(ListMargin, ListMargin, NoBookmarks);
        return;
    }
    for (int32_t line = m_topLine; line < int32_t(m_listing.Names.size()); ++line) {
        const int32_t top = ListMargin + (line - m_topLine) * ListLineHeight;
        // Only a line that starts below the client area ends the loop, so one that is cut off at
        // the bottom is still drawn.
        if (top >= client.Bottom)
            break;
        const host::TRect rect{ListMargin, top, client.Right - ListMargin, top + ListLineHeight};
        // The same rule as in SelectedLines: what is highlighted here is what a deletion takes.
        const bool selected =
            line == m_selected ||
            std::find(m_marked.begin(), m_marked.end(), m_listing.Marks[size_t(line)]) != m_marked.end();
        canvas.FillRectColor(graphics::TColor(selected ? colours.Ui[3] : colours.Face), rect);
        canvas.Font().SetColor(graphics::TColor(selected ? colours.Ui[2] : colours.Ui[0]));
        const std::u16string& name = m_listing.Names[size_t(line)];
        canvas.TextOutW(rect.Left + 3, canvas.CenteredTextTop(rect),
                        canvas.TruncateText(name, std::max(0, rect.Width() - 6)));
        // The typed characters of the current line's name, in reverse colours.
        const std::u16string& typed = m_typeAhead.Text();
        // The lengths are compared first, so the prefix taken from the name is as long as the
        // typed text.
        if (line != m_selected || typed.empty() || name.size() < typed.size() ||
            !host::SameTextIgnoringCase(std::u16string_view(name).substr(0, typed.size()), typed))
            continue;
        // Taken from the name and not from the typed text, so the letters keep their case: typing
        // "ch" on "Chapitre" reverses "Ch".
        const std::u16string prefix = name.substr(0, typed.size());
        // Capped at the room the line gives its text, so the reversed field does not run past the
        // edge in a narrow panel.
        const int32_t width = std::min(canvas.TextWidthW(prefix), rect.Width() - 6);
        canvas.FillRectColor(graphics::TColor(colours.Ui[2]),
                             {rect.Left + 3, rect.Top + 2, rect.Left + 3 + width, rect.Bottom - 2});
        canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
        canvas.Font().SetColor(graphics::TColor(colours.Ui[3]));
        canvas.TextOutW(rect.Left + 3, canvas.CenteredTextTop(rect), prefix);
    }
}

TBookmarkPanel* ShownBookmarkPanel()
{
    // Gives null when the page has not been made or is not of this class, so callers have to test
    // the result.
    return dynamic_cast<TBookmarkPanel*>(board::PageIfMade(platform::TBoardPageId::Bookmarks));
}

} // namespace panels::lists
