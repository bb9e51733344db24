#include "pharmacy/ui/vazed_orivuzu_screen.h"

#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/ui/password_gate_screen.h"
#include "business/ui/expense_list_screen.h"
#include "business/ui/financial_documents_screen.h"
#include "business/ui/fire_extinguisher_list_screen.h"
#include "business/ui/insurance_screens.h"
#include "business/ui/lease_contract_list_screen.h"
#include "business/ui/leave_record_list_screen.h"
#include "business/ui/official_document_screens.h"
#include "business/ui/scale_calibration_list_screen.h"
#include "business/ui/staff_list_screen.h"
#include "business/ui/supplier_list_screen.h"
#include "business/ui/tax_deadline_screens.h"
#include "business/ui/vehicle_list_screen.h"
#include "calculators/ui/emeklilik_screen.h"
#include "core/user_text.h"
#include "finance/personal_hub_figures.h"
#include "kb/tool_keys.h"
#include "pharmacy/ui/pharmacy_analysis_screen.h"
#include "pharmacy/ui/pharmacy_position_screen.h"
#include "pharmacy/ui/pharmacy_tasks_screen.h"
#include "reminders/ui/reminder_widgets.h"
#include "reminders/ui/reminders_screen.h"
#include "sgk/ui/sgk_receivables_screen.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/navigator.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"

