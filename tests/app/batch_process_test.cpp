// The program as a separate process: batch conversions, the single instance, the protocol.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "mkdata.hpp"
#include "platform/instance_lock.hpp"
#include "testing/examples.hpp"
#include "testing/process.hpp"

namespace tessaro {
namespace {

using testing::kExample;
using testing::kExpectedResult;
using testing::ReadFile;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFile;

// A working directory with the sample bank data, as the program expects it.
struct WorkDir {
  TempDir dir;
  TempDir runtime;
  WorkDir() {
    for (const char* name : {"BLZ.DAT", "BLZ.IDX", "Sepa_Mini.dat", "Sepa_Mini.idx"})
      std::filesystem::copy_file(std::string(TESSARO_SAMPLE_DATA) + "/" + name, dir / name);
  }
  // Without a display, so that a start that ends in window mode says so and ends instead of
  // opening a window.
  testing::ProcessResult Run(const std::vector<std::string>& args) const { return RunAfter(":", args); }
  // With a shell command run first in the program's process (a limit, a redirection).
  testing::ProcessResult RunAfter(const std::string& setup, const std::vector<std::string>& args) const {
    return testing::RunProcessAfter(setup, TESSARO_PROGRAM, args, "",
                                    {"XDG_RUNTIME_DIR=" + runtime.path(), "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="},
                                    dir.path());
  }
};


TEST(BatchProcess, ConvertsTheExampleRequestFile) {
  WorkDir w;
  const auto r = w.Run({"FILE_IN=" + kExample, "FILE_OUT=" + (w.dir / "out.csv")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadFile(w.dir / "out.csv"), kExpectedResult);
  EXPECT_FALSE(std::filesystem::exists(w.dir / "TS_Protokoll.txt"));
}

TEST(BatchProcess, KeywordsInAnyCaseAndQuoted) {
  WorkDir w;
  const auto r = w.Run({"\"file_in=" + kExample + "\"", "File_Out=\"" + (w.dir / "Out.CSV") + "\""});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile(w.dir / "Out.CSV"), kExpectedResult);
}

TEST(BatchProcess, MissingInputLeavesAnEmptyOutputAndNoConversion) {
  WorkDir w;
  const auto r = w.Run({"FILE_IN=" + (w.dir / "missing.csv"), "FILE_OUT=" + (w.dir / "out.csv")});
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_TRUE(std::filesystem::exists(w.dir / "out.csv"));
  EXPECT_EQ(std::filesystem::file_size(w.dir / "out.csv"), 0u);
}

TEST(BatchProcess, WindowModeWithoutADisplaySaysSoAndEnds) {
  WorkDir w;
  const auto r = w.Run({});
  EXPECT_EQ(r.exitCode, 0);
  // Either "no display" or, in a build without the window, "this build has no window".
  EXPECT_NE(r.err.find("FILE_IN=... FILE_OUT=..."), std::string::npos) << r.err;
}

TEST(BatchProcess, ASecondInstanceConvertsNothing) {
  WorkDir w;
  InstanceLock held;
  ASSERT_EQ(held.Acquire(w.runtime.path() + "/tessaro"), LockOutcome::kAcquired);
  const auto r = w.Run({"FILE_IN=" + kExample, "FILE_OUT=" + (w.dir / "out.csv")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.err.find("another instance"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(w.dir / "out.csv"));
  held.Release();
  EXPECT_EQ(w.Run({"FILE_IN=" + kExample, "FILE_OUT=" + (w.dir / "out.csv")}).exitCode, 0);
  EXPECT_EQ(ReadFile(w.dir / "out.csv"), kExpectedResult);
}

TEST(BatchProcess, WithoutBankDataNothingIsConvertedAndItSaysSo) {
  TempDir empty, runtime;
  const auto r = RunProcess(TESSARO_PROGRAM, {"FILE_IN=" + kExample, "FILE_OUT=" + (empty / "out.csv")}, "",
                            {"XDG_RUNTIME_DIR=" + runtime.path()}, empty.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err,
            "tessaro: the bank data in the working directory is unavailable (BLZ.DAT is missing); nothing was converted\n");
  EXPECT_EQ(ReadFile(empty / "out.csv"), "");
}

// The reference database belongs to the data set: with a rule record "no IBAN for 10070000"
// in it, a missing, truncated or damaged Sepa_Mini.dat must not let that bank code come back
// with an IBAN and code 00; the run converts nothing and says why.
TEST(BatchProcess, AMissingOrDamagedReferenceDatabaseConvertsNothing) {
  WorkDir w;
  WriteFile(w.dir / "rules.txt", "bank=10070000 from=0 to=9999999999 flags=RfNoIban\n");
  mkdata::BuildOptions o;
  o.blzPath = std::string(TESSARO_SOURCE_DIR) + "/data/sample/blz_2025_06_09.txt";
  o.countriesPath = std::string(TESSARO_SOURCE_DIR) + "/data/iban_countries.csv";
  o.rulesPath = w.dir / "rules.txt";
  o.outDir = w.dir.path();
  mkdata::BuildReport report;
  ASSERT_TRUE(mkdata::Build(o, report)) << report.error;
  const std::vector<std::string> args = {"FILE_IN=" + kExample, "FILE_OUT=" + (w.dir / "out.csv")};
  auto r = w.Run(args);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(ReadFile(w.dir / "out.csv").find("10070000;0123456600;;;;;12\r\n"), std::string::npos);

  const std::string good = ReadFile(w.dir / "Sepa_Mini.dat");
  std::string flipped = good;
  flipped[flipped.size() - 10] = static_cast<char>(flipped[flipped.size() - 10] ^ 0x04);
  struct Case {
    const char* what;
    std::function<void()> damage;
    const char* problem;
  };
  const Case cases[] = {
      {"deleted", [&] { std::filesystem::remove(w.dir / "Sepa_Mini.dat"); }, "Sepa_Mini.dat is missing"},
      {"truncated", [&] { WriteFile(w.dir / "Sepa_Mini.dat", good.substr(0, good.size() / 2)); },
       "Sepa_Mini.dat has the wrong size (truncated?)"},
      {"one bit changed", [&] { WriteFile(w.dir / "Sepa_Mini.dat", flipped); },
       "Sepa_Mini.dat is damaged or truncated (bad checksum)"},
  };
  for (const Case& c : cases) {
    c.damage();
    r = w.Run(args);
    EXPECT_EQ(r.exitCode, 0) << c.what;
    EXPECT_EQ(r.err, std::string("tessaro: the bank data in the working directory is unavailable (") + c.problem +
                         "); nothing was converted\n")
        << c.what;
    EXPECT_EQ(ReadFile(w.dir / "out.csv"), "") << c.what;
  }
}

TEST(BatchProcess, ProtocolForABadRequestFileAndNoStaleProtocol) {
  WorkDir w;
  // The third non-empty line has an invalid bank code; two empty lines are not counted.
  WriteFile(w.dir / "hin.csv",
            "\"DE\";\"1\";\"a\";\"b\";\"c\";20050550;1234567897\r\n\r\n  \r\n"
            "\"DE\";\"2\";\"a\";\"b\";\"c\";50010517;4711\r\n"
            "\"DE\";\"3\";\"a\";\"b\";\"c\";09999999;1\r\n");
  auto r = w.Run({"FILE_IN=" + (w.dir / "hin.csv"), "FILE_OUT=" + (w.dir / "out.csv")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile(w.dir / "TS_Protokoll.txt"),
            "Beim Einlesen der IBAN-hin-Datei sind Fehler aufgetreten.\r\n  \r\n"
            "Es handelt sich um eine  CSV-Datei.\r\n"
            "Die Bankleitzahl ist ung\xfcltig (Zeile 3)\r\n");
  // The variant was known, so the file is converted all the same: one line per request line.
  const std::string out = ReadFile(w.dir / "out.csv");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3);

  // A later good run removes the protocol of the bad one.
  r = w.Run({"FILE_IN=" + kExample, "FILE_OUT=" + (w.dir / "out.csv")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(w.dir / "TS_Protokoll.txt"));
}

TEST(BatchProcess, WriteErrorsAreReportedAndNoIncompleteResultStays) {
  WorkDir w;
  // A device that is always full: the write error is reported (the device itself stays).
  auto r = w.Run({"FILE_IN=" + kExample, "FILE_OUT=/dev/full"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.err.find("writing the result file failed"), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));

  // A file system that takes only the first 4 KiB: the half-written result is removed.
  std::string big;
  for (int i = 0; i < 200; ++i) big += ReadFile(kExample);
  WriteFile(w.dir / "big.csv", big);
  r = w.RunAfter("trap '' XFSZ; ulimit -f 8", {"FILE_IN=" + (w.dir / "big.csv"), "FILE_OUT=" + (w.dir / "out.csv")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.err.find("writing the result file failed"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(w.dir / "out.csv"));

  // A protocol that cannot be created (a directory holds its name): said, and the run goes on.
  std::filesystem::create_directories(w.dir / "TS_Protokoll.txt/keep");
  WriteFile(w.dir / "hin.csv", "\"DE\";\"3\";\"a\";\"b\";\"c\";09999999;1\r\n");
  r = w.Run({"FILE_IN=" + (w.dir / "hin.csv"), "FILE_OUT=" + (w.dir / "out.csv")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.err.find("TS_Protokoll.txt could not be written"), std::string::npos) << r.err;
  EXPECT_NE(ReadFile(w.dir / "out.csv").find(";10\r\n"), std::string::npos);
}

TEST(BatchProcess, OutputNamingTheInputIsRefused) {
  WorkDir w;
  std::filesystem::copy_file(kExample, w.dir / "hin.csv");
  const std::string before = ReadFile(w.dir / "hin.csv");
  const auto r = w.Run({"FILE_IN=" + (w.dir / "hin.csv"), "FILE_OUT=" + (w.dir / "hin.csv")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile(w.dir / "hin.csv"), before);
}

}  // namespace
}  // namespace tessaro
