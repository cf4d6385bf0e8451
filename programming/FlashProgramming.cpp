// Writing the Flash image page by page. Depending on the erase mode and what
// the file gives for a page, the page is written plain (absent bytes as
// 0xFF), written masked (absent bytes keep what the Flash holds), erased, or
// skipped. The boot loader verifies each page it writes.
#include <algorithm>
#include <vector>

#include "programming/DeviceTable.h"
#include "programming/Exchange.h"
#include "programming/ImageLoading.h"
#include "programming/PageClass.h"
#include "programming/Protocol.h"

namespace {

const CQuellmarkCore::WriteCodes kFlashCodes = {
    1, 1, "アドレス範囲エラー(3)", 2, 2, 3, 3, 4,
    "チェックサムエラー(1)", "アドレス範囲エラー(1)", "ベリファイエラー(1)",
};

constexpr unsigned kEraseSend = 12;
constexpr unsigned kEraseWait = 3;
constexpr unsigned kEraseOther = 7;
constexpr unsigned kStartSend = 9;

enum FlashErase { FLASH_OVERWRITE = 0, FLASH_FULL_ERASE = 1, FLASH_PAGE_ERASE = 2 };

}  // namespace

void CQuellmarkCore::ProgramFlash() {
    BeginBusy();
    uint32_t size = 0;
    if (!MeasureImage(*this, m_strFlashFile, size)) {
        EndBusy();
        return;
    }

    bool success = false;
    std::unique_ptr<ImageBuffer> image;
    std::unique_ptr<ProgressDisplay> progress;
    const bool fullErase = m_nFlashErase == FLASH_FULL_ERASE;

    if (IdentifyDevice()) {
        const DeviceInfo& device = DeviceTable[m_nDevice];
        const uint32_t flashSize = static_cast<uint32_t>(device.flashLast) + 1;
        const uint32_t n = 2 * static_cast<uint32_t>(device.pageWords);  // page length in bytes
        if (n == 0) {
            // The identity matched the row of no board: it has no pages.
            ShowMessage("サポートされたデバイスではありません。", MessageIcon::Warning);
        } else {
            if (fullErase) size = std::max(size, flashSize);
            // The 256 spare cells hold the part of the last page past `size`.
            image = LoadImage(*this, m_strFlashFile, uint64_t{size} + 256, size, size);
        }
        if (image) {
            if (fullErase) size = std::max(size, flashSize);
            else if (size % 2) size += 1;  // whole words
            progress = CreateProgressDlg(static_cast<int>(size), "FLASH");
            success = true;

            std::vector<uint8_t> payload(2 * n);
            uint32_t remaining = size;
            for (uint32_t g = 0; remaining > 0; g += n) {
                const uint32_t share = std::min(remaining, n);
                const uint16_t* cells = image->Cells() + g;
                PageClass page = ClassifyCells(cells, n);
                if (page == PageClass::Partial && m_nFlashErase != FLASH_OVERWRITE) page = PageClass::Full;
                const uint8_t address[3] = {static_cast<uint8_t>(g >> 16), static_cast<uint8_t>(g >> 8),
                                            static_cast<uint8_t>(g)};
                if (page == PageClass::Empty) {
                    if (fullErase) {
                        const uint8_t header[4] = {CMD_ERASE_FLASH_PAGE, address[0], address[1], address[2]};
                        if (!Send(header, sizeof header, kEraseSend)) success = false;
                        else if (const int result = WaitReplyByte(kEraseWait); result != RESULT_OK) {
                            if (result == RESULT_ADDRESS_ERROR)
                                ShowMessage("アドレス範囲エラー(01)", MessageIcon::Warning);
                            else
                                ShowCommError(kEraseOther, result);
                            success = false;
                        }
                    }
                } else {
                    const bool masked = page == PageClass::Partial;
                    const uint32_t length = BuildPayload(cells, n, masked, payload.data());
                    const uint8_t command = masked ? CMD_WRITE_FLASH_MASKED : CMD_WRITE_FLASH_PAGE;
                    const uint32_t piece = masked ? FLASH_MASKED_PIECE : FLASH_PLAIN_PIECE;
                    if (!WriteUnit(kFlashCodes, command, address, masked, payload.data(), length, piece,
                                   DataChecksum(cells, n)))
                        success = false;
                }
                if (!success) break;
                remaining -= share;
                progress->SetProgress(static_cast<int>(g));
            }
        }
    }

    image.reset();
    progress.reset();
    EndBusy();

    if (success) {
        if (IsRunFromResetChecked()) {
            ShowMessage("プログラミング終了しました。リセットベクタへジャンプします。\n\n"
                        "シリアル通信機能はOKボタンをクリックした後に使用可能になります。",
                        MessageIcon::Information);
            const uint8_t start[4] = {CMD_START_APPLICATION, 0x00, 0x00, 0x00};
            Send(start, sizeof start, kStartSend);
        } else {
            ShowMessage("プログラミング終了", MessageIcon::Information);
        }
    }
    m_link.Close();
}
