#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TDataPlugin;

/// One named element of an add-on module: its name, kind byte and where its data lies in the file.
/// Owned by the module's element list.
class TDPElement {
public:
    TDPElement(TDataPlugin* owner, std::string name, uint8_t kind, uint64_t dataStart, uint64_t dataEnd);
    const std::string& Name() const { return m_name; }
    uint8_t Kind() const { return m_kind; }
    uint64_t DataStart() const { return m_dataStart; }
    uint64_t DataEnd() const { return m_dataEnd; }
    uint64_t Size() const { return m_dataEnd - m_dataStart; }
    /// Reads at most `capacity` bytes of the data (never past its end) into `buffer`; the count read.
    uint64_t Read(void* buffer, uint64_t capacity) const;
    /// The whole data as an 8-bit string (empty when it cannot be read).
    std::string ReadText() const;

private:
    TDataPlugin* m_owner;
    std::string m_name;
    uint8_t m_kind;
    uint64_t m_dataStart;
    uint64_t m_dataEnd;
};

/// The elements of an add-on module in file order. Owned by the module.
class TDPElementList {
public:
    explicit TDPElementList(TDataPlugin* owner) : m_owner(owner) {}
    size_t Count() const { return m_items.size(); }
    const TDPElement& operator[](size_t index) const { return *m_items[index]; }
    /// The first element of that exact name (case counts), or null.
    const TDPElement* Find(std::string_view name) const;
    /// The data of the named element, or `defaultText` when there is none.
    std::string ReadText(std::string_view name, std::string_view defaultText) const;
    void Add(std::unique_ptr<TDPElement> element) { m_items.push_back(std::move(element)); }
    void Clear() { m_items.clear(); }
    TDataPlugin* Owner() const { return m_owner; }

private:
    TDataPlugin* m_owner;
    std::vector<std::unique_ptr<TDPElement>> m_items;
};

/// An add-on module file: a four-byte magic that tells its kind, then named elements up to the end of the
/// file. Only data is read from it; the file stays open for reading while the object lives.
class TDataPlugin {
public:
    TDataPlugin();
    ~TDataPlugin();
    TDataPlugin(const TDataPlugin&) = delete;
    TDataPlugin& operator=(const TDataPlugin&) = delete;

    /// Opens the file and lists its elements when its magic is `magic`. A file that cannot be opened, has
    /// another magic or whose elements do not fit the file is reported to the user, left without
    /// elements, and answers false.
    bool Open(std::u16string_view fileName, uint32_t magic);
    const std::u16string& FileName() const { return m_fileName; }
    const TDPElementList& Elements() const { return m_elements; }
    /// Reads `count` bytes at a file position; the count actually read.
    uint64_t ReadAt(uint64_t position, void* buffer, uint64_t count) const;

private:
    bool ListElements(uint32_t magic);
    void Close();

    std::u16string m_fileName;
    std::FILE* m_file = nullptr;
    uint64_t m_fileSize = 0;
    TDPElementList m_elements;
};

/// The magic of the sound schemes (".cvn").
constexpr uint32_t SoundSchemeMagic = 0xAFE54C04;

/// A module path as given when that file exists or when the user folder holds no file of the same name;
/// otherwise the file of that name in the user folder.
std::u16string ResolveModulePath(std::u16string_view path);

} // namespace platform
