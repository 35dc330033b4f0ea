// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The checks of a consumer program: each prints its outcome, and the program
// fails when any did. No test framework: the consumer links only what an
// outside project would.
#pragma once

#include <cstdio>

inline int failures = 0;

inline void expect(bool ok, const char *what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok)
        ++failures;
}
