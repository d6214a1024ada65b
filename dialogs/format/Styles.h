#pragma once

// The rules of the style dialogs apart from their controls: the working copy of a document's style
// sheet ("Styles du document"), the style editor on one style, deleting a style with the styles based
// on it, and the checks that a style's name and hot key pass before OK.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TStyle;
class TStyleList;
} // namespace model

namespace editing {
struct TFormatStyleListInfo;
}

namespace dialogs {

/// Who else may hold a hot key: the shell's commands, value keys, format palette entries and symbols.
/// The shell implements it; without one no key is reserved or held.
class TStyleHotKeyHolders {
public:
    virtual ~TStyleHotKeyHolders();
    /// Keys no command or style may take (Ctrl+Home, Alt+F4 ...).
    virtual bool IsReserved(uint32_t code) = 0;
    /// The holder as the question names it (a command's hint text, "Format de la palette (%s)",
    /// "'%s' symbole #%d"); empty when nobody holds the key.
    virtual std::u16string HolderOf(uint32_t code) = 0;
    /// The key is taken away from whoever holds it.
    virtual void TakeAway(uint32_t code) = 0;
    /// The key as the messages show it ("Ctrl+Maj+N").
    virtual std::u16string KeyText(uint32_t code);
    /// The keys the free-key chooser offers, in its order: by default the candidates that are not
    /// reserved and that nobody holds (HotKeyEntry.h).
    virtual std::vector<uint32_t> FreeKeys(bool withChords);
    /// The symbol shortcut lines ("font, tab, code, tab, key"); null when symbols keep no keys.
    virtual std::vector<std::string>* SymbolKeys() { return nullptr; }
    /// The text of a command's first shortcut; empty when it has none.
    virtual std::u16string CommandKeyText(int32_t command);
};

/// The messages and questions of the style dialogs; tests answer them from a script.
class TStyleAsker {
public:
    virtual ~TStyleAsker();
    virtual void Tell(std::u16string_view text) = 0;
    /// Oui / Non.
    virtual bool Confirm(std::u16string_view text) = 0;
    /// Oui, Non, Annuler: 0, 1, 2.
    virtual int YesNoCancel(std::u16string_view text) = 0;
};

/// "Cette valeur ne peut pas être vide" and the other refusals, as shown.
inline constexpr char16_t EmptyValueText[] = u"Cette valeur ne peut pas être vide";
inline constexpr char16_t NormalStyleKeptText[] = u"Ce style ne peut pas être supprimé.";
inline constexpr int32_t MaxStyleNameLength = 255;

/// A style's name as a name: refuses ";" (a style sheet entry of a saved file ends there) and control
/// characters, with the reason in French.
bool IsAcceptableStyleName(std::u16string_view name, std::u16string* reason = nullptr);

/// One line of the style area: the style, how deep it stands in the tree, whether it has children.
struct TStyleLine {
    int32_t Style = -1;
    int32_t Depth = 0;
    bool HasChildren = false;
    bool Collapsed = false;
};

/// The style sheet's lines in display-name order: every style at the top in list view; in tree view
/// the styles without a based-on style at the top and each style's dependents below it. The lines
/// under a collapsed style are left out.
std::vector<TStyleLine> StyleLines(const model::TStyleList& styles, bool listView,
                                   const std::set<std::u16string>& collapsed);
/// The style indexes sorted by display name.
std::vector<int32_t> StylesByDisplayName(const model::TStyleList& styles);

/// What the style editor's buttons open on the style's own formats; each answers true on OK. Empty
/// members leave the button without effect; DefaultFormatEditors runs the real dialogs.
struct TStyleFormatEditors {
    std::function<bool(model::TStyle& style)> Font;
    std::function<bool(model::TStyle& style)> Paragraph;
    std::function<bool(model::TStyle& style)> Tabs;
    std::function<bool(model::TStyle& style)> Borders;
    std::function<bool(model::TStyle& style)> List;
};

/// Which control OK sends the focus back to.
enum class TStyleEditorFocus { None, Name, HotKey };

/// The style editor ("Nouveau style" / "Caractéristiques du style") on a copy of a style of the
/// working list: the copy stands at `index` of `styles` as far as the lists are concerned.
class TStyleEditor {
public:
    TStyleEditor(model::TStyle& style, const model::TStyleList& styles, int32_t index, bool isNew);

    model::TStyle& Style() { return m_style; }
    bool IsNew() const { return m_isNew; }
    /// Built-in styles keep their name.
    bool NameEnabled() const;
    /// The first style of the sheet is based on nothing.
    bool BasedOnEnabled() const { return m_index != 0; }
    /// "Aucun(e)" (-1) then every style but this one and those based on it, by display name.
    std::vector<std::pair<std::u16string, int32_t>> BasedOnChoices() const;
    /// Every style by display name; this style's entry shows the name being typed.
    std::vector<std::pair<std::u16string, int32_t>> NextChoices() const;

