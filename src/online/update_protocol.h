#pragma once
// What the Windows build's updater decides without a network or a window: whether a
// manifest can be trusted, whether it names a later version, and whether a file on
// disk is the installer it names. The server publishes the manifest; the program
// refuses it whole when any field breaks a rule, so nothing but our own origin's
// installer, of a plausible size, with a digest to check, ever reaches the disk.
#include <nlohmann/json.hpp>

#include <QList>
#include <QString>

class QFileDevice;

namespace UpdateProtocol {

// The version this build was made as, set by CMake (major.minor.patch); the about
// page shows it and the updater compares the manifest's with it.
QString app_version();

inline constexpr qint64 MANIFEST_LIMIT = 16384;
inline constexpr qint64 MIN_SIZE = 1000000;   // exclusive
inline constexpr qint64 MAX_SIZE = 300000000; // inclusive

// Three whole numbers for "major.minor.patch" (1 to 5 digits each), else empty.
QList<int> version_parts(const QString &value);
// True when `candidate` is a later version than `current`; false when either fails to parse.
bool newer(const QString &candidate, const QString &current);
// The only installer address a manifest may name for `version`.
QString expected_url(const QString &origin, const QString &version);
// "NuFaPlay-<version>-Setup.exe".
QString installer_name(const QString &version);
// Every rule of the manifest, for a manifest published on `origin`.
bool valid_release(const nlohmann::json &value, const QString &origin);
// The manifest's `size` as a whole number (valid_release has passed).
qint64 release_size(const nlohmann::json &release);
QString release_version(const nlohmann::json &release);
// "Доступна версия %s · %.1f МБ".
QString available_status(const nlohmann::json &release);

// The file at `path` has the manifest's `size` and `sha256`.
bool verify_file(const QString &path, const nlohmann::json &metadata);
// The same for a file already open for reading, read from its start; the caller keeps
// it open, so what was checked is what is started.
bool verify_open(QFileDevice &file, const nlohmann::json &metadata);

} // namespace UpdateProtocol
