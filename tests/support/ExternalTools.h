#pragma once

// Other programs the tests run (peer readers, PDF tools): each test skips when its
// program is not installed.

#include <string>

/// The standard output of a shell command; empty when it could not start.
std::string RunTool(const std::string& command);
/// True when the shell finds the program.
bool HaveTool(const char* tool);
