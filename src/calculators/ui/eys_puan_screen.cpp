/*
 * Builds the form that estimates a pharmacist's placement score and lists the past cutoffs that
 * score would have met. Each EysRowCard holds one district's raw input; EysPuanScreen gathers rows
 * and switches in calculate(), passes them to calculateEysFromForm and keeps the outcome in error_
 * and result_, from which showState() redraws the result area. Ticking a row's box, flipping a
 * switch, removing a row or picking a district goes through clearResult(), so a score worked out
 * from the earlier input does not stay on screen. CutoffCard receives the finished score and
 * manages its own period and list.
 */
#include "calculators/ui/eys_puan_screen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "calculators/calculator_catalog.h"
#include "calculators/ui/calc_switch_row.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/bottom_sheet.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

// Each word begins with a capital, in Turkish ("istanbul" → "İstanbul").
QString capitalisedWords(const QString& text) {
    // Only the first character after a space or at the start is raised; the rest stays as typed,
    // so "yeni mahalle" becomes "Yeni Mahalle" and "aBC" becomes "ABC".
    QString out = text;
    bool atStart = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i].isSpace()) {
            atStart = true;
        } else if (atStart) {
            const QString upper = turkishUpper(QString(out[i]));
            // A capital that needs more than one character is skipped, which keeps the text the
            // same length. The caret restored in EysRowCard's textEdited handler depends on that,
            // since a longer text would shift every later position.
            if (upper.size() == 1) out[i] = upper[0];
            atStart = false;
        }
    }
    return out;
}

// Makes an icon and text side by side on a filled card. The label is the return value and the card
// comes back through frame, which is written without a check and so must not be null. The caller
// still has to put the card into a layout. The label's object name is the key plus "-text".
QLabel* roundedBox(const QString& key, const QColor& fill, const QColor& ink, const QString& icon,
                   const QColor& iconColor, const QString& text, bool semiBold, QWidget* parent,
                   QFrame** frame) {
    QFrame* box = kit::filledCard(parent, key, fill);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(calcIcon(icon, iconColor, 20, box), 0, Qt::AlignTop);
    QLabel* label = calcLine(text, box, 13, semiBold ? QFont::DemiBold : -1, key + QStringLiteral("-text"));
    kit::setTextColor(label, ink);
    row->addWidget(label, 1);
    *frame = box;
    return label;
}

// The picker's answer, handed from DistrictPickerSheet to EysRowCard::applyDistrict(), which
// writes the level into the coefficient field.
struct PickedDistrict {
    QString district;  // empty: keep the row's text
    int level = 0;
};

// The bottom sheet of the district picker.
class DistrictPickerSheet : public BottomSheet {
public:
    explicit DistrictPickerSheet(QWidget* parent) : BottomSheet(parent, QStringLiteral("İlçe seç")) {
        setObjectName("eys-district-sheet");
        content()->addWidget(calcNote(
            QStringLiteral(
                "Seçtiğiniz ilçenin SEGE-2022 gelişmişlik kademesi, katsayı alanına TAHMİNİ olarak yazılır."),
            this, 12));
        search_ = listSearchField(QStringLiteral("eys-district-search"),
                                  QStringLiteral("İlçe veya il adı yazın"), this, 18);
        content()->addWidget(search_);
        // The container stays for the life of the sheet while its contents are replaced on each
        // search. It needs its layout before showResults() first runs, because that method fetches
        // the layout from it.
        results_ = new QWidget(this);
        auto* col = new QVBoxLayout(results_);
        col->setContentsMargins(0, 0, 0, 0);
        content()->addWidget(results_);
        connect(search_, &QLineEdit::textChanged, this, [this] { showResults(); });
        // textChanged fires only on a change, so the first call is made by hand to show the hint
        // for an empty search.
        showResults();
        addCancelButton(QStringLiteral("Kapat"));
        // Focus is set from the event loop, once the constructor has returned and the sheet can be
        // on screen. With search_ as the context object, the call is dropped if the field is
        // destroyed first.
        QTimer::singleShot(0, search_, [s = search_] { s->setFocus(); });
    }

    // Stays empty unless an entry was clicked, so closing the sheet in another way yields no
    // district.
    std::optional<PickedDistrict> chosen() const { return chosen_; }

private:
    void choose(const PickedDistrict& picked) {
        // The choice is stored before accept() ends the sheet, because pickDistrict() reads it as
        // soon as the dialog call returns.
        chosen_ = picked;
        accept();
    }

