/*
 * Turns the JSON lines a run wrote into events that tests can compare, checking their shape on the
 * way. JsonEvents holds each line against the key tables and records deviations as non-fatal
 * failures, so it still returns whatever parsed as an event. MessageLines, ResultEvent and
 * ResultOk take such a list and pick from it by name through EventsNamed, which keeps the order of
 * output.
 */
#include "tests/cli/CliEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace {

// Compared as whole lists, so a missing, extra or reordered key fails.
const std::map<std::string, std::vector<std::string>> kEventKeys = {
    {"message", {"event", "icon", "text"}},
    {"progress", {"event", "caption", "position", "total", "percent"}},
    {"entry", {"event", "index", "text", "item", "path", "device", "by_id", "usb_id", "product", "serial"}},
    {"image", {"event", "format", "result", "size", "lowest", "highest"}},
    {"cells", {"event", "runs"}},
    {"result", {"event", "ok"}},
};
const std::vector<std::string> kRunResultKeys = {"event", "ok", "outcome", "stage", "address"};

}  // namespace

std::vector<JsonValue> JsonEvents(const std::string& out) {
    std::vector<JsonValue> events;
    // std::getline also yields a last line that lacks its newline, so a cut-off end has to be
    // caught here.
    EXPECT_TRUE(!out.empty() && out.back() == '\n') << "output does not end with a whole line";
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const std::optional<JsonValue> value = ParseJson(line);
        if (!value || value->kind != JsonValue::Kind::Object || !value->Has("event")) {
            ADD_FAILURE() << "not a JSON event: " << line;
            continue;
        }
        const auto keys = kEventKeys.find((*value)["event"].text);
        if (keys == kEventKeys.end()) {
            ADD_FAILURE() << "unknown event: " << line;
        } else if (keys->first == "result") {
            // A run adds how it ended, and where it failed.
            const std::vector<std::string> given = value->Keys();
            // Prefixes of two to five keys pass: event, ok, outcome does, while event, ok, stage
            // fails at the third key. The size test comes first because std::equal would otherwise
            // read past the end of kRunResultKeys.
            EXPECT_TRUE(given.size() <= kRunResultKeys.size() &&
                        std::equal(given.begin(), given.end(), kRunResultKeys.begin()) && given.size() >= 2)
                << line;
        } else {
            EXPECT_EQ(value->Keys(), keys->second) << line;
        }
        // Events with an unknown name or wrong keys are kept too; only lines that are no event
        // object are dropped.
        events.push_back(*value);
    }
    EXPECT_TRUE(!events.empty() && events.back()["event"].text == "result") << "no result event last:\n" << out;
    if (!events.empty()) {
        for (size_t i = 0; i + 1 < events.size(); ++i)
            EXPECT_NE(events[i]["event"].text, "result") << "a result event before the end";
    }
    return events;
}

std::vector<JsonValue> EventsNamed(const std::vector<JsonValue>& events, const std::string& name) {
    std::vector<JsonValue> named;
    for (const JsonValue& e : events)
        if (e["event"].text == name) named.push_back(e);
    return named;
}

std::vector<std::string> MessageLines(const std::vector<JsonValue>& events) {
    std::vector<std::string> lines;
    for (const JsonValue& e : EventsNamed(events, "message")) lines.push_back(e["icon"].text + ":" + e["text"].text);
    return lines;
}

JsonValue ResultEvent(const std::vector<JsonValue>& events) {
    const std::vector<JsonValue> results = EventsNamed(events, "result");
    // No result, or more than one, gives a default JsonValue.
    return results.size() == 1 ? results[0] : JsonValue{};
}

bool ResultOk(const std::vector<JsonValue>& events) {
    const std::vector<JsonValue> results = EventsNamed(events, "result");
    return results.size() == 1 && results[0]["ok"].kind == JsonValue::Kind::Bool && results[0]["ok"].boolean;
}

std::string Fixture(const std::string& name) { return std::string(TAVRIN_FIXTURES_DIR) + "/" + name; }
