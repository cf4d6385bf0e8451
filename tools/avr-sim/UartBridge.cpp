#include "tools/avr-sim/UartBridge.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

#include <simavr/avr_uart.h>

namespace avrsim {

namespace {

// The PC's side of the line: 19200 baud, 8N1, ten bits a byte.
constexpr std::uint64_t kLineBitsPerSecond = 19200;
constexpr std::uint64_t kFrameBits = 10;

// The chip's receiver holds two bytes in its buffer and one in its shift register.
constexpr unsigned kReceiverDepth = 3;

// Bytes read from the pty ahead of the UART, and sent bytes the PC has not read.
constexpr std::size_t kFromPcLimit = 4096;
constexpr std::size_t kToPcLimit = 1 << 20;

// The bytes in the UART's receive FIFO; simavr keeps its FIFO functions to itself.
unsigned ReceiveFifoCount(const avr_uart_t* uart) {
    return (uart->input.write + uart_fifo_fifo_size - uart->input.read) & (uart_fifo_fifo_size - 1);
}

avr_uart_t* FindUart0(avr_t* avr) {
    for (avr_io_t* io = avr->io_port; io; io = io->next) {
        if (io->kind && std::strcmp(io->kind, "uart") == 0 && reinterpret_cast<avr_uart_t*>(io)->name == '0') {
            return reinterpret_cast<avr_uart_t*>(io);
        }
    }
    return nullptr;
}

}  // namespace

UartBridge::UartBridge(avr_t* avr, int master, bool lineRate) : avr_(avr), master_(master), lineRate_(lineRate) {
    uart_ = FindUart0(avr);
    if (!uart_) throw std::runtime_error(std::string(avr->mmcu) + " has no UART0");
    // No console echo of the firmware's lines, and no usleep() in every poll
    // of the status register: the chip's speed is the run loop's business.
    std::uint32_t flags = 0;
    avr_ioctl(avr, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);
    input_ = avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_INPUT);
    avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUTPUT), OnOutput, this);
    avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUT_XON), OnXon, this);
    avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUT_XOFF), OnXoff, this);
}

void UartBridge::OnOutput(avr_irq_t*, std::uint32_t value, void* param) {
    auto* self = static_cast<UartBridge*>(param);
    avr_cycle_count_t now = self->avr_->cycle;
    avr_cycle_count_t frame = self->lineRate_ ? self->uart_->cycles_per_byte : 0;
    // A PC that never reads loses what its driver cannot hold.
    if (self->onLine_.size() + self->toPc_.size() < kToPcLimit) {
        self->onLine_.push_back({now + frame, static_cast<std::uint8_t>(value)});
    }
    self->lastTraffic_ = now;
}

void UartBridge::OnXon(avr_irq_t*, std::uint32_t, void* param) { static_cast<UartBridge*>(param)->xon_ = true; }

void UartBridge::OnXoff(avr_irq_t*, std::uint32_t value, void* param) {
    if (value) static_cast<UartBridge*>(param)->xon_ = false;
}

void UartBridge::Service() {
    CorrectFrameLength();
    ReadPty();
    if (lineRate_) {
        FeedAtLineRate();
    } else {
        FeedFlowControlled();
    }
    ReleaseSent();
    WritePty();
}

bool UartBridge::Quiet() const {
    return fromPc_.empty() && onLine_.empty() && toPc_.empty() && ReceiveFifoCount(uart_) == 0 &&
           avr_->cycle - lastTraffic_ > avr_->frequency / 1000;
}

// simavr counts a parity bit into every frame, so that an 8N1 byte takes 11
// bit times instead of 10. Only that miscount is put right.
void UartBridge::CorrectFrameLength() {
    static constexpr int kDataBits[] = {5, 6, 7, 8, 8, 8, 8, 9};
    std::uint32_t divisor = avr_regbit_get(avr_, uart_->ubrrl) | (avr_regbit_get(avr_, uart_->ubrrh) << 8);
    avr_cycle_count_t bit = (divisor + 1) * (avr_regbit_get(avr_, uart_->u2x) ? 8 : 16);
    int dataBits = kDataBits[avr_regbit_get(avr_, uart_->ucsz) | (avr_regbit_get(avr_, uart_->ucsz2) << 2)];
    bool parity = uart_->r_ucsrc && ((avr_->data[uart_->r_ucsrc] >> 4) & 3) != 0;
    if (parity) return;
    avr_cycle_count_t frameBits = 1 + dataBits + 1 + avr_regbit_get(avr_, uart_->usbs);
    if (uart_->cycles_per_byte == bit * (frameBits + 1)) uart_->cycles_per_byte = bit * frameBits;
}

void UartBridge::ReadPty() {
    std::uint8_t buffer[kFromPcLimit];
    while (fromPc_.size() < kFromPcLimit) {
        ssize_t n = read(master_, buffer, kFromPcLimit - fromPc_.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        if (n < 0) throw std::system_error(errno, std::generic_category(), "read from the pty");
        if (n == 0) return;
        if (fromPc_.empty()) readyAt_ = avr_->cycle;
        fromPc_.insert(fromPc_.end(), buffer, buffer + n);
    }
}

void UartBridge::FeedFlowControlled() {
    // XOFF comes from inside the raise, when the byte fills the FIFO.
    while (xon_ && !fromPc_.empty()) {
        std::uint8_t byte = fromPc_.front();
        fromPc_.pop_front();
        avr_raise_irq(input_, byte);
        lastTraffic_ = avr_->cycle;
    }
}

avr_cycle_count_t UartBridge::FrameStart(std::uint64_t frame) const {
    return burstStart_ + frame * kFrameBits * avr_->frequency / kLineBitsPerSecond;
}

void UartBridge::FeedAtLineRate() {
    while (!fromPc_.empty()) {
        avr_cycle_count_t lineFree = FrameStart(burstFrames_);
        if (readyAt_ > lineFree) {
            // The line was idle when the byte came: a new burst starts with it.
            burstStart_ = readyAt_;
            burstFrames_ = 0;
        } else if (avr_->cycle < lineFree) {
            return;
        }
        // Raised at its start bit: simavr's receiver takes a frame to complete it.
        Deliver(fromPc_.front());
        fromPc_.pop_front();
        ++burstFrames_;
        readyAt_ = 0;
        lastTraffic_ = avr_->cycle;
    }
}

void UartBridge::Deliver(std::uint8_t byte) {
    bool receiving = avr_regbit_get(avr_, uart_->rxen);
    if (receiving && ReceiveFifoCount(uart_) < kReceiverDepth) {
        avr_raise_irq(input_, byte);
        return;
    }
    ++lost_;
    std::fprintf(stderr, "avr-sim: byte 0x%02X lost: %s\n", byte,
                 receiving ? "receive overrun" : "the receiver is off");
}

void UartBridge::ReleaseSent() {
    while (!onLine_.empty() && onLine_.front().arrives <= avr_->cycle) {
        toPc_.push_back(onLine_.front().byte);
        onLine_.pop_front();
    }
}

void UartBridge::WritePty() {
    if (toPc_.empty()) return;
    ssize_t n = write(master_, toPc_.data(), toPc_.size());
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n < 0) throw std::system_error(errno, std::generic_category(), "write to the pty");
    toPc_.erase(toPc_.begin(), toPc_.begin() + n);
}

}  // namespace avrsim
