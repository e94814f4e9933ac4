// impact: what a new edition of the bank data changes, for the banks themselves (every main
// entry that differs) or for the caller's own requests (every derivation that differs).
#include <cstdio>
#include <iostream>
#include <map>

#include "app/data_deriver.hpp"
#include "bankdir/bank_data.hpp"
#include "bankdir/keys.hpp"
#include "cli.hpp"
#include "convert/conversion_context.hpp"
#include "convert/dk_record.hpp"
#include "convert/line_io.hpp"
#include "derive/derive.hpp"
#include "isam/fileblock.hpp"
#include "json.hpp"
#include "support/home_country.hpp"
#include "support/text.hpp"

namespace tessaro::cli {

namespace {

// The main entries (sequence 1) of the German bank codes, by bank code.
std::map<std::int32_t, BankRecord> MainEntries(BankData& data) {
  std::map<std::int32_t, BankRecord> entries;
  const isam::Fileblock* directory = data.BankDirectory();
  isam::Cursor cursor;
  std::string_view key;
  RecordRef ref = 0;
  const std::string country(1, static_cast<char>(kBankCountryGermany));
  // The walk starts at the first key that begins with the German country byte. It stops at the
  // first key that no longer begins with it, or when there are no keys left.
  for (bool more = isam::SearchKey(*directory, cursor, 1, country, key, ref); more && key.substr(0, 1) == country;
       more = isam::NextKey(*directory, cursor, key, ref)) {
    BankRecord r;
    // A record that cannot be read is skipped silently.
    if (!isam::GetRecord(*directory, ref, &r, sizeof r)) continue;
    // Only a key equal to the sequence-1 key built from the record's own bank code is kept. This
    // drops the further sequences of a bank.
    if (key != BankDirectoryKey1(kBankCountryGermany, std::to_string(r.BankCode.get()), 1)) continue;
    // emplace keeps the first record if a bank code shows up twice.
    entries.emplace(r.BankCode.get(), r);
  }
  return entries;
}

// The change names in the order they are reported.
enum Change { kNew, kDeleted, kName, kPlace, kBic, kMethod, kDeletionFlag, kSuccessor, kIbanRule, kChangeCount };
// The order of this array must follow the enum, because `Changes` values index it.
constexpr const char* kChangeNames[kChangeCount] = {"new",    "deleted",       "name",      "place",    "bic",
                                                    "method", "deletion_flag", "successor", "iban_rule"};

// A bank only in the new edition counts solely as new. One only in the old edition counts solely
// as deleted. Otherwise every field that differs is listed.
std::vector<Change> Changes(const BankRecord* before, const BankRecord* after) {
  if (before == nullptr) return {kNew};
  if (after == nullptr) return {kDeleted};
  std::vector<Change> changes;
  // Fields are compared after trimming, so a difference only in padding is not a change.
  auto text = [](const auto& field) { return TrimStr(field.view()); };
  if (text(before->BankName) != text(after->BankName)) changes.push_back(kName);
  if (text(before->Place) != text(after->Place)) changes.push_back(kPlace);
  if (text(before->Bic) != text(after->Bic)) changes.push_back(kBic);
  if (text(before->MethodCode) != text(after->MethodCode)) changes.push_back(kMethod);
  // The deletion flag is compared only as set or not set: values 1 and 2 count as equal.
  if ((before->DeletionFlag != 0) != (after->DeletionFlag != 0)) changes.push_back(kDeletionFlag);
  if (before->SuccessorBankCode.get() != after->SuccessorBankCode.get()) changes.push_back(kSuccessor);
  if (before->IbanRule.get() != after->IbanRule.get()) changes.push_back(kIbanRule);
  return changes;
}

std::string EntryJson(const BankRecord* r) {
  // An absent side, such as the "old" side of a new bank, is written as the JSON literal null.
  if (r == nullptr) return "null";
  JsonObject o;
  o.Text("name", TrimStr(r->BankName.view()))
      .Text("place", TrimStr(r->Place.view()))
      .Text("bic", TrimStr(r->Bic.view()))
      .Text("method_code", r->MethodCode.view())
      .Int("deletion_flag", r->DeletionFlag);
  // A successor bank code of zero or less is written as null.
  if (r->SuccessorBankCode.get() > 0) o.Utf8("successor_bank_code", std::to_string(r->SuccessorBankCode.get()));
  else o.Raw("successor_bank_code", "null");
  o.Int("iban_rule", r->IbanRule.get());
  return o.str();
}

void CompareBanks(BankData& before, BankData& after, const std::string& oldName, const std::string& newName,
                  Output& out) {
  const auto oldEntries = MainEntries(before);
  const auto newEntries = MainEntries(after);
  // This holds the union of the bank codes of both editions, each with pointers into `oldEntries`
  // and `newEntries`. Those maps live until the function returns. Iterating the std::map reports
  // banks in ascending bank code order.
  std::map<std::int32_t, std::pair<const BankRecord*, const BankRecord*>> codes;
  for (const auto& [code, r] : oldEntries) codes[code].first = &r;
  for (const auto& [code, r] : newEntries) codes[code].second = &r;
  std::int64_t changed = 0;
  std::int64_t byChange[kChangeCount] = {};
  for (const auto& [code, pair] : codes) {
    const std::vector<Change> changes = Changes(pair.first, pair.second);
    if (changes.empty()) continue;
    ++changed;
    std::string names = "[";
    for (const Change c : changes) {
      ++byChange[c];
      // A comma goes before every name except the first, which is detected by `names` still being
      // just "[".
      if (names.size() > 1) names += ',';
      names += JsonString(kChangeNames[c]);
    }
    names += ']';
    out.Line(JsonObject()
                 .Utf8("bank_code", std::to_string(code))
                 .Raw("changes", names)
                 .Raw("old", EntryJson(pair.first))
                 .Raw("new", EntryJson(pair.second))
                 .str());
  }
  JsonObject counts;
  // Every kind of change appears in the summary, including those counted zero times.
  for (int c = 0; c < kChangeCount; ++c) counts.Int(kChangeNames[c], byChange[c]);
  // banks_compared is the size of the union. A bank in only one edition counts once.
  out.Line(JsonObject()
               .Raw("summary", JsonObject()
                                   .Utf8("old", oldName)
                                   .Utf8("new", newName)
                                   .Int("banks_compared", static_cast<std::int64_t>(codes.size()))
                                   .Int("changed", changed)
                                   .Raw("by_change", counts.str())
                                   .str())
               .str());
}

// These three fields are exactly the ones Compare checks, so the JSON shows what made a line
// differ.
std::string DerivedJson(const DerivationResult& r) {
  return JsonObject().Text("iban", r.Iban.view()).Text("bic", r.Bic.view()).Text("result_code", r.ResultCode.view()).str();
}

class RequestComparer {
 public:
  // Each context is bound to one edition for the comparer's whole life.
  RequestComparer(BankData& before, BankData& after, Output& out) : out_(out) {
    before_.data = &before;
    after_.data = &after;
  }

