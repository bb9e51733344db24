/*
 * Shows the calculators as a list of cards and opens the chosen one. entries() pairs each
 * catalogue item with a builder that calls build(), so a calculator's screen is created only when
 * its card is clicked and openEntry() pushes it onto the navigator. The cards are thrown away and
 * made again by rebuild() when the theme changes, because their colours are fixed at creation. The
 * info button opens SourceCoverageSheet, which sums up and groups the same entries by the state of
 * their sources.
 */
#include "calculators/ui/hesaplamalar_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/usage_service.h"
#include "calculators/ui/alkol_hesabi_screen.h"
#include "calculators/ui/calc_kit.h"
#include "calculators/ui/doz_ayari_screen.h"
#include "calculators/ui/duzeltilmis_kalsiyum_screen.h"
#include "calculators/ui/emeklilik_screen.h"
#include "calculators/ui/enteral_beslenme_screen.h"
#include "calculators/ui/eys_puan_screen.h"
#include "calculators/ui/kreatinin_klirensi_screen.h"
#include "calculators/ui/kredi_hesaplama_screen.h"
#include "calculators/ui/majistral_hesap_screen.h"
#include "calculators/ui/majistral_risk_screen.h"
#include "calculators/ui/ovulasyon_screen.h"
#include "calculators/ui/pediatrik_doz_screen.h"
#include "calculators/ui/tazminat_screen.h"
#include "calculators/ui/vki_bmi_screen.h"
#include "calculators/ui/who_growth_extra_screen.h"
#include "calculators/ui/who_growth_screen.h"
#include "calculators/ui/yas_hesaplama_screen.h"
#include "catalogue/tool_keys.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/bottom_sheet.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"

namespace davo {

namespace {

// The entry's icon in the primary colour on a faint primary circle.
QLabel* leadingCircle(const QString& icon, QWidget* parent) {
    const QColor primary = currentTheme().scheme.primary;
    const int size = 40;
    const qreal dpr = parent->devicePixelRatioF();
    // The pixmap is allocated in device pixels but drawn in logical ones: at a ratio of 2 it holds
    // 80 by 80 pixels while the painter still works in 40 by 40. This keeps the circle and icon
    // sharp on dense screens.
    QPixmap pix(QSize(size, size) * dpr);
    pix.setDevicePixelRatio(dpr);
    // A new pixmap has undefined contents, so it is cleared before the circle leaves its corners
    // uncovered.
    pix.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the pixmap before the
        // label takes it.
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = primary;
        fill.setAlphaF(0.14);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QRectF(0, 0, size, size));
        // Centres the icon: (40 - 24) / 2 = 8 on each side.
        p.drawPixmap(QPointF(8, 8), MaterialIcons::pixmap(icon, primary, 24, dpr));
    }
    auto* label = new QLabel(parent);
    label->setPixmap(pix);
    label->setFixedSize(size, size);
    return label;
}

