#include "business/ui/fire_extinguisher_list_screen.h"

#include <QPointer>
#include <QVBoxLayout>

#include "business/ui/fire_extinguisher_form_screen.h"
#include "business/ui/register_card.h"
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

FireExtinguisherListScreen::FireExtinguisherListScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("fire-extinguisher-list-screen");
    EntityListConfig<FireExtinguisher> c;
    c.title = QString(tool_keys::kFireExtinguishers);
    c.rowBuilder = [this](QWidget* parent, const FireExtinguisher& f, EntityRowActions* actions) {
        return buildRow(parent, f, actions);
    };
    c.searchTextOf = [](const FireExtinguisher& f) {
        return f.location + QLatin1Char(' ') + f.companyContact;
    };
    c.itemLabel = [](const FireExtinguisher& f) {
        return f.location + QStringLiteral(" konumundaki tüp kaydı");
    };
    c.onAdd = [self = QPointer<FireExtinguisherListScreen>(this)]() -> QCoro::Task<void> {
        if (self) self->openForm(std::nullopt);
        return done();
    };
    c.onEdit = [self = QPointer<FireExtinguisherListScreen>(this)](FireExtinguisher f) -> QCoro::Task<void> {
        if (self) self->openForm(f);
        return done();
    };
    c.onDelete = [repository = repository_](FireExtinguisher f) -> QCoro::Task<void> {
        repository.remove(f.id);
        return done();
    };
    c.onReload = [this] { reload(); };
    c.emptyText = QStringLiteral("Henüz yangın tüpü kaydı eklenmedi.");
    c.addTooltip = QStringLiteral("Yeni Yangın Tüpü Kaydı");
    c.searchHint = QStringLiteral("Konuma veya firmaya göre ara");
    list_ = new EntityListScaffold<FireExtinguisher>(std::move(c), this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(list_);
    reload();
}

void FireExtinguisherListScreen::reload() {
    try {
        list_->setItems(repository_.all());
    } catch (...) {
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Liste okunamadı"));
    }
}

void FireExtinguisherListScreen::openForm(const std::optional<FireExtinguisher>& extinguisher) {
    pushForm(this, new FireExtinguisherFormScreen(extinguisher), [this] { reload(); });
}

QWidget* FireExtinguisherListScreen::buildRow(QWidget* parent, const FireExtinguisher& f,
                                              EntityRowActions* actions) {
    auto* card = new RegisterCard(
        QStringLiteral("yangin-") + f.id, [this, f] { openForm(f); }, parent);
    card->setAvatar(QStringLiteral("local_fire_department"));
    card->setTitle(f.location);
    card->addLine(f.companyContact + QStringLiteral("\nSon kullanma: ") + formatDateLong(f.expiryDate),
                  QStringLiteral("yangin-alt"));
    card->addTrailing(new DeadlineChip(f.expiryDate, 15, 5, card));
    card->addTrailing(actions);
    return card;
}

}  // namespace davo