    /// The typed name becomes both name and display name.
    void SetName(std::u16string_view name);
    void SetBasedOn(int32_t index);
    void SetNext(int32_t index);
    void SetHotKey(uint32_t code) { m_hotKey = code; }
    uint32_t HotKey() const { return m_hotKey; }
    /// The description of the style being edited, with its based-on style.
    std::u16string Description() const;

    /// OK's checks in order; false keeps the editor open, with Focus() naming the control to go back
    /// to (the hot key then is the one the style had when the editor opened). A key taken from another
    /// holder is not taken yet: it goes to TakenKeys, for the caller to take when the styles apply.
    bool Accept(TStyleAsker& asker, TStyleHotKeyHolders* holders);
    TStyleEditorFocus Focus() const { return m_focus; }
    const std::vector<uint32_t>& TakenKeys() const { return m_taken; }

private:
    model::TStyle& m_style;
    const model::TStyleList& m_styles;
    int32_t m_index;
    bool m_isNew;
    uint32_t m_hotKey;
    uint32_t m_openingHotKey;
    TStyleEditorFocus m_focus = TStyleEditorFocus::None;
    std::vector<uint32_t> m_taken;
};

/// Runs the style editor on a style copy; answers true on OK. `index` is the style's place in the list.
using TStyleEditorRunner = std::function<bool(model::TStyle& style, const model::TStyleList& styles,
                                              int32_t index, bool isNew, std::vector<uint32_t>& takenKeys)>;

/// Deletes a style of the working list and, when the user says so, the styles based on it. "Normal"
/// stays. `selected` follows: it becomes the deleted style's based-on style (0 without one), lowered
/// for every deleted style below it. True when something was deleted.
bool DeleteStyleWithDependents(editing::TFormatStyleListInfo& info, int32_t& selected, bool silent,
                               TStyleAsker& asker);

/// The style list dialog's working state: the copy of the sheet, the selected style, the view, the
/// collapsed styles and the keys taken from other holders.
class TStyleSheetEditor {
public:
    explicit TStyleSheetEditor(editing::TFormatStyleListInfo& info);

    editing::TFormatStyleListInfo& Info() { return m_info; }
    const model::TStyleList& Styles() const;
    bool ListView = false;
    std::set<std::u16string> Collapsed;
    std::vector<TStyleLine> Lines() const { return StyleLines(Styles(), ListView, Collapsed); }

    int32_t Selected() const { return m_selected; }
    void Select(int32_t style);
    bool HasSelection() const { return m_selected >= 0; }
    /// The selected style's description and its hot key line.
    std::u16string Description() const;

    /// "No&uveau...": the first free "Style %d", based on "Normal", edited as new; kept and selected on
    /// OK, removed again on Cancel.
    bool NewStyle(const TStyleEditorRunner& edit);
    /// "M&odifier...": the editor on a copy of the selected style, copied back on OK.
    bool ModifyStyle(const TStyleEditorRunner& edit);
    /// "&Supprimer".
    bool DeleteStyle(TStyleAsker& asker);
    /// A style dropped on another in the tree takes it as its based-on style, when that makes no cycle.
    bool CanRebase(int32_t style, int32_t onto) const;
    bool Rebase(int32_t style, int32_t onto);

    /// OK (apply false) or "Appliquer" (the selected style goes onto the selection).
    void Finish(bool apply);
    /// Keys that accepted editors took from other holders, still held by a style of the sheet.
    std::vector<uint32_t> KeysToTake() const;

private:
    editing::TFormatStyleListInfo& m_info;
    int32_t m_selected = -1;
    std::vector<uint32_t> m_taken;
};

/// The dialog "Style" that picks a style name of the active document (the find window's style
/// criteria): the styles by display name, the one the typed text names, and its description.
class TStyleNameChooser {
public:
    TStyleNameChooser(const model::TStyleList& styles, std::u16string_view name);

    /// The display names in the list's order, and the style each stands for.
    const std::vector<std::u16string>& Names() const { return m_names; }
    const std::vector<int32_t>& Styles() const { return m_styles; }
    const std::u16string& Text() const { return m_text; }
    /// Typing: the item the text names (letter case ignored) is selected, -1 when none.
    void SetText(std::u16string_view text);
    /// A click on an item copies its name into the box.
    void Choose(int32_t item);
    int32_t Selected() const { return m_selected; }
    /// The selected style's description with its based-on style and hot key; empty without one.
    std::u16string Description() const;
    /// OK: an empty box is no style; a name that is not in the list is refused with the message.
    bool Accept(TStyleAsker& asker) const;

private:
    const model::TStyleList& m_list;
    std::vector<std::u16string> m_names;
    std::vector<int32_t> m_styles;
    std::u16string m_text;
    int32_t m_selected = -1;
};

} // namespace dialogs
