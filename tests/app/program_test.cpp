/*
 * Runs RunProgram end to end with a ProgramEnvironment built on three temporary directories, a
 * data-set check that returns whatever problem text the test sets, a fake deriver that knows one
 * bank code, and a collector for error lines. Batch runs take FILE_IN and FILE_OUT, then either
 * convert or leave the output empty, and always remove the protocol file. Runs without a usable
 * batch pair go to runWindow, or to runService when WND= is given. Edition selection from marker
 * files and the choice of service host are checked by separate tests.
 */
#include "app/program.hpp"

#include <gtest/gtest.h>

#include "../convert/convert_test_support.hpp"
#include "app/edition.hpp"
#include "convert/check_hin.hpp"
#include "platform/instance_lock.hpp"

namespace tessaro {
namespace {

using testing::Canned;
using testing::Exists;
using testing::FakeDeriver;
using testing::ReadFile;
using testing::TempDir;

// One semicolon-separated request line ending in CR LF; its field 12345678 is the bank code the
// fake deriver answers.
const std::string kRequest = "DE;a;b;c;d;12345678;1234567890\r\n";

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() {
    env.startDirectory = work.path();
    env.publicDirectory = pub.File("tessaro");
    env.runtimeDirectory = run.File("tessaro");
    // The lambda reads dataProblem when called, so a test can set it before RunProgram to make the
    // data set unavailable.
    env.openDataSet = [this] { return dataProblem; };
    // Every deriver made here answers only 12345678, with status 0, a BIC and an IBAN that
    // reappear in the expected output line.
    env.makeDeriver = [] {
      auto d = std::make_unique<FakeDeriver>();
      d->byBank["12345678"] = Canned{0, "TESTDEFFXXX", "DE02123456781234567890"};
      return d;
    };
    // Keeps every error line RunProgram reports, so tests can compare the exact text.
    env.errorLine = [this](std::string_view s) { said.emplace_back(s); };
  }
  // Passes the input path quoted under a lower-case key and the output under an upper-case key;
  // the batch tests passing shows that both forms are accepted.
  std::vector<std::string> BatchArgs() {
    return {"file_in=\"" + work.Write("hin.txt", kRequest) + "\"", "FILE_OUT=" + work.File("rueck.txt")};
  }
  TempDir work;
  TempDir pub;
  TempDir run;
  std::string dataProblem;  // empty: the data set is available
  ProgramEnvironment env;
  std::vector<std::string> said;
};

TEST_F(ProgramTest, BatchModeChecksAndConverts) {
  // A protocol file from an earlier run must be gone after the batch run.
  work.Write(kProtocolFileName, "left by an earlier run");
  EXPECT_EQ(RunProgram(BatchArgs(), env), 0);
  EXPECT_EQ(ReadFile(work.File("rueck.txt")),
            "\"DE\";\"a\";\"b\";\"c\";\"d\";12345678;1234567890;;\"TESTDEFFXXX\";\"DE02123456781234567890\";;00\r\n");
  EXPECT_FALSE(Exists(work.File(kProtocolFileName)));
  EXPECT_TRUE(said.empty());
  EXPECT_TRUE(env.state.miniDatabase);
}

TEST_F(ProgramTest, BatchModeWithoutBankDataConvertsNothingAndSaysWhy) {
  dataProblem = "Sepa_Mini.dat is missing";
  work.Write(kProtocolFileName, "left by an earlier run");
  EXPECT_EQ(RunProgram(BatchArgs(), env), 0);
  // The output file exists but stays empty because the missing bank data stops the conversion.
  EXPECT_EQ(ReadFile(work.File("rueck.txt")), "");  // as the parameters left it
  EXPECT_FALSE(Exists(work.File(kProtocolFileName)));
  EXPECT_EQ(said, std::vector<std::string>{"tessaro: the bank data in the working directory is unavailable "
                                            "(Sepa_Mini.dat is missing); nothing was converted"});
}

TEST_F(ProgramTest, InputThatIsADirectoryConvertsNothing) {
  // FILE_IN names a directory: batch mode is still chosen, but nothing is converted.
  EXPECT_EQ(RunProgram({"FILE_IN=" + work.path(), "FILE_OUT=" + work.File("rueck.txt")}, env), 0);
  EXPECT_TRUE(env.state.params.batchMode);
  EXPECT_EQ(ReadFile(work.File("rueck.txt")), "");
  EXPECT_FALSE(Exists(work.File(kProtocolFileName)));
}

TEST_F(ProgramTest, SecondStartDoesNothingAtAll) {
  // Holding the instance lock in the runtime directory makes each RunProgram below behave as a
  // second start.
  InstanceLock running;
  ASSERT_EQ(running.Acquire(env.runtimeDirectory), LockOutcome::kAcquired);
  bool windowOpened = false;
  env.runWindow = [&](ProgramState&) { return windowOpened = true, 0; };
  EXPECT_EQ(RunProgram(BatchArgs(), env), 0);
  // The output file is not even created, so the lock check comes before the parameters are read.
  EXPECT_FALSE(Exists(work.File("rueck.txt")));  // not even the parameters were read
  EXPECT_EQ(RunProgram({}, env), 0);
  EXPECT_FALSE(windowOpened);
  EXPECT_EQ(said, (std::vector<std::string>(2, std::string(kMsgAlreadyRunning))));
}

TEST_F(ProgramTest, WithoutBothFilesTheWindowOpensAndTheOutputIsAlreadyCreated) {
  // The input is missing and runWindow is unset, so the output is created empty and kMsgNoWindow
  // is reported.
  EXPECT_EQ(RunProgram({"FILE_IN=" + work.File("missing.txt"), "FILE_OUT=" + work.File("rueck.txt")}, env), 0);
  EXPECT_EQ(ReadFile(work.File("rueck.txt")), "");
  EXPECT_EQ(said, std::vector<std::string>{std::string(kMsgNoWindow)});

  int windows = 0;
  env.runWindow = [&](ProgramState& st) {
    EXPECT_FALSE(st.params.batchMode);
    return ++windows, 0;
  };
  // The non-numeric WND=abc is ignored, so the window path runs with batch mode off.
  EXPECT_EQ(RunProgram({"WND=abc"}, env), 0);  // a WND= that is not a number is no WND=
  EXPECT_EQ(windows, 1);
}

// Letters from 'a' with the edition in byte 12 when size exceeds 12; for example, edition 2 with
// size 16 gives "abcdefghijkl", byte 2, then "nop".
std::string MarkerBytes(std::uint8_t edition, std::size_t size = 16) {
  std::string m(size, '\0');
  for (std::size_t i = 0; i < size; ++i) m[i] = static_cast<char>('a' + i);
  if (size > 12) m[12] = static_cast<char>(edition);
  return m;
}

TEST_F(ProgramTest, EditionFromTheMarkerOfTheLastPicturePresent) {
  work.Write("MorvaBackground.bmp", "");
  work.Write("DelvaBackGround.bmp", "");
  EXPECT_EQ(MarkerNameFromPictures(work.path()), "Delva-Tessaro.dat");
  work.Write("Delva-Tessaro.dat", MarkerBytes(2));
  work.Write("Morva-Tessaro.dat", MarkerBytes(3));

  // Returns 0 only when edition 2 was read, so the exit code checks the edition as well.
  env.runWindow = [](ProgramState& st) { return st.editionNo == 2 ? 0 : 1; };
  EXPECT_EQ(RunProgram({}, env), 0);
  EXPECT_EQ(env.state.editionNo, 2);
  // a copy is left in the public directory
  EXPECT_EQ(ReadFile(env.publicDirectory + "/Delva-Tessaro.dat"), MarkerBytes(2));

  // service mode shows no edition
  int services = 0;
  // Adds 1 only when the lower-case wnd=77 was parsed to clientWindow 77, and 100 otherwise, so a
  // count of 1 proves exactly one such call.
  env.runService = [&](ProgramState& st) { return services += st.params.clientWindow == 77 ? 1 : 100, 0; };
  EXPECT_EQ(RunProgram({"wnd=77"}, env), 0);
  EXPECT_EQ(services, 1);
  EXPECT_EQ(env.state.editionNo, 0);
}

TEST(Edition, MarkerOnlyInThePublicDirectoryShortMarkersAndNoPictures) {
  TempDir work;
  TempDir pub;
  pub.Write("Cirra-Tessaro.dat", MarkerBytes(4));
  EXPECT_EQ(SelectEdition(work.path(), pub.path(), "Cirra-Tessaro.dat"), 4);

  // the working directory's marker wins; an existing public copy is left alone
  work.Write("Cirra-Tessaro.dat", MarkerBytes(1));
  EXPECT_EQ(SelectEdition(work.path(), pub.path(), "Cirra-Tessaro.dat"), 1);
  EXPECT_EQ(ReadFile(pub.File("Cirra-Tessaro.dat")), MarkerBytes(4));

  // fewer than 13 bytes: edition 0; the copy holds the bytes read and zeros after them
  work.Write("Estra-Tessaro.dat", MarkerBytes(9, 12));
  // The 12-byte marker has no byte 12, so the edition is 0, and the public copy is padded with
  // four zeros to 16 bytes.
  EXPECT_EQ(SelectEdition(work.path(), pub.path(), "Estra-Tessaro.dat"), 0);
  EXPECT_EQ(ReadFile(pub.File("Estra-Tessaro.dat")), MarkerBytes(9, 12) + std::string(4, '\0'));

  EXPECT_EQ(MarkerNameFromPictures(work.path()), "");
  // An empty name, or a marker missing from both directories, gives edition 0.
  EXPECT_EQ(SelectEdition(work.path(), pub.path(), ""), 0);
  EXPECT_EQ(SelectEdition(work.path(), pub.path(), "Borea-Tessaro.dat"), 0);
}

// WND= gets the hidden window only when there is both a window in the build and a window
// system to put it on; a service started without a display must still answer.
TEST(ServiceHostChoice, HiddenWindowOnlyWithWindowsBuiltAndADisplay) {
  // In each case, nullptr stands for an unset environment value; empty strings act like unset
  // ones, and one non-empty value is enough when a window is built.
  struct Case {
    bool windowBuilt;
    const char *qpa, *display, *wayland;
    ServiceHost expected;
  };
  const Case cases[] = {
      {true, nullptr, nullptr, nullptr, ServiceHost::kHeadless},
      {true, "", "", "", ServiceHost::kHeadless},
      {true, nullptr, ":0", nullptr, ServiceHost::kHiddenWindow},
      {true, nullptr, nullptr, "wayland-0", ServiceHost::kHiddenWindow},
      {true, "offscreen", nullptr, nullptr, ServiceHost::kHiddenWindow},
      {false, "offscreen", ":0", "wayland-0", ServiceHost::kHeadless},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseServiceHost(c.windowBuilt, c.qpa, c.display, c.wayland), c.expected)
        << c.windowBuilt << " " << (c.qpa ? c.qpa : "-") << " " << (c.display ? c.display : "-");
  }
}

}  // namespace
}  // namespace tessaro
