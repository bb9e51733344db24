/*
 * Builds the detail page of one drug as a column of cards: header with warnings and badges,
 * prices, documents, product data, SGK codes, payment, dose, interactions, equivalents and related
 * notes. The whole page comes from rebuild(), which runs at construction and again on every theme
 * change, because colours are fixed when the labels are made. It loads the drug and price stores
 * first, then calls the add methods, whose order is the order on the page. Each of them appends to
 * column_ and reads drug_, which stays unchanged.
 */
#include "drugs/ui/paid_drug_detail_screen.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "drugs/drug_card_facts.h"
#include "drugs/drug_list_view.h"
#include "drugs/drug_price_repository.h"
#include "drugs/paid_drug_repository.h"
#include "drugs/sgk_ek1_note.h"
#include "drugs/ui/drug_card_kit.h"
#include "drugs/ui/drug_card_links.h"
#include "drugs/ui/drug_price_section.h"
#include "drugs/ui/drug_related_panel.h"
#include "drugs/ui/kub_section.h"
#include "drugs/ui/turk_farmakopesi_screen.h"
#include "kb/ui/kb_openers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/themed_icon.h"
#include "ui/kit/wrapping_button.h"

namespace davo {

namespace {

// A card of the page with an optional title; gives its column.
QVBoxLayout* section(QWidget* page, QVBoxLayout* column, const QString& key,
                     const QString& title = QString()) {
    // Callers need the card as parent for their labels and get it back with parentWidget() of the
    // returned column. The gap of 10 pixels below the card is added here, so they add none
    // themselves.
    auto* card = new QFrame(page);
    QVBoxLayout* col = setUpDrugCard(card, key, 0);
    if (!title.isEmpty()) {
        col->addWidget(drugText(title, card, 15, QFont::ExtraBold));
        col->addSpacing(8);
    }
    column->addWidget(card);
    column->addSpacing(10);
    return col;
}

QLabel* drugBadge(const DrugBadge& b, int place, QWidget* parent) {
    const AppTheme& t = currentTheme();
    // A tone wins over the badge's own colour, and the primary colour serves when neither is
    // given. Tones are resolved against the current theme, so they follow a theme change through
    // the page's rebuild.
    const QColor color = b.tone ? t.status.of(*b.tone) : b.color.isValid() ? b.color : t.scheme.primary;
    // A badge without a key is named by its place in the list, so the third one becomes "rozet-2".
    QLabel* chip =
        kit::badge(b.text, color, parent, b.key.isEmpty() ? QStringLiteral("rozet-%1").arg(place) : b.key);
    // The colour is also kept as a property, where it can be read back without parsing the chip's
    // style.
    chip->setProperty("badgeColor", color);
    return chip;
}

// The panel of the agency's flags and of the WHO entry.
QFrame* flagPanel(const QString& key, QWidget* parent) {
    const AppTheme& t = currentTheme();
    // A theme may leave this surface colour unset; the palette's base colour then fills the panel.
    const QColor fill = t.scheme.surfaceContainerHighest.isValid() ? t.scheme.surfaceContainerHighest
                                                                   : t.palette.color(QPalette::Base);
    QFrame* panel = kit::filledCard(parent, key, fill);
    // Callers cast the panel's layout() to QVBoxLayout without a check, so this must remain a
    // vertical box.
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(0);
    return panel;
}

QLabel* panelText(const QString& text, QWidget* parent, const QString& key = QString()) {
    QLabel* label = drugText(text, parent, 12.5, -1, drugMuted());
    label->setWordWrap(true);
    if (!key.isEmpty()) label->setObjectName(key);
    return label;
}

QLabel* panelSource(const QString& text, QWidget* parent) {
    QLabel* label = drugText(text, parent, 11.5, -1, drugMuted(), true);
    label->setWordWrap(true);
    return label;
}

// A barcode the public lists give to more than one product: a warning in the warning colour over
// the card, so a user holding the other box does not take this product's facts for its own.
QFrame* sharedBarcodePanel(const QString& text, QWidget* parent) {
    const AppTheme& t = currentTheme();
    // The warning colour is used as a thin tint, denser on a dark theme (0.30) than on a light one
    // (0.16), with the body text in the normal surface text colour.
    QFrame* panel =
        kit::filledCard(parent, QStringLiteral("drug-shared-barcode"),
                        QColor::fromRgbF(t.status.warn.redF(), t.status.warn.greenF(), t.status.warn.blueF(),
                                         t.brightness == Brightness::Dark ? 0.30 : 0.16));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(kit::iconLabel(panel, QStringLiteral("warning_amber"), t.status.warn, 22), 0,
                   Qt::AlignTop);
    auto* col = new QVBoxLayout();
    col->setSpacing(2);
    QLabel* title = drugText(QStringLiteral("Paylaşılan barkod"), panel, 14, QFont::Bold);
    title->setObjectName("drug-shared-barcode-title");
    col->addWidget(title);
    QLabel* body = drugText(text, panel, 13.5, -1, t.scheme.onSurface);
    body->setObjectName("drug-shared-barcode-text");
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    col->addWidget(body);
    row->addLayout(col, 1);
    return panel;
}

// A label and a value; nothing for an empty value.
void addRow(QWidget* owner, QVBoxLayout* col, const QString& label, const QString& value,
            bool copyable = false) {
    if (value.isEmpty()) return;
    auto* row = new QWidget(owner);
    // The object name is built from the visible label, as in "drug-row-Barkod", so a changed label
    // changes the name as well.
    row->setObjectName(QStringLiteral("drug-row-") + label);
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 3, 0, 3);
    lay->setSpacing(8);
    QLabel* name = drugText(label, row, 14, -1, drugMuted());
    name->setFixedWidth(140);
    name->setWordWrap(true);
    lay->addWidget(name, 0, Qt::AlignTop);
    QLabel* shown = drugText(value, row, 14);
    shown->setObjectName("value");
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lay->addWidget(shown, 1, Qt::AlignTop);
    if (copyable) {
        auto* copy = new QToolButton(row);
        copy->setObjectName("copy");
        copy->setToolTip(QStringLiteral("Kopyala"));
        copy->setAutoRaise(true);
        setThemedIcon(copy, QStringLiteral("content_copy"), Ink::OnSurfaceVariant, 15);
        // The row is the context of the connection, so the handler goes with it, and it holds its
        // own copies of label and value, which are references to the caller's strings here.
        QObject::connect(copy, &QToolButton::clicked, row, [row, label, value] {
            QGuiApplication::clipboard()->setText(value);
            showSnackBar(row, label + QStringLiteral(" kopyalandı"));
        });
        lay->addWidget(copy, 0, Qt::AlignTop);
    }
    col->addWidget(row);
}

void addRows(QWidget* owner, QVBoxLayout* col, const QList<DrugCardRow>& rows) {
    for (const DrugCardRow& r : rows) addRow(owner, col, r.first, r.second);
}

}  // namespace

