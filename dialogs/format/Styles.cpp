/*
 * Holds the logic behind the style dialogs: ordering and nesting styles for display, checking an
 * edited style, deleting styles, and finding a style by name. TStyleSheetEditor changes the
 * working list inside a TFormatStyleListInfo and records there which styles changed. For a new or
 * modified style it hands a copy to a runner and takes the copy over only when the runner answers
 * true. TStyleEditor works on such a style beside the list and holds the shortcut apart until
 * Accept passes it. Styles are named by their index in the list, so a deletion has to shift the
 * indexes kept elsewhere.
 */
#include "dialogs/format/Styles.h"

#include "dialogs/DialogText.h"
#include "dialogs/format/HotKeyEntry.h"

#include "editing/Formatting.h"
#include "host/locale/Collation.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TStyle.h"

#include <algorithm>

namespace dialogs {

using model::TStyle;
using model::TStyleList;

TStyleHotKeyHolders::~TStyleHotKeyHolders() = default;

std::u16string TStyleHotKeyHolders::KeyText(uint32_t code)
{
    return model::Services().Shell().HotKeyToText(code);
}

std::vector<uint32_t> TStyleHotKeyHolders::FreeKeys(bool withChords)
{
    // A key is free when it is neither reserved nor held; an empty holder name means nobody has
    // it.
    return FreeHotKeys(withChords,
                       [this](uint32_t code) { return IsReserved(code) || !HolderOf(code).empty(); });
}

std::u16string TStyleHotKeyHolders::CommandKeyText(int32_t)
{
    return {};
}
TStyleAsker::~TStyleAsker() = default;

namespace {

std::u16string Number(int64_t n)
{
    std::u16string text;
    for (char c : std::to_string(n))
        text += char16_t(c);
    return text;
}

bool IsDescendant(const TStyleList& styles, int32_t style, int32_t ancestor)
{
    std::vector<int32_t> below;
    styles.StylesBasedOn(ancestor, below, true);
    return std::find(below.begin(), below.end(), style) != below.end();
}

} // namespace

bool IsAcceptableStyleName(std::u16string_view name, std::u16string* reason)
{
    // An empty name passes here, and length isn't looked at; TStyleEditor::Accept tests both
    // before calling this.
    for (char16_t c : name)
        if (c == u';' || c < 0x20 || c == 0x7F) {
            if (reason)
                *reason = u"Un nom de style ne peut contenir ni point-virgule ni caractère de contrôle.";
            return false;
        }
    return true;
}

std::vector<int32_t> StylesByDisplayName(const TStyleList& styles)
{
    std::vector<int32_t> order(size_t(styles.Count()));
    for (int32_t i = 0; i < styles.Count(); ++i)
        order[size_t(i)] = i;
    // Sorts indexes and leaves the list itself alone. Styles 0 "Normal", 1 "Corps" and 2 "Titre"
    // give {1, 0, 2}. Names that compare equal keep their list order, because the sort is stable.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return host::CompareLocaleText(styles.At(a).DisplayName, styles.At(b).DisplayName,
                                       host::TCaseRule::Ignore) < 0;
    });
    return order;
}

std::vector<TStyleLine> StyleLines(const TStyleList& styles, bool listView,
                                   const std::set<std::u16string>& collapsed)
{
    const std::vector<int32_t> order = StylesByDisplayName(styles);
    std::vector<TStyleLine> lines;
    // The list view is flat: depth 0, no children flag, and `collapsed` is ignored.
    if (listView) {
        for (int32_t s : order)
            lines.push_back({s, 0, false, false});
        return lines;
    }
    // A based-on index out of range, or one that loops back, counts as none: every style is shown once.
    auto parentOf = [&](int32_t s) {
        const int32_t base = styles.At(s).BasedOn;
        if (base < 0 || base >= styles.Count() || base == s || IsDescendant(styles, base, s))
            return -1;
        return base;
    };
    std::vector<std::vector<int32_t>> children(size_t(styles.Count()));
    std::vector<int32_t> roots;
    // Filling in display-name order leaves the roots and each group of children already sorted. If
    // "Titre" and "Corps" are both based on "Normal", the lines are Normal at depth 0, then Corps
    // and Titre at depth 1.
    for (int32_t s : order) {
        const int32_t parent = parentOf(s);
        (parent < 0 ? roots : children[size_t(parent)]).push_back(s);
    }
    // A std::function, because the lambda has to call itself for the children.
    std::function<void(int32_t, int32_t)> add = [&](int32_t s, int32_t depth) {
        // Collapsed styles are looked up by Name, not by the DisplayName used for sorting. A
        // closed style still gets its own line, with its children flag, but the styles below it
        // are left out.
        const bool closed = collapsed.count(styles.At(s).Name) > 0;
        lines.push_back({s, depth, !children[size_t(s)].empty(), closed});
        if (closed)
            return;
        for (int32_t child : children[size_t(s)])
            add(child, depth + 1);
    };
    for (int32_t root : roots)
        add(root, 0);
    return lines;
}

