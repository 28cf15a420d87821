/*
 * Fills a one-button Modal with a message, optional rows and a closing note, and ties its end to
 * the screen that asked for it. The opener first refuses a missing parent or a name already in
 * use, then builds each row in one of two looks, with widgets that reach the dialog by being its
 * children. Confirming and cancelling run the same closure, which disposes of the dialog before it
 * tells the caller.
 */
#include "games/kit/help_dialog.h"

#include "app/shell/control_looks.h"
#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "app/ui/box_style.h"
#include "app/ui/icon_art.h"
#include "app/ui/icons.h"
#include "app/ui/modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace GameKit {

namespace {

// The card keeps its own dark colours in both themes.
const QColor kButtonInk(0xb8cee0);

QLabel *button_text(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Fonts::FONT(14));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(kButtonInk)));
    return label;
}

void button_row(Modal *dialog, const HelpRow &row)
{
    auto *line = new QWidget(dialog);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *picture = new QLabel;
    picture->setFixedSize(24, 24);
    // The picture is scaled to device pixels and the label shrinks it back: at a ratio of 2 a 48 ×
    // 48 pixmap fills the 24 × 24 label and stays sharp.
    picture->setPixmap(IconArt::tinted(Icons::texture(row.icon), DialogInks::fixed().title)
                           .scaled(QSize(24, 24) * dialog->parentWidget()->devicePixelRatioF(),
                                   Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setScaledContents(true);
    layout->addWidget(picture, 0, Qt::AlignTop);
    layout->addWidget(button_text(row.text, nullptr), 1);
}

QPixmap topic_icon(const Help &help, const QString &icon, const QColor &ink)
{
    if (!help.icon_folder.isEmpty()) {
        const QImage white =
            IconArt::rasterizeSupersampled(IconArt::readAsset(help.icon_folder + icon), QSize(22, 22));
        return IconArt::tinted(QPixmap::fromImage(white), ink);
    }
    const QPixmap art = Icons::texture(icon);
    // A null result tells topic_row to leave the slot blank.
    if (art.isNull())
        return QPixmap();
    return IconArt::tinted(art.scaled(22, 22, Qt::KeepAspectRatio, Qt::SmoothTransformation), ink);
}

void topic_row(Modal *dialog, Main *host, const Help &help, const HelpRow &row)
{
    auto *line = new QWidget(dialog);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // The slot is added even without an icon, so the words of all rows start at the same left
    // edge.
    auto *slot = new QLabel;
    slot->setFixedWidth(26);
    slot->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (!row.icon.isEmpty()) {
        const QPixmap icon = topic_icon(help, row.icon, host->palette.accent);
        if (!icon.isNull())
            slot->setPixmap(icon);
    }
    layout->addWidget(slot, 0, Qt::AlignTop);
    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(host->_label(row.title, 14, false, true));
    QLabel *text = host->_label(row.text, 13, true);
    text->setWordWrap(true);
    words->addWidget(text);
    layout->addLayout(words, 1);
}

} // namespace

Modal *open_help(QWidget *parent, Main *host, const Help &help, QObject *owner, std::function<void()> closed)
{
    if (!parent || Modal::find(parent, help.name))
        return nullptr;
    auto *dialog = new Modal(parent);
    dialog->setObjectName(help.name);
    dialog->title = help.title;
    dialog->dialog_text = help.text;
    dialog->confirmation = false;
    dialog->set_ok_button_text(QStringLiteral("Понятно"));
    for (const HelpRow &row : help.rows) {
        if (help.look == HelpLook::Buttons)
            button_row(dialog, row);
        else
            topic_row(dialog, host, help, row);
    }
    if (!help.closing.isEmpty()) {
        if (help.look == HelpLook::Buttons) {
            button_text(help.closing, dialog);
        } else {
            // The host makes this label too, so in the topic look a closing note needs a host even
            // when there are no rows.
            QLabel *closing = host->_label(help.closing, 13, true);
            closing->setParent(dialog);
            closing->setWordWrap(true);
        }
    }
    // The guarded pointer turns null when the owner is destroyed, so the callback can't reach a
    // dead screen. A null owner reads the same way: the dialog closes but `closed` is not called.
    QPointer<QObject> alive(owner);
    auto close = [alive, dialog, closed] {
        dialog->dispose();
        if (alive && closed)
            closed();
    };
    QObject::connect(dialog, &Modal::confirmed, dialog, close);
    QObject::connect(dialog, &Modal::canceled, dialog, close);
    // An owner that is also the parent needs no link, since Qt deletes a parent's children with
    // it.
    if (owner && owner != parent)
        QObject::connect(owner, &QObject::destroyed, dialog, &Modal::dispose);
    dialog->popup_centered();
    return dialog;
}

} // namespace GameKit