// The page frame is made once, and rebuild() refills just the column inside it, so the screen's
// title survives a theme change.
PaidDrugDetailScreen::PaidDrugDetailScreen(const PaidDrug& drug, QWidget* parent)
    : QWidget(parent), drug_(drug) {
    setObjectName("paid-drug-detail");
    column_ = ScreenPage::fill(this, QStringLiteral("İlaç Ayrıntısı"), 0, 12);
    column_->setSpacing(0);
    rebuild();
    whenThemeChanges(this, [this] { rebuild(); });
}

// Everything in the column is replaced, including the related-notes panel. The new panel begins in
// its waiting state and gathers its notes again when it is shown.
void PaidDrugDetailScreen::rebuild() {
    clearLayout(column_);
    // Opened before start-up has loaded the lists, the card waits for them rather than showing
    // no equivalents and no prices.
    PaidDrugRepository::instance().ensureLoaded();
    DrugPriceRepository::instance().ensureLoaded();
    // One list serves both the price comparison and the equivalents card, so the two speak of the
    // same products. It is a local, so handlers that outlive this method must copy what they need
    // from it.
    const QList<PaidDrug> equivalents = PaidDrugRepository::instance().equivalents(drug_);
    addHeader();
    // The section reads the price store while it is constructed, which is why the store is loaded
    // above and not later.
    auto* prices = new DrugPriceSection(drug_, equivalents, this);
    column_->addWidget(prices);
    // There are three cases. A price record gets the section and its gap; no price list at all
    // gets the sentence below; a list that lacks this product gets neither, as the section hides
    // itself.
    if (prices->hasPrice()) {
        column_->addSpacing(10);
    } else if (DrugPriceRepository::instance().isEmpty()) {
        // With no price list at all the missing section is said once, not left to be guessed.
        QLabel* none = drugText(QStringLiteral("Yüklü ilaç fiyat listesi yok; fiyatlar gösterilemiyor."),
                                this, 12.5, -1, drugMuted());
        none->setObjectName("drug-price-none");
        none->setWordWrap(true);
        column_->addWidget(none);
        column_->addSpacing(10);
    }
    auto* kub = new KubSection(drug_, this);
    column_->addWidget(kub);
    // The gap belongs to the section above it: added after a hidden one, it would double the space
    // between its neighbours.
    if (!kub->isHidden()) column_->addSpacing(10);
    addProduct();
    addSgk();
    addPayment();
    auto* tf = new TurkFarmakopesiSection(drug_.activeSubstance, this);
    column_->addWidget(tf);
    if (!tf->isHidden()) column_->addSpacing(10);
    addDose();
    addInteractions();
    addEquivalents(equivalents);
    column_->addWidget(new DrugRelatedPanel(drug_, this));
    column_->addStretch(1);
}

