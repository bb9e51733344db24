/*
 * Shows a pharmacy's imported data as headline cards, findings and tiles that open lists, and
 * prints a report of it. reload() is the entry for fresh data: with few stored rows it runs load()
 * and build() at once, otherwise loadInBackground() fills the column in steps. Both ways fill
 * analysis_ and trends_, which the tiles read when tapped, so both must be set before addTiles()
 * runs. loads_ numbers the loads so that an overtaken one gives up, and staging_ keeps a theme
 * change from rebuilding a half-filled column.
 */
#include "pharmacy/ui/pharmacy_analysis_screen.h"

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "core/box_store.h"
#include "core/user_text.h"
#include "pharmacy/pharmacy_analysis_load.h"
#include "pharmacy/pharmacy_analysis_summary.h"
#include "pharmacy/pharmacy_analysis_tabs.h"
#include "pharmacy/pharmacy_findings.h"
#include "pharmacy/pharmacy_report_pdf.h"
#include "pharmacy/pharmacy_trend_tabs.h"
#include "pharmacy/tool_titles.h"
#include "pharmacy/ui/market_tiles.h"
#include "pharmacy/ui/pharmacy_analysis_list_screen.h"
#include "pharmacy/ui/pharmacy_data_import_screen.h"
#include "pharmacy/ui/pharmacy_data_reminder_card.h"
#include "pharmacy/ui/pharmacy_thresholds_dialog.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"
#include "utils/clock.h"
#include "utils/platform/allocator.h"
#include "utils/platform/pdf_output.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// Used both between the cards of a row and between the rows, so the width and height sums in
// arrange() must both count it.
constexpr int kCardGap = 8;

// The summary cards in rows of one, two or three by the width they get, all of a row equally wide.
class CardRowsLayout : public QLayout {
public:
    // arrange() works on the full rectangle and does not look at margins, so they are set to zero
    // here; other margins would have no effect.
    explicit CardRowsLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    // The layout owns its items, while the card widgets belong to their parent widget. The loop
    // ends because takeAt() gives null once the list is empty.
    ~CardRowsLayout() override {
        while (QLayoutItem* item = takeAt(0)) delete item;
    }

    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return int(items_.size()); }
    // QList::value() gives null for an index out of range, which is how QLayout's own walks over
    // the items learn that they have reached the end.
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override {
        return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    // Runs the same pass as setGeometry() without moving anything, so the height asked for is the
    // height later used.
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    // 360 lies below the two-column limit, so the preferred height is that of all cards in a
    // single column; the minimum size below is measured the same way at 120.
    QSize sizeHint() const override { return {360, heightForWidth(360)}; }
    QSize minimumSize() const override { return {120, heightForWidth(120)}; }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }

private:
    // Walks the cards row by row and returns the total height; with place set it also moves them.
    // At a width of 500 there are two per row, each (500 - 8) / 2 = 246 wide; at 960 there are
    // three, each (960 - 16) / 3 = 314 after rounding down.
    int arrange(const QRect& rect, bool place) const {
        const int perRow = PharmacyAnalysisScreen::cardsPerRow(rect.width());
        // A layout may be asked before it has a real width; the lower limit of 1 keeps the cards
        // from getting a zero or negative width.
        const int cardWidth = std::max(1, (rect.width() - (perRow - 1) * kCardGap) / perRow);
        int y = rect.y();
        for (qsizetype first = 0; first < items_.size(); first += perRow) {
            int rowHeight = 0;
            const qsizetype end = std::min<qsizetype>(items_.size(), first + perRow);
            for (qsizetype i = first; i < end; ++i) {
                QLayoutItem* item = items_[i];
                // The tallest card sets the height of its row. Cards with wrapped labels must be
                // asked for the height at this very width, as their size hint does not know how
                // narrow they will be.
                rowHeight = std::max(rowHeight, item->hasHeightForWidth() ? item->heightForWidth(cardWidth)
                                                                          : item->sizeHint().height());
            }
            // Placing needs a second pass, since the row height is known only after each card of
            // the row has been measured.
            if (place)
                for (qsizetype i = first; i < end; ++i)
                    items_[i]->setGeometry(
                        QRect(rect.x() + int(i - first) * (cardWidth + kCardGap), y, cardWidth, rowHeight));
            y += rowHeight + kCardGap;
        }
        // The loop adds a gap after the last row too, which is taken off here: three rows of 80
        // bring y to 264, and the result is 256. With no cards there is no gap to take off.
        return items_.isEmpty() ? 0 : y - kCardGap - rect.y();
    }

    QList<QLayoutItem*> items_;
};

}  // namespace

