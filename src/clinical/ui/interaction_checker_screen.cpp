/*
 * Lets the user collect drugs, classes and alcohol and shows the interaction rules that connect
 * them. The entry list and the text in the field are the only input; whenever either changes,
 * rebuild() clears the areas above and below the field and creates suggestions, chips and results
 * afresh. The field itself is never recreated, so typing is not interrupted. Suggestions, the
 * alcohol chip and the free line all go through add(), which enforces the limit and unique names.
 * Results are recomputed on each rebuild and kept in hits_.
 */
#include "clinical/ui/interaction_checker_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "accounts/badge_service.h"
#include "catalogue/tool_keys.h"
#include "clinical/ui/clinical_kit.h"
#include "clinical/ui/severity_badge.h"
#include "drugs/paid_drug_repository.h"
#include "drugs/ui/drug_card_kit.h"
#include "kb/ui/kb_openers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/chip.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"

namespace davo {

namespace {

// Serves as the label of the chip and also as the name by which showEntries() recognises alcohol
// among the entries, so it has to match the name that DrugIdentity::alcohol() carries.
const QString kAlcoholName = QStringLiteral("Alkol");
const QString kAlcoholIcon = QStringLiteral("local_bar");

QString substanceOf(const PaidDrug& drug) {
    return drug.activeSubstance.value_or(QString()).trimmed();
}

}  // namespace

InteractionCheckerScreen::InteractionCheckerScreen(std::optional<PaidDrug> startingDrug, QWidget* parent)
    : QWidget(parent) {
    setObjectName("interaction-checker-screen");
    QVBoxLayout* column = ScreenPage::fill(this, QString(tool_keys::kInteractionChecker));
    column->setSpacing(12);
    recordBadge(BadgeAction::useTool, QStringLiteral("etkilesim"));

    column->addWidget(kit::mutedText(
        QStringLiteral("İlaç adı, etkin madde ya da sınıf (ör. warfarin, statin, NSAİİ, alkol) ekleyin. "
                       "Uygulamadaki etkileşim notları taranır; bulunamaması etkileşim olmadığı anlamına "
                       "gelmez."),
        this));
    // Two separate layouts enclose the field, so that rebuild() can empty both without touching
    // the field and its focus.
    top_ = new QVBoxLayout();
    top_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(top_);

    field_ = entryField(QStringLiteral("etk-field"), QStringLiteral("add"), this);
    column->addWidget(field_);
    below_ = new QVBoxLayout();
    below_->setContentsMargins(0, 0, 0, 0);
    below_->setSpacing(12);
    column->addLayout(below_);
    column->addStretch(1);
    connect(field_, &QLineEdit::textChanged, this, [this] { rebuild(); });
    // Enter adds the first line under the field (a product, alcohol or the free entry); the
    // field keeps the focus for the next one.
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        // The order mirrors the order on the card: a matching product wins over the alcohol line,
        // and the free entry is taken when neither is there.
        for (const char* key : {"etk-suggestion-0", "etk-alcohol-line", "etk-free-line"}) {
            if (auto* first = findChild<QPushButton*>(QLatin1String(key))) {
                first->click();
                return;
            }
        }
    });
    whenThemeChanges(this, [this] { rebuild(); });

    // Goes into the list directly, because add() would also clear the field and take the focus.
    // The list is still empty, so neither the limit nor a duplicate name can apply.
    if (startingDrug) entries_.append(identityOfDrug(*startingDrug));
    rebuild();
    // The drug list is normally in memory since start-up; otherwise it is read once the screen shows.
    QTimer::singleShot(0, this, [this] {
        try {
            PaidDrugRepository::instance().ensureLoaded();
        } catch (const std::exception&) {
            return;  // free entries and alcohol work without it
        }
        // Only the suggestions depend on the drug list, and they appear from two characters on.
        // With a shorter text there is nothing to refresh.
        if (field_->text().trimmed().size() >= 2) rebuild();
    });
}

// Shortens the name to its first word plus the substance: "Xyz 5 mg tablet" with warfarin becomes
// "Xyz (warfarin)". Two strengths of one product thus get the same name, and add() refuses the
// second. Without a substance the full name stays. The matching data itself is passed on
// unshortened.
DrugIdentity InteractionCheckerScreen::identityOfDrug(const PaidDrug& drug) {
    const QString substance = substanceOf(drug);
    QString name = drug.name;
    if (!substance.isEmpty()) {
        const QStringList words = drug.name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        name = words.value(0) + QStringLiteral(" (") + substance + QLatin1Char(')');
    }
    return identityOf(drug.activeSubstance, drug.atc, drug.equivalentGroup, name);
}

