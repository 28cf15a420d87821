/*
 * Puts up notices as Modal dialogs on the main window and words the problems its stores report.
 * The callers choose the title and text, and show_notice() does the rest without waiting for an
 * answer.
 */
#include "app/shell/main_window.h"

#include "foundation/local_store.h"
#include "app/ui/modal.h"

namespace {

void show_notice(Main *host, const QString &title, const QString &message)
{
    auto *notice = new Modal(host);
    notice->title = title;
    notice->dialog_text = message;
    notice->confirmation = false;
    // Both ways of closing dispose of the notice, as nothing here keeps a pointer to it.
    QObject::connect(notice, &Modal::confirmed, notice, &Modal::dispose);
    QObject::connect(notice, &Modal::canceled, notice, &Modal::dispose);
    notice->popup_centered();
}

} // namespace

void Main::_auth_notice(const QString &message)
{
    // No check for an earlier notice: several stack and the newest takes the keys.
    show_notice(this, QStringLiteral("Аккаунт NuFa"), message);
}

void Main::_save_notice(const QString &message)
{
    show_notice(this, _game_title(), message);
}

// Returns the text it showed, or an empty string when no store has a listed problem and no notice
// appears.
QString Main::_storage_notice()
{
    // One sentence per cause, each said once whatever number of stores share it.
    static const struct {
        StoreProblem problem;
        const char *text;
    } kSentences[] = {
        {StoreProblem::ReadOnlyFolder,
         "Папка с данными программы открыта только для чтения: сохранённые игры и статистика видны, "
         "но новый прогресс не сохранится."},
        {StoreProblem::DiskFull,
         "На диске закончилось место: сохранённые игры и статистика видны, но новый прогресс не сохранится, "
         "пока место не освободится."},
        {StoreProblem::DamagedFile,
         "Файл с сохранениями одной из игр повреждён: её прогресс и статистика не сохранятся."},
    };
    QStringList lines;
    // Sentences form the outer loop, so the table sets their order and the break limits each to
    // one line. Two stores with a full disk and one in a read-only folder give two lines, the
    // read-only one first.
    for (const auto &sentence : kSentences) {
        for (const StoreSlot &slot : stores) {
            if (slot.store && slot.store->problem() == sentence.problem) {
                lines << QString::fromUtf8(sentence.text);
                break;
            }
        }
    }
    if (lines.isEmpty())
        return QString();
    const QString text = lines.join(QLatin1Char('\n'));
    show_notice(this, QStringLiteral("Прогресс не сохраняется"), text);
    return text;
}