PharmacyAnalysisScreen::PharmacyAnalysisScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("pharmacy-analysis-screen");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    page_ = new ScreenPage(QString(tool_titles::kPharmacyAnalysis), this, 16, 960);
    outer->addWidget(page_);
    column_ = page_->column();
    column_->setSpacing(12);
    pdfButton_ = page_->appBar()->addIconButton(QStringLiteral("picture_as_pdf"),
                                                QStringLiteral("Yönetim raporu (PDF)"),
                                                QStringLiteral("pharmacy-analysis-pdf"));
    connect(pdfButton_, &QToolButton::clicked, this, [this] { printReport(); });
    settingsButton_ = page_->appBar()->addIconButton(QStringLiteral("tune"), QStringLiteral("Uyarı eşikleri"),
                                                     QStringLiteral("pharmacy-analysis-settings"));
    connect(settingsButton_, &QToolButton::clicked, this, &PharmacyAnalysisScreen::editSettings);
    QToolButton* upload =
        page_->appBar()->addIconButton(QStringLiteral("upload_file"), QStringLiteral("Veri yükle"),
                                       QStringLiteral("pharmacy-analysis-upload"));
    connect(upload, &QToolButton::clicked, this, &PharmacyAnalysisScreen::openImport);
    // An analysis without data, so that analysis_ is not null even while the first load is staged
    // and its result has yet to come.
    analysis_ = std::make_unique<PharmacyAnalysis>(PharmacyData(), settings_);
    reload();
    // A staged load builds its steps in the look of the moment.
    whenThemeChanges(this, [this] {
        if (!staging_) build();
    });
}

PharmacyAnalysisScreen::~PharmacyAnalysisScreen() {
    // A large pharmacy's rows and statistics: freed on a worker, then given back to the system.
    releaseOnWorker(std::move(trends_), std::move(analysis_));
}

// The limits belong to the wider choice: 420 gives two and 720 gives three, while 419 gives one
// and 719 two. CardRowsLayout passes its own width, not the window's.
int PharmacyAnalysisScreen::cardsPerRow(int width) {
    if (width >= 720) return 3;
    if (width >= 420) return 2;
    return 1;
}

// The direct way of loading, on the calling thread. It only replaces the data and leaves the
// widgets alone, so build() has to follow.
void PharmacyAnalysisScreen::load() {
    // The trends are made from the analysis, so they go before analysis_ is replaced; build()
    // makes them anew.
    trends_.reset();
    PharmacyData data;
    // The box is open for the whole run; a screen made without it (tests) shows no data.
    if (BoxStore::isBoxOpen(PharmacyDataRepository::kBox)) {
        settings_ = repo_.settings();
        periods_ = repo_.salesPeriods();
        // An import may have removed the chosen period. The choice is then dropped, and the load
        // runs as if none had been made.
        if (period_ && !periods_.contains(*period_)) period_.reset();
        data = repo_.load(period_);
    } else {
        periods_.clear();
        period_.reset();
    }
    analysis_ = std::make_unique<PharmacyAnalysis>(std::move(data), settings_);
}

// Redraws everything from the analysis in memory without reading the box, which is why a theme
// change can call it alone. Only the trends are computed again, in buildBody().
void PharmacyAnalysisScreen::build() {
    clearLayout(column_);
    trends_.reset();
    const bool empty = analysis_->data().isEmpty();
    pdfButton_->setVisible(!empty);
    settingsButton_->setVisible(!empty);
    if (empty) {
        column_->addWidget(emptyState(), 1);
        return;
    }
    buildBody();
}

namespace {

// Used twice in a staged load: before the progress line gives way to the reading, and again after
// the kept headline figures are shown.
constexpr int kPaintFirstMs = 30;

// Adds up the row counts noted in the dataset list, so the size of the data is known before any
// load is started.
qint64 storedRows(const PharmacyDataRepository& repo) {
    qint64 rows = 0;
    for (const PharmacyDataset& d : repo.datasets()) rows += d.rowCount;
    return rows;
}

}  // namespace

// Sets the limit that reload() compares with; it is not a member of this screen, so it holds for
// other users of that limit as well.
void PharmacyAnalysisScreen::setStagedLoadRowsForTests(qint64 rows) {
    setPharmacyWorkerRowsForTests(rows);
}

