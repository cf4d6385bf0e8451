// UART0 of the simulated chip joined to the pty master: bytes from the PC go
// into the UART's receiver, bytes the firmware sends go to the PC.
//
// Flat out, the bridge follows simavr's flow control: it hands the UART bytes
// while the receive FIFO signals XON, so none is ever lost. At line rate it
// plays a 19200 baud 8N1 line instead: one byte each 10-bit frame, and a byte
// that arrives while the chip's receiver already holds three (the two-byte
// buffer and the shift register) is lost, as an overrun loses it on a chip;
// and a byte the chip sends reaches the PC when its frame has ended.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include <simavr/sim_avr.h>

struct avr_irq_t;
struct avr_uart_t;

namespace avrsim {

class UartBridge {
public:
    // Throws std::runtime_error when the chip has no UART0.
    UartBridge(avr_t* avr, int master, bool lineRate);
    UartBridge(const UartBridge&) = delete;
    UartBridge& operator=(const UartBridge&) = delete;

    // Moves what is due in both directions. Call it every quarter frame of
    // chip time or more often.
    void Service();

    // Nothing waits in either direction and nothing has crossed for 1 ms of chip time.
    bool Quiet() const;

    std::uint64_t LostBytes() const { return lost_; }

private:
    static void OnOutput(avr_irq_t* irq, std::uint32_t value, void* param);
    static void OnXon(avr_irq_t* irq, std::uint32_t value, void* param);
    static void OnXoff(avr_irq_t* irq, std::uint32_t value, void* param);

    void CorrectFrameLength();
    void ReadPty();
    void FeedFlowControlled();
    void FeedAtLineRate();
    avr_cycle_count_t FrameStart(std::uint64_t frame) const;
    void Deliver(std::uint8_t byte);
    void ReleaseSent();
    void WritePty();

    avr_t* avr_;
    avr_uart_t* uart_ = nullptr;
    avr_irq_t* input_ = nullptr;
    int master_;
    bool lineRate_;
    bool xon_ = false;
    std::deque<std::uint8_t> fromPc_;
    struct SentByte {
        avr_cycle_count_t arrives;  // the end of its frame
        std::uint8_t byte;
    };
    std::deque<SentByte> onLine_;  // sent by the chip, still on the line
    std::vector<std::uint8_t> toPc_;
    avr_cycle_count_t lastTraffic_ = 0;
    // The line's current burst: when it began and how many frames it has carried,
    // and when the first byte waiting for the line came from the PC (0: before
    // the line was free).
    avr_cycle_count_t burstStart_ = 0;
    std::uint64_t burstFrames_ = 0;
    avr_cycle_count_t readyAt_ = 0;
    std::uint64_t lost_ = 0;
};

}  // namespace avrsim
