// Writing the Flash image page by page. Depending on the erase mode and what
// the file gives for a page, the page is written plain (absent bytes as
// 0xFF), written masked (absent bytes keep what the Flash holds), erased, or
// skipped. The boot loader verifies each page it writes.
#include <algorithm>

#include "programming/DeviceTable.h"
#include "programming/EraseMode.h"
#include "programming/Exchange.h"
#include "programming/ImageLoading.h"
#include "programming/ImageWalk.h"
#include "programming/PagePayload.h"
#include "programming/Protocol.h"

namespace {

const CQuellmarkCore::WriteCodes kFlashCodes = {
    .headerSend = 1,
    .headerWait = 1,
    .headerAddressError = 3,
    .pieceSend = 2,
    .pieceWait = 2,
    .checksumSend = 3,
    .resultWait = 3,
    .resultOther = 4,
    .resultError = 1,
};

constexpr unsigned kEraseSend = 12;
constexpr unsigned kEraseWait = 3;
constexpr unsigned kEraseOther = 7;
constexpr unsigned kStartSend = 9;

// The longest page of the four boards (the mega128's 128 words), as the
// cells of a masked write: a data byte and a flag byte each.
constexpr uint32_t kMaxPayload = 2 * 256;

}  // namespace

RunOutcome CQuellmarkCore::ProgramFlash() {
    BeginBusy();
    ImageExtent extent;
    RunOutcome outcome = StartRun(m_strFlashFile, Memory::Flash, extent);
    if (outcome.Succeeded()) {
        const DeviceInfo& device = DeviceTable[m_nDevice];
        const uint32_t pageLength = 2 * static_cast<uint32_t>(device.pageWords);
        const bool fullErase = m_nFlashErase == ERASE_FULL;
        uint32_t size = fullErase ? std::max(extent.size, MemoryBytes(device, Memory::Flash)) : extent.size;
        // The 256 spare cells hold the part of the last page past `size`.
        const std::unique_ptr<ImageBuffer> image = LoadImage(*this, m_strFlashFile, uint64_t{size} + 256, extent);
        if (!image) {
            outcome = RunOutcome::FailedAt(RunStep::ReadFile);
        } else {
            if (size % 2) size += 1;  // whole words
            const std::unique_ptr<ProgressDisplay> progress = CreateProgressDlg(static_cast<int>(size), "FLASH");
            outcome = WalkImage(*this, size, pageLength, *progress,
                                [&](uint32_t page) { return ProgramFlashPage(*image, page, pageLength); });
        }
    }
    EndBusy();

    if (outcome.Succeeded()) {
        if (IsRunFromResetChecked()) {
            ShowMessage("プログラミング終了しました。リセットベクタへジャンプします。\n\n"
                        "シリアル通信機能はOKボタンをクリックした後に使用可能になります。",
                        MessageIcon::Information, {MessageCode::DoneStarted});
            const CommandHeader start = MakeHeader(CMD_START_APPLICATION, 0);
            if (!SendCommand(start.bytes, sizeof start.bytes, kStartSend)) outcome = RunOutcome::FailedAt(RunStep::Start);
        } else {
            ShowMessage("プログラミング終了", MessageIcon::Information, {MessageCode::Done});
        }
    }
    m_link.Close();
    return outcome;
}

bool CQuellmarkCore::ProgramFlashPage(const ImageBuffer& image, uint32_t g, uint32_t n) {
    // The walk stays within the image: its size never exceeds the cells the
    // image was made for, and the 256 spare cells cover the last page.
    const uint16_t* cells = image.Cells() + g;
    PageClass page = ClassifyCells(cells, n);
    // Page erase and full erase rewrite a partly filled page whole. In every
    // other mode (overwrite, or a number no radio button stands for) the bytes
    // the file does not give keep what the Flash holds.
    if (page == PageClass::Partial && (m_nFlashErase == ERASE_PAGE || m_nFlashErase == ERASE_FULL))
        page = PageClass::Full;

    if (page == PageClass::Empty) {
        if (m_nFlashErase != ERASE_FULL) return true;
        const CommandHeader header = MakeHeader(CMD_ERASE_FLASH_PAGE, g);
        if (!SendCommand(header.bytes, sizeof header.bytes, kEraseSend)) return false;
        const int result = WaitReplyByte(kEraseWait);
        if (result == RESULT_OK) return true;
        if (result == RESULT_ADDRESS_ERROR) ShowMessage("アドレス範囲エラー(01)", MessageIcon::Warning, {MessageCode::AddressError, 1});
        else ShowCommError(kEraseOther, result);
        return false;
    }

    const bool masked = page == PageClass::Partial;
    uint8_t payload[kMaxPayload];
    const uint32_t length = BuildPayload(cells, n, masked, payload);
    return WriteUnit(kFlashCodes, masked ? CMD_WRITE_FLASH_MASKED : CMD_WRITE_FLASH_PAGE, g, masked, payload,
                     length, masked ? FLASH_MASKED_PIECE : FLASH_PLAIN_PIECE, DataChecksum(cells, n)) != 0;
}
