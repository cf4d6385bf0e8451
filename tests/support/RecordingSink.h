// A message sink for tests: records every box instead of showing it.
#pragma once

#include <string>
#include <vector>

#include "platform/MessageSink.h"

struct RecordedMessage {
    std::string text;
    MessageIcon icon;
    bool operator==(const RecordedMessage&) const = default;
};

class RecordingSink : public MessageSink {
public:
    void ShowMessage(const std::string& text, MessageIcon icon, MessageId id) override {
        messages.push_back({text, icon});
        ids.push_back(id);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& m : messages) out.push_back(m.text);
        return out;
    }
    std::vector<RecordedMessage> messages;
    std::vector<MessageId> ids;  // the kind of each message, in the same order
};
