/*
 * Builds the searchable list of products: a search field, a row of filter chips and a body that
 * shows either an introduction with totals or the matching rows. Two values steer it, the filter
 * and the query last taken over from the field. A change to either ends in rebuildBody, which
 * throws the old body away and builds a new one from the repository. Typing gets there after a
 * pause, Enter and filter picks at once. Rows are built in batches from the capped hit list, and a
 * click on one pushes its detail card. With no products loaded, only a message page is built.
 */
#include "drugs/ui/paid_drugs_screen.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "accounts/badge_service.h"
#include "catalogue/tool_keys.h"
#include "core/life_day.h"
#include "drugs/drug_card_facts.h"
#include "drugs/drug_list_view.h"
#include "drugs/paid_drug_repository.h"
#include "drugs/ui/barcode_scan_screen.h"
#include "drugs/ui/drug_card_kit.h"
#include "drugs/ui/kub_section.h"
#include "drugs/ui/paid_drug_detail_screen.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/themed_icon.h"
#include "utils/clock_timer.h"

namespace davo {

namespace {

// How many rows one call of buildMoreRows adds. With 100 products listed, three calls build 40, 40
// and 20 rows.
constexpr int kRowsPerBatch = 40;

// The sheet for both kinds of chip, tool buttons with a menu and plain push buttons. The colours
// are written into it as text, so a finished chip does not follow a theme change; the screen
// rebuilds its chips for that.
QString chipStyle(bool selected) {
    const AppTheme& t = currentTheme();
    const QColor line = selected ? t.scheme.primary : t.scheme.outline;
    const QString fill = selected ? cssColor(t.scheme.primary, 0.14) : QStringLiteral("transparent");
    return QStringLiteral(
               "QToolButton, QPushButton { border: 1px solid %1; border-radius: 8px; background: %2; "
               "padding: 5px 10px; }"
               "QToolButton::menu-indicator { image: none; width: 0; }"
               "QPushButton:disabled { border-style: dashed; color: %3; }")
        .arg(line.name(), fill, cssColor(t.scheme.onSurface, 0.45));
}

// A filter chip with a menu of options; when its part of the filter is set it shows a close
// button that clears that part, otherwise a drop-down arrow.
QWidget* menuChip(const QString& key, const QString& label, bool selected,
                  const QList<QPair<QString, QString>>& options,
                  const std::function<void(const QString&)>& onPick, const std::function<void()>& onClear,
                  QWidget* parent) {
    // The outer widget holds the menu button and, for a set filter, the close button, so both
    // leave the row together. It is also the context of the connections below, which end when it
    // is destroyed.
    auto* chip = new QWidget(parent);
    chip->setObjectName(key + QStringLiteral("-chip"));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto* button = new QToolButton(chip);
    button->setObjectName(key);
    button->setText(label);
    button->setCheckable(true);
    button->setChecked(selected);
    button->setPopupMode(QToolButton::InstantPopup);
    // A set chip gets no icon, so it shows text only; its place is taken by the close button added
    // below.
    button->setToolButtonStyle(selected ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    button->setLayoutDirection(Qt::RightToLeft);  // the arrow after the text
    if (!selected)
        button->setIcon(MaterialIcons::icon(QStringLiteral("arrow_drop_down"),
                                            currentTheme().scheme.onSurfaceVariant, 18));
    button->setStyleSheet(chipStyle(selected));
    auto* menu = new QMenu(button);
    for (const auto& [value, text] : options) {
        // The value is copied into the handler because the handler outlives the options list,
        // which belongs to the caller.
        QAction* action = menu->addAction(text);
        QObject::connect(action, &QAction::triggered, chip, [onPick, value = value] { onPick(value); });
    }
    button->setMenu(menu);
    row->addWidget(button);
    if (selected) {
        auto* clear = new QToolButton(chip);
        clear->setObjectName(key + QStringLiteral("-clear"));
        clear->setToolTip(QStringLiteral("Kaldır"));
        clear->setAutoRaise(true);
        setThemedIcon(clear, QStringLiteral("close"), Ink::Primary, 16);
        // The callback ends in setFilter, which clears the row this chip sits in, so nothing here
        // touches the chip after the call. The same holds for onPick.
        QObject::connect(clear, &QToolButton::clicked, chip, [onClear] { onClear(); });
        row->addWidget(clear);
    }
    return chip;
}

// Knows only two answers: SgkFilter::Any would also come out as "SGK kodu yok", so the filter bar
// tests for Any before it asks.
QString sgkLabel(SgkFilter f) {
    return f == SgkFilter::Matched ? QStringLiteral("SGK kodu var") : QStringLiteral("SGK kodu yok");
}

QLabel* sideLabel(const QString& text, const QColor& color, double size, int weight, QWidget* parent,
                  const QString& key) {
    QLabel* label = drugText(text, parent, size, weight, color);
    label->setObjectName(key);
    return label;
}

// One product of the list: name, substance line, barcode line; category, prescription type and
// payment flags on the right; the product-document shortcuts at the end. Found by the name of
// another product the lists give its barcode to, the row bears that name and says the barcode is
// shared, without the record's substances, which are not that product's.
QWidget* drugTile(const PaidDrug& drug, int place, const QString& query, QWidget* parent) {
    // The whole row is one button with a layout laid inside it, so a click on the row opens the
    // card. Its name carries the place in the list, counted from 0.
    auto* tile = new QPushButton(parent);
    tile->setObjectName(QStringLiteral("drug-tile-%1").arg(place));
    tile->setFlat(true);
    tile->setCursor(Qt::PointingHandCursor);
    const AppTheme& t = currentTheme();
    // Odd places are shaded: row 0 is clear, row 1 tinted. The place runs on across batches, so
    // the stripes do not break between row 39 and row 40.
    const QString fill = place % 2 == 1 ? cssColor(t.scheme.onSurface, 0.045) : QStringLiteral("transparent");
    // The selector names this one tile, so its borderless look does not spread to push buttons
    // nested inside the row.
    tile->setStyleSheet(QStringLiteral("QPushButton#%1 { text-align: left; border: none; border-radius: 0; "
                                       "background: %2; }")
                            .arg(tile->objectName(), fill));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(10);
    auto* left = new QVBoxLayout();
    left->setSpacing(2);
    // Depends on the query as well as the product, so the same product can carry a different
    // heading in another search. Without a value the row keeps its own name and its substance
    // line.
    const std::optional<QString> sharedName = sharedBarcodeHitName(drug, query);
    QLabel* name = drugText(sharedName.value_or(drug.name), tile, 14, QFont::DemiBold);
    name->setObjectName("tile-name");
    name->setWordWrap(true);
    left->addWidget(name);
    if (sharedName) {
        QLabel* shared = drugText(sharedBarcodeRowLine(drug), tile, 12.5, QFont::DemiBold, t.status.warn);
        shared->setObjectName("tile-shared-barcode");
        shared->setWordWrap(true);
        left->addWidget(shared);
    }
    QStringList parts;
    // Missing and empty parts are dropped before joining, so no separator is left dangling: a
    // substance and a company without an ATC code give "substance · company".
    for (const std::optional<QString>& p : {drug.activeSubstance, drug.atc, drug.company})
        if (p && !p->isEmpty()) parts << *p;
    if (!parts.isEmpty() && !sharedName) {
        QLabel* line = drugText(parts.join(QStringLiteral(" · ")), tile, 12.5, -1, drugMuted());
        line->setObjectName("tile-substance");
        line->setWordWrap(true);
        left->addWidget(line);
    }
    QString codes = drug.barcode;
    if (drug.equivalentGroup && !drug.equivalentGroup->isEmpty())
        codes += QStringLiteral(" · ") + *drug.equivalentGroup;
    QLabel* codeLine = drugText(codes, tile, 12, -1, drugMuted());
    codeLine->setObjectName("tile-codes");
    left->addWidget(codeLine);
    row->addLayout(left, 1);

    auto* right = new QVBoxLayout();
    right->setSpacing(2);
    right->addWidget(sideLabel(drug.category, t.scheme.primary, 11.5, QFont::Bold, tile, "tile-category"), 0,
                     Qt::AlignRight);
    // The ordinary type is left unmarked, as is a product without a type; any other type is named
    // in its own colour.
    if (drug.prescriptionType && *drug.prescriptionType != QStringLiteral("Normal"))
        right->addWidget(
            sideLabel(*drug.prescriptionType + QStringLiteral(" reçete"),
                      prescriptionTypeColor(*drug.prescriptionType), 11.5, QFont::Bold, tile, "tile-rx"),
            0, Qt::AlignRight);
    if (!drug.paymentActive)
        right->addWidget(
            sideLabel(QStringLiteral("ÖDENMİYOR"), t.status.danger, 11.5, QFont::Bold, tile, "tile-unpaid"),
            0, Qt::AlignRight);
    if (drug.eRxStatus == QStringLiteral("Pasif"))
        right->addWidget(
            sideLabel(QStringLiteral("e-reçete pasif"), t.status.warn, 11.5, -1, tile, "tile-erx"), 0,
            Qt::AlignRight);
    // Takes up the spare height below, so the labels stay at the top however few of them there
    // are.
    right->addStretch(1);
    row->addLayout(right);
    row->addWidget(new KubKisayollari(drug, tile), 0, Qt::AlignVCenter);
    // A push button works out its size from its own text and icon, not from a layout placed in it.
    // Without this minimum the row would be squeezed to the height of an empty button and cut its
    // labels.
    tile->setMinimumHeight(row->sizeHint().height());
    // The handler keeps its own copy of the product, so it does not depend on listed_, which
    // rebuildBody empties. The navigator is looked up at the click; where there is none, the click
    // does nothing.
    QObject::connect(tile, &QPushButton::clicked, tile, [tile, drug] {
        if (Navigator* nav = Navigator::of(tile)) nav->push(new PaidDrugDetailScreen(drug));
    });
    return tile;
}

}  // namespace

// The given filter and query are stored before anything is built, so the first body already
// answers them without waiting for the typing pause.
PaidDrugsScreen::PaidDrugsScreen(const std::optional<QString>& title,
                                 const std::optional<QString>& description,
                                 const PaidDrugFilter& initialFilter, const QString& initialQuery,
                                 QWidget* parent)
    : QWidget(parent), filter_(initialFilter), shownQuery_(initialQuery) {
    setObjectName("paid-drugs-screen");
    recordBadge(BadgeAction::useTool, QStringLiteral("ilac-veritabani"));
    PaidDrugRepository& repo = PaidDrugRepository::instance();
    // Has to come before the reads below: the category and type lists are taken once here and
    // reused each time the filter bar is rebuilt.
    repo.ensureLoaded();
    categories_ = repo.categories();
    prescriptionTypes_ = repo.prescriptionTypes();
    const QString shownTitle = title.value_or(QString(tool_keys::kDrugDatabase));
    if (repo.drugs().isEmpty()) {
        buildEmptyState(shownTitle);
        // Leaves before the field, the filter bar and the body exist, which is why setFilter
        // checks body_ before it redraws.
        return;
    }

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new AppBar(shownTitle, this));
    auto* head = new QWidget(this);
    auto* headCol = new QVBoxLayout(head);
    headCol->setContentsMargins(12, 12, 12, 6);
    headCol->setSpacing(8);

