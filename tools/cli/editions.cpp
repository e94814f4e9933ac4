// Data editions: a data root holds one directory per edition of the bank data, named by the
// edition's valid-from date ("2025-09-08/"). --data names a root or a single edition; with a
// root, --as-of picks the edition that applies on a day.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bankdir/bank_data.hpp"
#include "bankdir/lookups.hpp"
#include "cli.hpp"
#include "json.hpp"
#include "support/dates.hpp"
#include "support/files.hpp"

namespace tessaro::cli {

namespace {

std::string RawDataOption(const ParsedArgs& parsed) {
  if (const auto dir = parsed.Get("--data")) return *dir;
  if (const char* env = std::getenv("TESSARO_DATA"); env != nullptr && *env != '\0') return env;
  return ".";
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return std::move(s).str();
}

// The JSON text of the value of `"key":` in a one-line object that tessaro-mkdata wrote
// ("" when the key is absent): a string with its quotes, an array or object with everything
// inside, or a number or literal.
std::string RawJsonValue(const std::string& json, std::string_view key) {
  // Built by appending: g++ 12 warns falsely (-Wrestrict) on a literal plus a temporary string.
  std::string tag;
  tag.reserve(key.size() + 3);
  tag.append(1, '"').append(key).append("\":");
  const std::size_t at = json.find(tag);
  if (at == std::string::npos) return {};
  const std::size_t begin = at + tag.size();
  int depth = 0;
  bool inString = false;
  for (std::size_t i = begin; i < json.size(); ++i) {
    const char c = json[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') {
        inString = false;
        if (depth == 0) return json.substr(begin, i + 1 - begin);
      }
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') ++depth;
    else if (c == ']' || c == '}') {
      if (depth == 0) return json.substr(begin, i - begin);
      if (--depth == 0) return json.substr(begin, i + 1 - begin);
    } else if (c == ',' && depth == 0) {
      return json.substr(begin, i - begin);
    }
  }
  return {};
}

std::string Unquoted(const std::string& raw) {
  return raw.size() >= 2 && raw.front() == '"' ? raw.substr(1, raw.size() - 2) : std::string();
}

// An edition answers whatever the day; asked about a day outside its validity, it says so,
// since its answers may not be those of that day.
void NoteOutsideValidity(const std::string& dir, DateNumber asOf) {
  BankData data(dir);
  ValidityRecord validity{};
  ReadValidity(data, validity);
  const DateNumber from = validity.ValidFrom.get();
  const DateNumber until = validity.ValidUntil.get();
  if (from > 0 && (asOf < from || asOf > until))
    std::fprintf(stderr, "tessaro-cli: note: the bank data in '%s' is valid from %s to %s, not on %s\n", dir.c_str(),
                 IsoDate(from).c_str(), IsoDate(until).c_str(), IsoDate(asOf).c_str());
}

}  // namespace

bool IsEditionDirectory(const std::string& dir) {
  std::error_code ec;
  return std::filesystem::is_regular_file(AddBackslash(dir) + kBankDirectoryName + "." + kBankDirectoryDataExt, ec);
}

std::vector<EditionDir> EditionsInRoot(const std::string& root) {
  std::vector<EditionDir> editions;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
    const std::string name = entry.path().filename().string();
    DateNumber from = kNoDate;
    if (!ParseIsoDate(name, from) || !IsEditionDirectory(entry.path().string())) continue;
    editions.push_back({name, entry.path().string(), from});
  }
  std::sort(editions.begin(), editions.end(),
            [](const EditionDir& a, const EditionDir& b) { return a.validFrom < b.validFrom; });
  return editions;
}

std::string DataDirectory(const ParsedArgs& parsed) {
  const std::string dir = RawDataOption(parsed);
  const std::optional<std::string> asOfText = parsed.Get("--as-of");
  DateNumber asOf = Today();
  if (asOfText && !ParseIsoDate(*asOfText, asOf)) throw UsageError{"--as-of takes a date YYYY-MM-DD"};
  if (IsEditionDirectory(dir)) {
    if (asOfText) NoteOutsideValidity(dir, asOf);
    return dir;
  }
  const std::vector<EditionDir> editions = EditionsInRoot(dir);
  if (editions.empty()) return dir;  // opening it names what is missing
  const auto after = std::upper_bound(editions.begin(), editions.end(), asOf,
                                      [](DateNumber day, const EditionDir& e) { return day < e.validFrom; });
  if (after == editions.begin()) {
    std::fprintf(stderr, "tessaro-cli: note: every edition in '%s' begins after %s; using the oldest, %s\n",
                 dir.c_str(), IsoDate(asOf).c_str(), editions.front().name.c_str());
    return editions.front().path;
  }
  // The newest edition keeps its own end, as a single edition does.
  if (asOfText && after == editions.end()) NoteOutsideValidity(editions.back().path, asOf);
  return std::prev(after)->path;
}

std::string EditionName(BankData& data) {
  ValidityRecord validity{};
  ReadValidity(data, validity);
  return validity.ValidFrom.get() > 0 ? IsoDate(validity.ValidFrom.get()) : std::string();
}

std::string EditionJsonValue(BankData& data) {
  const std::string name = EditionName(data);
  return name.empty() ? std::string("null") : JsonString(name);
}

std::string ResolveEdition(const ParsedArgs& parsed, const std::string& edition) {
  if (IsEditionDirectory(edition)) return edition;
  return AddBackslash(RawDataOption(parsed)) + edition;
}

int CmdEditions(const Args& args, Output& out) {
  const ParsedArgs parsed = ParseArgs(args, {"--data"}, {});
  if (!parsed.positional.empty()) throw UsageError{"editions takes no arguments"};
  const std::string root = RawDataOption(parsed);
  std::vector<EditionDir> editions;
  if (IsEditionDirectory(root)) {
    BankData data(root);
    editions.push_back({EditionName(data), root, kNoDate});
  } else {
    editions = EditionsInRoot(root);
  }
  if (editions.empty()) {
    std::fprintf(stderr, "tessaro-cli editions: no edition in '%s'\n", root.c_str());
    return kExitFailure;
  }
  for (std::size_t i = 0; i < editions.size(); ++i) {
    const EditionDir& e = editions[i];
    const std::string file = ReadText(AddBackslash(e.path) + "EDITION.json");
    auto raw = [&](std::string_view key) {
      const std::string value = RawJsonValue(file, key);
      return value.empty() ? std::string("null") : value;
    };
    // Within a root an edition gives way to the next one: it ends the day before the next
    // valid-from. The newest keeps the end it was built with.
    std::string until = i + 1 < editions.size() ? JsonString(IsoDate(editions[i + 1].validFrom - 1)) : raw("valid_until");
    if (until == "null") {
      BankData data(e.path);
      ValidityRecord validity{};
      ReadValidity(data, validity);
      if (validity.ValidUntil.get() > 0) until = JsonString(IsoDate(validity.ValidUntil.get()));
    }
    const std::string name = e.name.empty() ? Unquoted(raw("edition")) : e.name;
    JsonObject o;
    if (name.empty()) o.Raw("edition", "null").Raw("valid_from", "null");
    else o.Utf8("edition", name).Utf8("valid_from", name);
    const std::string sources = RawJsonValue(file, "sources");
    o.Raw("valid_until", until)
        .Raw("german_entries", raw("german_entries"))
        .Raw("austrian_entries", raw("austrian_entries"))
        .Raw("rule_records", raw("rule_records"))
        .Raw("sources", sources.empty() ? "[]" : sources);
    out.Line(o.str());
  }
  return kExitOk;
}

}  // namespace tessaro::cli
