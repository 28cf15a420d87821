#pragma once
// Name moderation: whether a nickname uses a blocked Russian word. The program asks
// before it sends a nickname, and the server asks the same code again, so the two
// always agree. Widget-free on purpose: the server links it.
//
// A nickname is checked in several normalised forms (its tokens, all its letters
// joined, and each of those with repeated letters collapsed), which sees through
// capitals, "ё", Latin and digit look-alikes, separators and doubled letters.
#include <QSet>
#include <QString>
#include <QStringList>

class NameModeration {
public:
    // The lists built into the program (assets/moderation/).
    NameModeration();
    // The same three file names in another folder (the server's data, test fixtures).
    explicit NameModeration(const QString &folder);

    // The forms of `text` that are checked: tokens in order, the joined form, then the
    // collapsed forms that are new.
    static QStringList normalized(const QString &text);
    bool forbidden(const QString &text) const;

    QSet<QString> blocked;
    QSet<QString> exceptions;

    static const QStringList WORD_FILES;
    static const QString EXCEPTION_FILE;

private:
    // False when the file could not be opened.
    static bool _read(const QString &path, QSet<QString> &into);
    void load(const QString &folder);
};