  // One request; `home` null: the home country follows from the bank code.
  void Compare(std::int64_t line, const std::string& bank, const std::string& account, const std::uint8_t* home) {
    ++requests_;
    if (home != nullptr) {
      // An explicit home country is set the same way in both contexts.
      before_.country.homeCountry = after_.country.homeCountry = *home;
    } else {
      SetHomeCountryByBankCode(before_.country, TrimStr(bank));
      // The after context copies the before context's country data, so both editions derive under
      // the same home country.
      after_.country = before_.country;
    }
    // Both editions derive the same input. The two result members are overwritten on every
    // request.
    DeriveIban(before_, bank, account, oldResult_);
    DeriveIban(after_, bank, account, newResult_);
    // A request counts as unchanged when IBAN, BIC and result code are all equal. Differences in
    // any other result field are ignored.
    if (oldResult_.Iban.view() == newResult_.Iban.view() && oldResult_.Bic.view() == newResult_.Bic.view() &&
        oldResult_.ResultCode.view() == newResult_.ResultCode.view())
      return;
    ++changed_;
    // Transitions are keyed "OLD->NEW" by result code. Example: result code X before and Y after
    // counts under "X->Y".
    ++byResult_[std::string(oldResult_.ResultCode.view()) + "->" + std::string(newResult_.ResultCode.view())];
    out_.Line(JsonObject()
                  .Int("line", line)
                  .Text("bank_code", bank)
                  .Text("account", account)
                  .Raw("old", DerivedJson(oldResult_))
                  .Raw("new", DerivedJson(newResult_))
                  .str());
  }

