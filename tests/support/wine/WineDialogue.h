// A Windows program of the test build under Wine that a test talks to line by
// line: each request a line on the program's standard input, each answer a
// line on its standard output. Its standard error goes to the test's.
//
//   WineDialogue probe(WindowsPortProbePath(), {});
//   EXPECT_EQ(probe.Ask("open " + com.Name()), "opened");
//
// Link with the CMake target `wine_test_support`.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class WineDialogue {
public:
    // Starts the program (StartWine first). Throws std::runtime_error when
    // it cannot start.
    WineDialogue(const std::string& program, const std::vector<std::string>& args);
    // Ends the talk: closes the program's input and waits for its end,
    // killing it when it has not ended after a generous bound.
    ~WineDialogue();
    WineDialogue(const WineDialogue&) = delete;
    WineDialogue& operator=(const WineDialogue&) = delete;

    void Send(const std::string& line);
    // The program's next line, without its line end. Throws
    // std::runtime_error when none comes within a generous bound or the
    // program has ended.
    std::string Line();
    std::string Ask(const std::string& line) {
        Send(line);
        return Line();
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;   // the program's standard input
    int m_out = -1;  // ... and output
    std::string m_pending;  // read past the last line handed out
};
