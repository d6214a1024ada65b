#pragma once

// What the tool dialogs need of the shell, passed in by the shell with each call: its commands,
// the refresh of its windows and the program's other running copies.

#include <cstdint>
#include <string>
#include <vector>

namespace model {
class TDoc;
enum class TZoomMode : uint8_t;
} // namespace model

namespace dialogs {

class TToolDialogHost {
public:
    virtual ~TToolDialogHost();
    /// The zoom command on a document: a percentage (kept within 10..500) with no fit, or a fit.
    virtual void ZoomTo(model::TDoc& doc, int32_t percent, model::TZoomMode kind) = 0;
    /// The default zoom of new views, in its own dialog; true on OK.
    virtual bool EditDefaultZoom() = 0;
    /// Every document window paints again (the spotlight's options changed or its dialog opened).
    virtual void RefreshDocumentWindows() = 0;
    /// The interface shows the current options again (the status bar behind a dialog).
    virtual void RefreshInterface() = 0;
    /// Runs a command of the command manager.
    virtual void RunCommand(int32_t id) = 0;
    /// The copies of the program running, this one included.
    virtual int32_t RunningInstances() = 0;
    /// A copy started without loading or saving its settings is running.
    virtual bool InstanceWithoutSettingsRunning() = 0;
    /// Starts another copy of the program with these arguments, each one argument as it stands;
    /// false when it could not start.
    virtual bool StartProgramCopy(const std::vector<std::u16string>& arguments) = 0;
};

} // namespace dialogs
