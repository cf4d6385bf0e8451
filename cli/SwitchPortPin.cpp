/*
 * Turns a typed pin name into a list entry and a position in it by searching the dialog's lists in
 * order.
 */
#include "cli/SwitchPortPin.h"

#include <cctype>

#include "programming/SwitchPortPins.h"

namespace {

// Only `given` is upper-cased, so the listed names must be in upper case to match.
bool SameName(const std::string& given, const char* name) {
    size_t i = 0;
    for (; i < given.size() && name[i] != '\0'; ++i)
        if (std::toupper(static_cast<unsigned char>(given[i])) != name[i]) return false;
    // Both must end together: "PD" against PD2 stops at i = 2 with '2' left over, no match.
    return i == given.size() && name[i] == '\0';
}

}  // namespace

std::optional<SwitchPortChoice> FindSwitchPortPin(const std::string& name) {
    for (int entry = 0; entry < SWITCH_PORT_DEVICES; ++entry) {
        const auto& names = SwitchPortNames(entry);
        for (size_t index = 0; index < names.size(); ++index)
            if (SameName(name, names[index])) return SwitchPortChoice{entry, static_cast<int>(index)};
    }
    return std::nullopt;
}
