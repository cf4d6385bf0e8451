// Writing the EEPROM image in 16-byte blocks. Full erase writes every block
// of the EEPROM (absent bytes as 0xFF); overwrite skips blocks without data
// and writes blocks with gaps masked, so that those bytes keep their value.
#include <algorithm>

#include "programming/DeviceTable.h"
#include "programming/Exchange.h"
#include "programming/ImageLoading.h"
#include "programming/PageClass.h"
#include "programming/Protocol.h"

namespace {

const CQuellmarkCore::WriteCodes kEepromCodes = {
    5, 5, "アドレス範囲エラー(4)", 6, 6, 7, 7, 8,
    "チェックサムエラー(2)", "アドレス範囲エラー(2)", "ベリファイエラー(2)",
};

enum EepromErase { EEPROM_OVERWRITE = 0, EEPROM_FULL_ERASE = 1 };

}  // namespace

void CQuellmarkCore::ProgramEeprom() {
    bool success = true;
    BeginBusy();
    uint32_t size = 0;
    if (!MeasureImage(*this, m_strEepromFile, size)) {
        EndBusy();
        return;
    }
    const bool fullErase = m_nEepromErase == EEPROM_FULL_ERASE;

    if (!IdentifyDevice()) {
        success = false;
    } else if (m_nDevice == 0) {
        // The identity matched the row of no board: it has no EEPROM.
        ShowMessage("サポートされたデバイスではありません。", MessageIcon::Warning);
        success = false;
    } else {
        const uint32_t eepromSize = static_cast<uint32_t>(DeviceTable[m_nDevice].eepromSize);
        std::unique_ptr<ImageBuffer> image =
            LoadImage(*this, m_strEepromFile, std::max(size, eepromSize), size, size);
        if (!image) {
            success = false;
        } else {
            if (fullErase) size = std::max(size, eepromSize);
            std::unique_ptr<ProgressDisplay> progress = CreateProgressDlg(static_cast<int>(size), "EEPROM");

            uint16_t cells[EEPROM_BLOCK];
            uint8_t payload[2 * EEPROM_BLOCK];
            uint32_t remaining = size;
            for (uint32_t i = 0; remaining > 0; i += EEPROM_BLOCK) {
                const uint32_t share = std::min<uint32_t>(remaining, EEPROM_BLOCK);
                // Cells past the end of the image read as absent.
                for (uint32_t k = 0; k < EEPROM_BLOCK; ++k)
                    cells[k] = uint64_t{i} + k < image->Count() ? image->Cells()[i + k] : 0xFFFF;
                PageClass block = fullErase ? PageClass::Full : ClassifyCells(cells, share);
                if (block != PageClass::Empty) {
                    const bool masked = block == PageClass::Partial;
                    // The first address byte is 0 for every EEPROM the boards
                    // have; a block beyond 64 KiB carries its true high byte so
                    // that the boot loader refuses it instead of writing it
                    // over the start of the EEPROM.
                    const uint8_t address[3] = {static_cast<uint8_t>(i >> 16), static_cast<uint8_t>(i >> 8),
                                                static_cast<uint8_t>(i)};
                    const uint32_t length = BuildPayload(cells, EEPROM_BLOCK, masked, payload);
                    if (!WriteUnit(kEepromCodes, masked ? CMD_WRITE_EEPROM_MASKED : CMD_WRITE_EEPROM_BLOCK,
                                   address, masked, payload, length, length, DataChecksum(cells, EEPROM_BLOCK))) {
                        success = false;
                        break;
                    }
                }
                remaining -= share;
                progress->SetProgress(static_cast<int>(i));
            }
        }
    }

    // The end message comes while the window is still disabled.
    if (success) ShowMessage("プログラミング終了", MessageIcon::Information);
    EndBusy();
    m_link.Close();
}
