// SPDX-License-Identifier: GPL-3.0-or-later
// Widget and port tests need a QApplication; they run headless unless told otherwise.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef VQ_TEST_FONT_DIR
    // Qt's headless platform on Windows reads fonts from one folder, not the system's:
    // the build gives it the fonts Linux's tests see, so widths are measured alike.
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", VQ_TEST_FONT_DIR);
#endif
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
