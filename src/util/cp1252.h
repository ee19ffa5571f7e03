#pragma once
// Windows-1252, the single-byte code page of the binary GPS formats, the
// place-name tiles and the bitmap font.
#include <string>
#include <string_view>

namespace util {

// Unicode code point of a Windows-1252 byte; 0 for the five undefined codes
// (0x81, 0x8D, 0x8F, 0x90, 0x9D).
char32_t Cp1252ToUnicode(unsigned char byte);

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int UnicodeToCp1252(char32_t cp);

// Windows-1252 bytes to UTF-8; undefined bytes become U+FFFD.
std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1252; characters the code page cannot hold, and malformed
// sequences, become "?".
std::string Utf8ToCp1252(std::string_view utf8);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace util