namespace davo {

namespace {

template <typename T>
ScreenBuilder make() {
    return [] { return new T; };
}

}  // namespace

const QList<VazedOrivuzuFeature>& vazedOrivuzuFeatures() {
    static const QList<VazedOrivuzuFeature> features{
        {QString(tool_keys::kDailyTasks),
         QStringLiteral("Bugün yapılacaklar: soğuk zincir, kasa, narkotik defteri"),
         QStringLiteral("checklist"), QColor(0x39, 0x49, 0xAB), QStringLiteral("gunlukis_"),
         make<PharmacyTasksScreen>()},
        {QString(tool_keys::kPharmacyPosition), QStringLiteral("Alacaklar, yükümlülükler ve nakit takvimi"),
         QStringLiteral("insights"), QColor(0x00, 0x89, 0x7B), QStringLiteral("eczdurum_"),
         [] { return new PharmacyPositionScreen; }},
        {QString(tool_keys::kPharmacyAnalysis),
         QStringLiteral("Paket program verisiyle stok, satış, alım ve denge"), QStringLiteral("insights"),
         QColor(0x00, 0x83, 0x8F), QStringLiteral("analiz_"), make<PharmacyAnalysisScreen>()},
        {QString(tool_keys::kSgkReceivables), QStringLiteral("Kesilen faturalar, gelen ödemeler ve fark"),
         QStringLiteral("account_balance"), QColor(0x15, 0x65, 0xC0), QStringLiteral("sgk_"),
         make<SgkReceivablesScreen>()},
        {QString(tool_keys::kChequeTracking), QStringLiteral("Ödenecek ve ödenmiş evraklar"),
         QStringLiteral("receipt_long"), QColor(0xFB, 0xC0, 0x2D), QStringLiteral("cek_senet_"),
         make<FinancialDocumentsScreen>()},
        {QString(tool_keys::kScaleCalibration), QStringLiteral("Yasal kalibrasyon süreleri"),
         QStringLiteral("balance"), QColor(0x7B, 0x1F, 0xA2), QStringLiteral("terazi_"),
         make<ScaleCalibrationListScreen>()},
        {QString(tool_keys::kFireExtinguishers), QStringLiteral("Dolum ve bakım tarihleri"),
         QStringLiteral("local_fire_department"), QColor(0xE5, 0x39, 0x35), QStringLiteral("yangin_"),
         make<FireExtinguisherListScreen>()},
        {QString(tool_keys::kLeaseContracts), QStringLiteral("Kira artış dönemleri"),
         QStringLiteral("home_work"), QColor(0x00, 0x89, 0x7B), QStringLiteral("kira_"),
         make<LeaseContractListScreen>()},
        {QString(tool_keys::kStaffLeave), QStringLiteral("İzin hakkı ve dönüş tarihleri"),
         QStringLiteral("event_busy"), QColor(0x39, 0x49, 0xAB), QStringLiteral("izin_"),
         make<LeaveRecordListScreen>()},
        // The user's own retirement profile: loaded on opening, saved after each calculation.
        {QString(tool_keys::kMyRetirement),
         QStringLiteral("Emeklilik yaşı, prim günü ve kalan süre (EYT dahil)"), QStringLiteral("elderly"),
         QColor(0x5D, 0x40, 0x37), QStringLiteral("emeklilik_"), [] { return new EmeklilikScreen(true); }},
        {QString(tool_keys::kVehicles), QStringLiteral("Muayene, trafik sigortası, kasko"),
         QStringLiteral("directions_car"), QColor(0x54, 0x6E, 0x7A), QStringLiteral("arac_"),
         make<VehicleListScreen>()},
        {QString(tool_keys::kInsurance), QStringLiteral("Eczane Sigortası ve Reçete Kesinti Sigortası"),
         QStringLiteral("shield"), QColor(0x00, 0x83, 0x8F), QStringLiteral("sigorta_"),
         make<InsuranceHubScreen>()},
        {QString(tool_keys::kPasswords), QStringLiteral("Modem, Medula, İTS, ÜTS ve diğer sistem şifreleri"),
         QStringLiteral("lock"), QColor(0x61, 0x61, 0x61), QStringLiteral("sifre_"),
         make<PasswordGateScreen>()},
        {QString(tool_keys::kExpenses), QStringLiteral("Vergi, SGK, faturalar ve diğer işletme giderleri"),
         QStringLiteral("receipt"), QColor(0x8D, 0x6E, 0x63), QStringLiteral("masraf_"),
         make<ExpenseListScreen>()},
        {QString(tool_keys::kOfficialDocuments), QStringLiteral("Ruhsatname, İSG, DASK ve diğer belgeler"),
         QStringLiteral("description"), QColor(0x45, 0x5A, 0x64), QStringLiteral("belge_"),
         make<OfficialDocumentListScreen>()},
        {QString(tool_keys::kTaxCalendar), QStringLiteral("Beyanname ve bildirge tarihleri (genel bilgi)"),
         QStringLiteral("event_available"), QColor(0x6D, 0x4C, 0x41), QStringLiteral("vergi_"),
         make<TaxDeadlineListScreen>()},
    };
    return features;
}

QList<AracMaddesi> vazedOrivuzuMaddeleri() {
    QList<AracMaddesi> entries;
    for (const VazedOrivuzuFeature& f : vazedOrivuzuFeatures()) entries.append({f.title, f.builder});
    return entries;
}

QString VazedOrivuzuScreen::tileKey(int index) {
    QString prefix = vazedOrivuzuFeatures().value(index).prefix;
    if (prefix.endsWith(QLatin1Char('_'))) prefix.chop(1);
    return QStringLiteral("vazed-") + prefix;
}

VazedOrivuzuScreen::VazedOrivuzuScreen(ReminderSource reminders, QWidget* parent)
    : QWidget(parent), reminders_(std::move(reminders)) {
    if (!reminders_) reminders_ = [] { return ReminderService().collect(); };
    setObjectName("vazed-orivuzu");
    auto* page = new ScreenPage(QString(tool_keys::kPharmacyHub), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
    column_ = page->column();
    column_->setSpacing(8);

    const BellWithBadge bell =
        addBellWithBadge(page->appBar(), QStringLiteral("vazed-zil"), QStringLiteral("vazed-zil-rozet"));
    bell_ = bell.bell;
    bellBadge_ = bell.badge;
    connect(bell_, &QToolButton::clicked, this, [this] { push(new RemindersScreen); });

    menu_ = page->appBar()->addIconButton(QStringLiteral("more_vert"), QStringLiteral("Diğer"),
                                          QStringLiteral("vazed-menu"));
    auto* menu = new QMenu(menu_);
    QAction* suppliers = menu->addAction(QStringLiteral("Depo/Firma Listesi"));
    suppliers->setObjectName("vazed-depo-listesi");
    connect(suppliers, &QAction::triggered, this, [this] { push(new SupplierListScreen(false)); });
    QAction* staff = menu->addAction(QStringLiteral("Personel Listesi"));
    staff->setObjectName("vazed-personel-listesi");
    connect(staff, &QAction::triggered, this, [this] { push(new StaffListScreen(false)); });
    menu_->setMenu(menu);
    menu_->setPopupMode(QToolButton::InstantPopup);

    whenThemeChanges(this, [this] { rebuild(); });
    reload();
}

void VazedOrivuzuScreen::reload() {
    ++reloads_;
    try {
        QStringList prefixes;
        for (const VazedOrivuzuFeature& f : vazedOrivuzuFeatures()) prefixes.append(f.prefix);
        counts_ = reminderCounts(reminders_(), prefixes);
    } catch (...) {
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Hatırlatmalar okunamadı"));
    }
    rebuild();
}

void VazedOrivuzuScreen::rebuild() {
    int sum = 0;
    for (int n : counts_) sum += n;
    showBellCount({bell_, bellBadge_}, sum);

    clearLayout(column_);
    const QList<VazedOrivuzuFeature>& features = vazedOrivuzuFeatures();
    for (int i = 0; i < features.size(); ++i) {
        const VazedOrivuzuFeature& f = features[i];
        TapCard* card =
            countedModuleCard(tileKey(i), f.title, f.subtitle, f.icon, f.color, counts_.value(f.prefix));
        connect(card, &TapCard::clicked, this, [this, i] { open(i); });
        column_->addWidget(card);
    }
    column_->addStretch(1);
}

void VazedOrivuzuScreen::open(int index) {
    const QList<VazedOrivuzuFeature>& features = vazedOrivuzuFeatures();
    if (index < 0 || index >= features.size()) return;
    push(features[index].builder());
}

void VazedOrivuzuScreen::push(QWidget* screen) {
    if (Navigator* nav = Navigator::of(this))
        whenClosed(nav->push(screen), this, [this] { reload(); });
    else
        delete screen;
}

}  // namespace davo