void PharmacyAnalysisScreen::reload() {
    // Each call takes a new number, and a staged load goes on only while its own is the latest. If
    // turn 5 starts while turn 4 is waiting, turn 4 finds loads_ at 5 and stops without touching
    // the screen.
    const int turn = ++loads_;
    // The box is checked first, so storedRows() is not asked while it is closed. A row count equal
    // to the limit already takes the staged way.
    if (!BoxStore::isBoxOpen(PharmacyDataRepository::kBox) || storedRows(repo_) < pharmacyWorkerRows()) {
        // This load may overtake a staged one, which then leaves without clearing the flag. Left
        // set, it would make the screen ignore later theme changes.
        staging_ = false;
        load();
        build();
        // What the load, the analysis and the body held only while they were made goes back.
        returnFreedMemorySoon();
        return;
    }
    // The rows are decoded and analysed on a worker while the window goes on: a progress line,
    // the headline figures kept from the last load (if they still hold), then the rest.
    staging_ = true;
    // Hidden while the column is being filled; finishBody() or build() shows them again when there
    // is data.
    pdfButton_->setVisible(false);
    settingsButton_->setVisible(false);
    clearLayout(column_);
    showProgress(QStringLiteral("Eczane verileri yükleniyor…"));
    // Long enough for the window to paint the line before the box is read.
    QTimer::singleShot(kPaintFirstMs, this, [this, turn] {
        if (turn == loads_) loadInBackground(turn);
    });
}

// The coroutine may resume after the screen is closed or after another reload() has begun. After
// each wait it therefore checks self first and the turn second, before it touches a member.
QCoro::Task<void> PharmacyAnalysisScreen::loadInBackground(int turn) {
    QPointer<PharmacyAnalysisScreen> self(this);
    // Also brings settings_, periods_ and period_ up to date, so it must come before they are
    // handed to the loader below.
    const std::optional<PharmacyHeadline> kept = storedHeadline();
    if (kept) {
        showHeadline(pharmacySummaryCards(*kept), QStringLiteral("Eczane verileri yükleniyor…"));
        // The kept figures are painted before the box is read.
        co_await QCoro::sleepFor(std::chrono::milliseconds(kPaintFirstMs));
        if (!self || turn != loads_) co_return;
    }
    std::shared_ptr<PharmacyLoaded> loaded;
    // The error text is only noted in the handlers; whether it is shown is decided after the check
    // that this load still counts.
    std::optional<QString> failure;
    try {
        loaded = co_await loadPharmacyAnalysis(period_, settings_, true);
    } catch (const std::exception& e) {
        failure = userText(e);
    } catch (...) {
        failure = QStringLiteral("Bilinmeyen hata");
    }
    // Stands before the failure branch on purpose: an overtaken load must neither show its error
    // nor clear staging_, which by now belongs to the newer load.
    if (!self || turn != loads_) {
        // Closed or overtaken by a newer load meanwhile: its rows go on a worker.
        if (loaded) releaseOnWorker(std::move(loaded->trends), std::move(loaded->analysis));
        co_return;
    }
    // From here on there is no further wait, so a theme change can only come after the column is
    // complete and may then rebuild it.
    staging_ = false;
    if (failure) {
        clearLayout(column_);
        column_->addWidget(kit::mutedText(QStringLiteral("Eczane verileri yüklenemedi: ") + *failure,
                                          page_->body(), QStringLiteral("pharmacy-analysis-failed")));
        column_->addStretch(1);
        co_return;
    }
    // The previous pair is handed to the worker first; plain assignment over it would free a large
    // set of rows on the window's thread.
    releaseOnWorker(std::move(trends_), std::move(analysis_));
    analysis_ = std::move(loaded->analysis);
    trends_ = std::move(loaded->trends);
    // Stored row counts above the limit do not promise rows for this load, so the empty state is
    // still possible here. build() also clears the kept headline away.
    if (analysis_->data().isEmpty()) {
        build();
        co_return;
    }
    keepHeadline(loaded->headline, loaded->period, kept);
    // With kept figures the cards are already on the screen and keepHeadline() has put them right.
    // Without them only the progress line is there, so the headline part is made now.
    if (!kept)
        showHeadline(pharmacySummaryCards(loaded->headline), QStringLiteral("Eczane verileri yükleniyor…"));
    finishBody(loaded->findings);
}

