// Text as a JSON string literal.
#pragma once

#include <string>
#include <string_view>

// Quoted, with quotes, backslashes and control characters escaped (CR LF
// stay in the text as \r\n). UTF-8 passes as it is; a byte that does not
// belong to a well-formed UTF-8 sequence becomes U+FFFD, so that a line
// holding it still parses.
std::string JsonString(std::string_view text);
