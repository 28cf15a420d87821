/*
 * Checks the form of random ids, and that 1000 made in a row all differ.
 */
#include "foundation/random_id.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

TEST(RandomId, LowercaseHexOfTheAskedLengthAndNeverRepeated)
{
    const QRegularExpression hex32(QStringLiteral("^[0-9a-f]{32}$")), hex64(QStringLiteral("^[0-9a-f]{64}$"));
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString id = random_hex_id();
        ASSERT_TRUE(hex32.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000);
    // The argument counts bytes, two digits each: 32 gives 64 digits and 5 gives 10.
    EXPECT_TRUE(hex64.match(random_hex_id(32)).hasMatch());
    EXPECT_EQ(random_hex_id(5).size(), 10);
}