// ---- the style editor

TStyleEditor::TStyleEditor(TStyle& style, const TStyleList& styles, int32_t index, bool isNew)
    : m_style(style), m_styles(styles), m_index(index), m_isNew(isNew), m_hotKey(style.HotKey),
      m_openingHotKey(style.HotKey)
{
}

bool TStyleEditor::NameEnabled() const
{
    // A BuiltInId of 0 or more marks a built-in style, whose name SetName leaves alone.
    return m_style.BuiltInId < 0;
}

std::vector<std::pair<std::u16string, int32_t>> TStyleEditor::BasedOnChoices() const
{
    // -1 is the index that stands for no base; SetBasedOn stores it as given.
    std::vector<std::pair<std::u16string, int32_t>> choices{{u"Aucun(e)", -1}};
    for (int32_t s : StylesByDisplayName(m_styles))
        if (s != m_index && !IsDescendant(m_styles, s, m_index))
            choices.emplace_back(m_styles.At(s).DisplayName, s);
    return choices;
}

std::vector<std::pair<std::u16string, int32_t>> TStyleEditor::NextChoices() const
{
    std::vector<std::pair<std::u16string, int32_t>> choices;
    for (int32_t s : StylesByDisplayName(m_styles))
        choices.emplace_back(s == m_index ? m_style.DisplayName : m_styles.At(s).DisplayName, s);
    return choices;
}

void TStyleEditor::SetName(std::u16string_view name)
{
    if (!NameEnabled())
        return;
    // Both names are set together, so a renamed style is shown under the name it is stored by.
    m_style.Name = std::u16string(name);
    m_style.DisplayName = std::u16string(name);
}

void TStyleEditor::SetBasedOn(int32_t index)
{
    if (!BasedOnEnabled())
        return;
    // Repeats the limits of BasedOnChoices for callers that pass an index directly: a base that is
    // out of range or would loop is ignored, and the old one stays.
    if (index >= 0 &&
        (index == m_index || index >= m_styles.Count() || IsDescendant(m_styles, index, m_index)))
        return;
    m_style.BasedOn = index;
}

void TStyleEditor::SetNext(int32_t index)
{
    // Unlike the base, the next style can't be cleared here: a negative index is ignored.
    if (index >= 0 && index < m_styles.Count())
        m_style.Next = index;
}

std::u16string TStyleEditor::Description() const
{
    // The copy is described as a style of the working list, so that its based-on style is named.
    TStyle shown(const_cast<TStyleList*>(&m_styles));
    shown.Assign(m_style);
    // The shortcut being edited is in m_hotKey and reaches m_style only in Accept, so it is put in
    // by hand to show in the description.
    shown.HotKey = m_hotKey;
    return shown.Describe(true);
}

