/*
 * Lists the device table's boards for detection, leaving out row 0, which is no board.
 */
#include "programming/KnownBoards.h"

#include "programming/DeviceTable.h"

std::vector<KnownBoard> KnownBoards() {
    std::vector<KnownBoard> boards;
    for (int row = 1; row < DEVICE_COUNT; ++row)
        boards.push_back({row, DeviceTable[row].name, DeviceSerialNumber[row]});
    return boards;
}
