// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>

// One application object for the whole run, as widgets need.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
