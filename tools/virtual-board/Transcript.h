// The record of everything that crossed the line, for the tests and for a
// person looking at a failed run. One line per run of bytes in one direction:
//
//   PC 2A 42 54 4C 44          bytes from the PC, upper-case hex
//   BL 42 4C 30 30 38 38 ...   bytes from the board (the boot loader or its application)
//   -- start application 1     an event the bytes do not show
//
// A PC line also ends where a command ends. Bytes are written as they pass and
// flushed before the board answers and before it waits, so the file can be
// read while the board runs; its last line may still be growing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class Transcript {
public:
    enum class Direction { None, Pc, Board };

    // An empty path records nothing.
    explicit Transcript(const std::string& path);
    ~Transcript();
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

    void Record(Direction direction, std::uint8_t byte);
    void Note(std::string_view text);
    void EndLine();
    void Flush();

private:
    std::FILE* file_ = nullptr;
    Direction current_ = Direction::None;
};
