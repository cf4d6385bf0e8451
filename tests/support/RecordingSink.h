// A message sink for tests: records every box instead of showing it.
#pragma once

#include <string>
#include <vector>

#include "platform/Host.h"

struct RecordedMessage {
    std::string text;
    MessageIcon icon;
    bool operator==(const RecordedMessage&) const = default;
};

class RecordingSink : public MessageSink {
public:
    void ShowMessage(const std::string& text, MessageIcon icon) override {
        messages.push_back({text, icon});
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& m : messages) out.push_back(m.text);
        return out;
    }
    std::vector<RecordedMessage> messages;
};
