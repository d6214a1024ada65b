#pragma once

#include <cstdint>

namespace model {

/// Button sets of a message box: bit i asks for button i.
namespace MessageButtons {
constexpr uint16_t Yes = 1 << 0;
constexpr uint16_t No = 1 << 1;
constexpr uint16_t Ok = 1 << 2;
constexpr uint16_t Cancel = 1 << 3;
constexpr uint16_t Abort = 1 << 4;
constexpr uint16_t Retry = 1 << 5;
constexpr uint16_t Ignore = 1 << 6;
constexpr uint16_t All = 1 << 7;
constexpr uint16_t NoToAll = 1 << 8;
constexpr uint16_t YesToAll = 1 << 9;
constexpr uint16_t Help = 1 << 10;
} // namespace MessageButtons

/// The result of a message box or of a modal form: the button the user chose.
enum class ModalResult : int32_t {
    None = 0,
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
    All = 8,
    NoToAll = 9,
    YesToAll = 10
};

} // namespace model
