/*
 * Loads the word lists into two sets and tests nicknames against them. List lines and nicknames
 * both go through normalized(), so the two sides are compared in the same alphabet. The
 * constructors fill the sets; after that forbidden() only reads them.
 */
#include "online/name_moderation_rules.h"

#include "foundation/app_paths.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTextStream>

#include <atomic>
#include <cstdio>

const QStringList NameModeration::WORD_FILES = {QStringLiteral("ru_curse_words.txt"),
                                                QStringLiteral("ru_abusive_words.txt")};
const QString NameModeration::EXCEPTION_FILE = QStringLiteral("ru_exception_words.txt");

namespace {

// Latin letters and digits that pass for Cyrillic letters (applied after lower-casing).
const QHash<QChar, QChar> &look_alikes()
{
    static const QHash<QChar, QChar> table = {
        {u'a', u'а'}, {u'b', u'в'}, {u'c', u'с'}, {u'e', u'е'}, {u'h', u'н'}, {u'i', u'и'},
        {u'k', u'к'}, {u'm', u'м'}, {u'o', u'о'}, {u'p', u'р'}, {u't', u'т'}, {u'x', u'х'},
        {u'y', u'у'}, {u'0', u'о'}, {u'3', u'з'}, {u'4', u'ч'}, {u'6', u'б'}, {u'9', u'я'},
    };
    return table;
}

bool kept(QChar c)
{
    const char16_t u = c.unicode();
    // The range а to я does not include ё, which is why normalized() turns it into е first.
    return (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || (u >= u'а' && u <= u'я');
}

// Keeps one letter of each run: "аааб" becomes "аб".
QString collapsed(const QString &form)
{
    QString out;
    out.reserve(form.size());
    for (QChar c : form)
        if (out.isEmpty() || out.back() != c)
            out.append(c);
    return out;
}

void add_unique(QStringList &list, const QString &form)
{
    if (!form.isEmpty() && !list.contains(form))
        list.append(form);
}

} // namespace

NameModeration::NameModeration()
{
    load(AppPaths::asset(QStringLiteral("moderation")));
}

NameModeration::NameModeration(const QString &folder)
{
    load(folder);
}

void NameModeration::load(const QString &folder)
{
    const QDir dir(folder);
    bool all = true;
    // _read stands left of && so that a file that fails to open does not keep the later ones from
    // loading.
    for (const QString &name : WORD_FILES)
        all = _read(dir.filePath(name), blocked) && all;
    all = _read(dir.filePath(EXCEPTION_FILE), exceptions) && all;
    // Without its lists every nickname passes; say so once per run, not once per page.
    static std::atomic_bool told{false};
    if (!all && !told.exchange(true))
        std::fprintf(stderr, "name moderation: a word list in %s is missing; nicknames are not checked against it\n",
                     qPrintable(QDir::toNativeSeparators(folder)));
}

QStringList NameModeration::normalized(const QString &text)
{
    QString lower = text.toLower();
    lower.replace(u'ё', u'е');
    QStringList result;
    QString token, joined;
    // "Ab-1" gives the tokens "ав" and "1" and the joined form "ав1": the hyphen ends a token but
    // leaves no trace in the joined form.
    for (QChar c : lower) {
        c = look_alikes().value(c, c);
        if (kept(c)) {
            token.append(c);
            joined.append(c);
        } else if (!token.isEmpty()) {
            result.append(token);
            token.clear();
        }
    }
    if (!token.isEmpty())
        result.append(token);
    add_unique(result, joined);
    // The loop walks a copy because add_unique appends to result, which could invalidate the
    // iterators.
    const QStringList forms = result;
    for (const QString &form : forms)
        add_unique(result, collapsed(form));
    return result;
}

bool NameModeration::_read(const QString &path, QSet<QString> &into)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        // Only the longest form is stored, which has the letters of the joined one: a line "a b"
        // becomes the single word "ав". A blank line has no forms and adds nothing.
        const QStringList forms = normalized(in.readLine().trimmed());
        QString longest;
        for (const QString &form : forms)
            if (form.size() > longest.size())
                longest = form;
        if (!longest.isEmpty())
            into.insert(longest);
    }
    return true;
}

bool NameModeration::forbidden(const QString &text) const
{
    for (const QString &form : normalized(text)) {
        // An exception excuses only the form that equals it; the nickname's other forms are still
        // checked.
        if (form.isEmpty() || exceptions.contains(form))
            continue;
        if (blocked.contains(form))
            return true;
        // Words of four letters or more also match inside a form. Shorter ones must equal the
        // whole form, since they turn up by chance in harmless names.
        for (const QString &word : blocked)
            if (word.size() >= 4 && form.contains(word))
                return true;
    }
    return false;
}
