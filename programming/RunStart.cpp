// What every Flash and EEPROM run does before its first page or block.
#include "programming/ImageLoading.h"
#include "programming/QuellmarkCore.h"

RunOutcome CQuellmarkCore::StartRun(const std::string& file, uint32_t& size) {
    const RunOutcome measured = MeasureImage(*this, file, size);
    if (!measured.Succeeded()) return measured;
    if (!IdentifyDevice()) return RunOutcome::FailedAt(RunStep::Identify);
    if (m_nDevice == 0) {
        // The identity matched the row of no board: it has no pages and no EEPROM.
        ShowMessage("サポートされたデバイスではありません。", MessageIcon::Warning, {MessageCode::UnsupportedDevice});
        return RunOutcome::FailedAt(RunStep::Device);
    }
    if (!FitsWireAddresses(*this, size)) return RunOutcome::FailedAt(RunStep::Range);
    return RunOutcome::Success();
}
