/*
 * Reads a container file made of a four-byte magic and back-to-back named elements, and keeps an
 * index of them in memory. Open checks the file and has ListElements walk it once, recording
 * names, kinds and data offsets; the data itself is fetched later, when an element's Read goes
 * back through its owner's ReadAt. Elements hold a plain pointer to that owner, so they are usable
 * only while it lives, and another Open destroys them.
 */
#include "platform/system/AddOnModules.h"

#include "host/base/Utf.h"
#include "platform/system/AppFolders.h"
#include "platform/system/MessageBoxes.h"

#include <sys/stat.h>

namespace platform {

TDPElement::TDPElement(TDataPlugin* owner, std::string name, uint8_t kind, uint64_t dataStart,
                       uint64_t dataEnd)
    : m_owner(owner), m_name(std::move(name)), m_kind(kind), m_dataStart(dataStart), m_dataEnd(dataEnd)
{
}

uint64_t TDPElement::Read(void* buffer, uint64_t capacity) const
{
    return m_owner->ReadAt(m_dataStart, buffer, capacity < Size() ? capacity : Size());
}

std::string TDPElement::ReadText() const
{
    std::string text;
    text.resize(size_t(Size()));
    // Trims the text to the bytes actually read, so a short read gives a shorter string rather
    // than one padded with zero bytes.
    text.resize(size_t(Read(text.data(), text.size())));
    return text;
}

const TDPElement* TDPElementList::Find(std::string_view name) const
{
    for (const auto& element : m_items)
        if (element->Name() == name)
            return element.get();
    return nullptr;
}

std::string TDPElementList::ReadText(std::string_view name, std::string_view defaultText) const
{
    const TDPElement* element = Find(name);
    return element ? element->ReadText() : std::string(defaultText);
}

TDataPlugin::TDataPlugin() : m_elements(this) {}

TDataPlugin::~TDataPlugin()
{
    Close();
}

void TDataPlugin::Close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_fileSize = 0;
    m_elements.Clear();
}

uint64_t TDataPlugin::ReadAt(uint64_t position, void* buffer, uint64_t count) const
{
    if (!m_file || position > m_fileSize || count == 0)
        return 0;
    // Compared by subtraction because position + count could wrap around; the test above already
    // ensures position is not past the end. In a 100-byte file, 20 bytes asked for at 90 become
    // 10.
    if (count > m_fileSize - position)
        count = m_fileSize - position;
    if (fseeko(m_file, off_t(position), SEEK_SET) != 0)
        return 0;
    return std::fread(buffer, 1, size_t(count), m_file);
}

bool TDataPlugin::Open(std::u16string_view fileName, uint32_t magic)
{
    Close();
    m_fileName = std::u16string(fileName);
    const std::string utf8Name = host::Utf16ToUtf8(fileName);
    m_file = std::fopen(ToNativePath(fileName).c_str(), "rb");
    struct stat info {};
    // fopen can succeed on a folder when only reading is asked for, so the open handle itself is
    // checked to be a regular file. The same call supplies the size used below.
    if (m_file && (fstat(fileno(m_file), &info) != 0 || !S_ISREG(info.st_mode))) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_file) {
        ShowError(FormatMessageText("Impossible d'ouvrir le fichier \"%s\".", utf8Name));
        return false;
    }
    // Must be set before ListElements runs: ReadAt clips against it and would return nothing while
    // it is 0.
    m_fileSize = uint64_t(info.st_size);
    if (!ListElements(magic)) {
        Close();
        ShowError(FormatMessageText("Le fichier \"%s\" n'est pas un module additionnel valide.", utf8Name));
        return false;
    }
    return true;
}

bool TDataPlugin::ListElements(uint32_t magic)
{
    uint8_t head[6];
    if (ReadAt(0, head, 4) != 4)
        return false;
    const uint32_t fileMagic =
        uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 | uint32_t(head[3]) << 24;
    if (fileMagic != magic)
        return false;
    uint64_t position = 4;
    while (position < m_fileSize) {
        // Every element needs its whole header, and its size must cover the kind, the name length and the
        // name, so that its data never starts before its name ends.
        if (ReadAt(position, head, 6) != 6)
            return false;
        const uint64_t size =
            uint64_t(head[0]) | uint64_t(head[1]) << 8 | uint64_t(head[2]) << 16 | uint64_t(head[3]) << 24;
        const uint8_t kind = head[4];
        const uint8_t nameLength = head[5];
        if (size < 2u + nameLength)
            return false;
        // The stored size leaves out its own four bytes but counts the kind, the name length, the
        // name and the data. With position 4, size 10 and a 3-byte name, the data runs from 13 to
        // 18, which is 5 bytes.
        const uint64_t dataEnd = position + 4 + size;
        if (dataEnd > m_fileSize)
            return false;
        std::string name(nameLength, '\0');
        if (ReadAt(position + 6, name.data(), nameLength) != nameLength)
            return false;
        m_elements.Add(
            std::make_unique<TDPElement>(this, std::move(name), kind, position + 6 + nameLength, dataEnd));
        position = dataEnd;
    }
    return true;
}

std::u16string ResolveModulePath(std::u16string_view path)
{
    if (FileExists(path))
        return std::u16string(path);
    const std::u16string inUserFolder = GetAppFolder(TAppFolder::User) + ExtractFileName(path);
    return FileExists(inUserFolder) ? inUserFolder : std::u16string(path);
}

} // namespace platform
