#pragma once

#include <QString>

#include <functional>

class QWidget;

// The app-wide yes/no question that screens, detail pages and the companions
// ask through, always with the main window as `host`.
namespace ConfirmDialog {

// The object name of the open question, a direct child of the host; screens
// that pause while it is shown look it up by this name.
inline const QString kName = QStringLiteral("TicActionDialog");

// Asks `title` / `message` with the accept button `action` and "Отмена". Only
// one such question exists at a time: a request while one is open, or still
// being freed, is dropped and its callback never runs. Nothing without a host.
void ask(QWidget *host, const QString &title, const QString &message, const QString &action,
         std::function<void()> callback);

} // namespace ConfirmDialog
