#include "app/messages.hpp"

#include <algorithm>
#include <fstream>
#include <limits>

#include "support/files.hpp"
#include "support/layout.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"

namespace tessaro {

namespace {

// Longest text a reader keeps; longer ones are skipped as foreign or damaged.
constexpr std::size_t kMaxStoredText = 127;
// Texts are shown at most this long, the three appended blanks included.
constexpr std::size_t kShownTextLength = 100;
// Walking the texts stops where a text would end past this position of the record area.
constexpr std::size_t kTextWalkEnd = 3000;
// Header (mark, kind, default button) and the closing zero byte of a record.
constexpr std::size_t kRecordHeader = 6;
constexpr std::size_t kEmptyRecordLength = kRecordHeader + 1;
constexpr int kMaxSubstitutionPasses = 255;


bool ReadAt(std::FILE* file, long offset, unsigned char* into, std::size_t size) {
  if (std::fseek(file, offset, SEEK_SET) != 0) return false;
  return std::fread(into, 1, size, file) == size;
}

// The value of the digits of a keyword line ("INDEX= 26" gives 26).
std::int64_t DigitsValue(std::string_view line) {
  std::string digits;
  for (const char c : line)
    if (c >= '0' && c <= '9') digits.push_back(c);
  return StrToNum(digits);
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The record being compiled: header, texts and the closing zero byte.
struct PendingRecord {
  unsigned char kind = 0;
  unsigned char defaultButton = 0;
  int texts = 0;
  std::string textBytes;  // length byte + characters per text

  std::size_t Length() const { return kEmptyRecordLength + textBytes.size(); }
  void AddText(std::string_view text) {
    if (texts >= static_cast<int>(kMsgLines) + 1) return;
    if (textBytes.size() + text.size() + 1 > kMsgTextLimit) return;
    textBytes.push_back(static_cast<char>(static_cast<unsigned char>(text.size())));
    textBytes.append(text);
    ++texts;
  }
  std::string Bytes() const {
    std::string out(kRecordHeader, '\0');
    StoreI32(reinterpret_cast<unsigned char*>(out.data()), kMsgRecordMark);
    out[4] = static_cast<char>(kind);
    out[5] = static_cast<char>(defaultButton);
    out += textBytes;
    out.push_back('\0');
    return out;
  }
};

class FileCloser {
 public:
  explicit FileCloser(std::FILE* f) : f_(f) {}
  ~FileCloser() {
    if (f_ != nullptr) std::fclose(f_);
  }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;
  // Closes now; false when writing out the buffered data failed.
  bool Close() {
    const bool ok = f_ == nullptr || std::fclose(f_) == 0;
    f_ = nullptr;
    return ok;
  }

 private:
  std::FILE* f_;
};

void WriteVorlagen(const std::string& workingDirectory, DateNumber today) {
  unsigned char bytes[4];
  StoreI32(bytes, today);
  std::FILE* f = std::fopen((AddBackslash(workingDirectory) + kVorlagenFileName).c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(bytes, 1, sizeof bytes, f);
  std::fclose(f);
}

}  // namespace

std::optional<MsgRecord> ReadMsg(std::FILE* file, int number) {
  if (file == nullptr || number < 0 || number > kMaxMsgNumber) return std::nullopt;
  unsigned char entry[kMsgIndexEntrySize];
  if (!ReadAt(file, static_cast<long>(number) * static_cast<long>(kMsgIndexEntrySize), entry, sizeof entry))
    return std::nullopt;
  const std::int32_t offset = LoadI32(entry);
  const std::size_t length = static_cast<std::size_t>(entry[4]) | static_cast<std::size_t>(entry[5]) << 8;
  if (offset < static_cast<std::int32_t>(kMsgIndexSize)) return std::nullopt;

  // Whatever the index claims, no more than the record area is read.
  unsigned char area[kMsgRecordArea] = {};
  if (!ReadAt(file, offset, area, std::min(length, kMsgRecordArea))) return std::nullopt;
  if (LoadI32(area) != kMsgRecordMark) return std::nullopt;

  MsgRecord record;
  record.kind = area[4];
  record.defaultButton = area[5];
  std::size_t taken = 0;
  for (std::size_t pos = kRecordHeader; taken < record.texts.size();) {
    const std::size_t textLength = area[pos];
    const std::size_t step = textLength + 1;
    if (pos + step > kTextWalkEnd) break;
    if (textLength <= kMaxStoredText) {
      std::string text(reinterpret_cast<const char*>(area + pos + 1), textLength);
      if (!text.empty()) text = std::string(Cut(text + "   ", kShownTextLength));
      record.texts[taken++] = std::move(text);
    }
    pos += step;
  }
  return record;
}

std::vector<int> AnswersForKind(int kind) {
  if (kind == kBoxQuestion) return {kAnswerYes, kAnswerNo};
  return {kAnswerOk};
}

MessageBox NotFoundBox(int number) {
  MessageBox box;
  box.number = number;
  box.found = false;
  box.kind = kBoxExclamation;
  box.defaultButton = 1;
  box.title = "Meldetext nicht gefunden";
  box.body = "Der angeforderte Meldetext mit der Nr. " + std::to_string(number) + "   \r\n  \r\nwurde nicht gefunden!";
  box.answers = AnswersForKind(box.kind);
  return box;
}

std::string SubstituteParams(std::string_view line, const std::array<std::string, 9>& params) {
  std::string out(Cut(line, kMsgLineLimit));
  // A parameter may contain a placeholder itself, so the passes are bounded.
  for (int pass = 0; pass < kMaxSubstitutionPasses; ++pass) {
    bool changed = false;
    for (int n = 1; n <= kMsgParams; ++n) {
      const std::string placeholder = std::string("/&") + static_cast<char>('0' + n) + "&\\";
      const std::size_t at = out.find(placeholder);
      if (at == std::string::npos) continue;
      out.replace(at, placeholder.size(), params[static_cast<std::size_t>(n - 1)]);
      if (out.size() > kMsgLineLimit) out.resize(kMsgLineLimit);
      changed = true;
    }
    if (!changed) break;
  }
  return out;
}

MessageService::~MessageService() { CloseMsgFile(); }

bool MessageService::OpenMsgFile(const std::string& path) {
  CloseMsgFile();
  file_ = std::fopen(path.c_str(), "rb");
  return file_ != nullptr;
}

void MessageService::CloseMsgFile() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

void MessageService::SetMsgParam(int n, std::string_view text) {
  if (n < 1 || n > kMsgParams) return;
  if (n == 1)
    for (auto& p : params_) p.clear();
  params_[static_cast<std::size_t>(n - 1)] = TrimStr(Cut(text, kMsgParamLength));
}

const std::string& MessageService::MsgParam(int n) const {
  static const std::string kNone;
  if (n < 1 || n > kMsgParams) return kNone;
  return params_[static_cast<std::size_t>(n - 1)];
}

std::optional<MsgRecord> MessageService::ReadMsg(int number) const { return tessaro::ReadMsg(file_, number); }

MessageBox MessageService::BuildMsgBox(int number) const {
  const std::optional<MsgRecord> record = ReadMsg(number);
  if (!record) return NotFoundBox(number);
  MessageBox box;
  box.number = number;
  box.found = true;
  box.kind = record->kind;
  box.defaultButton = record->defaultButton == 2 ? 2 : 1;
  box.title = record->texts[0];
  box.body = SubstituteParams(record->texts[1], params_);
  for (std::size_t i = 2; i <= kMsgLines; ++i) {
    if (record->texts[i].empty()) continue;
    box.body += "\r\n";
    box.body += SubstituteParams(record->texts[i], params_);
  }
  // Substituted parameters can make the lines long; the body keeps its first 3000 characters.
  if (box.body.size() > kMsgBodyLimit) box.body.resize(kMsgBodyLimit);
  box.answers = AnswersForKind(box.kind);
  return box;
}

int MessageService::ShowMsg(void* owner, int number) {
  const MessageBox box = BuildMsgBox(number);
  const int answer = presenter_ != nullptr ? presenter_->Present(owner, box) : box.answers.front();
  return box.found ? answer : -1;
}

bool CompileMsgFile(const std::string& source, const std::string& target, const std::string& workingDirectory,
                    DateNumber today) {
  WriteVorlagen(workingDirectory, today);

  // The source is opened before anything touches the target, and the target is replaced only
  // by a complete compile, so a missing or unreadable source never costs a working file.
  std::ifstream in(source, std::ios::binary);
  if (!in) return false;
  const std::string temporary = target + ".tmp";
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (out == nullptr) return false;
  FileCloser closer(out);

  unsigned char index[kMsgIndexSize] = {};
  bool ok = std::fwrite(index, 1, sizeof index, out) == sizeof index;
  std::int64_t noted = static_cast<std::int64_t>(kMsgIndexSize);
  PendingRecord record;
  std::int64_t current = 0;
  auto entry = [&](std::int64_t n) { return index + static_cast<std::size_t>(n) * kMsgIndexEntrySize; };
  auto indexed = [&](std::int64_t n) { return n >= 0 && n <= kMaxMsgNumber; };

  std::string raw;
  while (ok && std::getline(in, raw)) {
    const std::string line = TrimStr(Cut(raw, kMaxText));
    const std::string upper = UpperStr(line);
    if (upper == "EOF") {
      const std::string bytes = record.Bytes();
      ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
      // The length belongs to this record only; a message without its own INDEX= line must not
      // give its length to the previous message's entry.
      if (indexed(current) && LoadI32(entry(current)) == noted) {
        entry(current)[4] = static_cast<unsigned char>(bytes.size() & 0xFF);
        entry(current)[5] = static_cast<unsigned char>(bytes.size() >> 8);
      }
      noted += static_cast<std::int64_t>(bytes.size());
      // Offsets are stored in 32 bits; a source that would need more is not compiled.
      ok = ok && noted <= std::numeric_limits<std::int32_t>::max();
      record = PendingRecord{};
    } else if (StartsWith(upper, "INDEX=")) {
      current = DigitsValue(line);
      if (indexed(current)) StoreI32(entry(current), static_cast<std::int32_t>(noted));
    } else if (StartsWith(upper, "ART=")) {
      record.kind = static_cast<unsigned char>(DigitsValue(line) & 0xFF);
    } else if (StartsWith(upper, "DEF=")) {
      record.defaultButton = static_cast<unsigned char>(DigitsValue(line) & 0xFF);
    } else {
      record.AddText(line.empty() ? std::string_view(" ") : std::string_view(line));
    }
  }
  ok = ok && !in.bad();
  ok = ok && std::fseek(out, 0, SEEK_SET) == 0 && std::fwrite(index, 1, sizeof index, out) == sizeof index;
  ok = closer.Close() && ok;
  if (!ok || std::rename(temporary.c_str(), target.c_str()) != 0) {
    DeleteIfExists(temporary);
    return false;
  }
  return true;
}

bool CompileMessageSourceIfPresent(const std::string& workingDirectory, DateNumber today) {
  const std::string source = AddBackslash(workingDirectory) + kMsgSourceName;
  if (!FileThere(source)) return false;
  return CompileMsgFile(source, AddBackslash(workingDirectory) + kMsgFileName, workingDirectory, today);
}

}  // namespace tessaro