    auto* fieldRow = new QHBoxLayout();
    fieldRow->setSpacing(4);
    field_ = new QLineEdit(initialQuery, head);
    field_->setObjectName("drug-search");
    field_->setPlaceholderText(QStringLiteral("İlaç adı, barkod, etkin madde, ATC, firma, SGK kodu…"));
    field_->setAccessibleName(field_->placeholderText());
    field_->setMinimumHeight(40);
    // Added with an empty icon, which paintIcon fills in now and again after a theme change,
    // because the drawn icon has the theme's colour in it.
    QAction* icon = field_->addAction(QIcon(), QLineEdit::LeadingPosition);
    fieldRow->addWidget(field_, 1);
    clear_ = new QToolButton(head);
    clear_->setObjectName("drug-search-clear");
    clear_->setToolTip(QStringLiteral("Temizle"));
    clear_->setAutoRaise(true);
    setThemedIcon(clear_, QStringLiteral("close"), Ink::OnSurfaceVariant, 20);
    fieldRow->addWidget(clear_);
    barcode_ = new QToolButton(head);
    barcode_->setObjectName("drug-search-barcode");
    barcode_->setToolTip(QStringLiteral("Barkod okut"));
    barcode_->setAutoRaise(true);
    setThemedIcon(barcode_, QStringLiteral("qr_code_scanner"), Ink::Primary, 22);
    fieldRow->addWidget(barcode_);
    headCol->addLayout(fieldRow);
    auto paintIcon = [icon] {
        icon->setIcon(
            MaterialIcons::icon(QStringLiteral("search"), currentTheme().scheme.onSurfaceVariant, 20));
    };
    paintIcon();

