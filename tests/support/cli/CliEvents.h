// The --json lines of one run of tavrin-cli, checked as they are read.
#pragma once

#include <string>
#include <vector>

#include "tests/support/cli/JsonValue.h"

// Every line of `out`, parsed. A line that is not one JSON object with the
// members of its event in their documented order, or a last line that is not
// the result event, fails the calling test.
std::vector<JsonValue> JsonEvents(const std::string& out);

std::vector<JsonValue> EventsNamed(const std::vector<JsonValue>& events, const std::string& name);

// "icon:text" of every message event, in order, as TestHost records them.
std::vector<std::string> MessageLines(const std::vector<JsonValue>& events);

// "code" or "code:step" of every message event, in order.
std::vector<std::string> MessageCodes(const std::vector<JsonValue>& events);

// The one result event; an empty value when there is none or more than one.
JsonValue ResultEvent(const std::vector<JsonValue>& events);

// The result event's verdict; false when there is none.
bool ResultOk(const std::vector<JsonValue>& events);

// A firmware file of the committed fixtures.
std::string Fixture(const std::string& name);
