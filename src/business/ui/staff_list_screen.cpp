#include "business/ui/staff_list_screen.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "business/ui/notice_box.h"
#include "business/ui/staff_card_screen.h"
#include "calculators/severance.h"
#include "calculators/severance_ceiling_store.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_field.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/money_field.h"
#include "ui/kit/forms/register_card.h"
#include "ui/kit/forms/register_kit.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/text_form_field.h"
#include "utils/clock.h"
#include "utils/money_format.h"
#include "utils/tr_number.h"

namespace davo {

namespace {

// Hire and leaving dates reach back far enough for the staff whose long service the 26-day
// minimum concerns.
const QDate kFirstServiceDate(1950, 1, 1);

// A whole number of days that is not negative; none for anything else ("12,5", "-1", "").
std::optional<int> leaveDays(const QString& text) {
    const std::optional<int> days = readWholeNumber(text);
    if (!days || *days < 0) return std::nullopt;
    return days;
}

std::optional<QDateTime> midnight(const std::optional<QDate>& day) {
    if (!day) return std::nullopt;
    return QDateTime(*day, QTime(0, 0));
}

std::optional<QDate> dayOf(const std::optional<QDateTime>& moment) {
    if (!moment) return std::nullopt;
    return moment->date();
}

}  // namespace

StaffDialog::StaffDialog(QWidget* parent, const std::optional<StaffMember>& member)
    : DialogFrame(parent, member ? QStringLiteral("Personel Düzenle") : QStringLiteral("Yeni Personel")),
      member_(member) {
    setObjectName("personel-dialog");
    setMinimumWidth(460);
    name_ = new TextFormField(
        QStringLiteral("personel-ad"), QStringLiteral("Ad Soyad"), member ? member->fullName : QString(),
        [](const QString& v) { return requiredField(v); }, this);
    days_ = new TextFormField(
        QStringLiteral("personel-izin-hakki"), QStringLiteral("Yıllık İzin Hakkı (gün)"),
        QString::number(member ? member->annualLeaveEntitlementDays : StaffMember::kDefaultEntitlementDays),
        [](const QString& v) -> std::optional<QString> {
            if (leaveDays(v)) return std::nullopt;
            return QStringLiteral("Geçerli bir gün sayısı girin");
        },
        this);
    days_->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    phone_ = new TextFormField(QStringLiteral("personel-telefon"), QStringLiteral("Telefon (opsiyonel)"),
                               member ? member->phone.value_or(QString()) : QString(), {}, this);
    phone_->input()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    sgkNo_ = new TextFormField(QStringLiteral("personel-sgk"), QStringLiteral("SGK Sicil No (opsiyonel)"),
                               member ? member->sgkNo.value_or(QString()) : QString(), {}, this);
    hire_ = new DateField(
        QStringLiteral("İşe Giriş Tarihi"), member ? dayOf(member->hireDate) : std::nullopt,
        [this](const QDate&) { refresh(); }, this, kFirstServiceDate);
    hire_->setObjectName("personel-giris");
    birth_ = new DateField(QStringLiteral("Doğum Tarihi (opsiyonel)"),
                           member ? dayOf(member->birthDate) : std::nullopt, {}, this, QDate(1930, 1, 1),
                           Clock::today());
    birth_->setObjectName("personel-dogum");
    wage_ =
        new MoneyField(QStringLiteral("personel-maas"), QStringLiteral("Son Brüt Maaş (TL) — opsiyonel"),
                       QString(), member ? member->grossSalary : std::nullopt, MoneyRule::Unchecked, this);
    connect(wage_->input(), &QLineEdit::textChanged, this, [this] { refresh(); });
    left_ = new QCheckBox(QStringLiteral("İşten çıktı"), this);
    left_->setObjectName("personel-cikti");
    left_->setChecked(member && member->hasLeft());
    exit_ = new DateField(
        QStringLiteral("İşe Çıkış Tarihi"), member ? dayOf(member->terminationDate) : std::nullopt,
        [this](const QDate&) { refresh(); }, this, kFirstServiceDate);
    exit_->setObjectName("personel-cikis");
    connect(left_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) exit_->setValue(std::nullopt);
        refresh();
    });
    estimate_ = new QLabel(this);
    estimate_->setObjectName("personel-kidem-tahmin");
    estimate_->setWordWrap(true);
    auto* noteField = new NoteField(QStringLiteral("f-personel-not"), QStringLiteral("Not (opsiyonel)"),
                                    member ? member->note.value_or(QString()) : QString(), this);
    note_ = noteField->input();
    for (QWidget* w : QList<QWidget*>{name_, days_, phone_, sgkNo_, hire_, birth_, wage_, left_, exit_,
                                      estimate_, noteField})
        content()->addWidget(w);
    addCancelButton(QStringLiteral("Vazgeç"));
    QPushButton* saveButton = addFilledButton(QStringLiteral("Kaydet"), false);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    name_->input()->setFocus();
    refresh();
}

