// Faults injected into the bytes the board sends: a board that falls silent
// from a given byte on, single bytes that arrive wrong, and noise: bytes that
// answer nothing, sent right after a given byte.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

class ReplyFaults {
public:
    // Reply bytes are counted from 1 over the board's whole life.
    void SilenceFrom(std::uint64_t byteNumber);
    void Replace(std::uint64_t byteNumber, std::uint8_t value);
    // After the byteNumber-th byte, also `noise`, which counts as no reply byte.
    void AddNoise(std::uint64_t byteNumber, std::string noise);

    // The byte that goes on the line in place of the next reply byte, or
    // nothing once the board has fallen silent.
    std::optional<std::uint8_t> Apply(std::uint8_t byte);

    // The number of the byte last passed to Apply.
    std::uint64_t Count() const { return count_; }
    // The noise that follows the byte last passed to Apply; empty for none.
    std::string NoiseAfterLast() const;

private:
    std::uint64_t count_ = 0;
    std::optional<std::uint64_t> silentFrom_;
    std::map<std::uint64_t, std::uint8_t> replacements_;
    std::map<std::uint64_t, std::string> noise_;
};
