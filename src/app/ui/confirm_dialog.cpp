#include "app/ui/confirm_dialog.h"

#include "app/ui/modal.h"

void ConfirmDialog::ask(QWidget *host, const QString &title, const QString &message, const QString &action,
                        std::function<void()> callback)
{
    if (!host)
        return;
    // A dialog freed in this same frame still counts: a double press must not
    // ask twice, nor run the second callback.
    if (host->findChild<QObject *>(kName, Qt::FindDirectChildrenOnly))
        return;
    auto *dialog = new Modal(host);
    dialog->setObjectName(kName);
    dialog->title = title;
    dialog->dialog_text = message;
    dialog->set_ok_button_text(action);
    QObject::connect(dialog, &Modal::confirmed, dialog, [dialog, callback = std::move(callback)] {
        dialog->dispose();
        // A copy on the stack: the callback may rebuild the window around us.
        const std::function<void()> run = callback;
        if (run)
            run();
    });
    QObject::connect(dialog, &Modal::canceled, dialog, &Modal::dispose);
    dialog->popup_centered();
}
