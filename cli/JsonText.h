// Text as a JSON string literal, in the form every --json line has had:
// the lines are read by scripts that may compare them byte for byte.
// nlohmann's dump() cannot give that form (it writes \b and \f, lowercase
// \u001f, passes DEL raw and gives one U+FFFD for a cut sequence where this
// gives one a byte), so the writer keeps its own; the lines are read with
// nlohmann (BoardSet, the tests).
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Quoted, with quotes, backslashes and control characters escaped (CR LF
// stay in the text as \r\n; the C1 controls U+0080 to U+009F too, so that a
// line shown on a terminal controls nothing). UTF-8 passes as it is; a byte
// that does not belong to a well-formed UTF-8 sequence becomes U+FFFD, so
// that a line holding it still parses.
std::string JsonString(std::string_view text);


// A whole value in that form: objects in their members' order, strings as
// JsonString writes them, numbers, true, false and null as JSON has them.
std::string JsonText(const nlohmann::ordered_json& value);
