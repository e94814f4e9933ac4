// tessaro: the program. With FILE_IN= and FILE_OUT= it converts a DK request file without any
// window; the bank data lies in the working directory.
#include <string>
#include <vector>

#include "app/program.hpp"
#include "bankdir/bank_data.hpp"
#include "convert/data_deriver.hpp"

int main(int argc, char** argv) {
  tessaro::BankData data(".");
  tessaro::ProgramEnvironment env;
  env.bankDirectoryAvailable = [&data] { return data.OpenBankDirectory(); };
  env.makeDeriver = tessaro::DataDeriverFactory(data);
  const int code = tessaro::RunProgram(std::vector<std::string>(argv + 1, argv + argc), env);
  data.CloseReferenceDb();
  data.CloseBankDirectory();
  return code;
}
