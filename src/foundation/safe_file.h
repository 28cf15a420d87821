#pragma once

#include <QByteArray>
#include <QString>

// Whole-file replacement and bounded reading for the program's own small files.
namespace SafeFile {

// Replaces `path` with `bytes` through a temporary file and a rename. Every write and
// the flush are checked before the rename: Qt 6.4's QSaveFile::commit() renames a
// temporary file whose buffered writes failed, so a full disk would otherwise leave an
// empty file behind and report success. False on any failure; the old file then stays.
bool replace(const QString &path, const QByteArray &bytes);

// The contents of `path` when it is a regular file of at most `max_bytes`; false for a
// missing, special, oversized or unreadable file.
bool read(const QString &path, qint64 max_bytes, QByteArray &out);

} // namespace SafeFile
