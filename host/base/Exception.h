#pragma once

#include <exception>
#include <string>
#include <utility>

namespace host {

/// The exception family of the program's event handlers: the application object reports any such
/// exception that escapes a handler with its message and carries on.
class Exception : public std::exception {
public:
    Exception() = default;
    explicit Exception(std::string message) : m_message(std::move(message)) {}
    ~Exception() override;
    const char* what() const noexcept override { return m_message.c_str(); }
    const std::string& Message() const { return m_message; }

private:
    std::string m_message;
};

/// The silent abort: it ends what is under way and nothing is shown.
class EAbort : public Exception {
public:
    EAbort() = default;
    ~EAbort() override;
};

} // namespace host
