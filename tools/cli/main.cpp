// tessaro-cli: derive, check and convert from scripts. One JSON object per line on standard
// output; exit 0 on success, 1 on a failed operation, 2 on a usage error.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

#include "cli.hpp"

namespace {

// One entry per subcommand: the name compared with argv[1], the usage line shown by --help, and
// the handler that receives the remaining arguments.
struct Command {
  const char* name;
  const char* usage;
  int (*run)(const tessaro::cli::Args&, tessaro::cli::Output&);
};

// The lookup scans this table in order and the first matching name wins, so names must not repeat.
constexpr Command kCommands[] = {
    {"check-iban", "check-iban IBAN... | - [--data DIR]", tessaro::cli::CmdCheckIban},
    {"check-ci", "check-ci CI... | - [--data DIR]", tessaro::cli::CmdCheckCi},
    {"check-account", "check-account METHOD BANKCODE ACCOUNT | -", tessaro::cli::CmdCheckAccount},
    {"bank", "bank BANKCODE... | - [--home de|at] [--data DIR]", tessaro::cli::CmdBank},
    {"countries", "countries [--sepa] [--data DIR]", tessaro::cli::CmdCountries},
    {"convert-dk", "convert-dk IN|- OUT|- [--format csv|sdf] [--encoding cp1252|utf8] [--threads N] [--data DIR]", tessaro::cli::CmdConvertDk},
    {"convert-free",
     "convert-free csv IN OUT --sep C|tab --qual C|none --bank F --account F --bic F --iban F --code F --fields N "
     "[--encoding cp1252|utf8] [--data DIR] | convert-free sdf IN OUT [--bank P:L] [--account P:L] [--bic P:L] "
     "[--iban P:L] [--code P:L] [--encoding cp1252|utf8] [--data DIR]",
     tessaro::cli::CmdConvertFree},
    {"derive", "derive BANKCODE ACCOUNT | - [--explain] [--home de|at] [--data DIR] [--as-of YYYY-MM-DD]", tessaro::cli::CmdDerive},
    {"editions", "editions [--data ROOT]", tessaro::cli::CmdEditions},
    {"impact", "impact OLD NEW [REQUESTS | - | --dk FILE] [--data ROOT]", tessaro::cli::CmdImpact},
    {"message", "message NUMBER [PARAM...] [--file PATH | --data DIR]", tessaro::cli::CmdMessage},
};

// Prints the usage line of every entry in kCommands, so a new table entry shows up in the help
// without further changes.
void PrintUsage(std::FILE* to) {
  std::fprintf(to, "usage: tessaro-cli COMMAND [ARGS]\ncommands:\n");
  for (const Command& c : kCommands) std::fprintf(to, "  %s\n", c.usage);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "tessaro-cli: missing command (try --help)\n");
    return tessaro::cli::kExitUsage;
  }
  const std::string_view name = argv[1];
  // Help goes to standard output and ends with exit code 0; usage errors go to standard error.
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(stdout);
    return tessaro::cli::kExitOk;
  }
  for (const Command& c : kCommands) {
    if (name != c.name) continue;
    // The handler sees only the arguments after the command name.
    tessaro::cli::Args args(argv + 2, argv + argc);
    tessaro::cli::Output out;
    int code = tessaro::cli::kExitOk;
    try {
      // A handler returns its own exit code; exceptions are turned into exit codes below.
      code = c.run(args, out);
    } catch (const tessaro::cli::UsageError& e) {
      // Output produced before the error is flushed before the message goes to standard error, so
      // those lines are kept.
      out.Flush();
      std::fprintf(stderr, "tessaro-cli %s: %s\n", c.name, e.message.c_str());
      return tessaro::cli::kExitUsage;
    } catch (const std::exception& e) {
      // Any other standard exception counts as a failed operation, not as a usage error.
      out.Flush();
      std::fprintf(stderr, "tessaro-cli %s: failed: %s\n", c.name, e.what());
      return tessaro::cli::kExitFailure;
    }
    // Answers that never reached their reader are a failure, whatever the command found.
    if (!out.Flush()) {
      std::fprintf(stderr, "tessaro-cli %s: standard output cannot be written: %s\n", c.name, std::strerror(out.error()));
      return tessaro::cli::kExitFailure;
    }
    return code;
  }
  // Reached only when no table entry matches the command name.
  std::fprintf(stderr, "tessaro-cli: unknown command '%s' (try --help)\n", argv[1]);
  return tessaro::cli::kExitUsage;
}