// Builds one clickable row with icon, title, an optional source mark and an arrow. The index must
// be unique among the cards, since it forms the object name.
QPushButton* hubCard(const CalculatorEntry& entry, int index, QWidget* parent) {
    auto* card = new QPushButton(parent);
    card->setObjectName(QStringLiteral("calc-hub-%1").arg(index));
    card->setAccessibleName(entry.info.title);
    card->setCursor(Qt::PointingHandCursor);
    card->setAutoDefault(false);
    const ColorScheme& s = currentTheme().scheme;
    // The rule is tied to this card's object name, so it does not reach the labels inside; the
    // name must be set before it is read here.
    card->setStyleSheet(
        QStringLiteral("QPushButton#%1 { background: %2; border: none; border-radius: 14px; "
                       "text-align: left; } QPushButton#%1:hover { background: %3; }")
            .arg(card->objectName(), calcCss(s.surfaceContainerLow), calcCss(s.surfaceContainerHigh)));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(14);
    row->addWidget(leadingCircle(entry.info.icon, card));
    auto* title = new QLabel(entry.info.title, card);
    title->setObjectName("calc-hub-title");
    title->setWordWrap(true);
    setCalcFont(title, 14, QFont::Bold);
    row->addWidget(title, 1);
    const SourceStatus status = entry.status();
    // Only these two states get a mark. Entries that need no source or are not ready show none, as
    // neither a tick nor a question mark would fit them.
    if (status == SourceStatus::cited || status == SourceStatus::missing) {
        const bool cited = status == SourceStatus::cited;
        auto* mark = calcIcon(cited ? QStringLiteral("verified") : QStringLiteral("help_outline"),
                              cited ? currentTheme().status.ok : s.error, 18, card);
        mark->setObjectName(cited ? "calc-hub-cited" : "calc-hub-missing");
        mark->setToolTip(cited ? QStringLiteral("Kaynak belirtilmiş")
                               : QStringLiteral("Kaynak belirtilmemiş"));
        row->addWidget(mark);
    }
    row->addWidget(calcIcon(QStringLiteral("chevron_right"), s.onSurfaceVariant, 24, card));
    // The whole row is the button; its labels only show.
    for (QWidget* child : card->findChildren<QWidget*>()) {
        // A widget that lets the mouse through gets no tooltip, so the source mark, the one child
        // that has a tooltip, is left out. The loop must come after the last child has been added.
        if (child->toolTip().isEmpty()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The button's size hint ignores the layout placed on it, so the height is given outright: the
    // 40 pixel circle plus margins of 10 above and below make 60.
    card->setMinimumHeight(60);
    return card;
}

// Heading and look of one status group in the coverage sheet; the order of the array there decides
// the order on screen.
struct Group {
    SourceStatus status;
    QString title;
    QColor color;
    QString icon;
};

}  // namespace

// --- the hub

HesaplamalarScreen::HesaplamalarScreen(QList<CalculatorEntry> entries, QWidget* parent)
    : ScreenPage(QString(tool_keys::kCalculators), parent, 12), entries_(std::move(entries)) {
    setObjectName("hesaplamalar-screen");
    auto* info = appBar()->addIconButton(QStringLiteral("info_outline"), QStringLiteral("Kaynak durumu"),
                                         QStringLiteral("sources-info"));
    connect(info, &QToolButton::clicked, this, [this] { showCoverageSheet(); });
    rebuild();
    // Colours are written into style sheets and painted pixmaps when a card is made, so a new
    // theme needs new cards.
    whenThemeChanges(this, [this] { rebuild(); });
}

void HesaplamalarScreen::rebuild() {
    // Takes the first item until none is left. The closing stretch has no widget, hence the check.
    // Layout items are freed at once, but the widgets wait for the event loop, so a card still
    // handling an event is not destroyed under it.
    while (QLayoutItem* item = column()->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    for (int i = 0; i < entries_.size(); ++i) {
        QPushButton* card = hubCard(entries_[i], i, body());
        // The handler keeps the position rather than the entry; openEntry() checks it against the
        // list.
        connect(card, &QPushButton::clicked, this, [this, i] { openEntry(i); });
        column()->addWidget(card);
    }
    column()->addStretch(1);
}

void HesaplamalarScreen::openEntry(int index) {
    if (index < 0 || index >= entries_.size()) return;
    const CalculatorEntry& entry = entries_[index];
    try {
        // The usage key contains the title, so renaming a calculator starts a new count for it.
        UsageService::instance().recordModule(QStringLiteral("arac:hesaplama/") + entry.info.title);
    } catch (...) {
        // Counting a visit never stands in the way of opening the calculator.
    }
    Navigator* nav = Navigator::of(this);
    // The builder is called only when there is a navigator to receive the screen, as otherwise the
    // new widget would be left without an owner.
    if (nav && entry.builder) nav->push(entry.builder());
}

void HesaplamalarScreen::showCoverageSheet() {
    BottomSheet sheet(this, QString());
    sheet.setObjectName("sources-bottom-sheet");
    // The sheet content brings its own heading, so the sheet's empty title is hidden to leave no
    // gap above it.
    sheet.titleLabel()->hide();
    auto* handle = new QFrame(&sheet);
    handle->setFixedSize(32, 4);
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                              .arg(calcCss(currentTheme().scheme.onSurfaceVariant)));
    sheet.content()->addWidget(handle, 0, Qt::AlignHCenter);
    auto* scroll = new QScrollArea(&sheet);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(new SourceCoverageSheet(entries_));
    // Takes three quarters of the window height but no more than 560: a window 600 high gives 450,
    // while one 900 high would give 675 and is held at 560. The product is formed first, so the
    // integer division loses less than one pixel.
    scroll->setMinimumHeight(qMin(560, window()->height() * 3 / 4));
    sheet.content()->addWidget(scroll, 1);
    sheet.addCancelButton(QStringLiteral("Kapat"));
    DialogSeam::exec(sheet);
}

// Follows the order of the catalogue, which thereby becomes the order of the cards.
QList<CalculatorEntry> HesaplamalarScreen::entries() {
    QList<CalculatorEntry> list;
    for (const CalculatorInfo& info : calculatorCatalog()) {
        const CalculatorId id = info.id;
        // Every calculator of the catalogue has its screen (build names each one).
        list.append({info, true, [id] { return build(id); }});
    }
    return list;
}

// Returns a new screen without a parent on each call, and the caller has to take it over. The
// switch has no default branch, so a compiler that warns about unhandled enum values can point out
// a calculator added without a screen.
QWidget* HesaplamalarScreen::build(CalculatorId id) {
    switch (id) {
        case CalculatorId::kreatininKlirensi:
            return new KreatininKlirensiScreen;
        case CalculatorId::duzeltilmisKalsiyum:
            return new DuzeltilmisKalsiyumScreen;
        case CalculatorId::tazminat:
            return new TazminatScreen;
        case CalculatorId::kredi:
            return new KrediHesaplamaScreen;
        case CalculatorId::majistral:
            return new MajistralHesapScreen;
        case CalculatorId::emeklilik:
            return new EmeklilikScreen(false);
        case CalculatorId::vkiBmi:
            return new VkiBmiScreen;
        case CalculatorId::pediatrikDoz:
            return new PediatrikDozScreen;
        case CalculatorId::dozAyari:
            return new DozAyariScreen;
        case CalculatorId::whoGrowth:
            return new WhoGrowthScreen;
        case CalculatorId::yasHesaplama:
            return new YasHesaplamaScreen;
        case CalculatorId::whoGrowthExtra:
            return new WhoGrowthExtraScreen;
        case CalculatorId::enteralBeslenme:
            return new EnteralBeslenmeScreen;
        case CalculatorId::majistralRisk:
            return new MajistralRiskScreen;
        case CalculatorId::alkolHesabi:
            return new AlkolHesabiScreen;
        case CalculatorId::ovulasyon:
            return new OvulasyonScreen;
        case CalculatorId::eysPuan:
            return new EysPuanScreen;
    }
    // Tells the compiler that the switch covers every case. Reaching it is undefined behaviour, so
    // id must be one of the listed values.
    Q_UNREACHABLE();
    return nullptr;
}

// Offers the same calculators as plain pairs of title and builder, for use without the hub's
// cards.
QList<HesaplamaMaddesi> HesaplamalarScreen::maddeler() {
    QList<HesaplamaMaddesi> items;
    for (const CalculatorEntry& e : entries()) items.append({e.info.title, e.builder});
    return items;
}

// --- the coverage sheet

SourceCoverageSheet::SourceCoverageSheet(const QList<CalculatorEntry>& entries, QWidget* parent)
    : QWidget(parent) {
    setObjectName("sources-sheet");
    const AppTheme& t = currentTheme();
    const ColorScheme& s = t.scheme;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 0, 20, 20);
    col->setSpacing(0);

    auto* heading = new QLabel(QStringLiteral("Kaynak durumu"), this);
    setCalcFont(heading, 18, QFont::ExtraBold);
    col->addWidget(heading);
    col->addSpacing(10);

    // The figures come from the statuses alone, one for each entry, so the percentage and the
    // groups below rest on the same data.
    QList<SourceStatus> statuses;
    for (const CalculatorEntry& e : entries) statuses << e.status();
    const SourceCoverage coverage = SourceCoverage::of(statuses);

    auto* percent = new QLabel(coverage.percentText(), this);
    percent->setObjectName("sources-percent");
    kit::setTextColor(percent, s.primary);
    setCalcFont(percent, 40, QFont::ExtraBold);
    col->addWidget(percent);
    auto* summary = new QLabel(coverage.summaryText(), this);
    summary->setObjectName("sources-summary");
    summary->setWordWrap(true);
    col->addWidget(summary);
    col->addSpacing(8);

    auto* bar = new QProgressBar(this);
    bar->setObjectName("sources-bar");
    // The bar takes whole numbers only, so the percentage is scaled by 100 to keep two decimals:
    // 87.5 becomes 8750 of 10000.
    bar->setRange(0, 10000);
    bar->setValue(qRound(coverage.percent() * 100));
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    QColor track = s.primary;
    track.setAlphaF(0.18);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; } "
                                      "QProgressBar::chunk { background: %2; border-radius: 4px; }")
                           .arg(calcCss(track), calcCss(s.primary)));
    col->addWidget(bar);
    col->addSpacing(4);

    auto* explain = new QLabel(this);
    explain->setWordWrap(true);
    explain->setTextFormat(Qt::RichText);
    // Line height can be set only through rich text, so the sentence is wrapped in a paragraph and
    // escaped to keep its characters from being read as markup. By the rule it states, 12 cited
    // and 4 missing sources give 12 / 16 = 75 percent, whatever the other two groups hold.
    explain->setText(
        QStringLiteral("<p style=\"line-height:135%\">%1</p>")
            .arg(QStringLiteral("Yüzde = kaynağı gösterilen ÷ kaynak gerektiren hesaplayıcı. Saf "
                                "aritmetik/takvim hesapları ile henüz hazır olmayan araçlar yüzdeye "
                                "katılmaz. Her hesaplayıcının kaynakları kendi ekranının altındadır.")
                     .toHtmlEscaped()));
    setCalcFont(explain, 12);
    setRole(explain, "muted");
    col->addWidget(explain);

    const Group groups[] = {
        {SourceStatus::cited, QStringLiteral("Kaynak belirtilmiş"), currentTheme().status.ok,
         QStringLiteral("verified")},
        {SourceStatus::missing, QStringLiteral("Kaynak eksik"), s.error, QStringLiteral("help_outline")},
        {SourceStatus::notNeeded, QStringLiteral("Kaynak gerekmez"), s.outline, QStringLiteral("functions")},
        {SourceStatus::notReady, QStringLiteral("Henüz hazır değil"), s.outline,
         QStringLiteral("hourglass_empty")},
    };
    for (const Group& g : groups) {
        // Points into the caller's list instead of copying; the pointers are used only within this
        // constructor, while that list is still alive.
        QList<const CalculatorEntry*> members;
        for (const CalculatorEntry& e : entries)
            if (e.status() == g.status) members << &e;
        // A status without entries gets no heading at all, rather than one with a count of zero.
        if (members.isEmpty()) continue;
        auto* group = new QWidget(this);
        // The name carries the numeric value of the status, so reordering that enum changes the
        // names of the groups.
        group->setObjectName(QStringLiteral("sources-group-%1").arg(static_cast<int>(g.status)));
        auto* gcol = new QVBoxLayout(group);
        gcol->setContentsMargins(0, 14, 0, 0);
        gcol->setSpacing(4);
        auto* header = new QHBoxLayout;
        header->setSpacing(6);
        header->addWidget(calcIcon(g.icon, g.color, 18, group));
        auto* title = new QLabel(QStringLiteral("%1 (%2)").arg(g.title).arg(members.size()), group);
        title->setObjectName("sources-group-title");
        kit::setTextColor(title, g.color);
        setCalcFont(title, 14, QFont::ExtraBold);
        header->addWidget(title, 1);
        gcol->addLayout(header);
        for (const CalculatorEntry* e : members) {
            auto* item = new QWidget(group);
            item->setObjectName("sources-entry");
            auto* icol = new QVBoxLayout(item);
            icol->setContentsMargins(24, 0, 0, 0);
            icol->setSpacing(1);
            auto* name = new QLabel(e->info.title, item);
            name->setObjectName("sources-entry-title");
            name->setWordWrap(true);
            setCalcFont(name, 13.5, QFont::DemiBold);
            icol->addWidget(name);
            QString second;
            // The second line depends on the group: the first source for cited entries, the stated
            // reason where none is needed. For the other two groups it stays empty and no label is
            // made.
            if (g.status == SourceStatus::cited) second = firstSourceLine(e->info.sources);
            if (g.status == SourceStatus::notNeeded) second = e->info.noSourceReason.value_or(QString());
            if (!second.isEmpty()) {
                auto* line = new QLabel(second, item);
                line->setObjectName("sources-entry-line");
                line->setWordWrap(true);
                // Source texts are shown literally; by default a label would guess the format and
                // might treat angle brackets as markup.
                line->setTextFormat(Qt::PlainText);
                setCalcFont(line, 12);
                setRole(line, "muted");
                icol->addWidget(line);
            }
            gcol->addWidget(item);
        }
        col->addWidget(group);
    }
    // Takes up the spare height, so that the groups stay together at the top when the sheet is
    // taller than its content.
    col->addStretch(1);
}

}  // namespace davo
