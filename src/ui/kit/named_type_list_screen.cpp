/*
 * Supplies the parts of a named-type list that do not depend on the type: a modal name dialog, a
 * list row, and a way to close the screen with a result. The dialog saves through the caller's
 * function while it is still open, so a failed save can be shown in place and retried. The row
 * passes its click to the caller, and closing goes through the navigator found above the screen.
 */
#include "ui/kit/named_type_list_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/user_text.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/tap_card.h"
#include "ui/kit/text_form_field.h"
#include "utils/mask_home_dir.h"

namespace davo::named_types {

std::optional<QString> askName(QWidget* context, const QString& title, const QString& fieldLabel,
                               const QString& initial, const std::function<void(const QString&)>& store) {
    DialogFrame dialog(context, title);
    dialog.setObjectName("named-type-dialog");
    auto* field = new TextFormField(
        QStringLiteral("tur-adi"), fieldLabel, initial, [](const QString& v) { return requiredField(v); },
        &dialog);
    dialog.content()->addWidget(field);
    auto* failure = new QLabel(&dialog);
    failure->setObjectName("tur-kayit-hatasi");
    failure->setWordWrap(true);
    setRole(failure, "errorText");
    failure->hide();
    dialog.content()->addWidget(failure);
    dialog.addCancelButton(QStringLiteral("Vazgeç"));
    QPushButton* save = dialog.addFilledButton(QStringLiteral("Kaydet"), false);
    // Capturing the dialog and the store by reference works because both outlive the modal exec
    // below. With the dialog as context, the connection ends with it.
    QObject::connect(save, &QPushButton::clicked, &dialog, [&dialog, field, failure, &store] {
        if (!validateFields({field})) return;
        // A refused write keeps the dialog and what was typed, so the user can try again.
        try {
            // The store must report failure by throwing, because a normal return leads straight to
            // accept.
            store(field->text().trimmed());
        } catch (...) {
            // current_exception is valid just inside this handler, so the text is made here.
            failure->setText(QStringLiteral("Kaydedilemedi: ") +
                             maskHomeDir(userText(std::current_exception())));
            failure->show();
            return;
        }
        dialog.accept();
    });
    field->input()->setFocus();
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return std::nullopt;
    // Trimmed again so that the caller gets the same text the store was given.
    return field->text().trimmed();
}

QWidget* row(QWidget* parent, const QString& icon, const QString& name, bool pickMode,
             EntityRowActions* actions, std::function<void()> onTap) {
    const ColorScheme& c = currentTheme().scheme;
    auto* card = new TapCard(parent);
    card->setObjectName("tur-satir");
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(12, 8, 8, 8);
    line->setSpacing(12);
    auto* avatar = new QLabel(card);
    avatar->setFixedSize(40, 40);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setPixmap(MaterialIcons::pixmap(icon, c.onPrimaryContainer, 22, card->devicePixelRatioF()));
    // A radius of 20 on the fixed 40 by 40 label makes a circle.
    avatar->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 20px;").arg(c.primaryContainer.name()));
    line->addWidget(avatar);
    auto* title = new QLabel(name, card);
    title->setObjectName("tur-adi-metni");
    title->setWordWrap(true);
    line->addWidget(title, 1);
    if (pickMode) {
        auto* arrow = new QLabel(card);
        arrow->setPixmap(MaterialIcons::pixmap(QStringLiteral("chevron_right"), c.onSurfaceVariant, 22,
                                               card->devicePixelRatioF()));
        line->addWidget(arrow);
    } else {
        line->addWidget(actions);
    }
    QObject::connect(card, &QPushButton::clicked, card, std::move(onTap));
    return card;
}

void closeWith(QWidget* screen, const QVariant& result) {
    Navigator* nav = Navigator::of(screen);
    if (!nav) return;
    // The route may hold a container around the screen, so the parents are tried too. When another
    // route is on top, no widget on this path matches and nothing is popped.
    for (QWidget* w = screen; w; w = w->parentWidget())
        if (nav->top() == w) {
            nav->pop(result);
            return;
        }
}

}  // namespace davo::named_types
