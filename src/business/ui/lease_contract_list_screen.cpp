/*
 * Shows the rent contracts as a searchable list of cards and exports them as a PDF. The
 * constructor fills a configuration with callbacks for rows, search, add, edit and delete, hands
 * it to the list, and then loads the records for the first time. Opening a form passes reload
 * along, so a saved change comes back through the repository and the cards are built anew.
 */
#include "business/ui/lease_contract_list_screen.h"

#include <QLabel>
#include <QToolButton>

#include "business/tool_titles.h"
#include "business/ui/lease_contract_form_screen.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/register_card.h"
#include "ui/kit/forms/register_kit.h"
#include "ui/kit/forms/register_pdf.h"
#include "ui/kit/primitives.h"
#include "utils/clock.h"

namespace davo {

namespace {

// Uses the theme's danger colour for the text and the same colour at 12 percent opacity for the
// ground. The font is copied from the finished pill and put back, so only its size and weight
// change.
QLabel* increasePill(QWidget* parent) {
    const QColor ink = currentTheme().status.danger;
    QColor ground = ink;
    ground.setAlphaF(0.12);
    QLabel* pill = kit::pill(QStringLiteral("ARTIŞ DÖNEMİ"), {ink, ground, {}, 10, 2, 8, std::nullopt},
                             parent, QStringLiteral("kira-artis"));
    QFont font = pill->font();
    font.setPointSize(8);
    font.setBold(true);
    pill->setFont(font);
    return pill;
}

}  // namespace

LeaseContractListScreen::LeaseContractListScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("lease-contract-list-screen");
    EntityListConfig<LeaseContract> c;
    c.title = QString(tool_titles::kLeaseContracts);
    // The callbacks capture this, so the list must not call them once the screen is gone; list_ is
    // created inside this screen.
    c.rowBuilder = [this](QWidget* parent, const LeaseContract& l, EntityRowActions* actions) {
        return buildRow(parent, l, actions);
    };
    c.searchTextOf = [](const LeaseContract& l) {
        return l.landlordName + QLatin1Char(' ') + l.landlordContact;
    };
    c.itemLabel = [](const LeaseContract& l) {
        return l.landlordName + QStringLiteral(" ile olan kira sözleşmesi kaydı");
    };
    // The list reloads itself once a form closes with a save.
    setFormOperations<LeaseContract>(
        c, this, [this](const std::optional<LeaseContract>& r) { openForm(r); },
        [repository = repository_](const LeaseContract& r) { repository.remove(r.id); });
    c.onReload = [this] { reload(); };
    c.emptyText = QStringLiteral("Henüz kira sözleşmesi eklenmedi.");
    c.addTooltip = QStringLiteral("Yeni Kira Sözleşmesi");
    c.searchHint = QStringLiteral("Mülk sahibine veya iletişim bilgisine göre ara");
    list_ = fillWithList(this, std::move(c));
    QToolButton* pdf = list_->appBar()->addIconButton(
        QStringLiteral("picture_as_pdf"), QStringLiteral("PDF Dışa Aktar"), QStringLiteral("kira-pdf"));
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(pdf, &QToolButton::clicked, this, [this] { exportPdf(); });
    // Comes last because loading needs list_ to exist.
    reload();
}

void LeaseContractListScreen::reload() {
    showRecords(this, list_, [this] { return repository_.all(); });
}

void LeaseContractListScreen::openForm(const std::optional<LeaseContract>& contract) {
    pushForm(this, new LeaseContractFormScreen(contract), [this] { reload(); });
}

QWidget* LeaseContractListScreen::buildRow(QWidget* parent, const LeaseContract& l,
                                           EntityRowActions* actions) {
    // The click handler keeps its own copy of the contract, because the reference belongs to the
    // caller and may not last until the click.
    auto* card = new RegisterCard(
        QStringLiteral("kira-") + l.id, [this, l] { openForm(l); }, parent);
    card->setAvatar(QStringLiteral("home_work"));
    card->setTitle(l.landlordName);
    card->addLine(l.rowDetails(), QStringLiteral("kira-alt"));
    // The month is checked against the clock when the card is built, so the mark changes only when
    // the rows are built again. It is added before the actions.
    if (l.inIncreasePeriod(Clock::now())) card->addTrailing(increasePill(card));
    card->addTrailing(actions);
    return card;
}

// Hands on the task of the export helper without being a coroutine itself. The rows come from a
// callback that reads the list when it is called, not when the button is pressed.
QCoro::Task<void> LeaseContractListScreen::exportPdf() {
    return exportRegisterPdf(
        this, lease_contracts::pdfHeaders(), [this] { return lease_contracts::pdfRows(list_->items()); },
        QString(tool_titles::kLeaseContracts), QStringLiteral("kira_sozlesmeleri.pdf"));
}

}  // namespace davo
