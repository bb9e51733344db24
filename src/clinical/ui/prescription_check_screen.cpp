/*
 * Gathers drugs, found by search text or barcode, into one list and checks it against the chosen
 * prescription type, the drugs' mutual interactions, and food and alcohol, with further points to
 * tick by hand. A drug enters through addDrug(), which waits for a pending index build, and then
 * append(), which stores it with its context. Handlers that alter what is checked change a member
 * and then call rebuild(), which empties the result and body layouts and fills them again from the
 * members. Whatever has to outlive a redraw, such as open sections and ticks, must therefore be
 * kept in a member and not in a widget.
 */
#include "clinical/ui/prescription_check_screen.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "catalogue/tool_keys.h"
#include "clinical/ui/clinical_kit.h"
#include "drugs/paid_drug_repository.h"
#include "drugs/ui/drug_card_kit.h"
#include "kb/content_repository.h"
#include "kb/menu_repository.h"
#include "kb/search_preparation.h"
#include "kb/ui/kb_openers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/chip.h"
#include "ui/kit/collapsible_section.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"

namespace davo {

namespace {

// Trimmed input of at least this many characters is tried as a barcode in search() before the text
// index; shorter input goes to the index alone.
constexpr int kBarcodeLookupLength = 8;

// The first `length` characters and "…" when the text is longer.
QString cut(const QString& text, int length) {
    // The ellipsis comes on top of `length`: with 5, "abcdef" becomes "abcde…", six characters,
    // while "abcde" stays whole.
    return text.size() > length ? text.left(length) + QStringLiteral("…") : text;
}

// The badge colours of this screen, filled with white text: both X and D in red, the rest one
// step down the scale from the drug card's.
QColor badgeColour(InteractionSeverity severity) {
    const AppTheme& t = currentTheme();
    const StatusColors& c = t.statusFill;
    // There is no default label, so a compiler that warns about unhandled enum values points here
    // when a severity is added; unknown leaves the switch and gets the neutral colour.
    switch (severity) {
        case InteractionSeverity::x:
            return c.danger;
        case InteractionSeverity::d:
            return t.alertColor;
        case InteractionSeverity::c:
            return c.warn;
        case InteractionSeverity::b:
            return c.info;
        case InteractionSeverity::a:
            return c.ok;
        case InteractionSeverity::unknown:
            break;
    }
    return c.neutral;
}

// The text and the colour are given separately because a badge may show a severity range while its
// colour follows the single severity. The Maximum width policy keeps the pill at its text's width
// beside a stretching title.
QLabel* severityChip(const QString& text, InteractionSeverity severity, QWidget* parent) {
    QLabel* chip = drugText(text, parent, 12, QFont::Bold);
    chip->setObjectName("rx-badge");
    kit::stylePill(chip, {QColor(Qt::white), badgeColour(severity), {}, 6, 2, 7, std::nullopt});
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return chip;
}

// `icon` is not owned: lookOf() fills it with string literals, which live as long as the program,
// so the struct can be returned and copied freely.
struct StateLook {
    const char* icon;
    QColor colour;
};

// Picks colours from `status`, meant here for icons and titles, whereas badgeColour() takes its
// status colours from `statusFill` to go under white text. Info leaves the switch and shares the
// final return.
StateLook lookOf(CheckState state) {
    const StatusColors& c = currentTheme().status;
    switch (state) {
        case CheckState::ok:
            return {"check_circle_outline", c.ok};
        case CheckState::warn:
            return {"warning_amber", c.warn};
        case CheckState::info:
            break;
    }
    return {"info_outline", c.info};
}

// Returns the label it was given, so that a label can be made, set to wrap and added to a layout
// in one expression.
QLabel* wrapped(QLabel* label) {
    label->setWordWrap(true);
    return label;
}

}  // namespace

// The type starts as the first entry of prescriptionColours(), which must not be empty. The search
// field sits outside the two layouts that rebuild() empties, so its text, cursor and focus survive
// each redraw.
PrescriptionCheckScreen::PrescriptionCheckScreen(std::optional<PaidDrug> startingDrug, QWidget* parent)
    : QWidget(parent), colour_(prescriptionColours().first()) {
    setObjectName("prescription-check-screen");
    QVBoxLayout* column = ScreenPage::fill(this, QString(tool_keys::kPrescriptionCheck));
    column->setSpacing(12);
    field_ = entryField(QStringLiteral("rx-search"), QStringLiteral("search"), this);
    column->addWidget(field_);
    results_ = new QVBoxLayout();
    results_->setContentsMargins(0, 0, 0, 0);
    results_->setSpacing(2);
    column->addLayout(results_);
    body_ = new QVBoxLayout();
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(12);
    column->addLayout(body_);
    // Takes up the spare height below the body, so that a short list stays at the top of the page.
    column->addStretch(1);
    connect(field_, &QLineEdit::textChanged, this, [this] { search(); });
    // Enter adds the first suggestion; the field keeps the focus for the next drug.
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        if (!suggestions_.isEmpty()) addDrug(suggestions_.first());
    });
    // Colours are read from the current theme while the widgets are built, so a theme change needs
    // them built anew.
    whenThemeChanges(this, [this] { rebuild(); });
    rebuild();
    // Comes after the first rebuild() because adding may have to wait for the indexes; until then
    // the screen already shows its empty state.
    if (startingDrug) addDrug(*startingDrug);
}

