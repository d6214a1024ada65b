#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

/// A list of texts, each with a pointer-sized object: the operations every string list of the
/// controls offers, built on the few each kind provides (count, get, insert, delete, clear, objects).
/// 8-bit texts are UTF-8.
class TStrings {
public:
    virtual ~TStrings();

    virtual int32_t Count() const = 0;
    virtual std::u16string GetW(int32_t index) const = 0;
    virtual void InsertW(int32_t index, std::u16string_view text) = 0;
    virtual void Delete(int32_t index) = 0;
    virtual void Clear() = 0;
    virtual uintptr_t GetObject(int32_t index) const;
    virtual void PutObject(int32_t index, uintptr_t object);
    virtual void PutW(int32_t index, std::u16string_view text);
    /// Adds at the end (or where a sorted list puts it); returns the index.
    virtual int32_t AddW(std::u16string_view text);

    std::string Get(int32_t index) const;
    void Put(int32_t index, std::string_view text);
    int32_t Add(std::string_view text);
    int32_t AddObject(std::string_view text, uintptr_t object);
    void Insert(int32_t index, std::string_view text);
    /// The first item equal to the text, case ignored unless CaseSensitive; -1 when none.
    virtual int32_t IndexOfW(std::u16string_view text) const;
    int32_t IndexOf(std::string_view text) const;
    int32_t IndexOfObject(uintptr_t object) const;
    void Assign(const TStrings& source);
    void AddStrings(const TStrings& source);

    /// Changes between BeginUpdate and EndUpdate are shown once, at the end.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return m_updateCount > 0; }
    bool CaseSensitive = false;

protected:
    virtual void SetUpdateState(bool) {}

private:
    int32_t m_updateCount = 0;
};

/// A string list in memory.
class TStringList : public TStrings {
public:
    int32_t Count() const override { return int32_t(m_items.size()); }
    std::u16string GetW(int32_t index) const override;
    void InsertW(int32_t index, std::u16string_view text) override;
    void Delete(int32_t index) override;
    void Clear() override { m_items.clear(); }
    uintptr_t GetObject(int32_t index) const override;
    void PutObject(int32_t index, uintptr_t object) override;
    void PutW(int32_t index, std::u16string_view text) override;
    int32_t AddW(std::u16string_view text) override;
    /// Keeps the list sorted by the user's locale (case ignored).
    bool Sorted = false;

private:
    std::vector<std::pair<std::u16string, uintptr_t>> m_items;
};

} // namespace platform
