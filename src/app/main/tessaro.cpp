// tessaro: the program. With FILE_IN= and FILE_OUT= it converts a DK request file without any
// window; the bank data lies in the working directory. Without arguments it opens the main
// window (only then is the window system touched, so batch mode needs no display).
#include <string>
#include <vector>

#include "app/data_deriver.hpp"
#include "app/program.hpp"
#include "bankdir/bank_data.hpp"
#ifdef TESSARO_WITH_GUI
#include "app/gui/run_window.hpp"
#endif

int main(int argc, char** argv) {
  tessaro::BankData data(".");
  tessaro::ProgramEnvironment env;
  env.openDataSet = [&data] { return data.Open() ? std::string() : data.Problem(); };
  env.makeDeriver = tessaro::DataDeriverFactory(data);
#ifdef TESSARO_WITH_GUI
  env.runWindow = tessaro::RunMainWindow;
#endif
  // The data set closes with `data` at the end of the run.
  return tessaro::RunProgram(std::vector<std::string>(argv + 1, argv + argc), env);
}