// Null when the barcode is not on the list. The pointer leads into contexts_, so it must not be
// kept across append() or removeDrug(), which change that container.
const DrugContext* PrescriptionCheckScreen::contextOf(const QString& barcode) const {
    const auto it = contexts_.constFind(barcode);
    return it == contexts_.constEnd() ? nullptr : &*it;
}

// Adds at once when no index build is pending; otherwise it returns straight away and the drug
// appears after the build has finished. Callers cannot count on drugs_ having grown when this
// returns.
void PrescriptionCheckScreen::addDrug(const PaidDrug& drug) {
    std::optional<QFuture<void>> pending = searchPreparationToAwait();
    if (!pending) {
        append(drug);
        return;
    }
    // The duplicate test runs after the wait, and the append without waiting again: a drug tapped
    // twice while the indexes are built is added once.
    [](QPointer<PrescriptionCheckScreen> self, QFuture<void> build, PaidDrug drug) -> QCoro::Task<void> {
        // The lambda captures nothing on purpose: its closure is gone at the end of the statement,
        // while parameters are copied into the coroutine frame and survive the wait. The drug is
        // taken by value for the same reason, since the caller's may be a suggestion that has
        // since been replaced.
        co_await build;
        if (!self) co_return;  // the screen has been closed meanwhile
        self->append(drug);
    }(QPointer<PrescriptionCheckScreen>(this), *pending, drug);
}

// The context is built once, when the drug is added, and reused by each rebuild(); the
// prescription type is not part of it and goes into the checklist separately. A barcode already on
// the list adds nothing, but the search is still cleared as after a normal addition.
void PrescriptionCheckScreen::append(const PaidDrug& drug) {
    const bool known = std::any_of(drugs_.cbegin(), drugs_.cend(),
                                   [&](const PaidDrug& d) { return d.barcode == drug.barcode; });
    if (!known) {
        DrugContext context;
        try {
            const auto contents = ContentRepository::all();
            const auto menus = MenuRepository::all();
            const auto rules = InteractionIndex::instance().rules();
            // Missing rules count as an empty list, so the context can still be built from the
            // contents and menus. The assignment happens only if nothing throws; otherwise
            // `context` keeps its default value and is stored like that.
            context = buildDrugContext(drug, *contents, *menus, rules ? *rules : QList<InteractionRule>());
        } catch (const std::exception&) {
            // A knowledge base that cannot be read leaves the drug without notes; its checklist stays.
        }
        drugs_.append(drug);
        contexts_.insert(drug.barcode, context);
        // Only a drug that is alone on the list sets the prescription type, and only if its own
        // type is among the offered ones. A second drug leaves the type as it stands, including
        // one chosen by hand; after the list has been emptied, the next drug sets it again.
        if (drugs_.size() == 1 && prescriptionColours().contains(drug.prescriptionType.value_or(QString())))
            colour_ = *drug.prescriptionType;
    }
    // `drug` may refer to an element of suggestions_, as it does when Enter is pressed, so it must
    // not be read after this line.
    suggestions_.clear();
    // Without the blocker, clearing the field would emit textChanged and run search(), which would
    // redraw the screen once more on top of the rebuild() below.
    const QSignalBlocker quiet(field_);
    field_->clear();
    rebuild();
    field_->setFocus();
}

