/*
 * Tests the main window's decisions that need no window. These are: which action a menu tag leads
 * to, given a predicate naming the built function dialogs; the look of each edition; whether a
 * window system is available from three environment values; and the validity and update messages,
 * checked through a recording presenter over a small compiled message file.
 */
#include "app/main_actions.hpp"

#include <gtest/gtest.h>


#include "app/recording_presenter.hpp"
#include "testing/process.hpp"

namespace tessaro {
namespace {

using testing::TempDir;

TEST(MainActions, EveryTagReachesItsAction) {
  struct Case {
    int tag;
    MainActionKind kind;
    FunctionDialog dialog;
    int mode;
    const char* document;
    int message;
  };
  // Tags 311 and 312 both open the country list and differ only in mode, 1 and 2. Tag 913 shows
  // message 28. The unknown tags 0, 110 and 914 give kNothing with an empty document and message
  // 0.
  const Case cases[] = {
      {111, MainActionKind::kDialog, FunctionDialog::kDkConversion, 0, "", 0},
      {112, MainActionKind::kDialog, FunctionDialog::kFreeConversion, 0, "", 0},
      {118, MainActionKind::kDocument, FunctionDialog::kNone, 0, "ZKASpecNeu.pdf", 0},
      {119, MainActionKind::kDocument, FunctionDialog::kNone, 0, "TSBeispiele.pdf", 0},
      {211, MainActionKind::kDialog, FunctionDialog::kManualDerivation, 0, "", 0},
      {212, MainActionKind::kDialog, FunctionDialog::kIbanCheck, 0, "", 0},
      {213, MainActionKind::kDialog, FunctionDialog::kCiCheck, 0, "", 0},
      {214, MainActionKind::kDialog, FunctionDialog::kBankSearch, 0, "", 0},
      {311, MainActionKind::kDialog, FunctionDialog::kCountryList, 1, "", 0},
      {312, MainActionKind::kDialog, FunctionDialog::kCountryList, 2, "", 0},
      {911, MainActionKind::kHelpContents, FunctionDialog::kNone, 0, "", 0},
      {912, MainActionKind::kOnlineAddress, FunctionDialog::kNone, 0, "", 0},
      {913, MainActionKind::kMessage, FunctionDialog::kNone, 0, "", 28},
      {921, MainActionKind::kInfoDialog, FunctionDialog::kNone, 0, "", 0},
      {0, MainActionKind::kNothing, FunctionDialog::kNone, 0, "", 0},
      {110, MainActionKind::kNothing, FunctionDialog::kNone, 0, "", 0},
      {914, MainActionKind::kNothing, FunctionDialog::kNone, 0, "", 0},
  };
  const auto allBuilt = [](FunctionDialog) { return true; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const MainAction a = ActionForTag(c.tag, allBuilt);
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.dialog, c.dialog);
    EXPECT_EQ(a.mode, c.mode);
    EXPECT_STREQ(a.document, c.document);
    EXPECT_EQ(a.message, c.message);
  }
}

TEST(MainActions, DialogNotBuiltGivesTheNotAvailableMessage) {
  // Only the IBAN check is built: every other dialog tag says so, the rest is unaffected.
  const auto onlyIbanCheck = [](FunctionDialog d) { return d == FunctionDialog::kIbanCheck; };
  // Each of these dialog tags becomes kNotAvailable with kMsgNotAvailable, while 212 still opens
  // its dialog and 913, which is no dialog, keeps its message.
  for (int tag : {111, 112, 211, 213, 214, 311, 312}) {
    SCOPED_TRACE(tag);
    const MainAction a = ActionForTag(tag, onlyIbanCheck);
    EXPECT_EQ(a.kind, MainActionKind::kNotAvailable);
    EXPECT_EQ(a.message, kMsgNotAvailable);
  }
  EXPECT_EQ(ActionForTag(212, onlyIbanCheck).kind, MainActionKind::kDialog);
  EXPECT_EQ(ActionForTag(913, onlyIbanCheck).kind, MainActionKind::kMessage);
  // Without any answer nothing counts as built.
  EXPECT_EQ(ActionForTag(212, nullptr).kind, MainActionKind::kNotAvailable);
}

TEST(MainActions, EditionTable) {
  struct Case {
    int edition;
    const char* title;
    const char* help;
    int icon;
    int width;
    const char* picture;
  };
  const Case cases[] = {
      {0, "Morva-Tessaro", "Hilfe zum Morva-Tessaro", 42, 551, "MorvaBackground.bmp"},
      {1, "Tessaro", "Hilfe zum Tessaro", 43, 451, "CirraBack.jpg"},
      {2, "Borea-Tessaro", "Hilfe zum Borea-Tessaro", 44, 500, "BoreaHintergrund.bmp"},
      {3, "Tessaro", "Hilfe zum Tessaro", 42, 500, "DelvaBackGround.bmp"},
      {4, "Estra-Tessaro", "Hilfe zum Estra-Tessaro", 42, 500, "EstraBackGround.bmp"},
      {7, "Tessaro", "Hilfe zum Tessaro", 42, 551, ""},
      {-1, "Tessaro", "Hilfe zum Tessaro", 42, 551, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edition);
    // Editions 0 to 4 have their own looks. 7 and -1 fall back to the title "Tessaro", icon 42,
    // width 551 and no picture.
    const EditionLook look = LookOfEdition(c.edition);
    EXPECT_STREQ(look.programTitle, c.title);
    EXPECT_STREQ(look.helpCaption, c.help);
    EXPECT_EQ(look.iconImage, c.icon);
    EXPECT_EQ(look.clientWidth, c.width);
    EXPECT_STREQ(look.picture, c.picture);
  }
  // Editions without their own update page send the user to the online page.
  EXPECT_STREQ(LookOfEdition(0).updateAddress, LookOfEdition(0).onlineAddress);
  // An unknown edition uses edition 0's update address, which is also its online address; edition
  // 1 has a separate update page.
  EXPECT_STREQ(LookOfEdition(7).updateAddress, LookOfEdition(0).updateAddress);
  EXPECT_STRNE(LookOfEdition(1).updateAddress, LookOfEdition(1).onlineAddress);
}

TEST(MainActions, WindowNeedsADisplayOrAChosenPlatform) {
  // Any one non-empty value is enough: the first argument names a platform, the second and third a
  // display. Null and empty count alike as absent.
  EXPECT_FALSE(WindowSystemAvailable(nullptr, nullptr, nullptr));
  EXPECT_FALSE(WindowSystemAvailable("", "", ""));
  EXPECT_TRUE(WindowSystemAvailable("offscreen", nullptr, nullptr));
  EXPECT_TRUE(WindowSystemAvailable(nullptr, ":0", nullptr));
  EXPECT_TRUE(WindowSystemAvailable("", "", "wayland-0"));
}

// A message service over a small compiled message file with 26 (question) and 28.
class ValidityMessages : public ::testing::Test {
 protected:
  // The message source holds entries 26 and 28, each ended by EOF, with /&1& and /&2& where the
  // parameters are inserted. It is compiled with the given date and opened before the recorder is
  // attached as presenter.
  void SetUp() override {
    const std::string src = dir.Write("TSMsg.txt",
                                      "INDEX=26\nART=3\nDEF=2\nVeraltet\nGueltig bis /&1&\\\nEOF\n"
                                      "INDEX=28\nART=2\nGueltigkeit\nvon /&1&\\\nbis /&2&\\\nEOF\n");
    ASSERT_TRUE(CompileMsgFile(src, dir / "TSMsg.ts", dir.path(), DateFromCivil(2025, 1, 1)));
    ASSERT_TRUE(messages.OpenMsgFile(dir / "TSMsg.ts"));
    messages.SetPresenter(&recorder);
  }
  // Members are built in this order, and `recorder` receives `&messages` at construction, so
  // `messages` must stay declared above it.
  TempDir dir;
  MessageService messages;
  RecordingPresenter recorder{&messages};
};

TEST_F(ValidityMessages, ValidityShowsBothDatesOrEmptyWithoutARecord) {
  // Both dates are passed to message 28 as dd.mm.yyyy: 9 June 2025 becomes "09.06.2025".
  ShowValidity(messages, nullptr, DateFromCivil(2025, 6, 9), DateFromCivil(2025, 9, 8));
  ASSERT_EQ(recorder.Numbers(), std::vector<int>({28}));
  EXPECT_EQ(recorder.Last().params[0], "09.06.2025");
  EXPECT_EQ(recorder.Last().params[1], "08.09.2025");
  EXPECT_EQ(recorder.Last().body, "von 09.06.2025   \r\nbis 08.09.2025   ");

  // The dates 0 and 0, meaning no validity record, still show message 28, with both parameters
  // empty.
  ShowValidity(messages, nullptr, 0, 0);
  EXPECT_EQ(recorder.Last().number, 28);
  EXPECT_EQ(recorder.Last().params[0], "");
  EXPECT_EQ(recorder.Last().params[1], "");
}

TEST_F(ValidityMessages, UpdateQuestionOnlyAfterTheLastDay) {
  const DateNumber until = DateFromCivil(2025, 9, 8);
  // The question is asked only once today is past the last valid day. On that day itself nothing
  // is shown and the result is false.
  EXPECT_FALSE(AskForUpdate(messages, nullptr, until, until));
  EXPECT_TRUE(recorder.Shown().empty());

  recorder.QueueAnswer(kAnswerYes);
  // One day later, message 26 offers Yes and No, and the result is true only for the answer Yes.
  EXPECT_TRUE(AskForUpdate(messages, nullptr, until, until + 1));
  ASSERT_EQ(recorder.Numbers(), std::vector<int>({26}));
  EXPECT_EQ(recorder.Last().params[0], "08.09.2025");
  EXPECT_EQ(recorder.Last().answers, std::vector<int>({kAnswerYes, kAnswerNo}));

  recorder.QueueAnswer(kAnswerNo);
  EXPECT_FALSE(AskForUpdate(messages, nullptr, until, until + 1));

  // No validity record: asked at every start, with an empty date.
  recorder.QueueAnswer(kAnswerNo);
  // A validity date of 0 asks at every start, with an empty date in the message.
  EXPECT_FALSE(AskForUpdate(messages, nullptr, 0, DateFromCivil(2025, 1, 1)));
  EXPECT_EQ(recorder.Last().number, 26);
  EXPECT_EQ(recorder.Last().params[0], "");
}

}  // namespace
}  // namespace tessaro
