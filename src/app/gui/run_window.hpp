// app/gui/run_window: window mode of the program: the start-up steps of the main window
// (message file, help, bank data in the working directory) and the window loop.
#pragma once

namespace tessaro {

struct ProgramState;

// Runs the main window until it is closed; gives the exit code (0).
int RunMainWindow(ProgramState& state);

}  // namespace tessaro
