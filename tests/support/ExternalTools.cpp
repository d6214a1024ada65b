/*
 * Runs shell commands through a pipe and collects what they print; a tool counts as present when
 * the shell's lookup prints anything.
 */
#include "tests/support/ExternalTools.h"

#include <array>
#include <cstdio>

std::string RunTool(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    std::array<char, 4096> buffer;
    size_t n = 0;
    // Appending by count keeps zero bytes in the output.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

bool HaveTool(const char* tool)
{
    return !RunTool(std::string("command -v ") + tool + " 2>/dev/null").empty();
}
