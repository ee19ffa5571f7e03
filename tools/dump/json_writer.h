#pragma once
// Minimal JSON output: strings escaped for JSON and made valid UTF-8.
#include <string>
#include <string_view>

namespace dump {

// Appends `text` as a JSON string literal. Quotes, backslashes and control
// characters are escaped; other characters stay UTF-8. Bytes that are not
// valid UTF-8 become U+FFFD, so the output is always valid JSON.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace dump
