#pragma once

class Main;
class Modal;
class QWidget;

// The rules dialog of minesweeper, "MinesHelp": two paragraphs and a row per
// topic. The caller connects its signals and shows it.
class MinesHelp {
public:
    static Modal *open(QWidget *parent, Main *host);
};