// The parts are added in reading order: barcode warning, name, badges, the agency's flags and
// partial tables, the WHO entry with its own partial tables, and the product's note. Optional
// parts bring their spacing with them, so an absent part leaves no hole.
void PaidDrugDetailScreen::addHeader() {
    QVBoxLayout* col = section(this, column_, QStringLiteral("drug-header"));
    QWidget* card = col->parentWidget();
    const QString shared = sharedBarcodeWarning(drug_);
    if (!shared.isEmpty()) {
        col->addWidget(sharedBarcodePanel(shared, card));
        col->addSpacing(10);
    }
    QLabel* name = drugText(drug_.name, card, 17, QFont::ExtraBold);
    name->setObjectName("drug-name");
    name->setWordWrap(true);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    col->addWidget(name);
    col->addSpacing(8);

    // The flags are looked up once and used for the badges and for the panels below, which keeps
    // the two in agreement.
    const DrugFlags flags = drugFlagsFor(drug_);
    auto* badges = new QWidget(card);
    badges->setObjectName("drug-badges");
    auto* flow = new FlowLayout(badges, 6, 6);
    const QList<DrugBadge> list = drugBadges(drug_, flags);
    for (int i = 0; i < list.size(); ++i) flow->addWidget(drugBadge(list[i], i, badges));
    col->addWidget(badges);

    // Either flag alone is enough for the panel. Each optional is dereferenced only inside its own
    // check, and the gap between the two texts is added when both are present.
    if (flags.vehicle || flags.monitoring) {
        col->addSpacing(10);
        QFrame* panel = flagPanel(QStringLiteral("drug-flags"), card);
        auto* p = static_cast<QVBoxLayout*>(panel->layout());
        if (flags.vehicle) {
            p->addWidget(drugText(vehicleWarningTitle(*flags.vehicle), panel, 13.5, QFont::Bold));
            p->addSpacing(2);
            p->addWidget(
                panelText(vehicleWarningBody(*flags.vehicle), panel, QStringLiteral("drug-vehicle-text")));
            p->addWidget(panelSource(vehicleWarningSource(), panel));
        }
        if (flags.vehicle && flags.monitoring) p->addSpacing(10);
        if (flags.monitoring) {
            p->addWidget(drugText(QStringLiteral("Ek izlemeye tabi (▼)"), panel, 13.5, QFont::Bold));
            p->addSpacing(2);
            p->addWidget(
                panelText(monitoringBody(*flags.monitoring), panel, QStringLiteral("drug-monitoring-text")));
            p->addWidget(panelSource(monitoringSource(), panel));
        }
        col->addWidget(panel);
    }
    // A silent partial table's line stands with its own section: the agency's lists here, WHO's
    // under the WHO section.
    addPartialTables(col, flags, false);
    if (!flags.who.isEmpty()) {
        col->addSpacing(8);
        QFrame* panel = flagPanel(QStringLiteral("drug-who"), card);
        auto* p = static_cast<QVBoxLayout*>(panel->layout());
        // One listed entry is enough to give the panel the title and the source of the essential
        // medicines list. If none is listed, the title and source of the AWaRe classification are
        // used instead.
        const bool listed =
            std::any_of(flags.who.begin(), flags.who.end(), [](const WhoEmlEntry& e) { return e.listed(); });
        p->addWidget(drugText(
            listed ? QStringLiteral("DSÖ Temel İlaçlar Listesi") : QStringLiteral("DSÖ AWaRe Sınıflaması"),
            panel, 13.5, QFont::Bold));
        for (int i = 0; i < flags.who.size(); ++i) {
            const WhoEmlEntry& e = flags.who[i];
            // The first entry sits 2 pixels under the title and later ones 6 pixels apart. Their
            // names count from the second: "drug-who-text", then "drug-who-text-2".
            p->addSpacing(i ? 6 : 2);
            p->addWidget(panelText(
                whoEmlBody(e, flags.whoByRoute), panel,
                i ? QStringLiteral("drug-who-text-%1").arg(i + 1) : QStringLiteral("drug-who-text")));
            if (e.aware) {
                p->addSpacing(6);
                QString label = QStringLiteral("AWaRe — ") + awareLabel(*e.aware);
                // The route is added to the label when the entries are told apart by route and
                // this one names its route, so two classes in one panel can be assigned to the
                // right form.
                if (flags.whoByRoute && !e.route.isEmpty())
                    label += QStringLiteral(" · ") + routeLabel(e.route);
                p->addWidget(
                    drugText(label, panel, 13, QFont::Bold, currentTheme().status.of(awareTone(*e.aware))));
                p->addWidget(panelText(awareMeaning(*e.aware), panel));
            }
        }
        p->addSpacing(6);
        p->addWidget(panelSource(listed ? whoEmlSource() : awareSource(), panel));
        col->addWidget(panel);
    }
    addPartialTables(col, flags, true);
    const QString note = drug_.note.value_or(QString());
    // The note gives way to the barcode warning: when the panel at the top is shown, the note is
    // left out.
    if (!note.isEmpty() && shared.isEmpty()) {
        col->addSpacing(8);
        QLabel* label = drugText(note, card, 14, -1, drugMuted());
        label->setObjectName("drug-note");
        label->setWordWrap(true);
        col->addWidget(label);
    }
}

