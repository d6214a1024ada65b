#pragma once

// The style editor's "&Liste...": the bullets and numbering dialog on the edited style's list.

#include <cstddef>
#include <functional>

namespace model {
class TDoc;
class TStyle;
} // namespace model

namespace editing {
struct TFormatStyleListInfo;
}

namespace dialogs {

/// The dialog ("Liste", gallery and "no list" item) on the style's list and level. On OK the style
/// takes the list chosen (added to the document's definitions when new) and its level, or loses its
/// list; definitions changed in place go into `info`, to change with the styles as one step. Cancel
/// leaves the document's definitions as they were.
bool EditStyleListOnDocument(model::TDoc& doc, model::TStyle& style, editing::TFormatStyleListInfo& info);

/// Lists that "&Liste..." adds to the document stay only when the styles change: while no paragraph
/// can use them yet, a cancelled edit drops every list added since the guard was made.
class TAddedListsGuard {
public:
    explicit TAddedListsGuard(model::TDoc& doc);
    ~TAddedListsGuard();
    TAddedListsGuard(const TAddedListsGuard&) = delete;
    TAddedListsGuard& operator=(const TAddedListsGuard&) = delete;
    void Keep() { m_keep = true; }

private:
    model::TDoc& m_doc;
    size_t m_count;
    bool m_keep = false;
};

/// While it lives (one run of the style editor), the editor's "&Liste..." (StyleListFormatEditor)
/// edits on `doc` and records into `info`; an editor installed before (a test's) stays in place.
/// Unless Finish(true) was called, the definitions recorded and the lists added meanwhile are dropped
/// when it ends: a cancelled style editor leaves the style list as it was.
class TStyleListEditorScope {
public:
    TStyleListEditorScope(model::TDoc& doc, editing::TFormatStyleListInfo& info);
    ~TStyleListEditorScope();
    TStyleListEditorScope(const TStyleListEditorScope&) = delete;
    TStyleListEditorScope& operator=(const TStyleListEditorScope&) = delete;
    /// The editor's answer, given back.
    bool Finish(bool accepted)
    {
        m_accepted = accepted;
        return accepted;
    }

private:
    editing::TFormatStyleListInfo& m_info;
    size_t m_changes;
    TAddedListsGuard m_added;
    bool m_installed = false;
    bool m_accepted = false;
};

} // namespace dialogs
