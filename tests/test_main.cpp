#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Widget tests run without a display, and no test may touch the user's real data.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("NuFa");
    QApplication::setApplicationName("NuFaPlay");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
