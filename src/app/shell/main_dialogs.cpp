#include "app/shell/main_window.h"

#include "app/ui/modal.h"

void Main::_auth_notice(const QString &message)
{
    // No check for an earlier notice: several stack and the newest takes the keys.
    auto *notice = new Modal(this);
    notice->title = QStringLiteral("Аккаунт NuFa");
    notice->dialog_text = message;
    notice->confirmation = false;
    connect(notice, &Modal::confirmed, notice, &Modal::dispose);
    connect(notice, &Modal::canceled, notice, &Modal::dispose);
    notice->popup_centered();
}
