// The command-line tests still include this path; the helper lives in tests/support.
#pragma once
#include "tests/support/platform/PtyPair.h"
