#pragma once

// The real program, run by its main.

namespace app {

/// The real program: environment, libraries, windows, then shell::RunProgram.
int RunCorvalen(int argc, char** argv);

} // namespace app
