#pragma once

#include "app/catalogue/game_screen.h"
#include "app/shell/main_window.h"

#include <QStringList>
#include <QWidget>

#include <memory>

// A game screen that answers as told and writes down what the host asked of it.
class FakeScreen : public QWidget, public GameScreen {
public:
    struct Log {
        QStringList calls;
        bool save_answer = true;
        QString last_resume_id, last_mode, last_kind, last_difficulty, last_puzzle_id;
        int screens_made = 0;
    };

    explicit FakeScreen(std::shared_ptr<Log> log) : log_(std::move(log)) { ++log_->screens_made; }

    bool save_progress(bool) override
    {
        log_->calls << "save";
        return log_->save_answer;
    }
    void start() override
    {
        log_->calls << "start";
        log_->last_resume_id = resume_id;
        log_->last_mode = mode;
        log_->last_kind = kind;
        log_->last_difficulty = difficulty;
        log_->last_puzzle_id = puzzle_id;
        // A real screen plays the game it opened under an id of its own.
        if (puzzle_id.isEmpty())
            puzzle_id = resume_id.isEmpty() ? QStringLiteral("fresh-id") : resume_id;
    }
    void stop() override { log_->calls << "stop"; }

    // Registers the fake as the screen of every id given.
    static std::shared_ptr<Log> install(Main &m, const QStringList &ids)
    {
        auto log = std::make_shared<Log>();
        // The shell's checks see only the games they install, whichever real games are built.
        m.screen_factories.clear();
        for (const QString &id : ids)
            m.screen_factories[id] = [log] { return new FakeScreen(log); };
        return log;
    }

private:
    std::shared_ptr<Log> log_;
};
