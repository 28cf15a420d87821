#pragma once
// The Windows vault: one hidden PowerShell child per operation, which protects the
// token with the system's per-user data protection in
// %LOCALAPPDATA%/NuFaPlay/session.dpapi. The token goes to the child only as JSON on
// its standard input, never on its command line.
#include "online/session_vault.h"

#ifdef Q_OS_WIN
class WindowsSessionVault : public SessionVault {
public:
    explicit WindowsSessionVault(QObject *owner) : owner_(owner) {}
    void run(const QString &operation, const QString &value, bool test,
             std::function<void(const QString &)> done) override;

private:
    QObject *owner_;
};
#endif
