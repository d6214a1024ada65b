#pragma once

// The spelling menu of a rejected word and the context menu opened from the keyboard.

#include "docwindow/Services.h"
#include "host/base/Geometry.h"

#include <functional>
#include <memory>

namespace platform {
class TPopupMenu;
}

namespace docwindow {

class TDocForm;

/// The spelling menu built around a word, before it is shown.
struct TSpellingMenu {
    std::unique_ptr<platform::TPopupMenu> Menu;
    TCheckedWord Word;
    /// Where it opens (screen) and the rectangle it never covers (the word's line).
    host::TPoint Position{};
    host::TRect Exclusion{};
};

/// Builds the spelling menu of the word at the caret for a window.
TSpellingMenu BuildSpellingMenu(TDocForm& form, const TCheckedWord& word);

/// Replaces the tracking of menus opened by the window (tests look at them and choose); empty:
/// the menu is tracked on the screen.
void SetSpellingMenuTracker(std::function<void(TSpellingMenu&)> tracker);

} // namespace docwindow
