#pragma once

#include <utility>

namespace host {

/// Holds one reference to an object that counts its own references: T has `Reference()`, which
/// adds one, and a static `Release(T*)`, which drops one and frees the object with the last. Copies
/// add a reference, moves hand it over; the holder that goes last frees the object.
template <typename T> class TRefPtr {
public:
    TRefPtr() = default;
    /// Takes a reference to `object` (null holds nothing).
    explicit TRefPtr(T* object) : m_object(object)
    {
        if (m_object)
            m_object->Reference();
    }
    TRefPtr(const TRefPtr& other) : TRefPtr(other.m_object) {}
    TRefPtr(TRefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~TRefPtr() { Reset(); }
    TRefPtr& operator=(TRefPtr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    /// Drops the reference held, if any.
    void Reset()
    {
        if (T* object = std::exchange(m_object, nullptr))
            T::Release(object);
    }
    T* Get() const { return m_object; }
    T& operator*() const { return *m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    friend bool operator==(const TRefPtr& a, const TRefPtr& b) { return a.m_object == b.m_object; }

private:
    T* m_object = nullptr;
};

/// A new reference-counted object, held by its first reference.
template <typename T, typename... TArgs> TRefPtr<T> MakeRef(TArgs&&... args)
{
    return TRefPtr<T>(new T(std::forward<TArgs>(args)...));
}

} // namespace host
