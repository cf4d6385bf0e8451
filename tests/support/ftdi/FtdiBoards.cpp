/*
 * Each board is a pseudo-terminal paired with a port entry in a scratch sysfs tree; the entry's
 * DEVNAME leads the layer to that pty.
 */
#include "tests/support/ftdi/FtdiBoards.h"

#include "tests/support/ftdi/Ftd2xxSeam.h"

FtdiBoards::FtdiBoards(const std::string& devRoot) : m_sys(m_dir.Path().string()) {
    // Reset must come first: it also restores the default roots and would undo SetRoots.
    ftd2xx_test::Reset();
    ftd2xx_test::SetRoots(m_sys.SysRoot(), devRoot);
}

FtdiBoards::~FtdiBoards() { ftd2xx_test::Reset(); }

// Taking 5 explicitly makes the next automatic number 6; a later explicit 2 leaves it at 6.
int FtdiBoards::NextTty(int wanted) {
    int number = wanted >= 0 ? wanted : m_nextTty;
    if (number >= m_nextTty) m_nextTty = number + 1;
    return number;
}

PtyPair& FtdiBoards::Add(const std::string& serial, const std::string& product, int ttyNumber) {
    m_boards.push_back(std::make_unique<PtyPair>());
    PtyPair& board = *m_boards.back();
    m_sys.AddUsbPort({.tty = "ttyUSB" + std::to_string(NextTty(ttyNumber)),
                      .devName = board.SlaveDevName(),
                      .serial = serial,
                      .product = product});
    return board;
}

void FtdiBoards::AddUnopenable(const std::string& serial, const std::string& product) {
    std::string tty = "ttyUSB" + std::to_string(NextTty(-1));
    m_sys.AddUsbPort({.tty = tty, .devName = "tavrin-missing/" + tty, .serial = serial, .product = product});
}