    if (description && !description->isEmpty()) {
        QLabel* text = drugText(*description, head, 12.5, -1, drugMuted());
        text->setObjectName("drug-list-description");
        text->setWordWrap(true);
        headCol->addWidget(text);
    }

    auto* bar = new QScrollArea(head);
    // rebuildFilterBar finds the bar by this name to set its height, so the two strings must stay
    // the same.
    bar->setObjectName("drug-filter-bar");
    bar->setWidgetResizable(true);
    bar->setFrameShape(QFrame::NoFrame);
    bar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bar->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* barBody = new QWidget(bar);
    filterRow_ = new QHBoxLayout(barBody);
    filterRow_->setContentsMargins(0, 0, 0, 0);
    filterRow_->setSpacing(8);
    bar->setWidget(barBody);
    headCol->addWidget(bar);
    page->addWidget(head);

    auto* bodyHost = new QWidget(this);
    body_ = new QVBoxLayout(bodyHost);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    page->addWidget(bodyHost, 1);

    debounce_ = new ClockTimer(this);
    debounce_->setSingleShot(true);
    debounce_->setInterval(kDebounceMs);
    connect(debounce_, &ClockTimer::timeout, this, [this] {
        // Text changed and changed back within the pause needs no new search: "par", "para", "par"
        // again leaves the list and its scroll position alone.
        if (field_->text() == shownQuery_) return;
        shownQuery_ = field_->text();
        rebuildBody();
    });
    connect(field_, &QLineEdit::textChanged, this, [this] { onQueryChanged(); });
    // A scanner ends its barcode with Enter: the list follows at once without the pause, and a
    // single product found opens its card.
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        debounce_->stop();
        // When the text is already the shown query, listed_ belongs to it and can be used as it
        // is; otherwise it has to be rebuilt before its size is tested below.
        if (field_->text() != shownQuery_) {
            shownQuery_ = field_->text();
            rebuildBody();
        }
        // Only the number of rows counts, whether the query or the filters narrowed them down.
        // While the introduction shows, listed_ is empty, so Enter opens nothing.
        if (listed_.size() != 1) return;
        if (Navigator* nav = Navigator::of(this)) nav->push(new PaidDrugDetailScreen(listed_.first()));
    });
    connect(clear_, &QToolButton::clicked, this, [this] {
        // Clearing the field also emits textChanged, so the list follows after the usual pause.
        // The buttons are swapped at once, since otherwise that happens only in rebuildBody.
        field_->clear();
        updateTrailingButton();
    });
    connect(barcode_, &QToolButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->push(new BarcodeScanScreen);
    });
    // Colours are fixed into the style sheets and labels when they are built, so a new theme needs
    // new chips and a new body, not just a repaint.
    whenThemeChanges(this, [this, paintIcon] {
        paintIcon();
        rebuildFilterBar();
        rebuildBody();
    });

    rebuildFilterBar();
    rebuildBody();
    // The screen is not yet on display while its constructor runs, so focus is asked for on the
    // next turn of the event loop. With the field as context, the call is dropped if the field is
    // gone by then.
    QTimer::singleShot(0, field_, [f = field_] { f->setFocus(Qt::OtherFocusReason); });
}