// Called twice by addHeader() with opposite values of who, so each partial table appears in
// exactly one of the two places. The lines go into one label and the notes, in the same order,
// into its tool tip.
void PaidDrugDetailScreen::addPartialTables(QVBoxLayout* col, const DrugFlags& flags, bool who) {
    QStringList lines;
    QStringList notes;
    for (const PartialTable& t : flags.partialTables) {
        if (t.who != who) continue;
        lines << partialTableLine(t);
        notes << t.note;
    }
    // Leaving before the spacing is added keeps the header free of an empty gap when no table
    // applies.
    if (lines.isEmpty()) return;
    col->addSpacing(8);
    QLabel* partial = drugText(lines.join(QLatin1Char('\n')), col->parentWidget(), 12.5, -1, drugMuted());
    partial->setObjectName(who ? QStringLiteral("drug-partial-who") : QStringLiteral("drug-partial-tables"));
    partial->setWordWrap(true);
    partial->setToolTip(notes.join(QLatin1Char('\n')));
    col->addWidget(partial);
}

void PaidDrugDetailScreen::addProduct() {
    QVBoxLayout* col = section(this, column_, QStringLiteral("drug-product"), QStringLiteral("Ürün"));
    QWidget* card = col->parentWidget();
    for (const DrugCardRow& r : productRows(drug_)) {
        // The copy button is chosen by comparing the label's text, so renaming one of these rows
        // in productRows() without changing it here would take the button away.
        const bool copyable = r.first == QStringLiteral("Barkod") || r.first == QStringLiteral("Kamu No");
        addRow(card, col, r.first, r.second, copyable);
    }
}