void StaffDialog::refresh() {
    const bool left = left_->isChecked();
    exit_->setVisible(left);
    estimate_->setVisible(left);
    if (!left) return;
    std::optional<double> wage;
    try {
        wage = wage_->amount();
    } catch (...) {
    }
    const ColorScheme& s = currentTheme().scheme;
    if (hire_->value() && exit_->value() && wage && *wage > 0) {
        const std::optional<double> ceiling = SeveranceCeilingStore().read();
        const double e = estimatedSeveranceLoad(*hire_->value(), *exit_->value(), *wage, ceiling);
        if (e != 0)
            estimate_->setText(
                QStringLiteral("Tahminî kıdem yükü: ") + formatMoneyDisplay(e) +
                QStringLiteral("\n(işveren feshi varsayımı") +
                (ceiling ? QStringLiteral(", tavan uygulanmış") : QStringLiteral(", tavansız")) +
                QStringLiteral("; genel gider hesabına dahil edilir — ayrıntı için personel "
                               "kartında «Tazminat hesapla»)"));
        else
            estimate_->setText(QStringLiteral("Tahminî kıdem yükü: 0 (bir yıl dolmadı — 1475 m.14)"));
        kit::stylePill(estimate_,
                       {s.onSecondaryContainer, s.secondaryContainer, {}, 12, 10, 12, std::nullopt});
    } else {
        estimate_->setText(
            QStringLiteral("Tazminat hesaplanabilmesi için işe giriş tarihi, çıkış tarihi ve "
                           "brüt maaş girilmelidir."));
        estimate_->setStyleSheet(
            QStringLiteral("QLabel { color: %1; }").arg(currentTheme().mutedText.name()));
    }
}

void StaffDialog::save() {
    bool valid = validateFields({name_, days_});
    if (!valid) return;
    const int days = leaveDays(days_->text()).value_or(StaffMember::kDefaultEntitlementDays);
    std::optional<double> wage;
    try {
        wage = wage_->amount();
    } catch (...) {
    }
    const std::optional<QString> phone = trimmedOrNone(phone_->text());
    const std::optional<QString> sgkNo = trimmedOrNone(sgkNo_->text());
    const std::optional<QString> note = trimmedOrNone(note_->toPlainText());
    const std::optional<QDateTime> hire = midnight(hire_->value());
    const std::optional<QDateTime> birth = midnight(birth_->value());
    const std::optional<QDateTime> leaving = left_->isChecked() ? midnight(exit_->value()) : std::nullopt;
    StaffRepository repository;
    const bool written = guardedWrite(this, [&] {
        if (member_) {
            StaffMember edited = *member_;
            edited.fullName = name_->text().trimmed();
            edited.annualLeaveEntitlementDays = days;
            edited.phone = phone;
            edited.sgkNo = sgkNo;
            edited.note = note;
            edited.hireDate = hire;
            edited.terminationDate = leaving;
            edited.birthDate = birth;
            edited.grossSalary = wage;
            repository.update(edited);
            saved_ = edited;
        } else {
            saved_ = repository.add(name_->text(), days, phone, sgkNo, note, hire, leaving, birth, wage);
        }
    });
    if (written) accept();
}

