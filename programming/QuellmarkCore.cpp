/*
 * Implements the core's busy bracket, its paced event dispatch and the handling of the device list
 * through the front end's hooks.
 */
#include "programming/QuellmarkCore.h"

#include "programming/KnownBoards.h"

CQuellmarkCore::CQuellmarkCore() : m_link(*this) {}

CQuellmarkCore::~CQuellmarkCore() = default;

void CQuellmarkCore::BeginBusy() {
    // Set before the window is disabled and cleared after it is enabled again, so the flag covers
    // both hook calls.
    m_bBusy = 1;
    EnableMainWindow(false);
}

void CQuellmarkCore::EndBusy() {
    EnableMainWindow(true);
    m_bBusy = 0;
}

void CQuellmarkCore::DispatchIfDue() {
    if (std::chrono::steady_clock::now() - m_lastDispatch >= kDispatchInterval) DispatchPending();
}

void CQuellmarkCore::DetectDevices() {
    const std::vector<DeviceEntry> entries = BuildDeviceList(KnownBoards(), *this);
    FillDeviceList(entries);
    // Read only after the fill, which changes the selection.
    m_nDevice = SelectedDeviceItem();
}

void CQuellmarkCore::OnSelchangeDevice() {
    m_nDevice = SelectedDeviceItem();
}

std::string CQuellmarkCore::DescribeSelectedDevice() {
    const DeviceEntry entry{SelectedDeviceText(), SelectedDeviceItem()};
    return DescribeEntryDevice(DeviceLocator(m_strIniPath).Locate(entry));
}
