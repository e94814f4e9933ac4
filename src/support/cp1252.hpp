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

// The pieces of the two conversions, for callers that convert character by character.
char32_t Cp1252CodePoint(unsigned char b);
// False when code page 1252 has no byte for the character.
bool Cp1252ByteFor(char32_t cp, unsigned char& b);
void AppendUtf8(std::string& out, char32_t cp);
// The length of the UTF-8 sequence at `s[i]` (i < s.size()) with its character in `cp`; 0 when
// no valid sequence starts there.
std::size_t DecodeUtf8At(std::string_view s, std::size_t i, char32_t& cp);

}  // namespace tessaro