// The chosen period, or else the first in the list, which is also the entry the drop-down selects
// when nothing is chosen. Empty when there are no sales periods.
std::optional<SalesPeriod> PharmacyAnalysisScreen::periodToLoad() const {
    if (period_) return period_;
    return periods_.isEmpty() ? std::nullopt : std::optional<SalesPeriod>(periods_.first());
}

// Expects an open box; reload() has checked that before it takes the staged way. Gives nothing
// when no figures are stored for the period or when the stored map does not yield a headline.
std::optional<PharmacyHeadline> PharmacyAnalysisScreen::storedHeadline() {
    settings_ = repo_.settings();
    periods_ = repo_.salesPeriods();
    if (period_ && !periods_.contains(*period_)) period_.reset();
    const std::optional<QVariantMap> figures = repo_.storedFigures(periodToLoad());
    return figures ? PharmacyHeadline::fromMap(*figures) : std::nullopt;
}

// After a full load: the figures are kept for the next visit, and cards shown from kept figures
// that the rows no longer bear out are made anew.
void PharmacyAnalysisScreen::keepHeadline(const PharmacyHeadline& now,
                                          const std::optional<SalesPeriod>& period,
                                          const std::optional<PharmacyHeadline>& shown) {
    // Stored under the period the loader reports, and before the early return, so a first visit
    // without kept figures leaves some for the next.
    repo_.storeFigures(period, now.toMap());
    if (!shown || *shown == now) return;
    // The cards are found by the object name that summaryCards() gives them, so the two names must
    // stay the same.
    if (auto* old = page_->body()->findChild<QWidget*>(QStringLiteral("pharmacy-analysis-cards"))) {
        // The position is read before the old cards leave the layout, as indexOf() could not find
        // them afterwards. The new ones go in at the same place, between the period and the
        // progress line.
        const int at = column_->indexOf(old);
        column_->removeWidget(old);
        delete old;
        column_->insertWidget(at, summaryCards(pharmacySummaryCards(now)));
    }
}

// The first step of a staged load on the screen: reminder, period and headline cards, with the
// progress line of what follows.
void PharmacyAnalysisScreen::showHeadline(const QList<SummaryCard>& cards, const QString& progress) {
    // Drops the lone progress line or an earlier headline, so the step can be run on whatever the
    // column holds.
    clearLayout(column_);
    QWidget* body = page_->body();
    column_->addWidget(new PharmacyDataReminderCard(body, [this] { openImport(); }));
    if (const std::optional<SalesPeriod> shown = periodToLoad()) column_->addWidget(periodLine(*shown));
    column_->addWidget(summaryCards(cards));
    showProgress(progress);
}

// Adds the line at the end of the column. finishBody() finds it again by its object name in order
// to remove it.
void PharmacyAnalysisScreen::showProgress(const QString& text) {
    auto* line = new QWidget(page_->body());
    line->setObjectName("pharmacy-analysis-progress");
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    auto* ring = new ProgressRing(line, 18);
    ring->setColor(currentTheme().scheme.primary);
    row->addWidget(ring);
    row->addWidget(kit::mutedText(text, line, QStringLiteral("pharmacy-analysis-progress-text"), 0.95), 1);
    column_->addWidget(line);
}

// The rest of the body under the headline figures a staged load has shown.
void PharmacyAnalysisScreen::finishBody(const QStringList& findings) {
    if (auto* progress = page_->body()->findChild<QWidget*>(QStringLiteral("pharmacy-analysis-progress"))) {
        // Deletion waits for the event loop, and a widget taken out of the layout keeps its old
        // place until then. Hiding it at once keeps it from being painted over the tiles.
        column_->removeWidget(progress);
        progress->deleteLater();
        progress->hide();
    }
    pdfButton_->setVisible(true);
    settingsButton_->setVisible(true);
    if (!findings.isEmpty()) column_->addWidget(findingsCard(findings));
    addTiles();
    addClosing();
    returnFreedMemorySoon();
}