    void showResults() {
        // Old results leave the tree at once, so a lookup finds only the new ones.
        auto* col = static_cast<QVBoxLayout*>(results_->layout());
        // The cast above holds because the constructor gave results_ a QVBoxLayout, and clearing
        // empties that layout without replacing it.
        clearLayout(col);
        const QList<SegeDistrict> found = searchDistricts(search_->text());
        // Two cases share this label: a blank or whitespace-only search asks the user to type,
        // while a real search without a match says so. Either way no scroll area is built.
        if (found.isEmpty()) {
            QLabel* empty =
                calcNote(search_->text().trimmed().isEmpty() ? QStringLiteral("Aramak için yazmaya başlayın.")
                                                             : QStringLiteral("Eşleşen ilçe bulunamadı."),
                         results_, 13);
            empty->setObjectName("eys-district-empty");
            col->addWidget(empty);
            return;
        }
        auto* scroll = new QScrollArea(results_);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* list = new QWidget(scroll);
        auto* lcol = new QVBoxLayout(list);
        lcol->setContentsMargins(0, 0, 0, 0);
        lcol->setSpacing(2);
        const ColorScheme& s = currentTheme().scheme;
        for (int i = 0; i < found.size(); ++i) {
            // Copied by value because the click handler below runs long after the local result
            // list is gone.
            const SegeDistrict d = found[i];
            auto* entry = new QPushButton(list);
            entry->setObjectName(QStringLiteral("eys-district-option-%1").arg(i));
            entry->setAccessibleName(d.district + QStringLiteral(", ") + d.province);
            // Push buttons inside a dialog are auto-default unless told otherwise, and Enter in
            // the search field could then press an entry the user never chose.
            entry->setAutoDefault(false);
            entry->setCursor(Qt::PointingHandCursor);
            entry->setStyleSheet(
                QStringLiteral("QPushButton { background: transparent; border: none; text-align: left; "
                               "border-radius: 8px; } QPushButton:hover { background: %1; }")
                    .arg(calcCss(s.surfaceContainerHigh)));
            auto* row = new QHBoxLayout(entry);
            row->setContentsMargins(8, 6, 8, 6);
            auto* names = new QVBoxLayout;
            names->setSpacing(0);
            names->addWidget(calcLine(d.district, entry, 14, QFont::DemiBold));
            names->addWidget(calcNote(d.province, entry, 12));
            row->addLayout(names, 1);
            QLabel* chip =
                calcLine(QString::number(d.level) + QStringLiteral(". kademe"), entry, 11.5, QFont::DemiBold);
            chip->setWordWrap(false);
            kit::stylePill(chip, {s.onSecondaryContainer, s.secondaryContainer, {}, 8, 2, 8, std::nullopt});
            row->addWidget(chip, 0, Qt::AlignVCenter);
            // The labels cover the button, so mouse events must pass through them for clicks and
            // the hover colour to work across the whole entry. This has to come after all the
            // labels have been added, as findChildren sees only those present.
            for (QWidget* child : entry->findChildren<QWidget*>())
                child->setAttribute(Qt::WA_TransparentForMouseEvents);
            // A push button's own size hint counts its text and icon, not a layout placed on it.
            // Without this minimum the two text lines would be squeezed into the height of an
            // empty button.
            entry->setMinimumHeight(row->sizeHint().height());
            connect(entry, &QPushButton::clicked, this, [this, d] { choose({d.district, d.level}); });
            lcol->addWidget(entry);
        }
        lcol->addStretch(1);
        scroll->setWidget(list);
        scroll->setMaximumHeight(320);
        // A short list takes just the height it needs and a long one scrolls. With a hint of 120
        // the minimum is 120; with a hint of 900 both minimum and maximum are 320.
        scroll->setMinimumHeight(qMin(320, list->sizeHint().height()));
        col->addWidget(scroll);
    }

    QLineEdit* search_;
    QWidget* results_;
    std::optional<PickedDistrict> chosen_;
};

