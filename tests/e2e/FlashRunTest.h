// Flash runs that program the greeting application into a chip whose
// application section holds an earlier program of other bytes, so that each
// erase mode leaves its own mark. The switch port's pin is held low, as a
// user holds the button, so that the boot loader stays for the run.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/ChipAndModeTest.h"

// The end message of a Flash run that starts the application.
inline constexpr char kStartMessage[] =
    "プログラミング終了しました。リセットベクタへジャンプします。\n\n"
    "シリアル通信機能はOKボタンをクリックした後に使用可能になります。";

class FlashRunTest : public ChipAndModeTest {
protected:
    // avr-sim with the earlier program under `bootLoaderHex`, and `extra`;
    // Before() is then the Flash as the chip starts with it.
    std::vector<std::string> EarlierProgramArguments(const std::string& bootLoaderHex,
                                                     const std::vector<std::string>& extra = {});
    const Bytes& Before() const { return before_; }

    // After a run that started the application: its greeting, avr-sim's
    // status (no byte from the PC lost) and the Flash it dumped.
    void ExpectGreetingAndFlash(SimulatedChip& chip);

private:
    Bytes before_;
};
