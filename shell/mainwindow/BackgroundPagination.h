#pragma once

// The pages of a long document built while the user does nothing: a slice at a time on the main
// window's document timer, so that the page count in the status bar reaches the real one without
// the user waiting for it.

#include <cstdint>

namespace model {
class TDoc;
}

namespace shell {

/// Quiet time the user leaves before pages are built behind them, milliseconds.
constexpr int64_t PaginationQuietMs = 300;
/// Longest slice of background pagination, milliseconds.
constexpr int64_t PaginationSliceMs = 50;
/// Beyond this page count the background leaves the rest to whatever needs it.
constexpr int32_t BackgroundPageLimit = 1000;

/// A key, a mouse button or the wheel is waiting in the queue: background work yields to it.
bool InputWaiting();

/// One slice of background pagination of `doc`: nothing while the user was busy in the last
/// `PaginationQuietMs`, while the document is fully paginated or marked as past the limit; else
/// pages are built a few at a time until the document is laid out, the slice's time is used, or
/// input waits. At `BackgroundPageLimit` pages the document is marked as past the limit (the
/// status bar shows its count with "+"). True when the page count changed.
bool PaginateInBackground(model::TDoc& doc);

} // namespace shell