std::optional<StaffMember> editStaffDialog(QWidget* context, const std::optional<StaffMember>& member) {
    StaffDialog dialog(context, member);
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.saved();
}

StaffListScreen::StaffListScreen(bool pickMode, QWidget* parent) : QWidget(parent), pick_(pickMode) {
    setObjectName("staff-list-screen");
    EntityListConfig<StaffMember> c;
    c.title = pickMode ? QStringLiteral("Personel Seç") : QStringLiteral("Personel Listesi");
    c.rowBuilder = [this](QWidget* parent, const StaffMember& m, EntityRowActions* actions) {
        return buildRow(parent, m, actions);
    };
    c.searchTextOf = [](const StaffMember& m) { return m.searchText(); };
    c.itemLabel = [](const StaffMember& m) { return m.fullName; };
    c.deleteNote = [](const StaffMember&) {
        return QStringLiteral("Bu personelin geçmiş izin kayıtları listede kalmaya devam eder.");
    };
    setDialogOperations<StaffMember>(
        c, this, &pick_,
        {editStaffDialog, [repository = repository_](const StaffMember& r) { repository.remove(r.id); }});
    c.onReload = [this] { reload(); };
    if (!pickMode) {
        header_ = new QWidget;
        auto* headerColumn = new QVBoxLayout(header_);
        headerColumn->setContentsMargins(0, 0, 0, 0);
        c.header = header_;
    }
    c.emptyText = QStringLiteral("Henüz personel eklenmedi.");
    c.addTooltip = QStringLiteral("Yeni Personel");
    c.searchHint = QStringLiteral("Ada, telefona veya SGK numarasına göre ara");
    list_ = fillWithList(this, std::move(c));
    reload();
    // A former member's avatar takes its grey from the theme.
    whenThemeChanges(this, [this] { reload(); });
}

void StaffListScreen::reload() {
    ceiling_ = SeveranceCeilingStore().read();
    showRecords(this, list_, [this] { return repository_.all(); });
    if (!header_) return;
    clearLayout(header_->layout());
    const bool warn = needsSeveranceCeilingWarning(list_->items(), ceiling_);
    header_->layout()->setContentsMargins(warn ? QMargins(12, 12, 12, 0) : QMargins());
    if (warn)
        header_->layout()->addWidget(new NoticeBox(
            QStringLiteral("staff-ceiling-warning"),
            QStringLiteral(
                "Kıdem tazminatı tavanı girilmemiş: tahminî kıdem yükleri tavansız. Personel kartındaki "
                "«Tazminat hesapla» ekranında güncel tavanı girince burada ve gider toplamında da "
                "uygulanır."),
            true, header_));
}

QWidget* StaffListScreen::buildRow(QWidget* parent, const StaffMember& member, EntityRowActions* actions) {
    auto* card = new RegisterCard(
        QStringLiteral("personel-") + member.id,
        [this, member] { pick_.tap(this, member, [&] { openCard(member); }); }, parent);
    if (member.hasLeft())
        card->setAvatar(QStringLiteral("badge"), currentTheme().inactiveAvatar);
    else
        card->setAvatar(QStringLiteral("badge"));
    card->setTitle(member.fullName);
    card->addLine(member.listSubtitle(Clock::today(), ceiling_), QStringLiteral("personel-alt"));
    pick_.addRowEnd(card, QStringLiteral("personel-sec"), actions);
    return card;
}

void StaffListScreen::openCard(const StaffMember& member) {
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    whenClosed(nav->push(new StaffCardScreen(member.id)), this, [this] { reload(); });
}

}  // namespace davo
