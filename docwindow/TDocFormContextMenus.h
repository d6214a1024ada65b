#pragma once

#include "host/base/Geometry.h"

#include <cstdint>

namespace docwindow {

class TDocForm;

/// The document window's context menus: the right press that moves the caret or selection onto
/// what was clicked and joins the popup menus of the objects there (menus/ContextMenu.cpp), the
/// spelling menu of a rejected word and the menu opened from the keyboard at the caret
/// (menus/ContextMenus.cpp). The form owns it (`TDocForm::ContextMenus()`); its mouse and
/// keyboard messages call it.
class TDocFormContextMenus {
public:
    explicit TDocFormContextMenus(TDocForm& form) : m_form(form) {}
    TDocFormContextMenus(const TDocFormContextMenus&) = delete;
    TDocFormContextMenus& operator=(const TDocFormContextMenus&) = delete;

    /// The popup parameters while a menu opened from the keyboard is built.
    const host::TRect* KeyboardMenuExclusion = nullptr;

    /// A right press on the view after the tools: `mayRerun` once the press moved the caret.
    void Press(host::TPoint point, bool mayRerun);
    /// The menu opened from the keyboard: a right press at the caret, at the end of the selection.
    void OpenAtCaret();
    /// Whether the selection is one word the checker rejects (the caret goes to its end).
    bool CheckWordAtCaret();
    void ShowSpellingMenu(host::TPoint clickPoint);
    /// The menu groups the objects at the caret call for.
    uint16_t CollectGroups();
    /// Joins the groups' popup menus and shows the result at a screen point.
    void Compose(host::TPoint screen, uint16_t groups);

private:
    TDocForm& m_form;
};

} // namespace docwindow
