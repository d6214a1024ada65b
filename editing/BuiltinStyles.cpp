// Importing the built-in styles commands need, outline levels from the
// document map, and protecting the selection.

#include "editing/BuiltinStyles.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/EditingState.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Formatting.h"
#include "editing/Services.h"
#include "editing/FormattingInternal.h"
#include "editing/SubOperations.h"
#include "model/ModelHelpers.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"
#include "model/TabStops.h"

#include <algorithm>
#include <memory>
#include <string>

namespace editing {

using namespace model;

namespace {

/// The document's format template, released when the scope ends.
class TFormatTemplateScope {
public:
    explicit TFormatTemplateScope(TDoc& doc) : m_template(Services().Templates().OpenFormatTemplate(doc)) {}
    // OpenFormatTemplate may give null, and then there is nothing to release.
    ~TFormatTemplateScope()
    {
        if (m_template)
            Services().Templates().ReleaseTemplate(m_template);
    }
    // A copy would release the same template a second time.
    TFormatTemplateScope(const TFormatTemplateScope&) = delete;
    TFormatTemplateScope& operator=(const TFormatTemplateScope&) = delete;
    // The list belongs to the open template, so the pointer must not outlive this scope. Null
    // means no template was opened.
    const TStyleList* Styles() const { return m_template ? &m_template->Styles() : nullptr; }

private:
    TDoc* m_template;
};

} // namespace

/// Imports one style of a source list into the working copy; the index it has
/// there, -1 when the source lacks it.
static int32_t ImportBuiltinInto(TFormatStyleListInfo& info, const TStyleList& source, int32_t id,
                                 bool mayReplace)
{
    const int32_t sourceIndex = source.IndexOfBuiltIn(id);
    if (sourceIndex < 0)
        return -1;
    TImportStylesInfo import;
    import.MayReplace = mayReplace;
    import.Source = &source;
    import.Pending.push_back(sourceIndex);
    std::vector<int32_t> changed;
    info.Styles->ImportStyles(import, &changed, false);
    // The index is looked up again by id, because a position in the source list says nothing about
    // the position in the working copy.
    const int32_t index = info.Styles->IndexOfBuiltIn(id);
    if (index >= 0)
        info.MarkStyleChanged(index);
    return index;
}

/// A style imported from a template keeps its list only when the list is one of the document's.
static void DropForeignList(TDoc& doc, TStyle& style)
{
    // A list handle that the document does not own would leave the style pointing to a list
    // outside it.
    const TListHandle list = ListOf(style.ParFormat);
    if (list != TListHandle::None && !doc.OwnsList(list))
        style.ParFormat.List = 0;
}

/// Records the working copy as the document's style list.
static void ApplyStyleChange(TDoc& doc, TFormatStyleListInfo& info)
{
    // The working copy goes in as a whole, so a caller can gather several styles in it and record
    // them as one change.
    info.Flags |= StyleListFlag::StylesChanged;
    ModifyStyles(doc, nullptr, nullptr, info);
}

/// As EnsureBuiltinStyle; `withoutList` takes the list off a style the
/// template gives, even one of the document's lists.
static int32_t EnsureBuiltinStyleFrom(TDoc& doc, int32_t id, const TStyleList* templateStyles,
                                      bool withoutList)
{
    // A style the document already has wins: neither the template nor `withoutList` touches it.
    if (const int32_t index = doc.Styles().IndexOfBuiltIn(id); index >= 0)
        return index;
    // Without given styles the format template is opened and the function calls itself with that
    // template's list. The list is then not null, so the recursion goes one level deep, and the
    // template stays open until the inner call has recorded its change. If no template opens, the
    // code goes on to the built-in set.
    if (!templateStyles) {
        TFormatTemplateScope formatTemplate(doc);
        if (formatTemplate.Styles())
            return EnsureBuiltinStyleFrom(doc, id, formatTemplate.Styles(), withoutList);
    }
    TFormatStyleListInfo info(doc);
    int32_t index = -1;
    if (templateStyles) {
        index = ImportBuiltinInto(info, *templateStyles, id, false);
        if (index >= 0 && withoutList)
            info.Styles->At(index).ParFormat.List = 0;
        else if (index >= 0)
            DropForeignList(doc, info.Styles->At(index));
    }
    // The built-in set is the last resort, asked when there is no template or the template lacks
    // the style.
    if (index < 0)
        index = ImportBuiltinInto(info, StyleManager().BuiltIns(), id, false);
    // Leaving here, before the change is recorded, keeps the document as it was when no source has
    // the style.
    if (index < 0)
        return -1;
    ApplyStyleChange(doc, info);
    // The caller needs an index into the document's own list, so the id is looked up there and not
    // taken from the working copy.
    return doc.Styles().IndexOfBuiltIn(id);
}

int32_t EnsureBuiltinStyle(TDoc& doc, int32_t id, const TStyleList* templateStyles)
{
    return EnsureBuiltinStyleFrom(doc, id, templateStyles, false);
}

void ImportHeaderFooterStyles(TDoc& doc, const TStyleList* templateStyles)
{
    // One missing style is enough to go on; the loop below then skips the one that exists.
    if (doc.Styles().IndexOfBuiltIn(BuiltinStyleId::Header) >= 0 &&
        doc.Styles().IndexOfBuiltIn(BuiltinStyleId::Footer) >= 0)
        return;
    if (!templateStyles) {
        TFormatTemplateScope formatTemplate(doc);
        // As in EnsureBuiltinStyleFrom, the inner call runs while the template is open and does
        // all the work, so nothing is left to do after it.
        if (formatTemplate.Styles()) {
            ImportHeaderFooterStyles(doc, formatTemplate.Styles());
            return;
        }
    }
    TFormatStyleListInfo info(doc);
    bool imported = false;
    for (int32_t id : {int32_t(BuiltinStyleId::Header), int32_t(BuiltinStyleId::Footer)}) {
        if (doc.Styles().IndexOfBuiltIn(id) >= 0)
            continue;
        if (templateStyles) {
            // A style the template gives keeps the tab stops it has there. The computed stops
            // further down are for styles from the built-in set.
            if (const int32_t index = ImportBuiltinInto(info, *templateStyles, id, false); index >= 0) {
                DropForeignList(doc, info.Styles->At(index));
                imported = true;
                continue;
            }
        }
        const int32_t index = ImportBuiltinInto(info, StyleManager().BuiltIns(), id, false);
        if (index < 0)
            continue;
        imported = true;
        // The section ranges are brought up to date before the section of paragraph 0 is looked
        // up.
        doc.Sections().UpdateSectionRanges();
        TSection* section = doc.ParagraphCount() > 0 ? doc.Sections().PageSectionOfParagraph(0) : nullptr;
        const int32_t width = section ? section->PageParams.TextWidth : 0;
        // Without a paragraph, a section or a positive width there is nothing to place tabs by;
        // the style is still imported, with its tabs as the built-in set has them.
        if (width <= 0)
            continue;
        TTabTable tabs;
        // A text width of 9000 gives a centred stop at 4500 and a right one at 9000.
        AddTabStop(tabs, width / 2, TabKind::Center, 0);
        AddTabStop(tabs, width, TabKind::Right, 0);
        // The style holds the number of the interned table, not the stops themselves.
        info.Styles->At(index).ParFormat.TabTable = int16_t(TabManager().InternTable(tabs));
    }
    // Both styles are recorded in one change, and no change is made when nothing was imported.
    if (imported)
        ApplyStyleChange(doc, info);
}

void ImportTocStyles(TDoc& doc, const TStyleList* explicitTemplate, const TStyleList* documentTemplate,
                     int32_t levels, bool keepExisting)
{
    // The clamp keeps the ids built below within the nine TOC levels, 19 to 27; with 0 levels the
    // title alone remains.
    levels = std::clamp(levels, 0, 9);
    // The levels follow in rising order. Step 2 relies on this, since a level it makes copies the
    // one above, which must be in the list by then.
    std::vector<int32_t> ids{BuiltinStyleId::TocTitle};
    for (int32_t k = 1; k <= levels; ++k)
        ids.push_back(BuiltinStyleId::Toc1 + k - 1);

    // Step 1: what the templates have.
    bool fromTemplates = false;
    TFormatStyleListInfo imported(doc);
    for (const TStyleList* source : {explicitTemplate, documentTemplate}) {
        if (!source)
            continue;
        // Replacing is reserved for the explicit template; another source just fills gaps.
        const bool replace = source == explicitTemplate && !keepExisting;
        for (int32_t id : ids) {
            // The test reads the working copy, not the document, so a style just taken from the
            // explicit template is not overwritten by the document's template.
            if (!replace && imported.Styles->IndexOfBuiltIn(id) >= 0)
                continue;
            const int32_t index = ImportBuiltinInto(imported, *source, id, replace);
            if (index >= 0) {
                DropForeignList(doc, imported.Styles->At(index));
                fromTemplates = true;
            }
        }
    }
    // This must be recorded before step 2 takes its own working copy of the document's styles, or
    // the imported styles would be missing there and be made a second time.
    if (fromTemplates)
        ApplyStyleChange(doc, imported);

    // Step 2: what is still missing is made here, each level modelled on the one above.
    TFormatStyleListInfo made(doc);
    TStyleList& styles = *made.Styles;
    const TStyleList& builtIns = StyleManager().BuiltIns();
    bool created = false;
    for (int32_t id : ids) {
        if (styles.IndexOfBuiltIn(id) >= 0)
            continue;
        const int32_t builtInIndex = builtIns.IndexOfBuiltIn(id);
        auto style = std::make_unique<TStyle>(&styles);
        style->BuiltInId = id;
        // Both formats start with their attributes cleared, so the new style sets just what is
        // assigned below and inherits the rest.
        ClearCharFormat(style->CharFormat);
        ClearParFormat(style->ParFormat);
        if (builtInIndex >= 0) {
            style->Name = builtIns.At(builtInIndex).Name;
            style->DisplayName = builtIns.At(builtInIndex).DisplayName;
        }
        if (id == BuiltinStyleId::TocTitle) {
            if (builtInIndex >= 0) {
                style->CharFormat = builtIns.At(builtInIndex).CharFormat;
                style->ParFormat = builtIns.At(builtInIndex).ParFormat;
            }
        } else {
            const int32_t level = id - BuiltinStyleId::Toc1 + 1;
            // Level 1 has no level above it: the id before Toc1 is not a TOC style. For the others
            // the search also finds levels added earlier in this loop.
            const int32_t above = level >= 2 ? styles.IndexOfBuiltIn(id - 1) : -1;
            if (above >= 0) {
                const TStyle& model = styles.At(above);
                // The new level shares the base of the level above and is not based on it. A base
                // equal to the model's own index is turned into -1.
                style->BasedOn = model.BasedOn == above ? -1 : model.BasedOn;
                style->Next = model.Next;
                style->CharFormat = model.CharFormat;
                style->ParFormat = model.ParFormat;
                // The model may inherit its left indent, so the indent is read from the resolved
                // format and not from the style's own record. A resolved indent of 480 gives 720
                // here.
                TParFormat resolved;
                model.ResolveFormat(nullptr, &resolved, 0);
                style->ParFormat.LeftIndent = int16_t(resolved.LeftIndent + 240);
            } else {
                // With no level above to copy, the indent is counted from that of Normal, or from
                // the default format when the list has no Normal. Level 3 over a Normal indent of
                // 0 gets 2 * 240 = 480.
                TParFormat normal;
                DefaultParFormat(normal);
                if (const TStyle* base = styles.Find(styles.IndexOfBuiltIn(BuiltinStyleId::Normal)))
                    base->ResolveFormat(nullptr, &normal, 0);
                style->Next = 0;
                style->BasedOn = styles.Count() > 0 ? 0 : -1;
                style->ParFormat.LeftIndent = int16_t((level - 1) * 240 + normal.LeftIndent);
            }
        }
        // The list takes ownership of the style; its index there is read back from the paragraph
        // format.
        TStyle& added = styles.Add(std::move(style));
        made.MarkStyleChanged(added.ParFormat.Style);
        created = true;
    }
    if (created)
        ApplyStyleChange(doc, made);
}

/// The style whose name is the given one with its last character replaced by a digit.
static int32_t SiblingStyleWithDigit(const TStyleList& styles, const std::u16string& name, int32_t digit)
{
    // back() on an empty string is undefined, so a nameless style has no sibling.
    if (name.empty())
        return -1;
    std::u16string sibling = name;
    // The digit must lie between 0 and 9 to give one character: "Chapter 2" with 3 becomes
    // "Chapter 3".
    sibling.back() = char16_t(u'0' + digit);
    return styles.IndexOfName(sibling);
}

// The first paragraph's style decides how the whole range is treated. Level 9 leads to Normal, a
// heading is exchanged for the heading of the new level, and a style from a numbered family for
// its sibling. Where none of this applies, the level is set directly on the paragraphs.
void SetOutlineLevel(TDoc& doc, const TDocRange& range, int32_t level, const TStyleList* templateStyles)
{
    if (level < 0 || level > 9 || range.Start.Paragraph < 0 || range.Start.Paragraph >= doc.ParagraphCount())
        return;
    TPar& first = *doc.Paragraph(range.Start.Paragraph);
    const TStyle* style = first.GetStyle();
    // The record is cleared first, so formatting the range with it changes the outline level and
    // leaves other attributes alone.
    auto setLevel = [&](int32_t value) {
        TParFormat record;
        ClearParFormat(record);
        record.OutlineLevel = int8_t(value);
        FormatParagraphs(doc, nullptr, &range, record);
    };
    if (level == 9) {
        // The change to Normal is made when the style itself sets a level other than 9. An unset
        // level is left to the direct setting below.
        if (style && style->ParFormat.OutlineLevel != 9 &&
            !IsParAttrUnset(style->ParFormat, ParAttr::OutlineLevel))
            if (const int32_t normal = EnsureBuiltinStyle(doc, BuiltinStyleId::Normal, templateStyles);
                normal >= 0)
                ApplyStyle(doc, nullptr, &range, nullptr, nullptr, true, normal);
        // The level is read again from the document, because applying the style may have changed
        // it and direct formatting may still hold another one.
        if (doc.Paragraph(range.Start.Paragraph)->Format().OutlineLevel != 9)
            setLevel(9);
        return;
    }
    // Outline levels count from 0 and headings from 1, so level 2 stands for the style with
    // built-in id 3.
    const int32_t headingId = level + 1;
    if (style && style->IsHeading()) {
        // A heading taken from the template comes without its list: the
        // paragraph changes its outline level, not its numbering.
        const int32_t heading = EnsureBuiltinStyleFrom(doc, headingId, templateStyles, true);
        // When no source has the heading, the paragraphs keep the style and level they have.
        if (heading >= 0)
            ApplyStyle(doc, nullptr, &range, nullptr, nullptr, true, heading);
        return;
    }
    const int32_t own = first.Format().OutlineLevel;
    // Recognises a family of styles numbered by level. A style "Chapter 2" at outline level 1
    // qualifies, since its last character is 1 + 1; asked for level 2, the code looks for "Chapter
    // 3".
    if (style && own != 9 && own >= 0 && own <= 8 && !style->Name.empty() &&
        style->Name.back() == char16_t(u'0' + own + 1)) {
        const int32_t sibling = SiblingStyleWithDigit(doc.Styles(), style->Name, headingId);
        if (sibling >= 0) {
            TParFormat resolved;
            doc.Styles().At(sibling).ResolveFormat(nullptr, &resolved, 0);
            // A matching name is not enough: the sibling is used when its resolved level is the
            // one asked for, else the level is set directly.
            if (resolved.OutlineLevel == level) {
                ApplyStyle(doc, nullptr, &range, nullptr, nullptr, true, sibling);
                return;
            }
        }
    }
    setLevel(level);
}

void ProtectSelection(TDoc& doc, const std::vector<TField*>* protections)
{
    TPostActions& post = doc.CurrentPostActions();
    if (protections) {
        // Deleting runs from the back of the vector, so for fields in document order the positions
        // of those still to be deleted do not shift.
        for (auto it = protections->rbegin(); it != protections->rend(); ++it)
            DeleteField(doc, **it);
        KeepSelectionAndCaret(doc);
        return;
    }
    // The ranges are copied before any codes go in, because inserting changes the document the
    // selection refers to. Empty ranges have nothing to protect and are left out.
    std::vector<TDocRange> ranges;
    for (int32_t i = 0; i < doc.Select().Ranges().GetCount(); ++i)
        if (!IsRangeEmpty(doc.Select().Ranges().GetRange(i)))
            ranges.push_back(doc.Select().Ranges().GetRange(i));
    // The caret's relation to the selection is noted now, before the insertions below can change
    // it.
    const bool caretInSelection = doc.Select().IsInSelection(doc.Select().Caret);
    const TDocPosition firstStart = ranges.empty() ? doc.Select().Caret : ranges.front().Start;
    // Working from the last range to the first keeps the offsets of the remaining ranges valid,
    // since codes are inserted behind them.
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
        // The previous round may have inserted codes and moved fields, so positions are refreshed
        // before they are compared.
        RefreshFieldPositions(doc);
        bool already = false;
        // Only an equal range counts as protected already; one that merely overlaps still gets its
        // own field.
        for (TField* field : State(doc).FieldLists.Protections)
            already = already || SameRange(GetFieldRange(doc, *field), *it);
        if (already)
            continue;
        TField* protection = NewFieldOfKind(doc, ObjectKind::Protection);
        InsertFieldCodes(doc, *protection, it->Start, it->End);
    }
    // A caret inside the selection stays; otherwise it goes to the start of the first range that
    // was not empty.
    post.Caret = caretInSelection ? doc.Select().Caret : firstStart;
    doc.Select().Caret = post.Caret;
    post.Selection->Reset();
}

void actions::ProtectSelection(TDoc& doc, const std::vector<TField*>* protections)
{
    TEditActionScope action(doc, TEditAction::ProtectSelection);
    // The qualifier is needed: unqualified, the name would find this very function, which takes
    // the same arguments, and recurse without end.
    editing::ProtectSelection(doc, protections);
}

void actions::SetOutlineLevel(TDoc& doc, int32_t level)
{
    TEditActionScope action(doc, TEditAction::FormatParagraphs);
    TDocRange range;
    // With a selection, one span over its ranges is used; without one, the caret's paragraph.
    if (doc.Select().HasSelection())
        doc.Select().Ranges().GetSpan(range);
    else
        doc.ParagraphRange(doc.Select().Caret.Paragraph, range);
    editing::SetOutlineLevel(doc, range, level);
}

} // namespace editing
