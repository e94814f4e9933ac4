#include "forms/manual_form.hpp"

#include <utility>

#include "bankdir/bank_data.hpp"
#include "bankdir/lookups.hpp"
#include "derive/derive.hpp"
#include "support/digits.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"

namespace tessaro {

namespace {

constexpr std::size_t kBankPlaceWidth = 31;

bool BankDataMissing(BankData* data) { return data == nullptr || data->BankDirectory() == nullptr; }

// SBank1 and SBank2 for a bank record.
void ShowBank(ManualWrites& w, const BankRecord& bank) {
  w.bankName = bank.BankName.str();
  const std::string place = std::string(bank.PostalCode.view()) + ' ' + std::string(bank.Place.view());
  w.bankPlace = TrimStr(Cut(place, kBankPlaceWidth));
}

ManualOutcome CheckBankCodeField(BankData* data, ManualState& state, const ManualFields& fields) {
  ManualOutcome out;
  out.focusTag = kManualBankCodeTag;
  out.writes.iban = "";
  state.explanation.clear();
  const std::string code = CutLeadingZeros(BankCodeFieldEntry(fields.bankCode));
  if (code.size() != 8) {
    out.Refuse(kManualMsgBankCodeNot8);
    return out;
  }
  SetHomeCountryByBankCode(state.country, code);
  out.writes.countryName = HomeCountryName(state.country);  // an 8-digit code always means Germany
  if (BankDataMissing(data)) {
    out.Refuse(kManualMsgBankDataMissing);
    return out;
  }
  const bool found = FindBank(*data, state.country, code, state.bank);
  ShowBank(out.writes, state.bank);
  out.writes.bic = state.bank.Bic.str();  // FindBank completes an 8-character BIC with "XXX"
  if (!found) {
    out.Refuse(kManualMsgBankUnknown, {code});
    return out;
  }
  out.writes.bankCode = code;  // a pasted "370 400 44" comes back without its blanks
  return out;
}

ManualOutcome CheckAccountField(BankData* data, ManualState& state, const ManualFields& fields) {
  ManualOutcome out;
  out.focusTag = kManualAccountTag;
  out.writes.iban = "";
  state.explanation.clear();

  // The home country comes from the bank code field before the account is normalised: a
  // country left from an earlier check would read a German account in 11 places.
  const std::string bank = BankCodeFieldEntry(fields.bankCode);
  SetHomeCountryByBankCode(state.country, bank);
  const bool austria = state.country.homeCountry == kHomeAustria;

  const std::string text = TrimStr(fields.account);
  std::string account;
  // An entry that cannot be a German account goes to the derivation as it stands, which
  // refuses it; filling it into 10 places would answer for another account.
  if (austria) account = AccountTo11(text);
  else if (!AccountEntryTo10(text, account)) account = text;
  if (StrToNum(text) < 10) {
    out.Refuse(kManualMsgAccountTooSmall);
    return out;
  }
  if (BankDataMissing(data)) {
    out.Refuse(kManualMsgBankDataMissing);
    return out;
  }

  // A dialog derives one account at a time: the explanation costs nothing worth saving.
  TraceLog trace(TraceLanguage::kGerman);
  DeriveContext ctx;
  ctx.data = data;
  ctx.country = state.country;
  ctx.trace = &trace;
  DerivationResult& r = state.result;
  DeriveIban(ctx, bank, account, r);
  r.BankCode.assign(bank);
  state.explanation = std::move(trace.steps);

  if (!austria && r.Has(kBankUnknown)) {
    out.Refuse(kManualMsgBankUnknown, {bank});
    return out;
  }
  if (r.Has(kNoIban)) {
    out.Refuse(kManualMsgNoIban, {bank});
    return out;
  }
  if (r.Has(kBankDeletedMark)) {
    out.Refuse(kManualMsgBankDeletedMark, {bank});
    return out;
  }
  out.writes.bic = r.Bic.str();
  if (r.Has(kAccountAmbiguous)) {
    out.Refuse(kManualMsgAccountAmbiguous, {bank, account});
    return out;
  }
  if (r.Has(kAccountInvalid)) {
    out.Refuse(kManualMsgAccountInvalid, {account, r.BankCode.str(), r.MethodCode.str()});
    return out;
  }

  if (r.Has(kAccountChanged)) {
    out.Report(kManualMsgAccountChanged, {account, r.Account.str()});
    out.writes.account = r.Account.str();
  }
  if (r.Has(kBankDeleted)) {
    // Named after the bank of the field, not after whichever bank was read last.
    FindBank(*data, state.country, bank, state.bank);
    out.Report(kManualMsgBankDeleted, {bank, state.bank.BankName.str()});
  }
  if (r.Has(kSuccessorUsed)) out.Report(kManualMsgSuccessorUsed, {r.EnteredBankCode.str(), r.BankCode.str()});
  if (r.Has(kAccountShifted)) out.Report(kManualMsgAccountShifted, {account, r.Account.str()});
  if (r.Has(kEnteredAccountKept)) out.Report(kManualMsgEnteredAccountKept);
  if (r.Has(kAccountSubstituted)) out.Report(kManualMsgAccountSubstituted, {account, AccountTo10(r.Account.view())});
  if (r.Has(kBankCodeDiffers)) out.Report(kManualMsgBankCodeDiffers, {r.EnteredBankCode.str(), r.BankCode.str()});
  out.writes.iban = IbanDisplayText(r.Iban.view(), state.ibanGrouped);
  return out;
}

// Later writes replace earlier ones.
void MergeWrites(ManualWrites& into, const ManualWrites& later) {
  const auto take = [](auto& to, const auto& from) {
    if (from) to = from;
  };
  take(into.bankCode, later.bankCode);
  take(into.account, later.account);
  take(into.bic, later.bic);
  take(into.iban, later.iban);
  take(into.bankName, later.bankName);
  take(into.bankPlace, later.bankPlace);
  take(into.countryName, later.countryName);
}

}  // namespace

ManualState NewManualState(bool ibanGrouped) {
  ManualState state;
  state.ibanGrouped = ibanGrouped;
  return state;
}

ManualWrites ManualSetUpWrites(const ManualState& state) {
  ManualWrites w;
  w.countryName = HomeCountryName(state.country);
  return w;
}

ManualOutcome CheckManualField(BankData* data, ManualState& state, const ManualFields& fields, int tag) {
  switch (tag) {
    case kManualBankCodeTag: return CheckBankCodeField(data, state, fields);
    case kManualAccountTag: return CheckAccountField(data, state, fields);
    default: return ManualOutcome{};
  }
}

ManualOutcome CheckAllManualFields(BankData* data, ManualState& state, const ManualFields& fields) {
  ManualOutcome all;
  ManualFields shown = fields;
  for (int tag : {kManualBankCodeTag, kManualBicTag, kManualIbanTag, kManualAccountTag}) {
    ManualOutcome one = CheckManualField(data, state, shown, tag);
    ApplyManualWrites(shown, one.writes);
    MergeWrites(all.writes, one.writes);
    for (FormMessage& m : one.messages) all.messages.push_back(std::move(m));
    if (one.refused) {
      all.refused = true;
      all.focusTag = one.focusTag;
      break;
    }
  }
  return all;
}

ManualOutcome ManualBankPicked(BankData* data, ManualState& state, const BankRecord& picked) {
  ManualOutcome out;
  out.writes.iban = "";
  state.explanation.clear();
  state.bank = picked;
  // The record's own country decides how its code is written: the dialog's home country may
  // still be Austria from an earlier account check, and 5 places cannot hold a German code.
  const CountryContext recordCountry{picked.Country};
  const std::string code = CutLeadingZeros(BankCodeText(recordCountry, picked.BankCode.get()));
  out.writes.bankCode = code;
  SetHomeCountryByBankCode(state.country, code);
  out.writes.countryName = HomeCountryName(state.country);
  ShowBank(out.writes, picked);

  DeriveContext ctx;
  ctx.data = data;
  ctx.country = state.country;
  DeriveIban(ctx, code, " ", state.result);
  out.writes.bic = state.result.Bic.str();
  return out;
}

ManualOutcome ToggleIbanDisplay(ManualState& state, const ManualFields& fields) {
  ManualOutcome out;
  state.ibanGrouped = !state.ibanGrouped;
  out.writes.iban = IbanDisplayText(fields.iban, state.ibanGrouped);
  return out;
}

std::string IbanDisplayText(std::string_view iban, bool grouped) {
  const std::string electronic = DelChar(TrimStr(iban), ' ');
  return grouped ? GroupBy4(electronic) : electronic;
}

std::string BankCodeFieldEntry(std::string_view text) { return DelChar(TrimStr(text), ' '); }

void ApplyManualWrites(ManualFields& fields, const ManualWrites& writes) {
  if (writes.bankCode) fields.bankCode = *writes.bankCode;
  if (writes.account) fields.account = *writes.account;
  if (writes.bic) fields.bic = *writes.bic;
  if (writes.iban) fields.iban = *writes.iban;
}

}  // namespace tessaro