// Forgets the drug's context and its open state along with the drug, so adding it again starts
// afresh. The type, the foods and the manual ticks belong to the whole prescription and stay.
void PrescriptionCheckScreen::removeDrug(const QString& barcode) {
    drugs_.removeIf([&](const PaidDrug& d) { return d.barcode == barcode; });
    contexts_.remove(barcode);
    drugOpen_.remove(barcode);
    rebuild();
}

void PrescriptionCheckScreen::chooseColour(const QString& colour) {
    colour_ = colour;
    rebuild();
}

// Runs at each change of the text. Fewer than two characters clear the suggestions. A barcode hit
// replaces the list with that one drug; when the lookup finds nothing, even long input falls
// through to the index, so a long drug name is still found.
void PrescriptionCheckScreen::search() {
    const QString text = field_->text();
    const QString trimmed = text.trimmed();
    PaidDrugRepository& repo = PaidDrugRepository::instance();
    repo.ensureLoaded();  // a search before start-up has loaded the list waits for it
    std::optional<PaidDrug> byBarcode;
    if (trimmed.size() >= kBarcodeLookupLength) byBarcode = repo.lookupBarcode(trimmed);
    if (trimmed.size() < 2)
        suggestions_.clear();
    else if (byBarcode)
        suggestions_ = {*byBarcode};
    else
        suggestions_ = repo.index().search(text).toList(kMaxSuggestions);
    rebuild();
}

