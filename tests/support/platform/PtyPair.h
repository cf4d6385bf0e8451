// A pseudo-terminal whose master end plays the board: what the program under
// test writes to the slave device arrives here, and what is written here
// arrives at the slave.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PtyPair {
public:
    // The slave is closed again at once: the code under test opens it by name.
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& SlavePath() const { return m_slavePath; }
    // "pts/N": the slave's name below /dev, as sysfs DEVNAME gives it.
    std::string SlaveDevName() const;

    void Send(const std::vector<uint8_t>& bytes);
    // Waits until `count` bytes have come from the slave (fails the test
    // after a generous bound instead of hanging).
    std::vector<uint8_t> Receive(size_t count);
    // True while some process holds the slave open.
    bool SlaveIsOpen() const;
    // The board goes away: the slave then fails with EIO.
    void CloseMaster();

private:
    int m_master = -1;
    std::string m_slavePath;
};

// Bytes 0, 1, 2, ... (mod 256): each byte tells where it belongs.
std::vector<uint8_t> Sequence(size_t count, uint8_t first = 0);

// Waits until `fd` has data to read; false after a generous bound.
bool WaitReadable(int fd);