QWidget* PharmacyAnalysisScreen::emptyState() {
    auto* box = new QWidget(page_->body());
    box->setObjectName("pharmacy-analysis-empty");
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(24, 48, 24, 24);
    col->setSpacing(14);
    // One part of the spare height goes above the content and two below: of 300 spare pixels about
    // 100 and 200, which puts the block a little above the middle.
    col->addStretch(1);
    auto* icon = kit::iconLabel(box, QStringLiteral("insights"), currentTheme().scheme.primary, 72);
    col->addWidget(icon, 0, Qt::AlignHCenter);
    auto* heading = new QLabel(QStringLiteral("Henüz veri yüklenmedi"), box);
    heading->setObjectName("pharmacy-analysis-empty-title");
    heading->setAlignment(Qt::AlignCenter);
    setRelativeFont(heading, FontStyle(1.4, QFont::Bold));
    col->addWidget(heading);
    auto* text =
        bodyText(QStringLiteral("Eczane programınızdan (Botanik) aldığınız stok, satış ve giriş faturası "
                                "raporlarını Excel olarak yükleyin; stok, satış, alım ve denge tabloları "
                                "buradan çıkar. Veri yalnız bu cihazda, şifreli olarak saklanır."),
                 box);
    text->setObjectName("pharmacy-analysis-empty-text");
    text->setAlignment(Qt::AlignCenter);
    // A wrapped label given an alignment in its layout keeps its one-line width and cuts the text.
    auto* narrow = new QHBoxLayout;
    // The text gets six of eight parts of the width, about 600 of 800, with the rest split evenly
    // on both sides.
    narrow->addStretch(1);
    narrow->addWidget(text, 6);
    narrow->addStretch(1);
    col->addLayout(narrow);
    auto* load = new QPushButton(QStringLiteral("Veri yükle"), box);
    load->setObjectName("pharmacy-analysis-load");
    setRole(load, "filled");
    load->setIcon(MaterialIcons::icon(QStringLiteral("upload_file"), currentTheme().scheme.onPrimary, 18));
    connect(load, &QPushButton::clicked, this, &PharmacyAnalysisScreen::openImport);
    col->addWidget(load, 0, Qt::AlignHCenter);
    col->addStretch(2);
    return box;
}

// The one-step counterpart of showHeadline() followed by finishBody(). Both ways must add the same
// parts in the same order, or the screen would look different depending on the amount of data.
void PharmacyAnalysisScreen::buildBody() {
    // Comes first because the findings and addTiles() both read the trends, and build() has just
    // reset them.
    trends_ = std::make_unique<PharmacyTrends>(*analysis_);
    const QStringList findings = pharmacyFindings(*analysis_, *trends_, Clock::now());
    QWidget* body = page_->body();

    column_->addWidget(new PharmacyDataReminderCard(body, [this] { openImport(); }));
    if (const std::optional<SalesPeriod> shown = periodToLoad()) column_->addWidget(periodLine(*shown));
    column_->addWidget(summaryCards(pharmacySummaryCards(*analysis_)));
    if (!findings.isEmpty()) column_->addWidget(findingsCard(findings));
    addTiles();
    addClosing();
}

// The missing-data hint and the way to the import list that end the body.
void PharmacyAnalysisScreen::addClosing() {
    QWidget* body = page_->body();
    column_->addWidget(kit::mutedText(pharmacyMissingHint(*analysis_), body,
                                      QStringLiteral("pharmacy-analysis-missing"), 0.9));
    auto* checklist =
        new QPushButton(QStringLiteral("Yükleme listesi: hangi veri yüklü, hangisi eksik"), body);
    checklist->setObjectName("pharmacy-analysis-checklist");
    setRole(checklist, "textButton");
    checklist->setIcon(MaterialIcons::icon(QStringLiteral("checklist"), currentTheme().scheme.primary, 18));
    connect(checklist, &QPushButton::clicked, this, &PharmacyAnalysisScreen::openImport);
    column_->addWidget(checklist, 0, Qt::AlignLeft);
    column_->addStretch(1);
}

QWidget* PharmacyAnalysisScreen::periodLine(const SalesPeriod& shown) {
    auto* line = new QWidget(page_->body());
    line->setObjectName("pharmacy-analysis-period-line");
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(
        kit::iconLabel(line, QStringLiteral("calendar_today"), currentTheme().scheme.onSurfaceVariant, 20));
    // With a single period there is nothing to choose, so its dates stand as plain text instead of
    // a drop-down.
    if (periods_.size() < 2) {
        auto* text = new QLabel(QStringLiteral("Satış dönemi: ") + formatDateShort(shown.start) +
                                    QStringLiteral(" \u2013 ") + formatDateShort(shown.end),
                                line);
        text->setObjectName("pharmacy-analysis-period-text");
        text->setWordWrap(true);
        row->addWidget(text, 1);
        return line;
    }
    auto* combo = new QComboBox(line);
    combo->setObjectName("pharmacy-analysis-period");
    for (const SalesPeriod& p : periods_) combo->addItem(salesPeriodLabel(p));
    // Without a choice the first entry is selected. A chosen period that is not in the list gives
    // -1, which the next line raises to 0 so that the box is not left blank.
    const qsizetype selected = period_ ? periods_.indexOf(*period_) : 0;
    combo->setCurrentIndex(int(std::max<qsizetype>(0, selected)));
    // activated comes only from the user, unlike currentIndexChanged, so setting the index in code
    // starts no reload. It also comes when the same entry is picked again, which loads anew.
    connect(combo, &QComboBox::activated, this, &PharmacyAnalysisScreen::selectPeriod);
    row->addWidget(combo, 1);
    return line;
}