// The card is present even without codes and then says that none matched. That branch returns
// early, so the explanation of the match at the end is skipped as well.
void PaidDrugDetailScreen::addSgk() {
    QVBoxLayout* col =
        section(this, column_, QStringLiteral("drug-sgk"), QStringLiteral("SGK Etken Madde Kodu"));
    QWidget* card = col->parentWidget();
    if (drug_.sgkCodes.isEmpty()) {
        QLabel* none =
            drugText(QStringLiteral("Eşleşen SGK etken madde kodu bulunamadı."), card, 14, -1, drugMuted());
        none->setObjectName("drug-sgk-none");
        none->setWordWrap(true);
        col->addWidget(none);
        return;
    }
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    for (const SgkCode& code : drug_.sgkCodes) {
        auto* row = new QWidget(card);
        row->setObjectName(QStringLiteral("sgk-code-") + code.code);
        auto* lay = new QHBoxLayout(row);
        lay->setContentsMargins(0, 4, 0, 4);
        lay->setSpacing(8);
        // The label shows rich text, so every value from the data is escaped; a "<" in a name
        // would otherwise be read as markup. The three values are passed to one arg() call, which
        // replaces them in a single pass, so a "%2" inside a name is not filled in by mistake.
        QString html =
            QStringLiteral("<span style=\"font-family:'%1'; font-weight:800;\">%2</span>&nbsp;&nbsp;%3")
                .arg(fixed.toHtmlEscaped(), code.code.toHtmlEscaped(), code.name.toHtmlEscaped());
        // The nfc part is optional and is set in the muted colour. That colour is written into the
        // HTML itself, so it changes with the theme only because the page is rebuilt.
        if (!code.nfc.isEmpty())
            html += QStringLiteral("<span style=\"color:%1;\">&nbsp;&nbsp;(%2)</span>")
                        .arg(drugMuted().name(), code.nfc.toHtmlEscaped());
        QLabel* text = drugText(html, row, 14);
        text->setObjectName("sgk-code-text");
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lay->addWidget(text, 1);
        auto* note = new QPushButton(QStringLiteral("SGK notu"), row);
        note->setObjectName(QStringLiteral("sgk-note-") + code.code);
        setRole(note, "textButton");
        // The handler keeps a copy of the code, so it does not depend on the loop's reference.
        const QString c = code.code;
        connect(note, &QPushButton::clicked, this, [this, c] {
            // The note is searched for at the click, not while the page is built. No match and a
            // failed search end the same way, with a short message naming the code.
            std::optional<ContentItem> item;
            try {
                item = findSgkEk1Note(c);
            } catch (const std::exception&) {
                item.reset();  // without the knowledge base there is no note to find
            }
            if (item)
                openContentItem(this, *item);
            else
                showSnackBar(this, c + QStringLiteral(" için SGK notu bulunamadı."));
        });
        lay->addWidget(note, 0, Qt::AlignVCenter);
        col->addWidget(row);
    }
    if (drug_.sgkMatch) {
        const SgkMatchInfo& info = sgkMatchInfo(*drug_.sgkMatch);
        col->addSpacing(6);
        QLabel* match =
            drugText(info.label + QStringLiteral(". ") + info.explanation, card, 12.5, -1, drugMuted());
        match->setObjectName("drug-sgk-match");
        match->setWordWrap(true);
        col->addWidget(match);
    }
}

// A product outside the list gets one card with the payment sentence and nothing more. A product
// in the list gets its group rows, the sentence if there is one, and a second card for the
// institution discounts.
void PaidDrugDetailScreen::addPayment() {
    const std::optional<QString> state = paymentStateText(drug_);
    if (!drug_.inEk4a) {
        QVBoxLayout* col =
            section(this, column_, QStringLiteral("drug-payment-outside"), QStringLiteral("Ödeme Durumu"));
        // This branch has to show its label in any case, so a missing sentence becomes an empty
        // text.
        QLabel* text = drugText(state.value_or(QString()), col->parentWidget(), 14, -1, drugMuted());
        text->setObjectName("drug-payment-text");
        text->setWordWrap(true);
        col->addWidget(text);
        return;
    }
    QVBoxLayout* col =
        section(this, column_, QStringLiteral("drug-payment"), QStringLiteral("Grup ve Ödeme Durumu"));
    addRows(col->parentWidget(), col, paymentRows(drug_));
    if (state) {
        col->addSpacing(4);
        QLabel* text = drugText(*state, col->parentWidget(), 12.5, -1, drugMuted());
        text->setObjectName("drug-payment-text");
        text->setWordWrap(true);
        col->addWidget(text);
    }

    QVBoxLayout* discounts =
        section(this, column_, QStringLiteral("drug-discounts"), QStringLiteral("Kurum İskontosu"));
    QWidget* card = discounts->parentWidget();
    // Four "—" rows would say the rates are zero or unknown for this product; no list carries them.
    const bool tiers = hasDiscountTiers(drug_);
    // The same test picks both the sentence and its object name, so the two cases can be told
    // apart by name as well as by text.
    QLabel* lead = drugText(tiers ? QStringLiteral("Depocuya satış fiyatına göre uygulanan iskonto oranı:")
                                  : QString::fromUtf8(kNoDiscountTiersText),
                            card, 12.5, -1, drugMuted());
    lead->setObjectName(tiers ? "drug-discounts-lead" : "drug-discounts-none");
    lead->setWordWrap(true);
    discounts->addWidget(lead);
    discounts->addSpacing(4);
    // The tier names come from the metadata of the loaded list. Without metadata an empty list is
    // passed on, so discountRows() must be able to work with no names.
    const std::optional<PaidDrugMeta> meta = PaidDrugRepository::instance().meta();
    addRows(card, discounts, discountRows(drug_, meta ? meta->discountTiers : QStringList()));
}

