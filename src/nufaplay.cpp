#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "foundation/file_limits.h"
#include "foundation/process_memory.h"

#include <QApplication>

int main(int argc, char **argv)
{
    ProcessMemory::give_back_large_blocks();
    FileLimits::survive_size_limit();
    // A capture on a machine without a display still renders, off screen.
    bool capture = false;
    for (int i = 1; i < argc; ++i)
        capture = capture || qstrncmp(argv[i], "--capture=", 10) == 0;
    if (capture && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Fonts::read_system_configuration_ahead();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("NuFa"));
    QApplication::setApplicationName(QStringLiteral("NuFaPlay"));
    // QApplication has taken its own arguments out; the rest are ours.
    QStringList args = QApplication::arguments();
    args.removeFirst();
    Main window;
    window.resize(402, 860);
    window.show();
    window.start(args);
    const int code = app.exec();
    return code != 0 ? code : window.capture_exit_code;
}
