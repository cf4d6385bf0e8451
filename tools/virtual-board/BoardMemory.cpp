/*
 * Creates the erased memories and moves them to and from raw binary files. Loading checks the
 * whole file before touching the memory; dumping builds a complete temporary file before it
 * replaces the old dump.
 */
#include "tools/virtual-board/BoardMemory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

BoardMemory::BoardMemory(const Chip& chip)
    : flash(chip.flashSize, 0xFF), eeprom(chip.eepromSize, 0xFF) {}

void LoadMemoryFile(const std::string& path, std::vector<std::uint8_t>& memory) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error("cannot read " + path);
    if (bytes.size() > memory.size()) {
        throw std::runtime_error(path + " holds " + std::to_string(bytes.size()) + " bytes, the memory only " +
                                 std::to_string(memory.size()));
    }
    // A shorter file leaves the tail as it was: 100 bytes replace offsets 0 to 99 only. The vector
    // keeps its size.
    std::copy(bytes.begin(), bytes.end(), memory.begin());
}

void DumpMemoryFile(const std::string& path, const std::vector<std::uint8_t>& memory) {
    // mkstemp needs the six X's and overwrites them in place with the name it chose.
    std::string temporary = path + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot create " + temporary);
    std::size_t done = 0;
    while (done < memory.size()) {
        // write may take only part of the data, so done marks where the next call resumes.
        ssize_t n = write(fd, memory.data() + done, memory.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first because close and unlink can change errno.
            int error = errno;
            close(fd);
            unlink(temporary.c_str());
            throw std::system_error(error, std::generic_category(), "cannot write " + temporary);
        }
        done += static_cast<std::size_t>(n);
    }
    // mkstemp makes the file private; a dump is for anyone who may read the folder.
    fchmod(fd, 0644);
    close(fd);
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        int error = errno;
        // The old dump stays in place; only the temporary file is removed.
        unlink(temporary.c_str());
        throw std::system_error(error, std::generic_category(), "cannot rename " + temporary + " to " + path);
    }
}