void PharmacyAnalysisScreen::selectPeriod(int index) {
    // Qt uses -1 for no entry, and the index is only good for the list as it is now.
    if (index < 0 || index >= periods_.size()) return;
    period_ = periods_[index];
    // The drop-down that asked is replaced by the rebuild; let its signal finish first.
    QMetaObject::invokeMethod(
        this, [this] { reload(); }, Qt::QueuedConnection);
}

// Serves both the direct and the staged load. The frames are numbered from 0 in their object
// names, and a card without a caption gets no empty label.
QWidget* PharmacyAnalysisScreen::summaryCards(const QList<SummaryCard>& cards) {
    auto* grid = new QWidget(page_->body());
    grid->setObjectName("pharmacy-analysis-cards");
    auto* layout = new CardRowsLayout(grid);
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const SummaryCard& c = cards[i];
        QFrame* frame = kit::card(grid, QStringLiteral("pharmacy-card-%1").arg(i));
        auto* col = new QVBoxLayout(frame);
        col->setContentsMargins(14, 12, 14, 12);
        col->setSpacing(4);
        col->addWidget(kit::mutedText(c.label, frame, QStringLiteral("pharmacy-card-label"), 0.9));
        auto* value = new QLabel(c.value, frame);
        value->setObjectName("pharmacy-card-value");
        value->setWordWrap(true);
        setRelativeFont(value, FontStyle(1.45, QFont::Bold));
        col->addWidget(value);
        if (!c.caption.isEmpty())
            col->addWidget(kit::mutedText(c.caption, frame, QStringLiteral("pharmacy-card-caption"), 0.9));
        layout->addWidget(frame);
    }
    return grid;
}

// Callers leave the card out when there are no findings, since it would otherwise show a heading
// alone.
QWidget* PharmacyAnalysisScreen::findingsCard(const QStringList& findings) {
    QFrame* frame = kit::card(page_->body(), QStringLiteral("pharmacy-analysis-findings"));
    auto* col = new QVBoxLayout(frame);
    col->setContentsMargins(16, 14, 16, 14);
    col->setSpacing(8);
    auto* heading = new QLabel(QStringLiteral("Dikkat isteyenler"), frame);
    setRelativeFont(heading, FontStyle(1.05, QFont::Bold));
    col->addWidget(heading);
    const QColor error = currentTheme().scheme.error;
    for (const QString& finding : findings) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(kit::iconLabel(frame, QStringLiteral("error_outline"), error, 18), 0, Qt::AlignTop);
        auto* text = bodyText(finding, frame);
        text->setObjectName("pharmacy-finding");
        row->addWidget(text, 1);
        col->addLayout(row);
    }
    return frame;
}

