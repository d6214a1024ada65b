/*
 * Opens a ZIP archive as a sorted list of cleaned part names and inflates parts on demand. Open
 * must come first: it stores the source and builds the list that Find searches by halving. Read
 * looks a part up and charges its bytes to a running total shared by the whole package.
 * ExtractToFile goes through Read, so extracted files spend the same budget, and the folder they
 * land in is removed by the destructor.
 */
#include "packages/zip/ZipReader.h"

#include "platform/system/FolderTrees.h"
#include "platform/system/TempFiles.h"

#include "host/base/Utf.h"
#include "host/locale/CodePage.h"
#include "model/IsoDates.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace packages {

double DaysOfZipTime(uint16_t time, uint16_t date)
{
    // Seven bits of years since 1980, four of month, five of day: 0x5921 gives 44, 9 and 1, so 1
    // September 2024.
    const int year = 1980 + (date >> 9);
    const int month = (date >> 5) & 0x0F;
    const int day = date & 0x1F;
    if (!model::IsPossibleDate(year, month, day))
        return 0;
    // Seconds are stored halved, so a field of 29 means 58. A negative result counts as midnight,
    // which keeps the date.
    const double clock = model::EncodeTimeDays(time >> 11, (time >> 5) & 0x3F, (time & 0x1F) * 2, 0);
    return model::EncodeDateDays(year, month, day) + (clock < 0 ? 0 : clock);
}

std::string NormalisePackageName(std::string_view rawName, bool utf8)
{
    std::string name;
    // The cast matters where char is signed: bytes from 0x80 up would be negative and pass as
    // ASCII.
    if (utf8 || std::all_of(rawName.begin(), rawName.end(), [](char c) { return uint8_t(c) < 0x80; }))
        name = host::Utf16ToUtf8(host::Utf8ToUtf16(rawName));
    else
        name = host::Utf16ToUtf8(host::DecodeCodePage(rawName, 437));
    if (name.find('\0') != std::string::npos)
        return {};
    // Must precede the checks below, or "a\..\b" would pass as a single segment.
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty() || name[0] == '/' || (name.size() >= 2 && name[1] == ':'))
        return {};
    // Every segment is checked: ".." anywhere would climb out of the package.
    size_t start = 0;
    // For "a/.." the segments are "a" at 0 and ".." at 2, which refuses the name. The last segment
    // sets start past the size and ends the loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string_view segment(name.data() + start, end - start);
        if (segment == "..")
            return {};
        start = end + 1;
    }
    return name;
}

TUnpackedZip::~TUnpackedZip()
{
    if (!m_folder.empty())
        platform::DeleteFolderTree(host::Utf8ToUtf16(m_folder));
}

host::TStatus TUnpackedZip::Open(const files::TRandomSource& source)
{
    m_source = source;
    m_entries.clear();
    m_repaired = false;
    auto directory = files::ReadZipDirectory(source, &m_repaired);
    if (!directory)
        return directory.Error();
    for (files::TZipDirectoryEntry& entry : directory.Value()) {
        // Tested on the raw name, where a folder may still end in either slash.
        if (entry.Size == 0 || entry.RawName.empty() || entry.RawName.back() == '/' ||
            entry.RawName.back() == '\\')
            continue;
        std::string name = NormalisePackageName(entry.RawName, (entry.Flags & 0x0800) != 0);
        if (name.empty())
            continue;
        m_entries.push_back(TEntry{std::move(name), std::move(entry)});
    }
    // Sorted once; of two entries with one name the first in the directory wins.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const TEntry& a, const TEntry& b) { return a.Name < b.Name; });
    // unique drops only neighbours, so it needs the sort. Names differing in case both stay.
    m_entries.erase(std::unique(m_entries.begin(), m_entries.end(),
                                [](const TEntry& a, const TEntry& b) { return a.Name == b.Name; }),
                    m_entries.end());
    return host::TStatus::Ok();
}

const TUnpackedZip::TEntry* TUnpackedZip::Find(std::string_view name) const
{
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), name,
                                     [](const TEntry& entry, std::string_view n) { return entry.Name < n; });
    return it != m_entries.end() && it->Name == name ? &*it : nullptr;
}

const TUnpackedZip::TEntry* TUnpackedZip::FindIgnoringCase(std::string_view name) const
{
    // The exact name goes first, so "a.xml" is not answered with "A.xml", which sorts earlier.
    if (const TEntry* exact = Find(name))
        return exact;
    for (const TEntry& entry : m_entries)
        if (host::EqualIgnoringAsciiCase(entry.Name, name))
            return &entry;
    return nullptr;
}

host::TResult<std::string> TUnpackedZip::Read(std::string_view name)
{
    const TEntry* entry = Find(name);
    if (!entry)
        return host::TError{"the package has no part \"" + std::string(name) + "\""};
    // Each entry has its budget, and all of them together theirs.
    const size_t budget = size_t(std::min<uint64_t>(MaxZipEntryBytes, MaxZipPackageBytes - m_bytesRead));
    // With 900 MiB already read, 124 MiB remain of the package's 1024, and that replaces the 256
    // MiB entry limit.
    auto data = files::ReadZipEntryData(m_source, entry->Directory, budget, &m_repaired);
    // Reading the same entry twice counts twice; a failed read adds nothing.
    if (data)
        m_bytesRead += data.Value().size();
    return data;
}

host::TResult<std::string> TUnpackedZip::ExtractToFile(std::string_view name)
{
    auto data = Read(name);
    if (!data)
        return data.Error();
    if (m_folder.empty()) {
        std::string pattern = host::Utf16ToUtf8(platform::GetTempFolder()) + "~CrvZipXXXXXX";
        // mkdtemp makes the folder owner-only.
        if (!::mkdtemp(pattern.data()))
            return host::TError{"cannot make a private folder for the package's files"};
        // Set only once the folder exists, so the destructor never deletes one that was not made
        // here.
        m_folder = pattern + "/";
    }
    std::string extension;
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash))
        extension = std::string(name.substr(dot));
    // The file name is ours: nothing of the entry's name but a plain extension reaches the path.
    if (extension.size() > 8 || extension.find_first_of("/\\") != std::string::npos)
        extension.clear();
    // The counter keeps paths distinct: "media/a.png" extracted first becomes "part1.png", and
    // again "part2.png".
    const std::string path = m_folder + "part" + std::to_string(++m_extracted) + extension;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return host::TError{"cannot create \"" + path + "\""};
    const std::string& bytes = data.Value();
    size_t done = 0;
    // write may take only part of the bytes, so each round resumes at done; an interrupted call is
    // retried.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
    // A short file is removed, so a returned path always names a fully written one.
    if (done != bytes.size()) {
        ::unlink(path.c_str());
        return host::TError{"cannot write \"" + path + "\""};
    }
    return path;
}

} // namespace packages
