/*
 * Maps each method number to a procedure that runs one or more weighted-sum or special schemes on
 * the 10-digit account and combines their results into the method's result. kMethods pairs codes
 * with procedures. MakeProcedureTable turns that list at compile time into kProcedures, indexed by
 * the number MethodNumberOf gives, and FindProcedure reads it. RunMethod clears FirstVariantValid,
 * builds a MethodCall around the caller's context and calls the procedure. Methods 13, 50, 63, 76
 * and C7 report back through FirstVariantValid, and C7 also through MethodFlags. Negative results
 * mean failure, and Then tries the next variant only on them.
 */
#include "checkdigit/methods.hpp"

#include <array>
#include <initializer_list>

#include "checkdigit/method_codes.hpp"
#include "checkdigit/special_schemes.hpp"
#include "checkdigit/weighted_sum.hpp"

namespace tessaro::checkdigit {

namespace {

using Scheme = int (*)(int, const AccountDigits&);
// Short names for the schemes. Each takes a parameter-set number (a method code's number, or 1001
// and up) and the digits, and returns a method result.
constexpr Scheme CS10 = SchemeCrossSum10;
constexpr Scheme S10 = SchemeSum10;
constexpr Scheme S11 = SchemeSum11;
constexpr Scheme L11 = SchemeLeft11;
constexpr Scheme M11 = SchemeMod11;

// One step of a Then chain: the scheme to run and the parameter set it reads.
struct Variant {
  Scheme scheme;
  int set;
};

// Variants joined by "then": the next runs only when the previous one gave a negative result;
// the method's result is that of the last variant run.
int Then(const AccountDigits& n, std::initializer_list<Variant> variants) {
  // Starting invalid makes an empty list fail. Untested (1) and unknown (2) also stop the chain,
  // because only negative results move on. For method 49, CS10 set 0 giving -1 and then S10 set 1
  // giving 0 yields 0.
  int r = kMethodInvalid;
  for (const Variant& v : variants) {
    r = v.scheme(v.set, n);
    if (r >= 0) break;
  }
  return r;
}

// Both bounds are inclusive.
bool Between(std::int64_t v, std::int64_t lo, std::int64_t hi) { return v >= lo && v <= hi; }
// Positions count from 1 at the left, and position 10 is the check digit. Zeros in positions 1 and
// 2 mean at most eight significant digits.
bool Begins00(const AccountDigits& n) { return n.At(1) == 0 && n.At(2) == 0; }
bool Begins000(const AccountDigits& n) { return Begins00(n) && n.At(3) == 0; }

// The "position 3 is 9" ledger accounts of several methods.
int LedgerPair(const AccountDigits& n) { return Then(n, {{M11, 1009}, {M11, 10}}); }

// --- Methods with their own sequence ------------------------------------------------------

int Method13(MethodCall& c) {
  // used remembers which digits gave the result, so the closing position-1 test reads the shifted
  // digits when the retry ran.
  AccountDigits used = c.n;
  int r = CS10(13, used);
  // Only the unshifted first variant sets this flag, never the retry.
  if (r == kMethodValid) c.ctx.firstVariantValid = true;
  // The retry runs only after a negative result and only when positions 1 and 2 are zero.
  if (r < 0 && Begins00(c.n)) {
    used = c.n.Shifted(2);
    r = CS10(13, used);
  }
  // A bank code whose fourth digit is 4 rejects any used digits with a nonzero first position.
  // This overrides every earlier result, untested included.
  if (BankDigitsOf(c.bankCode).At(4) == 4 && used.At(1) != 0) r = kMethodInvalid;
  return r;
}

// The shift is applied before the single sum whenever positions 1 and 2 are zero, not only after a
// failure.
int Method26(MethodCall& c) { return M11(26, Begins00(c.n) ? c.n.Shifted(2) : c.n); }

// A copy is edited, so zeroing positions 1 to 3 when position 4 is 9 leaves c.n untouched.
int Method41(MethodCall& c) {
  AccountDigits n = c.n;
  if (n.At(4) == 9)
    for (int p = 1; p <= 3; ++p) n.Set(p, 0);
  return CS10(41, n);
}

// The retry drops three leading zeros and runs only after a negative first result.
int Method50(MethodCall& c) {
  int r = L11(50, c.n);
  if (r == kMethodValid) c.ctx.firstVariantValid = true;
  if (r < 0 && Begins000(c.n)) r = L11(50, c.n.Shifted(3));
  return r;
}

// Position 3 equal to 9 sends the account to the ledger pair, and the other variants never run.
int Method51(MethodCall& c) {
  const AccountDigits& n = c.n;
  if (n.At(3) == 9) return LedgerPair(n);
  const int r = Then(n, {{M11, 51}, {M11, 33}, {CS10, 1008}});
  if (r >= 0) return r;
  if (n.At(10) >= 7) return kMethodInvalid;  // a modulus 7 check digit is at most 6
  return M11(1010, n);
}

// A value above 999999999 has ten significant digits, so its position 1 is nonzero. Shorter
// accounts take the Eser check with the bank's digits.
int Method52(MethodCall& c) {
  return c.n.Value() > 999999999 ? M11(20, c.n) : EserCheck(52, BankDigitsOf(c.bankCode), c.n);
}

int Method53(MethodCall& c) {
  return c.n.Value() > 999999999 ? M11(20, c.n) : EserCheck(53, BankDigitsOf(c.bankCode), c.n);
}

// Same shape as Method13, but the retry needs three leading zeros and shifts by two, and a nonzero
// used position 1 always rejects.
int Method63(MethodCall& c) {
  AccountDigits used = c.n;
  int r = CS10(63, used);
  if (r == kMethodValid) c.ctx.firstVariantValid = true;
  if (r < 0 && Begins000(c.n)) {
    used = c.n.Shifted(2);
    r = CS10(63, used);
  }
  if (used.At(1) != 0) r = kMethodInvalid;
  return r;
}

// The modulus-11 result stands only when it is nonnegative and the account lies outside 9700000000
// to 9799999999. In that range Transform10 decides even after a valid sum: 9712345678 always goes
// to Transform10.
int Method69(MethodCall& c) {
  const AccountDigits& n = c.n;
  int r = M11(69, n);
  if (r < 0 && Begins00(n)) r = M11(69, n.Shifted(2));
  if (r >= 0 && !Between(n.Value(), 9700000000, 9799999999)) return r;
  return Transform10(n);
}

int Method74(MethodCall& c) {
  const AccountDigits& n = c.n;
  int r = CS10(74, n);
  // The half-decade check digit belongs to six-digit accounts only.
  if (r < 0 && n.Significant() == 6) r = CS10(1001, n);
  // Modulus 11 set 4 is the last resort for any length.
  if (r < 0) r = S11(4, n);
  return r;
}

// The retry after a negative result needs only two leading zeros.
int Method76(MethodCall& c) {
  AccountDigits used = c.n;
  int r = M11(76, used);
  if (r == kMethodValid) c.ctx.firstVariantValid = true;
  if (r < 0 && Begins00(c.n)) {
    used = c.n.Shifted(2);
    r = M11(76, used);
  }
  const int kind = used.At(1);  // account kinds 1, 2, 3 and 5 do not exist
  // A forbidden kind also withdraws FirstVariantValid, so the flag never reports a rejected
  // account.
  if (kind == 1 || kind == 2 || kind == 3 || kind == 5) {
    r = kMethodInvalid;
    c.ctx.firstVariantValid = false;
  }
  return r;
}

// Accounts with 9 in position 3 take the ledger pair. Otherwise Scheme87A comes first and three
// modulus-11 sets follow while results stay negative.
int Method87(MethodCall& c) {
  const AccountDigits& n = c.n;
  if (n.At(3) == 9) return LedgerPair(n);
  const int r = Scheme87A(n);
  if (r >= 0) return r;
  return Then(n, {{M11, 33}, {M11, 87}, {M11, 1012}});
}

int Method89(MethodCall& c) {
  const std::int64_t v = c.n.Value();
  int r = Between(v, 10000000, 999999999) ? M11(10, c.n) : M11(89, c.n);
  if (v < 100000 || v > 999999999) r = kMethodUntested;
  return r;
}

// The chain always runs. Position 3 equal to 9 discards its result in favour of set 90.
int Method90(MethodCall& c) {
  const AccountDigits& n = c.n;
  const int r = Then(n, {{M11, 32}, {M11, 33}, {M11, 1002}, {M11, 1003}, {M11, 1004}, {M11, 1011}});
  return n.At(3) == 9 ? M11(90, n) : r;
}

// A digit 1, 2, 3 or 6 in position 8 is accepted without any sum.
int MethodB0(MethodCall& c) {
  const AccountDigits& n = c.n;
  if (n.At(1) == 0 || n.At(1) == 8) return kMethodInvalid;  // ten digits, and no 8 in front
  const int p8 = n.At(8);
  if (p8 == 1 || p8 == 2 || p8 == 3 || p8 == 6) return kMethodValid;
  return M11(6, n);
}

// Position 1 nonzero, or positions 1 to 5 reading 02691 to 02699, selects modulus 11 set 20.
// Everything else takes the Eser check variant 53.
int MethodB6(MethodCall& c) {
  const AccountDigits& n = c.n;
  if (Between(n.Number(1, 5), 2691, 2699) || n.At(1) != 0) return M11(20, n);
  return EserCheck(53, BankDigitsOf(c.bankCode), n);
}

// Positions 1–2 of 51 to 59 or positions 1–3 of 901 to 910 pass without a sum. Otherwise a
// negative set-20 result falls through to Transform10.
int MethodB8(MethodCall& c) {
  const AccountDigits& n = c.n;
  if (Between(n.Number(1, 2), 51, 59) || Between(n.Number(1, 3), 901, 910)) return kMethodValid;
  const int r = M11(20, n);
  return r >= 0 ? r : Transform10(n);
}

// Only exactly two leading zeros (eight significant digits) or exactly three (seven) are checked.
// Any other length is invalid.
int MethodB9(MethodCall& c) {
  switch (c.n.LeadingZeros()) {
    case 2: return SchemeB9(1, c.n);
    case 3: return SchemeB9(2, c.n);
    default: return kMethodInvalid;
  }
}

// The Eser check runs only for exactly two leading zeros. Its failure, or any other length, falls
// through to modulus 11 set 20.
int MethodC0(MethodCall& c) {
  int r = kMethodInvalid;
  if (c.n.LeadingZeros() == 2) r = EserCheck(52, BankDigitsOf(c.bankCode), c.n);
  if (r < 0) r = M11(20, c.n);
  return r;
}

// Each later if overwrites r, so the order decides. 4123456789 ends in Transform10, 3xxxxxxxxx in
// CS10, and 7012345678 in untested. A ten-digit account starting with 2 keeps the initial invalid.
int MethodC5(MethodCall& c) {
  const AccountDigits& n = c.n;
  const std::int64_t v = n.Value();
  const int first = n.At(1);
  int r = kMethodInvalid;
  // Six- or nine-digit values whose first significant digit is 1 to 8.
  if (Between(v, 100000, 899999) || Between(v, 100000000, 899999999)) r = SchemeC5Short(n);
  if (first == 1 || first == 4 || first == 5 || first == 6 || first == 9) r = Transform10(n);
  if (first == 3) r = CS10(Code("C5"), n);
  if (Begins00(n) && n.At(3) >= 3 && n.At(3) <= 5) r = kMethodUntested;
  if (n.Number(1, 2) == 70 || n.Number(1, 2) == 85) r = kMethodUntested;
  return r;
}

// The first variant reuses method 63's cross-sum parameters. Bits are ORed into MethodFlags, which
// RunMethod never clears.
int MethodC7(MethodCall& c) {
  const AccountDigits& n = c.n;
  int r = CS10(63, n);
  // Ten significant digits reject the first variant even when its sum matches, which also blocks
  // the retry, because a nonzero position 1 fails Begins00.
  if (n.Value() > 999999999) r = kMethodInvalid;
  if (r == kMethodValid) {
    c.ctx.firstVariantValid = true;
    c.ctx.methodFlags |= kC7FirstVariant;
  }
  if (r < 0 && Begins00(n)) {
    r = CS10(63, n.Shifted(2));
    if (r == kMethodValid) c.ctx.methodFlags |= kC7AfterShift;
  }
  // FirstVariantValid is cleared before the second variant and set again only if that variant is
  // valid. A valid shifted retry leaves it false.
  if (r < 0) {
    c.ctx.firstVariantValid = false;
    r = M11(6, n);
    if (r == kMethodValid) {
      c.ctx.firstVariantValid = true;
      c.ctx.methodFlags |= kC7SecondVariant;
    }
  }
  return r;
}

// --- The table ----------------------------------------------------------------------------

struct MethodRow {
  // code is turned into a number by MethodNumberOf. procedure is called with the MethodCall that
  // RunMethod builds.
  std::string_view code;
  Procedure procedure;
};

// Order does not matter. Each code may appear once, and codes left out get a null procedure and
// report kMethodUnknown.
constexpr MethodRow kMethods[] = {
    {"00", [](MethodCall& c) { return CS10(0, c.n); }},
    {"01", [](MethodCall& c) { return S10(1, c.n); }},
    {"02", [](MethodCall& c) { return S11(2, c.n); }},
    {"03", [](MethodCall& c) { return S10(3, c.n); }},
    {"04", [](MethodCall& c) { return S11(4, c.n); }},
    {"05", [](MethodCall& c) { return S10(5, c.n); }},
    {"06", [](MethodCall& c) { return M11(6, c.n); }},
    {"07", [](MethodCall& c) { return S11(7, c.n); }},
    {"08", [](MethodCall& c) { return CS10(8, c.n); }},
    {"09", [](MethodCall&) -> int { return kMethodUntested; }},
    {"10", [](MethodCall& c) { return M11(10, c.n); }},
    {"11", [](MethodCall& c) { return M11(11, c.n); }},
    {"12", [](MethodCall& c) { return S10(12, c.n); }},
    {"13", Method13},
    {"14", [](MethodCall& c) { return S11(14, c.n); }},
    {"15", [](MethodCall& c) { return M11(15, c.n); }},
    {"16", [](MethodCall& c) { return M11(16, c.n); }},
    {"17", [](MethodCall& c) { return Scheme17(c.n); }},
    {"18", [](MethodCall& c) { return S10(18, c.n); }},
    {"19", [](MethodCall& c) { return M11(19, c.n); }},
    {"20", [](MethodCall& c) { return M11(20, c.n); }},
    {"21", [](MethodCall& c) { return CS10(21, c.n); }},
    {"22", [](MethodCall& c) { return S10(22, c.n); }},
    {"23", [](MethodCall& c) { return M11(23, c.n); }},
    {"24", [](MethodCall& c) { return Scheme24(c.n); }},
    {"25", [](MethodCall& c) { return S11(25, c.n); }},
    {"26", Method26},
    {"27", [](MethodCall& c) { return c.n.Value() < 1000000000 ? CS10(27, c.n) : Transform10(c.n); }},
    {"28", [](MethodCall& c) { return M11(28, c.n); }},
    {"29", [](MethodCall& c) { return Transform10(c.n); }},
    {"30", [](MethodCall& c) { return Scheme30(c.n); }},
    {"31", [](MethodCall& c) { return M11(31, c.n); }},
    {"32", [](MethodCall& c) { return M11(32, c.n); }},
    {"33", [](MethodCall& c) { return M11(33, c.n); }},
    {"34", [](MethodCall& c) { return M11(34, c.n); }},
    {"35", [](MethodCall& c) { return M11(35, c.n); }},
    {"36", [](MethodCall& c) { return M11(36, c.n); }},
    {"37", [](MethodCall& c) { return M11(37, c.n); }},
    {"38", [](MethodCall& c) { return M11(38, c.n); }},
    {"39", [](MethodCall& c) { return M11(39, c.n); }},
    {"40", [](MethodCall& c) { return M11(40, c.n); }},
    {"41", Method41},
    {"42", [](MethodCall& c) { return M11(42, c.n); }},
    {"43", [](MethodCall& c) { return S10(43, c.n); }},
    {"44", [](MethodCall& c) { return M11(44, c.n); }},
    {"45", [](MethodCall& c) { return CS10(45, c.n); }},
    {"46", [](MethodCall& c) { return M11(46, c.n); }},
    {"47", [](MethodCall& c) { return M11(47, c.n); }},
    {"48", [](MethodCall& c) { return M11(48, c.n); }},
    {"49", [](MethodCall& c) { return Then(c.n, {{CS10, 0}, {S10, 1}}); }},
    {"50", Method50},
    {"51", Method51},
    {"52", Method52},
    {"53", Method53},
    {"54", [](MethodCall& c) { return M11(54, c.n); }},
    {"55", [](MethodCall& c) { return M11(55, c.n); }},
    {"56", [](MethodCall& c) { return M11(56, c.n); }},
    {"57", [](MethodCall& c) { return Scheme57(c.n); }},
    {"58", [](MethodCall& c) { return S11(58, c.n); }},
    {"59", [](MethodCall& c) { return CS10(59, c.n); }},
    {"60", [](MethodCall& c) { return CS10(60, c.n); }},
    {"61", [](MethodCall& c) { return CS10(61, c.n); }},
    {"62", [](MethodCall& c) { return CS10(62, c.n); }},
    {"63", Method63},
    {"64", [](MethodCall& c) { return L11(64, c.n); }},
    {"65", [](MethodCall& c) { return CS10(65, c.n); }},
    {"66", [](MethodCall& c) { return c.n.At(2) == 9 ? kMethodValid : M11(66, c.n); }},
    {"67", [](MethodCall& c) { return CS10(67, c.n); }},
    {"68", [](MethodCall& c) { return Scheme68(c.n); }},
    {"69", Method69},
    {"70", [](MethodCall& c) {
       // Positions 4–5 reading 69, or a 5 in position 4, switch to parameter set 6.
       const bool sixNine = c.n.Number(4, 5) == 69 || c.n.At(4) == 5;
       return M11(sixNine ? 6 : 70, c.n);
     }},
    {"71", [](MethodCall& c) { return L11(71, c.n); }},
    {"72", [](MethodCall& c) { return CS10(72, c.n); }},
    {"73", [](MethodCall& c) {
       // Position 3 equal to 9 takes the ledger pair. Otherwise three cross-sum sets are tried in
       // turn.
       return c.n.At(3) == 9 ? LedgerPair(c.n) : Then(c.n, {{CS10, 73}, {CS10, 80}, {CS10, 1002}});
     }},
    {"74", Method74},
    {"75", [](MethodCall& c) { return Scheme75(c.n); }},
    {"76", Method76},
    {"77", [](MethodCall& c) { return Then(c.n, {{M11, 77}, {M11, 1001}}); }},
    {"78", [](MethodCall& c) { return CS10(78, c.n); }},
    {"79", [](MethodCall& c) { return CS10(79, c.n); }},
    {"80", [](MethodCall& c) { return c.n.At(3) == 9 ? LedgerPair(c.n) : Then(c.n, {{CS10, 80}, {S10, 80}}); }},
    {"81", [](MethodCall& c) { return c.n.At(3) == 9 ? LedgerPair(c.n) : M11(32, c.n); }},
    {"82", [](MethodCall& c) { return M11(c.n.Number(3, 4) == 99 ? 10 : 33, c.n); }},
    {"83", [](MethodCall& c) {
       // Positions 3–4 equal to 99 use only set 1009.
       return c.n.Number(3, 4) == 99 ? M11(1009, c.n) : Then(c.n, {{M11, 32}, {M11, 33}, {M11, 1010}});
     }},
    {"84", [](MethodCall& c) {
       return c.n.At(3) == 9 ? LedgerPair(c.n) : Then(c.n, {{M11, 33}, {M11, 84}, {M11, 1004}});
     }},
    {"85", [](MethodCall& c) {
       return c.n.Number(3, 4) == 99 ? M11(85, c.n) : Then(c.n, {{M11, 51}, {M11, 33}, {M11, 1008}});
     }},
    {"86", [](MethodCall& c) { return c.n.At(3) == 9 ? LedgerPair(c.n) : Then(c.n, {{CS10, 86}, {M11, 86}}); }},
    {"87", Method87},
    {"88", [](MethodCall& c) { return M11(c.n.At(3) == 9 ? 1009 : 88, c.n); }},
    {"89", Method89},
    {"90", Method90},
    {"91", [](MethodCall& c) { return Then(c.n, {{M11, 91}, {M11, 1005}, {M11, 1006}, {M11, 1013}}); }},
    {"92", [](MethodCall& c) { return S10(92, c.n); }},
    {"93", [](MethodCall& c) { return Then(c.n, {{M11, 93}, {M11, 1007}}); }},
    {"94", [](MethodCall& c) { return CS10(94, c.n); }},
    {"95", [](MethodCall& c) { return M11(95, c.n); }},
    {"96", [](MethodCall& c) {
       // The chain always runs, but values from 1300000 to 99399999 report untested whatever it
       // found.
       const int r = Then(c.n, {{M11, 19}, {CS10, 0}});
       return Between(c.n.Value(), 1300000, 99399999) ? kMethodUntested : r;
     }},
    {"97", [](MethodCall& c) { return Scheme97(c.n); }},
    {"98", [](MethodCall& c) { return Then(c.n, {{S10, 98}, {M11, 32}}); }},
    {"99", [](MethodCall& c) {
       const int r = M11(99, c.n);
       // Values in this range are valid whatever the sum gave.
       return Between(c.n.Value(), 396000000, 499999999) ? kMethodValid : r;
     }},

    {"A0", [](MethodCall& c) {
       const int r = M11(Code("A0"), c.n);
       // Values below 1000 (at most three significant digits) pass without a sum.
       return c.n.Value() < 1000 ? kMethodValid : r;
     }},
    {"A1", [](MethodCall& c) { return CS10(Code("A1"), c.n); }},
    {"A2", [](MethodCall& c) { return Then(c.n, {{CS10, Code("A2")}, {S11, Code("A2")}}); }},
    {"A3", [](MethodCall& c) { return Then(c.n, {{CS10, Code("A3")}, {M11, Code("A3")}}); }},
    {"A4", [](MethodCall& c) {
       // Positions 3–4 equal to 99 skip the method's own sets and start from modulus 11 set 33.
       if (c.n.Number(3, 4) == 99) return Then(c.n, {{M11, 33}, {M11, 93}, {M11, 1007}});
       return Then(c.n, {{M11, Code("A4")}, {S10, Code("A4")}, {M11, 93}, {M11, 1007}});
     }},
    {"A5", [](MethodCall& c) { return Then(c.n, {{CS10, Code("A5")}, {M11, Code("A5")}}); }},
    {"A6", [](MethodCall& c) { return c.n.At(2) == 8 ? CS10(Code("A6"), c.n) : S10(Code("A6"), c.n); }},
    {"A7", [](MethodCall& c) { return Then(c.n, {{CS10, Code("A7")}, {S10, Code("A7")}}); }},
    {"A8", [](MethodCall& c) {
       // Position 3 equal to 9 takes the ledger pair. Otherwise modulus 11 is tried before the
       // cross sum.
       return c.n.At(3) == 9 ? LedgerPair(c.n) : Then(c.n, {{M11, Code("A8")}, {CS10, Code("A8")}});
     }},
    {"A9", [](MethodCall& c) { return Then(c.n, {{S10, Code("A9")}, {M11, Code("A9")}}); }},

    {"B0", MethodB0},
    {"B1", [](MethodCall& c) { return Then(c.n, {{S10, 5}, {S10, 1}, {CS10, 0}}); }},
    {"B2", [](MethodCall& c) { return c.n.At(1) <= 7 ? S11(2, c.n) : CS10(0, c.n); }},
    {"B3", [](MethodCall& c) { return M11(c.n.At(1) <= 8 ? 32 : 6, c.n); }},
    {"B4", [](MethodCall& c) { return c.n.At(1) == 9 ? CS10(Code("B4"), c.n) : S11(Code("B4"), c.n); }},
    {"B5", [](MethodCall& c) {
       const int r = S10(Code("B5"), c.n);
       // The cross-sum retry is barred for accounts starting with 8 or 9, which keep the first
       // result.
       return r < 0 && c.n.At(1) != 8 && c.n.At(1) != 9 ? CS10(Code("B5"), c.n) : r;
     }},
    {"B6", MethodB6},
    {"B7", [](MethodCall& c) {
       const std::int64_t v = c.n.Value();
       // Only these two value ranges are summed with S10 set 1. All other accounts pass unchecked.
       return Between(v, 1000000, 5999999) || Between(v, 700000000, 899999999) ? S10(1, c.n) : kMethodValid;
     }},
    {"B8", MethodB8},
    {"B9", MethodB9},

    {"C0", MethodC0},
    {"C1", [](MethodCall& c) { return c.n.At(1) == 5 ? M11(Code("C1"), c.n) : Scheme17(c.n); }},
    {"C2", [](MethodCall& c) { return Then(c.n, {{S10, 22}, {CS10, 0}, {S11, 4}}); }},
    {"C3", [](MethodCall& c) { return c.n.At(1) == 9 ? S11(58, c.n) : CS10(0, c.n); }},
    {"C4", [](MethodCall& c) { return c.n.At(1) == 9 ? S11(58, c.n) : M11(15, c.n); }},
    {"C5", MethodC5},
    {"C6", [](MethodCall& c) { return Prefix15(Code("C6"), c.n); }},
    {"C7", MethodC7},
    {"C8", [](MethodCall& c) { return Then(c.n, {{CS10, 0}, {S11, 4}, {S11, 7}}); }},
    {"C9", [](MethodCall& c) { return Then(c.n, {{CS10, 0}, {S11, 7}}); }},

    {"D0", [](MethodCall& c) { return c.n.Number(1, 2) == 57 ? kMethodValid : M11(20, c.n); }},
    {"D1", [](MethodCall& c) { return Prefix15(Code("D1"), c.n); }},
    {"D2", [](MethodCall& c) {
       const int r = Then(c.n, {{M11, Code("D2")}, {CS10, 0}});
       // Scheme68 runs only after both chained variants fail.
       return r >= 0 ? r : Scheme68(c.n);
     }},
    {"D3", [](MethodCall& c) {
       const int r = CS10(0, c.n);
       if (r >= 0) return r;
       // The fallback repeats method 27's split at ten significant digits.
       return c.n.Value() < 1000000000 ? CS10(27, c.n) : Transform10(c.n);
     }},
    {"D4", [](MethodCall& c) { return Prefix15(Code("D4"), c.n); }},
    {"D5", [](MethodCall& c) { return SchemeD5(c.n); }},
    {"D6", [](MethodCall& c) { return Then(c.n, {{S11, 7}, {S10, 3}, {CS10, 0}}); }},
    {"D7", [](MethodCall& c) { return CS10(Code("D7"), c.n); }},
    {"D8", [](MethodCall& c) { return Between(c.n.Value(), 10000000, 99999999) ? kMethodValid : CS10(0, c.n); }},
    {"D9", [](MethodCall& c) { return Then(c.n, {{CS10, 0}, {M11, 10}, {S10, 18}}); }},

    {"E0", [](MethodCall& c) { return CS10(Code("E0"), c.n); }},
    {"E1", [](MethodCall& c) { return SchemeE1(c.n); }},
    {"E2", [](MethodCall& c) { return Prefix15(Code("E2"), c.n); }},
    {"E3", [](MethodCall& c) { return Then(c.n, {{CS10, 0}, {CS10, 21}}); }},
    {"E4", [](MethodCall& c) { return Then(c.n, {{M11, Code("E4")}, {CS10, 0}}); }},
};

// Builds an array with one slot per number from 0 to 248. kProcedures is constexpr, so a throw
// here fails the build for an unparsable or repeated code.
constexpr std::array<Procedure, kHighestMethodNumber + 1> MakeProcedureTable() {
  std::array<Procedure, kHighestMethodNumber + 1> table{};
  for (const MethodRow& row : kMethods) {
    const int number = MethodNumberOf(row.code);
    if (number < 0) throw "unknown method code";
    if (table[static_cast<std::size_t>(number)] != nullptr) throw "method listed twice";
    table[static_cast<std::size_t>(number)] = row.procedure;
  }
  return table;
}
constexpr std::array<Procedure, kHighestMethodNumber + 1> kProcedures = MakeProcedureTable();

}  // namespace

// Out-of-range numbers, and numbers in range that form no code (such as 110, whose digit part is
// 10), give nullptr.
Procedure FindProcedure(int methodNumber) {
  if (methodNumber < 0 || methodNumber > kHighestMethodNumber) return nullptr;
  return kProcedures[static_cast<std::size_t>(methodNumber)];
}

// Only FirstVariantValid is reset; MethodFlags and LastCheckDetail keep what earlier calls left.
// An unknown number returns before any scheme runs. MethodCall holds its own AccountDigits copy,
// so procedures never alter the caller's digits.
int RunMethod(CheckContext& ctx, int methodNumber, std::string_view bankCode, const AccountDigits& account) {
  ctx.firstVariantValid = false;
  const Procedure procedure = FindProcedure(methodNumber);
  if (procedure == nullptr) return kMethodUnknown;
  MethodCall call{ctx, bankCode, account};
  return procedure(call);
}

}  // namespace tessaro::checkdigit
