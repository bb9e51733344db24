#include "ui/kit/entity_form_scaffold.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/user_text.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/navigator.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/save_error.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/text_form_field.h"

namespace davo {

namespace {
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
    form->addSpacing(24 - form->spacing());
    save_ = new QPushButton(QStringLiteral("Kaydet"), body);
    save_->setObjectName("form-kaydet");
    setRole(save_, "filled");
    form->addWidget(save_);
    form->addStretch(1);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);

    ring_ = new ProgressRing(save_, 20, 2.0);
    ring_->hide();
    connect(save_, &QPushButton::clicked, this, &EntityFormScaffold::save);
}

void EntityFormScaffold::save() {
    if (saving_) return;
    runSave();
}

bool EntityFormScaffold::validateFields() {
    QList<ValidatedField*> all;
    for (QWidget* f : fields_) {
        QList<QWidget*> widgets{f};
        widgets += f->findChildren<QWidget*>();
        for (QWidget* w : widgets)
            if (auto* v = dynamic_cast<ValidatedField*>(w)) all << v;
    }
    return davo::validateFields(all);
}

void EntityFormScaffold::setSaving(bool saving) {
    saving_ = saving;
    save_->setEnabled(!saving);
    save_->setText(saving ? QString() : QStringLiteral("Kaydet"));
    ring_->setColor(currentTheme().scheme.onSurfaceVariant);  // the theme may have changed meanwhile
    ring_->move((save_->width() - ring_->width()) / 2, (save_->height() - ring_->height()) / 2);
    ring_->setVisible(saving);
}

QCoro::Task<void> EntityFormScaffold::runSave() {
    if (!validateFields()) co_return;
    if (precheck_) {
        if (const std::optional<QString> problem = precheck_()) {
            showSnackBar(this, *problem);
            co_return;
        }
    }
    setSaving(true);
    QPointer<EntityFormScaffold> self(this);
    // Kept in the frame: the operation must outlive this screen if it is closed meanwhile.
    SaveOperation op = onSave_;
    std::exception_ptr failure;
    try {
        co_await op();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    setSaving(false);
    if (failure) {
        showSaveError(this, userText(failure));
        co_return;
    }
    Q_EMIT saved();
    if (!self) co_return;
    if (Navigator* nav = Navigator::of(this)) nav->popScreen(this, true);
}

}  // namespace davo
