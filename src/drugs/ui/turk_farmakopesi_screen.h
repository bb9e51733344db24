#pragma once

#include <QFrame>
#include <QString>
#include <QWidget>
#include <optional>

#include "drugs/turk_farmakopesi.h"

class QLineEdit;
class QListWidget;
class QLabel;
class QAction;

namespace davo {

class SegmentedChoice;

// The drug card's pharmacopoeia card (key "ilac-turk-farmakopesi"): the monographs that match
// the product's active substances, with a note when the match ignored the water content or the
// salt; hidden when nothing matches.
class TurkFarmakopesiSection : public QFrame {
    Q_OBJECT
public:
    explicit TurkFarmakopesiSection(const std::optional<QString>& etkenMadde, QWidget* parent = nullptr);
};

// The searchable index of the Turkish Pharmacopoeia, "Türk Farmakopesi Dizini". Its search field
// is "tf-ara", the kind chips "tf-tur-0" (Tümü) to "tf-tur-3", the count line "tf-durum", the
// results "tf-sonuclar" and the empty text "tf-bos".
class TurkFarmakopesiScreen : public QWidget {
    Q_OBJECT
public:
    explicit TurkFarmakopesiScreen(const std::optional<QString>& ilkArama = std::nullopt,
                                   QWidget* parent = nullptr);

    // The records on the list now.
    const QList<TfKayit>& sonuclar() const { return sonuclar_; }
    // Opens the detail sheet of a result (what tapping it does): the record's fields, "TF
    // numarası" with a copy button ("tf-kopyala").
    void ayrinti(int row);

private:
    void refresh();

    QLineEdit* search_;
    QAction* clear_;
    SegmentedChoice* kinds_;
    QLabel* status_;
    QListWidget* list_;
    QLabel* empty_;
    std::optional<TfTur> tur_;
    QList<TfKayit> sonuclar_;
};

}  // namespace davo