// Adds a tile only where the data can fill its lists. The local references serve the checks in
// this call; the callbacks go through analysis_ and trends_ instead, because they run later, on a
// tap.
void PharmacyAnalysisScreen::addTiles() {
    const PharmacyAnalysis& a = *analysis_;
    const PharmacyTrends& t = *trends_;
    const PharmacyData& data = a.data();
    const bool sales = data.hasSales();
    const bool purchases = !data.purchases.isEmpty();
    const bool stock = !data.stock.isEmpty();
    auto facts = [&data](PharmacyDataKind kind) { return !data.fact(kind).isEmpty(); };
    auto add = [this](QWidget* w) { column_->addWidget(w); };

    if (facts(PharmacyDataKind::SalesMonthly))
        add(tile("years", QStringLiteral("show_chart"), QStringLiteral("Yıllar ve aylar"),
                 QStringLiteral("Yıl karşılaştırma, aylık eğilim, gün ve saat yoğunluğu"),
                 [this] { return salesTrendTabs(*analysis_, *trends_); }));
    if (sales)
        add(tile("profit", QStringLiteral("account_balance_wallet"), QStringLiteral("Net kâr ve başabaş"),
                 QStringLiteral("Brüt kâr − giderler, başabaş ciro, SGK'dan bekleyen alacak"),
                 [this] { return profitTabs(profit()); }));
    if (t.hasMonthly())
        add(tile("classes", QStringLiteral("category"), QStringLiteral("Ürün eğilimi ve sınıflama"),
                 QStringLiteral("ABC sınıfları, yükselen ve düşen, mevsimlik, nadir satan ürünler"),
                 [this] { return productClassTabs(*analysis_, *trends_); }));
    // Either kind of data is enough for the tile, so the callback checks each again: with only
    // credit records loaded, the list opens with the credit tabs alone.
    if (t.hasDaily() || t.hasCredit())
        add(tile("cash", QStringLiteral("payments"), QStringLiteral("Nakit, kart ve veresiye"),
                 QStringLiteral("Perakende tahsilatın dağılımı; verilen veresiye ve tahsilat"), [this] {
                     const PharmacyData& d = analysis_->data();
                     QList<AnalysisTab> tabs;
                     if (!d.fact(PharmacyDataKind::SalesDaily).isEmpty()) tabs += cashTabs(*trends_);
                     if (!d.fact(PharmacyDataKind::Credit).isEmpty()) tabs += creditTabs(*trends_);
                     return tabs;
                 }));
    if (stock)
        add(tile("stock", QStringLiteral("inventory_2"), QStringLiteral("Stok"),
                 QStringLiteral("Türe göre dağılım ve en çok para bağlayan ürünler"),
                 [this] { return stockTabs(*analysis_); }));
    if (sales)
        add(tile("sales", QStringLiteral("point_of_sale"), QStringLiteral("Satışlar"),
                 QStringLiteral("En çok satanlar: tümü, reçeteli, perakende"),
                 [this] { return salesTabs(*analysis_); }));
    if (purchases)
        add(tile("purchases", QStringLiteral("local_shipping"), QStringLiteral("Alımlar"),
                 QStringLiteral("En çok alınan ürünler ve mal fazlası"),
                 [this] { return purchaseTabs(*analysis_); }));
    // The depot months can be loaded without purchase rows, so either one brings up this tile.
    if (purchases || !data.depotMonths.isEmpty())
        add(tile("depots", QStringLiteral("warehouse"), QStringLiteral("Depolar ve vade"),
                 QStringLiteral("Depo payları, aylık alım, yaklaşan ödemeler"),
                 [this] { return depotTabs(*analysis_, Clock::now()); }));
    // A comparison of bought and sold needs both sides; with one missing, the tile is left out.
    if (sales && purchases)
        add(tile("balance", QStringLiteral("balance"), QStringLiteral("Alım–satım dengesi"),
                 QStringLiteral("Satıştan fazla alınan ve stoktan eriyen ürünler"),
                 [this] { return balanceTabs(*analysis_); }));
    if (sales && stock)
        add(tile("idle", QStringLiteral("hourglass_empty"), QStringLiteral("Hareketsiz ve fazla stok"),
                 QStringLiteral("Satılmayan ve gereğinden çok tutulan ürünler"),
                 [this] { return idleTabs(*analysis_); }));
    if (t.hasTransfers())
        add(tile("transfers", QStringLiteral("swap_horiz"), QStringLiteral("Takas ve çıkış faturaları"),
                 QStringLiteral("Eczanelerle takas, depo ve firmalara kesilen faturalar"),
                 [this] { return transferTabs(*analysis_, *trends_); }));
    if (facts(PharmacyDataKind::Expiry))
        add(tile("expiry", QStringLiteral("event_busy"), QStringLiteral("Miad"),
                 QStringLiteral("Miadı yaklaşan kutular ve değeri"),
                 [this] { return expiryTabs(*analysis_, *trends_, Clock::now()); }));
    if (!t.reconciliation().isEmpty())
        add(tile("reconciliation", QStringLiteral("fact_check"), QStringLiteral("Stok mutabakatı"),
                 QStringLiteral("Dönem başı stok + girişler − çıkışlar, eldeki stokla karşılaştırma"),
                 [this] { return reconciliationTabs(*trends_); }));
    if (!a.negativeStock().isEmpty() || !a.lossMakers().isEmpty() || !a.zeroCostSales().isEmpty())
        add(tile("issues", QStringLiteral("rule"), QStringLiteral("Kayıt sorunları"),
                 QStringLiteral("Negatif stok, zararına satış, maliyeti girilmemiş ürünler"),
                 [this] { return issueTabs(*analysis_); }));
}

