#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QMap>
#include <QWidget>

#include "catalogue/arac_tanimi.h"
#include "finance/personal_hub_figures.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace davo {

// The tiles of the catalogue's hub "BENİM HAYATIM" in order: "Hayat Durumu", "Kredi Kartı
// Takibim", "Banka Kredi Takibim", "Yatırımlarım".
QList<HubTile> benimHayatimFeatures();
// The tiles as sub-entries of the tool "BENİM HAYATIM".
QList<AracMaddesi> benimHayatimMaddeleri();

// The bar of the monthly load: one segment per row, each as wide as its amount's share.
class LoadBar : public QWidget {
    Q_OBJECT
public:
    explicit LoadBar(const QList<LoadRow>& rows, QWidget* parent = nullptr);
    // Each row's colour with its share of the width, in order.
    QList<QPair<QColor, double>> segments() const { return segments_; }
    QSize sizeHint() const override { return QSize(200, 14); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QPair<QColor, double>> segments_;
};

// "Aylık Finansal Yük Dağılımı": the sum, the bar and a legend line per row with its exact amount.
class LoadBreakdownPanel : public QFrame {
    Q_OBJECT
public:
    explicit LoadBreakdownPanel(const PersonalLoad& load, QWidget* parent = nullptr);
    LoadBar* bar() const { return bar_; }

private:
    LoadBar* bar_;
};

// "Benim Hayatım": the monthly load panel and one tile per personal-finance module with the number
// of its current reminders (hidden ones too). Every figure is read again when the screen opens and
// after each screen it opened closes; a failed read is told and the last figures stay.
class BenimHayatimScreen : public QWidget {
    Q_OBJECT
public:
    explicit BenimHayatimScreen(PersonalHubSources sources = PersonalHubSources::live(),
                                QWidget* parent = nullptr);

    void reload();
    const PersonalLoad& load() const { return load_; }
    // The reminder count of each tile, by its title.
    const QMap<QString, int>& counts() const { return counts_; }
    int reloads() const { return reloads_; }
    QToolButton* bell() const { return bell_; }
    QToolButton* menuButton() const { return menu_; }

private:
    void rebuild();
    void open(QWidget* screen);

    PersonalHubSources sources_;
    QMap<QString, int> counts_;
    PersonalLoad load_;
    int reloads_ = 0;
    QVBoxLayout* column_;
    QToolButton* bell_;
    QLabel* bellBadge_;
    QToolButton* menu_;
};

}  // namespace davo
