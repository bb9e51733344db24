#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "pharmacy/analysis_table.h"
#include "pharmacy/pharmacy_analysis.h"
#include "pharmacy/pharmacy_analysis_summary.h"
#include "pharmacy/pharmacy_data_repository.h"
#include "pharmacy/pharmacy_profit.h"
#include "pharmacy/pharmacy_settings.h"
#include "pharmacy/pharmacy_trends.h"

class QToolButton;
class QVBoxLayout;

namespace davo {

class ScreenPage;

// "Eczane Analizi": one sales period of the imported pharmacy data, as headline cards, the
// findings that need care and the section tiles that open its tables; from the bar the
// management report, the thresholds and the import. The period is loaded and analysed once per
// load: when the screen is made, after another period is picked, after the import screen closes
// and after the thresholds are saved.
class PharmacyAnalysisScreen : public QWidget {
    Q_OBJECT
public:
    explicit PharmacyAnalysisScreen(QWidget* parent = nullptr);
    ~PharmacyAnalysisScreen() override;

    // Cards in a row for the available width: 3 from 720, 2 from 420, else 1.
    static int cardsPerRow(int width);
    // Tests: from how many stored rows on the screen loads on a worker (20,000 otherwise).
    static void setStagedLoadRowsForTests(qint64 rows);

    const QList<SalesPeriod>& periods() const { return periods_; }
    std::optional<SalesPeriod> period() const { return period_; }
    const PharmacyAnalysis& analysis() const { return *analysis_; }
    const PharmacySettings& settings() const { return settings_; }

    // Picks one of the periods (an index into periods()) and loads it.
    void selectPeriod(int index);
    // Pushes the import screen and reloads once it is closed.
    void openImport();
    QCoro::Task<void> printReport();
    void editSettings();
    // Gross profit against the running costs and the SGK receivable, read anew on every call.
    NetProfit profit() const;

private:
    void load();
    void build();
    // load() and build() for the data stored now: at once for a small pharmacy; for a larger one
    // the rows are loaded on a worker while the screen shows a progress line, then the headline
    // figures, then the rest.
    void reload();
    QCoro::Task<void> loadInBackground(int turn);
    void showProgress(const QString& text);
    void finishBody(const QStringList& findings);
    QWidget* emptyState();
    void buildBody();
    // The period load() takes: the one picked, else the first there is.
    std::optional<SalesPeriod> periodToLoad() const;
    // The headline figures kept for the data as stored now and the period to load (reading the
    // thresholds and periods as load() does), if any.
    std::optional<PharmacyHeadline> storedHeadline();
    void keepHeadline(const PharmacyHeadline& now, const std::optional<SalesPeriod>& period,
                      const std::optional<PharmacyHeadline>& shown);
    void showHeadline(const QList<SummaryCard>& cards, const QString& progress);
    QWidget* periodLine(const SalesPeriod& shown);
    QWidget* summaryCards(const QList<SummaryCard>& cards);
    QWidget* findingsCard(const QStringList& findings);
    void addTiles();
    void addClosing();
    QWidget* tile(const QString& key, const QString& icon, const QString& title, const QString& subtitle,
                  std::function<QList<AnalysisTab>()> tabs);
    void open(const QString& title, const QList<AnalysisTab>& tabs);

    PharmacyDataRepository repo_;
    QList<SalesPeriod> periods_;
    std::optional<SalesPeriod> period_;
    PharmacySettings settings_;
    std::unique_ptr<PharmacyAnalysis> analysis_;
    // Made anew with every build of the body; the tiles' tables use the one of their build.
    std::unique_ptr<PharmacyTrends> trends_;
    ScreenPage* page_;
    QVBoxLayout* column_;
    QToolButton* pdfButton_;
    QToolButton* settingsButton_;
    // Counts the reloads, so a load on a worker that a newer reload overtook is dropped.
    int loads_ = 0;
    bool staging_ = false;  // a load on a worker is under way
};

}  // namespace davo
