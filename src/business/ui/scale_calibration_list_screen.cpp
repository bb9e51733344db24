#include "business/ui/scale_calibration_list_screen.h"

#include <QPointer>
#include <QVBoxLayout>

#include "business/ui/register_card.h"
#include "business/ui/scale_calibration_form_screen.h"
#include "core/user_text.h"
#include "kb/tool_keys.h"
#include "ui/kit/deadline_chip.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/save_error.h"
#include "utils/tr_date.h"

namespace davo {

namespace {
QCoro::Task<void> done() {
    co_return;
}
}  // namespace

ScaleCalibrationListScreen::ScaleCalibrationListScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("scale-calibration-list-screen");
    EntityListConfig<ScaleCalibration> c;
    c.title = QString(tool_keys::kScaleCalibration);
    c.rowBuilder = [this](QWidget* parent, const ScaleCalibration& scale, EntityRowActions* actions) {
        return buildRow(parent, scale, actions);
    };
    c.searchTextOf = [](const ScaleCalibration& s) { return s.brandModel + QLatin1Char(' ') + s.serialNo; };
    c.itemLabel = [](const ScaleCalibration& s) { return s.brandModel; };
    c.onAdd = [self = QPointer<ScaleCalibrationListScreen>(this)]() -> QCoro::Task<void> {
        if (self) self->openForm(std::nullopt);
        return done();
    };
    c.onEdit = [self = QPointer<ScaleCalibrationListScreen>(this)](ScaleCalibration s) -> QCoro::Task<void> {
        if (self) self->openForm(s);
        return done();
    };
    c.onDelete = [repository = repository_](ScaleCalibration s) -> QCoro::Task<void> {
        repository.remove(s.id);
        return done();
    };
    c.onReload = [this] { reload(); };
    c.emptyText = QStringLiteral("Henüz terazi kaydı eklenmedi.");
    c.addTooltip = QStringLiteral("Yeni Terazi Kaydı");
    c.searchHint = QStringLiteral("Marka/modele veya sicil numarasına göre ara");
    list_ = new EntityListScaffold<ScaleCalibration>(std::move(c), this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(list_);
    reload();
}

void ScaleCalibrationListScreen::reload() {
    try {
        list_->setItems(repository_.all());
    } catch (...) {
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Liste okunamadı"));
    }
}

void ScaleCalibrationListScreen::openForm(const std::optional<ScaleCalibration>& scale) {
    pushForm(this, new ScaleCalibrationFormScreen(scale), [this] { reload(); });
}

QWidget* ScaleCalibrationListScreen::buildRow(QWidget* parent, const ScaleCalibration& scale,
                                              EntityRowActions* actions) {
    auto* card = new RegisterCard(
        QStringLiteral("terazi-") + scale.id, [this, scale] { openForm(scale); }, parent);
    card->setAvatar(QStringLiteral("scale"));
    card->setTitle(scale.brandModel);
    card->addLine(QStringLiteral("Sicil No: ") + scale.serialNo + QStringLiteral("\nSon kalibrasyon: ") +
                      formatDateLong(scale.lastCalibrationDate),
                  QStringLiteral("terazi-alt"));
    card->addTrailing(new DeadlineChip(scale.nextDeadline(), 30, 7, card));
    card->addTrailing(actions);
    return card;
}

}  // namespace davo
