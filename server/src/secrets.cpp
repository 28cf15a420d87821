/*
 * Draws random values from libsodium, and hashes and compares strings.
 */
#include "secrets.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <sodium.h>

namespace Secrets {

// 16 bytes give 32 digits.
QString random_hex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    randombytes_buf(raw.data(), size_t(raw.size()));
    return QString::fromLatin1(raw.toHex());
}

QString six_digits()
{
    // The draw is 0 to 999999, padded to six places: 42 becomes 000042.
    return QStringLiteral("%1").arg(randombytes_uniform(1000000), 6, 10, QLatin1Char('0'));
}

QString sha256_hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool same(const QString &a, const QString &b)
{
    const QByteArray x = a.toLatin1(), y = b.toLatin1();
    // sodium_memcmp needs equal lengths, so the sizes are compared first.
    return x.size() == y.size() && sodium_memcmp(x.constData(), y.constData(), size_t(x.size())) == 0;
}

} // namespace Secrets
