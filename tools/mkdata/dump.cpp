// Dumping a data directory: every record of each fileblock as one JSON line, in the order of
// the data file, with the record reference.
#include <cstring>

#include "bankdir/bank_data.hpp"
#include "bankdir/records.hpp"
#include "cli/json.hpp"
#include "cli/record_json.hpp"
#include "isam/fileblock.hpp"
#include "mkdata.hpp"
#include "support/files.hpp"

namespace tessaro::mkdata {

namespace {

// Dump checks the requested name, then for each selected fileblock (BLZ before Sepa_Mini when both
// are wanted) opens its data and index files through OpenNamed and walks record references from 1
// to RecordCount, writing one JSON object per line. The bank directory maps each record straight
// onto a BankRecord, while the reference database records are read by type and shown as validity,
// country, rule line or raw hex. An open failure names the data or the index file according to
// where the problem was found, and stops Dump; the bank records may already have been written by
// then.
bool OpenNamed(isam::Fileblock& fb, const std::string& dir, const char* name, const char* dataExt,
               const char* indexExt, std::string& error) {
  const std::string base = AddBackslash(dir) + name;
  const isam::OpenResult r = isam::OpenFileblockFiles(fb, base + "." + dataExt, base + "." + indexExt);
  if (r.ok()) return true;
  error = base + "." + (r.inIndex ? indexExt : dataExt) + " " + isam::ProblemText(r.problem);
  return false;
}

// The line is assembled first and written with one fwrite, so each record reaches the stream as a
// whole line.
void Emit(std::FILE* out, const cli::JsonObject& o) {
  const std::string line = o.str() + "\n";
  std::fwrite(line.data(), 1, line.size(), out);
}

// Two lowercase digits per byte, high nibble first; a byte of 0x3A becomes "3a".
std::string Hex(std::string_view bytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string h;
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    h.push_back(kDigits[u >> 4]);
    h.push_back(kDigits[u & 15]);
  }
  return h;
}

void DumpBankDirectory(const isam::Fileblock& fb, std::FILE* out) {
  for (RecordRef ref = 1; ref <= fb.RecordCount(); ++ref) {
    BankRecord r;
    // A reference that cannot be read into a BankRecord produces no line at all.
    if (!isam::GetRecord(fb, ref, &r, sizeof r)) continue;
    cli::JsonObject o;
    o.Text("fileblock", kBankDirectoryName).Int("ref", ref);
    cli::AddBankRecord(o, r);
    Emit(out, o);
  }
}

void DumpReferenceDb(const isam::Fileblock& fb, std::FILE* out) {
  for (RecordRef ref = 1; ref <= fb.RecordCount(); ++ref) {
    const std::string_view bytes = isam::RecordBytes(fb, ref);
    RefRecord r;
    std::size_t length = 0;
    // The record is zeroed so bytes that a shorter variable record does not cover read as zero.
    std::memset(&r, 0, sizeof r);
    cli::JsonObject o;
    o.Text("fileblock", kReferenceDbName).Int("ref", ref);
    // When the record does not fit into RefRecord, the raw length and an error text are written in
    // place of its fields.
    if (!isam::GetVariableRecord(fb, ref, &r, sizeof r, length)) {
      o.Int("length", static_cast<std::int64_t>(bytes.size())).Text("error", "longer than 515 bytes");
      Emit(out, o);
      continue;
    }
    o.Int("type", r.RecordType);
    switch (r.RecordType) {
      case kValidityRecordType: {
        const ValidityRecord v = ValidityOf(r);
        o.Text("valid_from", IsoDate(v.ValidFrom.get())).Text("valid_until", IsoDate(v.ValidUntil.get()));
        break;
      }
      case kCountryRecordType:
        cli::AddCountryEntry(o, CountryOf(r));
        break;
      case kRuleRecordType:
        o.Utf8("rule", FormatRuleLine(ToRuleRecord(r)));
        break;
      // Record types with no known layout are shown as the hex of their raw bytes.
      default:
        o.Text("bytes", Hex(bytes));
        break;
    }
    Emit(out, o);
  }
}

}  // namespace

bool Dump(const std::string& dir, const std::string& fileblock, std::FILE* out, std::string& error) {
  if (!fileblock.empty() && fileblock != kBankDirectoryName && fileblock != kReferenceDbName) {
    error = "unknown fileblock '" + fileblock + "' (BLZ or Sepa_Mini)";
    return false;
  }
  // BLZ is dumped before Sepa_Mini, so a Sepa_Mini open failure still leaves the BLZ lines on the
  // output.
  if (fileblock.empty() || fileblock == kBankDirectoryName) {
    isam::Fileblock fb;
    if (!OpenNamed(fb, dir, kBankDirectoryName, kBankDirectoryDataExt, kBankDirectoryIndexExt, error)) return false;
    DumpBankDirectory(fb, out);
  }
  if (fileblock.empty() || fileblock == kReferenceDbName) {
    isam::Fileblock fb;
    if (!OpenNamed(fb, dir, kReferenceDbName, kReferenceDbDataExt, kReferenceDbIndexExt, error)) return false;
    DumpReferenceDb(fb, out);
  }
  return true;
}

}  // namespace tessaro::mkdata
