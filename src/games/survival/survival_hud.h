#pragma once

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QWidget>

class QLabel;
class Main;

// The status panel above the survival arena: health and experience bars, the run
// time, stage, enemies and kills, and the notice while the own hero lies fallen.
class SurvivalHUD : public QWidget {
    Q_OBJECT
public:
    explicit SurvivalHUD(QWidget *parent = nullptr);

    Main *host = nullptr;
    QPointer<QLabel> health_value, level_label, xp_value, time_value, stage_value, enemies_value, kills_value, notice;
    double health_share = 1, xp_share = 0;
    QColor health_colour{0x68d4a4};

    void update_state(const nlohmann::json &state, const nlohmann::json &p, int enemy_limit);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF health_bar, xp_bar;
    QWidget *health_slot = nullptr, *xp_slot = nullptr;
};
