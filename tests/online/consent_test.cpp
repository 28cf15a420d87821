/*
 * Ties three things together: the consent text a person reads, its SHA-256 digest and the object
 * that carries the agreement. The digest is computed again here from the display text, the text is
 * walked section by section, and the object must repeat the same version and digest.
 */
#include "online/consent_protocol.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QRegularExpression>

TEST(Consent, HashIsTheDigestOfTheDisplayText)
{
    const QByteArray digest = QCryptographicHash::hash(Consent::display_text().toUtf8(), QCryptographicHash::Sha256);
    EXPECT_EQ(Consent::HASH(), QString::fromLatin1(digest.toHex()));
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(Consent::HASH()).hasMatch());
}

TEST(Consent, DisplayTextShowsTheVersionThenSixSectionsInOrder)
{
    const Consent::Document &d = Consent::DOCUMENT();
    EXPECT_EQ(d.title, "Согласие на обработку персональных данных NuFa ID");
    EXPECT_EQ(d.version, "2026-10-04");
    ASSERT_EQ(d.sections.size(), 6);
    const QString text = Consent::display_text();
    EXPECT_TRUE(text.startsWith("Версия 2026-10-04\n\n"));
    qsizetype at = 0;
    for (int i = 0; i < d.sections.size(); ++i) {
        const Consent::Section &s = d.sections[i];
        // Numbered "1. " to "5. " after an opening section without a number.
        EXPECT_EQ(s.title.startsWith(QString::number(i) + ". "), i > 0) << i;
        // A line break separates title from text and a blank line ends the block, so the text
        // itself must hold none.
        EXPECT_FALSE(s.text.contains('\n'));
        const QString block = s.title + "\n" + s.text + "\n\n";
        const qsizetype found = text.indexOf(block, at);
        // The first block must start right after the version header and each later one exactly
        // where the last ended, so a gap, stray text or changed order fails.
        ASSERT_EQ(found, at == 0 ? qsizetype(QString("Версия 2026-10-04\n\n").size()) : at) << i;
        at = found + block.size();
    }
    EXPECT_EQ(at, text.size());
    // The parts the maker supplies are marked, not invented.
    EXPECT_TRUE(d.sections[1].text.contains("[фамилия, имя и отчество"));
    EXPECT_TRUE(d.sections[1].text.contains("[будет указан]"));
}

TEST(Consent, ObjectCarriesTheVersionAndDigest)
{
    const nlohmann::json a = Consent::object();
    EXPECT_EQ(a, (nlohmann::json{{"accepted", true}, {"version", "2026-10-04"}, {"documentHash", Consent::HASH().toStdString()}}));
    EXPECT_EQ(a, Consent::object());
}
