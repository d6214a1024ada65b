#pragma once

/// Gives the test program folders of its own for home, XDG data and runtime
/// (made owner-only under the test home, removed at the end), so that test
/// programs run in parallel share no settings files, temporary files or
/// single-instance sockets. Call before RUN_ALL_TESTS, e.g. from a static
/// initialiser of the program's own sources; it returns true.
bool UsePerProcessFolders();
