// Writing the EEPROM image in 16-byte blocks. Full erase writes every block
// of the EEPROM (absent bytes as 0xFF); overwrite skips blocks without data
// and writes blocks with gaps masked, so that those bytes keep their value.
#include <algorithm>

#include "programming/DeviceTable.h"
#include "programming/EraseMode.h"
#include "programming/Exchange.h"
#include "programming/ImageLoading.h"
#include "programming/ImageWalk.h"
#include "programming/PagePayload.h"
#include "programming/Protocol.h"

namespace {

const CQuellmarkCore::WriteCodes kEepromCodes = {
    .headerSend = 5,
    .headerWait = 5,
    .headerAddressError = 4,
    .pieceSend = 6,
    .pieceWait = 6,
    .checksumSend = 7,
    .resultWait = 7,
    .resultOther = 8,
    .resultError = 2,
};

}  // namespace

RunOutcome CQuellmarkCore::ProgramEeprom() {
    BeginBusy();
    ImageExtent extent;
    RunOutcome outcome = StartRun(m_strEepromFile, Memory::Eeprom, extent);
    if (outcome.Succeeded()) {
        const uint32_t eepromSize = MemoryBytes(DeviceTable[m_nDevice], Memory::Eeprom);
        const std::unique_ptr<ImageBuffer> image =
            LoadImage(*this, m_strEepromFile, std::max(extent.size, eepromSize), extent);
        if (!image) {
            outcome = RunOutcome::FailedAt(RunStep::ReadFile);
        } else {
            const uint32_t size = m_nEepromErase == ERASE_FULL ? std::max(extent.size, eepromSize) : extent.size;
            const std::unique_ptr<ProgressDisplay> progress = CreateProgressDlg(static_cast<int>(size), "EEPROM");
            outcome = WalkImage(*this, size, EEPROM_BLOCK, *progress,
                                [&](uint32_t block) { return ProgramEepromBlock(*image, block); });
        }
    }

    // The end message comes while the window is still disabled.
    if (outcome.Succeeded()) ShowMessage("プログラミング終了", MessageIcon::Information, {MessageCode::Done});
    EndBusy();
    m_link.Close();
    return outcome;
}

bool CQuellmarkCore::ProgramEepromBlock(const ImageBuffer& image, uint32_t i) {
    // Cells past the end of the image read as absent.
    uint16_t cells[EEPROM_BLOCK];
    for (uint32_t k = 0; k < EEPROM_BLOCK; ++k)
        cells[k] = uint64_t{i} + k < image.Count() ? image.Cells()[i + k] : ImageBuffer::kAbsent;
    // All 16 cells count, also those past the file's end: a block in which
    // the file ends goes out masked in overwrite, so that the EEPROM keeps
    // the bytes after it (calibration values, serial numbers).
    const PageClass block = m_nEepromErase == ERASE_FULL ? PageClass::Full : ClassifyCells(cells, EEPROM_BLOCK);
    if (block == PageClass::Empty) return true;

    const bool masked = block == PageClass::Partial;
    // The first address byte is 0 for every EEPROM the boards have; a block
    // beyond 64 KiB carries its true high byte so that the boot loader
    // refuses it instead of writing it over the start of the EEPROM.
    uint8_t payload[2 * EEPROM_BLOCK];
    const uint32_t length = BuildPayload(cells, EEPROM_BLOCK, masked, payload);
    return WriteUnit(kEepromCodes, masked ? CMD_WRITE_EEPROM_MASKED : CMD_WRITE_EEPROM_BLOCK, i, masked,
                     payload, length, length, DataChecksum(cells, EEPROM_BLOCK)) != 0;
}
