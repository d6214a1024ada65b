#pragma once

// The owner of the open documents: opening, creating, activating and closing
// them, at most 100 at a time; document projects, the documents of the previous
// run and recovery copies at start-up.

#include "model/DocTypes.h"
#include "model/FileExtensions.h"
#include "platform/system/CommandLine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {
struct TClipboardItem;
}
namespace model {
class TDoc;
}

namespace shell {

class TDocProject;

/// Flags of `TDocDispatcher::OpenDocument`.
namespace OpenFlag {
constexpr uint32_t AddToRecent = 1, RecoveryCopy = 2, NotRecent = 4;
/// The file is opened for reading only (the open dialog's read-only box).
constexpr uint32_t ReadOnly = 8;
} // namespace OpenFlag

/// The pseudo path that opens the clip collector in a window: a zero character and "clippybank".
std::u16string CollectorPseudoPath();

/// The dispatcher's state bits that other code tests.
namespace DispatcherState {
constexpr uint16_t Startup = 0x0001, Loading = 0x0002, Reopening = 0x0004, CollectorLoading = 0x0008,
                   TemplateOpening = 0x0020, ProjectOpening = 0x0400, SideBySide = 0x0800,
                   LimitLifted = 0x8000;
}

/// At most this many documents are open at once (projects are not counted against it).
constexpr size_t MaxOpenDocuments = 100;

/// Document file types by format code (0 ".rtf" ... 6 ".txt"), from the model's table.
using TDocFileType = model::TFileFormatInfo;
const TDocFileType& DocFileType(model::DocFormat format);
using model::IsSaveableFormat;
/// The format of a short name ("RTF" ... "TXT", case counts); none for any other text.
std::optional<model::DocFormat> FormatCodeFromShortName(std::string_view name);
/// The path ends in one of the seven document extensions (case ignored).
bool IsDocumentFile(std::u16string_view path);
/// The path ends in ".cvdp" (case ignored).
bool IsProjectFile(std::u16string_view path);
/// The picture type of a path's extension (0 ".bmp" ... 6 ".svg"), 255 for none.
uint8_t PictureTypeOfFile(std::u16string_view path);
inline bool IsPictureFile(std::u16string_view path)
{
    return PictureTypeOfFile(path) != 255;
}

/// The one dispatcher, made at start-up after the main window.
class TDocDispatcher {
public:
    TDocDispatcher();
    /// Closes every open document, from the last.
    ~TDocDispatcher();
    TDocDispatcher(const TDocDispatcher&) = delete;
    TDocDispatcher& operator=(const TDocDispatcher&) = delete;

    /// The open documents in tab order.
    const std::vector<model::TDoc*>& OpenDocuments() const { return m_open; }
    bool IsOpen(const model::TDoc& doc) const;
    /// The active document: the one whose window is the active document window,
    /// else the one last activated; nullptr when none is open.
    model::TDoc* ActiveDoc() const;
    /// Brings the document's window to the front and makes it the active document.
    void Activate(model::TDoc& doc);
    /// The document's window became the active one: it becomes the active document.
    void NoteActivated(model::TDoc& doc);

    /// Opens any path the user names: a picture becomes a new document holding
    /// it, a project opens its documents, any other path opens as a document.
    bool OpenPath(const std::u16string& path);
    /// False when the document is open already and kept, when the limit is
    /// reached, or when loading fails (the loader says why).
    bool OpenDocument(const std::u16string& path, model::DocFormat format, uint32_t flags);
    /// A new document from the format's template (`fromTemplate` false) or from a template file.
    bool NewDocument(const std::u16string& templatePath, model::DocFormat format, bool fromTemplate);
    /// A new document of the default format; the new document or nullptr.
    model::TDoc* CreatePlainNewDocument();
    /// Takes the document out of the open list and frees it (with its window
    /// when `freeWindow`).
    void CloseDocument(model::TDoc* doc, bool freeWindow);

    /// True while fewer than 100 documents are open or the limit is lifted;
    /// otherwise says so and returns false.
    bool CanOpenMoreDocuments();
    /// The open document with exactly that path (with `normalise`, made absolute
    /// first), searched from the last; nullptr when none.
    model::TDoc* FindOpenDocument(std::u16string_view path, bool normalise) const;

    /// Moves the document at `from` in the open list to `to` (tab order).
    void MoveDocument(int32_t from, int32_t to);
    /// Sorts the open list by file name (case ignored; the whole path breaks ties).
    void SortByFileName();

    uint16_t State() const { return m_state; }
    void SetState(uint16_t bits, bool on);

    /// Opens files dropped on the main window (`mode` 0); 1 inserts their content and 2 links to them
    /// in the target document.
    void OpenDroppedFiles(const std::vector<std::u16string>& paths, int mode);