// The past periods' lowest scores for one placement score; its period and list state live with it.
class CutoffCard : public QFrame {
public:
    CutoffCard(double score, QWidget* parent) : QFrame(parent), score_(score) {
        setObjectName("eys-cutoff");
        const ColorScheme& s = currentTheme().scheme;
        setStyleSheet(QStringLiteral("QFrame#eys-cutoff { background: %1; border-radius: 14px; }")
                          .arg(calcCss(s.surfaceContainerLow)));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(14, 12, 14, 12);
        col->setSpacing(8);
        auto* header = new QHBoxLayout;
        header->addWidget(calcIcon(QStringLiteral("flag"), s.primary, 20, this));
        QLabel* title = calcLine(QStringLiteral("Geçmiş dönem taban puanları"), this, 14.5, QFont::Bold);
        kit::setTextColor(title, s.primary);
        header->addWidget(title, 1);
        col->addLayout(header);
        auto* periodRow = new QHBoxLayout;
        periodRow->addWidget(calcLine(QStringLiteral("Dönem"), this, 13));
        period_ = new QComboBox(this);
        period_->setObjectName("eys-cutoff-period");
        // The periods are added before the signal is connected. The first item added to an empty
        // combo box changes the current index, and a rebuild at that point would find body_ not
        // yet created.
        for (const EysCutoffPeriod& p : eysCutoffPeriods()) period_->addItem(p.label);
        periodRow->addWidget(period_, 1);
        col->addLayout(periodRow);
        body_ = new QWidget(this);
        auto* bcol = new QVBoxLayout(body_);
        bcol->setContentsMargins(0, 0, 0, 0);
        bcol->setSpacing(6);
        col->addWidget(body_);
        col->addWidget(
            calcNote(QStringLiteral("Bu liste GEÇMİŞ dönemlere aittir; kontenjanlar, başvuran sayısı ve "
                                    "puanlar her dönem değişir. Sonraki dönemler için bağlayıcı değildir."),
                     this, 12));
        // Another period starts with its list folded, since the places shown belonged to the
        // previous one.
        connect(period_, &QComboBox::currentIndexChanged, this, [this] {
            listShown_ = false;
            rebuild();
        });
        rebuild();
    }

private:
    // Redraws everything below the period box from the current period, score_ and listShown_.
    // Nothing is updated in place, so a change of state only has to set the field and call this
    // again.
    void rebuild() {
        QVBoxLayout* col = emptiedColumn(body_);
        // A combo box without a selection reports -1, which is read here as the first period. The
        // reference data must therefore hold at least one period.
        const EysCutoffPeriod& period = eysCutoffPeriods()[qMax(0, period_->currentIndex())];
        const QList<EysCutoff>& all = cutoffsOf(period);
        const QList<EysCutoff> within = placesWithin(period, score_);
        const int held = int(all.size());
        // The total quoted must match what was compared. A partial period counts only the places
        // held in the app, while a complete one quotes the announced number: with 40 held of 55
        // announced, a partial period says 40.
        const QString places =
            period.partial()
                ? QStringLiteral("uygulamadaki ") + QString::number(held) + QStringLiteral(" yerin ")
                : QStringLiteral("bu dönemde ilan edilen ") + QString::number(period.announcedCount) +
                      QStringLiteral(" yerin ");
        // Three cases: some places were within reach, none was although cutoffs exist, or the
        // period has no cutoffs at all. In the last case the summary stays empty, and the check on
        // all also keeps first() from being called on an empty list. The text presents that first
        // entry as the lowest cutoff, so the period's list must be in ascending order of score.
        QString summary;
        if (!within.isEmpty())
            summary = eysFormatScore(score_) + QStringLiteral(" puan, ") + places +
                      QString::number(within.size()) + QStringLiteral(" tanesine yeterdi.");
        else if (!all.isEmpty())
            summary = eysFormatScore(score_) + QStringLiteral(" puan, ") + places +
                      QStringLiteral("hiçbirine yetmezdi (en düşük taban: ") +
                      eysFormatScore(all.first().score) + QStringLiteral(" – ") + all.first().place +
                      QStringLiteral(").");
        col->addWidget(calcLine(summary, body_, 14, QFont::DemiBold, QStringLiteral("eys-cutoff-summary")));
        if (period.partial()) {
            QLabel* partial =
                calcNote(QStringLiteral("Liste eksik: bu dönemde ilan edilen ") +
                             QString::number(period.announcedCount) + QStringLiteral(" yerden yalnız ") +
                             QString::number(held) + QStringLiteral(" tanesi uygulamada var."),
                         body_, 12);
            partial->setObjectName("eys-cutoff-partial");
            col->addWidget(partial);
        }
        // With no place in reach there is nothing to unfold, so the button is left out as well.
        if (within.isEmpty()) return;
        auto* toggle = new QPushButton(
            listShown_ ? QStringLiteral("Listeyi gizle") : QStringLiteral("Yerleri göster"), body_);
        toggle->setObjectName("eys-cutoff-toggle");
        setRole(toggle, "text");
        toggle->setAutoDefault(false);
        toggle->setIcon(
            MaterialIcons::icon(listShown_ ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                currentTheme().scheme.primary, 18));
        // The handler flips the flag and rebuilds the body, which replaces this button by one with
        // the other caption and arrow.
        connect(toggle, &QPushButton::clicked, this, [this] {
            listShown_ = !listShown_;
            rebuild();
        });
        col->addWidget(toggle, 0, Qt::AlignLeft);
        if (!listShown_) return;
        auto* list = new QWidget(body_);
        list->setObjectName("eys-cutoff-list");
        auto* lcol = new QVBoxLayout(list);
        lcol->setContentsMargins(0, 0, 0, 0);
        lcol->setSpacing(2);
        // Walks backwards, so the last entry of within comes first on screen. As long as
        // placesWithin keeps the ascending order, the places with the highest cutoffs lead the
        // list.
        for (qsizetype i = within.size() - 1; i >= 0; --i) {
            auto* row = new QWidget(list);
            row->setObjectName("eys-cutoff-item");
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 1, 0, 1);
            h->addWidget(calcLine(within[i].place, row, 13), 1);
            QLabel* value = calcNote(eysFormatScore(within[i].score), row, 13);
            value->setWordWrap(false);
            h->addWidget(value);
            lcol->addWidget(row);
        }
        col->addWidget(list);
    }

    // The score is fixed for the life of the card; showState() makes a new card for each new
    // result, which also returns to the first period and a folded list.
    double score_;
    QComboBox* period_;
    QWidget* body_;
    bool listShown_ = false;
};

}  // namespace