bool TStyleEditor::Accept(TStyleAsker& asker, TStyleHotKeyHolders* holders)
{
    // The checks run in a fixed order, name first and shortcut after, and stop at the first
    // refusal. The message is told at once and m_focus says which box the dialog should return to.
    // m_style.HotKey is written only when the whole check passes.
    m_focus = TStyleEditorFocus::None;
    const std::u16string& name = m_style.Name;
    if (name.empty()) {
        asker.Tell(EmptyValueText);
        m_focus = TStyleEditorFocus::Name;
        return false;
    }
    if (int32_t(name.size()) > MaxStyleNameLength) {
        asker.Tell(u"Un nom de style ne peut excéder " + Number(MaxStyleNameLength) + u" caractères.");
        m_focus = TStyleEditorFocus::Name;
        return false;
    }
    std::u16string reason;
    if (!IsAcceptableStyleName(name, &reason)) {
        asker.Tell(reason);
        m_focus = TStyleEditorFocus::Name;
        return false;
    }
    for (int32_t s = 0; s < m_styles.Count(); ++s) {
        // The style's own entry in the list is skipped, or keeping the name unchanged would count
        // as a duplicate.
        if (s == m_index)
            continue;
        const TStyle& other = m_styles.At(s);
        // Both names of the other style are compared, without regard to case, so "titre" is
        // refused when "Titre" exists as either.
        if (host::SameTextIgnoringCase(other.Name, name) ||
            host::SameTextIgnoringCase(other.DisplayName, name)) {
            asker.Tell(FillPlaceholders(
                u"Le style \"%s\" est déjà présent dans la liste de styles en cours d'édition.", {name}));
            m_focus = TStyleEditorFocus::Name;
            return false;
        }
    }
    const uint32_t key = m_hotKey;
    auto KeyText = [holders](uint32_t code) {
        return holders ? holders->KeyText(code) : model::Services().Shell().HotKeyToText(code);
    };
    auto refuseKey = [&] {
        // A refused shortcut goes back to the one the style had when the editor opened, not to
        // empty.
        m_hotKey = m_openingHotKey;
        m_focus = TStyleEditorFocus::HotKey;
        return false;
    };
    // 0 means no shortcut, so there is nothing to compare with other holders.
    if (key == 0) {
        m_style.HotKey = 0;
        return true;
    }
    // Three cases follow, in order: a reserved key is refused, a key of another style in the
    // working list is refused, and a key held by a command may be taken after a question.
    if (holders && holders->IsReserved(key)) {
        asker.Tell(
            FillPlaceholders(u"Le raccourci clavier \"%s\" est réservé. Veuillez choisir un autre raccourci.",
                             {KeyText(key)}));
        return refuseKey();
    }
    for (int32_t s = 0; s < m_styles.Count(); ++s)
        if (s != m_index && m_styles.At(s).HotKey == key) {
            asker.Tell(FillPlaceholders(
                u"Le raccourci clavier \"%s\" est déjà attribué au style \"%s\" dans la liste en "
                u"cours d'édition.",
                {KeyText(key), m_styles.At(s).DisplayName}));
            return refuseKey();
        }
    const std::u16string holder = holders ? holders->HolderOf(key) : std::u16string();
    if (!holder.empty()) {
        if (!asker.Confirm(
                FillPlaceholders(u"Le raccourci clavier \"%s\" est déjà attribué à la commande \"%s\".\r"
                                 u"Voulez-vous attribuer ce raccourci clavier au style \"%s\" ?",
                                 {KeyText(key), holder, m_style.DisplayName})))
            return refuseKey();
        // Only noted here: this method doesn't take the key away from the command that holds it.
        m_taken.push_back(key);
    }
    m_style.HotKey = key;
    return true;
}

// ---- deleting

