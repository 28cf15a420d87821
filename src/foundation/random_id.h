#pragma once
// Ids of rounds, saved games and commands: random bytes from the system's
// cryptographic source, written as lowercase hexadecimal digits (two per byte).
#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

#include <vector>

inline QString random_hex_id(int bytes = 16)
{
    std::vector<quint32> words((bytes + 3) / 4);
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words.data()), bytes).toHex());
}