// --- a row

EysRowCard::EysRowCard(std::function<void()> onCalculate, QWidget* parent) : QFrame(parent) {
    const ColorScheme& s = currentTheme().scheme;
    setObjectName("eys-row");
    setStyleSheet(QStringLiteral("QFrame#eys-row { background: %1; border-radius: 14px; }")
                      .arg(calcCss(s.surfaceContainerLow)));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 10, 10, 12);
    col->setSpacing(8);
    auto* head = new QHBoxLayout;
    heading_ = calcLine({}, this, 14, QFont::Bold);
    kit::setTextColor(heading_, s.primary);
    head->addWidget(heading_, 1);
    remove_ = new QToolButton(this);
    remove_->setIcon(MaterialIcons::icon(QStringLiteral("close"), s.onSurfaceVariant, 20));
    remove_->setToolTip(QStringLiteral("Satırı sil"));
    remove_->setAutoRaise(true);
    head->addWidget(remove_);
    col->addLayout(head);

    auto* districtLabel = calcLine(QStringLiteral("İlçe"), this, 13);
    col->addWidget(districtLabel);
    auto* districtBox = new QFrame(this);
    districtBox->setObjectName("eys-district-box");
    districtBox->setStyleSheet(
        QStringLiteral(
            "QFrame#eys-district-box { border: 1px solid %1; border-radius: 8px; } QLineEdit { border: none; "
            "background: transparent; padding: 8px 2px; }")
            .arg(calcCss(s.outline)));
    auto* drow = new QHBoxLayout(districtBox);
    drow->setContentsMargins(10, 0, 4, 0);
    district_ = new QLineEdit(districtBox);
    district_->setPlaceholderText(QStringLiteral("örn. Sorgun"));
    district_->setAccessibleName(QStringLiteral("İlçe"));
    // textEdited reports only the user's typing, not setText(). The correction below therefore
    // does not call this handler again, and a name written by applyDistrict() keeps the spelling
    // of the district list.
    connect(district_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString shaped = capitalisedWords(text);
        if (shaped == text) return;
        // setText() moves the caret to the end. Saving and restoring it lets the user correct a
        // letter in the middle of a name without being thrown out of place.
        const int caret = district_->cursorPosition();
        district_->setText(shaped);
        district_->setCursorPosition(caret);
    });
    drow->addWidget(district_, 1);
    pick_ = new QToolButton(districtBox);
    pick_->setIcon(MaterialIcons::icon(QStringLiteral("search"), s.primary, 20));
    pick_->setToolTip(QStringLiteral("İlçe listesinden seç"));
    pick_->setAutoRaise(true);
    drow->addWidget(pick_);
    col->addWidget(districtBox);

    levelNote_ = calcNote({}, this, 12);
    // Hidden until applyDistrict() has a level to explain.
    levelNote_->hide();
    col->addWidget(levelNote_);

    auto* numbers = new CalcFieldRow(this);
    years_ = new CalcNumberField(
        {QStringLiteral("Süre (yıl)"), QStringLiteral("örn. 7.5"), {}, nullptr, true, {}, {}, {}});
    // Takes over onCalculate by move, so the callback belongs to this field alone and must not be
    // used further down. The years field above gets an empty value in the same place.
    coefficient_ = new CalcNumberField({QStringLiteral("İlçe katsayısı"),
                                        QStringLiteral("örn. 4"),
                                        {},
                                        nullptr,
                                        true,
                                        std::move(onCalculate),
                                        {},
                                        {}});
    numbers->add(years_);
    numbers->add(coefficient_);
    col->addWidget(numbers);

    doctorate_ = new QCheckBox(QStringLiteral("Doktora bitişinden sonraki dönem (katsayı ×1,25)"), this);
    col->addWidget(doctorate_);
    beforeTransfer_ = new QCheckBox(QStringLiteral("Devir işleminden önceki dönem"), this);
    col->addWidget(beforeTransfer_);
}