bool DeleteStyleWithDependents(editing::TFormatStyleListInfo& info, int32_t& selected, bool silent,
                               TStyleAsker& asker)
{
    TStyleList& styles = *info.Styles;
    const int32_t index = selected;
    if (index < 0 || index >= styles.Count())
        return false;
    // BuiltInId 0 is "Normal", which can't be deleted; a silent call gets false without the
    // message.
    if (styles.At(index).BuiltInId == 0) {
        if (!silent)
            asker.Tell(NormalStyleKeptText);
        return false;
    }
    std::vector<int32_t> dependents;
    styles.StylesBasedOn(index, dependents, true);
    std::vector<int32_t> doomed{index};
    if (!dependents.empty()) {
        // The answers are 0 for yes, 1 for no and 2 for cancel. A silent call keeps 0, so it
        // deletes the dependent styles as well.
        int answer = 0;
        if (!silent) {
            std::u16string names;
            // Walks the sorted styles rather than `dependents`, so the names in the question come
            // in alphabetical order.
            for (int32_t s : StylesByDisplayName(styles))
                if (std::find(dependents.begin(), dependents.end(), s) != dependents.end())
                    names += (names.empty() ? u"" : u", ") + styles.At(s).DisplayName;
            const std::u16string& name = styles.At(index).DisplayName;
            answer = asker.YesNoCancel(FillPlaceholders(
                u"Les styles suivants sont basés sur le style \"%s\" :\r\r\r%s\r\r\rCliquez \"Oui\" pour "
                u"supprimer \"%s\" et tous les styles dérivés.\r\rCliquez \"Non\" pour supprimer \"%s\" "
                u"tout seul.",
                {name, names, name, name}));
        }
        if (answer == 2)
            return false;
        if (answer == 0)
            for (int32_t s : dependents)
                // "Normal" is never deleted, whatever is based on what.
                if (styles.At(s).BuiltInId != 0)
                    doomed.push_back(s);
    }
    // Ascending order lets the loop below run backwards from the highest index.
    std::sort(doomed.begin(), doomed.end());
    // The selection moves to the deleted style's base, or to style 0 when it had none.
    const int32_t base = styles.At(index).BasedOn;
    selected = base >= 0 ? base : 0;
    for (int32_t s : doomed)
        info.MarkStyleChanged(s);
    // The comparison needs the index from before the deletions, while `selected` shrinks as it
    // goes. Deleting 3 and 5 with base 4 takes one away for 3 and none for 5, which gives 3.
    const int32_t selectedBefore = selected;
    for (int32_t s : doomed)
        if (s < selectedBefore)
            --selected;
    // Deleting the highest index first keeps the smaller ones still to come valid: after 5 is
    // gone, 3 still names the same style.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        const int32_t s = *it;
        // The style to apply is cleared when it is the one deleted, else moved down. An index of 6
        // becomes 5 after deleting 5, then 4 after deleting 3.
        if (info.ApplyStyleIndex == s)
            info.ApplyStyleIndex = -1;
        else if (info.ApplyStyleIndex > s)
            --info.ApplyStyleIndex;
        // The changed list keeps indexes of the working list: a deleted style leaves it, the others follow.
        std::vector<int32_t> changed;
        // With {2, 5, 7}, deleting 5 leaves {2, 6}, and deleting 3 next leaves {2, 5}.
        for (int32_t c : info.Changed)
            if (c != s)
                changed.push_back(c > s ? c - 1 : c);
        info.Changed = std::move(changed);
        // Must come before Delete, which removes the style whose base is read here.
        info.StyleDeleted(s, styles.At(s).BasedOn);
        styles.Delete(s);
    }
    info.Flags |= editing::StyleListFlag::StylesChanged | editing::StyleListFlag::ReapplyStyles;
    selected = std::clamp(selected, 0, styles.Count() - 1);
    return true;
}

// ---- the style list dialog

TStyleSheetEditor::TStyleSheetEditor(editing::TFormatStyleListInfo& info) : m_info(info) {}

const TStyleList& TStyleSheetEditor::Styles() const
{
    return *m_info.Styles;
}

void TStyleSheetEditor::Select(int32_t style)
{
    // An index outside the list clears the selection, which is -1.
    m_selected = style >= 0 && style < Styles().Count() ? style : -1;
}

std::u16string TStyleSheetEditor::Description() const
{
    return m_selected >= 0 ? Styles().At(m_selected).Describe(true) : std::u16string();
}

bool TStyleSheetEditor::NewStyle(const TStyleEditorRunner& edit)
{
    TStyleList& styles = *m_info.Styles;
    auto fresh = std::make_unique<TStyle>(&styles);
    fresh->Name = styles.MakeUniqueName();
    fresh->DisplayName = fresh->Name;
    // Read before the style is added, so the count doesn't include it: a first style has no base,
    // a later one is based on style 0.
    fresh->BasedOn = styles.Count() > 0 ? 0 : -1;
    TStyle& added = styles.Add(std::move(fresh));
    // A new style starts as its own next style; its index is the last one now that it has been
    // added.
    added.Next = styles.Count() - 1;
    const int32_t index = styles.Count() - 1;
    model::StyleManager().RecogniseBuiltInStyles(styles);
    // The new style is already in the list while it is edited, so the runner sees it at its index,
    // but the edits go to a copy.
    auto copy = TStyle::CreateCopy(&styles, styles.At(index));
    std::vector<uint32_t> taken;
    // A missing runner counts as a cancel. The new style is the last entry, so deleting it shifts
    // no other index, and the selection hasn't been touched yet.
    if (!edit || !edit(*copy, styles, index, true, taken)) {
        styles.Delete(index);
        return false;
    }
    styles.At(index).Assign(*copy);
    // Set after Assign, which could bring another value over from the copy: the style's paragraph
    // format has to name the style's own index.
    styles.At(index).ParFormat.Style = int16_t(index);
    // Done again because the edit may have changed the name since the first pass.
    model::StyleManager().RecogniseBuiltInStyles(styles);
    m_info.MarkStyleChanged(index);
    m_info.Flags |= editing::StyleListFlag::StylesChanged | editing::StyleListFlag::ReapplyStyles;
    // Keys taken from commands are collected only for accepted edits; KeysToTake filters them at
    // the end.
    m_taken.insert(m_taken.end(), taken.begin(), taken.end());
    m_selected = index;
    return true;
}

