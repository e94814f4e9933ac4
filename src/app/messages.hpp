// app/messages: the numbered message boxes every dialog shows. Texts, box kinds and default
// buttons live in the binary message file "TSMsg.ts", compiled from the editable text source
// "TSMsg.txt"; code names a message only by its number and up to nine parameters. Showing a
// box goes through a MessagePresenter, so the core builds the box without a window system and
// tests record what the user would have seen.
//
// Message file layout (little-endian): an index of 1201 entries of 6 bytes (offset i32,
// length u16) for the numbers 0 to 1200, then the records. A record is the mark 1247316 (i32),
// the box kind (u8), the default button (u8), length-prefixed texts (title, up to 20 lines)
// and a closing zero byte.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/dates.hpp"

namespace tessaro {

inline constexpr int kMaxMsgNumber = 1200;
inline constexpr std::size_t kMsgIndexEntries = 1201;
inline constexpr std::size_t kMsgIndexEntrySize = 6;
inline constexpr std::size_t kMsgIndexSize = kMsgIndexEntries * kMsgIndexEntrySize;  // 7206
inline constexpr std::int32_t kMsgRecordMark = 1247316;  // 0x130854
// Texts of one record take at most this many bytes; the record area adds header and end.
inline constexpr std::size_t kMsgTextLimit = 3000;
inline constexpr std::size_t kMsgRecordArea = 3007;
inline constexpr std::size_t kMsgLines = 20;
inline constexpr int kMsgParams = 9;
inline constexpr std::size_t kMsgParamLength = 128;
// The assembled body of a box is cut here; a line after substitution here.
inline constexpr std::size_t kMsgBodyLimit = 3000;
inline constexpr std::size_t kMsgLineLimit = 255;

// Box kinds and answers.
inline constexpr int kBoxExclamation = 1;
inline constexpr int kBoxInformation = 2;
inline constexpr int kBoxQuestion = 3;
inline constexpr int kBoxError = 4;
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

inline constexpr const char* kMsgFileName = "TSMsg.ts";
inline constexpr const char* kMsgSourceName = "TSMsg.txt";
inline constexpr const char* kVorlagenFileName = "Vorlagen.dat";

// One message as the file stores it. texts[0] is the title, texts[1..20] the lines, each
// with three blanks appended when not empty and cut to 100 characters (code page 1252).
struct MsgRecord {
  int kind = 0;
  int defaultButton = 0;
  std::array<std::string, 21> texts;
};

// Reads message `number` from an open message file; nothing when the number lies outside
// 0 to 1200, the index has no record for it, the read fails or the mark is wrong. Reads at
// most the record area whatever the index length says.
std::optional<MsgRecord> ReadMsg(std::FILE* file, int number);

// The box ShowMsg presents: title and body in code page 1252, body lines joined by CR LF.
struct MessageBox {
  int number = 0;
  bool found = false;
  int kind = 1;           // the record's box kind byte (1 for the not-found box)
  int defaultButton = 1;  // 2 when the record's byte is 2, else 1
  std::string title;
  std::string body;
  std::vector<int> answers;  // {1} or {6, 7}
};

// Answers allowed for a box kind: {6, 7} for the question, {1} for every other kind.
std::vector<int> AnswersForKind(int kind);
// The built-in box shown for a message that does not exist.
MessageBox NotFoundBox(int number);
// Replaces the placeholders "/&n&\" of `line` by the parameters (index 0 is parameter 1),
// pass after pass until nothing changes (at most 255 passes); the line stays within 255
// characters.
std::string SubstituteParams(std::string_view line, const std::array<std::string, 9>& params);

// Shows a box and gives the button pressed. `owner` is an opaque window (a QWidget* in the
// GUI) and may be null.
class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  virtual int Present(void* owner, const MessageBox& box) = 0;
};

class MessageService {
 public:
  MessageService() = default;
  ~MessageService();
  MessageService(const MessageService&) = delete;
  MessageService& operator=(const MessageService&) = delete;

  // Closes any open message file, then opens `path` read-only.
  bool OpenMsgFile(const std::string& path);
  void CloseMsgFile();
  bool IsOpen() const { return file_ != nullptr; }

  // n from 1 to 9, others ignored; setting 1 clears 1 to 9 first. Cut to 128, then trimmed.
  void SetMsgParam(int n, std::string_view text);
  // Parameter n (empty for n outside 1 to 9).
  const std::string& MsgParam(int n) const;
  const std::array<std::string, 9>& MsgParams() const { return params_; }

  std::optional<MsgRecord> ReadMsg(int number) const;
  // Exactly what ShowMsg would show, the not-found box included.
  MessageBox BuildMsgBox(int number) const;
  // Presents the box and gives the answer; -1 when the message does not exist. Without a
  // presenter nothing is shown and the box's first answer is given.
  int ShowMsg(void* owner, int number);
  // Not owned; null removes it.
  void SetPresenter(MessagePresenter* presenter) { presenter_ = presenter; }
  MessagePresenter* Presenter() const { return presenter_; }

 private:
  std::FILE* file_ = nullptr;
  std::array<std::string, 9> params_;
  MessagePresenter* presenter_ = nullptr;
};

// Compiles the text source into the message file `target`, and first writes today's date
// (4 bytes) to "Vorlagen.dat" in `workingDirectory` (blank: the current directory). The
// source is opened first and compiled into a temporary file beside the target, which then
// replaces the target; on any failure the old target stays. True when a message file was
// produced.
bool CompileMsgFile(const std::string& source, const std::string& target,
                    const std::string& workingDirectory, DateNumber today);

// The start of the window: when "TSMsg.txt" lies in `workingDirectory`, compiles it into
// "TSMsg.ts" there. False when there is no source or the compile failed.
bool CompileMessageSourceIfPresent(const std::string& workingDirectory, DateNumber today);

}  // namespace tessaro
