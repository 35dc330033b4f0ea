// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include <QGuiApplication>
#include <gtest/gtest.h>

// Drawing on images needs fonts and the palette, but no widgets: these tests
// run on a plain GUI application, so a face can not reach for one.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
