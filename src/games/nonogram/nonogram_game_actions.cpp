// What the player does on the nonogram screen: strokes, tools, undo, hints,
// checks, restarts, the next picture, leaving and the help.
#include "games/nonogram/nonogram_game.h"

#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "games/kit/help_dialog.h"
#include "games/nonogram/nonogram_joystick.h"
#include "games/nonogram/nonogram_rules.h"
#include "games/nonogram/nonogram_store.h"
#include "app/ui/confirm_dialog.h"
#include "games/kit/save_notice.h"

#include <QLabel>

using nlohmann::json;

namespace {

// Used both to open the dialog and to find one already open, so the two uses must share the same
// name.
const QString kHelpName = QStringLiteral("NonogramHelp");

const QString kHelpText = QStringLiteral(
    "Числа слева от поля и над ним — это длины закрашенных групп в строке или столбце, по порядку. "
    "Между соседними группами всегда есть хотя бы одна пустая клетка: «3 1» значит три закрашенные "
    "клетки подряд, промежуток и ещё одна. Ноль означает, что строка или столбец целиком пустые.\n\n"
    "«Закрасить» заливает клетку, «Крестик» помечает её пустой, «Стереть» убирает отметку. Повторное "
    "нажатие на клетку с той же отметкой снимает её. Можно вести пальцем или мышью вдоль строки или "
    "столбца и отмечать сразу несколько клеток. На компьютере правая кнопка мыши ставит крестик.\n\n"
    "Кнопки − и + или колёсико мыши меняют масштаб, а джойстик двигает увеличенное поле; на компьютере "
    "его можно тянуть и зажатой средней кнопкой мыши. «Отменить» возвращает весь последний жест целиком. "
    "«Подсказка» исправляет ошибку или открывает одну клетку. «Проверить» подсвечивает неверные отметки, "
    "ничего не меняя; пустые клетки без отметки ошибками не считаются. Число возле курсора показывает, "
    "сколько клеток изменил текущий жест.\n\n"
    "Картинка готова, когда закрашены все нужные клетки и ни одной лишней: ставить крестики в остальные "
    "не обязательно. Прогресс сохраняется сам, а времени и жизней здесь нет — решайте спокойно.");

} // namespace

// Copies the cells as they stand before the stroke. While this copy is an array a stroke counts as
// open; end_paint() and save_progress() hand it to the rules as the earlier position.
void NonogramGame::begin_paint()
{
    if (!state.is_object())
        return;
    stroke_before = state["cells"];
    stroke_count = 0;
}

// Changes one cell at once, without committing or saving; that waits for end_paint(). Cells
// outside the picture, a solved picture and an unchanged value are ignored.
void NonogramGame::paint(int index, int value)
{
    if (!state.is_object() || index < 0 || index >= cell_count() || solved())
        return;
    json &cell = state["cells"][index];
    const int current = cell.get<int>();
    if (current == value)
        return;
    // Counts cells that differ from the snapshot, not paint calls. A cell that began at -1 adds
    // one when set to 1, changes nothing when it then goes to 0, and takes one off when it returns
    // to -1.
    if (stroke_before.is_array()) {
        const int was = stroke_before[index].get<int>();
        if (current == was)
            ++stroke_count;
        else if (value == was)
            --stroke_count;
    }
    cell = value;
    // Only the row and column through this cell can have changed. With width 5, index 17 lies in
    // row 3, column 2.
    const int w = NonogramRules::width(picture);
    if (w > 0) {
        if (index / w < int(row_status.size()))
            row_status[index / w] = -1;
        if (index % w < int(column_status.size()))
            column_status[index % w] = -1;
    }
    // A repainted cell loses its error highlight, and the label is updated to the new count or
    // hidden at zero.
    error_cells.erase(index);
    show_error_count();
}

// Turns the finished stroke into one committed change. The snapshot is cleared before the commit,
// because save_progress() below would otherwise find it and commit the same stroke again. If the
// rules report no commit, nothing is saved.
void NonogramGame::end_paint()
{
    if (!stroke_before.is_array())
        return;
    const json before = stroke_before;
    stroke_before = json();
    if (!NonogramRules::commit(picture, state, before))
        return;
    if (solved() && board)
        board->celebrate();
    save_progress();
    refresh();
}

void NonogramGame::change_zoom(double delta)
{
    if (!board)
        return;
    board->set_zoom(board->zoom + delta);
    // Brings the percentage and the enabled state of the zoom buttons up to date.
    refresh();
}

// Empty text hides the label, so callers clear a message by passing an empty string; the colour
// then doesn't matter.
void NonogramGame::show_feedback(const QString &text, const QColor &colour)
{
    if (!feedback)
        return;
    feedback->setText(text);
    QPalette pal = feedback->palette();
    pal.setColor(QPalette::WindowText, colour);
    feedback->setPalette(pal);
    feedback->setVisible(!text.isEmpty());
}

void NonogramGame::show_error_count()
{
    if (error_cells.empty())
        show_feedback(QString(), QColor());
    else
        show_feedback(QStringLiteral("Подсвечено ошибок: %1").arg(error_cells.size()), QColor(0xf29aa8));
}

