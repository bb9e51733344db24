#pragma once

#include <QFrame>
#include <QLabel>

namespace davo {

// The box over every list of sample marketplace data (key "market-sample-banner"): a flask icon,
// "Örnek veri — henüz anlaşmalı firma yok" and why nothing in it is a real offer.
class MarketSampleBanner : public QFrame {
    Q_OBJECT
public:
    explicit MarketSampleBanner(QWidget* parent = nullptr);

private:
    void restyle();
    QLabel* icon_;
};

// The small "ÖRNEK" label beside a sample product or offer.
class MarketSampleTag : public QLabel {
    Q_OBJECT
public:
    explicit MarketSampleTag(QWidget* parent = nullptr);

private:
    void restyle();
};

}  // namespace davo