// A refused entry changes nothing: both checks return before the field is cleared, so the typed
// text stays.
bool InteractionCheckerScreen::add(const DrugIdentity& identity) {
    if (entries_.size() >= kMaxEntries) return false;
    for (const DrugIdentity& e : entries_)
        if (e.name == identity.name) return false;
    entries_.append(identity);
    // Clearing the field would emit textChanged and run rebuild() a second time, so its signals
    // are held back until the function returns.
    const QSignalBlocker quiet(field_);
    field_->clear();
    rebuild();
    // After the eighth entry rebuild() has disabled the field, and setFocus() then has no effect.
    field_->setFocus();
    return true;
}

// An index outside the list is ignored.
void InteractionCheckerScreen::removeAt(int index) {
    if (index < 0 || index >= entries_.size()) return;
    entries_.removeAt(index);
    rebuild();
}

// Recreates everything around the field from entries_ and the current text. The order matters:
// both areas are emptied first, and hits_ is assigned before showHits() reads it.
void InteractionCheckerScreen::rebuild() {
    clearLayout(top_);
    clearLayout(below_);
    InteractionIndex& index = InteractionIndex::instance();
    const InteractionIndex::RuleList rules = index.rules();
    // A missing list of unsourced rules counts as zero, and the notice is then left out.
    const int unsourced = index.unsourced() ? static_cast<int>(index.unsourced()->size()) : 0;
    if (unsourced > 0) {
        QLabel* line =
            errorText(QStringLiteral("Kurallar yalnız künyeli etkileşim notlarından türetilir; %1 kural "
                                     "kaynaksız olduğu için devre dışı.")
                          .arg(unsourced),
                      this);
        line->setObjectName("unsourced-rules");
        top_->addWidget(line);
    }

    // At eight entries the field is disabled and its placeholder states the limit; removing a chip
    // leads back here and enables it again.
    const bool full = entries_.size() >= kMaxEntries;
    field_->setEnabled(!full);
    field_->setPlaceholderText(full ? QStringLiteral("En fazla 8 öğe")
                                    : QStringLiteral("İlaç ya da sınıf ekle…"));

    // Spaces at the ends do not count towards the two characters, so "a " brings up no
    // suggestions.
    const QString query = field_->text().trimmed();
    if (query.size() >= 2) showSuggestions(query, below_);
    showEntries(below_);

    // A rule needs a pair, so with fewer than two entries the hits are emptied rather than left
    // over from the previous state.
    hits_ = entries_.size() >= 2 && rules ? checkInteractions(entries_, *rules) : QList<InteractionHit>();
    if (entries_.size() < 2) {
        QLabel* few = kit::mutedText(QStringLiteral("En az iki öğe ekleyin."), this);
        few->setObjectName("etk-few");
        below_->addWidget(few);
    } else {
        showHits(below_);
    }
}

// Adds up to six products, then alcohol when the text asks for it, then the free entry. That last
// line is always present, so the card is never empty and any text of two or more characters can be
// added.
void InteractionCheckerScreen::showSuggestions(const QString& query, QVBoxLayout* column) {
    auto* card = new QFrame(this);
    QVBoxLayout* rows = setUpDrugCard(card, QStringLiteral("etk-suggestions"), 2);
    rows->setContentsMargins(6, 6, 6, 6);
    const QList<PaidDrug> drugs =
        PaidDrugRepository::instance().index().search(query).toList(kMaxSuggestions);
    for (int i = 0; i < drugs.size(); ++i) {
        const PaidDrug drug = drugs[i];
        QStringList details;
        if (!substanceOf(drug).isEmpty()) details << substanceOf(drug);
        // Reading through the optional is allowed here because the test before it fails for a
        // missing code as well as for a blank one.
        if (!drug.atc.value_or(QString()).trimmed().isEmpty()) details << drug.atc->trimmed();
        TapCard* row = listRow(QStringLiteral("etk-suggestion-%1").arg(i), QStringLiteral("medication"),
                               drug.name, details.join(QStringLiteral(" · ")), card);
        connect(row, &QPushButton::clicked, this, [this, drug] { add(identityOfDrug(drug)); });
        rows->addWidget(row);
    }
    // The whole word must match after lower-casing: "Alkol" brings up the line, "alko" does not.
    const QString lower = query.toLower();
    if (lower == QLatin1String("alkol") || lower == QLatin1String("etanol")) {
        TapCard* row = listRow(QStringLiteral("etk-alcohol-line"), kAlcoholIcon, kAlcoholName, {}, card);
        connect(row, &QPushButton::clicked, this, [this] { add(DrugIdentity::alcohol()); });
        rows->addWidget(row);
    }
    TapCard* free = listRow(QStringLiteral("etk-free-line"), QStringLiteral("edit"),
                            QLatin1Char('"') + query +
                                QStringLiteral("\" olarak serbest ekle (etkin madde ya da "
                                               "sınıf adı)"),
                            {}, card);
    // The text is captured as it was when the line was built. Each keystroke builds new lines, so
    // the line on screen and the entry it adds agree.
    connect(free, &QPushButton::clicked, this, [this, query] { add(DrugIdentity::free(query)); });
    rows->addWidget(free);
    column->addWidget(card);
}

