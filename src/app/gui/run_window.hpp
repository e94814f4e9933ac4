// app/gui/run_window: window mode of the program: the start-up steps of the main window
// (message file, help, bank data in the working directory) and the window loop, and the
// hidden main window of service mode.
#pragma once

namespace tessaro {

struct ProgramState;

// Runs the main window until it is closed; gives the exit code (0).
int RunMainWindow(ProgramState& state);
// Service mode with a window system: the main window hidden, serving the calling program of
// state.params.clientWindow until a close message, SIGTERM or SIGINT ends it; exit code 0.
int RunServiceWindow(ProgramState& state);

}  // namespace tessaro