// Must run for every row whenever rows are added or removed, because the heading and the object
// names carry the position. The heading counts from one and the names from zero: index 0 gives "1.
// ilçe" and "eys-district-0".
void EysRowCard::setIndex(int index, bool removable, bool transferred) {
    const QString n = QString::number(index);
    heading_->setText(QString::number(index + 1) + QStringLiteral(". ilçe"));
    remove_->setObjectName(QStringLiteral("eys-remove-") + n);
    remove_->setVisible(removable);
    district_->setObjectName(QStringLiteral("eys-district-") + n);
    pick_->setObjectName(QStringLiteral("eys-pick-") + n);
    levelNote_->setObjectName(QStringLiteral("eys-level-note-") + n);
    years_->input()->setObjectName(QStringLiteral("eys-years-") + n);
    coefficient_->input()->setObjectName(QStringLiteral("eys-coef-") + n);
    doctorate_->setObjectName(QStringLiteral("eys-doctorate-") + n);
    beforeTransfer_->setObjectName(QStringLiteral("eys-before-") + n);
    // Hiding the box does not untick it. text() goes on reporting the tick, and calculate() sends
    // the transfer switch along with it so that the calculation can tell whether it applies.
    beforeTransfer_->setVisible(transferred);
}

// Returns the texts exactly as typed; nothing is parsed or checked here. The values are matched to
// EysRowText by position, so their order must follow that type.
EysRowText EysRowCard::text() const {
    return {district_->text(), years_->text(), coefficient_->text(), doctorate_->isChecked(),
            beforeTransfer_->isChecked()};
}

bool EysRowCard::afterDoctorate() const {
    return doctorate_->isChecked();
}

// Writes a picked district into the row. An empty name leaves the typed one alone and changes only
// the level, and a level of 4 puts "4" into the coefficient field, where it can still be
// overwritten by hand.
void EysRowCard::applyDistrict(const QString& district, int level) {
    if (!district.isEmpty()) district_->setText(district);
    coefficient_->input()->setText(QString::number(level));
    segeLevel_ = level;
    levelNote_->setText(
        QStringLiteral("SEGE-2022 gelişmişlik kademesi: ") + QString::number(level) +
        QStringLiteral(" → katsayı olarak yazıldı (TAHMİNİ; kesin katsayı EYS panelinizde görünür)."));
    levelNote_->show();
}

// --- the screen