void InteractionCheckerScreen::showEntries(QVBoxLayout* column) {
    auto* row = new QWidget(this);
    row->setObjectName("etk-chips");
    auto* flow = new FlowLayout(row);
    bool alcoholIn = false;
    for (int i = 0; i < entries_.size(); ++i) {
        auto* chip = new Chip(entries_[i].name, {}, row);
        chip->setObjectName(QStringLiteral("etk-chip-%1").arg(i));
        chip->setDeletable(true);
        // The position is fixed when the chip is made. That holds because removeAt() and add()
        // both rebuild all chips, so no chip outlives a shift of the list.
        connect(chip, &Chip::deleteRequested, this, [this, i] { removeAt(i); });
        flow->addWidget(chip);
        alcoholIn = alcoholIn || entries_[i].name == kAlcoholName;
    }
    auto* alcohol = new Chip(kAlcoholName, kAlcoholIcon, row);
    alcohol->setObjectName("etk-alcohol-chip");
    // Once alcohol is among the entries a second one would be refused by name, so the chip is
    // greyed out.
    alcohol->setEnabled(!alcoholIn);
    connect(alcohol, &QPushButton::clicked, this, [this] { add(DrugIdentity::alcohol()); });
    flow->addWidget(alcohol);
    column->addWidget(row);

    // Names the entries marked as topical, so that the user can see why they bring up no systemic
    // interactions.
    QStringList topical;
    for (const DrugIdentity& e : entries_)
        if (e.topical) topical << e.name;
    if (!topical.isEmpty()) {
        QLabel* note = kit::mutedText(QStringLiteral("Topikal ürün (deri, kulak, ağız içi): ") +
                                          topical.join(QStringLiteral(", ")) +
                                          QStringLiteral(" — sistemik etkileşim kurallarına girmez."),
                                      this);
        note->setObjectName("topical-note");
        column->addWidget(note);
    }
}

void InteractionCheckerScreen::showHits(QVBoxLayout* column) {
    // An empty result gets a card with a caution, since finding no rule in the notes does not
    // prove that there is no interaction.
    if (hits_.isEmpty()) {
        auto* card = new QFrame(this);
        QVBoxLayout* col = setUpDrugCard(card, QStringLiteral("etk-not-found"), 6);
        QLabel* text =
            drugText(QStringLiteral("Uygulamadaki notlarda bu kombinasyon için kayıtlı bir etkileşim "
                                    "bulunamadı. Bu, etkileşim olmadığı anlamına gelmez; güncel "
                                    "kaynağa (Lexicomp/SmPC) başvurun."),
                     card, 14);
        text->setWordWrap(true);
        col->addWidget(text);
        column->addWidget(card);
        return;
    }
    QLabel* heading =
        drugText(QString::number(hits_.size()) + QStringLiteral(" etkileşim bulundu"), this, 16, QFont::Bold);
    heading->setObjectName("etk-count");
    column->addWidget(heading);
    const QColor primary = currentTheme().scheme.primary;
    for (int i = 0; i < hits_.size(); ++i) {
        const InteractionHit& hit = hits_[i];
        auto* card = new TapCard(this);
        card->setObjectName(QStringLiteral("etk-hit-%1").arg(i));
        styleTapCard(card);
        auto* col = new QVBoxLayout(card);
        col->setContentsMargins(14, 12, 14, 12);
        col->setSpacing(6);
        col->addWidget(new SeverityBadge(hit.rule.severity, hit.rule.severityRange, card), 0, Qt::AlignLeft);
        QLabel* pair =
            drugText(hit.first.name + QStringLiteral("  ⇄  ") + hit.second.name, card, 14, QFont::Bold);
        pair->setWordWrap(true);
        col->addWidget(pair);
        QLabel* title = drugText(hit.rule.title, card, 14, -1, primary);
        title->setWordWrap(true);
        col->addWidget(title);
        col->addWidget(new RuleSourceLine(hit.rule, card));
        col->addWidget(
            drugText(QStringLiteral("Ayrıntı için dokunun · şiddet notun en ciddi senaryosunu gösterir"),
                     card, 11.5, -1, drugMuted()));
        passTapsThrough(card);
        // The loop's hit refers into hits_, which the next rebuild replaces, so the handler keeps
        // its own copy of the rule.
        const InteractionRule rule = hit.rule;
        connect(card, &QPushButton::clicked, this, [this, rule] { openRule(rule); });
        column->addWidget(card);
    }
}

void InteractionCheckerScreen::openRule(const InteractionRule& rule) {
    // The note is fetched at the tap and not stored with the hit.
    const std::optional<ContentItem> note = InteractionIndex::instance().noteFor(rule);
    if (!note) return;  // the note has gone since the rules were read
    openContentItem(this, *note);
}

}  // namespace davo
