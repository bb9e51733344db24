/*
 * Builds the panel that stands in for a form after a load failure: an error box with the caller's
 * message above a retry button that runs the caller's callback.
 */
#include "calculators/ui/who_load_failure.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "calculators/ui/calc_kit.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"

namespace davo {

QWidget* makeWhoLoadFailure(const QString& message, std::function<void()> retry, QWidget* parent) {
    auto* failure = new QWidget(parent);
    failure->setObjectName("who-load-failure");
    auto* v = new QVBoxLayout(failure);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    auto* box = new QWidget(failure);
    box->setObjectName("who-load-error");
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(new CalcErrorBox(message, false, box));
    v->addWidget(box);
    // The panel is the context object of the click connection, so deleting the panel also drops a
    // retry that is still queued. The callback itself must not rely on the panel surviving it.
    auto* button =
        new QPushButton(MaterialIcons::icon(QStringLiteral("refresh"), currentTheme().scheme.primary, 20),
                        QStringLiteral("Tekrar dene"), failure);
    button->setObjectName("who-load-retry");
    button->setAutoDefault(false);
    // Queued: the retry replaces this very widget.
    QObject::connect(button, &QPushButton::clicked, failure, std::move(retry), Qt::QueuedConnection);
    v->addWidget(button, 0, Qt::AlignLeft);
    return failure;
}

}  // namespace davo