    /// The start-up step: recovery copies, the documents of the previous run,
    /// the files of the command line (`openMode` 2 prints them and quits), a
    /// new document when none is open.
    void OfferRecoveryCopies(const std::vector<std::u16string>& files, platform::TStartupOpenMode openMode);
    /// Lists the recovery copies of earlier runs that ended badly: copies that no
    /// running copy holds; empty ones are deleted. True when any was kept.
    bool HasRecoveryCopies();
    const std::vector<std::u16string>& RecoveryCopies() const { return m_recoveryCopies; }
    /// The document was restored from a recovery copy.
    bool IsRecoveredCopy(const model::TDoc& doc) const;

    /// Projects.
    TDocProject* Project() const { return m_project.get(); }
    void SetProject(std::unique_ptr<TDocProject> project);
    bool OpenProject(const std::u16string& path);

    /// The window caption of a document: its file name (its path with the full-path option),
    /// followed by "(copie)", "(en lecture seule)" or "(récupéré)".
    std::u16string DocumentCaption(const model::TDoc& doc) const;
    /// Counts documents opened or created since start-up.
    int32_t OpenCount() const { return m_openCount; }

    /// Compares `a` and `b` side by side: the two windows share the document area, `b` takes `a`'s
    /// view mode, and the background work looks after both. With two nullptr, ends the comparison and
    /// gives both windows back their places, states and zooms.
    void SideBySide(model::TDoc* a, model::TDoc* b);
    bool IsSideBySide() const { return (m_state & DispatcherState::SideBySide) != 0; }
    /// The first and the second document of the comparison; nullptr while it is off.
    model::TDoc* SideBySideFirst() const { return IsSideBySide() ? m_pair.First : nullptr; }
    model::TDoc* SideBySideSecond() const { return IsSideBySide() ? m_pair.Second : nullptr; }
    /// The first and the second document of the comparison change places, with their windows and
    /// what was saved of each.
    void SwapSideBySide();
    /// The documents the background work looks after: the active one, then the other of the
    /// side-by-side pair when the comparison is on.
    std::vector<model::TDoc*> DocumentsInView() const;

    /// The bar must be rebuilt, and the active tab revealed, at the next interface update.
    bool RebuildBarRequested() const { return m_rebuildBar; }
    bool RevealTabRequested() const { return m_revealTab; }
    void RequestBarRebuild() { m_rebuildBar = true; }
    void ClearBarRequests()
    {
        m_rebuildBar = false;
        m_revealTab = false;
    }

private:
    /// What the comparison changed of one window, given back when it ends.
    struct TSavedSide {
        int32_t Left = 0, Top = 0, Width = 0, Height = 0;
        uint8_t WindowState = 0;
        int32_t Zoom = 100;
        model::TZoomMode ZoomMode = model::TZoomMode::None;
    };
    struct TSideBySidePair {
        model::TDoc* First = nullptr;
        model::TDoc* Second = nullptr;
        /// The document that was active when the comparison began.
        model::TDoc* WasActive = nullptr;
        TSavedSide SavedFirst, SavedSecond;
    };
    void ArrangeSideBySide();
    void EndSideBySide();
    /// Shows the clip collector in its window (made and read on first use).
    bool OpenCollector();
    void Append(model::TDoc* doc);
    void ReopenPreviousDocuments();
    bool OpenPicture(const std::u16string& path);
    std::vector<model::TDoc*> m_open;
    std::vector<model::TDoc*> m_recovered;
    model::TDoc* m_active = nullptr;
    std::vector<std::u16string> m_recoveryCopies;
    std::unique_ptr<TDocProject> m_project;
    uint16_t m_state = 0;
    int32_t m_openCount = 0;
    bool m_rebuildBar = false;
    bool m_revealTab = false;
    TSideBySidePair m_pair;
};

/// The dispatcher; nullptr before it is made and after it is freed.
TDocDispatcher* GetDocDispatcher();
/// Makes and frees the one dispatcher.
void CreateDocDispatcher();
void FreeDocDispatcher();
/// The active document, nullptr when none (or no dispatcher).
model::TDoc* GetActiveDoc();
/// The document's window shows its caption (`TDocDispatcher::DocumentCaption`).
void RefreshDocumentCaption(model::TDoc& doc);
/// The files a drop or a paste brings: the paths of its "text/uri-list" of file addresses.
std::vector<std::u16string> DroppedPaths(const std::vector<host::TClipboardItem>& items);
/// Puts a picture file into a new document as its only, centred paragraph.
void InsertPictureCentred(model::TDoc& doc, const std::u16string& path);

} // namespace shell
