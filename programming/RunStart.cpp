// What every Flash and EEPROM run does before its first page or block.
#include "programming/DeviceTable.h"
#include "programming/ImageLoading.h"
#include "programming/QuellmarkCore.h"

RunOutcome CQuellmarkCore::StartRun(const std::string& file, Memory memory, ImageExtent& extent) {
    const RunOutcome measured = MeasureImage(*this, file, extent);
    if (!measured.Succeeded()) return measured;
    if (!IdentifyDevice()) return RunOutcome::FailedAt(RunStep::Identify);
    if (m_nDevice == 0) {
        // The identity matched the row of no board: it has no pages and no EEPROM.
        ShowMessage("サポートされたデバイスではありません。", MessageIcon::Warning, {MessageCode::UnsupportedDevice});
        return RunOutcome::FailedAt(RunStep::Device);
    }
    // Only now is the board known, and still nothing has been erased or written.
    if (!FitsMemory(*this, extent.size, MemoryBytes(DeviceTable[m_nDevice], memory)))
        return RunOutcome::FailedAt(RunStep::Range);
    return RunOutcome::Success();
}
