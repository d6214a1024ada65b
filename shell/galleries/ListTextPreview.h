#pragma once

// A full-list preview for a list box whose entries are longer than the list is wide: resting the
// mouse on a cut entry shows the preview button at the list's right edge, and the pop-up shows
// the whole entry.

#include "shell/galleries/FullListPreview.h"

namespace platform {
class TListBox;
}

namespace shell {

/// The registration of one list box (registered while this object lives).
class TListTextPreview {
public:
    explicit TListTextPreview(platform::TListBox& list);
    ~TListTextPreview();
    TListTextPreview(const TListTextPreview&) = delete;
    TListTextPreview& operator=(const TListTextPreview&) = delete;
    TFullListPreview& Registration() { return m_registration; }

private:
    bool Query(host::TPoint cursor, host::TPoint& button, host::TPoint& origin, TFullListEntry& entry);
    void Paint(platform::TForm& window, const TFullListEntry& entry);
    platform::TListBox& m_list;
    TFullListPreview m_registration;
};

/// The text's left margin in an entry.
constexpr int32_t ListTextMargin = 2;

} // namespace shell
