#pragma once

namespace platform {

/// The spell checker's pause, installed by the language tools: while paused, checking as you type
/// does not run but the wavy underlines already found still paint.
class TSpellCheckPause {
public:
    virtual ~TSpellCheckPause();
    /// Whether the checker has been made (nothing is paused before).
    virtual bool CheckerExists() = 0;
    virtual void SetPaused(bool paused) = 0;
};

} // namespace platform
