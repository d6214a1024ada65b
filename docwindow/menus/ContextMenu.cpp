// The right press over the view: the tools act, else the caret or selection moves onto what was
// clicked and the context menu joined from the popup menus of the objects there opens (or the
// spelling menu of a rejected word).

#include "docwindow/TDocFormContextMenus.h"

#include "docwindow/TDocForm.h"

#include "docwindow/Services.h"
#include "docwindow/input/MouseInternal.h"
#include "docwindow/menus/ContextMenus.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Typing.h"
#include "files/Encryption.h"
#include "host/window/Input.h"
#include "host/window/Menu.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "layout/ViewPainter.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TAutoList.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "model/TStyle.h"
#include "platform/dialogs/Menus.h"
#include "model/LanguageId.h"

#include <algorithm>

namespace docwindow {

using host::TPoint;
using model::TDoc;
using model::TDocPosition;
using platform::TMenuItem;
using platform::TPopupMenu;

// A right press goes from RButtonDownMessage, which settles pending typing and the mouse tool, to
// Press, which hit-tests the point, moves the caret or selection if needed and picks one main
// group. CollectGroups adds groups found at the caret, so it counts on the caret having moved
// first, and Press repeats itself once for that reason. Compose then copies the popup menus of the
// chosen groups into one, tracks it and runs the choice. Bit n of the group mask selects entry n
// of this table, so the two orders must stay the same.
const char* const ContextGroupNames[ContextGroupCount] = {
    "CLIPBRD", "TXTFMT",      "PIC",   "HR",    "FIELD", "HLINK", "TOC",     "FOOTNOTE",
    "ENDNOTE", "FOOTENDNOTE", "BLIST", "NLIST", "TABLE", "INDEX", "HEADING", "DROPCAP"};

static std::function<void(TPopupMenu&, uint16_t)>& ContextTracker()
{
    // Built on the first call, so a tracker can be installed whatever the start-up order of other
    // static objects.
    static std::function<void(TPopupMenu&, uint16_t)> tracker;
    return tracker;
}

void SetContextMenuTracker(std::function<void(TPopupMenu&, uint16_t)> tracker)
{
    ContextTracker() = std::move(tracker);
}

// Looks at the caret only, not at the mouse point, so callers move the caret first. The clipboard
// bit is set in every case; without a document it is the only one.
uint16_t TDocFormContextMenus::CollectGroups()
{
    uint16_t groups = ContextGroup::Clipboard;
    if (!m_form.Doc())
        return groups;
    TDoc& doc = *m_form.Doc();
    const TDocPosition caret = doc.Select().Caret;
    // These three codes have groups of their own, tested below. Leaving them out here keeps a lone
    // hyperlink, for instance, from also bringing in the general field commands.
    editing::TFieldCodeSet excluded;
    excluded.set(model::FieldCode::Toc);
    excluded.set(model::FieldCode::Hyperlink);
    excluded.set(model::FieldCode::IndexEntry);
    if (editing::FieldAtPosition(doc, caret, nullptr, &excluded, 255, model::ObjectKind::Field))
        groups |= ContextGroup::Field;
    if (editing::FieldWithCodeAt(doc, caret, model::FieldCode::Hyperlink))
        groups |= ContextGroup::Hyperlink;
    if (editing::FieldWithCodeAt(doc, caret, model::FieldCode::Toc))
        groups |= ContextGroup::Toc;
    if (editing::FieldWithCodeAt(doc, caret, model::FieldCode::IndexEntry))
        groups |= ContextGroup::Index;
    // Two sources count: a note reference at the caret and the story the caret stands in. An
    // endnote reference met inside the footnote story raises both flags, and the combined group
    // then replaces the two single ones.
    bool footnote = false, endnote = false;
    if (model::TField* reference = editing::FieldOfKindAt(doc, caret, model::ObjectKind::NoteReference))
        (reference->NoteKind == model::NoteType::Endnote ? endnote : footnote) = true;
    const model::TStory story = doc.StoryOfParagraph(caret.Paragraph);
    footnote = footnote || story == model::TStory::Footnotes;
    endnote = endnote || story == model::TStory::Endnotes;
    if (footnote && endnote)
        groups |= ContextGroup::FootAndEndnote;
    else if (footnote)
        groups |= ContextGroup::Footnote;
    else if (endnote)
        groups |= ContextGroup::Endnote;
    // Guards the paragraph lookups below against a caret outside the document's paragraphs.
    if (caret.Paragraph >= 0 && caret.Paragraph < doc.ParagraphCount()) {
        const model::TStyle* style = doc.Styles().Find(doc.Paragraph(caret.Paragraph)->Format().Style);
        if (style && style->IsHeading() && doc.IsCollapsibleHeading(caret.Paragraph))
            groups |= ContextGroup::Heading;
        if (doc.Fields().GetDropCap(caret.Paragraph))
            groups |= ContextGroup::DropCap;
    }
    return groups;
}

// A copy of a menu item and its submenu, to join several menus into one.
static TMenuItem* CopyItem(TMenuItem* parent, const TMenuItem& item)
{
    auto* copy = new TMenuItem(parent);
    copy->SetCaption(item.Caption());
    if (item.CommandId() != 0)
        copy->SetCommandId(item.CommandId());
    // Compose runs the handler of the item it finds in the joined menu, so the copy has to carry
    // it.
    copy->OnClick = item.OnClick;
    // The command an item runs is kept in its tag.
    copy->SetTag(item.Tag());
    // The shell brought the states up to date before handing the menu over.
    copy->SetEnabled(item.Enabled());
    copy->SetChecked(item.Checked());
    copy->SetVisible(item.Visible());
    copy->SetDefault(item.Default());
    // The copy becomes the parent of its own children, so a submenu of any depth is rebuilt rather
    // than shared with the source menu.
    for (int32_t i = 0; i < item.GetCount(); ++i)
        copy->Add(CopyItem(copy, *item.GetItem(i)));
    return copy;
}

// Goes through the bits from lowest to highest, so the menu order follows the group values. For
// 0x13 (clipboard, text format, field) three menus are joined by two separators; 0x33 adds the
// hyperlink items directly under those of the field. Items are copied, which leaves the named
// menus whole for the next press.
std::unique_ptr<TPopupMenu> JoinContextMenus(uint16_t groups)
{
    auto joined = std::make_unique<TPopupMenu>(nullptr);
    TMenuItem* root = joined->Items();
    bool first = true;
    for (int32_t bit = 0; bit < ContextGroupCount; ++bit) {
        if (!(groups & (1u << bit)))
            continue;
        TPopupMenu* menu = Services().Mouse().NamedPopupMenu(ContextGroupNames[bit]);
        // A group without a menu is passed over before the separator is added, so it leaves no
        // stray line behind.
        if (!menu)
            continue;
        // No separator between the fields and the links, nor before a table of contents.
        const bool joinedToField =
            (uint16_t(1u << bit) == ContextGroup::Hyperlink && (groups & ContextGroup::Field)) ||
            (uint16_t(1u << bit) == ContextGroup::Toc &&
             (groups & (ContextGroup::Field | ContextGroup::Hyperlink)));
        if (!first && !joinedToField) {
            auto* separator = new TMenuItem(root);
            separator->SetCaption("-");
            root->Add(separator);
        }
        first = false;
        for (int32_t i = 0; i < menu->Items()->GetCount(); ++i)
            root->Add(CopyItem(root, *menu->Items()->GetItem(i)));
    }
    return joined;
}

void TDocFormContextMenus::Compose(TPoint screen, uint16_t groups)
{
    if (groups == 0)
        return;
    std::unique_ptr<TPopupMenu> menu = JoinContextMenus(groups);
    // An empty menu is not worth showing, but a tracker is still called, since it also receives
    // the groups.
    if (menu->Items()->GetCount() == 0 && !ContextTracker())
        return;
    Services().Shell().StampActivityTime();
    // The tracker stands in for both the display and the execution: nothing chosen is run after it
    // returns.
    if (ContextTracker()) {
        ContextTracker()(*menu, groups);
        return;
    }
    // With TPM_RETURNCMD the call returns the chosen id instead of sending a command message, and
    // 0 when the menu is dismissed.
    const int32_t command = host::TrackPopupMenuEx(menu->GetHandle(), host::TPM_RETURNCMD, screen.X, screen.Y,
                                                   platform::PopupList().Window(), nullptr);
    if (command == 0)
        return;
    // An item's own handler comes first; an item without one is run by the shell under its id.
    if (TMenuItem* item = menu->FindItem(uint32_t(command), false); item && item->OnClick)
        item->OnClick(item);
    else
        Services().Shell().ExecuteCommand(TCommandId(command));
}

void TDocForm::RButtonDownMessage(platform::TMessage& message)
{
    const TPoint point = MessagePoint(message);
    // Only the low byte of the sum is kept: a press at (300, 45) gives 345, hence 89.
    files::GetEncryptionManager().AddEntropy(uint8_t(point.X + point.Y));
    TDocWindowShell& shell = Services().Shell();
    shell.HideTypingPopups();
    platform::TCommandForm::Dispatch(message);
    // Tested after Dispatch, so that the state it leaves behind is what counts. The document is
    // dereferenced only beyond this point.
    if (shell.IsCustomizingToolbars() || !IsReady())
        return;
    TDoc& doc = *m_doc;
    // These three steps close what typing and searching left open. They come before the tool
    // switch and before any caret move, so they also happen when a tool takes the press for
    // itself.
    editing::EndMultiSelectionOvertype(doc);
    model::Services().ControlBoard().ResetFindOrigin(doc);
    Services().Language().CheckPendingWord(doc);
    switch (MouseTool()) {
    case TMouseTool::Magnifier:
        Drag().MagnifierZoom(point, false, uint32_t(message.WParam));
        return;
    case TMouseTool::FormatPicker:
        shell.ExecuteCommand(TCommandId::MouseNormal);
        return;
    // Outside print preview the hand does not scroll: the press goes on to the menu, and the tool
    // is switched back to normal below.
    case TMouseTool::Hand:
        if (doc.View().IsPrintPreview()) {
            Drag().StartHandScroll(point);
            return;
        }
        break;
    default:
        break;
    }
    // Ends mouse capture and similar modes before a menu opens. The tool is read again afterwards
    // because handling the message may have changed it.
    Perform(host::WM_CANCELMODE);
    const TMouseTool tool = MouseTool();
    if (tool != TMouseTool::Normal && tool != TMouseTool::FormatPainter && tool != TMouseTool::Highlighter &&
        tool != TMouseTool::FontColour)
        shell.ExecuteCommand(TCommandId::MouseNormal);
    // Taking the focus must not scroll the view to the caret, or the point, still in client
    // coordinates, would lie over other text when Press hit-tests it.
    if (HasWindow() && host::GetFocus() != Handle()) {
        model::TStateFlagScope flags(doc, model::TStateFlag::NoCaretScrolling);
        host::SetFocus(Handle());
    }
    ContextMenus().Press(point, true);
}

// The first pass may move the caret or selection and then starts over, so that hit test and groups
// describe the new state. The second pass has mayRerun false, which limits the recursion to one
// repeat. The document must exist.
void TDocFormContextMenus::Press(TPoint point, bool mayRerun)
{
    TDoc& doc = *m_form.Doc();
    TDocHitInfo hit;
    m_form.HitTest(point.X, point.Y, hit);
    if (hit.CaretPos.Paragraph < 0 || doc.IsParagraphDimmed(hit.CaretPos.Paragraph))
        return;
    m_form.Mouse().ContextPosition = hit.CaretPos;
    const auto rerun = [&] {
        if (mayRerun)
            Press(point, false);
    };
    // An ordinary field under the point takes the caret onto its character first.
    if (hit.Field && hit.Field->Code != model::FieldCode::Symbol) {
        const TDocPosition at = hit.CharPos;
        // A press outside the selection clears it. Otherwise the caret is moved only if it is not
        // already on the character, which lets the second pass get beyond this block.
        if (doc.Select().HasSelection() && !doc.Select().IsInSelection(at)) {
            PlaceCaretClearing(m_form, doc, at);
            rerun();
            return;
        }
        if (!model::SamePosition(doc.Select().Caret, at)) {
            m_form.PlaceCaretAt(at);
            rerun();
            return;
        }
    }
    uint16_t groups = CollectGroups();
    uint16_t main = 0;
    // OpenAtCaret sets this bit while it sends its simulated press.
    const bool keyboard = (m_form.ModeWord & mm::CaretHitTest) != 0;
    const bool floatingUnder = hit.Shape != nullptr;
    const std::vector<model::TShape*>& selected = doc.Select().SelectedShapes();
    const bool overSelected =
        floatingUnder && std::find(selected.begin(), selected.end(), hit.Shape) != selected.end();
    // From the keyboard, selected shapes decide the menu whatever lies at the caret point.
    if (keyboard && !doc.Select().HasSelection() && !selected.empty()) {
        main = ContextGroup::Picture;
    } else if (hit.OverSelection || overSelected) {
        const bool pictureUnder =
            (hit.OverInlineObject && hit.Picture && !hit.Picture->IsHorizontalRule()) || floatingUnder;
        if (pictureUnder)
            main = ContextGroup::Picture;
        else if (hit.OverInlineObject && hit.Picture && hit.Picture->IsHorizontalRule())
            main = ContextGroup::HorizontalRule;
        else if (CheckWordAtCaret()) {
            ShowSpellingMenu(point);
            return;
        } else
            main = ContextGroup::TextFormat;
    } else if (hit.OverInlineObject) {
        // An inline object takes up one character. If exactly that character is selected the group
        // is known; if not, it is selected first and the press is run again.
        model::TDocRange one;
        model::MakeCharRange(hit.CharPos.Paragraph, hit.CharPos.Offset, one);
        if (doc.Select().HasSingleSelection() && model::SameRange(doc.Select().Ranges().GetRange(0), one)) {
            main = hit.Picture && hit.Picture->IsHorizontalRule() ? ContextGroup::HorizontalRule
                                                                  : ContextGroup::Picture;
        } else {
            SelectRangeFromMouse(m_form, doc, one, one.End);
            rerun();
            return;
        }
    } else if (floatingUnder) {
        // The flag is held while the text selection is cleared, so that the shape just made the
        // only selected one stays selected.
        model::TStateFlagScope flags(doc, model::TStateFlag::KeepSelectedShapes);
        doc.Select().SelectedShapes().assign(1, hit.Shape);
        doc.Select().ClearSelection(0);
        doc.Select().SelectionChanged();
        Services().Shell().RequestUIUpdate();
        layout::ProgramViewPainter().RepaintView(doc);
        main = ContextGroup::Picture;
    } else {
        if (doc.Select().HasSelection() || !model::SamePosition(doc.Select().Caret, hit.CaretPos)) {
            const bool moved =
                !model::SamePosition(doc.Select().Caret, hit.CaretPos) || doc.Select().HasSelection();
            PlaceCaretClearing(m_form, doc, hit.CaretPos);
            // On the second pass the caret may still have been moved just above; the code then
            // goes on to the menu instead of giving up.
            if (moved && mayRerun) {
                Press(point, false);
                return;
            }
        }
        // Collected afresh, because the mask from the top may belong to the caret's former place.
        groups = CollectGroups();
        main = ContextGroup::TextFormat;
        const TDocFormOptions options = Services().Shell().Options();
        // The word is looked up only with both checking options on. Unless the section break
        // command is disabled, there must also be no selection and the caret must stand before the
        // paragraph's last offset: with a length of 6, offsets 0 to 4 qualify and 5 does not.
        if (!doc.View().IsPrintPreview() && options.CheckAsYouType && options.UnderlineErrors &&
            (!Services().Shell().IsCommandEnabled(TCommandId::SectionBreakContinuousKind) ||
             (!doc.Select().HasSelection() &&
              doc.Select().Caret.Offset < doc.ParagraphLength(doc.Select().Caret.Paragraph) - 1))) {
            const TCheckedWord word = Services().Language().WordAtCaret(doc);
            // Both ends of the word count: at offset 4 with length 3, a caret from 4 to 7 is
            // accepted, so one right behind the last letter still gets the spelling menu.
            if (word.Misspelled && word.Length > 0 && word.Language != model::NoLanguage &&
                word.Paragraph == doc.Select().Caret.Paragraph && doc.Select().Caret.Offset >= word.Offset &&
                doc.Select().Caret.Offset <= word.Offset + word.Length) {
                ShowSpellingMenu(point);
                return;
            }
        }
    }
    groups |= main;
    if (main) {
        const model::TPar* par = doc.Paragraph(doc.Select().Caret.Paragraph);
        // The paragraph's own level decides between bullets and numbers, as one list can hold
        // both; a paragraph without a list adds neither.
        if (model::TAutoList* list = model::TAutoList::FromHandle(model::TListHandle(par->Format().List)))
            groups |= list->IsBulletLevel(par->Format().ListLevel) ? ContextGroup::BulletList
                                                                   : ContextGroup::NumberList;
        if (doc.Select().IsSelectionInTable())
            groups |= ContextGroup::Table;
    }
    if (!doc.Select().HasSelection())
        m_form.Caret().Show();
    // Hit testing works in client coordinates, menu tracking in screen coordinates.
    Compose(m_form.ClientToScreen(point), groups);
}

} // namespace docwindow
