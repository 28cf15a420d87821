/*
 * Constructs the companion with host still null, and moves each confirmation's callback on into
 * the dialog rather than copying it.
 */
#include "tic/tic_experience.h"

#include "app/shell/main_window.h"
#include "app/ui/confirm_dialog.h"

TicExperience::TicExperience(QObject *parent) : QObject(parent) {}

void TicExperience::confirm(const QString &title, const QString &message, const QString &action,
                            std::function<void()> callback)
{
    ConfirmDialog::ask(host, title, message, action, std::move(callback));
}
