#pragma once

#include <string>
#include <vector>

namespace host {

/// Runs a program found on the PATH with its arguments as a list (no shell
/// reads them) and waits at most `timeoutMs` for it to end. Its exit status, or
/// -1 when it could not be started, was killed by a signal or outlived the wait
/// (it is left running then).
int RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments, int timeoutMs);

} // namespace host
