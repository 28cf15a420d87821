#pragma once
// The consent to the processing of personal data that a user accepts before the
// shared account is created. The program shows it and sends its version and digest
// with every request that creates an account; the server compares the digest with
// the one it computes from this same text, so the two change together.
#include <nlohmann/json.hpp>

#include <QList>
#include <QString>

class Consent {
public:
    struct Section {
        QString title;
        QString text;
    };
    struct Document {
        QString title;
        QString version;
        QList<Section> sections;
    };

    static const Document &DOCUMENT();
    // "Версия " and the version, a blank line, then each section's title, a line
    // break, its text and a blank line: what the consent dialog shows.
    static const QString &display_text();
    // SHA-256 of the UTF-8 display text, 64 lowercase hexadecimal digits.
    static const QString &HASH();
    // {accepted: true, version, documentHash}: what goes with a request that creates an account.
    static nlohmann::json object();
};
