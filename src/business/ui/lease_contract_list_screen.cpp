#include "business/ui/lease_contract_list_screen.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "business/ui/lease_contract_form_screen.h"
#include "business/ui/register_card.h"
#include "business/ui/register_pdf.h"
#include "core/user_text.h"
#include "kb/tool_keys.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/save_error.h"
#include "utils/clock.h"

namespace davo {

namespace {

QCoro::Task<void> done() {
    co_return;
}

QLabel* increasePill(QWidget* parent) {
    auto* pill = new QLabel(QStringLiteral("ARTIŞ DÖNEMİ"), parent);
    pill->setObjectName("kira-artis");
    const bool dark = currentTheme().brightness == Brightness::Dark;
    const QColor ink = dark ? QColor(0xEF, 0x9A, 0x9A) : QColor(0xC6, 0x28, 0x28);
    const QColor ground = dark ? QColor(0x5D, 0x1F, 0x1F) : QColor(0xFF, 0xEB, 0xEE);
    pill->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px;"
                                       " padding: 2px 8px; font-weight: bold; font-size: 8pt; }")
                            .arg(ink.name(), ground.name()));
    return pill;
}

}  // namespace

LeaseContractListScreen::LeaseContractListScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("lease-contract-list-screen");
    EntityListConfig<LeaseContract> c;
    c.title = QString(tool_keys::kLeaseContracts);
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
    c.onAdd = [self = QPointer<LeaseContractListScreen>(this)]() -> QCoro::Task<void> {
        if (self) self->openForm(std::nullopt);
        return done();
    };
    c.onEdit = [self = QPointer<LeaseContractListScreen>(this)](LeaseContract l) -> QCoro::Task<void> {
        if (self) self->openForm(l);
        return done();
    };
    c.onDelete = [repository = repository_](LeaseContract l) -> QCoro::Task<void> {
        repository.remove(l.id);
        return done();
    };
    c.onReload = [this] { reload(); };
    c.emptyText = QStringLiteral("Henüz kira sözleşmesi eklenmedi.");
    c.addTooltip = QStringLiteral("Yeni Kira Sözleşmesi");
    c.searchHint = QStringLiteral("Mülk sahibine veya iletişim bilgisine göre ara");
    list_ = new EntityListScaffold<LeaseContract>(std::move(c), this);
    QToolButton* pdf = list_->appBar()->addIconButton(
        QStringLiteral("picture_as_pdf"), QStringLiteral("PDF Dışa Aktar"), QStringLiteral("kira-pdf"));
    connect(pdf, &QToolButton::clicked, this, [this] { exportPdf(); });
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(list_);
    reload();
}

void LeaseContractListScreen::reload() {
    try {
        list_->setItems(repository_.all());
    } catch (...) {
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Liste okunamadı"));
    }
}

void LeaseContractListScreen::openForm(const std::optional<LeaseContract>& contract) {
    pushForm(this, new LeaseContractFormScreen(contract), [this] { reload(); });
}

QWidget* LeaseContractListScreen::buildRow(QWidget* parent, const LeaseContract& l,
                                           EntityRowActions* actions) {
    auto* card = new RegisterCard(
        QStringLiteral("kira-") + l.id, [this, l] { openForm(l); }, parent);
    card->setAvatar(QStringLiteral("home_work"));
    card->setTitle(l.landlordName);
    card->addLine(l.rowDetails(), QStringLiteral("kira-alt"));
    if (l.inIncreasePeriod(Clock::now())) card->addTrailing(increasePill(card));
    card->addTrailing(actions);
    return card;
}

QCoro::Task<void> LeaseContractListScreen::exportPdf() {
    QPointer<LeaseContractListScreen> self(this);
    std::optional<QString> failure;
    try {
        QCoro::Task<void> sharing =
            shareTablePdf(lease_contracts::pdfHeaders(), lease_contracts::pdfRows(list_->items()),
                          QString(tool_keys::kLeaseContracts), QStringLiteral("kira_sozlesmeleri.pdf"));
        co_await sharing;
    } catch (...) {
        failure = userText(std::current_exception());
    }
    if (failure && self) showPdfFailure(self, *failure);
}

}  // namespace davo
