#pragma once
// Where the session token is kept between runs: the user's protected store of the
// platform. Windows protects it with the system's per-user data protection through a
// short-lived PowerShell child; Android asks the platform plugin AndroidSessionVault;
// elsewhere there is no vault, every operation answers "" and a session lasts until
// the program ends.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class SessionVault {
public:
    virtual ~SessionVault() = default;
    // `operation` is "save" (with the token), "load" or "delete". `done` gets "OK" for a
    // successful save or delete, the stored token (or "") for load, "" on any failure.
    // `test` makes the Windows vault use its test file.
    virtual void run(const QString &operation, const QString &value, bool test,
                     std::function<void(const QString &)> done) = 0;

    // The vault of this platform; `owner` parents whatever the vault waits on.
    static std::unique_ptr<SessionVault> for_platform(QObject *owner);
};
