/*
 * Lays out a form screen and runs its save. A press on the button reaches save, which starts the
 * coroutine runSave; that stops at the first failing step, in the order fields, precheck, write.
 * FormSaver runs the write and knows whether one is under way, and leave is called on it only
 * after saved() has been emitted.
 */
#include "ui/kit/entity_form_scaffold.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/text_form_field.h"

namespace davo {

namespace {
// As a coroutine, it keeps what write throws in the task, and whoever awaits the task gets it
// there.
QCoro::Task<void> runWrite(std::function<void()> write) {
    write();
    co_return;
}
}  // namespace

SaveOperation syncSave(std::function<void()> write) {
    return [write = std::move(write)] { return runWrite(write); };
}

EntityFormScaffold::EntityFormScaffold(const QString& title, const QList<QWidget*>& fields, Precheck precheck,
                                       SaveOperation onSave, QWidget* parent)
    : QWidget(parent), fields_(fields), precheck_(std::move(precheck)), onSave_(std::move(onSave)) {
    setObjectName("entity-form");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    bar_ = new AppBar(title, this);
    col->addWidget(bar_);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("form-kaydirma");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(12);
    for (QWidget* f : fields_) form->addWidget(f);
    // The layout's own gap of 12 px plus these 12 puts 24 px above the button.
    form->addSpacing(24 - form->spacing());
    save_ = new QPushButton(QStringLiteral("Kaydet"), body);
    save_->setObjectName("form-kaydet");
    setRole(save_, "filled");
    form->addWidget(save_);
    form->addStretch(1);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);

    saver_ = new FormSaver(this, save_);
    saver_->showRingWhileSaving();
    connect(save_, &QPushButton::clicked, this, &EntityFormScaffold::save);
}

void EntityFormScaffold::save() {
    // save is a public slot, so a call that does not come from the button is stopped here too.
    if (saver_->isSaving()) return;
    runSave();
}

bool EntityFormScaffold::validateFields() {
    QList<ValidatedField*> all;
    for (QWidget* f : fields_) {
        // An entry of fields_ may be a validated field itself or a container holding some, so both
        // it and its descendants are looked at.
        QList<QWidget*> widgets{f};
        widgets += f->findChildren<QWidget*>();
        for (QWidget* w : widgets)
            if (auto* v = dynamic_cast<ValidatedField*>(w)) all << v;
    }
    // Qualified, because this method's name hides the free function.
    return davo::validateFields(all);
}

QCoro::Task<void> EntityFormScaffold::runSave() {
    if (!validateFields()) co_return;
    if (precheck_) {
        if (const std::optional<QString> problem = precheck_()) {
            showSnackBar(this, *problem);
            co_return;
        }
    }
    // The screen may be deleted during the save or by a slot of saved(), so self is tested after
    // each.
    QPointer<EntityFormScaffold> self(this);
    QCoro::Task<bool> saving = saver_->saveAsync(onSave_);
    if (!co_await std::move(saving) || !self) co_return;
    Q_EMIT saved();
    if (self) saver_->leave();
}

}  // namespace davo