// An open stroke is finished first, so that half a gesture isn't left on top of the restored
// cells. Since undo may alter many cells, the error marks and all cached line results are dropped.
void NonogramGame::undo()
{
    if (board)
        board->finish_stroke();
    if (!state.is_object() || !NonogramRules::undo(state))
        return;
    error_cells.clear();
    show_feedback(QString(), QColor());
    reset_lines();
    save_progress();
    refresh();
}

// Compares marks with the solution and changes only the highlights, not the state, so nothing is
// saved. Unmarked cells (-1) are skipped: where the answer is 1, a mark of 0 is an error and an
// empty cell is not.
void NonogramGame::check_errors()
{
    if (board)
        board->finish_stroke();
    if (!state.is_object())
        return;
    error_cells.clear();
    const json &cells = state["cells"];
    for (int i = 0; i < cell_count() && i < int(answer.size()); ++i) {
        const int v = cells[i].get<int>();
        if (v != -1 && v != answer[i])
            error_cells.insert(i);
    }
    if (error_cells.empty())
        show_feedback(QStringLiteral("В отмеченных клетках ошибок нет"), QColor(0x87d6b9));
    else
        show_error_count();
    if (board)
        board->update();
}

// The rules pick and change the cell and return its index, or a negative number when there is none
// to give. Solved pictures were turned away above, so solved() being true afterwards means this
// hint completed the picture.
void NonogramGame::hint()
{
    if (board)
        board->finish_stroke();
    if (!state.is_object() || solved())
        return;
    const int index = NonogramRules::hint(picture, state);
    if (index < 0)
        return;
    error_cells.erase(index);
    show_feedback(QString(), QColor());
    reset_lines();
    const int w = NonogramRules::width(picture);
    if (board && w > 0) {
        // Moves the hover to the changed cell, as column and row: index 17 at width 5 becomes (2,
        // 3).
        board->hover = QPoint(index % w, index / w);
        if (solved())
            board->celebrate();
    }
    save_progress();
    refresh();
}

// With no moves made there is nothing to clear and no question is asked.
void NonogramGame::reset()
{
    if (board)
        board->finish_stroke();
    if (!state.is_object() || state.value("moves", 0) == 0 || !host)
        return;
    QPointer<NonogramGame> self(this);
    ConfirmDialog::ask(host, QStringLiteral("Начать заново?"),
                       QStringLiteral("Отметки на этом поле будут очищены. Уже открытая картинка останется в коллекции."),
                       QStringLiteral("Начать"), [self] {
                           // The answer comes later, when the screen or its state may be gone, so
                           // both are checked again.
                           if (!self || !self->state.is_object())
                               return;
                           // Replaces the whole state, not just the cells. The reveal, highlights
                           // and line caches belong to the old one and are cleared with it.
                           self->state = NonogramRules::initial(self->picture);
                           if (self->board)
                               self->board->stop_reveal(0);
                           self->error_cells.clear();
                           self->show_feedback(QString(), QColor());
                           self->reset_lines();
                           self->save_progress();
                           self->refresh();
                       });
}

// Stays on this picture if saving fails, so its progress isn't left behind.
void NonogramGame::next_picture()
{
    if (!save_progress())
        return;
    const auto list = NonogramRules::puzzles(picture.value("pack", std::string()));
    // Stops one short of the end, so the last picture of the pack, or one not in the list, falls
    // through to leave(). Writing i + 1 also keeps an empty list from wrapping around below zero.
    for (size_t i = 0; i + 1 < list.size(); ++i)
        if ((*list[i])["id"] == picture["id"]) {
            load_picture(QString::fromStdString((*list[i + 1])["id"].get<std::string>()));
            return;
        }
    leave();
}

void NonogramGame::leave()
{
    if (board)
        board->finish_stroke();
    if (!host)
        return;
    host->settings["nonogram_pack"] = picture.value("pack", std::string());
    host->_save_settings();
    // May switch the page: nothing touches this screen afterwards.
    host->_confirm_leave_game(QStringLiteral("detail"));
}

// Returns true when the state was written or there was nothing to write, and false when the store
// is absent or refuses.
bool NonogramGame::save_progress(bool notify)
{
    if (!state.is_object())
        return true;
    // Commits an open stroke so that the save includes it. With the snapshot cleared, a later
    // end_paint() for it does nothing.
    if (stroke_before.is_array()) {
        const json before = stroke_before;
        stroke_before = json();
        NonogramRules::commit(picture, state, before);
    }
    if (keep_stored_row) {
        // A still untouched picture counts as saved without a write. The first difference clears
        // the flag, and later saves go through normally.
        if (state == NonogramRules::initial(picture))
            return true;
        keep_stored_row = false;
    }
    NonogramStore *s = store();
    const bool ok = s && s->save_game(state);
    if (!ok && notify)
        kit::save_failed_once(host, this, warning,
                              QStringLiteral("Не удалось сохранить кроссворд. Проверьте свободное место."));
    return ok;
}

void NonogramGame::show_help()
{
    if (board)
        board->finish_stroke();
    if (joystick)
        joystick->release();
    // Both checks keep a second help dialog from opening. The flag also makes the joystick refuse
    // presses until the closing callback resets it.
    if (help_open || Modal::find(this, kHelpName))
        return;
    help_open = true;
    GameKit::open_help(this, nullptr,
                       {.name = kHelpName, .title = QStringLiteral("Японские кроссворды"), .text = kHelpText}, this,
                       [this] { help_open = false; });
}
