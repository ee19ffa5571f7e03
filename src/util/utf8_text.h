#pragma once
// Checking and repairing UTF-8 taken from files.
#include <string>
#include <string_view>

namespace util {

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or
// code points beyond U+10FFFF).
bool IsValidUtf8(std::string_view text);

// The text with every ill-formed sequence replaced by U+FFFD: one
// replacement for each maximal part of a sequence that could have begun a
// character (so "\xE2\x82" and a lone "\x80" give one each), well-formed
// characters unchanged.
std::string RepairUtf8(std::string_view text);

}  // namespace util
