// support/cp1252: conversion between the core's code page 1252 texts and UTF-8 at the edges
// (terminal, JSON, GUI widgets).
#pragma once

#include <string>
#include <string_view>

namespace tessaro {

std::string Cp1252ToUtf8(std::string_view s);
// False when `s` is not valid UTF-8 or holds a character that code page 1252 cannot store;
// `out` then holds what was converted before the offending character.
bool Utf8ToCp1252(std::string_view s, std::string& out);

}  // namespace tessaro
