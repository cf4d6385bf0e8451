// The board's end of the serial line: a pseudo-terminal whose slave the PC
// opens as its serial port. The board keeps a slave descriptor of its own for
// its whole life, so the PC may close and reopen the port any number of times
// without the master seeing a hang-up or losing what the PC sent.
#pragma once

#include <string>

class Pty {
public:
    // Opens the pair in raw mode, master non-blocking. Throws std::system_error.
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int Master() const { return master_; }
    int HeldSlave() const { return slave_; }
    const std::string& SlavePath() const { return slavePath_; }

    // Makes `path` a symbolic link to the slave; an existing symbolic link there
    // is replaced, any other file is refused. The link goes when the pty closes.
    void Link(const std::string& path);

    // Closes both ends and removes the link: the PC's next read or write fails.
    void Close();

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::string linkPath_;
};
