#pragma once

// The clip collector: what the user copies, kept clip by clip in files of its
// own, and pasted back into a document through the paste engine, which then
// reads a clip in place of the clipboard.

#include "editing/StructureServices.h"
#include "model/Forward.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace editing {

class TClipCollector {
public:
    /// Clips are kept as owner-only files in `folder` (made when missing).
    explicit TClipCollector(std::u16string folder);
    /// Removes the clip files it wrote.
    ~TClipCollector();
    TClipCollector(const TClipCollector&) = delete;
    TClipCollector& operator=(const TClipCollector&) = delete;

    /// Keeps what the clipboard offers now as the last clip, in the format a
    /// paste would take: rich text, HTML, Unicode text, a picture (PNG or DIB)
    /// or a dragged web link as the text of its address. False, and nothing
    /// kept, when the clipboard cannot be read, offers none of these (files
    /// alone, nothing), its data are empty or the file cannot be written.
    bool Collect(TClipboardManager& clipboard);
    size_t Count() const { return m_clips.size(); }
    const TCollectedClip& Clip(size_t index) const { return m_clips[index]; }
    /// Forgets a clip and removes its file; an index past the end does nothing.
    void Remove(size_t index);
    /// Makes a clip the last one (the newest); an index past the end does nothing.
    void MoveToEnd(size_t index);
    /// Pastes the clips `which` (every clip when empty) one after another at
    /// the caret of `doc`, as one operation undone at once. False when no
    /// clip was pasted; an index past the end is skipped.
    bool PasteInto(model::TDoc& doc, const std::vector<size_t>& which = {});

private:
    std::u16string m_folder;
    std::vector<TCollectedClip> m_clips;
    uint32_t m_nextNumber = 1;
};

} // namespace editing