// The tabs come as a function, not as a finished list, so the work of making them is done only for
// the tile that is tapped and not for each tile whenever the body is built.
QWidget* PharmacyAnalysisScreen::tile(const QString& key, const QString& icon, const QString& title,
                                      const QString& subtitle, std::function<QList<AnalysisTab>()> tabs) {
    QHBoxLayout* row = nullptr;
    TapCard* card = newMarketTile(page_->body(), QStringLiteral("pharmacy-tile-") + key, title, &row);
    row->addWidget(kit::iconLabel(card, icon, currentTheme().scheme.primary, 26));
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* heading = new QLabel(title, card);
    heading->setObjectName("pharmacy-tile-title");
    heading->setWordWrap(true);
    setRelativeFont(heading, FontStyle(1.0, QFont::Bold));
    text->addWidget(heading);
    text->addWidget(kit::mutedText(subtitle, card, QStringLiteral("pharmacy-tile-subtitle"), 0.9));
    row->addLayout(text, 1);
    finishMarketTile(card, row);
    // The function is moved into the connection and lives as long as the card. Profit figures and
    // dates are thus taken at each tap, not when the tile was made.
    connect(card, &TapCard::clicked, this, [this, title, tabs = std::move(tabs)] { open(title, tabs()); });
    return card;
}

// Ownership of the new screen goes to the navigator, so it is created only once one has been
// found.
void PharmacyAnalysisScreen::open(const QString& title, const QList<AnalysisTab>& tabs) {
    if (Navigator* nav = Navigator::of(this)) nav->push(new PharmacyAnalysisListScreen(title, tabs));
}

void PharmacyAnalysisScreen::openImport() {
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    // Reloads after the import screen closes, whether or not something was imported; the callback
    // does not ask.
    whenClosed(nav->push(new PharmacyDataImportScreen), this, [this] {
        // The import screen may also close because the navigator itself is going away; a screen no
        // longer inside one is not loaded again.
        if (!Navigator::of(this)) return;
        reload();
    });
}

// Worked out on each call from the current analysis, expenses and receivable, so the tile and the
// report do not rely on an earlier result.
NetProfit PharmacyAnalysisScreen::profit() const {
    return computeNetProfit(*analysis_, pharmacyExpenses(), pharmacySgkReceivable());
}

QCoro::Task<void> PharmacyAnalysisScreen::printReport() {
    QPointer<PharmacyAnalysisScreen> self(this);
    std::optional<QString> failure;
    try {
        // Taken once, so that all parts of the report made from it refer to the same moment.
        const QDateTime now = Clock::now();
        // The report gets trends of its own, kept in the coroutine's frame: trends_ may be reset
        // by a reload or a theme change while the document is being made.
        const PharmacyTrends trends(*analysis_);
        // Reads the analysis before it first waits, so a reload meanwhile cannot pull it away.
        QCoro::Task<QByteArray> building = buildPharmacyReportPdf(*analysis_, trends, profit(), now);
        // Nothing after this wait uses a member of the screen, so the report is still handed to
        // the output when the screen has been closed meanwhile.
        const QByteArray bytes = co_await std::move(building);
        PdfOutput::instance().print(bytes, QStringLiteral("Eczane Yönetim Raporu.pdf"));
    } catch (const std::exception& e) {
        failure = userText(e);
    } catch (...) {
        failure = QStringLiteral("Bilinmeyen hata");
    }
    // An error is shown only while the screen still exists, since the message needs it as its
    // parent.
    if (failure && self) showSaveError(self, *failure, QStringLiteral("Rapor hazırlanamadı"));
}

void PharmacyAnalysisScreen::editSettings() {
    const std::optional<PharmacySettings> chosen = askPharmacyThresholds(this, settings_);
    if (!chosen) return;
    // When the write does not succeed, settings_ keeps its old thresholds, so the screen does not
    // go on with values that were not stored.
    if (!guardedWrite(this, [&] { repo_.saveSettings(*chosen); })) return;
    settings_ = *chosen;
    // The thresholds go into the analysis when it is made, so a redraw would not be enough; the
    // data is loaded and analysed again.
    reload();
}

}  // namespace davo
