#include "reminders/ui/reminders_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "business/ui/financial_documents_screen.h"
#include "business/ui/fire_extinguisher_list_screen.h"
#include "business/ui/lease_contract_list_screen.h"
#include "business/ui/leave_record_list_screen.h"
#include "business/ui/scale_calibration_list_screen.h"
#include "business/ui/vehicle_list_screen.h"
#include "finance/ui/credit_card_list_screen.h"
#include "finance/ui/loan_list_screen.h"
#include "pharmacy/pharmacy_data_reminder.h"
#include "pharmacy/ui/pharmacy_analysis_screen.h"
#include "reminders/notification_service.h"
#include "reminders/ui/appointment_list_screen.h"
#include "reminders/ui/reminder_widgets.h"
#include "reminders/ui/special_day_list_screen.h"
#include "ui/kit/home_card.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"

namespace davo {

namespace {

struct Section {
    ReminderUrgency urgency;
    const char* label;
    const char* key;
    QRgb color;
};

const Section kSections[] = {
    {ReminderUrgency::overdue, "Geciken", "bolum-geciken", 0xFFE53935},
    {ReminderUrgency::today, "Bugün", "bolum-bugun", 0xFFFB8C00},
    {ReminderUrgency::soon, "Yaklaşan", "bolum-yaklasan", 0xFF43A047},
};

bool startsWithAny(const QString& id, std::initializer_list<const char*> prefixes) {
    for (const char* p : prefixes)
        if (id.startsWith(QLatin1String(p))) return true;
    return false;
}

}  // namespace

RemindersScreen::RemindersScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("reminders-screen");
    column_ = ScreenPage::fill(this, QStringLiteral("Hatırlatmalar"), 760);
    reload();
    // Started, not waited for: the list is already on screen.
    QTimer::singleShot(0, this, [] { NotificationService::resync(); });
}

QWidget* RemindersScreen::moduleScreenFor(const QString& id) {
    if (id.startsWith(QLatin1String("cek_senet_"))) return new FinancialDocumentsScreen;
    if (id.startsWith(QLatin1String("terazi_"))) return new ScaleCalibrationListScreen;
    if (id.startsWith(QLatin1String("yangin_"))) return new FireExtinguisherListScreen;
    if (id.startsWith(QLatin1String("kira_"))) return new LeaseContractListScreen;
    if (id.startsWith(QLatin1String("izin_"))) return new LeaveRecordListScreen;
    if (id.startsWith(QLatin1String("arac_"))) return new VehicleListScreen;
    if (id.startsWith(QLatin1String("kkart_"))) return new CreditCardListScreen;
    if (id.startsWith(QLatin1String("bkredi_"))) return new LoanListScreen;
    if (startsWithAny(id, {"randevu_", "doktor_"})) return new AppointmentListScreen;
    if (startsWithAny(id, {"ozelgun_", "dogumgunu_"})) return new SpecialDayListScreen;
    if (id == PharmacyDataReminder::kReminderId) return new PharmacyAnalysisScreen;
    return nullptr;
}

void RemindersScreen::openModule(const ReminderEntry& entry) {
    QWidget* screen = moduleScreenFor(entry.id);
    if (!screen) return;
    pushThenReload(this, screen, [this] { reload(); });
}

void RemindersScreen::reload() {
    error_.clear();
    try {
        entries_ = service_.collect();
    } catch (const std::exception& e) {
        entries_.clear();
        error_ = QStringLiteral("Hatırlatmalar okunamadı: ") + QString::fromUtf8(e.what());
    }
    rebuild();
}

void RemindersScreen::rebuild() {
    clearLayout(column_);
    if (!error_.isEmpty() || entries_.isEmpty()) {
        auto* text =
            new QLabel(error_.isEmpty() ? QStringLiteral("Aktif hatırlatma yok. Her şey yolunda!") : error_);
        text->setObjectName(error_.isEmpty() ? "reminders-empty" : "reminders-error");
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        column_->addStretch(1);
        column_->addWidget(text);
        column_->addStretch(1);
        return;
    }
    for (const Section& s : kSections) {
        QList<const ReminderEntry*> inSection;
        for (const ReminderEntry& e : entries_)
            if (e.urgency == s.urgency) inSection << &e;
        if (inSection.isEmpty()) continue;
        auto* heading = home_card::boldText(
            nullptr, QStringLiteral("%1 (%2)").arg(QString::fromUtf8(s.label)).arg(inSection.size()),
            QColor::fromRgba(s.color));
        heading->setObjectName(s.key);
        heading->setContentsMargins(4, 12, 4, 4);
        column_->addWidget(heading);
        for (const ReminderEntry* e : inSection) column_->addWidget(card(*e));
    }
    column_->addStretch(1);
}

QWidget* RemindersScreen::card(const ReminderEntry& entry) {
    auto* card = new TapCard();
    card->setObjectName(QStringLiteral("hatirlatma-") + entry.id);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    row->addWidget(tintedIconBadge(card, entry.icon, entry.color), 0, Qt::AlignTop);
    auto* text = new QVBoxLayout();
    text->setSpacing(2);
    auto* subtitle = home_card::boldText(card, entry.subtitle);
    subtitle->setWordWrap(true);
    text->addWidget(subtitle);
    auto* body = bodyText(entry.message + QStringLiteral("\n") + entry.title, card);
    body->setObjectName("hatirlatma-metni");
    text->addWidget(body);
    row->addLayout(text, 1);
    connect(card, &TapCard::clicked, this, [this, entry] { openModule(entry); });
    return card;
}

}  // namespace davo
