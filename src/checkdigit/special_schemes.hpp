// checkdigit/special_schemes: the check-digit algorithms that are not one plain weighted sum:
// digit transformation tables, fixed prefixes, the legacy account number rebuilt with the bank
// code, a digit walk with state, and rules chosen by the account's length. Each works on the
// 10-digit account and returns a MethodResult.
#pragma once

#include "checkdigit/account_digits.hpp"

namespace tessaro::checkdigit {

// Digits 1 to 9 transformed through four rotating tables, modulus 10 complement.
int Transform10(const AccountDigits& account);
// Positions 2 to 7, weights 1, 2; (S - 1) mod 11; check digit at position 8.
int Scheme17(const AccountDigits& account);
// Weights 1, 2, 3 from the first significant digit, each product plus its weight taken mod 11.
int Scheme24(const AccountDigits& account);
// Variant 1 for accounts with two leading zeros, variant 2 for three; the check digit may also
// be the computed value plus 5.
int SchemeB9(int variant, const AccountDigits& account);
// Rebuilds the legacy account number from the bank code's last four digits and parts of the
// account (variant 52 or 53) and checks it in modulus 11; the check digit is position 4.
int EserCheck(int variant, const BankDigits& bank, const AccountDigits& account);
// First variant of method 87: a digit walk with two state bits over positions 4 to 9.
int Scheme87A(const AccountDigits& account);
// Method 57: the rule is chosen by the number in positions 1 and 2.
int Scheme57(const AccountDigits& account);
// Weights 2, 0, 0, 0, 0, 1, 2, 1, 2 on positions 1 to 9, modulus 10 complement.
int Scheme30(const AccountDigits& account);
// Five positions chosen by the number of significant digits, weights 2, 1, 2, 1, 2.
int Scheme75(const AccountDigits& account);
int SchemeC5Short(const AccountDigits& account);
// A fixed prefix in front of account digits makes a 15-digit number, checked with weights 2, 1
// from its right end. `method` is the method number of D1, D4, E2 or C6.
int Prefix15(int method, const AccountDigits& account);
// Method D5: three final rules for customer accounts, modulus 11 for "99" ledger accounts.
int SchemeD5(const AccountDigits& account);
// Method E1: weights on the character codes of the digits.
int SchemeE1(const AccountDigits& account);
// Method 68: positions 4 to 9 or 1 to 9, with a second try without positions 3 and 4.
int Scheme68(const AccountDigits& account);
// Method 97: positions 1 to 9 as a number, mod 11, mod 10.
int Scheme97(const AccountDigits& account);

}  // namespace tessaro::checkdigit
