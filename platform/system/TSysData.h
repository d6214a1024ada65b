#pragma once

#include "host/base/TMemory.h"
#include "host/base/TResult.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

/// The system-data file ("crv.dat"): tagged records that must survive apart
/// from the options (the user folder in use, a user folder requested for the
/// next start, the interface scale). A record is a 32-bit tag (only its low byte
/// counts), a 32-bit length and that many bytes; the file has no header.
class TSysData : public host::TMemory {
public:
    /// The tags the program uses.
    static constexpr uint8_t UserFolderTag = 6;
    static constexpr uint8_t RequestedUserFolderTag = 7;
    static constexpr uint8_t InterfaceScaleTag = 8;

    explicit TSysData(std::u16string fileName = {});

    const std::u16string& FileName() const { return m_fileName; }
    /// Reads the file; a missing or unreadable file gives an empty buffer. Repairs.
    void Load();
    /// Cuts the buffer after the last complete record and drops every record of a
    /// tag after its first.
    void Repair();
    /// The data of the first record with the tag; empty when there is none.
    std::string ReadTag(uint8_t tag) const;
    /// Overwrites the tag's only record in place when it has the same length;
    /// otherwise removes every record of the tag and appends a new one.
    void WriteTag(uint8_t tag, std::string_view text);
    /// Writes the buffer to a temporary file beside the file and renames it over
    /// the file, so that a failure leaves the old file whole.
    host::TStatus Save() const;

    /// The interface scale of tag 8: 100 to 150, else 100.
    int InterfaceScale() const;

private:
    /// Offset of the first record with the tag, or -1.
    int64_t FindRecord(uint8_t tag) const;

    std::u16string m_fileName;
};

/// Creates the program's instance for the application-data folder + "crv.dat",
/// loads it and returns the interface scale it records.
int LoadSystemData();
/// The program's instance; LoadSystemData makes it (an empty one before).
TSysData& SystemData();
/// Drops the program's instance (tests).
void ResetSystemData();

} // namespace platform
