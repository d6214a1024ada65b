#pragma once

// Document projects (".cvdp": a list of document paths opened and saved as a
// whole) and the recovery copies of documents from runs that ended badly.

#include <string>
#include <string_view>
#include <vector>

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

/// The recovery copies (".cvb") of the temporary folder that no running copy
/// holds, in name order; empty ones are deleted.
std::vector<std::u16string> FindRecoveryCopies();
/// Offers the copies found at start-up: Oui opens them as recovered documents,
/// Non deletes them, any other answer keeps them for the next start.
void OfferFoundRecoveryCopies(TDocDispatcher& dispatcher);

} // namespace shell
