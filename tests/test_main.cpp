#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Widget tests run without a display, and no test may touch the user's real data.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // CTest runs every test as a process of its own, many at once: each gets a home
    // of its own, so file-backed stores of one test never see another test's rows.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/nufaplay-test-XXXXXX"));
    if (home.isValid())
        qputenv("HOME", home.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("NuFa");
    QApplication::setApplicationName("NuFaPlay");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
