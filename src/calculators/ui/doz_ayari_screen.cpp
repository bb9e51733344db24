/*
 * Shows kidney function, liver function and the notes that mention a chosen drug, all recalculated
 * while the user types, without a submit button. The constructor builds three cards, each with
 * fixed inputs and an area below them. Every change ends in refresh(), which empties those areas
 * and fills them again from the inputs, the chosen units in si_, sex_ and drug_. The formulas and
 * the note search are outside the screen, which passes them raw text and displays the lines or
 * hits that come back. Since refresh() reads every input and area, it may run only once all of
 * them exist.
 */
#include "calculators/ui/doz_ayari_screen.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/badge_service.h"
#include "calculators/calculator_catalog.h"
#include "drugs/paid_drug_repository.h"
#include "kb/ui/kb_openers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/tap_card.h"

namespace davo {

namespace {

// The area under a section's inputs that its result lines are put into.
QWidget* linesArea(QFrame* card, const QString& key) {
    // The area gets a QVBoxLayout because emptiedColumn() casts to one at each refresh. The card
    // must already have a layout, which CalcResultCard creates itself.
    auto* area = new QWidget(card);
    area->setObjectName(key);
    auto* col = new QVBoxLayout(area);
    col->setContentsMargins(0, 4, 0, 0);
    card->layout()->addWidget(area);
    return area;
}

QLabel* mutedLine(const QString& text, QWidget* parent, const QString& key) {
    QLabel* label = calcLine(text, parent, 13.5, -1, key);
    kit::setTextColor(label, currentTheme().scheme.onSurfaceVariant);
    return label;
}

QComboBox* dropdown(const QStringList& entries, const QString& key, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(key);
    box->addItems(entries);
    return box;
}

// Wraps caption and field into one widget, so that CalcFieldRow::add() can place and stack them
// together.
QWidget* labelled(const QString& label, QWidget* field, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(calcLine(label, w, 13, QFont::DemiBold));
    col->addWidget(field);
    return w;
}

}  // namespace

DozAyariScreen::DozAyariScreen(std::optional<PaidDrug> initialDrug, DozAyariSources sources, QWidget* parent)
    : CalculatorPage(QStringLiteral("Doz Ayarı Asistanı"), parent), sources_(std::move(sources)) {
    setObjectName("doz-ayari-screen");
    // A source the caller left empty gets the program's own; those handed in are kept. After these
    // three checks the screen can call each of them without testing for null.
    if (!sources_.notes) sources_.notes = [] { return ContentRepository::all(); };
    if (!sources_.drugs)
        sources_.drugs = [] {
            // The repository is loaded before its index is read.
            PaidDrugRepository::instance().ensureLoaded();
            return PaidDrugRepository::instance().index();
        };
    if (!sources_.open)
        sources_.open = [](QWidget* context, const ContentItem& item) {
            // As a tap in the knowledge base; it shows its own messages and is not waited for.
            openContentItem(context, item);
        };
    recordBadge(BadgeAction::useTool, QStringLiteral("doz-ayari"));
    // The drug index is requested once, here, whereas the notes are requested again whenever
    // refreshDrug() looks up a substance.
    index_ = sources_.drugs();
    // Set before the refresh() that ends the constructor, so a screen opened with a drug starts
    // with its chip and notes instead of the search field.
    drug_ = std::move(initialDrug);

    column()->addWidget(calcNote(
        QStringLiteral("Bu araç doz ÖNERMEZ. Böbrek/karaciğer işlevini hesaplar ve seçtiğiniz ilaç için "
                       "uygulamadaki notlarda geçen ilgili cümleleri gösterir. Doz kararı için güncel "
                       "SmPC/kılavuza başvurun."),
        body()));
    // The new text is ignored because refresh() reads every field itself; one handler therefore
    // serves all the inputs and the drug search.
    auto changed = [this](const QString&) { refresh(); };
    auto field = [&](const QString& label, const QString& key, LabUnitButton* unit = nullptr) {
        // The values are matched by position to CalcNumberFieldOptions: label, hint, helper, unit
        // button, decimal, onSubmitted, onChanged, key. Reordering that struct would break this
        // line. The field has no parent until CalcFieldRow::add() gives it one.
        return new CalcNumberField({label, {}, {}, unit, true, {}, changed, key});
    };

    // Kidney
    QFrame* kidney = sectionCard(QStringLiteral("Böbrek işlevi"), QStringLiteral("doz-kidney"));
    auto* sexRow = new QWidget(kidney);
    auto* sexLayout = new QHBoxLayout(sexRow);
    sexLayout->setContentsMargins(0, 0, 0, 0);
    sexLayout->setSpacing(0);
    male_ = new QPushButton(QStringLiteral("Erkek"), sexRow);
    female_ = new QPushButton(QStringLiteral("Kadın"), sexRow);
    male_->setObjectName("doz-sex-male");
    female_->setObjectName("doz-sex-female");
    // A button group is exclusive by default, so checking one button unchecks the other and a
    // click on the checked one leaves it checked.
    auto* group = new QButtonGroup(this);
    for (QPushButton* b : {male_, female_}) {
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setMinimumHeight(36);
        group->addButton(b);
        sexLayout->addWidget(b, 1);
    }
    // This does not run setSex(): the buttons are connected through clicked, which setChecked()
    // does not emit. The refresh at the end of the constructor covers the first showing.
    male_->setChecked(true);
    sexRow->setMaximumWidth(420);
    // styleSegmentPair() writes fixed colours, so it runs once now and again at each theme change.
    auto restyle = [this] { styleSegmentPair(male_, female_); };
    restyle();
    whenThemeChanges(this, restyle);
    connect(male_, &QPushButton::clicked, this, [this] { setSex(Sex::male); });
    connect(female_, &QPushButton::clicked, this, [this] { setSex(Sex::female); });
    kidney->layout()->addWidget(sexRow);
    auto* kidneyRow1 = new CalcFieldRow(kidney);
    age_ = field(QStringLiteral("Yaş"), QStringLiteral("doz-age"));
    weight_ = field(QStringLiteral("Ağırlık (kg)"), QStringLiteral("doz-weight"));
    kidneyRow1->add(age_);
    kidneyRow1->add(weight_);
    kidney->layout()->addWidget(kidneyRow1);
    auto* kidneyRow2 = new CalcFieldRow(kidney);
    height_ = field(QStringLiteral("Boy (cm, isteğe bağlı)"), QStringLiteral("doz-height"));
    // The button starts on the non-SI unit. Its press goes to setSi(), which records the choice
    // and then updates the button, since the button does not switch itself.
    creatinineUnit_ = new LabUnitButton(LabAnalyte::creatinine, false,
                                        [this](bool on) { setSi(LabAnalyte::creatinine, on); });
    creatinineUnit_->setObjectName("doz-creatinine-unit");
    creatinine_ = field(QStringLiteral("Serum kreatinin"), QStringLiteral("doz-creatinine"), creatinineUnit_);
    kidneyRow2->add(height_);
    kidneyRow2->add(creatinine_);
    kidney->layout()->addWidget(kidneyRow2);
    kidneyArea_ = linesArea(kidney, QStringLiteral("doz-kidney-lines"));

    // Liver
    QFrame* liver = sectionCard(QStringLiteral("Karaciğer işlevi (Child-Pugh)"), QStringLiteral("doz-liver"));
    auto* liverRow = new CalcFieldRow(liver);
    bilirubinUnit_ = new LabUnitButton(LabAnalyte::bilirubin, false,
                                       [this](bool on) { setSi(LabAnalyte::bilirubin, on); });
    bilirubinUnit_->setObjectName("doz-bilirubin-unit");
    albuminUnit_ =
        new LabUnitButton(LabAnalyte::albumin, false, [this](bool on) { setSi(LabAnalyte::albumin, on); });
    albuminUnit_->setObjectName("doz-albumin-unit");
    bilirubin_ = field(QStringLiteral("Bilirubin"), QStringLiteral("doz-bilirubin"), bilirubinUnit_);
    albumin_ = field(QStringLiteral("Albümin"), QStringLiteral("doz-albumin"), albuminUnit_);
    inr_ = field(QStringLiteral("INR"), QStringLiteral("doz-inr"));
    liverRow->add(bilirubin_);
    liverRow->add(albumin_);
    liverRow->add(inr_);
    liver->layout()->addWidget(liverRow);
    auto* choiceRow = new CalcFieldRow(liver);
    // The position of an entry is its meaning: refreshLiver() casts the index to Ascites, so "Yok"
    // is 0 and "Orta–ağır" is 2. Reordering or inserting entries would change the score without
    // any error.
    ascites_ = dropdown(
        {QStringLiteral("Yok"), QStringLiteral("Hafif / tedaviyle kontrollü"), QStringLiteral("Orta–ağır")},
        QStringLiteral("doz-ascites"), liver);
    // The same holds here: the index is cast to Encephalopathy, so the order must follow that
    // enum.
    encephalopathy_ = dropdown({QStringLiteral("Yok"), QStringLiteral("Evre 1–2 (ya da ilaçla baskılanmış)"),
                                QStringLiteral("Evre 3–4 (dirençli)")},
                               QStringLiteral("doz-encephalopathy"), liver);
    choiceRow->add(labelled(QStringLiteral("Assit"), ascites_, liver));
    choiceRow->add(labelled(QStringLiteral("Ensefalopati"), encephalopathy_, liver));
    liver->layout()->addWidget(choiceRow);
    // Connected only after the boxes are filled. Adding the first items moves the index from -1 to
    // 0, and a refresh at that moment would use areas that have not been created yet.
    connect(ascites_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(encephalopathy_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    liverArea_ = linesArea(liver, QStringLiteral("doz-liver-lines"));

    // Drug
    QFrame* drug = sectionCard(QStringLiteral("İlaç için uygulamadaki notlar"), QStringLiteral("doz-drug"));
    query_ = listSearchField(QStringLiteral("doz-drug-query"),
                             QStringLiteral("İlaç ara (ad, etkin madde, barkod)"), drug, 20);
    query_->setAccessibleName(query_->placeholderText());
    query_->setMinimumHeight(40);
    connect(query_, &QLineEdit::textChanged, this, changed);
    drug->layout()->addWidget(query_);
    drugArea_ = new QWidget(drug);
    drugArea_->setObjectName("doz-drug-area");
    // refreshDrug() empties this area through emptiedColumn(), which needs the vertical layout to
    // be there.
    new QVBoxLayout(drugArea_);
    drugArea_->layout()->setContentsMargins(0, 0, 0, 0);
    drugArea_->layout()->setSpacing(8);
    drug->layout()->addWidget(drugArea_);

    // The results are shown inside the three cards, so the page's common result area is never
    // created; clearedResultArea() must not be called on this screen.
    column()->addWidget(new CalcSourcesCard(calculatorInfo(CalculatorId::dozAyari).sources, body()));
    column()->addStretch(1);
    // Fills all three areas for the first time, usually with prompts; it has to come after every
    // input and area has been created.
    refresh();
    // The lines, chip and cards carry the colours of the moment they were made, so a new theme
    // means building them again.
    whenThemeChanges(this, [this] { refresh(); });
}

QFrame* DozAyariScreen::sectionCard(const QString& title, const QString& key) {
    // CalcResultCard raises a width of 0 to 1 pixel, so it is the transparent colour that hides
    // the border.
    auto* card = new CalcResultCard(QColor(Qt::transparent), 0, 10, body());
    card->setObjectName(key);
    card->column()->addWidget(calcLine(title, card, 15, QFont::Bold));
    column()->addWidget(card);
    return card;
}

// Also checks the button, so that a call from code keeps the selector and sex_ in agreement.
// setChecked() does not emit clicked, so this cannot call itself again.
void DozAyariScreen::setSex(Sex sex) {
    (sex == Sex::male ? male_ : female_)->setChecked(true);
    sex_ = sex;
    refresh();
}

void DozAyariScreen::setSi(LabAnalyte analyte, bool on) {
    if (on)
        si_.insert(analyte);
    else
        si_.erase(analyte);
    // The typed number is not converted: it is read in the newly chosen unit.
    creatinineUnit_->setSi(si(LabAnalyte::creatinine));
    // All three buttons are brought in line with si_ whichever one was pressed.
    // LabUnitButton::setSi() reports nothing back, so this does not loop.
    bilirubinUnit_->setSi(si(LabAnalyte::bilirubin));
    albuminUnit_->setSi(si(LabAnalyte::albumin));
    refresh();
}

void DozAyariScreen::pickDrug(const PaidDrug& drug) {
    drug_ = drug;
    // Clearing the text would emit textChanged and trigger a refresh of its own; with the signal
    // held back, the refresh below is the only one.
    const QSignalBlocker quiet(query_);
    query_->clear();
    refresh();
}

void DozAyariScreen::removeDrug() {
    // pickDrug() emptied the search text, so the search field comes back blank and without old
    // matches.
    drug_.reset();
    refresh();
}

// Rebuilds all three sections whichever input changed, which spares the handlers from knowing what
// depends on what.
void DozAyariScreen::refresh() {
    refreshKidney();
    refreshLiver();
    refreshDrug();
}

void DozAyariScreen::refreshKidney() {
    auto* area = emptiedColumn(kidneyArea_);
    // Raw text is passed on, so kidneyLines() decides what counts as a usable number and which of
    // the three kinds applies. The values are matched by position, with the creatinine unit flag
    // last.
    const KidneyLines lines = kidneyLines({sex_, age_->text(), weight_->text(), height_->text(),
                                           creatinine_->text(), si(LabAnalyte::creatinine)});
    switch (lines.kind) {
        case KidneyLines::Kind::prompt:
            area->addWidget(mutedLine(kKidneyPrompt, kidneyArea_, QStringLiteral("doz-kidney-prompt")));
            return;
        case KidneyLines::Kind::pediatric: {
            QLabel* warning = calcLine(kKidneyPediatric, kidneyArea_, 14, QFont::DemiBold,
                                       QStringLiteral("doz-kidney-pediatric"));
            kit::setTextColor(warning, currentTheme().scheme.error);
            area->addWidget(warning);
            return;
        }
        case KidneyLines::Kind::computed:
            area->addWidget(
                calcLine(lines.egfrLine, kidneyArea_, 14, QFont::Bold, QStringLiteral("doz-egfr")));
            // The eGFR line can stand without a clearance line. In that case a prompt for the
            // missing input takes its place, and the remark about CrCl is left out because there
            // is no value to apply it to.
            if (lines.crclLine.isEmpty()) {
                area->addWidget(
                    mutedLine(kKidneyNeedsWeight, kidneyArea_, QStringLiteral("doz-crcl-prompt")));
            } else {
                area->addWidget(
                    calcLine(lines.crclLine, kidneyArea_, 14, QFont::Bold, QStringLiteral("doz-crcl")));
                QLabel* note = calcNote(
                    QStringLiteral(
                        "İlaç prospektüsleri doz ayarı için genellikle CrCl (Cockcroft-Gault) kullanır."),
                    kidneyArea_);
                area->addWidget(note);
            }
            return;
    }
}

void DozAyariScreen::refreshLiver() {
    auto* area = emptiedColumn(liverArea_);
    // Each lab value is followed by its unit flag, except INR, which has no unit. The dropdown
    // positions become enum values here and must keep the order of the entries.
    const std::optional<QString> line =
        liverLine({bilirubin_->text(), si(LabAnalyte::bilirubin), albumin_->text(), si(LabAnalyte::albumin),
                   inr_->text(), static_cast<Ascites>(ascites_->currentIndex()),
                   static_cast<Encephalopathy>(encephalopathy_->currentIndex())});
    // No line means the inputs do not yet give a score, so the prompt is shown instead.
    if (line)
        area->addWidget(calcLine(*line, liverArea_, 14, QFont::Bold, QStringLiteral("doz-child-pugh")));
    else
        area->addWidget(mutedLine(kLiverPrompt, liverArea_, QStringLiteral("doz-liver-prompt")));
}

// Shows one of four things: matches for the search text when no drug is chosen, or the drug's chip
// followed by a remark that it has no active substance, a remark that no notes were found, or the
// note cards.
void DozAyariScreen::refreshDrug() {
    auto* area = emptiedColumn(drugArea_);
    const ColorScheme& s = currentTheme().scheme;
    // The search field and the chip replace each other, so another drug can be searched for only
    // after the current one is removed.
    query_->setVisible(!drug_);
    if (!drug_) {
        const QString query = query_->text().trimmed();
        // Spaces around the text do not count: " a " is trimmed to one character and shows
        // nothing, while "as" starts a search.
        if (query.size() < 2) return;
        const QList<PaidDrug> found = index_.search(query).toList(5);
        for (int i = 0; i < found.size(); ++i) {
            // Copied because the click handler runs long after this local list is gone.
            const PaidDrug d = found[i];
            auto* row = new TapCard(drugArea_);
            row->setObjectName(QStringLiteral("doz-drug-row-%1").arg(i));
            row->setAccessibleName(d.name);
            // The selector uses the row's object name, so the name must be set before this line
            // and must differ between rows.
            row->setStyleSheet(
                QStringLiteral("QPushButton#%1 { text-align: left; border: none; border-radius: 8px; "
                               "background: transparent; } QPushButton#%1:hover { background: %2; }")
                    .arg(row->objectName(), calcCss(s.surfaceContainerHigh)));
            auto* col = new QVBoxLayout(row);
            col->setContentsMargins(10, 6, 10, 6);
            col->setSpacing(2);
            col->addWidget(calcLine(d.name, row, 14, QFont::DemiBold, QStringLiteral("doz-drug-name")));
            col->addWidget(
                mutedLine(d.activeSubstance.value_or(QString()), row, QStringLiteral("doz-drug-substance")));
            // Lets a press on the name or substance reach the row; the labels would otherwise
            // cover the button. It must run after all labels have been added.
            for (QLabel* l : row->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
            connect(row, &QPushButton::clicked, this, [this, d] { pickDrug(d); });
            area->addWidget(row);
        }
        return;
    }

    auto* chip = new QFrame(drugArea_);
    chip->setObjectName("doz-drug-chip");
    chip->setStyleSheet(QStringLiteral("QFrame#doz-drug-chip { background: %1; border-radius: 16px; }")
                            .arg(calcCss(s.secondaryContainer)));
    auto* chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(14, 4, 4, 4);
    QLabel* name = calcLine(drug_->name, chip, 14, QFont::DemiBold, QStringLiteral("doz-drug-chip-name"));
    kit::setTextColor(name, s.onSecondaryContainer);
    chipRow->addWidget(name, 1);
    auto* remove = new QToolButton(chip);
    remove->setObjectName("doz-drug-remove");
    remove->setToolTip(QStringLiteral("Kaldır"));
    remove->setAutoRaise(true);
    remove->setIcon(MaterialIcons::icon(QStringLiteral("close"), s.onSecondaryContainer, 18));
    connect(remove, &QToolButton::clicked, this, [this] { removeDrug(); });
    chipRow->addWidget(remove);
    area->addWidget(chip);  // the whole row, so that a long name wraps rather than being cut

    // A missing substance and one made up only of spaces are treated alike, so an empty string is
    // never searched for in the notes.
    const QString substance = drug_->activeSubstance.value_or(QString()).trimmed();
    if (substance.isEmpty()) {
        area->addWidget(mutedLine(QStringLiteral("Bu ilaçta etkin madde bilgisi yok."), drugArea_,
                                  QStringLiteral("doz-no-substance")));
        return;
    }
    const QList<OrganNoteHit>& hits = finder_.hits(substance, sources_.notes());
    if (hits.isEmpty()) {
        area->addWidget(
            mutedLine(organNotesNotFound(substance), drugArea_, QStringLiteral("doz-notes-none")));
        return;
    }
    for (int i = 0; i < hits.size(); ++i) {
        // The handler below keeps its own copy of the item, because it may run after the hits have
        // been replaced.
        const ContentItem item = hits[i].item;
        auto* card = new TapCard(drugArea_);
        card->setObjectName(QStringLiteral("doz-note-hit-%1").arg(i));
        card->setAccessibleName(item.title);
        // Placeholders may repeat: %1 stands for the card's name in both rules, so the hover
        // colour applies to this card alone.
        card->setStyleSheet(
            QStringLiteral("QPushButton#%1 { text-align: left; border: 1px solid %2; border-radius: "
                           "12px; background: %3; } QPushButton#%1:hover { background: %4; }")
                .arg(card->objectName(), calcCss(s.outlineVariant), calcCss(s.surfaceContainerLow),
                     calcCss(s.surfaceContainerHigh)));
        auto* col = new QVBoxLayout(card);
        col->setContentsMargins(14, 10, 14, 10);
        col->setSpacing(4);
        QLabel* title = calcLine(item.title, card, 14, QFont::Bold, QStringLiteral("doz-note-title"));
        kit::setTextColor(title, s.primary);
        col->addWidget(title);
        for (const QString& sentence : hits[i].sentences)
            col->addWidget(calcLine(QStringLiteral("• ") + sentence, card, 13.5, -1,
                                    QStringLiteral("doz-note-sentence")));
        // As with the drug rows, the whole card should react to a press, including on its title
        // and sentences.
        for (QLabel* l : card->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Opening goes through sources_, which the constructor has filled, so a caller can replace
        // what a tap does.
        connect(card, &QPushButton::clicked, this, [this, item] { sources_.open(this, item); });
        area->addWidget(card);
    }
}

}  // namespace davo
