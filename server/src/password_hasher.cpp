/*
 * Hashes and checks passwords on a private thread pool and hands the results back as futures. The
 * constructor fixes the cost once; hash() uses it for new strings, while verify() takes the cost
 * from the string it checks. The jobs capture copies of what they need and never touch the
 * object's fields.
 */
#include "password_hasher.h"

#include <QtConcurrent/QtConcurrentRun>

#include <sodium.h>

#include <algorithm>

namespace {

QString hash_now(const QByteArray &password, unsigned long long ops, size_t memory)
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.constData(), size_t(password.size()), ops, memory,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QString::fromLatin1(out);
}

} // namespace

// Zero selects the default cost; other values are raised to libsodium's minimum if below it.
PasswordHasher::PasswordHasher(unsigned long long ops, unsigned long long memory_kib)
    : ops_(ops ? std::max<unsigned long long>(ops, crypto_pwhash_argon2id_OPSLIMIT_MIN)
               : crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE),
      memory_(memory_kib ? std::max<size_t>(size_t(memory_kib) * 1024, crypto_pwhash_argon2id_MEMLIMIT_MIN)
                         : crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE)
{
    // Each hash holds its memory while it runs: a few at a time bound the server's use.
    pool_.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
    // Made at the configured cost, so checking against it takes as long as a hash made by hash().
    dummy_ = hash_now(QByteArray("not a password of anyone"), ops_, memory_);
}

QFuture<QString> PasswordHasher::hash(const QString &password)
{
    const unsigned long long ops = ops_;
    const size_t memory = memory_;
    return QtConcurrent::run(&pool_, [password, ops, memory] {
        QByteArray bytes = password.toUtf8();
        QString out = hash_now(bytes, ops, memory);
        sodium_memzero(bytes.data(), size_t(bytes.size()));
        return out;
    });
}

QFuture<bool> PasswordHasher::verify(const QString &stored, const QString &password)
{
    const QByteArray target = (stored.isEmpty() ? dummy_ : stored).toLatin1();
    const bool real = !stored.isEmpty();
    return QtConcurrent::run(&pool_, [target, password, real] {
        QByteArray bytes = password.toUtf8();
        const bool ok = crypto_pwhash_str_verify(target.constData(), bytes.constData(), size_t(bytes.size())) == 0;
        sodium_memzero(bytes.data(), size_t(bytes.size()));
        // Without a stored hash the result is false, even if the password happens to match the
        // dummy.
        return ok && real;
    });
}
