/*
 * Turns the JSON lines printed by one run into a list of events and checks them against tables of
 * member names and message texts. JsonEvents parses a line, compares its members with the entry
 * for its event, and hands a message that has a code to CheckMessageCode. Violations are reported
 * as non-fatal test failures, so reading goes on and the caller still gets the parsed events. The
 * message and result helpers then filter that list through EventsNamed.
 */
#include "tests/support/cli/CliEvents.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

namespace {

// The members of each event in their order; a name ending in '?' may be left out.
// A run on several boards tags each event of a board with its port and device.
const std::map<std::string, std::vector<std::string>> kEventKeys = {
    {"message", {"event", "port?", "device?", "icon", "text", "code", "step?"}},
    {"progress", {"event", "port?", "device?", "caption", "position", "total", "percent"}},
    {"entry", {"event", "index", "text", "item", "path", "device", "by_id", "usb_id", "product", "serial"}},
    {"image", {"event", "format", "result", "size", "lowest", "highest"}},
    {"cells", {"event", "runs"}},
    // A run adds how it ended, where it failed, why where no message told
    // it, and the board that answered; a run on several boards gives the
    // result of each.
    {"result", {"event", "ok", "outcome?", "stage?", "address?", "reason?", "board?", "boards?"}},
};

// Walks the documented names once, with g at the next given key, so a swapped, repeated or unknown
// key is never stepped over. A result with event, ok, board skips the four optional names after
// ok, matches board at g = 2, skips boards? and ends at 3 of 3.
bool KeysInOrder(const std::vector<std::string>& given, const std::vector<std::string>& documented) {
    size_t g = 0;
    for (const std::string& key : documented) {
        const bool optional = key.back() == '?';
        const std::string name = optional ? key.substr(0, key.size() - 1) : key;
        if (g < given.size() && given[g] == name) ++g;
        else if (!optional) return false;
    }
    // Keys left over are undocumented or out of place: event, ok, extra stops at g = 2 of 3 and
    // fails.
    return g == given.size();
}

// What each message code stands for, told by the text a person reads and the
// icon; a text with a step code shows it in brackets (hexadecimal), as the
// first group of its pattern.
struct MessageKind {
    const char* icon;
    std::regex text;
    // True when the pattern's first group is the step code; otherwise the event must carry no
    // step.
    bool step;
};

// Built on the first call and kept, so the patterns are compiled once rather than for each
// message. A code may have several entries: open-failed comes as a warning or as an error, each
// with its own text.
const std::map<std::string, std::vector<MessageKind>>& MessageKinds() {
    static const std::map<std::string, std::vector<MessageKind>> kinds = {
        {"done", {{"information", std::regex("^プログラミング終了$"), false}}},
        {"done-started", {{"information", std::regex("^プログラミング終了しました。リセットベクタへジャンプします。"), false}}},
        {"interrupted", {{"warning", std::regex("^中断しました。$"), false}}},
        {"timeout", {{"warning", std::regex("^通信タイムアウトエラー\\(([0-9A-F]+)\\)$"), true}}},
        {"no-boot-loader", {{"warning", std::regex("^ブートローダからの応答がありません。$"), false}}},
        {"unexpected-reply", {{"warning", std::regex("^通信エラー\\(([0-9A-F]+)-[0-9A-F]{2}\\)$"), true}}},
        {"send-failed", {{"warning", std::regex("^通信エラー\\(([0-9A-F]+)\\)$"), true}}},
        {"invalid-data", {{"warning", std::regex("^ブートローダから不正なデータを受信しました。$"), false}}},
        {"checksum-error", {{"warning", std::regex("^チェックサムエラー\\(([0-9A-F]+)\\)$"), true}}},
        {"address-error", {{"warning", std::regex("^アドレス範囲エラー\\(([0-9A-F]+)\\)$"), true}}},
        {"verify-error", {{"warning", std::regex("^ベリファイエラー\\(([0-9A-F]+)\\)$"), true}}},
        {"link-error", {{"error", std::regex("^line [0-9]+(\\([0-9]+\\))?: (ドライバ呼び出し|送信)エラー\\([0-9]+\\)$"), false}}},
        {"line-lost", {{"error", std::regex("^line [0-9]+: (ドライバ呼び出し|送信|受信)エラー\\([0-9]+\\)$"), false}}},
        {"open-failed",
         {{"warning", std::regex("^デバイスとの通信ができません。"), false},
          {"error", std::regex("^デバイスが認識できません。"), false}}},
        {"unsupported-device", {{"warning", std::regex("^サポートされたデバイスではありません。$"), false}}},
        {"file-unreadable", {{"warning", std::regex("^ファイルを開くことができません。$"), false}}},
        {"file-format", {{"warning", std::regex("^データフォーマットが不正です。$"), false}}},
        {"file-checksum", {{"warning", std::regex("^チェックサムエラー$"), false}}},
        {"file-too-large", {{"warning", std::regex("^(ファイル)?データがデバイスのサイズを越えています。$"), false}}},
        {"file-changed", {{"warning", std::regex("^ファイルが読み込み中に変更されました。$"), false}}},
        {"range-exceeded", {{"warning", std::regex("^ファイルデータがデバイスのサイズを越えています。$"), false}}},
        {"duplicate-board", {{"warning", std::regex("^複数台の .* が検出されました。"), false}}},
        {"switch-port-set", {{"information", std::regex("^設定終了$"), false}}},
        {"switch-port-failed", {{"information", std::regex("^設定失敗$"), false}}},
    };
    return kinds;
}

// A message's code must be one of the documented ones and fit its icon and
// text, and its step must be the one the text shows.
void CheckMessageCode(const JsonValue& message, const std::string& line) {
    const auto kinds = MessageKinds().find(message.at("code").get<std::string>());
    if (kinds == MessageKinds().end()) {
        ADD_FAILURE() << "unknown message code: " << line;
        return;
    }
    for (const MessageKind& kind : kinds->second) {
        std::smatch shown;
        // The match results point into this string, so it must be a named object that lives as
        // long as shown[1] is used.
        const std::string text = message.at("text").get<std::string>();
        // The patterns start with ^, so a match begins at the start of the text; those without a
        // closing $ accept more text after it.
        if (message.at("icon") != kind.icon || !std::regex_search(text, shown, kind.text)) continue;
        if (kind.step) {
            // The text shows the step in hexadecimal while the event holds it as a number: (1F) in
            // a timeout text needs a step of 31.
            EXPECT_TRUE(message.contains("step") &&
                        Integer(message.at("step")) == std::stoll(shown[1].str(), nullptr, 16))
                << line;
        } else {
            EXPECT_FALSE(message.contains("step")) << line;
        }
        // The first entry that fits decides, even when its step check failed, so the failure below
        // isn't added to it.
        return;
    }
    ADD_FAILURE() << "the text or icon is not one of its code: " << line;
}

}  // namespace

