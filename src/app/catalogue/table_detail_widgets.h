#pragma once

#include <QColor>
#include <QString>

#include <functional>

class Main;
class QComboBox;
class QPushButton;

// The two controls of the table games' detail page that the shared kit has not:
// the flat reset button of the statistics heading, and a draughts rule row
// with its switch picture. Both are returned without a parent.
QPushButton *table_detail_reset_button(Main *h, std::function<void()> action);
QPushButton *table_detail_rule_toggle(Main *h, const QString &title, const QString &icon, bool on);

// A drop-down that draws its own small chevron, since a styled drop-down
// loses the platform's arrow.
QComboBox *table_detail_drop_down(const QColor &ink);
