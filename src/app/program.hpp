// app/program: the program entry as a function. It takes the single-instance lock first,
// reads the command line and runs one of three modes: batch conversion (FILE_IN= and
// FILE_OUT=), the hidden service window for a calling program (WND=) or the normal window.
// Everything it needs from outside (the bank data, the window) comes in through
// ProgramEnvironment, so batch mode runs without a display and tests run it in-process.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/batch.hpp"
#include "convert/parallel_dk.hpp"

namespace tessaro {

// What the entry found out before a mode runs; the window and the service read it.
struct ProgramState {
  std::string startDirectory;  // working directory at start; every bare file name is relative to it
  std::uint8_t editionNo = 0;
  bool miniDatabase = true;    // the reference database is "Sepa_Mini", not "Sepa"
  std::string markerName;      // edition marker file chosen by the pictures present
  std::string runtimeDirectory;  // where the instance lock and the message bus live
  BatchParams params;
};

struct ProgramEnvironment {
  std::string startDirectory;    // empty: the current directory
  std::string publicDirectory;   // empty: from PUBLIC / XDG_DATA_HOME / HOME
  std::string runtimeDirectory;  // empty: from XDG_RUNTIME_DIR or /tmp/tessaro-<uid>
  // Opens the data set (bank directory and reference database together) and says what is
  // missing or damaged: empty when it is available. With a deriver over the opened data.
  // Batch mode converts nothing when either is missing or the data set is unavailable.
  std::function<std::string()> openDataSet;
  DeriverFactory makeDeriver;
  // The window mode and the service mode; without them a short notice is printed.
  std::function<int(ProgramState&)> runWindow;
  std::function<int(ProgramState&)> runService;
  // One line for the user on standard error (empty: written to stderr).
  std::function<void(std::string_view)> errorLine;

  ProgramState state;            // filled by RunProgram
};

// Texts of the lines printed on standard error.
inline constexpr std::string_view kMsgAlreadyRunning =
    "tessaro: another instance is already running; this start did nothing";
// The bank data line: kMsgNoBankData, what is wrong, kMsgNothingConverted.
inline constexpr std::string_view kMsgNoBankData = "tessaro: the bank data in the working directory is unavailable (";
inline constexpr std::string_view kMsgNothingConverted = "); nothing was converted";
inline constexpr std::string_view kMsgNoLock = "tessaro: the instance lock could not be taken; running without it";
inline constexpr std::string_view kMsgNoWindow =
    "tessaro: this build has no window; convert a DK request file with FILE_IN=... FILE_OUT=...";
inline constexpr std::string_view kMsgNoService = "tessaro: this build has no service window (WND=)";
inline constexpr std::string_view kMsgResultNotWritten =
    "tessaro: writing the result file failed (disk full?); the incomplete result was discarded";
inline constexpr std::string_view kMsgRequestNotRead =
    "tessaro: the request file could not be read to its end; the incomplete result was discarded";
inline constexpr std::string_view kMsgProtocolNotWritten =
    "tessaro: the request file check found an error, but TS_Protokoll.txt could not be written";

// Who serves a calling program (WND=): the hidden main window when this build has windows and
// a window system is there to create it on; otherwise the loop without a window, so a service
// started on a machine without a display still answers.
enum class ServiceHost { kHiddenWindow, kHeadless };
ServiceHost ChooseServiceHost(bool windowBuilt, const char* qpaPlatform, const char* display,
                              const char* waylandDisplay);

// Runs the program with its arguments (without the program name) and returns the exit code,
// which is 0 in every orderly end.
int RunProgram(const std::vector<std::string>& args, ProgramEnvironment& env);

}  // namespace tessaro
