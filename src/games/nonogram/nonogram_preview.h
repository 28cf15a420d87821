#pragma once

#include <nlohmann/json.hpp>

#include <QColor>
#include <QWidget>

// The thumbnail of a picture: its cells in the pack colour once solved, a
// 5 × 5 grid with a question mark before that.
class NonogramPreview : public QWidget {
    Q_OBJECT
public:
    explicit NonogramPreview(QWidget *parent = nullptr);

    nlohmann::json picture = nlohmann::json::object();
    bool revealed = false;
    QColor color{0x69cbb0};

protected:
    void paintEvent(QPaintEvent *event) override;
};
