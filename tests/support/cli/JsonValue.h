// The tests read every line the command line writes with nlohmann's JSON
// reader: a line must be one well-formed JSON value to be read at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// Keeps an object's members in the order written, which the event checks
// look at.
using JsonValue = nlohmann::ordered_json;

// The one value `text` holds (blanks around it allowed); nothing when the
// text is not exactly one well-formed JSON value, or when an object in it
// names a member twice.
std::optional<JsonValue> ParseJson(std::string_view text);

// A number without fraction or exponent; throws for anything else.
int64_t Integer(const JsonValue& value);

// The names of an object's members, in order.
std::vector<std::string> Keys(const JsonValue& object);
