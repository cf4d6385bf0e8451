// Steps that the link tests take the same way on either carrier.
#pragma once

#include <cstdint>

#include "link/CommLink.h"
#include "tests/support/platform/PtyPair.h"

// Polls as a reply wait does until `count` bytes are available; returns what
// is available when it stops. Sleeps on the port when a pass brought nothing
// new; gives up when nothing more comes.
uint32_t PollUntil(CCommLink& link, uint32_t count);

// The board goes away, then one byte is written; Write's result, with
// *written as Write left it.
int WriteAfterBoardLeft(CCommLink& link, PtyPair& board, uint32_t* written);

// Sends the 5-byte identify command and checks that the board got exactly it.
void ExpectIdentifyArrives(CCommLink& link, PtyPair& board);
