// The command line of tessaro-mkdata: "build", "dump" and "messages". Exit codes: 0 done, 1 a
// source or a fileblock is bad (or no message file was produced), 2 usage error.
#include <cstdio>

#include "app/messages.hpp"
#include "mkdata.hpp"

namespace tessaro::mkdata {

namespace {

// Main picks a runner by the first argument; the build and dump runners read "--name value" pairs
// through ParseOptions into an Options list, check which options must appear together, and hand a
// filled request to Build or Dump. Each runner turns the outcome into the exit code: Usage prints
// its message and the usage text to stderr and returns 2, a failed build, dump or compile prints
// its reason and returns 1, and success prints a summary (build, messages) or the JSON lines
// (dump) to stdout and returns 0.
constexpr const char* kUsage =
    "usage: tessaro-mkdata build --blz FILE [--blz-at FILE] [--countries FILE] [--rules FILE]\n"
    "                            [--valid-from YYYY-MM-DD [--valid-until YYYY-MM-DD]] --out DIR|--into ROOT\n"
    "       tessaro-mkdata dump --data DIR [--fileblock BLZ|Sepa_Mini]\n"
    "       tessaro-mkdata messages SRC TARGET\n";

// Options in command-line order; Get searches them one by one and returns a pointer into the
// vector, so a pointer is only usable until another value is added.
struct Options {
  std::vector<std::pair<std::string, std::string>> values;
  const std::string* Get(const std::string& name) const {
    for (const auto& v : values)
      if (v.first == name) return &v.second;
    return nullptr;
  }
};

// Every option takes a value; false (with a message) for anything else.
bool ParseOptions(const std::vector<std::string>& args, const std::vector<std::string>& known, Options& out,
                  std::string& error) {
  // Index 0 is the command word itself, so options start at 1.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool isKnown = false;
    for (const auto& k : known) isKnown = isKnown || a == k;
    if (!isKnown) {
      error = "unexpected argument '" + a + "'";
      return false;
    }
    // The option's value is taken from the next argument whatever it looks like, so "--out --blz"
    // sets --out to "--blz".
    if (i + 1 >= args.size()) {
      error = "option " + a + " needs a value";
      return false;
    }
    // A repeated option is refused rather than letting the later value win.
    if (out.Get(a) != nullptr) {
      error = "option " + a + " given twice";
      return false;
    }
    // The pre-increment consumes the value so the loop resumes at the next option name.
    out.values.emplace_back(a, args[++i]);
  }
  return true;
}

int Usage(const std::string& message) {
  std::fprintf(stderr, "tessaro-mkdata: %s\n%s", message.c_str(), kUsage);
  return 2;
}

int RunBuild(const std::vector<std::string>& args) {
  Options o;
  std::string error;
  if (!ParseOptions(args, {"--blz", "--blz-at", "--countries", "--rules", "--valid-from", "--valid-until", "--out",
                                "--into"}, o,
                    error))
    return Usage(error);
  // The equality holds when --out and --into are both present or both absent, so exactly one of
  // them must be given.
  if (o.Get("--blz") == nullptr || (o.Get("--out") == nullptr) == (o.Get("--into") == nullptr))
    return Usage("build needs --blz FILE and one of --out DIR and --into ROOT");
  BuildOptions options;
  options.blzPath = *o.Get("--blz");
  if (const auto* v = o.Get("--out")) options.outDir = *v;
  if (const auto* v = o.Get("--into")) options.intoRoot = *v;
  if (const auto* v = o.Get("--blz-at")) options.blzAtPath = *v;
  if (const auto* v = o.Get("--countries")) options.countriesPath = *v;
  if (const auto* v = o.Get("--rules")) options.rulesPath = *v;
  // Both dates go through the same check; the ternary picks which optional receives the parsed day
  // number.
  for (const char* name : {"--valid-from", "--valid-until"}) {
    const auto* v = o.Get(name);
    if (v == nullptr) continue;
    DateNumber d = kNoDate;
    if (!ParseIsoDate(*v, d)) return Usage(std::string(name) + " '" + *v + "' is not a date YYYY-MM-DD");
    (std::string(name) == "--valid-from" ? options.validFrom : options.validUntil) = d;
  }
  // A lone --valid-until is refused; --valid-from alone is accepted and Build derives the rest.
  if (options.validUntil && !options.validFrom) return Usage("--valid-until needs --valid-from");

  BuildReport report;
  const bool ok = Build(options, report);
  // Warnings are printed whether or not the build succeeded, before the error or the summary.
  for (const auto& w : report.warnings) std::fprintf(stderr, "%s\n", w.c_str());
  if (!ok) {
    std::fprintf(stderr, "%s\n", report.error.c_str());
    return 1;
  }
  // The summary goes to stdout, so a successful run can be scripted, while problems stay on
  // stderr.
  std::printf("%s: %d German and %d Austrian bank entries, %d countries, %d rule records", report.outDir.c_str(),
              report.germanEntries, report.austrianEntries, report.countries, report.rules);
  if (report.validity)
    std::printf(", valid %s to %s", IsoDate(report.validFrom).c_str(), IsoDate(report.validUntil).c_str());
  std::printf("; %zu warnings\n", report.warnings.size());
  return 0;
}

int RunDump(const std::vector<std::string>& args) {
  Options o;
  std::string error;
  if (!ParseOptions(args, {"--data", "--fileblock"}, o, error)) return Usage(error);
  if (o.Get("--data") == nullptr) return Usage("dump needs --data DIR");
  // An absent --fileblock becomes the empty string, which Dump reads as both fileblocks.
  const std::string fileblock = o.Get("--fileblock") != nullptr ? *o.Get("--fileblock") : std::string();
  if (!fileblock.empty() && fileblock != "BLZ" && fileblock != "Sepa_Mini")
    return Usage("--fileblock is BLZ or Sepa_Mini");
  if (!Dump(*o.Get("--data"), fileblock, stdout, error)) {
    // Lines already dumped are flushed first, so when stdout and stderr share a terminal the error
    // appears after them.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}

// Compiles a message text source into a message file. "Vorlagen.dat" goes to the current
// directory, as the program writes it into its working directory.
int RunMessages(const std::vector<std::string>& args) {
  // Exactly the command plus SRC and TARGET; any extra or missing argument is a usage error.
  if (args.size() != 3) return Usage("messages needs SRC and TARGET");
  if (!CompileMsgFile(args[1], args[2], "", Today())) {
    std::fprintf(stderr, "tessaro-mkdata: no message file produced from %s (source missing or %s not writable)\n",
                 args[1].c_str(), args[2].c_str());
    return 1;
  }
  std::printf("%s: message file compiled from %s\n", args[2].c_str(), args[1].c_str());
  return 0;
}

}  // namespace

int Main(const std::vector<std::string>& args) {
  // args holds the words after the program name, so an empty vector means no command was given.
  if (args.empty()) return Usage("missing command");
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::printf("%s", kUsage);
    return 0;
  }
  if (args[0] == "build") return RunBuild(args);
  if (args[0] == "dump") return RunDump(args);
  if (args[0] == "messages") return RunMessages(args);
  return Usage("unknown command '" + args[0] + "'");
}

}  // namespace tessaro::mkdata
