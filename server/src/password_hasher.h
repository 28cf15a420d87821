#pragma once
// Argon2id through libsodium, on a small pool of worker threads so that a sign-in
// never stalls the other requests. The cost can be lowered for tests by options;
// the defaults are libsodium's limits for interactive use.
#include <QFuture>
#include <QString>
#include <QThreadPool>

class PasswordHasher {
public:
    PasswordHasher(unsigned long long ops, unsigned long long memory_kib);
    // libsodium's self-describing string (algorithm, parameters, salt, hash); empty on failure.
    QFuture<QString> hash(const QString &password);
    // True when `password` matches `stored`. With an empty `stored` (no account, or one
    // without a password) it checks against a throwaway hash, so that the answer takes
    // as long as a real check and tells nothing about which addresses exist.
    QFuture<bool> verify(const QString &stored, const QString &password);

private:
    unsigned long long ops_;
    size_t memory_;
    QString dummy_;
    QThreadPool pool_;
};
