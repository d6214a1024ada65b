#pragma once

// The dialogs "Styles du document" and the style editor on their stored layouts, and the entry
// functions the commands call.

#include "dialogs/format/Styles.h"
#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <memory>

namespace model {
class TDoc;
class TStyle;
class TStyleList;
} // namespace model

namespace editing {
struct TFormatStyleListInfo;
}

namespace platform {
class TTreeViewEx;
}

namespace dialogs {

class TFormatDialogHost;

/// The asker that shows message boxes.
TStyleAsker& MessageBoxStyleAsker();

/// What "&Liste..." of the style editor runs on the style (true on OK, the style's list and level then
/// changed): the list format dialog on the document whose styles are edited, installed for the time
/// of each edit (TStyleListEditorScope); tests may install their own. Without one the button does
/// nothing.
/// Stays a global: set by the style editor itself for the time of one edit, not by a layer above.
std::function<bool(model::TStyle& style)>& StyleListFormatEditor();

/// The real dialogs on a style's own formats: the font dialog (not-set attributes allowed, language
/// left out), the paragraph dialog (outline level fixed for headings), tab stops, borders.
TStyleFormatEditors DefaultFormatEditors(TFormatDialogHost& host, int32_t defaultTabWidth);

/// The style editor; owned by whoever runs it (ShowEditStyleDialog).
class TEditStyleForm : public platform::TStdDlgForm {
public:
    TEditStyleForm(platform::TComponent* owner, model::TStyle& style, const model::TStyleList& styles,
                   int32_t index, bool isNew, TStyleFormatEditors editors, TStyleAsker& asker,
                   TStyleHotKeyHolders* holders);
    const char* ClassName() const override { return "TEditStyleForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    TStyleEditor& Editor() { return m_editor; }
    void Refresh();
    bool Accept();
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void WireEvents();
    void RunFormatEditor(const std::function<bool(model::TStyle&)>& editor);
    TStyleEditor m_editor;
    TStyleFormatEditors m_editors;
    TStyleAsker& m_asker;
    TStyleHotKeyHolders* m_holders;
    std::vector<int32_t> m_basedOnIndexes, m_nextIndexes;
    bool m_refreshing = false;
};

/// The style list dialog; owned by whoever runs it (ShowStyleListDialog).
class TEditStyleListForm : public platform::TStdDlgForm {
public:
    TEditStyleListForm(platform::TComponent* owner, editing::TFormatStyleListInfo& info,
                       TStyleEditorRunner editStyle, TStyleAsker& asker);
    const char* ClassName() const override { return "TEditStyleListForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    TStyleSheetEditor& Editor() { return m_editor; }
    void Refresh();
    /// "Appliquer" or a double click on a style: that style goes onto the selection.
    bool Applied() const { return m_applied; }
    /// The path of the document being edited: "&Importer..." does not offer it as a source.
    std::u16string DocumentPath;
    void DlgButtonClick(platform::TComponent* sender) override;
    /// The style on the tree's line at a height of its text box, -1 for none.
    int32_t StyleAtY(int32_t y) const;
    /// A style dragged in the tree and dropped on another: the other becomes its based-on style when
    /// it may (not itself, its parent or one based on it). True when it did.
    bool DropStyle(int32_t dragged, int32_t onto);

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void WireEvents();
    void RecordCollapsed();
    int32_t m_dragged = -1;
    TStyleSheetEditor m_editor;
    TStyleEditorRunner m_editStyle;
    TStyleAsker& m_asker;
    platform::TTreeViewEx* m_tree = nullptr;
    int32_t m_topLine = 0;
    bool m_applied = false;
    bool m_refreshing = false;
};

/// The style editor on a copy of the style at `index` of the working list; true on OK. Keys taken
/// from other holders are added to `takenKeys`.
bool ShowEditStyleDialog(model::TStyle& style, const model::TStyleList& styles, int32_t index, bool isNew,
                         TFormatDialogHost& host, TStyleHotKeyHolders* holders,
                         std::vector<uint32_t>& takenKeys, int32_t defaultTabWidth = 720);

/// What the style list dialog hands back on OK or "Appliquer": the change to make and the hot keys
/// to take from their holders once it is made.
struct TStyleListResult {
    std::unique_ptr<editing::TFormatStyleListInfo> Info;
    std::vector<uint32_t> KeysToTake;
};

/// "Styles du document" on the document's styles: nothing on Cancel.
TStyleListResult ShowStyleListDialog(model::TDoc& doc, TFormatDialogHost& host, TStyleHotKeyHolders* holders);

/// The command: the dialog, then the change as one step that can be undone, then the keys taken.
bool ShowDocumentStylesDialog(model::TDoc& doc, TFormatDialogHost& host, TStyleHotKeyHolders* holders);

/// The styles page's commands on the document, each one step that can be undone: a new style edited
/// as new; the editor on a style; a style deleted (with its dependents when the user says so). True
/// when the document changed; `style` (new style: out) is the style the page keeps selected after.
bool NewStyleInDocument(model::TDoc& doc, TFormatDialogHost& host, TStyleHotKeyHolders* holders,
                        int32_t* style = nullptr);
bool EditStyleInDocument(model::TDoc& doc, int32_t style, TFormatDialogHost& host,
                         TStyleHotKeyHolders* holders);
bool DeleteStyleInDocument(model::TDoc& doc, int32_t& style, TStyleAsker& asker);
/// Styles imported from a template or an open document; `style` becomes the first imported.
bool ImportStylesInDocument(model::TDoc& doc, int32_t& style, TStyleAsker& asker);

/// The dialog "Style": a style name of the document, or none.
class TStyleNameForm : public platform::TStdDlgForm {
public:
    TStyleNameForm(platform::TComponent* owner, const model::TStyleList& styles, std::u16string_view name,
                   TStyleAsker& asker);
    const char* ClassName() const override { return "TStyleNameForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    TStyleNameChooser& Chooser() { return m_chooser; }
    void Refresh();
    bool Accept();
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    TStyleNameChooser m_chooser;
    TStyleAsker& m_asker;
    bool m_refreshing = false;
};

/// Asks a style name of the list, starting with `name`; true on OK, with `name` the box's text (empty:
/// no style).
bool ShowStyleNameDialog(std::u16string& name, const model::TStyleList& styles);

} // namespace dialogs
