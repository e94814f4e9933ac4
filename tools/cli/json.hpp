// tessaro-cli: one JSON object per line; core texts (code page 1252) become UTF-8 here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessaro::cli {

class JsonObject {
 public:
  // `utf8` is already UTF-8 (for instance the caller's own input).
  JsonObject& Utf8(std::string_view key, std::string_view utf8);
  // A core text in code page 1252.
  JsonObject& Text(std::string_view key, std::string_view cp1252);
  JsonObject& Bool(std::string_view key, bool value);
  JsonObject& Int(std::string_view key, std::int64_t value);
  JsonObject& Raw(std::string_view key, std::string_view json);
  JsonObject& TextArray(std::string_view key, const std::vector<std::string>& cp1252);
  std::string str() const { return body_ + "}"; }
  // Starts a new object in the same buffer, keeping its capacity (for callers writing many).
  void Clear() { body_.assign(1, '{'); }
  // The finished object, without a copy; it takes no further members until Clear().
  std::string_view Close() {
    body_.push_back('}');
    return body_;
  }
  // The object so far, for callers that append members of their own after Key().
  std::string& body() { return body_; }
  void Key(std::string_view key);

 private:
  std::string body_ = "{";
};

std::string JsonString(std::string_view utf8);
// Appends the JSON string of `utf8` (invalid UTF-8 becomes U+FFFD) or of a code page 1252 text.
void AppendJsonString(std::string& out, std::string_view utf8);
void AppendJsonCp1252(std::string& out, std::string_view cp1252);

}  // namespace tessaro::cli
