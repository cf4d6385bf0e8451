#include "tests/support/cli/JsonValue.h"

#include <set>
#include <stdexcept>

std::optional<JsonValue> ParseJson(std::string_view text) {
    // An ordered object keeps only the last of two members of one name; the
    // event checks must see that there were two.
    std::vector<std::set<std::string>> names;  // of each object being read
    bool twice = false;
    const auto watch = [&](int, JsonValue::parse_event_t event, JsonValue& parsed) {
        if (event == JsonValue::parse_event_t::object_start) names.emplace_back();
        else if (event == JsonValue::parse_event_t::object_end) names.pop_back();
        else if (event == JsonValue::parse_event_t::key) twice |= !names.back().insert(parsed.get<std::string>()).second;
        return true;
    };
    JsonValue value = JsonValue::parse(text, watch, false);
    if (value.is_discarded() || twice) return std::nullopt;
    return value;
}

int64_t Integer(const JsonValue& value) {
    if (!value.is_number_integer()) throw std::invalid_argument("not an integer: " + value.dump());
    return value.get<int64_t>();
}

std::vector<std::string> Keys(const JsonValue& object) {
    std::vector<std::string> keys;
    for (const auto& member : object.items()) keys.push_back(member.key());
    return keys;
}
