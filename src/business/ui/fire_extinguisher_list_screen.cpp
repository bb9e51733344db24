/*
 * Lists the fire extinguishers by handing a configuration of callbacks to a shared list scaffold.
 * The scaffold is given functions for building rows, search text, item names and reloading, while
 * this screen supplies the data and opens the form. reload() passes fresh records to the scaffold
 * and is also the callback given to the form and to the list.
 */
#include "business/ui/fire_extinguisher_list_screen.h"

#include "business/tool_titles.h"
#include "business/ui/fire_extinguisher_form_screen.h"
#include "ui/kit/deadline_chip.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/register_card.h"
#include "ui/kit/forms/register_kit.h"
#include "utils/tr_date.h"

namespace davo {

namespace {}  // namespace

FireExtinguisherListScreen::FireExtinguisherListScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("fire-extinguisher-list-screen");
    EntityListConfig<FireExtinguisher> c;
    c.title = QString(tool_titles::kFireExtinguishers);
    // The scaffold supplies the edit and delete actions, and buildRow() places them on the card.
    c.rowBuilder = [this](QWidget* parent, const FireExtinguisher& f, EntityRowActions* actions) {
        return buildRow(parent, f, actions);
    };
    // Joins both fields so that one search covers location and firm. The space keeps the end of
    // one from running into the start of the other.
    c.searchTextOf = [](const FireExtinguisher& f) {
        return f.location + QLatin1Char(' ') + f.companyContact;
    };
    c.itemLabel = [](const FireExtinguisher& f) {
        return f.location + QStringLiteral(" konumundaki tüp kaydı");
    };
    // The delete callback carries its own copy of the repository, so it does not reach back into
    // the screen. The other callback gets an optional record, and an empty one opens the form for
    // a new extinguisher.
    setFormOperations<FireExtinguisher>(
        c, this, [this](const std::optional<FireExtinguisher>& r) { openForm(r); },
        [repository = repository_](const FireExtinguisher& r) { repository.remove(r.id); });
    c.onReload = [this] { reload(); };
    c.emptyText = QStringLiteral("Henüz yangın tüpü kaydı eklenmedi.");
    c.addTooltip = QStringLiteral("Yeni Yangın Tüpü Kaydı");
    c.searchHint = QStringLiteral("Konuma veya firmaya göre ara");
    // The configuration is moved away here, so all settings must be made above. list_ has to be
    // set before reload(), which passes it on.
    list_ = fillWithList(this, std::move(c));
    reload();
}

void FireExtinguisherListScreen::reload() {
    // Hands over the read as a function, so the repository is queried inside showRecords().
    showRecords(this, list_, [this] { return repository_.all(); });
}

void FireExtinguisherListScreen::openForm(const std::optional<FireExtinguisher>& extinguisher) {
    pushForm(this, new FireExtinguisherFormScreen(extinguisher), [this] { reload(); });
}

QWidget* FireExtinguisherListScreen::buildRow(QWidget* parent, const FireExtinguisher& f,
                                              EntityRowActions* actions) {
    // The tap handler holds its own copy of the record, as the reference passed in need not
    // outlive this call.
    auto* card = new RegisterCard(
        QStringLiteral("yangin-") + f.id, [this, f] { openForm(f); }, parent);
    card->setAvatar(QStringLiteral("local_fire_department"));
    card->setTitle(f.location);
    card->addLine(f.companyContact + QStringLiteral("\nSon kullanma: ") + formatDateLong(f.expiryDate),
                  QStringLiteral("yangin-alt"));
    // The wider limit comes first: an expiry 10 days away is within 15 but not within 5, so the
    // chip is orange.
    card->addTrailing(new DeadlineChip(f.expiryDate, 15, 5, card));
    card->addTrailing(actions);
    return card;
}

}  // namespace davo
