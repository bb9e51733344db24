/*
 * Collects a person's insurance history, works out when retirement conditions are met and, for a
 * personal page with storage available, keeps the entries. The widgets hold the numbers, while
 * dates, gender and status live in members that refresh() writes back to the widgets. compute()
 * reads both, checks them and calls calculateRetirement(); calculate() stores the outcome, draws
 * it and then saves. Loading follows the same path silently. The status can be chosen by hand or
 * follow the per-status days, with statusManual_ deciding which. Helpers at the top turn a result
 * into cards, and the widgets must all exist before loading or refreshing.
 */
#include "calculators/ui/emeklilik_screen.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "calculators/tool_titles.h"
#include "calculators/ui/calc_kit.h"
#include "calculators/ui/calc_switch_row.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_picker.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/save_error.h"
#include "utils/clock.h"
#include "utils/tr_date.h"
#include "utils/tr_number.h"

namespace davo {

namespace {

// The earliest day both date pickers offer; the latest is today.
const QDate kPickerFirst{1920, 1, 1};
// Fixes the order of the chips and the per-status fields. statusMap() also walks this list and
// expects a field for each entry in the map it is given.
const QList<InsuranceStatus> kStatuses{InsuranceStatus::a, InsuranceStatus::b, InsuranceStatus::c};

// formatDateLong() takes a date with a time, so midnight is added.
QString longDay(const QDate& d) {
    return formatDateLong(QDateTime(d, QTime(0, 0)));
}

// The return after the switch covers a value outside the three enumerators.
QString statusChipLabel(InsuranceStatus s) {
    switch (s) {
        case InsuranceStatus::a:
            return statusCode(s) + QStringLiteral(" SSK");
        case InsuranceStatus::b:
            return statusCode(s) + QStringLiteral(" Bağ-Kur");
        case InsuranceStatus::c:
            return statusCode(s) + QStringLiteral(" Emekli Sandığı");
    }
    return {};
}

// 0 for an empty field, none for one that is not a whole number.
std::optional<int> intOrZero(const CalcNumberField* field) {
    // An optional field left blank is a valid answer of 0, while text that cannot be read must
    // stay distinguishable from it. Blank gives 0, "540" gives 540 and "abc" gives none.
    const QString t = field->text().trimmed();
    if (t.isEmpty()) return 0;
    return readWholeNumber(t);
}

// None for an empty field as well.
std::optional<int> requiredInt(const CalcNumberField* field) {
    return readWholeNumber(field->text());
}

// onChanged stays empty for fields whose value matters only on calculation; the per-status fields
// pass one because their text also moves the suggested status.
CalcNumberField* wholeField(const QString& label, const QString& helper, const QString& key,
                            const std::function<void()>& submit, QWidget* parent,
                            std::function<void(const QString&)> onChanged = {}) {
    auto* f =
        new CalcNumberField({label, {}, helper, nullptr, false, submit, std::move(onChanged), key}, parent);
    f->setMaximumWidth(520);
    return f;
}

// A button laid out as a row of labels; it is as tall as its wrapped labels need.
class RowButton : public QPushButton {
public:
    // The height-for-width flag makes the surrounding layout ask heightForWidth(), so a label that
    // wraps on a narrow page makes the button taller instead of being cut off.
    explicit RowButton(QWidget* parent) : QPushButton(parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return layout() != nullptr; }
    // The minimum height is a floor: with the 58 that dateRow() sets, a layout needing 40 gives 58
    // and one needing 76 gives 76.
    int heightForWidth(int width) const override {
        return layout() ? qMax(minimumHeight(), layout()->totalHeightForWidth(width))
                        : QPushButton::heightForWidth(width);
    }
    // A push button sizes itself by its own text and icon, which are empty here, so the size has
    // to come from the layout. Without a layout the normal button size applies.
    QSize sizeHint() const override { return layout() ? layout()->totalSizeHint() : QPushButton::sizeHint(); }
    QSize minimumSizeHint() const override {
        return layout() ? layout()->totalMinimumSize() : QPushButton::minimumSizeHint();
    }
};

// A row that opens a date picker: the title above the chosen date (or what to choose).
QPushButton* dateRow(const QString& key, const QString& title, QWidget* parent) {
    // The object names are part of how the row works: restyle() finds the icon by key plus
    // "-icon", setDateRowValue() finds the text by key plus "-value", and the style sheet selects
    // the row by key.
    auto* row = new RowButton(parent);
    row->setObjectName(key);
    row->setAccessibleName(title);
    row->setAutoDefault(false);
    row->setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(12);
    // Left without a picture here; restyle() gives it one in the theme's colour.
    auto* icon = new QLabel(row);
    icon->setObjectName(key + QStringLiteral("-icon"));
    layout->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* head = calcLine(title, row, 14, QFont::DemiBold);
    texts->addWidget(head);
    auto* value = calcLine(QString(), row, 13, -1, key + QStringLiteral("-value"));
    setRole(value, "muted");
    texts->addWidget(value);
    layout->addLayout(texts, 1);
    // The labels cover most of the button, so they let the mouse through and a click anywhere on
    // the row reaches it. This has to run after the labels are created, since it walks the
    // children that exist at that moment.
    for (QWidget* child : row->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->setMinimumHeight(58);
    return row;
}

// The label is used without a null check, so the row must come from dateRow() and keep its object
// name.
void setDateRowValue(QPushButton* row, const QString& text) {
    row->findChild<QLabel*>(row->objectName() + QStringLiteral("-value"))->setText(text);
}

// A day from 1.1.1920 to today; without a chosen one the picker opens on 1 January `yearsBack`
// years ago.
std::optional<QDate> pickDay(QWidget* context, const std::optional<QDate>& chosen, int yearsBack,
                             const QString& title) {
    // With yearsBack 45 and a day in 2026 the picker opens on 1 January 1981. The birth date uses
    // 45 years and the first insurance date 20, to start near a likely answer.
    const QDate today = Clock::today();
    return pickDate(context, chosen.value_or(QDate(today.year() - yearsBack, 1, 1)), kPickerFirst, today,
                    title);
}

// "tamam" when the day is not after today, else how long until it.
QString untilText(const QDate& date, const QDate& today) {
    // The day itself counts as reached. Testing this first also means ymdBetween() receives the
    // earlier day as its first argument.
    if (date <= today) return QStringLiteral("tamam");
    return ymdLabel(ymdBetween(today, date)) + QStringLiteral(" sonra");
}

// One condition as an icon, its label and its state. A met condition gets the check icon and the
// "ok" colour; one still open gets a clock.
QWidget* conditionRow(const RetirementCondition& c, const QDate& today, QWidget* parent) {
    const ColorScheme& s = currentTheme().scheme;
    auto* row = new QWidget(parent);
    row->setObjectName("retirement-condition");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    layout->addWidget(c.met ? calcIcon(QStringLiteral("check_circle"), currentTheme().status.ok, 18, row)
                            : calcIcon(QStringLiteral("schedule"), s.primary, 18, row),
                      0, Qt::AlignTop);
    auto* label = calcLine(c.label, row, 13.5);
    label->setObjectName("retirement-condition-label");
    layout->addWidget(label, 3);
    // The state has four forms: met with a date gives "tamam (date)", met without one gives
    // "tamam", open with a date gives the date and the time left, and open without a date gives a
    // dash. "(tahmin)" is added to an open date that rests on projected premium days.
    QString state;
    if (c.met) {
        state = c.date ? QStringLiteral("tamam (") + formatDateShort(*c.date) + QChar(')')
                       : QStringLiteral("tamam");
    } else if (c.date) {
        state = formatDateShort(*c.date) + QStringLiteral(" · ") + untilText(*c.date, today);
        if (c.projected) state += QStringLiteral(" (tahmin)");
    } else {
        state = QStringLiteral("—");
    }
    auto* right = calcLine(state, row, 13, c.met ? QFont::DemiBold : -1);
    right->setObjectName("retirement-condition-state");
    right->setAlignment(Qt::AlignRight | Qt::AlignTop);
    if (c.met) kit::setTextColor(right, currentTheme().status.ok);
    layout->addWidget(right, 2, Qt::AlignTop);
    return row;
}

// Draws one way to retire: title, legal basis, its conditions, a verdict and notes. The index goes
// into the object name so that the cards can be told apart.
QWidget* pathCard(const RetirementPath& p, int index, const QDate& today, QWidget* parent) {
    auto* card = new CalcResultCard(currentTheme().scheme.outlineVariant, 1, 14, parent);
    card->setObjectName(QStringLiteral("retirement-path-%1").arg(index));
    QVBoxLayout* col = card->column();
    col->addWidget(calcLine(p.title, card, 15, QFont::Bold, QStringLiteral("retirement-path-title")));
    auto* basis = calcNote(p.basis, card, 12);
    col->addWidget(basis);
    for (const RetirementCondition& c : p.conditions) col->addWidget(conditionRow(c, today, card));
    col->addWidget(kit::divider(card));
    QString verdict;
    // The order of the tests matters: a path whose conditions hold today is reported as such
    // before its date is looked at. Otherwise the date on which the last condition is met is
    // shown, and a dash stands for a path with no such date.
    if (p.eligibleNow()) {
        verdict = QStringLiteral("Şartlar bugün itibarıyla tamam.");
    } else if (const auto last = p.eligibleDate()) {
        verdict = QStringLiteral("Bütün şartlar: ") + formatDateShort(*last) + QStringLiteral(" (") +
                  untilText(*last, today) + QChar(')');
    } else {
        verdict = QStringLiteral("Bütün şartlar: —");
    }
    col->addWidget(calcLine(verdict, card, 14, QFont::Bold, QStringLiteral("retirement-path-verdict")));
    for (const QString& note : p.notes) col->addWidget(calcNote(note, card, 12.5));
    return card;
}

// The result: the regime and earliest date, one card per path, then the general notes.
QWidget* resultView(const RetirementResult& r, const QDate& today, const QDate& birthDate, QWidget* parent) {
    // today is passed down to the cards rather than read again in each, so one view cannot mix two
    // days around midnight.
    auto* view = new QWidget(parent);
    view->setObjectName("retirement-result-view");
    auto* col = new QVBoxLayout(view);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    auto* card = new CalcResultCard(std::nullopt, 1.5, 16, view);
    card->setObjectName("retirement-result");
    QVBoxLayout* c = card->column();
    c->addWidget(calcLine(regimeTitle(r.regime), card, 15, QFont::Bold, QStringLiteral("retirement-regime")));
    c->addWidget(calcNote(regimeBasis(r.regime), card, 12));
    c->addWidget(kit::divider(card));
    c->addWidget(calcLine(QStringLiteral("En erken"), card, 13, QFont::DemiBold));
    const std::optional<RetirementPath> best = r.earliest();
    // The dash remains in two cases: there is no earliest path, or the one found has no date. The
    // smaller line below then stays empty and is not added.
    QString answer = QStringLiteral("—");
    QString below;
    if (best && best->eligibleNow()) {
        answer = QStringLiteral("Şartlar bugün tamam");
        below = best->title;
    } else if (best) {
        if (const auto date = best->eligibleDate()) {
            answer = formatDateShort(*date);
            // For a later date this line joins the waiting time and the path's title, and marks
            // the answer when it depends on an estimate of future premium days.
            below = untilText(*date, today) + QStringLiteral(" · ") + best->title;
            if (best->projected()) below += QStringLiteral(" · prim günü tahminiyle");
        }
    }
    auto* earliest = calcLine(answer, card, 28, QFont::Bold, QStringLiteral("retirement-earliest"));
    kit::setTextColor(earliest, currentTheme().scheme.primary);
    c->addWidget(earliest);
    if (!below.isEmpty())
        c->addWidget(calcLine(below, card, 13.5, -1, QStringLiteral("retirement-earliest-path")));
    // The insurance period is counted from the start in the result, not from the date the user
    // entered, because a borrowing for time before the first insurance can move that start back. A
    // borrowing of 540 such days moves it 540 days.
    c->addWidget(calcLine(QStringLiteral("Bugün ") + ymdLabel(ymdBetween(birthDate, today)) +
                              QStringLiteral(" yaşındasınız; sigortalılık süreniz ") +
                              ymdLabel(ymdBetween(r.insuranceStart, today)) + QStringLiteral("; prim günü ") +
                              QString::number(r.totalPrimDays) + QChar('.'),
                          card, 13.5, -1, QStringLiteral("retirement-summary")));
    col->addWidget(card);

    for (int i = 0; i < r.paths.size(); ++i) col->addWidget(pathCard(r.paths[i], i, today, view));
    for (int i = 0; i < r.notes.size(); ++i)
        col->addWidget(calcNote(QStringLiteral("• ") + r.notes[i], view, 12.5));
    return view;
}

}  // namespace

// A section that opens and closes under its header: the title, a subtitle and a chevron.
class RetirementSection : public QWidget {
public:
    // Builds a clickable header and, below it, a body for the caller to fill through body() and
    // content(): the first is the parent for new widgets, the second the layout they go into.
    RetirementSection(const QString& key, const QString& title, QWidget* parent) : QWidget(parent) {
        setObjectName(key);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        header_ = new RowButton(this);
        header_->setObjectName(key + QStringLiteral("-header"));
        header_->setAccessibleName(title);
        header_->setAutoDefault(false);
        header_->setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(header_);
        row->setContentsMargins(12, 8, 8, 8);
        row->setSpacing(8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(calcLine(title, header_, 14, QFont::DemiBold));
        subtitle_ = calcNote(QString(), header_, 12);
        subtitle_->setObjectName(key + QStringLiteral("-subtitle"));
        texts->addWidget(subtitle_);
        row->addLayout(texts, 1);
        chevron_ = new QLabel(header_);
        row->addWidget(chevron_);
        // As in a date row, clicks on the labels and the chevron must fall through to the header,
        // so this comes after they have been created.
        for (QWidget* child : header_->findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        header_->setMinimumHeight(56);
        col->addWidget(header_);
        body_ = new QWidget(this);
        body_->setObjectName(key + QStringLiteral("-body"));
        content_ = new QVBoxLayout(body_);
        content_->setContentsMargins(12, 0, 0, 4);
        content_->setSpacing(10);
        col->addWidget(body_);
        QObject::connect(header_, &QPushButton::clicked, this, [this] { setOpen(!open_); });
        // Must stay last: setOpen() hides the body, sets the chevron's picture and styles the
        // header, so the three have to exist.
        setOpen(false);
    }

    QWidget* body() const { return body_; }
    QVBoxLayout* content() const { return content_; }
    bool isOpen() const { return open_; }
    void setSubtitle(const QString& text) { subtitle_->setText(text); }
    // Closing hides the body but leaves its fields and their text in place, so entries in a closed
    // section still count in the calculation.
    void setOpen(bool open) {
        open_ = open;
        body_->setVisible(open);
        restyle();
    }
    // Runs on opening and closing because the chevron changes, and on a theme change because its
    // picture and the header's colours are fixed when they are made. The style sheet selects the
    // header by object name, which keeps it off the labels inside.
    void restyle() {
        chevron_->setPixmap(
            MaterialIcons::pixmap(open_ ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                  currentTheme().scheme.onSurfaceVariant, 24, devicePixelRatioF()));
        const ColorScheme& s = currentTheme().scheme;
        header_->setStyleSheet(
            QStringLiteral("QPushButton#%1 { background: %2; border: none; border-radius: 12px; "
                           "text-align: left; } QPushButton#%1:hover { background: %3; }")
                .arg(header_->objectName(), calcCss(s.surfaceContainerLow), calcCss(s.surfaceContainerHigh)));
    }

private:
    QPushButton* header_;
    QLabel* subtitle_;
    QLabel* chevron_;
    QWidget* body_;
    QVBoxLayout* content_;
    bool open_ = false;
};

// Built on the first call and shared by reference afterwards. The sources card takes its lines
// from here both when the page is built and when restyle() replaces the card.
const QStringList& retirementSourceLines() {
    static const QStringList lines{
        QStringLiteral(
            "5510 sayılı Sosyal Sigortalar ve Genel Sağlık Sigortası Kanunu m.28: 1.5.2008 sonrası ilk kez "
            "sigortalı olanlarda kadın 58, erkek 60 yaş ve 9000 gün (4/a için 7200 gün); m.28/2-(b) prim gün "
            "şartının dolduğu yıla göre 65'e kadar yükselen yaş kademeleri; m.28/3 yaş haddine üç yıl "
            "eklenerek 5400 gün; m.28/9 talep ve işten ayrılma; m.28/10 4/b'de prim borcu olmaması. Erişim: "
            "2026-10-06."),
        QStringLiteral(
            "5510 geçici m.7 son fıkra: 30.4.2008'den sonra ilk kez sigortalı olanlara m.28 uygulanır. "
            "Geçici "
            "m.6/7-(b): 4/a'da 5400 gün, 2008 girişinde 4600, 2009'dan itibaren her yıl 100 gün artarak. "
            "Geçici m.9: 8.9.1999–30.4.2008 arası ilk kez sigortalı olanlar (4/a 58/60 yaş + 7000 gün ya da "
            "25 yıl + 4500 gün; 4/b 58/60 + 25 tam yıl, kısmi 60/62 + 15 tam yıl; 4/c 58/60 + 25 tam yıl, "
            "kısmi 61 + 15 tam yıl). Erişim: 2026-10-06."),
        QStringLiteral(
            "5510 geçici m.95 (7438 s.K. m.1, RG 3.3.2023/32121): 506 geçici m.81/1-(B), 1479 geçici m.10/2, "
            "2925 geçici m.2/1-(B) ve 5434 geçici m.205'e göre aylık bağlanacaklar, aylık talebi bu tarihten "
            "sonraysa yaş dışındaki şartlarla aylık alır («EYT»). Erişim: 2026-10-06."),
        QStringLiteral(
            "506 sayılı Sosyal Sigortalar Kanunu geçici m.81 (4447 ve 4759 s.K.): (B) 23.5.2002'deki "
            "sigortalılık süresine göre kadında 20, erkekte 25 yıl ve 5000–5975 gün tablosu; (C) 15 yıl + "
            "3600 gün ve şartların tamamlandığı döneme göre kadında 50–58, erkekte 55–60 yaş. Erişim: "
            "2026-10-06."),
        QStringLiteral(
            "1479 sayılı Bağ-Kur Kanunu geçici m.10 (4447 ve 4759 s.K.): ikinci fıkra kadında 20, erkekte 25 "
            "tam yıl prim; üçüncü fıkra 15 tam yıl prim ve şartın tamamlandığı süreye göre kadında 51–56, "
            "erkekte 56–58 yaş. 5434 sayılı T.C. Emekli Sandığı Kanunu geçici m.205: kadında 20, erkekte 25 "
            "fiilî hizmet yılı. Erişim: 2026-10-06."),
        QStringLiteral(
            "5510 m.38/2: 18 yaşından önce sigortalı olanların sigortalılık süresi 18 yaşını doldurdukları "
            "gün başlar (önceki primler gün sayısına dahil); geçici m.6/1: 506'ya 1.4.1981'den önce tescil "
            "edilenlerde uygulanmaz. m.53 son fıkra ve 2829 s.K. m.8: birden fazla statüde hizmette aylığın "
            "bağlanacağı statü. m.108/(d): 5510'un genel yürürlüğü 1.10.2008. Erişim: 2026-10-06."),
        QStringLiteral(
            "SGK, 5510 sayılı Kanunun 4 üncü Maddesinin Birinci Fıkrasının (a) ve (b) Bendi Kapsamında "
            "Sigortalı Olanlar ile Hak Sahiplerinin Tahsis İşlemlerine İlişkin Tebliğ (RG 12.6.2010/27609) "
            "m.7/1-(b),(c): yaş hadleri 28/2-(a)'daki prim gün şartının doldurulduğu tarihe göre; 5400 "
            "günlük yolda üç yıl bu yaş hadlerine eklenir. Erişim: 2026-10-06."),
        QStringLiteral(
            "Borçlanma: 5510 m.41 (askerlik, doğum; borçlanılan süre sigortalılığa sayılır; başlangıçtan "
            "önceki süre borçlanılırsa başlangıç borçlanılan gün kadar geriye gider — m.41/4), 3201 s.K. m.5 "
            "(yurt dışı; aynı kural), 5510 geçici m.7/8 (1.10.2008 sonrası 4/c'de geri çekme yok). Hizmet "
            "birleştirme: 5510 m.53 son fıkra ve geçici m.2 son fıkra, 2829 s.K. m.8 (son yedi yıllık fiilî "
            "hizmet). Erişim: 2026-10-06."),
        QStringLiteral(
            "Hesap tahmindir: gelecekteki prim günleri girilen yıllık gün (360 = kesintisiz) ve ay = 30 gün "
            "varsayımıyla takvime çevrilir. Bağlayıcı olan SGK'nın hizmet dökümüne dayanan tespitidir."),
    };
    return lines;
}

// Builds the form in reading order and fills it at the end. A personal page has its own title, the
// area about saved entries and, when the repository is available, loading and saving. A repository
// passed in is used in place of the one for the current account.
EmeklilikScreen::EmeklilikScreen(bool personal, std::optional<RetirementProfileRepository> repository,
                                 QWidget* parent)
    : ScreenPage(personal ? QString(tool_titles::kMyRetirement) : QString(tool_titles::kRetirementAge),
                 parent),
      personal_(personal),
      repository_(repository ? std::move(*repository) : RetirementProfileRepository::forCurrentAccount()) {
    setObjectName("emeklilik-screen");
    // Whether this page may keep the entries is settled once, when it opens.
    canSave_ = personal_ && repository_.available();
    column()->setSpacing(12);
    // The number fields and the button share this action, so they run the same checks.
    auto submit = [this] { calculate(); };
    QWidget* b = body();

    savedArea_ = new QWidget(b);
    savedArea_->setObjectName("retirement-saved-area");
    auto* savedCol = new QVBoxLayout(savedArea_);
    savedCol->setContentsMargins(0, 0, 0, 0);
    savedCol->setSpacing(0);
    // A page that is not personal keeps the area but hides it, and showSaved() then leaves it
    // empty.
    savedArea_->setVisible(personal_);
    column()->addWidget(savedArea_);

    birthRow_ = dateRow(QStringLiteral("retirement-birth"), QStringLiteral("Doğum tarihi"), b);
    connect(birthRow_, &QPushButton::clicked, this, [this] { pickBirthDate(); });
    column()->addWidget(birthRow_);

    auto* genderRow = new QWidget(b);
    genderRow->setObjectName("retirement-gender");
    genderRow->setMaximumWidth(520);
    auto* genderLayout = new QHBoxLayout(genderRow);
    genderLayout->setContentsMargins(0, 0, 0, 0);
    genderLayout->setSpacing(0);
    auto segment = [genderRow](const QString& text, const QString& key) {
        auto* button = new QPushButton(text, genderRow);
        button->setObjectName(key);
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(38);
        return button;
    };
    female_ = segment(QStringLiteral("Kadın"), QStringLiteral("retirement-gender-female"));
    male_ = segment(QStringLiteral("Erkek"), QStringLiteral("retirement-gender-male"));
    // The group is exclusive by default, so clicking the chosen gender again cannot clear it.
    auto* genders = new QButtonGroup(this);
    genders->addButton(female_);
    genders->addButton(male_);
    genderLayout->addWidget(female_, 1);
    genderLayout->addWidget(male_, 1);
    connect(female_, &QPushButton::clicked, this, [this] { setGender(Gender::female); });
    connect(male_, &QPushButton::clicked, this, [this] { setGender(Gender::male); });
    column()->addWidget(genderRow);

    firstRow_ = dateRow(QStringLiteral("retirement-first"), QStringLiteral("İlk sigortalılık tarihi"), b);
    connect(firstRow_, &QPushButton::clicked, this, [this] { pickFirstInsuranceDate(); });
    column()->addWidget(firstRow_);

    column()->addWidget(calcLine(QStringLiteral("Aylığın bağlanacağı statü"), b, 14, QFont::Bold));
    auto* chipRow = new QWidget(b);
    auto* chipLayout = new QHBoxLayout(chipRow);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    chipLayout->setSpacing(8);
    for (InsuranceStatus s : kStatuses) {
        auto* chip = new QPushButton(statusChipLabel(s), chipRow);
        chip->setObjectName(QStringLiteral("retirement-status-") + statusName(s));
        chip->setCheckable(true);
        chip->setAutoDefault(false);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setMinimumHeight(34);
        // The chips are in no button group, so a click on the chosen chip unchecks it for a
        // moment. chooseStatus() ends in refresh(), which sets the checks again from status_.
        connect(chip, &QPushButton::clicked, this, [this, s] { chooseStatus(s); });
        chipLayout->addWidget(chip);
        chips_.insert(s, chip);
    }
    chipLayout->addStretch(1);
    column()->addWidget(chipRow);
    statusNote_ = calcNote(QString(), b, 12.5);
    statusNote_->setObjectName("retirement-status-note");
    column()->addWidget(statusNote_);
    autoStatus_ = new QPushButton(QStringLiteral("Statüyü kendiliğinden belirle"), b);
    autoStatus_->setObjectName("retirement-status-auto");
    autoStatus_->setAutoDefault(false);
    setRole(autoStatus_, "textButton");
    connect(autoStatus_, &QPushButton::clicked, this, [this] { determineStatusAutomatically(); });
    column()->addWidget(autoStatus_, 0, Qt::AlignLeft);

    total_ = wholeField(QStringLiteral("Bugüne kadarki prim günü (borçlanma hariç)"),
                        QStringLiteral("e-Devlet › SGK Tescil ve Hizmet Dökümü'ndeki toplam gün."),
                        QStringLiteral("retirement-days"), submit, b);
    column()->addWidget(total_);

    // Per-status days change the suggested status at once.
    auto perStatusChanged = [this](const QString&) {
        applySuggestion();
        refresh();
    };
    multi_ = new RetirementSection(QStringLiteral("retirement-multi"),
                                   QStringLiteral("Birden fazla statüde hizmet (isteğe bağlı)"), b);
    // The change callback reads all three status fields of both maps, so no text may be set in
    // them until this loop and the one for the last seven years have finished.
    for (InsuranceStatus s : kStatuses) {
        auto* f = wholeField(statusCode(s) + QStringLiteral(" toplam prim günü"), {},
                             QStringLiteral("retirement-days-") + statusName(s), submit, multi_->body(),
                             perStatusChanged);
        multi_->content()->addWidget(f);
        days_.insert(s, f);
    }
    // A box of its own, so that refresh() can hide these fields together when the first insurance
    // date makes them irrelevant.
    recentBox_ = new QWidget(multi_->body());
    auto* recentCol = new QVBoxLayout(recentBox_);
    recentCol->setContentsMargins(0, 0, 0, 0);
    recentCol->setSpacing(10);
    recentCol->addWidget(calcNote(
        QStringLiteral("1.10.2008 öncesi sigortalılıkta statüyü son yedi yıllık fiilî hizmet belirler "
                       "(2829 m.8): son 2520 hizmet gününün statülere dağılımı."),
        recentBox_, 12.5));
    for (InsuranceStatus s : kStatuses) {
        auto* f = wholeField(statusCode(s) + QStringLiteral(" son yedi yıldaki gün"), {},
                             QStringLiteral("retirement-recent-") + statusName(s), submit, recentBox_,
                             perStatusChanged);
        recentCol->addWidget(f);
        recent_.insert(s, f);
    }
    multi_->content()->addWidget(recentBox_);
    column()->addWidget(multi_);

    borrow_ = new RetirementSection(QStringLiteral("retirement-borrow"),
                                    QStringLiteral("Borçlanmalar (isteğe bağlı)"), b);
    borrow_->setSubtitle(
        QStringLiteral("Askerlik, doğum, yurt dışı — SGK'ca kabul edilip primi ödenmiş günler"));
    QWidget* bb = borrow_->body();
    QVBoxLayout* bc = borrow_->content();
    military_ = wholeField(QStringLiteral("Askerlik borçlanması (gün)"), {},
                           QStringLiteral("retirement-borrow-military"), submit, bb);
    bc->addWidget(military_);
    // The switch says whether the borrowed time lies before the first insurance. It travels with
    // the days in Borrowings, since the same number of days can either add premium days alone or
    // also move the start.
    militaryBefore_ =
        calcSwitchRow(QStringLiteral("retirement-borrow-military-before"),
                      QStringLiteral("Askerlik ilk sigortalılıktan önceydi"),
                      QStringLiteral("Başlangıç borçlanılan gün kadar geriye gider (5510 m.41/4)."), bb, bc);
    birth_ =
        wholeField(QStringLiteral("Doğum borçlanması (gün)"),
                   QStringLiteral("En çok üç doğum, her biri iki yıla kadar (5510 m.41/1-(a)); başlangıcı "
                                  "değiştirmez."),
                   QStringLiteral("retirement-borrow-birth"), submit, bb);
    bc->addWidget(birth_);
    abroad_ = wholeField(QStringLiteral("Yurt dışı borçlanması (gün)"), {},
                         QStringLiteral("retirement-borrow-abroad"), submit, bb);
    bc->addWidget(abroad_);
    abroadBefore_ =
        calcSwitchRow(QStringLiteral("retirement-borrow-abroad-before"),
                      QStringLiteral("Yurt dışı süresi Türkiye'deki ilk sigortalılıktan önceydi"),
                      QStringLiteral("Başlangıç borçlanılan gün kadar geriye gider (3201 m.5)."), bb, bc);
    column()->addWidget(borrow_);

    annual_ = wholeField(QStringLiteral("Bundan sonra yılda ödenecek prim günü"),
                         QStringLiteral("360 = kesintisiz çalışma. Kalan sürenin tahmini için."),
                         QStringLiteral("retirement-annual"), submit, b);
    // The default of uninterrupted work, 12 months of 30 days. resetEntries() and the fallback in
    // saveProfile() use the same 360, so the three should change together.
    annual_->input()->setText(QStringLiteral("360"));
    column()->addWidget(annual_);

    // The label tells the user beforehand whether pressing the button also stores the entries.
    submit_ = new CalcSubmitButton(
        submit, canSave_ ? QStringLiteral("Hesapla ve kaydet") : QStringLiteral("Hesapla"), b);
    submit_->setObjectName("retirement-calc");
    column()->addWidget(submit_, 0, Qt::AlignLeft);

    outcomeArea_ = new QWidget(b);
    outcomeArea_->setObjectName("retirement-outcome");
    auto* outcomeCol = new QVBoxLayout(outcomeArea_);
    outcomeCol->setContentsMargins(0, 0, 0, 0);
    outcomeCol->setSpacing(12);
    column()->addWidget(outcomeArea_);
    column()->addSpacing(8);
    column()->addWidget(new CalcSourcesCard(retirementSourceLines(), b));
    column()->addStretch(1);

    // Loading comes after the whole form is built because it fills fields, opens sections and
    // computes a result. The calls after it draw what was loaded.
    if (canSave_) loadProfile();
    restyle();
    refresh();
    showSaved();
    showOutcome();
    // A new theme changes colours but no entries, so the stored result is drawn again without a
    // new calculation.
    whenThemeChanges(this, [this] {
        restyle();
        showSaved();
        showOutcome();
    });
}

// --- reading the fields

std::optional<int> EmeklilikScreen::primDaysEntry() const {
    // Per-status days take the place of the total: 3000 in one status and 1200 in another give
    // 4200, whatever the total field holds. With no such days the total is required, and a blank
    // or unreadable one gives none.
    if (multiStatus()) {
        int sum = 0;
        for (int n : statusMap(days_)) sum += n;
        return sum;
    }
    return requiredInt(total_);
}

StatusDays EmeklilikScreen::statusMap(const QMap<InsuranceStatus, CalcNumberField*>& fields) const {
    // A status gets a key only for a whole number of 1 or more. An empty map therefore means that
    // no per-status service was entered, which is what multiStatus() tests.
    StatusDays out;
    for (InsuranceStatus s : kStatuses) {
        const std::optional<int> n = readWholeNumber(fields.value(s)->text());
        if (n && *n >= 1) out.insert(s, *n);
    }
    return out;
}

// One filled status field is enough to switch the page to per-status entry, even if the others
// stay blank.
bool EmeklilikScreen::multiStatus() const {
    return !statusMap(days_).isEmpty();
}

// Blank fields count as 0, but a single unreadable one empties the whole answer, so compute() can
// report it instead of calculating with part of the borrowings.
std::optional<Borrowings> EmeklilikScreen::borrowings() const {
    const auto military = intOrZero(military_);
    const auto birth = intOrZero(birth_);
    const auto abroad = intOrZero(abroad_);
    if (!military || !birth || !abroad) return std::nullopt;
    return Borrowings{*military, militaryBefore_->isChecked(), *birth, *abroad, abroadBefore_->isChecked()};
}

// There is nothing to suggest without per-status days, and the rule needs the first insurance date
// to know which period applies.
std::optional<StatusSuggestion> EmeklilikScreen::suggestion() const {
    if (!firstInsurance_ || !multiStatus()) return std::nullopt;
    return suggestStatus(*firstInsurance_, statusMap(recent_), statusMap(days_));
}

// status_ stays as it is in three cases: no suggestion can be made, the user chose by hand, or the
// suggestion carries a message but no status. In the last case compute() shows that message as the
// error.
void EmeklilikScreen::applySuggestion() {
    const auto s = suggestion();
    if (s && !statusManual_ && s->status) status_ = *s->status;
}

// The three entries that describe premium days, gathered for comparison. saveProfile() uses them
// to tell whether the days were typed anew since the last save.
EmeklilikScreen::DayEntries EmeklilikScreen::dayEntries() const {
    return {primDaysEntry(), statusMap(days_), statusMap(recent_)};
}

// --- calculating

std::optional<RetirementResult> EmeklilikScreen::compute(bool silent) {
    // Reads the form, checks it and calculates. It returns none on an error and stores the message
    // in error_ unless silent, which lets a loaded profile open without a complaint. The caller
    // clears an old error after a success.
    const std::optional<int> primDays = primDaysEntry();
    const std::optional<int> perYear = requiredInt(annual_);
    const std::optional<Borrowings> borrowed = borrowings();
    // The status has to be settled before it is checked below and copied into the input.
    applySuggestion();
    const std::optional<StatusSuggestion> suggested = suggestion();

    // Missing or unreadable entries are tested one after another and the first problem is the one
    // reported. The later dereferences rely on this chain having passed.
    std::optional<QString> error;
    if (!birthDate_)
        error = QStringLiteral("Doğum tarihinizi seçin.");
    else if (!firstInsurance_)
        error = QStringLiteral("İlk sigortalılık tarihini seçin.");
    else if (!primDays)
        error = QStringLiteral("Bugüne kadarki prim gününü tam sayı olarak girin.");
    else if (!perYear)
        error = QStringLiteral("Yılda ödenecek prim gününü tam sayı olarak girin.");
    else if (!borrowed)
        error = QStringLiteral("Borçlanma günlerini tam sayı olarak girin.");
    if (!error && multiStatus()) {
        int recentSum = 0;
        for (int n : statusMap(recent_)) recentSum += n;
        // 2520 is seven years of 360 days. Entries of 1500 and 1020 just fit, while 1500 and 1021
        // make 2521 and are refused.
        if (recentSum > 2520)
            error = QStringLiteral("Son yedi yıldaki günlerin toplamı 2520 günü geçemez.");
        else if (!statusManual_ && !(suggested && suggested->status))
            error = suggested ? suggested->message : QStringLiteral("Statüyü seçin.");
    }
    std::optional<RetirementResult> result;
    if (!error) {
        RetirementInput input;
        input.birthDate = *birthDate_;
        input.gender = gender_;
        input.firstInsuranceDate = *firstInsurance_;
        input.status = status_;
        input.primDays = *primDays;
        input.borrowings = *borrowed;
        input.annualPrimDays = *perYear;
        input.today = Clock::today();
        // The checks above settle that the values are present and readable; this one judges the
        // values themselves. calculateRetirement() runs only on input that passed both.
        error = validateRetirementInput(input);
        if (!error) result = calculateRetirement(input);
    }
    if (error && !silent) error_ = error;
    return result;
}

void EmeklilikScreen::calculate() {
    // Takes the focus from a field of this page and leaves focus elsewhere alone.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // A failed calculation empties result_, so an earlier result is not shown beside the new
    // error. After this step exactly one of result_ and error_ is set.
    result_ = compute(false);
    if (result_) error_.reset();
    refresh();
    showOutcome();
    // Saving comes last and only after a valid result, which is why saveProfile() may read both
    // dates without testing them.
    if (result_ && canSave_) saveProfile();
}

void EmeklilikScreen::saveProfile() {
    RetirementProfile p;
    p.birthDate = *birthDate_;
    p.gender = gender_;
    p.firstInsuranceDate = *firstInsurance_;
    p.status = status_;
    // Taken once, so the entries compared below are the same ones that are stored and remembered.
    const DayEntries entries = dayEntries();
    p.primDays = entries.primDays.value_or(0);
    // The day of the premium days moves only when they were typed anew.
    const QDate today = Clock::today();
    // Days entered on 1 March stay dated 1 March when only the yearly days change on 10 March;
    // changing 5000 to 5010 moves the date to 10 March. The warning about old premium days depends
    // on this date.
    p.primDaysAsOf = savedDay_ && savedEntries_ == entries ? *savedDay_ : today;
    p.annualPrimDays = requiredInt(annual_).value_or(360);
    p.borrowings = borrowings().value_or(Borrowings{});
    p.daysByStatus = entries.days;
    p.recentDaysByStatus = entries.recent;
    p.statusManual = statusManual_;
    // When the write fails, savedDay_ and savedEntries_ keep describing what was stored before, so
    // the next attempt compares against the right entries.
    if (!guardedWrite(this, [&] { repository_.save(p); })) return;
    savedDay_ = p.primDaysAsOf;
    savedEntries_ = entries;
    // The saved line now needs the new date, and the first save also makes the delete button
    // appear in the outcome area.
    showSaved();
    showOutcome();
}

// Fills the form from the stored profile, if there is one, and computes its result. It does not
// draw the result or the saved line; the constructor does that afterwards.
void EmeklilikScreen::loadProfile() {
    const std::optional<RetirementProfile> p = repository_.load();
    if (!p) return;
    birthDate_ = p->birthDate;
    firstInsurance_ = p->firstInsuranceDate;
    gender_ = p->gender;
    status_ = p->status;
    statusManual_ = p->statusManual;
    // For service in several statuses the stored total is the sum of the statuses. It goes into
    // the hidden total field, which shows it if the per-status days are later emptied.
    total_->input()->setText(QString::number(p->primDays));
    annual_->input()->setText(QString::number(p->annualPrimDays));
    // Filling the per-status fields must not move the saved status.
    const bool manual = statusManual_;
    // Each text set below can trigger a suggestion from fields that are only partly filled. The
    // flag blocks it, and the stored choice returns once both groups are complete.
    statusManual_ = true;
    for (auto it = p->daysByStatus.cbegin(); it != p->daysByStatus.cend(); ++it)
        days_.value(it.key())->input()->setText(QString::number(it.value()));
    for (auto it = p->recentDaysByStatus.cbegin(); it != p->recentDaysByStatus.cend(); ++it)
        recent_.value(it.key())->input()->setText(QString::number(it.value()));
    statusManual_ = manual;
    const Borrowings& bw = p->borrowings;
    // A zero leaves the field blank, which borrowings() reads back as 0, so nothing is lost and
    // the form stays uncluttered.
    if (bw.borrowMilitary > 0) military_->input()->setText(QString::number(bw.borrowMilitary));
    if (bw.borrowBirth > 0) birth_->input()->setText(QString::number(bw.borrowBirth));
    if (bw.borrowAbroad > 0) abroad_->input()->setText(QString::number(bw.borrowAbroad));
    militaryBefore_->setChecked(bw.borrowMilitaryBefore);
    abroadBefore_->setChecked(bw.borrowAbroadBefore);
    savedDay_ = p->primDaysAsOf;
    // Read back from the filled fields rather than copied from the profile, so a later comparison
    // sees a difference only when the user changed something.
    savedEntries_ = dayEntries();
    // A section with loaded entries opens, so values that take part in the result are not hidden
    // behind a closed header.
    multi_->setOpen(multiStatus());
    const auto borrowed = borrowings();
    borrow_->setOpen(borrowed && !borrowed->isEmpty());
    // With the stored choice back in place, an automatic status may be suggested again here from
    // the complete fields. Silent, so entries that no longer pass the checks open as a plain form.
    result_ = compute(true);
}

// --- the saved entries

void EmeklilikScreen::clearSaved() {
    // Asks first, then deletes the stored entries and empties the form. The form is emptied only
    // after the deletion succeeded, so a failure leaves the page matching what is still stored.
    DialogFrame dialog(this, QStringLiteral("Kayıtlı bilgileriniz silinsin mi?"));
    dialog.setObjectName("retirement-clear-confirm");
    auto* text = new QLabel(QStringLiteral("Emeklilik bilgileriniz bu cihazdan silinir."), &dialog);
    text->setObjectName("dialog-message");
    text->setWordWrap(true);
    dialog.content()->addWidget(text);
    dialog.addCancelButton(QStringLiteral("Vazgeç"));
    dialog.addFilledButton(QStringLiteral("Sil"));
    // The dialog runs its own event loop, during which the page may be destroyed. The pointer
    // turns null in that case and nothing of the page is touched.
    QPointer<EmeklilikScreen> self(this);
    if (DialogSeam::exec(dialog) != QDialog::Accepted || !self) return;
    if (!guardedWrite(
            this, [this] { repository_.clear(); }, QStringLiteral("Silinemedi")))
        return;
    resetEntries();
}

void EmeklilikScreen::resetEntries() {
    birthDate_.reset();
    firstInsurance_.reset();
    // Without this, emptying the fields one by one would make suggestions from those still filled,
    // and the status could jump on the way.
    statusManual_ = true;  // emptying the per-status fields leaves the chosen status
    for (CalcNumberField* f : {total_, military_, birth_, abroad_}) f->input()->clear();
    for (CalcNumberField* f : days_) f->input()->clear();
    for (CalcNumberField* f : recent_) f->input()->clear();
    annual_->input()->setText(QStringLiteral("360"));
    // With the fields empty there is no choice left to protect, so later per-status days may
    // suggest a status again.
    statusManual_ = false;
    militaryBefore_->setChecked(false);
    abroadBefore_->setChecked(false);
    // Forgetting the saved day and entries removes the delete button and the date line, and makes
    // the next save use the current day.
    savedDay_.reset();
    savedEntries_.reset();
    result_.reset();
    refresh();
    showSaved();
    showOutcome();
}

// --- choices

void EmeklilikScreen::pickBirthDate() {
    // An empty answer from the picker leaves the stored date as it was.
    if (const auto picked = pickDay(this, birthDate_, 45, QStringLiteral("Doğum tarihi")))
        setBirthDate(*picked);
}

void EmeklilikScreen::pickFirstInsuranceDate() {
    if (const auto picked = pickDay(this, firstInsurance_, 20, QStringLiteral("İlk sigortalılık tarihi")))
        setFirstInsuranceDate(*picked);
}

// The status does not depend on the birth date, so no suggestion is made here.
void EmeklilikScreen::setBirthDate(const QDate& date) {
    birthDate_ = date;
    refresh();
}

void EmeklilikScreen::setFirstInsuranceDate(const QDate& date) {
    firstInsurance_ = date;
    // The rule that picks the status depends on the first insurance date.
    applySuggestion();
    refresh();
}

void EmeklilikScreen::setGender(Gender gender) {
    gender_ = gender;
    refresh();
}

// A choice counts as made by hand only while per-status days are entered. Without them nothing
// competes with it, and days typed later may still move the status.
void EmeklilikScreen::chooseStatus(InsuranceStatus status) {
    status_ = status;
    statusManual_ = multiStatus();
    refresh();
}

// Gives the choice back to the rule. If no status can be suggested, the one chosen by hand stays.
void EmeklilikScreen::determineStatusAutomatically() {
    statusManual_ = false;
    applySuggestion();
    refresh();
}

// --- drawing

void EmeklilikScreen::restyle() {
    const ColorScheme& s = currentTheme().scheme;
    styleSegmentPair(female_, male_);
    const QString chipCss =
        QStringLiteral(
            "QPushButton { border: 1px solid %1; border-radius: 8px; background: transparent; "
            "padding: 0 12px; color: %2; } QPushButton:checked { background: %3; color: %4; "
            "border-color: %3; font-weight: 600; }")
            .arg(calcCss(s.outline), calcCss(s.onSurface), calcCss(s.secondaryContainer),
                 calcCss(s.onSecondaryContainer));
    for (QPushButton* chip : chips_) chip->setStyleSheet(chipCss);
    for (QPushButton* row : {birthRow_, firstRow_}) {
        row->setStyleSheet(
            QStringLiteral("QPushButton#%1 { background: %2; border: none; border-radius: 12px; "
                           "text-align: left; } QPushButton#%1:hover { background: %3; }")
                .arg(row->objectName(), calcCss(s.surfaceContainerLow), calcCss(s.surfaceContainerHigh)));
        // The picture has its colour painted in, so it is made again for the theme and for the
        // screen's pixel density.
        row->findChild<QLabel*>(row->objectName() + QStringLiteral("-icon"))
            ->setPixmap(MaterialIcons::pixmap(QStringLiteral("event"), s.primary, 22, devicePixelRatioF()));
    }
    multi_->restyle();
    borrow_->restyle();
    // The sources card is replaced by a new one at the same place in the column. Its position must
    // be read while it is still in the layout, and it is hidden at once because deleteLater()
    // removes it only when control returns to the event loop.
    if (auto* old = findChild<CalcSourcesCard*>("calc-sources")) {
        const int at = column()->indexOf(old);
        old->hide();
        old->deleteLater();
        column()->insertWidget(at, new CalcSourcesCard(retirementSourceLines(), body()));
    }
}

// Brings the form in line with the members: dates, checks, note and what is visible. It changes no
// entry and does not touch the result, so it can run after any change.
void EmeklilikScreen::refresh() {
    setDateRowValue(birthRow_, birthDate_ ? longDay(*birthDate_) : QStringLiteral("Seçilmedi"));
    setDateRowValue(firstRow_, firstInsurance_
                                   ? longDay(*firstInsurance_)
                                   : QStringLiteral("Hizmet dökümündeki ilk giriş (herhangi bir statüde)"));
    // Both calls are needed. An exclusive group refuses to uncheck its checked button, so the
    // change happens when the other one is checked. Setting a check emits no click, so this does
    // not lead back into setGender().
    female_->setChecked(gender_ == Gender::female);
    male_->setChecked(gender_ == Gender::male);
    for (auto it = chips_.cbegin(); it != chips_.cend(); ++it) it.value()->setChecked(it.key() == status_);

    const bool multi = multiStatus();
    const auto suggested = suggestion();
    // By default the note describes the status. With per-status days it either adds that the
    // choice was made by hand or gives way to the suggestion's reason; without a first insurance
    // date there is no suggestion and the description stays.
    QString note = statusDescription(status_);
    if (multi && statusManual_)
        note += QStringLiteral(" — elle seçildi.");
    else if (multi && suggested)
        note = suggested->message;
    statusNote_->setText(note);
    // Offered only when it would change something, that is while a choice made by hand overrides
    // the rule.
    autoStatus_->setVisible(multi && statusManual_);
    // The sum of the statuses replaces the total, so the two are not shown as rival inputs.
    total_->setVisible(!multi);

    if (multi) {
        int sum = 0;
        for (int n : statusMap(days_)) sum += n;
        multi_->setSubtitle(QStringLiteral("Toplam ") + QString::number(sum) +
                            QStringLiteral(" gün; statü kendiliğinden belirlenir."));
    } else {
        multi_->setSubtitle(
            QStringLiteral("Hem SSK hem Bağ-Kur gibi; statü başına gün girin, aylığın bağlanacağı "
                           "statü belirlenir."));
    }
    // The last seven years decide the status only for people first insured before k5510Effective.
    // Until a first date is chosen the box stays hidden.
    recentBox_->setVisible(firstInsurance_ && *firstInsurance_ < k5510Effective);
}

// Tells the user what happens to the entries: not kept, kept after the first calculation, or kept
// since a given day. The area is emptied first, so repeated calls do not pile up lines.
void EmeklilikScreen::showSaved() {
    if (!personal_) return;
    QVBoxLayout* col = emptiedColumn(savedArea_);
    QString text;
    if (!canSave_)
        text = QStringLiteral(
            "Bilgileriniz kaydedilmeyecek: kişisel veri kutusu açık değil ya da oturum açılmamış.");
    else if (!savedDay_)
        text = QStringLiteral("Bilgileriniz hesapladığınızda bu cihazda şifreli saklanır.");
    else
        text = QStringLiteral("Kayıtlı bilgiler · prim günü ") + formatDateShort(*savedDay_) +
               QStringLiteral(" tarihinde girildi.");
    auto* line = calcNote(text, savedArea_, 12.5);
    line->setObjectName("retirement-saved");
    col->addWidget(line);
    // Exactly 30 days still passes; the warning starts on day 31 after the premium days were
    // entered.
    if (savedDay_ && savedDay_->daysTo(Clock::today()) > 30) {
        auto* stale = new CalcWarningLine(
            QStringLiteral(
                "Prim günü bir aydan eski: e-Devlet › SGK Tescil ve Hizmet Dökümü'nden güncelleyin."),
            savedArea_);
        stale->setObjectName("retirement-stale");
        col->addWidget(stale);
    }
}

// Rebuilds the area from the stored state. It runs after a calculation, again after a successful
// save, on a theme change and after the entries are deleted.
void EmeklilikScreen::showOutcome() {
    QVBoxLayout* col = emptiedColumn(outcomeArea_);
    if (error_) {
        // The box keeps the kit's own name, which its colours are tied to.
        auto* holder = new QWidget(outcomeArea_);
        holder->setObjectName("retirement-error");
        auto* holderCol = new QVBoxLayout(holder);
        holderCol->setContentsMargins(0, 0, 0, 0);
        holderCol->addWidget(new CalcErrorBox(*error_, false, holder));
        col->addWidget(holder);
    }
    if (result_ && birthDate_)
        col->addWidget(resultView(*result_, Clock::today(), *birthDate_, outcomeArea_));
    // Appears once something is stored, with or without a result, so the entries can also be
    // deleted when they no longer calculate.
    if (personal_ && canSave_ && savedDay_) {
        auto* clear = new QPushButton(QStringLiteral("Kayıtlı bilgilerimi sil"), outcomeArea_);
        clear->setObjectName("retirement-clear");
        clear->setAutoDefault(false);
        clear->setCursor(Qt::PointingHandCursor);
        clear->setIcon(
            MaterialIcons::icon(QStringLiteral("delete_outline"), currentTheme().scheme.error, 18));
        setRole(clear, "textButton");
        connect(clear, &QPushButton::clicked, this, [this] { clearSaved(); });
        col->addWidget(clear, 0, Qt::AlignLeft);
    }
}

}  // namespace davo
