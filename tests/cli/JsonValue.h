// A small JSON reader for the tests: enough to check that every line the
// command line writes is one well-formed JSON value, and to read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text;  // a string's value, or a number as written
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;  // in the order written

    bool Has(const std::string& key) const;
    // The member `key`; throws std::out_of_range when there is none.
    const JsonValue& operator[](const std::string& key) const;
    // A number without fraction or exponent; throws for anything else.
    int64_t Integer() const;
    // The names of the members, in order.
    std::vector<std::string> Keys() const;
};

// The one value `text` holds (blanks around it allowed); nothing when the
// text is not exactly one well-formed JSON value.
std::optional<JsonValue> ParseJson(std::string_view text);
