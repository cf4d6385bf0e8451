// The command-line tests still include this path; the helper lives in tests/support.
#pragma once
#include "tests/support/virtual-board/BoardRun.h"