// Products without an active substance get no button. The dose screen is created at the click, and
// only when a navigator is found to receive it, so no screen is made without an owner.
void PaidDrugDetailScreen::addDose() {
    if (!drug_.activeSubstance) return;
    auto* dose = new WrappingButton(QStringLiteral("Doz ayarı (böbrek/karaciğer) notlarını göster"), this);
    dose->setObjectName("drug-dose");
    setRole(dose, "outlined");
    setThemedIcon(dose, QStringLiteral("tune"), Ink::Primary, 18);
    connect(dose, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->push(DrugCardLinks::doseAdjustment()(drug_));
    });
    column_->addWidget(dose);
    column_->addSpacing(10);
}

// The interactions card comes from a replaceable function. It may be unset, and it may return null
// for this drug; in both cases nothing is added, not even the gap.
void PaidDrugDetailScreen::addInteractions() {
    if (!DrugCardLinks::interactions()) return;
    QWidget* card = DrugCardLinks::interactions()(drug_, this);
    if (!card) return;
    column_->addWidget(card);
    column_->addSpacing(10);
}

// Each equivalent becomes a tappable row that opens its own detail page. An empty list adds no
// card, so the count in the title is at least 1.
void PaidDrugDetailScreen::addEquivalents(const QList<PaidDrug>& equivalents) {
    if (equivalents.isEmpty()) return;
    QVBoxLayout* col = section(this, column_, QStringLiteral("drug-equivalents"),
                               QStringLiteral("Aynı eşdeğer gruptaki ilaçlar (%1)").arg(equivalents.size()));
    QWidget* card = col->parentWidget();
    for (int i = 0; i < equivalents.size(); ++i) {
        const PaidDrug& other = equivalents[i];
        QPushButton* row = tappableRow(QStringLiteral("drug-equivalent-%1").arg(i), card);
        auto* lay = new QVBoxLayout(row);
        lay->setContentsMargins(0, 6, 0, 6);
        lay->setSpacing(1);
        QLabel* name = drugText(other.name, row, 14);
        name->setObjectName("equivalent-name");
        name->setWordWrap(true);
        lay->addWidget(name);
        // The second line only when it has something to say: most products carry no category,
        // and an empty line reads as a gap between products.
        if (!other.category.isEmpty() || !other.paymentActive) {
            auto* line = new QHBoxLayout();
            line->setSpacing(0);
            if (!other.category.isEmpty()) {
                QLabel* category = drugText(other.category, row, 11, -1, currentTheme().scheme.primary);
                category->setObjectName("equivalent-category");
                line->addWidget(category);
            }
            if (!other.paymentActive) {
                // The line has no spacing of its own, so the two leading blanks separate the word
                // from a category before it; without a category it starts flush with the name
                // above.
                const QString text =
                    other.category.isEmpty() ? QStringLiteral("ÖDENMİYOR") : QStringLiteral("  ÖDENMİYOR");
                QLabel* unpaid = drugText(text, row, 11, -1, currentTheme().status.danger);
                unpaid->setObjectName("equivalent-unpaid");
                line->addWidget(unpaid);
            }
            line->addStretch(1);
            lay->addLayout(line);
        }
        // The lambda copies the whole product, because other refers into the list owned by
        // rebuild(), which is gone by the time of a click. The new page is pushed on top of this
        // one, so going back returns here.
        connect(row, &QPushButton::clicked, this, [this, other] {
            if (Navigator* nav = Navigator::of(this)) nav->push(new PaidDrugDetailScreen(other));
        });
        col->addWidget(row);
    }
}

}  // namespace davo