// Computes everything first and adds widgets afterwards, because the summary near the top needs
// the totals of all the checks shown below it.
void PrescriptionCheckScreen::rebuild() {
    clearLayout(results_);
    clearLayout(body_);
    field_->setPlaceholderText(drugs_.isEmpty() ? QStringLiteral("İlaç adı, etken madde veya barkod")
                                                : QStringLiteral("Reçeteye başka ilaç ekle"));
    for (int i = 0; i < suggestions_.size(); ++i) {
        // Copied for the click handler, which runs later and leads to append(), where suggestions_
        // is cleared; a reference into that list would not last.
        const PaidDrug drug = suggestions_[i];
        QString subtitle = drug.category;
        if (drug.activeSubstance && !drug.activeSubstance->isEmpty())
            subtitle += QStringLiteral(" · ") + *drug.activeSubstance;
        TapCard* row = listRow(QStringLiteral("rx-result-%1").arg(i), {}, drug.name, subtitle, this,
                               QStringLiteral("add"));
        connect(row, &QPushButton::clicked, this, [this, drug] { addDrug(drug); });
        results_->addWidget(row);
    }

    if (drugs_.isEmpty()) {
        QLabel* empty = kit::mutedText(QStringLiteral("Reçetedeki ilaçları ekleyin."), this);
        empty->setObjectName("rx-empty");
        empty->setAlignment(Qt::AlignCenter);
        body_->addSpacing(24);
        body_->addWidget(empty);
    } else {
        QList<QList<CheckItem>> checklists;
        QList<DrugIdentity> identities;
        PrescriptionTally tally;
        tally.drugs = static_cast<int>(drugs_.size());
        // checklists gets one entry per drug in the order of drugs_; addDrugCards() pairs the two
        // by position, so no drug may be skipped here.
        for (const PaidDrug& drug : drugs_) {
            checklists << buildPrescriptionChecklist(drug, contexts_.value(drug.barcode), colour_);
            identities << identityOf(drug);
            for (const CheckItem& item : checklists.last()) {
                if (item.state == CheckState::warn) ++tally.warnings;
                if (item.state == CheckState::ok) ++tally.fine;
                if (item.state == CheckState::info) ++tally.information;
            }
        }
        QList<InteractionHit> cross;
        // A pair needs two drugs; with one, the list of hits stays empty and its section is left
        // out.
        if (drugs_.size() >= 2) {
            const auto rules = InteractionIndex::instance().rules();
            if (rules) cross = checkInteractions(identities, *rules);
        }
        tally.crossInteractions = static_cast<int>(cross.size());
        // X and D count as serious in addition to being in the total: hits of X, D and C give
        // crossInteractions 3 and serious 2.
        for (const InteractionHit& hit : cross)
            if (hit.rule.severity == InteractionSeverity::x || hit.rule.severity == InteractionSeverity::d)
                ++tally.serious;
        QStringList foods;
        // Walks the triggers instead of foods_, so that the foods are passed on in the same order
        // as their chips, whatever order they were ticked in.
        for (const QString& trigger : dietaryTriggers())
            if (foods_.contains(trigger)) foods << trigger;
        // Unlike the pairwise check, this also runs for a single drug, since alcohol and foods
        // take part in it.
        const QList<MechanismFinding> findings = mechanismFindings(identities, alcohol_, foods);
        for (const ManualCheck& check : manualChecks())
            if (manual_.contains(check.id)) ++tally.ticked;

        addChips(body_);
        addDietSection(body_);
        auto* summary = new QFrame(this);
        QVBoxLayout* summaryColumn = setUpDrugCard(summary, QStringLiteral("rx-summary"), 0);
        // The selector names the frame because QLabel derives from QFrame: a plain QFrame rule
        // would give the label inside its own background and rounded corners. The name must match
        // the one passed to setUpDrugCard().
        summary->setStyleSheet(QStringLiteral("QFrame#rx-summary { background: %1; border-radius: 12px; }")
                                   .arg(currentTheme().scheme.secondaryContainer.name()));
        QLabel* line = wrapped(drugText(prescriptionSummaryLine(tally), summary, 14, QFont::Bold,
                                        currentTheme().scheme.onSecondaryContainer));
        line->setObjectName("rx-summary-text");
        summaryColumn->addWidget(line);
        body_->addWidget(summary);
        // From two drugs on, this section appears even without hits and then says so, whereas the
        // mechanism section is shown only when it has findings.
        if (drugs_.size() >= 2) addCrossSection(body_, cross);
        if (!findings.isEmpty()) addMechanismSection(body_, findings);
        addDrugCards(body_, checklists);
        addManualChecks(body_);
    }
    // Stands outside the branches above, so the notice closes the page with an empty list as well.
    QLabel* closing = kit::mutedText(
        QStringLiteral("Bu araç bir karar destek listesidir; SGK/SUT hükümleri, ilacın prospektüsü ve reçete "
                       "mevzuatı esastır. Sonuçlar uygulamadaki verilere dayanır ve güncel olmayabilir."),
        this, QString(), 12.0 / 14.0);
    closing->setObjectName("rx-disclaimer");
    body_->addWidget(closing);
}

void PrescriptionCheckScreen::addChips(QVBoxLayout* column) {
    column->addWidget(
        kit::heading(QStringLiteral("Reçetedeki ilaçlar (%1)").arg(drugs_.size()), this, 16.0 / 14.0));
    auto* chips = new QWidget(this);
    auto* flow = new FlowLayout(chips);
    for (const PaidDrug& drug : drugs_) {
        auto* chip = new Chip(cut(drug.name, kChipNameLength), {}, chips);
        chip->setObjectName(QStringLiteral("rx-chip-") + drug.barcode);
        chip->setToolTip(drug.name);
        chip->setDeletable(true);
        // The handler needs its own copy: removeDrug() takes a reference and goes on using it
        // after the drug has left drugs_.
        const QString barcode = drug.barcode;
        connect(chip, &Chip::deleteRequested, this, [this, barcode] { removeDrug(barcode); });
        flow->addWidget(chip);
    }
    column->addWidget(chips);

    auto* colours = new QWidget(this);
    auto* row = new FlowLayout(colours);
    auto* label = drugText(QStringLiteral("Reçete türü:"), colours, 14, QFont::DemiBold);
    label->setMinimumHeight(30);
    row->addWidget(label);
    for (const QString& colour : prescriptionColours()) {
        auto* chip = new Chip(colour, {}, colours);
        chip->setObjectName(QStringLiteral("rx-color-") + colour);
        chip->setCheckable(true);
        // Comparing with colour_ is what makes the chips exclusive. A click on the chip already
        // chosen would switch it off, but the handler ignores that state and the rebuild() in
        // chooseColour() shows it checked again.
        chip->setChecked(colour == colour_);
        connect(chip, &QPushButton::clicked, this, [this, colour] { chooseColour(colour); });
        row->addWidget(chip);
    }
    column->addWidget(colours);
}

