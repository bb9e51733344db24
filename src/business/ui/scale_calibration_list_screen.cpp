/*
 * Lists the scales and opens their forms. The constructor gives the scaffold its callbacks for
 * rows, search, editing and removal, then reload fills it from the repository; the same reload
 * runs again when a pushed form reports a save.
 */
#include "business/ui/scale_calibration_list_screen.h"

#include "business/tool_titles.h"
#include "business/ui/scale_calibration_form_screen.h"
#include "ui/kit/deadline_chip.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/register_card.h"
#include "ui/kit/forms/register_kit.h"
#include "utils/tr_date.h"

namespace davo {

namespace {}  // namespace

ScaleCalibrationListScreen::ScaleCalibrationListScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("scale-calibration-list-screen");
    EntityListConfig<ScaleCalibration> c;
    c.title = QString(tool_titles::kScaleCalibration);
    c.rowBuilder = [this](QWidget* parent, const ScaleCalibration& scale, EntityRowActions* actions) {
        return buildRow(parent, scale, actions);
    };
    // Brand and serial number are joined by a space, so a search can match either of them.
    c.searchTextOf = [](const ScaleCalibration& s) { return s.brandModel + QLatin1Char(' ') + s.serialNo; };
    c.itemLabel = [](const ScaleCalibration& s) { return s.brandModel; };
    setFormOperations<ScaleCalibration>(
        c, this, [this](const std::optional<ScaleCalibration>& r) { openForm(r); },
        [repository = repository_](const ScaleCalibration& r) { repository.remove(r.id); });
    c.onReload = [this] { reload(); };
    c.emptyText = QStringLiteral("Henüz terazi kaydı eklenmedi.");
    c.addTooltip = QStringLiteral("Yeni Terazi Kaydı");
    c.searchHint = QStringLiteral("Marka/modele veya sicil numarasına göre ara");
    // fillWithList has to come before reload, which works on list_. The moved configuration is not
    // usable after this.
    list_ = fillWithList(this, std::move(c));
    reload();
}

void ScaleCalibrationListScreen::reload() {
    showRecords(this, list_, [this] { return repository_.all(); });
}

void ScaleCalibrationListScreen::openForm(const std::optional<ScaleCalibration>& scale) {
    pushForm(this, new ScaleCalibrationFormScreen(scale), [this] { reload(); });
}

QWidget* ScaleCalibrationListScreen::buildRow(QWidget* parent, const ScaleCalibration& scale,
                                              EntityRowActions* actions) {
    // The handler copies the scale, since the reference passed in need not outlive this call while
    // the card waits for a tap.
    auto* card = new RegisterCard(
        QStringLiteral("terazi-") + scale.id, [this, scale] { openForm(scale); }, parent);
    card->setAvatar(QStringLiteral("scale"));
    card->setTitle(scale.brandModel);
    // One line entry holds two rows of text, split by the newline: the serial number above the
    // date of the last calibration.
    card->addLine(QStringLiteral("Sicil No: ") + scale.serialNo + QStringLiteral("\nSon kalibrasyon: ") +
                      formatDateLong(scale.lastCalibrationDate),
                  QStringLiteral("terazi-alt"));
    // A calibration date is mandatory in the form, so the chip is added without a test, unlike for
    // records that may be undated.
    card->addTrailing(new DeadlineChip(scale.nextDeadline(), 30, 7, card));
    card->addTrailing(actions);
    return card;
}

}  // namespace davo
