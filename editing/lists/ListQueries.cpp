// List queries, the list format of styles and the list gallery.

#include "editing/lists/Lists.h"

#include "editing/Actions.h"
#include "editing/EditingServices.h"
#include "editing/Formatting.h"
#include "editing/lists/ListsInternal.h"
#include "editing/Services.h"
#include "editing/StructureServices.h"
#include "model/DocumentList.h"
#include "model/TAutoList.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TStyle.h"

#include <algorithm>

namespace editing {

// ---- the list gallery

std::unique_ptr<model::TAutoList> GalleryListFrom(const model::TDoc& gallery, model::TDoc& doc, bool bullets)
{
    using namespace model;
    using namespace ListCommandsDetail;
    // Takes the first multilevel list whose nine levels are all of the wanted kind; one level of
    // another kind rules a list out.
    for (const auto& list : gallery.Lists()) {
        if (list->IsSimple())
            continue;
        bool all = true;
        for (int32_t level = 8; level >= 0 && all; --level)
            all = bullets ? list->IsBulletLevel(level) : list->IsNumberLevel(level);
        if (!all)
            continue;
        // The copy is created for the target document but not added to its lists; the caller owns
        // it.
        auto copy = std::make_unique<TAutoList>(&doc);
        copy->AssignToDocument(*list, doc);
        return copy;
    }
    return nullptr;
}

std::unique_ptr<model::TAutoList> GalleryList(model::TDoc& doc, bool bullets)
{
    // A gallery that cannot be loaded gives the same null result as one without a suitable list,
    // so callers have one case to handle.
    model::TDoc* gallery = Services().Tools().LoadListGalleryDocument();
    if (!gallery)
        return nullptr;
    return GalleryListFrom(*gallery, doc, bullets);
}

// ---- queries

std::vector<std::unique_ptr<model::TAutoList>> SnapshotLists(model::TDoc& doc)
{
    // The copies stand in the order of doc.Lists(), and RestoreLists and EditStyleList pair them
    // up again by position alone.
    std::vector<std::unique_ptr<model::TAutoList>> copies;
    for (const auto& list : doc.Lists()) {
        auto copy = std::make_unique<model::TAutoList>(&doc);
        copy->Assign(*list);
        copies.push_back(std::move(copy));
    }
    return copies;
}

void RestoreLists(model::TDoc& doc, std::vector<std::unique_ptr<model::TAutoList>>& snapshot)
{
    // Lists added at the end since the snapshot have no copy and stay as they are. Pairing by
    // position holds only if no list was removed or moved in the meantime.
    const size_t count = std::min(snapshot.size(), doc.Lists().size());
    for (size_t k = count; k-- > 0;)
        doc.Lists()[k]->Assign(*snapshot[k]);
    // The snapshot is used up here, so it cannot be restored twice.
    snapshot.clear();
    // The definitions may differ from what the labels show; RenumberLists clears this flag once
    // the labels are rebuilt.
    doc.SetStateFlag(model::TStateFlag::ListsStale, true);
}

bool ListUsedByStyle(const model::TDoc& doc, const model::TAutoList& list)
{
    const model::TStyleList& styles = doc.Styles();
    for (int32_t s = 0; s < styles.Count(); ++s)
        if (model::ListOf(styles.Find(s)->ParFormat) == list.Handle())
            return true;
    return false;
}

// True when no paragraph of the wanted level lies outside the selection. That includes a list that
// has paragraphs but none of that level; a list without paragraphs gives false. For AnyListLevel
// and for simple lists every paragraph of the list counts.
bool ListLevelFullySelected(model::TDoc& doc, const model::TAutoList& list, int32_t level)
{
    using namespace model;
    using namespace ListCommandsDetail;
    const std::vector<int32_t> paragraphs = ParagraphsOfList(doc, list, 1);
    if (paragraphs.empty())
        return false;
    const std::vector<TDocRange> selected = WholeParagraphTargets(doc);
    for (int32_t p : paragraphs) {
        if (level != AnyListLevel && !list.IsSimple() && ParLevel(doc.Paragraph(p)->Format()) != level)
            continue;
        bool inside = false;
        // A paragraph needs to lie in just one of the selected ranges.
        for (const TDocRange& r : selected)
            inside = inside || (p >= r.Start.Paragraph && p <= r.End.Paragraph);
        if (!inside)
            return false;
    }
    return true;
}

// One paragraph that can move is enough for None. Otherwise the answer is NoStyleForLevel if a
// missing style stopped at least one paragraph, and NoLevel if none got that far.
TListStepRefusal ListLevelStepRefusal(model::TDoc& doc, bool up)
{
    using namespace model;
    TListStepRefusal refusal = TListStepRefusal::NoLevel;
    // The same test as the step itself makes on each paragraph: a paragraph with a style's list
    // moves by taking the style of the other level.
    const auto movable = [&doc, up, &refusal](int32_t paragraph) {
        const TParFormat& format = doc.Paragraph(paragraph)->Format();
        const TListHandle list = ListOf(format);
        if (list == TListHandle::None || !doc.OwnsList(list))
            return false;
        const int32_t level = std::max<int32_t>(0, format.ListLevel);
        // Level 0 cannot go up and level 8 cannot go down.
        if (up ? level == 0 : level >= 8)
            return false;
        const TStyle* style = doc.Styles().Find(format.Style);
        // A style with a list fixes the level, so the step needs another style linked to the
        // neighbouring level: going up from level 2 looks for the style of level 1.
        if (style && style->HasList() &&
            doc.Styles().FindByListLevel(list, int8_t(level + (up ? -1 : 1))) < 0) {
            refusal = TListStepRefusal::NoStyleForLevel;
            return false;
        }
        return true;
    };
    const int32_t count = doc.ParagraphCount();
    // The condition, and with it movable, is evaluated before refusal is read, so the reason
    // recorded for the caret's paragraph is the one returned.
    if (!doc.Select().HasSelection())
        return doc.Select().Caret.Paragraph >= 0 && doc.Select().Caret.Paragraph < count &&
                       movable(doc.Select().Caret.Paragraph)
                   ? TListStepRefusal::None
                   : refusal;
    const TCompoundFragment& selection = doc.Select().Ranges();
    for (int32_t r = 0; r < selection.GetCount(); ++r) {
        const TDocRange& range = selection.GetRange(r);
        // Both ends are kept within the document, because movable uses the paragraph without
        // checking its index.
        for (int32_t p = std::max(range.Start.Paragraph, 0); p <= range.End.Paragraph && p < count; ++p)
            if (movable(p))
                return TListStepRefusal::None;
    }
    return refusal;
}

// Two paragraphs without a list do not count as being in the same one, and an index outside the
// document gives false.
bool SameListParagraphs(const model::TDoc& doc, int32_t first, int32_t second)
{
    if (first < 0 || second < 0 || first >= doc.ParagraphCount() || second >= doc.ParagraphCount())
        return false;
    const model::TListHandle list = model::ListOf(doc.Paragraph(first)->Format());
    return list != model::TListHandle::None && list == model::ListOf(doc.Paragraph(second)->Format());
}

// ---- lists under the control of styles

bool CheckStyleListControl(model::TDoc& doc)
{
    using namespace model;
    // True lets the caller apply direct list formatting. Once the current style has a list the
    // result is false, whatever the user answers.
    const int32_t index = doc.Select().CurrentParFormat.Style;
    const TStyle* style = index == UnsetWord ? nullptr : doc.Styles().Find(index);
    if (!style || !style->HasList())
        return true;
    std::u16string text =
        u"Le format de liste des paragraphes sélectionnés est sous le contrôle des styles. Aucune mise en "
        u"forme "
        u"manuelle directe ne peut être appliquée à des listes qui sont sous le contrôle des styles.\r\r"
        u"Si vous voulez modifier les caractéristiques du format de liste des paragraphes sélectionnés, "
        u"ouvrez "
        u"la boîte de dialogue \"Format | Style...\", sélectionnez-y le style associé (\"%s\"), cliquez sur "
        u"\"Modifier...\", puis sur \"Liste...\", et ajustez les caractéristiques du format de liste associé "
        u"à ce "
        u"style selon vos besoins.\r\rVoulez-vous modifier dès maintenant les caractéristiques du format de "
        u"liste associé au style \"%0:s\" ?";
    // The name goes in as text, never as a format.
    for (std::u16string_view mark : {std::u16string_view(u"%0:s"), std::u16string_view(u"%s")}) {
        // The search goes on behind the inserted name; starting again at its beginning would never
        // end for a name that contains the mark itself.
        for (size_t at = text.find(mark); at != std::u16string::npos;
             at = text.find(mark, at + style->Name.size()))
            text.replace(at, mark.size(), style->Name);
    }
    if (Services().Messages().Confirm(0, text) == model::ModalResult::Yes)
        EditStyleListFormat(doc, index);
    // Also false after a Yes: the change was then made through the style, and the direct command
    // must not follow.
    return false;
}

// The first source that is set decides: the style's list level, then its built-in id, then its
// outline level, then 0. Ids 1 to 9 map to levels 0 to 8, so id 3 gives level 2.
int32_t StyleListLevel(const model::TStyle& style)
{
    using namespace model;
    if (style.ParFormat.ListLevel != UnsetByte)
        return std::clamp<int32_t>(style.ParFormat.ListLevel, 0, 8);
    if (style.BuiltInId >= 1 && style.BuiltInId <= 9)
        return style.BuiltInId - 1;
    if (style.ParFormat.OutlineLevel != UnsetByte)
        return std::clamp<int32_t>(style.ParFormat.OutlineLevel, 0, 8);
    return 0;
}

// The dialog callback may edit the document's lists in place and replace list and level through
// its references. False from it means cancelled: the definitions are restored and the style is
// left untouched.
bool EditStyleList(model::TDoc& doc, model::TStyle& style, TFormatStyleListInfo& info,
                   const std::function<bool(model::TAutoList*& list, int32_t& level)>& dialog)
{
    using namespace model;
    int32_t level = StyleListLevel(style);
    // Must be taken before the dialog runs, as it serves both to cancel and to find out what was
    // changed.
    std::vector<std::unique_ptr<TAutoList>> snapshot = SnapshotLists(doc);
    const TListHandle handle = ListOf(style.ParFormat);
    TAutoList* list =
        handle != TListHandle::None && doc.OwnsList(handle) ? TAutoList::FromHandle(handle) : nullptr;
    if (!dialog(list, level)) {
        RestoreLists(doc, snapshot);
        return false;
    }
    // Definitions the dialog changed go back to their old state and change again with the styles,
    // so that undo restores them.
    for (size_t k = 0; k < snapshot.size() && k < doc.Lists().size(); ++k) {
        TAutoList& current = *doc.Lists()[k];
        // Only definitions that really differ are recorded.
        if (current.SimpleList == snapshot[k]->SimpleList && current.SameLevels(*snapshot[k], 0))
            continue;
        auto changed = std::make_unique<TAutoList>(&doc);
        changed->Assign(current);
        current.Assign(*snapshot[k]);
        // The live list is back in its old state by now; the new state travels in info together
        // with the list's handle, to be applied with the style changes.
        info.Lists.push_back({current.Handle(), std::move(changed)});
    }
    if (list && !ListCommandsDetail::IsDocumentList(doc, list)) {
        // A list that is not among the document's own is taken over and deleted at the end of this
        // block. The document gets a new list with the same definition, and the style refers to
        // that one.
        const std::unique_ptr<TAutoList> given(list);
        TAutoList* added = doc.NewList();
        added->AssignToDocument(*given, doc);
        list = added;
    }
    if (list) {
        SetParAttr(style.ParFormat, ParAttr::List, int32_t(list->Handle()));
        SetParAttr(style.ParFormat, ParAttr::ListLevel, std::clamp(level, 0, 8));
    } else {
        // Without a list the level is unset as well, so that no level is left behind without a
        // list to belong to.
        SetParAttr(style.ParFormat, ParAttr::List, 0);
        UnsetParAttr(style.ParFormat, ParAttr::ListLevel);
    }
    return true;
}

void EditStyleListFormat(model::TDoc& doc, int32_t styleIndex)
{
    const model::TStyle* style = doc.Styles().Find(styleIndex);
    if (!style)
        return;
    const std::u16string title = u"Style \"" + style->Name + u"\" - Format de liste";
    TFormatStyleListInfo info(doc);
    // The edit is made on the style held in info, and ModifyStyles gets it only when the dialog
    // was accepted.
    const bool accepted =
        EditStyleList(doc, info.Styles->At(styleIndex), info, [&](model::TAutoList*& list, int32_t& level) {
            return Services().Tools().ShowListFormatDialog(doc, list, level, title);
        });
    if (!accepted)
        return;
    // The style is marked and the flag set before the call, so that info names what changed when
    // it is applied.
    info.MarkStyleChanged(styleIndex);
    info.Flags |= StyleListFlag::StylesChanged;
    actions::ModifyStyles(doc, info);
}

// Looks at the list rather than at the paragraph's style: if any style carries the same list, the
// command is refused even though the paragraph's own style may have none. True means that the
// command may go ahead.
bool CheckListGovernedByStyle(model::TDoc& doc, std::u16string_view command)
{
    using namespace model;
    const TListHandle handle = ListOf(doc.Select().CurrentParFormat);
    if (handle == TListHandle::None || !doc.OwnsList(handle))
        return true;
    const TStyleList& styles = doc.Styles();
    // The style that carries the list: the paragraph's own when it does, else the first that does.
    int32_t carrier = -1;
    const int32_t own = doc.Select().CurrentParFormat.Style;
    if (own != UnsetWord && styles.Find(own) && ListOf(styles.Find(own)->ParFormat) == handle)
        carrier = own;
    // Skipped when the paragraph's own style was already found to carry the list.
    for (int32_t s = 0; s < styles.Count() && carrier < 0; ++s)
        if (ListOf(styles.At(s).ParFormat) == handle)
            carrier = s;
    if (carrier < 0)
        return true;
    const std::u16string& name = styles.Find(carrier)->Name;
    std::u16string text =
        u"La commande \"%0\" s'applique aux listes directement. Par conséquent, elle ne peut pas être "
        u"appliquée aux puces ou numéros sélectionnés car ils sont sous le contrôle des styles. Avec "
        u"Corvalen, les caractéristiques de format de liste associées à un style ne peuvent pas être "
        u"modifiées directement dans la fenêtre de document.\r\rSi vous voulez modifier les "
        u"caractéristiques de format de liste des paragraphes sélectionnés, ouvrez la boîte de dialogue "
        u"\"Format | Style...\", sélectionnez le style associé (\"%1\"), cliquez sur \"Modifier...\", puis "
        u"sur \"Liste...\", et ajustez les caractéristiques du format de liste associé à ce style selon "
        u"vos besoins.\r\rVoulez-vous modifier dès maintenant les caractéristiques du format de liste "
        u"associé au style \"%1\" ?";
    // The hint and the name go in as text, never as formats.
    std::u16string out;
    // The result is built in a single pass over the template, so inserted text is never searched:
    // a style name containing "%0" appears exactly as it is. A percent sign followed by anything
    // else, or at the very end, is copied unchanged.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && (text[i + 1] == u'0' || text[i + 1] == u'1')) {
            out += text[i + 1] == u'0' ? std::u16string(command) : name;
            ++i;
        } else {
            out += text[i];
        }
    }
    // Opens the style that carries the list, which need not be the one of the current paragraph.
    if (Services().Messages().Confirm(0, out) == ModalResult::Yes)
        EditStyleListFormat(doc, carrier);
    return false;
}

} // namespace editing
