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

/// The result of a message box: the button the user chose.
namespace ModalResult {
constexpr int None = 0;
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
constexpr int All = 8;
constexpr int NoToAll = 9;
constexpr int YesToAll = 10;
} // namespace ModalResult

} // namespace model
