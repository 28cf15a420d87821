#pragma once
// Random identifiers, tokens and codes, and the digests under which they are kept.
#include <QString>

namespace Secrets {
// `bytes` random bytes from libsodium as lowercase hexadecimal digits.
QString random_hex(int bytes);
// Six decimal digits, leading zeros kept, every value equally likely.
QString six_digits();
QString sha256_hex(const QString &text);
// Equal digests, compared in constant time.
bool same(const QString &a, const QString &b);
} // namespace Secrets