std::vector<JsonValue> JsonEvents(const std::string& out) {
    std::vector<JsonValue> events;
    // getline also returns a last line that lacks its line feed, so output cut off in mid-line has
    // to be caught here.
    EXPECT_TRUE(!out.empty() && out.back() == '\n') << "output does not end with a whole line";
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const std::optional<JsonValue> value = ParseJson(line);
        if (!value || !value->is_object() || !value->contains("event") || !value->at("event").is_string()) {
            ADD_FAILURE() << "not a JSON event: " << line;
            continue;
        }
        const auto keys = kEventKeys.find(value->at("event").get<std::string>());
        if (keys == kEventKeys.end()) {
            ADD_FAILURE() << "unknown event: " << line;
        } else {
            EXPECT_TRUE(KeysInOrder(Keys(*value), keys->second)) << line;
            // A message without a code has already failed the member check, where code is
            // required, so the lookup is skipped for it.
            if (keys->first == "message" && value->contains("code")) CheckMessageCode(*value, line);
        }
        // Events with an unknown name or wrong members are kept too; only lines that aren't events
        // at all were dropped above.
        events.push_back(*value);
    }
    EXPECT_TRUE(!events.empty() && events.back().at("event") == "result") << "no result event last:\n" << out;
    if (!events.empty()) {
        for (size_t i = 0; i + 1 < events.size(); ++i)
            EXPECT_NE(events[i].at("event"), "result") << "a result event before the end";
    }
    return events;
}

std::vector<JsonValue> EventsNamed(const std::vector<JsonValue>& events, const std::string& name) {
    std::vector<JsonValue> named;
    for (const JsonValue& e : events)
        if (e.at("event") == name) named.push_back(e);
    return named;
}

std::vector<std::string> MessageLines(const std::vector<JsonValue>& events) {
    std::vector<std::string> lines;
    for (const JsonValue& e : EventsNamed(events, "message"))
        lines.push_back(e.at("icon").get<std::string>() + ":" + e.at("text").get<std::string>());
    return lines;
}

// The step is written in decimal, unlike in the text: a timeout showing (1F) becomes timeout:31.
std::vector<std::string> MessageCodes(const std::vector<JsonValue>& events) {
    std::vector<std::string> codes;
    for (const JsonValue& e : EventsNamed(events, "message"))
        codes.push_back(e.at("code").get<std::string>() +
                        (e.contains("step") ? ":" + std::to_string(Integer(e.at("step"))) : ""));
    return codes;
}

JsonValue ResultEvent(const std::vector<JsonValue>& events) {
    const std::vector<JsonValue> results = EventsNamed(events, "result");
    return results.size() == 1 ? results[0] : JsonValue{};
}

bool ResultOk(const std::vector<JsonValue>& events) {
    const std::vector<JsonValue> results = EventsNamed(events, "result");
    // Two result events count as not ok, even when both say true.
    return results.size() == 1 && results[0].at("ok") == true;
}

std::string Fixture(const std::string& name) { return std::string(TAVRIN_FIXTURES_DIR) + "/" + name; }