EysPuanScreen::EysPuanScreen(QWidget* parent) : ScreenPage(QStringLiteral("EYS Yerleştirme Puanı"), parent) {
    // Creation order matters in this constructor: the first addRow() at the end reads transferred_
    // and uses rowsColumn_, and updateFormulaNote() writes to formula_, so all three must exist by
    // then.
    setObjectName("eys-puan-screen");
    column()->setSpacing(12);
    const ColorScheme& s = currentTheme().scheme;
    QFrame* info = nullptr;
    roundedBox(QStringLiteral("eys-info"), s.secondaryContainer, s.onSecondaryContainer,
               QStringLiteral("info_outline"), s.onSecondaryContainer,
               QStringLiteral(
                   "Çalıştığınız her ilçe için bir satır ekleyin. İlçe katsayısı, Sanayi ve Teknoloji "
                   "Bakanlığının sosyo-ekonomik gelişmişlik sıralamasına göre TİTCK tarafından belirlenir ve "
                   "EYS ekranında görünür. Yayımlanan listelerde katsayı, en gelişmiş ilçelerde 0'a kadar "
                   "iner; gelişmişliği düşük ilçelerde yükselir."),
               false, body(), &info);
    column()->addWidget(info);

    auto* rows = new QWidget(body());
    rowsColumn_ = new QVBoxLayout(rows);
    rowsColumn_->setContentsMargins(0, 0, 0, 0);
    rowsColumn_->setSpacing(10);
    column()->addWidget(rows);
    auto* add = new QPushButton(QStringLiteral("İlçe ekle"), body());
    add->setObjectName("eys-add-row");
    setRole(add, "text");
    add->setAutoDefault(false);
    add->setIcon(MaterialIcons::icon(QStringLiteral("add"), s.primary, 18));
    connect(add, &QPushButton::clicked, this, [this] { addRow(); });
    column()->addWidget(add, 0, Qt::AlignLeft);
    column()->addWidget(kit::divider(body(), currentTheme().scheme.outlineVariant));

    auto* switches = new QVBoxLayout;
    switches->setSpacing(2);
    yearsFromRows_ = calcSwitchRow(
        QStringLiteral("eys-row-years"), QStringLiteral("Meslek yılı = satırların toplamı"),
        QStringLiteral("Meslekte geçen ama yukarıda yer almayan süreniz varsa kapatıp elle girin."), body(),
        switches);
    // Set before the toggled signal is connected, so no handler runs for it. That is why total_ is
    // hidden by hand below, to agree with the ticked switch.
    yearsFromRows_->setChecked(true);
    total_ = new CalcNumberField({QStringLiteral("Meslekte geçirilen toplam yıl"),
                                  QStringLiteral("örn. 12"),
                                  {},
                                  nullptr,
                                  true,
                                  [this] { calculate(); },
                                  {},
                                  QStringLiteral("eys-total")},
                                 body());
    total_->setMaximumWidth(520);
    total_->hide();
    switches->addWidget(total_);
    transferred_ = calcSwitchRow(
        QStringLiteral("eys-transfer"), QStringLiteral("Eczanemi devrettim"),
        QStringLiteral("Devir öncesine ait hizmetlere isabet eden puan yarı orana düşürülür (m.10/7)."),
        body(), switches);
    column()->addLayout(switches);
    // The manual total is shown only while the years are not summed from the rows. Its text
    // survives being hidden and returns when the switch is turned off again.
    connect(yearsFromRows_, &QCheckBox::toggled, this, [this](bool on) {
        total_->setVisible(!on);
        clearResult();
    });
    // Every row has to show or hide its box for the period before the transfer, which
    // relayoutRows() passes on.
    connect(transferred_, &QCheckBox::toggled, this, [this] {
        relayoutRows();
        clearResult();
    });

    column()->addWidget(new CalcSubmitButton([this] { calculate(); }), 0, Qt::AlignLeft);
    auto* result = new QWidget(body());
    result->setObjectName("calc-result-area");
    resultColumn_ = new QVBoxLayout(result);
    resultColumn_->setContentsMargins(0, 0, 0, 0);
    resultColumn_->setSpacing(12);
    column()->addWidget(result);

    formula_ = calcNote({}, body(), 12.5);
    formula_->setObjectName("eys-formula");
    column()->addWidget(formula_);
    QFrame* warning = nullptr;
    QColor warnFill = s.errorContainer;
    // Halves whatever opacity the theme colour already has: 1.0 becomes 0.5 and 0.8 becomes 0.4.
    warnFill.setAlphaF(warnFill.alphaF() * 0.5);
    roundedBox(QStringLiteral("eys-warning"), warnFill, s.onSurface, QStringLiteral("warning"), s.error,
               QStringLiteral(
                   "Bu bir ÖN TAHMİNDİR. Resmî yerleştirme puanı, TEB/SGK belgelerindeki hizmet süreleri ve "
                   "TİTCK'nın ilan ettiği güncel ilçe katsayıları üzerinden EYS tarafından hesaplanır."),
               true, body(), &warning);
    column()->addWidget(warning);
    column()->addWidget(new CalcSourcesCard(calculatorInfo(CalculatorId::eysPuan).sources, body()));
    column()->addStretch(1);

    // The form starts with one empty row, the same minimum that removeRow() upholds.
    addRow();
    updateFormulaNote();
}

