// bankdir/method_code: check-digit method codes as the directory writes them ("00" .. "99",
// "A0" .. "E9") and the method numbers the check-digit framework dispatches on.
#pragma once

#include <string>
#include <string_view>

namespace tessaro {

// "00".."99" give 0..99; a letter A..E (k = 0..4) followed by a digit d gives 100 + 36k + d.
// -1 for anything else.
int MethodNumberFromCode(std::string_view code);
// The code of a method number; "" for a number no code maps to.
std::string MethodCodeFromNumber(int number);

}  // namespace tessaro
