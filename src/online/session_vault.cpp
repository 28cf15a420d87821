/*
 * Chooses the token store when the program is compiled and hands it out behind one interface. The
 * two vaults defined here call done exactly once, before run returns, so a caller must be ready
 * for its callback to run inside the call.
 */
#include "online/session_vault.h"

#include "online/windows_session_vault.h"

#ifdef Q_OS_ANDROID
#include <QJniObject>
#endif

namespace {

// Stands in where the platform has no vault: even a save is answered with "", just like a failure,
// so callers need no special case.
class NoVault : public SessionVault {
public:
    void run(const QString &, const QString &, bool, std::function<void(const QString &)> done) override
    {
        done(QString());
    }
};

#ifdef Q_OS_ANDROID
// The platform plugin keeps the token; the program needs only save, load and delete.
// Its Java side comes with the Android packaging; until it is there, the class lookup
// fails and every operation answers "".
class AndroidVault : public SessionVault {
public:
    void run(const QString &operation, const QString &value, bool,
             std::function<void(const QString &)> done) override
    {
        const char *klass = "org/nufa/play/AndroidSessionVault";
        if (!QJniObject::isClassAvailable(klass))
            return done(QString());
        // The JNI signature must match the Java method exactly (a String in, a boolean out), or
        // the call does not find it. The boolean is then turned into "OK" or "".
        if (operation == QLatin1String("save"))
            return done(QJniObject::callStaticMethod<jboolean>(klass, "save", "(Ljava/lang/String;)Z",
                                                               QJniObject::fromString(value).object<jstring>())
                            ? QStringLiteral("OK") : QString());
        // A null Java string becomes an empty QString, so having no token and failing to load look
        // the same to the caller.
        if (operation == QLatin1String("load"))
            return done(QJniObject::callStaticObjectMethod(klass, "load", "()Ljava/lang/String;").toString());
        if (operation == QLatin1String("delete"))
            return done(QJniObject::callStaticMethod<jboolean>(klass, "delete", "()Z") ? QStringLiteral("OK")
                                                                                        : QString());
        // An unknown operation is still answered, so no caller is left waiting for done.
        done(QString());
    }
};
#endif

} // namespace

// The caller owns the returned vault. Only the Windows one uses the owner.
std::unique_ptr<SessionVault> SessionVault::for_platform(QObject *owner)
{
#if defined(Q_OS_WIN)
    return std::make_unique<WindowsSessionVault>(owner);
#elif defined(Q_OS_ANDROID)
    Q_UNUSED(owner);
    return std::make_unique<AndroidVault>();
#else
    Q_UNUSED(owner);
    return std::make_unique<NoVault>();
#endif
}
