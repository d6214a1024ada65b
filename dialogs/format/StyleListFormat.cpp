/*
 * Connects the style editor's list command to the bullets and numbering dialog.
 * TStyleListEditorScope installs a callback for one run of the style editor, and that callback
 * calls EditStyleListOnDocument. When the scope ends, it removes the callback and, unless the run
 * was accepted, drops the recorded definitions and the added lists.
 */
#include "dialogs/format/StyleListFormat.h"

#include "dialogs/format/ListFormat.h"
#include "dialogs/format/ListPreview.h"
#include "dialogs/format/StylesForm.h"
#include "editing/Formatting.h"
#include "editing/lists/Lists.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TStyle.h"

namespace dialogs {

bool EditStyleListOnDocument(model::TDoc& doc, model::TStyle& style, editing::TFormatStyleListInfo& info)
{
    TListPreviewOptions options;
    options.Style = &style;
    return editing::EditStyleList(doc, style, info, [&](model::TAutoList*& list, int32_t& level) {
        // The dialog works on its own TListChoice; the caller's list pointer is replaced only
        // after OK.
        TListChoice choice{list, false};
        if (!ShowListFormatDialog(choice, level, doc, u"Liste", nullptr, options,
                                  ListDialogFlag::Gallery | ListDialogFlag::NoListItem))
            return false;
        list = choice.List;
        return true;
    });
}

TStyleListEditorScope::TStyleListEditorScope(model::TDoc& doc, editing::TFormatStyleListInfo& info)
    : m_info(info), m_changes(info.Lists.size()), m_added(doc)
{
    // m_installed stays false here, so the destructor won't remove an editor that this scope did
    // not set.
    if (StyleListFormatEditor())
        return;
    StyleListFormatEditor() = [&doc, &info](model::TStyle& style) {
        return EditStyleListOnDocument(doc, style, info);
    };
    m_installed = true;
}

TStyleListEditorScope::~TStyleListEditorScope()
{
    if (m_installed)
        StyleListFormatEditor() = nullptr;
    // This body runs before m_added is destroyed, so Keep still reaches the guard in time.
    if (m_accepted) {
        m_added.Keep();
        return;
    }
    // Entries added since the start are at the end: with 2 at the start and 4 now, the last two
    // go.
    while (m_info.Lists.size() > m_changes)
        m_info.Lists.pop_back();
}

TAddedListsGuard::TAddedListsGuard(model::TDoc& doc) : m_doc(doc), m_count(doc.Lists().size()) {}

TAddedListsGuard::~TAddedListsGuard()
{
    if (m_keep)
        return;
    // Trims the document's lists from the back until the count taken at construction is reached,
    // so the lists present earlier keep their places.
    while (m_doc.Lists().size() > m_count)
        m_doc.DeleteList(m_doc.Lists().back().get());
}

} // namespace dialogs
