#pragma once

// The control board's pages as the commands ask them, set by a test through the pages themselves: the
// inserts page's selected insert and its change marks, and a board whose pages show a document of the
// test's choosing (the sections page highlighting one of its sections, the document map its headings).

#include "panels/BoardPages.h"
#include "panels/board/ControlBoards.h"
#include "panels/board/TBoardPage.h"
#include "panels/cliplib/ClipLibrary.h"
#include "platform/settings/BoardPageId.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"
#include "tests/support/RecordingBoardHost.h"

#include <memory>
#include <string>

namespace shell {

/// The inserts page, with no insert selected at first: its selected insert is the option the page
/// keeps, and the collections' change marks say whether it was told that they changed. Both are put
/// back when it goes.
class TInsertsPage {
public:
    TInsertsPage() : m_saved(platform::ClipLibraryOptions().RecentClip)
    {
        platform::ClipLibraryOptions().RecentClip.clear();
        panels::cliplib::ClearClipLibraryMarks();
    }
    ~TInsertsPage()
    {
        platform::ClipLibraryOptions().RecentClip = m_saved;
        panels::cliplib::ClearClipLibraryMarks();
    }
    TInsertsPage(const TInsertsPage&) = delete;
    TInsertsPage& operator=(const TInsertsPage&) = delete;

    static std::u16string Selected() { return panels::SelectedInsert(); }
    static void Select(const std::u16string& path) { platform::ClipLibraryOptions().RecentClip = path; }
    /// The page was told that the collections changed on disk since it was made.
    static bool ToldOfChanges() { return panels::cliplib::ClipLibraryChanged(); }

private:
    std::u16string m_saved;
};

/// The boards of a test, in a window of their own, whose pages show `Doc` (nullptr: no document, so no
/// section is highlighted and no heading can move). Until ShowMap no board is on the screen; the view
/// options are put back and the boards freed when it goes.
class TBoardOfDocument final : public testsupport::TRecordingBoardHost {
public:
    TBoardOfDocument() : m_view(platform::ViewOptions())
    {
        Runs = false;
        platform::InitControlFramework();
        m_owner = std::make_unique<platform::TComponent>(nullptr);
        m_window = new platform::TForm(m_owner.get());
        m_window->SetBounds(0, 0, 1000, 700);
        // The pages ask this host for their document; no board shows yet.
        panels::UpdateControlBoards(*this, *m_window, false);
    }
    ~TBoardOfDocument() override
    {
        panels::FreeControlBoards();
        m_owner.reset();
        platform::ViewOptions() = m_view;
    }
    TBoardOfDocument(const TBoardOfDocument&) = delete;
    TBoardOfDocument& operator=(const TBoardOfDocument&) = delete;

    /// A board shows, on the document map.
    void ShowMap()
    {
        m_window->HandleNeeded();
        panels::ShowBoardPage(platform::TBoardPageId::DocumentMap);
        panels::UpdateControlBoards(*this, *m_window, true);
    }

private:
    platform::TViewOptions m_view;
    std::unique_ptr<platform::TComponent> m_owner;
    platform::TForm* m_window = nullptr;
};

} // namespace shell
