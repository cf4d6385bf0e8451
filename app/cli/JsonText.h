// Text as a JSON string literal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Quoted, with quotes, backslashes and control characters escaped (CR LF
// stay in the text as \r\n). UTF-8 passes as it is; a byte that does not
// belong to a well-formed UTF-8 sequence becomes U+FFFD, so that a line
// holding it still parses.
std::string JsonString(std::string_view text);

// Reading back the lines this program writes (a run's events, as a child
// process hands them over): the raw value of member `name` of a flat object,
// a string still quoted; nothing when the object has no such member.
std::optional<std::string_view> JsonMember(std::string_view object, std::string_view name);
// The text of a string member (JsonString undone); empty when absent.
std::string JsonText(std::string_view object, std::string_view name);
