// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "application.h"

#include <gtest/gtest.h>

using namespace ComboGrid;

// GUI tests share one application object, as the program does.
int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
