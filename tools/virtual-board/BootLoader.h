// The boot loader's side of the serial protocol: takes the PC's bytes one at a
// time and says what the board answers, with no notion of time or of the line.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/virtual-board/BoardMemory.h"
#include "tools/virtual-board/ChipTable.h"

struct BootLoaderSettings {
    unsigned switchPort = 0;                  // index of the pin sampled after reset, 0..15
    std::optional<std::string> identity;      // replaces the identity reply (a fault)
    std::string appGreeting;                  // what the started application sends
    std::set<std::uint32_t> verifyErrorPages;   // Flash page addresses whose writes fail verification
    std::set<std::uint32_t> verifyErrorBlocks;  // EEPROM block addresses likewise
};

// What one received byte leads to.
struct Step {
    std::vector<std::uint8_t> reply;
    bool afterProgramming = false;  // the reply waits for a page or block to be programmed
    bool commandDone = false;
    bool flashChanged = false;
    bool eepromChanged = false;
    std::string note;               // for the transcript; empty when there is nothing to say
};

class BootLoader {
public:
    BootLoader(const Chip& chip, BoardMemory& memory, BootLoaderSettings settings);

    Step Take(std::uint8_t byte);

private:
    enum class Phase { Command, Identify, Address, SwitchPort, Data, Checksum };

    // The memory a write or erase command works on.
    struct Area {
        std::vector<std::uint8_t>& bytes;
        std::size_t unit;   // page or block length
        std::size_t limit;  // one past the highest byte the PC may program
        const std::set<std::uint32_t>& verifyErrors;
    };

    Step StartCommand(std::uint8_t byte);
    Step TakeIdentify(std::uint8_t byte);
    Step AddressComplete();
    Step TakeData(std::uint8_t byte);
    Step FinishWrite(std::uint8_t checksum);
    Step Erase();
    Step StartApplication();
    Step SetSwitchPort(std::uint8_t setting);
    std::string Identity() const;
    std::string TableIdentity() const;

    Area CurrentArea();
    bool EepromCommand() const;
    bool Masked() const;
    std::size_t Unit() const;
    bool AddressValid(const Area& area) const;
    std::size_t PayloadLength() const;
    std::size_t PieceLength() const;

    const Chip& chip_;
    BoardMemory& memory_;
    BootLoaderSettings settings_;

    Phase phase_ = Phase::Command;
    std::uint8_t command_ = 0;
    std::size_t identifyMatched_ = 0;
    std::uint32_t address_ = 0;
    int addressBytes_ = 0;
    std::vector<std::uint8_t> payload_;
    unsigned applicationStarts_ = 0;
};