void EysPuanScreen::addRow() {
    auto* row = new EysRowCard([this] { calculate(); }, rowsColumn_->parentWidget());
    // The handlers hold the row itself and look up its index at the click. A stored index would go
    // stale: once the first of three rows is removed, the row at index 2 sits at 1. A row no
    // longer in the list gives -1, which the called methods ignore.
    connect(row->removeButton(), &QToolButton::clicked, this,
            [this, row] { removeRow(int(rows_.indexOf(row))); });
    connect(row->pickButton(), &QToolButton::clicked, this,
            [this, row] { pickDistrict(int(rows_.indexOf(row))); });
    for (QCheckBox* box : {row->doctorateBox(), row->beforeTransferBox()})
        connect(box, &QCheckBox::toggled, this, [this] {
            // The note depends only on the doctorate box, but both boxes share the handler; the
            // note is written out afresh each time, so the extra call changes nothing.
            updateFormulaNote();
            clearResult();
        });
    // The row joins rows_ before relayoutRows(), which otherwise would not number it or set its
    // remove button.
    rows_.append(row);
    rowsColumn_->addWidget(row);
    relayoutRows();
}

void EysPuanScreen::removeRow(int index) {
    if (index < 0 || index >= rows_.size()) return;
    EysRowCard* row = rows_.takeAt(index);
    // The click that leads here comes from a button inside this row, so the row cannot be deleted
    // on the spot. It is hidden at once and destroyed when control is back in the event loop.
    row->hide();
    row->deleteLater();
    // The form keeps at least one row; removing the last one replaces it by an empty row.
    if (rows_.isEmpty()) addRow();
    relayoutRows();
    // The removed row may have been the only one with the doctorate box ticked, in which case the
    // extra paragraph has to go.
    updateFormulaNote();
    clearResult();
}

void EysPuanScreen::relayoutRows() {
    // Rows can be removed only while there are two or more, so a single row shows no remove
    // button.
    for (int i = 0; i < rows_.size(); ++i)
        rows_[i]->setIndex(i, rows_.size() >= 2, transferred_->isChecked());
}

void EysPuanScreen::pickDistrict(int index) {
    if (index < 0 || index >= rows_.size()) return;
    // The sheet runs its own event loop, and the row or the screen may be destroyed before it
    // returns. A QPointer turns null in that case, where a plain pointer would dangle.
    QPointer<EysRowCard> row = rows_[index];
    QPointer<EysPuanScreen> self = this;
    DistrictPickerSheet sheet(this);
    const int code = DialogSeam::exec(sheet);
    // The screen is checked before anything else is touched. A cancelled sheet, or one closed
    // without a choice, leaves both the row and the present result as they are.
    if (!self || !row || code != QDialog::Accepted || !sheet.chosen()) return;
    row->applyDistrict(sheet.chosen()->district, sheet.chosen()->level);
    clearResult();
}

void EysPuanScreen::calculate() {
    // Only a widget within this screen loses the focus; one elsewhere is left alone. For a line
    // edit this also ends the editing, as if the user had left the field.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    EysFormInput input;
    for (const EysRowCard* row : rows_) input.rows.append(row->text());
    input.yearsFromRows = yearsFromRows_->isChecked();
    // The total is sent even while its field is hidden; the yearsFromRows flag tells the
    // calculation which source to use.
    input.totalYears = total_->text();
    input.transferred = transferred_->isChecked();
    takeOutcome(calculateEysFromForm(input), error_, result_);
    showState();
}

void EysPuanScreen::clearResult() {
    // Without a result there is nothing to withdraw, and returning here leaves an error message on
    // screen until the next calculation.
    if (!result_) return;
    result_.reset();
    showState();
}

