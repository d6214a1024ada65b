#pragma once

#include "platform/settings/TSettingsStorage.h"

#include "host/base/TResult.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

/// The ini store: in read mode the whole file is read when the store is made
/// and never touched again; in write mode the store keeps a new text in memory
/// and writes it when committed (or destroyed).
class TIniFile : public TSettingsStorage {
public:
    enum class TMode : uint8_t { Read = 0, Write = 1 };

    /// `acceptAnsi`: a file without a byte-order mark keeps its bytes as they are
    /// (the options file); otherwise such a file is converted from the ANSI code page.
    TIniFile(std::u16string fileName, bool acceptAnsi, TMode mode);
    /// Commits a store in write mode that was not committed; a failure is lost.
    ~TIniFile() override;

    /// Reads ini text as a read-mode store does.
    static std::unique_ptr<TIniFile> FromText(std::string_view bytes, bool acceptAnsi);

    const std::u16string& FileName() const { return m_fileName; }
    TMode Mode() const { return m_mode; }

    bool KeyExists(std::string_view path) override;
    bool ReadBool(std::string_view name, bool defaultValue) override;
    int32_t ReadInteger(std::string_view name, int32_t min, int32_t defaultValue, int32_t max) override;
    std::optional<std::string> ReadStringIfPresent(std::string_view name) override;
    std::vector<std::string> ValueNames() override;
    void WriteBool(std::string_view name, bool value) override;
    void WriteInteger(std::string_view name, int32_t value) override;
    void WriteString(std::string_view name, std::string_view value) override;

    /// The text a store in write mode has gathered, as it will be written.
    std::string WrittenText() const;
    /// Writes the gathered text through a temporary file renamed over the file;
    /// on failure the old file stays. Only the first call writes.
    host::TStatus Commit();

    /// Names of the sections read, sorted.
    std::vector<std::string> SectionNames() const;

protected:
    void DoOpenKey(std::string_view path) override;

private:
    struct TGroup {
        /// (name, value) in file order, then stably sorted by name: the first of
        /// two equal names is the one found.
        std::vector<std::pair<std::string, std::string>> Entries;
    };

    void Parse(std::string_view text);
    const std::string* FindValue(std::string_view name) const;

    std::u16string m_fileName;
    TMode m_mode;
    bool m_committed = false;
    std::map<std::string, TGroup, std::less<>> m_sections;
    const TGroup* m_currentGroup = nullptr;
    std::string m_text;           ///< write mode: the new file
    size_t m_lastHeaderStart = 0; ///< write mode: where the last header line starts
    bool m_headerIsLast = false;  ///< write mode: nothing follows the last header
};

/// Parses a 32-bit integer as the ini store does: blanks first, then an optional
/// sign and decimal digits, or "$" and one to eight hexadecimal digits.
bool ParseIniInteger(std::string_view text, int32_t* value);

} // namespace platform
