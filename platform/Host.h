// The few services of the window that UI-free code needs: the message box.
// The window shows it with wx; tests record it; the command line prints it.
#pragma once

#include <string>

enum class MessageIcon {
    Warning,      // plain OK box: file, protocol and programming errors
    Error,        // the link's driver and send errors
    Information,  // end messages
};

// Every report to the user is one modal OK box whose caption is the
// application title. Texts are UTF-8.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const std::string& text, MessageIcon icon) = 0;
};
