/*
 * Answers drags over the document tabs and turns a rest on one tab into a switch to its document.
 * DragOver finds the document under the pointer and hands it to Hover, which keeps it in m_hovered
 * and runs the main window's timer. When that timer elapses, HoverElapsed activates the remembered
 * document if it is still open and not yet active. DragLeave and Drop clear the hover, which also
 * stops the timer.
 */
#include "shell/tabbar/DocBarDrops.h"

#include "host/window/WindowTypes.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "shell/tabbar/TDocBar.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/sound/SoundManager.h"

#include <algorithm>

namespace shell {

/// How long the pointer rests on a tab before its document comes to the front.
constexpr uint32_t TabHoverMs = 1000;

std::string_view TabDropRefusedText()
{
    return "Désolé, mais vous ne pouvez pas déposer d'objets sur un onglet de la barre des documents.\r\r"
           "Cependant, si vous amenez un objet au-dessus d'un onglet de la barre des documents et que vous "
           "l'y maintenez sans relâcher la pression sur le bouton de la souris pendant environ une seconde, "
           "la fenêtre de document correspondante s'affichera automatiquement. Vous pourrez alors glisser, "
           "puis déposer votre objet à l'intérieur de la fenêtre de document.";
}

uint32_t TabDragEffect(bool dragAndDropOn, uint32_t keyState, uint32_t allowed)
{
    using namespace host::DropEffect;
    // A source that allows neither copy nor move, such as one offering only a link, gets no
    // effect.
    if (!dragAndDropOn || !(allowed & (Copy | Move)))
        return None;
    const bool ctrl = (keyState & host::MK_CONTROL) != 0, shift = (keyState & host::MK_SHIFT) != 0;
    if (ctrl && !shift)
        return Copy;
    return (allowed & Move) ? Move : Copy;
}

static uint32_t EffectOf(const host::TDragInfo& drag)
{
    return TabDragEffect((platform::EditOptions().Flags & platform::EditFlags::DragAndDrop) != 0,
                         drag.KeyState, drag.Allowed);
}

TDocBarDrops::TDocBarDrops(TDocBar& bar) : m_bar(bar) {}

TDocBarDrops::~TDocBarDrops() = default;

// Looks up no tab; that begins with the first DragOver.
uint32_t TDocBarDrops::DragEnter(const host::TDragInfo& drag)
{
    return EffectOf(drag);
}

uint32_t TDocBarDrops::DragOver(const host::TDragInfo& drag)
{
    // The drop-down's tabs count too while the bar stands inside the command bars.
    Hover(m_bar.DocumentAtScreen(drag.Point));
    // Hover has to run first, since the effect depends on the m_hovered it sets.
    return m_hovered ? EffectOf(drag) : host::DropEffect::None;
}

void TDocBarDrops::DragLeave()
{
    Hover(nullptr);
}

uint32_t TDocBarDrops::Drop(const host::TDragInfo&, host::TDropData& data)
{
    Hover(nullptr);
    const std::vector<std::string> types = data.Types();
    if (std::find(types.begin(), types.end(), "text/uri-list") == types.end())
        platform::QueueMessageBox(TabDropRefusedText(), platform::TMessageKind::Information,
                                  platform::MessageButtons::Ok);
    // A file list skips the message but gets None as well, so the source is never told that its
    // data was taken.
    return host::DropEffect::None;
}

void TDocBarDrops::Hover(model::TDoc* doc)
{
    // DragOver repeats while the pointer moves within one tab. Restarting the timer each time
    // would keep it from elapsing.
    if (doc == m_hovered)
        return;
    TMainForm* main = GetMainForm();
    if (main)
        main->StopTimer(MainTimer::TabHover);
    m_hovered = doc;
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (main && doc && dispatcher && doc != dispatcher->ActiveDoc())
        main->StartTimer(MainTimer::TabHover, TabHoverMs);
}

void TDocBarDrops::HoverElapsed()
{
    // Stopped before any check, so one rest on a tab fires once even when nothing is activated.
    if (TMainForm* main = GetMainForm())
        main->StopTimer(MainTimer::TabHover);
    TDocDispatcher* dispatcher = GetDocDispatcher();
    // During the wait the document may have closed or become active by other means.
    if (!m_hovered || !dispatcher || !dispatcher->IsOpen(*m_hovered) || m_hovered == dispatcher->ActiveDoc())
        return;
    // Must stay in scope until Activate has returned.
    TQuietSounds quiet;
    dispatcher->Activate(*m_hovered);
}

} // namespace shell
