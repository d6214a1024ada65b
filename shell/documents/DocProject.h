#pragma once

// Document projects (".cvdp": a list of document paths opened and saved as a
// whole) and the recovery copies of documents from runs that ended badly.

#include "host/base/Geometry.h"
#include "platform/settings/OptionFlags.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
}

namespace shell {

class TDocDispatcher;

/// A project file is refused when it is larger than this.
constexpr size_t MaxProjectFileSize = 1u << 20;

/// One document of a project: its path, and whether it was the active one.
struct TProjectEntry {
    std::u16string Path;
    bool Active = false;
};

/// The bytes of a project file: one path a line in portable form, "*" before the
/// active one, CR LF between lines, UTF-8 with EF BB BF in front when any
/// character lies outside ASCII.
std::string BuildProjectText(const std::vector<TProjectEntry>& entries);
/// False for a file that holds a control byte other than CR and LF, or is too large.
bool IsProjectText(std::string_view bytes);
/// The first 100 lines of a project file, decoded (UTF-8 after a mark or when
/// valid, else code page 1252), each from its portable form; a line without a
/// folder is relative to `folder` (with its final '/').
std::vector<TProjectEntry> ParseProjectText(std::string_view bytes, std::u16string_view folder);

/// Writes a project file through a temporary file renamed over it, asking to retry after a
/// failure; false when the user gave up (the old file is then untouched).
bool WriteProjectFile(const std::u16string& path, std::string_view bytes);

/// The current project: the path of its file.
class TDocProject {
public:
    explicit TDocProject(std::u16string path) : m_path(std::move(path)) {}
    const std::u16string& Path() const { return m_path; }
    /// The file's name without folder and extension.
    std::u16string DisplayName() const;
    /// Reads the whole file; says why and answers false when it cannot.
    bool ReadFile(std::string& bytes) const;
    /// Writes the open documents (new ones, the clip collector and recovered
    /// copies without a file left out), replacing the file at once and only when
    /// its bytes change; asks to retry after a failure. False when the user gave up.
    bool WriteFile(const TDocDispatcher& dispatcher) const;

private:
    std::u16string m_path;
};

/// The project dialogs ("Projet de documents (*.cvdp)"): the open dialog, and the save dialog that
/// asks before replacing a file and gives a name typed without extension ".cvdp". Each starts on
/// `path` and answers the chosen file there; false when cancelled.
bool AskOpenProjectPath(std::u16string& path);
bool AskSaveProjectPath(std::u16string& path);

/// Saves every open document that needs it (the clip collector excepted when `withCollector` is
/// false), stopping at the first that is not saved, then writes the current project. True when all
/// of it was done.
bool SaveProjectDocuments(TDocDispatcher& dispatcher, bool withCollector);
/// The project under a new path: the documents are saved and the project written there; the same
/// path only saves.
bool SaveProjectAs(TDocDispatcher& dispatcher, const std::u16string& path);
/// Asks whether to save the current project before closing it (Annuler keeps it, Oui saves its
/// documents and writes it first, stopping on a failure), then drops it; with `closeDocuments` its
/// documents close too, the clip collector excepted. False when the project stays.
bool CloseProject(TDocDispatcher& dispatcher, bool closeDocuments);
/// Closes the current project with its documents, then, when none is left, makes an empty project
/// of `path` current (its file is written when the project is saved).
bool NewProject(TDocDispatcher& dispatcher, const std::u16string& path);

/// The view flag that keeps, from one run to the next, whether the clip collector was shown.
constexpr uint32_t CollectorShownViewFlag = platform::ViewFlags::CollectorShown;

/// The writing time and typed count stored for the document's path (the clip collector's under
/// its own name) go into the document; nothing changes when none is stored.
void RestoreWritingData(model::TDoc& doc);
/// Keeps the document's writing time (whole seconds) and typed count for the next run, dated
/// today. A new document, or one with nothing written, leaves the stored data as it is.
void StoreWritingData(const model::TDoc& doc);

/// The placement stored for `path` in a list of "path||left||top||width||height||" items; none
/// when the path is absent or one of its four numbers is damaged.
std::optional<host::TRect> FindStoredPlacement(std::string_view placements, std::u16string_view path);
/// `rect` moved (and made smaller when it must) so that it lies inside `area`.
host::TRect KeepInside(host::TRect rect, const host::TRect& area);
/// Gives the document's window its stored placement, kept inside the document area.
void RestorePlacement(model::TDoc& doc);

/// The recovery copies (".cvb") of the temporary folder that no running copy
/// holds, in name order; empty ones are deleted.
std::vector<std::u16string> FindRecoveryCopies();
/// Offers the copies found at start-up: Oui opens them as recovered documents,
/// Non deletes them, any other answer keeps them for the next start.
void OfferFoundRecoveryCopies(TDocDispatcher& dispatcher);

} // namespace shell