void PrescriptionCheckScreen::addDietSection(QVBoxLayout* column) {
    // Alcohol is kept apart from foods_ and counts as one more: two foods and alcohol give "3
    // seçili". The title thus shows the choices even while the section is folded.
    const int ticked = static_cast<int>(foods_.size()) + (alcohol_ ? 1 : 0);
    const QString title = ticked == 0 ? QStringLiteral("Besin ve alkol (hastaya sorun)")
                                      : QStringLiteral("Besin ve alkol · %1 seçili").arg(ticked);
    auto* section = new CollapsibleSection(QStringLiteral("rx-diyet"), title, {}, this);
    section->setExpanded(dietOpen_);
    // The header is found by its object name, the section's key with "-header" added, so the key
    // and this lookup must change together. The open state goes into dietOpen_ because the next
    // rebuild() makes a new section.
    connect(section->findChild<QAbstractButton*>(QStringLiteral("rx-diyet-header")),
            &QAbstractButton::clicked, this, [this, section] { dietOpen_ = section->isExpanded(); });
    auto* chips = new QWidget(section);
    auto* flow = new FlowLayout(chips);
    auto* alcohol = new Chip(QStringLiteral("Alkol"), {}, chips);
    alcohol->setObjectName("rx-alkol");
    alcohol->setCheckable(true);
    alcohol->setChecked(alcohol_);
    // Listens to clicked and not toggled, so setting the checked state from code does not count as
    // a choice by the user.
    connect(alcohol, &QPushButton::clicked, this, [this](bool on) {
        alcohol_ = on;
        rebuild();
    });
    flow->addWidget(alcohol);
    for (const QString& trigger : dietaryTriggers()) {
        auto* chip = new Chip(cut(trigger, kFoodLabelLength), {}, chips);
        chip->setObjectName(QStringLiteral("rx-besin-") + trigger);
        chip->setToolTip(trigger);
        chip->setCheckable(true);
        chip->setChecked(foods_.contains(trigger));
        connect(chip, &QPushButton::clicked, this, [this, trigger](bool on) {
            if (on)
                foods_.insert(trigger);
            else
                foods_.remove(trigger);
            rebuild();
        });
        flow->addWidget(chip);
    }
    section->content()->addWidget(chips);
    column->addWidget(section);
}

// Called only with two or more drugs. An empty `cross` gives a single card saying that no recorded
// interaction was found, and reminding the user of the patient's other drugs.
void PrescriptionCheckScreen::addCrossSection(QVBoxLayout* column, const QList<InteractionHit>& cross) {
    column->addWidget(kit::heading(QStringLiteral("İlaçlar arası etkileşimler"), this, 16.0 / 14.0));
    if (cross.isEmpty()) {
        QVBoxLayout* inner = nullptr;
        QFrame* none = kit::card(this, QStringLiteral("rx-cross-none"), &inner);
        none->layout()->addWidget(wrapped(
            drugText(QStringLiteral("Bu ilaçlar arasında kayıtlı etkileşim bulunamadı. Hastanın kullandığı "
                                    "diğer ilaçları da göz önüne alın."),
                     none, 14)));
        column->addWidget(none);
        return;
    }
    for (const InteractionHit& hit : cross) {
        const InteractionRule& rule = hit.rule;
        QVBoxLayout* inner = nullptr;
        // The three values go into one arg() call, which replaces all the places at once; with
        // chained calls, a "%" and digit inside a drug name could be taken for a place to fill.
        QFrame* c = kit::card(
            this, QStringLiteral("rx-cross-%1-%2-%3").arg(rule.id, hit.first.name, hit.second.name), &inner);
        auto* top = new QHBoxLayout();
        top->setSpacing(8);
        // A rule with a range shows the range as its badge text, while the colour and the label
        // below still come from its single severity.
        const QString badge = rule.severityRange ? *rule.severityRange : severityLetter(rule.severity);
        top->addWidget(severityChip(badge, rule.severity, c));
        top->addWidget(
            wrapped(drugText(hit.first.name + QStringLiteral(" + ") + hit.second.name, c, 14, QFont::Bold)),
            1);
        static_cast<QVBoxLayout*>(c->layout())->addLayout(top);
        c->layout()->addWidget(
            wrapped(drugText(severityLabel(rule.severity) + QStringLiteral(" · ") + rule.title, c, 13.5)));
        column->addWidget(c);
    }
}

