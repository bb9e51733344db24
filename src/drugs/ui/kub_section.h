#pragma once

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "drugs/kub_repository.h"
#include "drugs/paid_drug.h"

class QPushButton;
class QLabel;

namespace davo {

class ProgressRing;

// Opens one document for the user: the stored file when there is one, else it is downloaded
// first. True when the file was handed to the system's viewer (a viewer that declines it is
// reported and still counts, the file being stored); false after a download failure that was
// reported in a snack bar.
QCoro::Task<bool> kubBelgesiniAc(QWidget* context, KubRepository& repository, QString address);

// One document of the card section: its label, approval date and whether it is stored, and a
// button that opens it ("Aç") or downloads and opens it ("İndir ve aç"). Keyed "kub-belge-" and
// `kind` ("kub" or "kt"); the button "kub-ac-" and the kind, the subtitle "kub-alt-" and the kind.
class KubBelgeSatiri : public QWidget {
    Q_OBJECT
public:
    KubBelgeSatiri(KubRepository& repository, const QString& kind, const QString& etiket,
                   const QString& address, const std::optional<QDate>& date, QWidget* parent = nullptr);

    bool cihazda() const { return cihazda_; }
    bool mesgul() const { return mesgul_; }

private:
    QCoro::Task<void> ac();
    void refresh();

    KubRepository& repository_;
    QString kind_;
    QString address_;
    std::optional<QDate> date_;
    bool cihazda_ = false;
    bool mesgul_ = false;
    QLabel* subtitle_;
    QPushButton* button_;
    ProgressRing* ring_;
};

// The card "KÜB ve Kullanma Talimatı" of the drug card, keyed "ilac-kub"; hidden while the
// index is empty.
class KubSection : public QFrame {
    Q_OBJECT
public:
    explicit KubSection(const PaidDrug& drug, QWidget* parent = nullptr);
};

// The "KÜB" and "KT" buttons at the end of a drug-list row; empty when the product has no
// document. Keyed "kub-kisayol-kub" and "kub-kisayol-kt".
class KubKisayollari : public QWidget {
    Q_OBJECT
public:
    explicit KubKisayollari(const PaidDrug& drug, QWidget* parent = nullptr);

    // The address being opened, empty while none is.
    QString acilan() const { return acilan_; }

private:
    QCoro::Task<void> ac(QString address);
    void refresh();

    std::optional<KubBelgesi> belge_;
    QString acilan_;
};

}  // namespace davo
