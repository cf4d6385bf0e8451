/*
 * Counts reply bytes and looks up the fault for each number; NoiseAfterLast must follow the Apply
 * it belongs to.
 */
#include "tools/virtual-board/ReplyFaults.h"

#include <algorithm>

void ReplyFaults::SilenceFrom(std::uint64_t byteNumber) {
    // With several silences the earliest wins.
    silentFrom_ = silentFrom_ ? std::min(*silentFrom_, byteNumber) : byteNumber;
}

void ReplyFaults::Replace(std::uint64_t byteNumber, std::uint8_t value) { replacements_[byteNumber] = value; }

// Noise for the same byte is appended in order.
void ReplyFaults::AddNoise(std::uint64_t byteNumber, std::string noise) { noise_[byteNumber] += noise; }

std::string ReplyFaults::NoiseAfterLast() const {
    auto noise = noise_.find(count_);
    return noise == noise_.end() ? std::string() : noise->second;
}

std::optional<std::uint8_t> ReplyFaults::Apply(std::uint8_t byte) {
    ++count_;
    // Silence outranks a replacement, and counting continues through it.
    if (silentFrom_ && count_ >= *silentFrom_) return std::nullopt;
    auto replacement = replacements_.find(count_);
    return replacement == replacements_.end() ? byte : replacement->second;
}
