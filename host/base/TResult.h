#pragma once

#include <string>
#include <utility>
#include <variant>

namespace host {

/// What went wrong at a file or data boundary: lower case, says what and where.
struct TError {
    std::string Message;
};

/// A value or the error that prevented it; returned by every reader.
template <typename T> class [[nodiscard]] TResult {
public:
    TResult(T value) : m_state(std::move(value)) {}
    TResult(TError error) : m_state(std::move(error)) {}

    bool IsOk() const { return m_state.index() == 0; }
    explicit operator bool() const { return IsOk(); }
    T& Value() { return std::get<0>(m_state); }
    const T& Value() const { return std::get<0>(m_state); }
    T TakeValue() { return std::move(std::get<0>(m_state)); }
    const TError& Error() const { return std::get<1>(m_state); }

private:
    std::variant<T, TError> m_state;
};

/// Success or an error, for operations without a value.
class [[nodiscard]] TStatus {
public:
    TStatus() = default;
    TStatus(TError error) : m_failed(true), m_error(std::move(error)) {}
    static TStatus Ok() { return {}; }

    bool IsOk() const { return !m_failed; }
    explicit operator bool() const { return !m_failed; }
    const TError& Error() const { return m_error; }

private:
    bool m_failed = false;
    TError m_error;
};

} // namespace host