bool TStyleSheetEditor::ModifyStyle(const TStyleEditorRunner& edit)
{
    if (m_selected < 0 || !edit)
        return false;
    TStyleList& styles = *m_info.Styles;
    // The list isn't touched until the runner answers true, so a cancel has nothing to undo.
    auto copy = TStyle::CreateCopy(&styles, styles.At(m_selected));
    std::vector<uint32_t> taken;
    if (!edit(*copy, styles, m_selected, false, taken))
        return false;
    styles.At(m_selected).Assign(*copy);
    styles.At(m_selected).ParFormat.Style = int16_t(m_selected);
    model::StyleManager().RecogniseBuiltInStyles(styles);
    m_info.MarkStyleChanged(m_selected);
    m_info.Flags |= editing::StyleListFlag::StylesChanged | editing::StyleListFlag::ReapplyStyles;
    m_taken.insert(m_taken.end(), taken.begin(), taken.end());
    return true;
}

bool TStyleSheetEditor::DeleteStyle(TStyleAsker& asker)
{
    if (m_selected < 0)
        return false;
    // m_selected is passed by reference, so after the deletion it already names the style to show
    // next.
    return DeleteStyleWithDependents(m_info, m_selected, false, asker);
}

bool TStyleSheetEditor::CanRebase(int32_t style, int32_t onto) const
{
    // Style 0 can't be moved, and a style can't be moved to having no base this way; CanBeBasedOn
    // decides the rest.
    return style > 0 && onto >= 0 && onto < Styles().Count() && Styles().CanBeBasedOn(style, onto);
}

bool TStyleSheetEditor::Rebase(int32_t style, int32_t onto)
{
    if (!CanRebase(style, onto))
        return false;
    m_info.Styles->At(style).BasedOn = onto;
    m_info.MarkStyleChanged(style);
    m_info.Flags |= editing::StyleListFlag::StylesChanged | editing::StyleListFlag::ReapplyStyles;
    return true;
}

void TStyleSheetEditor::Finish(bool apply)
{
    // -1 asks for no style to be applied, which is also the result when nothing is selected.
    m_info.ApplyStyleIndex = apply ? m_selected : -1;
}

std::vector<uint32_t> TStyleSheetEditor::KeysToTake() const
{
    std::vector<uint32_t> keys;
    // A key taken earlier may have been lost since, when its style was deleted or given another
    // shortcut. Only keys that a style still has are returned, each once: taken {A, B, A} with B
    // no longer used gives {A}.
    for (uint32_t key : m_taken)
        if (Styles().FindByHotKey(key) >= 0 && std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    return keys;
}

// ---- the style name dialog

TStyleNameChooser::TStyleNameChooser(const TStyleList& styles, std::u16string_view name) : m_list(styles)
{
    // m_names and m_styles are filled in step: item i of the shown list is the style m_styles[i].
    for (int32_t s : StylesByDisplayName(styles)) {
        m_names.push_back(styles.At(s).DisplayName);
        m_styles.push_back(s);
    }
    SetText(name);
}

void TStyleNameChooser::SetText(std::u16string_view text)
{
    m_text = std::u16string(text);
    m_selected = -1;
    // Typed text selects the first item that matches without regard to case, while m_text keeps
    // the user's spelling. An empty text selects nothing.
    for (size_t i = 0; i < m_names.size() && !text.empty(); ++i)
        if (host::SameTextIgnoringCase(m_names[i], text)) {
            m_selected = int32_t(i);
            break;
        }
}

void TStyleNameChooser::Choose(int32_t item)
{
    if (item < 0 || size_t(item) >= m_names.size())
        return;
    m_text = m_names[size_t(item)];
    m_selected = item;
}

std::u16string TStyleNameChooser::Description() const
{
    // The selection is an item of the sorted list, so it goes through m_styles to reach the
    // style's index.
    return m_selected >= 0 ? m_list.At(m_styles[size_t(m_selected)]).Describe(true) : std::u16string();
}

bool TStyleNameChooser::Accept(TStyleAsker& asker) const
{
    // An empty text is a valid answer meaning no style; any other text has to match an item.
    if (m_text.empty() || m_selected >= 0)
        return true;
    asker.Tell(FillPlaceholders(
        u"Le document actif ne comprend pas de style \"%s\".\r\rVeuillez choisir un des styles de "
        u"la liste, ou alors laissez la zone \"Style\" vide.",
        {m_text}));
    return false;
}

} // namespace dialogs