// Installs the screen's layout itself. A widget can hold only one, so the constructor must return
// after this call and not go on to create its own.
void PaidDrugsScreen::buildEmptyState(const QString& title) {
    ScreenPage* page = messagePage(
        title, QStringLiteral("medication"),
        QStringLiteral(
            "Ödenen ilaç listesi henüz yüklenmedi.\n\nBakımcı için: ilaç listesi veri paketiyle gelir. "
            "Ürün satırlarını tools/make_drug_data.py ile TİTCK ve SGK listelerinden üretin, "
            "tools/make_data_pack aracıyla pakete koyun ve veri paketi olarak kurun; kurulumdan sonra "
            "liste kendiliğinden yüklenir."),
        QStringLiteral("drug-list-empty"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(page);
}

// Leaves shownQuery_ alone: until the timeout or Enter takes over the new text, a filter pick
// still searches with the old one.
void PaidDrugsScreen::onQueryChanged() {
    debounce_->start();
}

// The one way to change the filter after construction. It stores first and then redraws both
// parts, because the chips take their labels and their set state from filter_ just as the results
// do. On the empty-state screen the filter is stored and nothing is drawn.
void PaidDrugsScreen::setFilter(const PaidDrugFilter& filter) {
    filter_ = filter;
    if (!body_) return;
    rebuildFilterBar();
    rebuildBody();
}

// Exactly one of the two buttons shows at a time. The text is not trimmed, so a single space
// already brings up the clear button.
void PaidDrugsScreen::updateTrailingButton() {
    const bool typed = !field_->text().isEmpty();
    clear_->setVisible(typed);
    barcode_->setVisible(!typed);
}

// Chips are not updated in place: each call empties the row and builds it again from filter_. They
// must be children of the row's own widget, the one the scroll area moves.
void PaidDrugsScreen::rebuildFilterBar() {
    clearLayout(filterRow_);
    QWidget* host = filterRow_->parentWidget();
    // Wraps a change to one part of the filter into a click handler. It copies filter_ at the time
    // of the click, so the other parts survive: clearing the category keeps a chosen prescription
    // type. The change is held by value, since the handler outlives this method.
    auto with = [this](const std::function<void(PaidDrugFilter&)>& change) {
        return [this, change] {
            PaidDrugFilter next = filter_;
            change(next);
            setFilter(next);
        };
    };
    // The same for menus, where the change also needs the value of the picked option.
    auto pick = [this](const std::function<void(PaidDrugFilter&, const QString&)>& change) {
        return [this, change](const QString& value) {
            PaidDrugFilter next = filter_;
            change(next, value);
            setFilter(next);
        };
    };

    QList<QPair<QString, QString>> categories;
    // The first of the pair is the raw category that goes into the filter, the second only the
    // text shown in the menu.
    for (const QString& c : categories_) categories.append({c, drugCategoryLabel(c)});
    filterRow_->addWidget(
        menuChip(QStringLiteral("drug-filter-category"),
                 filter_.category ? drugCategoryLabel(*filter_.category) : QStringLiteral("Kategori"),
                 filter_.category.has_value(), categories,
                 pick([](PaidDrugFilter& f, const QString& v) { f.category = v; }),
                 with([](PaidDrugFilter& f) { f.category.reset(); }), host));

    QList<QPair<QString, QString>> types;
    for (const QString& t : prescriptionTypes_) types.append({t, t});
    filterRow_->addWidget(menuChip(QStringLiteral("drug-filter-rx"),
                                   filter_.prescriptionType
                                       ? *filter_.prescriptionType + QStringLiteral(" reçete")
                                       : QStringLiteral("Reçete türü"),
                                   filter_.prescriptionType.has_value(), types,
                                   pick([](PaidDrugFilter& f, const QString& v) { f.prescriptionType = v; }),
                                   with([](PaidDrugFilter& f) { f.prescriptionType.reset(); }), host));

    filterRow_->addWidget(
        menuChip(QStringLiteral("drug-filter-sgk"),
                 filter_.sgk == SgkFilter::Any ? QStringLiteral("SGK kodu") : sgkLabel(filter_.sgk),
                 filter_.sgk != SgkFilter::Any,
                 {{QStringLiteral("matched"), sgkLabel(SgkFilter::Matched)},
                  {QStringLiteral("unmatched"), sgkLabel(SgkFilter::Unmatched)}},
                 pick([](PaidDrugFilter& f, const QString& v) {
                     // Whatever is not "matched" counts as unmatched, which is enough for the two
                     // options above. A further option would need its own case here; the EK-4/A
                     // menu below works the same way.
                     f.sgk = v == QStringLiteral("matched") ? SgkFilter::Matched : SgkFilter::Unmatched;
                 }),
                 with([](PaidDrugFilter& f) { f.sgk = SgkFilter::Any; }), host));

    const QString ek4aLabel = filter_.ek4a == Ek4aFilter::Only      ? QStringLiteral("Yalnızca EK-4/A")
                              : filter_.ek4a == Ek4aFilter::Outside ? QStringLiteral("EK-4/A dışı")
                                                                    : QStringLiteral("Liste");
    filterRow_->addWidget(
        menuChip(QStringLiteral("drug-filter-ek4a"), ek4aLabel, filter_.ek4a != Ek4aFilter::Any,
                 {{QStringLiteral("only"), QStringLiteral("Yalnızca EK-4/A (ödenen)")},
                  {QStringLiteral("outside"), QStringLiteral("EK-4/A dışı")}},
                 pick([](PaidDrugFilter& f, const QString& v) {
                     f.ek4a = v == QStringLiteral("only") ? Ek4aFilter::Only : Ek4aFilter::Outside;
                 }),
                 with([](PaidDrugFilter& f) { f.ek4a = Ek4aFilter::Any; }), host));

    auto* inactive = new QPushButton(QStringLiteral("Ödenmeyen (pasif)"), host);
    inactive->setObjectName("drug-filter-inactive");
    inactive->setCheckable(true);
    inactive->setChecked(filter_.onlyInactive);
    inactive->setStyleSheet(chipStyle(filter_.onlyInactive));
    // Flips the stored filter rather than reading the button's checked state; the rebuild that
    // follows sets the new button from the filter.
    connect(inactive, &QPushButton::clicked, this,
            with([](PaidDrugFilter& f) { f.onlyInactive = !f.onlyInactive; }));
    // The lists we read give no payment state: while no product is marked unpaid the chip could
    // only ever show an empty list, so it says why instead.
    const QList<PaidDrug> all = PaidDrugRepository::instance().drugs();
    // A product counts only if it is in EK-4/A and its payment is off. One outside the list does
    // not enable the chip, whatever its payment flag says.
    const bool anyUnpaid =
        std::any_of(all.begin(), all.end(), [](const PaidDrug& d) { return d.inEk4a && !d.paymentActive; });
    // While the filter is on, the chip stays enabled even if nothing is marked unpaid; otherwise
    // the user could not switch it off here.
    if (!anyUnpaid && !filter_.onlyInactive) {
        inactive->setEnabled(false);
        inactive->setToolTip(QStringLiteral(
            "Yüklü ilaç listesinde ödeme durumu bilgisi yok: hiçbir ürün ödenmeyen (pasif) olarak işaretli "
            "değil."));
    }
    filterRow_->addWidget(inactive);
    filterRow_->addStretch(1);
    // One row of chips, with room for the scroll bar a narrow window needs.
    // The chips are measured one by one: while the screen shows, new chips stay hidden until the
    // next turn of the event loop, and the layout would not count them yet.
    int chipHeight = 0;
    // The closing stretch is an item without a widget and is skipped. Chips of 30 and 32 pixels
    // with a scroll bar of 12 give a bar 44 high, so the chips do not move when the scroll bar
    // appears.
    for (int i = 0; i < filterRow_->count(); ++i)
        if (QWidget* w = filterRow_->itemAt(i)->widget())
            chipHeight = std::max(chipHeight, w->sizeHint().height());
    if (auto* bar = findChild<QScrollArea*>(QStringLiteral("drug-filter-bar")))
        bar->setFixedHeight(chipHeight + bar->horizontalScrollBar()->sizeHint().height());
}

// The pointers, listed_ and built_ describe the body being removed, so they are reset before the
// new one is built: buildResults sets them again, buildIntro leaves them empty. The list starts
// over from its first batch, and the scroll position is not kept.
void PaidDrugsScreen::rebuildBody() {
    ++rebuilds_;
    clearLayout(body_);
    listScroll_ = nullptr;
    listColumn_ = nullptr;
    listed_.clear();
    built_ = 0;
    updateTrailingButton();
    body_->addWidget(drugListHasCriteria(shownQuery_, filter_) ? buildResults() : buildIntro(), 1);
}

// The count line gets the full number of hits, while listed_ takes at most kDrugListMaxRows of
// them. With no hits it returns early, leaving listScroll_ null and listed_ empty.
QWidget* PaidDrugsScreen::buildResults() {
    const PaidDrugHits hits = PaidDrugRepository::instance().index().search(shownQuery_, filter_);
    auto* box = new QWidget(this);
    box->setObjectName("drug-results");
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    if (hits.isEmpty()) {
        QLabel* none = drugText(QStringLiteral("Eşleşen ilaç bulunamadı."), box, 14, -1, drugMuted());
        none->setObjectName("drug-list-none");
        none->setAlignment(Qt::AlignCenter);
        col->addWidget(none, 1);
        return box;
    }
    QLabel* count = drugText(drugListCountLine(hits.size()), box, 12.5, -1, drugMuted());
    count->setObjectName("drug-list-count");
    count->setContentsMargins(12, 0, 12, 0);
    col->addWidget(count);
    listed_ = hits.toList(kDrugListMaxRows);

    listScroll_ = new QScrollArea(box);
    listScroll_->setObjectName("drug-list");
    listScroll_->setWidgetResizable(true);
    listScroll_->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget(listScroll_);
    listColumn_ = new QVBoxLayout(inner);
    listColumn_->setContentsMargins(0, 0, 0, 12);
    listColumn_->setSpacing(0);
    // Stays the last item: it keeps a short list at the top, and buildMoreRows inserts just before
    // it.
    listColumn_->addStretch(1);
    listScroll_->setWidget(inner);
    col->addWidget(listScroll_, 1);
    // Rows are built a batch at a time as the list nears its end.
    connect(listScroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // The connection belongs to the screen, not to the list, so the pointer is tested in case
        // rebuildBody has already reset it. With a maximum of 2000, rows are added from position
        // 1400 on.
        if (listScroll_ && value >= listScroll_->verticalScrollBar()->maximum() - 600) buildMoreRows();
    });
    // The first batch is built here, since the handler above waits for the scroll bar to move.
    buildMoreRows();
    return box;
}

// built_ is both the number of finished rows and the index of the next one. Without a list, or
// once every listed product has its row, the call does nothing, so the scroll handler may call it
// as often as it likes.
void PaidDrugsScreen::buildMoreRows() {
    if (!listColumn_ || built_ >= listed_.size()) return;
    QWidget* inner = listColumn_->parentWidget();
    const int end = std::min(static_cast<int>(listed_.size()), built_ + kRowsPerBatch);
    for (; built_ < end; ++built_)
        listColumn_->insertWidget(listColumn_->count() - 1,
                                  drugTile(listed_[built_], built_, shownQuery_, inner));
}

// All figures on the page come from this one list of products, so the heading, the sentence and
// the chips agree with each other.
QWidget* PaidDrugsScreen::buildIntro() {
    PaidDrugRepository& repo = PaidDrugRepository::instance();
    const QList<PaidDrug> drugs = repo.drugs();
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("drug-intro");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget(scroll);
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(12, 8, 12, 16);
    col->setSpacing(10);

    QLabel* heading =
        drugText(QStringLiteral("%1 ilaç").arg(groupThousands(drugs.size())), inner, 20, QFont::Bold);
    heading->setObjectName("drug-intro-count");
    col->addWidget(heading);
    int withSgk = 0;
    bool withCategory = false;
    for (const PaidDrug& d : drugs) {
        if (!d.sgkCodes.isEmpty()) ++withSgk;
        // One product with a category is enough to bring up the chips, while the SGK line below
        // needs the actual count.
        withCategory |= !d.category.isEmpty();
    }
    QLabel* sentence = drugText(drugListIntroSentence(drugListCounts(drugs)), inner, 14);
    sentence->setObjectName("drug-intro-text");
    sentence->setWordWrap(true);
    col->addWidget(sentence);

    auto* chips = new QWidget(inner);
    chips->setObjectName("drug-intro-categories");
    auto* flow = new FlowLayout(chips, 8, 8);
    // Chips only where the lists give categories: one chip for all products reads like a fault.
    const QList<QPair<QString, int>> counts =
        withCategory ? drugCategoryCounts(drugs) : QList<QPair<QString, int>>{};
    for (int i = 0; i < counts.size(); ++i) {
        const QString category = counts[i].first;
        auto* chip = new QPushButton(
            drugCategoryLabel(category) + QStringLiteral(": %1").arg(counts[i].second), chips);
        chip->setObjectName(QStringLiteral("drug-cat-%1").arg(i));
        chip->setStyleSheet(chipStyle(false));
        chip->setCursor(Qt::PointingHandCursor);
        connect(chip, &QPushButton::clicked, this, [this, category] {
            // Starts from a blank filter, so the category becomes the only condition, unlike the
            // chips of the filter bar, which change one part and keep the rest.
            PaidDrugFilter only;
            only.category = category;
            setFilter(only);
        });
        flow->addWidget(chip);
    }
    col->addWidget(chips);
    // A hidden widget takes neither height nor spacing in the column, so no gap is left where the
    // chips would be.
    chips->setVisible(withCategory);

    if (withSgk > 0) {
        QLabel* sgk = drugText(
            QStringLiteral("SGK etken madde kodu bağlanan ilaç: %1 / %2").arg(withSgk).arg(drugs.size()),
            inner, 13, -1, drugMuted());
        sgk->setObjectName("drug-intro-sgk");
        col->addWidget(sgk);
    }
    // What no installed list carries is said in words, not as a count of zero.
    const QString missing = drugListMissingLine(drugs);
    if (!missing.isEmpty()) {
        QLabel* line = drugText(missing, inner, 13, -1, drugMuted());
        line->setObjectName("drug-intro-missing");
        line->setWordWrap(true);
        col->addWidget(line);
    }

    if (const std::optional<PaidDrugMeta> meta = repo.meta()) {
        col->addWidget(drugText(QStringLiteral("Kaynaklar"), inner, 15, QFont::Bold));
        QStringList lines;
        // The dash appears only where there is something after it: a source without details is
        // just its name behind the bullet.
        for (const auto& [name, info] : meta->sources)
            lines << QStringLiteral("• ") + name +
                         (info.isEmpty() ? QString() : QStringLiteral(" — ") + info);
        lines << QStringLiteral("Liste hazırlanma tarihi: ") + formatIsoDate(meta->builtAt);
        QLabel* sources = drugText(lines.join(QLatin1Char('\n')), inner, 13, -1, drugMuted());
        sources->setObjectName("drug-intro-sources");
        sources->setWordWrap(true);
        col->addWidget(sources);
    }
    col->addStretch(1);
    // The scroll area takes ownership of the finished page, so removing the introduction removes
    // its labels and chips too.
    scroll->setWidget(inner);
    return scroll;
}

}  // namespace davo
