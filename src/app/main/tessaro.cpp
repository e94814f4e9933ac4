// tessaro: the program. With FILE_IN= and FILE_OUT= it converts a DK request file without any
// window; the bank data lies in the working directory.
#include <string>
#include <vector>

#include "app/data_deriver.hpp"
#include "app/program.hpp"
#include "bankdir/bank_data.hpp"

int main(int argc, char** argv) {
  tessaro::BankData data(".");
  tessaro::ProgramEnvironment env;
  env.openDataSet = [&data] { return data.Open() ? std::string() : data.Problem(); };
  env.makeDeriver = tessaro::DataDeriverFactory(data);
  // The data set closes with `data` at the end of the run.
  return tessaro::RunProgram(std::vector<std::string>(argv + 1, argv + argc), env);
}
