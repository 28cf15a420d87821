#pragma once

#include "app/ui/shell_widgets.h"

#include <QPointF>
#include <QPointer>
#include <QPushButton>

#include <functional>

class Main;

// One card of the catalogue: a panel with a transparent launch button over it.
// A touch drag that moves more than 8 pixels scrolls the page instead of launching.
class GameCard : public BoxWidget {
    Q_OBJECT
public:
    GameCard(Main *host, std::function<void()> launch, QWidget *parent = nullptr);

    QPushButton *launch_button() const { return launch_button_; }
    // The launch button's look, for the sheet of the window the cards sit in.
    static QString sheet_rules();
    bool dragged() const { return dragged_; }

    // The card's highlight rule, re-evaluated on pointer, focus and touch changes.
    void update_highlight();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void pressed();

    Main *host_;
    std::function<void()> launch_;
    QPointer<QPushButton> launch_button_;
    QPointF press_point_;
    bool dragged_ = false;
    bool hovered_ = false;
};
