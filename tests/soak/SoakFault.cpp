/*
 * Picks a random fault for a planned run, turns it into options for the virtual board and predicts
 * whether the run will meet it. ChooseFault aims by the forecast: reply positions count from 1,
 * closed lines count commands, and verify errors name a unit's address. Hits must judge by the
 * same forecast, because the soak expects success exactly when it returns false.
 */
#include "tests/soak/SoakFault.h"

#include <cstdio>

#include "programming/DeviceTable.h"
#include "programming/Protocol.h"

namespace {

uint64_t Uniform(std::mt19937& random, uint64_t from, uint64_t to) {
    return std::uniform_int_distribution<uint64_t>(from, to)(random);
}

std::string Hex(uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

bool UncomparedIdentityByte(uint64_t position) {
    return position > static_cast<uint64_t>(IDENTITY_COMPARED) && position <= static_cast<uint64_t>(IDENTITY_LENGTH);
}

}  // namespace

const char* FaultName(FaultKind kind) {
    // Indexed by the enum's value, so the order must follow FaultKind.
    static const char* const names[kFaultKinds] = {"none", "silence", "wrong byte", "result error", "verify error",
                                                   "closed line"};
    return names[static_cast<int>(kind)];
}

Fault ChooseFault(std::mt19937& random, const RunPlan& plan, const RunForecast& forecast) {
    // Weights of none, silence, wrong byte, result error, verify error, closed line.
    std::discrete_distribution<int> weights{15, 20, 20, 15, 15, 15};
    Fault fault;
    fault.kind = static_cast<FaultKind>(weights(random));
    const uint64_t total = forecast.replies.size();
    switch (fault.kind) {
    case FaultKind::None: break;
    // The last three positions lie past the final reply, so the fault misses: with 40 replies, 41
    // to 43 do.
    case FaultKind::Silence: fault.position = Uniform(random, 1, total + 3); break;
    case FaultKind::WrongByte: {
        fault.position = Uniform(random, 1, total + 3);
        const uint8_t right = fault.position <= total ? forecast.replies[fault.position - 1] : 0;
        // An identity byte with its top bit set matches no other board.
        const uint8_t flip = fault.position <= static_cast<uint64_t>(IDENTITY_COMPARED)
                                 ? 0x80
                                 : static_cast<uint8_t>(Uniform(random, 1, 255));
        // flip is never zero, so the injected value differs from the right one; 0x80 turns 0x41
        // into 0xC1.
        fault.value = static_cast<uint8_t>(right ^ flip);
        break;
    }
    case FaultKind::ResultError: {
        std::vector<uint64_t> results;
        // The forecast holds a RESULT_OK for every write, so a run that writes something leaves
        // this list non-empty.
        for (uint64_t i = 0; i < total; ++i)
            if (forecast.replies[i] == RESULT_OK) results.push_back(i + 1);
        fault.position = results[Uniform(random, 0, results.size() - 1)];
        static const uint8_t kErrors[] = {RESULT_ADDRESS_ERROR, RESULT_VERIFY_ERROR, RESULT_CHECKSUM_ERROR};
        fault.value = kErrors[Uniform(random, 0, 2)];
        break;
    }
    case FaultKind::VerifyError: {
        // Mostly a unit the run writes; else the unit past the last one written.
        const uint32_t unit = plan.memory == Memory::Eeprom ? EEPROM_BLOCK : 2 * DeviceTable[plan.row].pageWords;
        const std::vector<uint32_t> written(forecast.written.begin(), forecast.written.end());
        // Three draws in four pick a written unit. The set is sorted, so back() is the highest
        // address and the unit above it is not written.
        fault.address =
            Uniform(random, 0, 3) > 0 ? written[Uniform(random, 0, written.size() - 1)] : written.back() + unit;
        break;
    }
    case FaultKind::ClosedLine: fault.position = Uniform(random, 1, forecast.commands); break;
    }
    return fault;
}

std::vector<std::string> BoardOptions(const Fault& fault, Memory memory) {
    switch (fault.kind) {
    case FaultKind::None: return {};
    case FaultKind::Silence: return {"--silent-at", std::to_string(fault.position)};
    case FaultKind::WrongByte:
    case FaultKind::ResultError: {
        char value[8];
        // Two hex digits follow the decimal position: value 0x5A at position 12 gives "12:5A".
        std::snprintf(value, sizeof value, "%02X", fault.value);
        return {"--wrong-byte", std::to_string(fault.position) + ":" + value};
    }
    case FaultKind::VerifyError:
        return {memory == Memory::Flash ? "--verify-error-page" : "--verify-error-block", Hex(fault.address)};
    case FaultKind::ClosedLine: return {"--close-after", std::to_string(fault.position)};
    }
    return {};
}

bool Hits(const Fault& fault, const RunForecast& forecast) {
    const uint64_t total = forecast.replies.size();
    switch (fault.kind) {
    case FaultKind::None: return false;
    case FaultKind::Silence: return fault.position <= total;
    case FaultKind::WrongByte: return fault.position <= total && !UncomparedIdentityByte(fault.position);
    // ChooseFault takes the position from the forecast's own results, so it lies within the run.
    case FaultKind::ResultError: return true;
    case FaultKind::VerifyError: return forecast.written.contains(fault.address);
    // A line that closes after the last command lets the run finish: with 5 commands, position 4
    // meets it and 5 does not.
    case FaultKind::ClosedLine: return fault.position < forecast.commands;
    }
    return false;
}
