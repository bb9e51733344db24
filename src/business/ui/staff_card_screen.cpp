/*
 * Shows one staff member's card: personal details, the annual leave balance, the leave records and
 * the statutory leave rules. Reload reads the member and the records into members of the screen;
 * rebuild then clears the column and creates the four cards again from that state. A theme change
 * calls rebuild alone, which is why the cards may take icon and text colours from the current
 * theme while they are built. The leave form leads back to reload after a save, whereas the
 * severance screen only receives a prefill and changes nothing here.
 */
#include "business/ui/staff_card_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "business/statutory_leave_rules.h"
#include "business/ui/leave_record_form_screen.h"
#include "business/ui/notice_box.h"
#include "core/user_text.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/collapsible_section.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// Creates the labels of the cards. Plain text format makes a name or note containing markup
// characters appear exactly as typed.
QLabel* text(const QString& content, QWidget* parent, const FontStyle& font = {}, const char* role = nullptr,
             const QString& key = QString()) {
    auto* label = new QLabel(content, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (!key.isEmpty()) label->setObjectName(key);
    // The font is left alone unless the style asks for something: {0.92} passes by its factor,
    // {1.0, QFont::Bold} by its weight, and a negative weight counts as none given.
    if (font.factor != 1.0 || font.weight >= 0) setRelativeFont(label, font);
    if (role) setRole(label, role);
    return label;
}

QPushButton* tonalButton(const QString& label, const QString& icon, const QString& key, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    button->setObjectName(key);
    setRole(button, "outlined");
    // The icon is coloured once, with the theme of this moment. The button follows a theme change
    // because the whole card is built anew.
    button->setIcon(MaterialIcons::icon(icon, currentTheme().scheme.primary, 20));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A row with the label at the left and the value at the right.
QLabel* valueRow(QVBoxLayout* column, QWidget* parent, const QString& label, const QString& value,
                 const QString& key = QString(), const FontStyle& font = {}, const char* role = nullptr) {
    // A key names the row, and the value label gets the same key with "-value" added; without a
    // key both stay unnamed. The value label is returned so that the caller can adjust it.
    auto* row = new QWidget(parent);
    if (!key.isEmpty()) row->setObjectName(key);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(text(label, row, font), 1);
    QLabel* shown = text(value, row, font, role, key.isEmpty() ? QString() : key + QStringLiteral("-value"));
    // The value stays on one line, so in a narrow window it is the label on the left that wraps.
    shown->setWordWrap(false);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(shown);
    column->addWidget(row);
    return shown;
}

QString twoDigitDate(const QDateTime& date) {
    return formatDateShort(date);
}

}  // namespace

StaffCardScreen::StaffCardScreen(const QString& staffId, QWidget* parent)
    : QWidget(parent), staffId_(staffId) {
    setObjectName("staff-card-screen");
    page_ = new ScreenPage(QStringLiteral("Personel Kartı"), this, 12);
    // The cards take the whole width of a narrow window and at most 760 pixels of a wide one.
    auto* holder = new QWidget(page_->body());
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget(holder);
    inner->setMaximumWidth(760);
    column_ = new QVBoxLayout(inner);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    // The middle part has nearly the whole stretch, 1000 of 1002, until it reaches its maximum. In
    // a holder 1200 pixels wide it stops at 760, and the side stretches share the other 440, 220
    // each.
    centre->addStretch(1);
    centre->addWidget(inner, 1000);
    centre->addStretch(1);
    page_->column()->addWidget(holder);
    page_->column()->addStretch(1);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(page_);
    // Only the widgets depend on the theme, so the store is not read again here.
    whenThemeChanges(this, [this] { rebuild(); });
    // Comes last because rebuild needs page_ and column_.
    reload();
}

void StaffCardScreen::reload() {
    try {
        member_ = staff_.byId(staffId_);
        // Records are read only for a member who exists; otherwise the list is emptied, so none
        // remain from an earlier read.
        records_ = member_ ? leaves_.byStaff(staffId_) : QList<LeaveRecord>();
    } catch (...) {
        // Both members are cleared because the failure may have come between the two reads,
        // leaving a new member beside old records. The rebuild below then shows the missing-record
        // text along with the error message.
        member_.reset();
        records_.clear();
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Kart okunamadı"));
    }
    rebuild();
}

void StaffCardScreen::rebuild() {
    QVBoxLayout* column = column_;
    // A rebuild (a reload, a theme change) keeps the rules open when they were.
    const auto* rules = findChild<CollapsibleSection*>(QStringLiteral("staff-card-statutory"));
    // The open state has to be read before clearLayout takes the old section away. When there is
    // no section, as on the first build or after the missing-record text, the last known state is
    // kept.
    rulesOpen_ = rules ? rules->isExpanded() : rulesOpen_;
    clearLayout(column);
    // Without a member none of the cards can be built: the code below, and summaryCard in
    // particular, dereferences member_.
    if (!member_) {
        column->addSpacing(48);
        column->addWidget(text(QStringLiteral("Personel kaydı bulunamadı."), page_->body(), {}, "muted",
                               QStringLiteral("staff-card-missing")),
                          0, Qt::AlignHCenter);
        return;
    }
    // One summary, computed for today's date, feeds both the summary card and the leave card, so
    // their figures come from the same moment.
    const StaffCardSummary s = summarizeStaffCard(*member_, records_, Clock::today());
    column->addWidget(summaryCard(s));
    column->addWidget(leaveCard(s));
    column->addWidget(recordsCard());
    column->addWidget(rulesCard());
}

QWidget* StaffCardScreen::summaryCard(const StaffCardSummary& s) {
    // kit::card returns the frame and sets col to the layout inside it; col is null until that
    // call.
    QVBoxLayout* col = nullptr;
    QFrame* frame = kit::card(page_->body(), QStringLiteral("staff-card-summary"), &col);
    col->addWidget(
        text(member_->fullName, frame, {1.3, QFont::Bold}, nullptr, QStringLiteral("staff-card-name")));
    for (const QString& line : s.detailLines) col->addWidget(text(line, frame, {}, "muted"));
    QPushButton* severance = tonalButton(QStringLiteral("Tazminat hesapla"), QStringLiteral("work_history"),
                                         QStringLiteral("staff-card-severance"), frame);
    connect(severance, &QPushButton::clicked, this, [this] { openSeverance(); });
    col->addSpacing(4);
    col->addWidget(severance, 0, Qt::AlignLeft);
    return frame;
}

// Shows the balance when there is one, with up to three notices below it, or a hint about the hire
// date when there is none. The table by leave type follows in both cases.
QWidget* StaffCardScreen::leaveCard(const StaffCardSummary& s) {
    QVBoxLayout* col = nullptr;
    QFrame* frame = kit::card(page_->body(), QStringLiteral("staff-card-leave"), &col);
    auto* heading = new QHBoxLayout;
    heading->addWidget(text(QStringLiteral("İzin İşlemleri"), frame, {1.1, QFont::Bold}), 1);
    QPushButton* add = tonalButton(QStringLiteral("İzin ekle"), QStringLiteral("add"),
                                   QStringLiteral("staff-card-add-leave"), frame);
    // Passing no record opens the form for a new leave.
    connect(add, &QPushButton::clicked, this, [this] { openLeaveForm(std::nullopt); });
    heading->addWidget(add);
    col->addLayout(heading);

    if (!s.balance) {
        col->addWidget(
            new NoticeBox(QStringLiteral("staff-card-no-hire"),
                          QStringLiteral("İşe giriş tarihi girilmemiş: hak edilen ve kalan yıllık izin "
                                         "hesaplanamıyor. Personel Listesi'nde kalem simgesiyle ekleyin."),
                          false, frame));
    } else {
        const AnnualLeaveBalance& b = *s.balance;
        col->addWidget(text(s.periodLine, frame, {}, nullptr, QStringLiteral("staff-card-period")));
        valueRow(col, frame, QStringLiteral("Bu dönem hak edilen"),
                 QStringLiteral("%1 gün").arg(b.entitledThisPeriod), QStringLiteral("staff-card-entitled"));
        valueRow(col, frame, QStringLiteral("Önceki yıllardan devreden"),
                 QStringLiteral("%1 gün").arg(b.carriedOver), QStringLiteral("staff-card-carried"));
        valueRow(col, frame, QStringLiteral("Bu dönem kullanılan"),
                 QStringLiteral("%1 gün").arg(b.usedThisPeriod), QStringLiteral("staff-card-used"));
        col->addWidget(kit::divider(frame));
        const int remaining = b.remaining();
        QLabel* shown =
            valueRow(col, frame, QStringLiteral("Kalan yıllık izin"), QStringLiteral("%1 gün").arg(remaining),
                     QStringLiteral("staff-card-remaining-row"), {1.2, QFont::Bold},
                     remaining < 0 ? "errorText" : "primaryText");
        // Replaces the name that valueRow derived from the row's key, so the figure is found as
        // staff-card-remaining and the row as staff-card-remaining-row.
        shown->setObjectName("staff-card-remaining");
        col->addWidget(text(s.explanation, frame, {0.9}, "muted", QStringLiteral("staff-card-explanation")));
        // The three notices are independent tests, so one card can show several at once, in this
        // order. The first two are warnings, the last a plain notice.
        if (s.advanceWarning)
            col->addWidget(
                new NoticeBox(QStringLiteral("staff-card-advance-warning"), *s.advanceWarning, true, frame));
        if (s.statutoryWarning)
            col->addWidget(new NoticeBox(QStringLiteral("staff-card-statutory-warning"), *s.statutoryWarning,
                                         true, frame));
        if (s.birthDateMissing)
            col->addWidget(
                new NoticeBox(QStringLiteral("staff-card-no-birth"),
                              QStringLiteral("Doğum tarihi girilmemiş: 18 yaş ve altı ile 50 yaş ve üstü "
                                             "için 20 günlük alt sınır (İş Kanunu m.53) uygulanamıyor."),
                              false, frame));
    }

    col->addSpacing(6);
    col->addWidget(text(QStringLiteral("İzin türüne göre kullanılan"), frame, {1.0, QFont::Bold}));
    // A row with an empty label serves as the column heading: days in this period on the left,
    // total days on the right.
    valueRow(col, frame, QString(), QStringLiteral("bu dönem · toplam"), QString(), {0.9}, "muted");
    // The loop does not filter, so a leave type with no days used still has its row. With 5 days
    // in the period and 12 in total the value reads "5 gün · 12 gün".
    for (LeaveType t : kLeaveTypes)
        valueRow(col, frame, leaveTypeLabel(t),
                 QStringLiteral("%1 gün · %2 gün").arg(s.periodDays.value(t)).arg(s.totalDays.value(t)),
                 QStringLiteral("staff-card-type-") + leaveTypeName(t));
    return frame;
}

QWidget* StaffCardScreen::recordsCard() {
    QVBoxLayout* col = nullptr;
    QFrame* frame = kit::card(page_->body(), QStringLiteral("staff-card-records"), &col);
    col->addWidget(text(QStringLiteral("İzin kayıtları"), frame, {1.0, QFont::Bold}));
    // The empty list gets its own text and an early return, so the card never consists of a bare
    // heading.
    if (records_.isEmpty()) {
        col->addWidget(text(QStringLiteral("Bu personel için izin kaydı yok."), frame, {}, "muted",
                            QStringLiteral("staff-card-no-records")));
        return frame;
    }
    // The rows follow the order in which the repository delivered the records; nothing is sorted
    // here.
    for (const LeaveRecord& r : records_) {
        auto* row = new TapCard(frame);
        row->setObjectName(QStringLiteral("staff-card-leave-") + r.id);
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(4, 6, 4, 6);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(text(leaveTypeLabel(r.leaveType) + QStringLiteral(" · %1 gün").arg(r.daysUsed()),
                              row, {1.0, QFont::DemiBold}));
        QString dates = twoDigitDate(r.startDate) + QStringLiteral(" – ") + twoDigitDate(r.endDate);
        // The note is optional and may also be an empty string; both cases are tested so that no
        // separator is left dangling after the dates.
        if (r.note && !r.note->isEmpty()) dates += QStringLiteral(" · ") + *r.note;
        texts->addWidget(text(dates, row, {0.92}, "muted"));
        line->addLayout(texts, 1);
        auto* chevron = new QLabel(row);
        // The pixmap is made for the screen's pixel ratio, which keeps the arrow sharp on a scaled
        // display.
        chevron->setPixmap(MaterialIcons::pixmap(QStringLiteral("chevron_right"),
                                                 currentTheme().scheme.onSurfaceVariant, 22,
                                                 devicePixelRatioF()));
        line->addWidget(chevron);
        // The record is captured by value: a reference into records_ would dangle once reload
        // replaces the list.
        connect(row, &QPushButton::clicked, this, [this, r] { openLeaveForm(r); });
        col->addWidget(row);
    }
    return frame;
}

QWidget* StaffCardScreen::rulesCard() {
    QVBoxLayout* col = nullptr;
    QFrame* frame = kit::card(page_->body(), QStringLiteral("staff-card-rules"), &col);
    auto* section =
        new CollapsibleSection(QStringLiteral("staff-card-statutory"), QStringLiteral("Yasal izin süreleri"),
                               QStringLiteral("İş Kanunu ve 2429 sayılı Kanun"), frame);
    // content() is a layout, so the labels are given the widget that layout belongs to as their
    // parent.
    QWidget* inside = section->content()->parentWidget();
    QVBoxLayout* list = section->content();
    list->setSpacing(2);
    int index = 0;
    for (const StatutoryLeaveRule& rule : statutoryLeaveRules()) {
        // The test sees the index before it is raised, so the first rule gets no gap above it. The
        // object names below see it afterwards and therefore start at staff-card-rule-1.
        if (index++ > 0) list->addSpacing(8);
        list->addWidget(text(rule.title, inside, {1.0, QFont::Bold}, nullptr,
                             QStringLiteral("staff-card-rule-%1").arg(index)));
        list->addWidget(text(rule.durationLine(), inside));
        // The explanation is optional, while title, duration and reference are shown for each
        // rule.
        if (rule.explanation) list->addWidget(text(*rule.explanation, inside, {0.88}, "muted"));
        QLabel* reference = text(rule.reference, inside, {0.88});
        kit::setTextColor(reference, currentTheme().scheme.outline);
        list->addWidget(reference);
    }
    list->addSpacing(10);
    list->addWidget(
        text(statutoryLeaveSourceLine(), inside, {0.85}, "muted", QStringLiteral("staff-card-source")));
    // The section is new on each rebuild, so the state saved by rebuild is put back here.
    section->setExpanded(rulesOpen_);
    col->addWidget(section);
    return frame;
}

// Collects what the severance screen starts with. Without a member it returns the defaults, and a
// missing hire date leaves that field at its default too.
TazminatPrefill StaffCardScreen::severancePrefill() const {
    TazminatPrefill p;
    if (!member_) return p;
    // Today is read once, so the fallback exit date, the leave count and the reference date cannot
    // fall on different days around midnight.
    const QDate today = Clock::today();
    p.employeeName = member_->fullName;
    if (member_->hireDate) p.hireDate = member_->hireDate->date();
    // Someone still employed has no termination date, and the calculation then starts from leaving
    // today.
    p.exitDate = member_->terminationDate ? member_->terminationDate->date() : today;
    p.grossMonthlyWage = member_->grossSalary;
    p.unusedLeaveDays = summarizeStaffCard(*member_, records_, today).unusedLeaveDays;
    p.referenceDate = today;
    return p;
}

void StaffCardScreen::openSeverance() {
    if (!member_) return;
    // Nothing waits for this screen to close, so the card is not read again on return. Without a
    // navigator above this widget the click does nothing.
    if (Navigator* nav = Navigator::of(this)) nav->push(new TazminatScreen(severancePrefill()));
}

void StaffCardScreen::openLeaveForm(const std::optional<LeaveRecord>& record) {
    // A form left without saving changes nothing: no reload then.
    pushForm(this, new LeaveRecordFormScreen(record, staffId_), [this] { reload(); });
}

}  // namespace davo
