/*
 * Decides whether a release manifest is acceptable and newer than this build, and whether a
 * downloaded file matches it. The order matters: valid_release must pass before release_size,
 * release_version or available_status read the manifest, as they use fields without checking them.
 * The file checks test the fields they need themselves. Failures come back as false or an empty
 * list.
 */
#include "online/update_protocol.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include <cmath>

#ifndef NUFAPLAY_VERSION
// Used when the build sets no version; every other well-formed version counts as newer than this
// one.
#define NUFAPLAY_VERSION "0.0.0"
#endif

namespace UpdateProtocol {

QString app_version()
{
    return QStringLiteral(NUFAPLAY_VERSION);
}

QList<int> version_parts(const QString &value)
{
    // Anchored at both ends: "$" alone would let a trailing line break through.
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,5})\\.([0-9]{1,5})\\.([0-9]{1,5})")));
    // Five digits at most keep each part within 99999, so toInt cannot overflow.
    const QRegularExpressionMatch m = shape.match(value);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
}

bool newer(const QString &candidate, const QString &current)
{
    const QList<int> a = version_parts(candidate);
    const QList<int> b = version_parts(current);
    if (a.isEmpty() || b.isEmpty())
        return false;
    // The first part that differs decides, compared as a number: 1.10.0 is newer than 1.9.5
    // because 10 > 9, where a text comparison would say the opposite. Equal versions fall through
    // to false.
    for (int i = 0; i < 3; ++i)
        if (a[i] != b[i])
            return a[i] > b[i];
    return false;
}

QString installer_name(const QString &version)
{
    return QStringLiteral("NuFaPlay-") + version + QStringLiteral("-Setup.exe");
}

QString expected_url(const QString &origin, const QString &version)
{
    return origin + QStringLiteral("/downloads/") + installer_name(version);
}

bool valid_release(const nlohmann::json &value, const QString &origin)
{
    if (!value.is_object())
        return false;
    // A missing field and one that is not a string both give nullopt, so a malformed manifest is
    // refused without an exception.
    const auto text = [&value](const char *key) -> std::optional<QString> {
        const auto it = value.find(key);
        if (it == value.end() || !it->is_string())
            return std::nullopt;
        return QString::fromStdString(it->get<std::string>());
    };
    const std::optional<QString> version = text("version");
    if (!version || version_parts(*version).isEmpty())
        return false;
    const std::optional<QString> url = text("url");
    // The address is rebuilt from the origin and version and must match to the character. The
    // origin must come without a trailing slash, since the path adds its own.
    if (!url || *url != expected_url(origin, *version))
        return false;
    // Only lowercase hex is accepted, because verify_open compares the digest with the lowercase
    // text that toHex makes.
    static const QRegularExpression digest(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{64}")));
    const std::optional<QString> sha = text("sha256");
    if (!sha || !digest.match(*sha).hasMatch())
        return false;
    const auto size = value.find("size");
    if (size == value.end() || !size->is_number())
        return false;
    // Compared as a real first: a huge or fractional number must be refused, never cast.
    const double bytes = size->get<double>();
    if (!std::isfinite(bytes) || bytes != std::floor(bytes))
        return false;
    // 1000000 is refused, 1000001 and 300000000 pass. The upper bound also makes the later cast to
    // qint64 exact.
    return bytes > double(MIN_SIZE) && bytes <= double(MAX_SIZE);
}

qint64 release_size(const nlohmann::json &release)
{
    return qint64(release.at("size").get<double>());
}

QString release_version(const nlohmann::json &release)
{
    return QString::fromStdString(release.at("version").get<std::string>());
}

QString available_status(const nlohmann::json &release)
{
    // A megabyte here is 1048576 bytes, so 52428800 is shown as 50.0.
    return QStringLiteral("Доступна версия %1 · %2 МБ")
        .arg(release_version(release))
        .arg(double(release_size(release)) / 1048576.0, 0, 'f', 1);
}

bool verify_open(QFileDevice &file, const nlohmann::json &metadata)
{
    // Hashing reads from the current position to the end, so without this rewind a file just
    // written or partly read would give a wrong digest.
    if (!file.isOpen() || !file.seek(0))
        return false;
    const auto sha = metadata.find("sha256");
    const auto size = metadata.find("size");
    if (sha == metadata.end() || !sha->is_string() || size == metadata.end() || !size->is_number())
        return false;
    // The cheap size test comes first, so a truncated download is refused without hashing it.
    if (double(file.size()) != size->get<double>())
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // False here means the file could not be read to its end, so a partial digest is never
    // compared.
    if (!hash.addData(&file))
        return false;
    return hash.result().toHex() == QByteArray::fromStdString(sha->get<std::string>());
}

bool verify_file(const QString &path, const nlohmann::json &metadata)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return verify_open(file, metadata);
}

} // namespace UpdateProtocol