  void Summary() {
    JsonObject byResult;
    // byResult_ is a std::map, so transitions come out sorted by their key text.
    for (const auto& [transition, count] : byResult_) byResult.Int(transition, count);
    out_.Line(JsonObject()
                  .Raw("summary", JsonObject()
                                      .Int("requests", requests_)
                                      .Int("changed", changed_)
                                      .Raw("by_result", byResult.str())
                                      .str())
                  .str());
  }

 private:
  Output& out_;
  DeriveContext before_;
  DeriveContext after_;
  DerivationResult oldResult_;
  DerivationResult newResult_;
  std::int64_t requests_ = 0;
  std::int64_t changed_ = 0;
  std::map<std::string, std::int64_t> byResult_;
};

}  // namespace

int CmdImpact(const Args& args, Output& out) {
  const ParsedArgs parsed = ParseArgs(args, {"--data", "--dk"}, {});
  const std::optional<std::string> dkPath = parsed.Get("--dk");
  const std::size_t count = parsed.positional.size();
  // Two positionals compare the banks. A third positional, or --dk with exactly two, compares
  // requests.
  if (count < 2 || count > 3 || (dkPath && count != 2))
    throw UsageError{"impact needs OLD NEW and optionally REQUESTS, - or --dk FILE"};

  // An edition argument that is itself an edition directory is used as given. Otherwise it is
  // taken relative to the data root.
  BankData before(ResolveEdition(parsed, parsed.positional[0]));
  BankData after(ResolveEdition(parsed, parsed.positional[1]));
  if (!OpenDataSet(before, "impact") || !OpenDataSet(after, "impact")) return kExitFailure;
  // An edition without a valid-from date is named by its directory.
  auto name = [](BankData& data) {
    const std::string edition = EditionName(data);
    return edition.empty() ? data.Directory() : edition;
  };

  if (count == 2 && !dkPath) {
    CompareBanks(before, after, name(before), name(after), out);
    return kExitOk;
  }

  const std::string path = dkPath ? *dkPath : parsed.positional[2];
  // Lines end with CR LF, LF or a lone CR, as in every other input of this program.
  FdSource in = path == "-" ? FdSource(0) : FdSource::OpenFile(path);
  if (!in.ok()) {
    std::fprintf(stderr, "tessaro-cli impact: cannot read '%s'\n", path.c_str());
    return kExitFailure;
  }
  LineReader reader(in);

  RequestComparer comparer(before, after, out);
  // The DK split needs a conversion context; its deriver is never called here.
  DataDeriver splitOnly(before);
  ConversionContext dk(splitOnly);
  dk.schnitt = BatchSchnitt();
  // Every DK request is derived with Germany as home country. A pointer to this object is passed
  // on every line.
  static constexpr std::uint8_t kGermany = kHomeGermany;
  std::string line;
  std::string bank;
  std::string account;
  std::string coreBank;
  std::string coreAccount;
  // Every line read is counted, including blank and skipped ones, so reported line numbers match
  // the file.
  std::int64_t number = 0;
  LineStatus status;
  while ((status = reader.Next(line)) == LineStatus::kLine) {
    ++number;
    if (dkPath) {
      // Only the bank code and account of a request line count; a line with a semicolon is
      // the CSV variant, any other the fixed-length one.
      if (TrimStr(line).empty()) continue;
      SplitDkRecord(dk, line.find(';') != std::string::npos ? LineFormat::kCsv : LineFormat::kFixedLength, line);
      // The bank code and account are first prepared with the derivation helpers; both editions
      // then get the same values.
      comparer.Compare(number, BankCodeForDerivation(dk.fields.at(kDkBankCode)),
                       AccountForDerivation(dk.fields.at(kDkAccount)), &kGermany);
      continue;
    }
    // Blank request lines are skipped without output here, unlike in derive.
    if (!SplitRequestLine(line, bank, account)) continue;
    // The lines are UTF-8 like every input of this program; a character outside Windows-1252
    // goes to the derivation as it came, which refuses it.
    if (InputToCore(bank, coreBank) && InputToCore(account, coreAccount))
      comparer.Compare(number, coreBank, coreAccount, nullptr);
    else
      comparer.Compare(number, bank, account, nullptr);
  }
  // A read error stops the run with a failure before any summary is written, so partial counts are
  // never reported.
  if (status == LineStatus::kError) {
    std::fprintf(stderr, "tessaro-cli impact: reading '%s' failed after line %lld\n", path.c_str(),
                 static_cast<long long>(number));
    return kExitFailure;
  }
  comparer.Summary();
  return kExitOk;
}

}  // namespace tessaro::cli
