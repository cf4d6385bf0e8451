// What a boot loader that accepts every command answers, byte by byte, to the
// bytes the PC sends: the reference that fuzzed replies are judged against,
// and the responder that makes well-formed reply streams for the seed corpus.
// It checks the PC's side too: a byte that starts no command, or a command
// shaped for another page size, leaves it confused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A reply byte r is as expected when (r & mask) == (value & mask): the PC
// looks at only part of some replies (the identity past its seventh byte).
struct ExpectedByte {
    uint8_t value;
    uint8_t mask;
};

class ReplyModel {
public:
    // `row`: the board (DeviceTable row 1..4) whose identity and page size it plays.
    explicit ReplyModel(int row);

    // Takes one byte from the PC; appends the board's answer to it, if any.
    void Take(uint8_t byte, std::vector<ExpectedByte>& answer);

    bool BetweenCommands() const { return phase_ == Phase::Command; }
    bool Confused() const { return phase_ == Phase::Confused; }

private:
    enum class Phase { Command, Identify, Address, SwitchPort, Data, Checksum, Confused };

    void AnswerIdentity(std::vector<ExpectedByte>& answer, int settingMask, uint8_t setting) const;

    int row_;
    Phase phase_ = Phase::Command;
    uint8_t command_ = 0;
    size_t taken_ = 0;        // bytes of the current phase taken so far
    size_t dataLength_ = 0;   // payload bytes of the current write
    size_t pieceLength_ = 0;  // payload bytes per acknowledged piece
};

// The board row (1..4) whose identity the first seven reply bytes give, or 0.
int RowOfIdentity(const uint8_t* replies, size_t count);

// True when `replies` begins with bytes as `expected`.
bool Answers(const std::vector<ExpectedByte>& expected, const uint8_t* replies, size_t count);
