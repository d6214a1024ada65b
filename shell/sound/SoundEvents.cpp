/*
 * Ties the key names that sound schemes use for events to the program's event ids, and lists
 * events with the names shown to the user. The two draw on separate data: the key names come from
 * a table written out here, the display names from a byte table that graphics::ListIdTable reads.
 * TSoundScheme calls EventIdOfName while it reads a scheme, so a key that is not in the table
 * leaves its sample without an event.
 */
#include "shell/sound/SoundEvents.h"

#include "editing/SoundIds.h"
#include "graphics/Resources.h"

#include <algorithm>
#include <span>
#include <string>

namespace shell {

using editing::TSoundId;

namespace sounddata {
// The span only refers to its bytes and does not own them, so they must outlive the ListIdTable
// call that reads them.
std::span<const uint8_t> EventNames();
}

// Callers share one table by reference, so a lookup copies nothing. No key occurs twice, which
// makes the first match in EventIdOfName the only one; a new entry must keep to that.
const std::vector<std::pair<std::string_view, int32_t>>& SoundEventKeyNames()
{
    // Built on the first call; C++ runs this initialisation once even when several threads arrive
    // together. The views point at string literals, which last as long as the program, whereas a
    // view of a temporary string would dangle. The keys stand in byte order ('L' comes before '_',
    // so TYPE_CAPSLOCK precedes TYPE_CAPS_NUM_LOCK_WARNING), but the lookup does not depend on it.
    // A key must match the spelling in scheme files, so renaming one cuts off the schemes that use
    // it.
    static const std::vector<std::pair<std::string_view, int32_t>> names = {
        {"ABOUT", Id(TSoundId::About)},
        {"ACTIVATEDOC", Id(TSoundId::WindowToFront)},
        {"AUTOCORRECT", Id(TSoundId::AutoCorrect)},
        {"AUTOSAVE", Id(TSoundId::BackupCopy)},
        {"AUTOSAVEDDOCSFOUND", Id(TSoundId::BackupsFound)},
        {"AUTOSAVEDDOCSRESTORED", Id(TSoundId::BackupsRestored)},
        {"BOLD", Id(TSoundId::Bold)},
        {"BULLET", Id(TSoundId::InsertBullets)},
        {"CALCULATE", Id(TSoundId::Calculate)},
        {"CENTER", Id(TSoundId::AlignCentre)},
        {"CLICK_URL", Id(TSoundId::LinkClick)},
        {"CLIPPYBANK_APPEND", Id(TSoundId::CollectorCopy)},
        {"CLIPPYBANK_CLEAR", Id(TSoundId::CollectorClear)},
        {"CLIPPYBANK_CUT", Id(TSoundId::CollectorMove)},
        {"CLIPPYBANK_PASTE", Id(TSoundId::CollectorPaste)},
        {"CLOSEDOC", Id(TSoundId::CloseDocument)},
        {"CONFIRMATIONMSG", Id(TSoundId::ConfirmationMessage)},
        {"COPY", Id(TSoundId::CopyItem)},
        {"CUT", Id(TSoundId::CutItem)},
        {"DATETIME", Id(TSoundId::InsertDateTime)},
        {"DELETE", Id(TSoundId::DeleteItem)},
        {"DRAGDROP", Id(TSoundId::DragEnd)},
        {"EMAILDOC", Id(TSoundId::SendByEmail)},
        {"ERRORMSG", Id(TSoundId::ErrorMessage)},
        {"EXIT", Id(TSoundId::ProgramExit)},
        {"FORMATBYTEMPLATE", Id(TSoundId::FormatPainter)},
        {"HANDCAPTURE", Id(TSoundId::HandGrab)},
        {"HANDRELEASE", Id(TSoundId::HandRelease)},
        {"HELP", Id(TSoundId::ShowHelp)},
        {"HIDEALL", Id(TSoundId::HideAll)},
        {"INFORMATIONMSG", Id(TSoundId::InformationMessage)},
        {"INS", Id(TSoundId::ToggleOvertype)},
        {"ITALIC", Id(TSoundId::Italic)},
        {"JUSTIFY", Id(TSoundId::AlignJustify)},
        {"LEFT", Id(TSoundId::AlignLeft)},
        {"MAGNGLASS_ENLARGE", Id(TSoundId::MagnifierZoomIn)},
        {"MAGNGLASS_SHRINK", Id(TSoundId::MagnifierZoomOut)},
        {"MISSPELLEDWORD", Id(TSoundId::PossibleMisspelling)},
        {"MOUSE_CLICK", Id(TSoundId::MouseClick)},
        {"MOUSE_DOUBLECLICK", Id(TSoundId::MouseDoubleClick)},
        {"NEWDOC", Id(TSoundId::NewDocument)},
        {"OPENDOC", Id(TSoundId::OpenDocument)},
        {"PASTE", Id(TSoundId::PasteItem)},
        {"PRINTDOC", Id(TSoundId::PrintDocument)},
        {"PRINTPREVIEW", Id(TSoundId::PrintPreview)},
        {"REDO", Id(TSoundId::Redo)},
        {"RIGHT", Id(TSoundId::AlignRight)},
        {"RULER_CHANGEMARGIN", Id(TSoundId::RulerMargins)},
        {"RULER_DRAGBOX", Id(TSoundId::RulerSlider)},
        {"RULER_DRAGTABSTOP", Id(TSoundId::RulerMoveTab)},
        {"RULER_PLACETABSTOP", Id(TSoundId::RulerSetTab)},
        {"SAVEDOC", Id(TSoundId::SaveDocument)},
        {"START", Id(TSoundId::ProgramStart)},
        {"STARTDRAG", Id(TSoundId::DragStart)},
        {"STATISTICS", Id(TSoundId::ShowStatistics)},
        {"TAB_SWITCH", Id(TSoundId::RulerTabButton)},
        {"TEXTFOUND", Id(TSoundId::FindSucceeded)},
        {"TOOLBAR_COMBOBOX_LISTDROP", Id(TSoundId::ToolbarListOpen)},
        {"TOOLBAR_DROPDOWNMENU_DROP", Id(TSoundId::ToolbarMenuOpen)},
        {"TYPE_BREAK", Id(TSoundId::BreakKey)},
        {"TYPE_CAPSLOCK", Id(TSoundId::CapsLockKey)},
        {"TYPE_CAPS_NUM_LOCK_WARNING", Id(TSoundId::LockKey)},
        {"TYPE_DEFAULTKEY", Id(TSoundId::KeyPress)},
        {"TYPE_ENDOFLINE_WARNING", Id(TSoundId::EndOfLine)},
        {"TYPE_KEY_0", Id(TSoundId::Key0)},
        {"TYPE_KEY_1", Id(TSoundId::Key1)},
        {"TYPE_KEY_2", Id(TSoundId::Key2)},
        {"TYPE_KEY_3", Id(TSoundId::Key3)},
        {"TYPE_KEY_4", Id(TSoundId::Key4)},
        {"TYPE_KEY_5", Id(TSoundId::Key5)},
        {"TYPE_KEY_6", Id(TSoundId::Key6)},
        {"TYPE_KEY_7", Id(TSoundId::Key7)},
        {"TYPE_KEY_8", Id(TSoundId::Key8)},
        {"TYPE_KEY_9", Id(TSoundId::Key9)},
        {"TYPE_KEY_A", Id(TSoundId::KeyA)},
        {"TYPE_KEY_B", Id(TSoundId::KeyB)},
        {"TYPE_KEY_C", Id(TSoundId::KeyC)},
        {"TYPE_KEY_D", Id(TSoundId::KeyD)},
        {"TYPE_KEY_E", Id(TSoundId::KeyE)},
        {"TYPE_KEY_F", Id(TSoundId::KeyF)},
        {"TYPE_KEY_G", Id(TSoundId::KeyG)},
        {"TYPE_KEY_H", Id(TSoundId::KeyH)},
        {"TYPE_KEY_I", Id(TSoundId::KeyI)},
        {"TYPE_KEY_J", Id(TSoundId::KeyJ)},
        {"TYPE_KEY_K", Id(TSoundId::KeyK)},
        {"TYPE_KEY_L", Id(TSoundId::KeyL)},
        {"TYPE_KEY_M", Id(TSoundId::KeyM)},
        {"TYPE_KEY_N", Id(TSoundId::KeyN)},
        {"TYPE_KEY_O", Id(TSoundId::KeyO)},
        {"TYPE_KEY_P", Id(TSoundId::KeyP)},
        {"TYPE_KEY_Q", Id(TSoundId::KeyQ)},
        {"TYPE_KEY_R", Id(TSoundId::KeyR)},
        {"TYPE_KEY_S", Id(TSoundId::KeyS)},
        {"TYPE_KEY_T", Id(TSoundId::KeyT)},
        {"TYPE_KEY_U", Id(TSoundId::KeyU)},
        {"TYPE_KEY_V", Id(TSoundId::KeyV)},
        {"TYPE_KEY_W", Id(TSoundId::KeyW)},
        {"TYPE_KEY_X", Id(TSoundId::KeyX)},
        {"TYPE_KEY_Y", Id(TSoundId::KeyY)},
        {"TYPE_KEY_Z", Id(TSoundId::KeyZ)},
        {"TYPE_NUMLOCK", Id(TSoundId::NumLockKey)},
        {"TYPE_SPACE", Id(TSoundId::SpaceKey)},
        {"UNDERLINE", Id(TSoundId::Underline)},
        {"UNDO", Id(TSoundId::Undo)},
        {"VAZORUZED", Id(TSoundId::TypingAssistance)},
        {"WARNINGMSG", Id(TSoundId::AlertMessage)},
        {"WRITINGTARGET", Id(TSoundId::WritingGoalReached)},
    };
    return names;
}

// Length and bytes must both match: "BOLD" is found, while "Bold" or "BOLD" with a trailing zero
// byte gives -1. So does an empty name, which ReadSample passes for a sample that has a wave but
// no "EVENT" element.
int32_t EventIdOfName(std::string_view name)
{
    const auto& names = SoundEventKeyNames();
    // A linear scan is enough, since the scheme reader looks a name up once per sample while
    // loading and the playing of events works with ids.
    const auto found =
        std::find_if(names.begin(), names.end(), [&](const auto& entry) { return entry.first == name; });
    // No entry may map to a negative id, because -1 means "unknown" here and
    // TSoundScheme::FindSample turns negative ids away.
    return found == names.end() ? -1 : found->second;
}

// Each call builds a new list that belongs to the caller.
std::vector<std::pair<int32_t, std::string>> SoundEventDisplayNames()
{
    // Nothing is sorted here, so the id order has to come from the table itself.
    return graphics::ListIdTable(sounddata::EventNames());
}

} // namespace shell