void EysPuanScreen::updateFormulaNote() {
    // The text starts from the base formula on every call, so the paragraph about splitting a
    // period comes and goes with the boxes. By this formula, 4 years at coefficient 5 after the
    // doctorate give 4 × 5 × 1.25 = 25 service points.
    QString text = QStringLiteral(
        "Formül (Kılavuz m.10): Hizmet puanı = Σ (ilçede geçen yıl × ilçe katsayısı). Doktora bitişinden "
        "SONRAKİ "
        "hizmetlerde katsayı dörtte bir artırılır (×1,25). Yerleştirme puanı = meslekte geçirilen toplam yıl "
        "+ hizmet "
        "puanı. Eczanesini devreden eczacıda, devir öncesine ait hizmetleri kapsayan yerleştirme puanı "
        "yarıya düşer.");
    const bool anyDoctorate =
        std::any_of(rows_.begin(), rows_.end(), [](const EysRowCard* r) { return r->afterDoctorate(); });
    if (anyDoctorate)
        text += QStringLiteral(
            "\n\nDoktora bitiş tarihini ortasında bırakan bir dönemi, öncesi ve sonrası olmak üzere "
            "iki satıra bölün.");
    formula_->setText(text);
}

void EysPuanScreen::showState() {
    // The area is emptied first and then filled from error_ and result_ alone, so with neither set
    // it stays blank. Both fields must be up to date before this is called.
    QVBoxLayout* area = emptiedColumn(resultColumn_->parentWidget());
    if (error_) area->addWidget(new CalcErrorBox(*error_, false));
    if (!result_) return;
    area->addWidget(resultCard(*result_));
    area->addWidget(new CutoffCard(result_->placementScore, nullptr));
    area->addWidget(makeRelatedNotesButton(QStringLiteral("eczane açılış"), false), 0, Qt::AlignLeft);
}

// Lays out the figures of r as a sum from top to bottom; no value is worked out here. The
// placement score appears twice, large at the top and again as the last line of the sum.
QWidget* EysPuanScreen::resultCard(const EysScoreResult& r) {
    auto* card = new CalcResultCard(std::nullopt, 1.5, 16);
    card->setObjectName("eys-result");
    QVBoxLayout* col = card->column();
    col->addWidget(calcLine(QStringLiteral("Yerleştirme puanı"), card, 14, QFont::DemiBold));
    col->addWidget(
        calcLine(eysFormatScore(r.placementScore), card, 34, QFont::ExtraBold, QStringLiteral("eys-score")));
    col->addWidget(calcResultRow(QStringLiteral("Hizmet puanı (Σ yıl × katsayı)"),
                                 eysFormatScore(r.servicePoints), card, QStringLiteral("eys-service")));
    col->addWidget(calcResultRow(QStringLiteral("Meslekte geçirilen toplam yıl"),
                                 eysFormatScore(r.professionYears), card, QStringLiteral("eys-years")));
    col->addWidget(kit::divider(card, currentTheme().scheme.outlineVariant));
    col->addWidget(calcResultRow(QStringLiteral("Ara toplam (yıl + hizmet puanı)"),
                                 eysFormatScore(r.subtotal), card, QStringLiteral("eys-subtotal")));
    // Without a deduction the subtotal leads straight to the final score, so both transfer lines
    // are left out. The deduction is held as a positive number, hence the minus sign added to its
    // text.
    if (r.transferDeduction > 0) {
        col->addWidget(calcResultRow(QStringLiteral("Devir öncesine isabet eden kısım"),
                                     eysFormatScore(r.beforeTransferPortion), card,
                                     QStringLiteral("eys-before-portion")));
        col->addWidget(calcResultRow(QStringLiteral("Devir indirimi (yarı oran)"),
                                     QStringLiteral("− ") + eysFormatScore(r.transferDeduction), card,
                                     QStringLiteral("eys-deduction"), true, currentTheme().scheme.onSurface));
    }
    col->addWidget(kit::divider(card, currentTheme().scheme.outlineVariant));
    col->addWidget(calcResultRow(QStringLiteral("Yerleştirme puanı"), eysFormatScore(r.placementScore), card,
                                 QStringLiteral("eys-final"), true, currentTheme().scheme.onSurface));
    return card;
}

}  // namespace davo
