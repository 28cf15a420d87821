// The six code cells on the rooms page: typing, pasting, refusals, Backspace, and the
// focused cell kept across a rebuild.
#include "app/shell/main_window.h"
#include "online/network_client.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

struct CellsRig {
    Main m;
    CellsRig()
    {
        // Not started: no connection attempt changes the fields set here.
        m.start({"--test", "--page=games", "--game=tic"});
        m.show();
        m.network->connected = true;   // the buttons follow the client's fields
        m._show_page(QStringLiteral("online"));
        QApplication::processEvents();
    }
    QLineEdit *cell(int i) { return m.findChild<QLineEdit *>(QStringLiteral("InviteDigit%1").arg(i)); }
    QString shown()
    {
        QString out;
        for (int i = 0; i < 6; ++i)
            out += cell(i)->text().isEmpty() ? QStringLiteral("_") : cell(i)->text();
        return out;
    }
    QPushButton *join() { return m.findChild<QPushButton *>(QStringLiteral("JoinByCode")); }
};

} // namespace

TEST(InviteCells, TypingPastingAndRefusals)
{
    CellsRig rig;
    ASSERT_TRUE(rig.cell(0));
    EXPECT_FALSE(rig.join()->isEnabled());
    QTest::keyClicks(rig.cell(0), QStringLiteral("7"));
    EXPECT_EQ(rig.shown(), QStringLiteral("______")) << "a digit in a letter cell is swallowed";

    QTest::keyClicks(rig.cell(0), QStringLiteral("a"));
    EXPECT_EQ(rig.m.invite_draft, QStringLiteral("A     "));
    EXPECT_EQ(QApplication::focusWidget(), rig.cell(1)) << "on to the next cell";
    // Typed where the focus goes, as a person types.
    for (const QChar c : QStringLiteral("b1234"))
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    EXPECT_EQ(rig.shown(), QStringLiteral("AB1234"));
    EXPECT_TRUE(rig.join()->isEnabled());

    // A refused paste puts the draft back: a letter and a digit into the first cell.
    rig.cell(0)->setFocus();
    rig.cell(0)->selectAll();
    rig.cell(0)->insert(QStringLiteral("Q1"));
    emit rig.cell(0)->textEdited(rig.cell(0)->text());
    EXPECT_EQ(rig.shown(), QStringLiteral("AB1234"));
    EXPECT_EQ(rig.cell(0)->cursorPosition(), 1);

    // A whole code lands from the first cell whatever cell it is pasted into.
    rig.cell(3)->setText(QString());
    rig.m.invite_draft = QString();
    rig.cell(3)->setFocus();
    rig.cell(3)->insert(QStringLiteral("zx9876"));
    emit rig.cell(3)->textEdited(rig.cell(3)->text());
    EXPECT_EQ(rig.shown(), QStringLiteral("ZX9876"));

    // Backspace in an empty cell steps back and selects the character there.
    rig.cell(4)->setText(QString());
    rig.cell(4)->setFocus();
    QTest::keyClick(rig.cell(4), Qt::Key_Backspace);
    EXPECT_EQ(QApplication::focusWidget(), rig.cell(3));
    EXPECT_EQ(rig.cell(3)->selectedText(), QStringLiteral("8"));
}

TEST(InviteCells, ARebuildKeepsTheFocusedCellAndItsCaret)
{
    CellsRig rig;
    rig.m.invite_draft = QStringLiteral("AB12  ");
    rig.m._show_page(QStringLiteral("online"));
    QApplication::processEvents();
    rig.cell(2)->setFocus();
    rig.cell(2)->setCursorPosition(0);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), rig.cell(2));
    emit rig.m.network->changed();
    QApplication::processEvents();
    ASSERT_TRUE(rig.cell(2));
    EXPECT_EQ(QApplication::focusWidget(), rig.cell(2));
    EXPECT_EQ(rig.cell(2)->cursorPosition(), 0);
    EXPECT_EQ(rig.shown(), QStringLiteral("AB12__"));
}
