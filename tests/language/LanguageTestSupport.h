#pragma once

// A private spell-check folder per test and the files put in it.

#include <string>
#include <string_view>

namespace language::test {

/// A fresh folder removed with everything in it at the end of the test.
class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    /// The folder, with a trailing '/'.
    const std::string& Path() const { return m_path; }
    std::u16string Path16() const;
    std::u16string File16(std::string_view name) const;
    void Write(std::string_view name, std::string_view bytes) const;
    std::string Read(std::string_view name) const;
    bool Exists(std::string_view name) const;

private:
    std::string m_path;
};

/// Links the system's French dictionary into the folder as "fr_FR.dic" and ".aff" and writes a
/// description naming it; false when the dictionary is not installed.
bool AddFrenchEngine(const TTempFolder& folder, std::string_view descriptionName = "Français.cvk");

} // namespace language::test