// Each finding names all the drugs involved, which may be more than a pair, and then gives the
// reason, the advice and the title of its source.
void PrescriptionCheckScreen::addMechanismSection(QVBoxLayout* column,
                                                  const QList<MechanismFinding>& findings) {
    column->addWidget(kit::heading(QStringLiteral("Mekanizma uyarıları"), this, 16.0 / 14.0));
    column->addWidget(
        kit::mutedText(QStringLiteral("İkili etkileşim notlarının yakalayamadığı riskler. Tarama amaçlıdır; "
                                      "listede olmayan bir ilaç risksiz demek değildir."),
                       this, QString(), 12.5 / 14.0));
    for (const MechanismFinding& f : findings) {
        QVBoxLayout* inner = nullptr;
        QFrame* c = kit::card(this, QStringLiteral("rx-mech-") + f.id, &inner);
        inner->setSpacing(4);
        auto* top = new QHBoxLayout();
        top->setSpacing(8);
        top->addWidget(severityChip(severityLetter(f.severity), f.severity, c));
        top->addWidget(wrapped(drugText(f.title, c, 14, QFont::Bold)), 1);
        auto* col = static_cast<QVBoxLayout*>(c->layout());
        col->addLayout(top);
        col->addWidget(wrapped(drugText(f.drugs.join(QStringLiteral(" + ")), c, 13.5, QFont::DemiBold)));
        col->addWidget(wrapped(drugText(f.why, c, 13.5)));
        col->addWidget(wrapped(drugText(QStringLiteral("Ne yapmalı: ") + f.advice, c, 13.5)));
        col->addWidget(
            wrapped(drugText(QStringLiteral("Kaynak: ") + f.source.title, c, 11.5, -1, drugMuted(), true)));
        column->addWidget(c);
    }
}

