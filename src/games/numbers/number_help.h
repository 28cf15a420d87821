#pragma once

#include <QString>

class Main;
class Modal;
class QWidget;

// The rules dialog of number matches, "NumberHelp": two paragraphs, a row per
// button and a closing note. The caller connects its signals and shows it.
class NumberHelp {
public:
    static inline const QString NAME = QStringLiteral("NumberHelp");
    static Modal *open(QWidget *parent, Main *host);
};