void PrescriptionCheckScreen::addDrugCards(QVBoxLayout* column, const QList<QList<CheckItem>>& checklists) {
    const QColor primary = currentTheme().scheme.primary;
    for (qsizetype i = 0; i < drugs_.size(); ++i) {
        const PaidDrug& drug = drugs_[i];
        QStringList line{drug.barcode};
        if (drug.activeSubstance && !drug.activeSubstance->isEmpty()) line << *drug.activeSubstance;
        const QString key = QStringLiteral("rx-drug-") + drug.barcode;
        QFrame* frame = kit::card(this);
        auto* frameColumn = new QVBoxLayout(frame);
        frameColumn->setContentsMargins(8, 4, 8, 4);
        auto* section = new CollapsibleSection(key, drug.name, line.join(QStringLiteral(" · ")), frame);
        frameColumn->addWidget(section);
        // The default is fixed when a drug is first drawn: alone it starts open, otherwise folded.
        // After a second drug is added, the first keeps its stored true and stays open, and the
        // second gets false because the list now holds two.
        if (!drugOpen_.contains(drug.barcode)) drugOpen_.insert(drug.barcode, drugs_.size() == 1);
        section->setExpanded(drugOpen_.value(drug.barcode));
        const QString barcode = drug.barcode;
        connect(section->findChild<QAbstractButton*>(key + QStringLiteral("-header")),
                &QAbstractButton::clicked, this,
                [this, section, barcode] { drugOpen_.insert(barcode, section->isExpanded()); });
        for (const CheckItem& item : checklists[i]) {
            QVBoxLayout* inner = nullptr;
            QFrame* c =
                kit::card(section, QStringLiteral("rx-item-%1-%2").arg(drug.barcode, item.id), &inner);
            inner->setSpacing(4);
            const StateLook look = lookOf(item.state);
            auto* top = new QHBoxLayout();
            top->setSpacing(8);
            top->addWidget(drugIcon(QString::fromLatin1(look.icon), look.colour, 20, c), 0, Qt::AlignTop);
            top->addWidget(wrapped(drugText(item.title, c, 14, QFont::Bold, look.colour)), 1);
            auto* col = static_cast<QVBoxLayout*>(c->layout());
            col->addLayout(top);
            QLabel* detail = wrapped(drugText(item.detail, c, 13.5));
            detail->setObjectName("rx-item-detail");
            col->addWidget(detail);
            for (int s = 0; s < item.sources.size(); ++s) {
                // A copy, because the checklists are local to rebuild() and are gone by the time
                // the link is clicked.
                const ContentItem note = item.sources[s].item;
                auto* link = new TapCard(c);
                link->setObjectName(QStringLiteral("rx-source-%1-%2-%3").arg(drug.barcode, item.id).arg(s));
                link->setStyleSheet(
                    QStringLiteral("QPushButton { border: none; text-align: left; background: "
                                   "transparent; }"));
                auto* linkColumn = new QVBoxLayout(link);
                linkColumn->setContentsMargins(0, 2, 0, 2);
                QLabel* text = drugText(QStringLiteral("› ") + note.title, link, 13, -1, primary);
                text->setWordWrap(true);
                // Limits the title to two lines plus 2 pixels: a line spacing of 17 gives at most
                // 36, and text beyond that is cut off.
                text->setMaximumHeight(text->fontMetrics().lineSpacing() * 2 + 2);
                linkColumn->addWidget(text);
                passTapsThrough(link);
                connect(link, &QPushButton::clicked, this, [this, note] { openContentItem(this, note); });
                col->addWidget(link);
            }
            section->content()->addWidget(c);
        }
        column->addWidget(frame);
    }
}

// The ticks apply to the whole prescription, so they are kept by check id in manual_ and do not
// change when drugs are added or removed.
void PrescriptionCheckScreen::addManualChecks(QVBoxLayout* column) {
    column->addWidget(
        kit::heading(QStringLiteral("Elle doğrulanacaklar (reçetenin tamamı için)"), this, 16.0 / 14.0));
    for (const ManualCheck& check : manualChecks()) {
        // The text wraps beside the box; a tap on it ticks the box too.
        auto* row = new TapCard(this);
        row->setStyleSheet(
            QStringLiteral("QPushButton { border: none; text-align: left; background: transparent; }"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        auto* box = new QCheckBox(row);
        box->setObjectName(QStringLiteral("rx-check-") + check.id);
        box->setAccessibleName(check.text);
        box->setChecked(manual_.contains(check.id));
        line->addWidget(box, 0, Qt::AlignTop);
        line->addWidget(wrapped(drugText(check.text, row, 14)), 1);
        passTapsThrough(row);
        // A click on the row reaches the box through toggle(), which emits toggled but not
        // clicked; the handler below therefore has to listen to toggled to catch both ways of
        // ticking.
        connect(row, &QPushButton::clicked, box, &QCheckBox::toggle);
        const QString id = check.id;
        // Connected after setChecked() above, so restoring a stored tick does not fire it; the
        // other way round, each redraw of a ticked box would call rebuild() again from within
        // rebuild().
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
            if (on)
                manual_.insert(id);
            else
                manual_.remove(id);
            // The redraw brings the summary line up to date, as it is built from the tally that
            // includes the number of ticked checks.
            rebuild();
        });
        column->addWidget(row);
    }
}

}  // namespace davo
