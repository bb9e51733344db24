#pragma once

#include <QWidget>
#include <optional>

#include "finance/investment.h"

class QCheckBox;
class QLabel;

namespace davo {

class DateField;
class FormSaver;
class NoteField;
class SegmentedChoice;
class TextFormField;

// "Varlık Ekle" / "Varlığı Düzenle": kind (Taşınmaz, Mevduat or Diğer), name, place, purchase
// amount and date, today's estimate, monthly income, whether the net worth counts it, and a note.
// Closes with true after a save. Quantity and symbol are never shown and never changed here.
class InvestmentFormScreen : public QWidget {
    Q_OBJECT
public:
    InvestmentFormScreen(const std::optional<Investment>& investment, InvestmentKind defaultKind,
                         QWidget* parent = nullptr);

    InvestmentKind kind() const { return kind_; }

private:
    void chooseKind(InvestmentKind kind);
    void save();

    std::optional<Investment> investment_;
    InvestmentKind kind_;
    SegmentedChoice* kindChoice_;
    TextFormField* title_;
    TextFormField* location_;
    DateField* purchaseDate_;
    TextFormField* purchase_;
    TextFormField* current_;
    TextFormField* income_;
    QCheckBox* include_;
    NoteField* note_;
    FormSaver* saver_;
};

// The label of the place field for a kind: "Konum / ada-parsel", "Banka / hesap" or "Açıklama".
QString investmentLocationLabel(InvestmentKind kind);

// `valuedAt` after an edit: now when the current amount changed to a known one, none when it was
// cleared, as it was when it stayed the same (two missing amounts are the same).
std::optional<QDateTime> valuedAtAfterEdit(const Investment& stored, std::optional<double> newAmount,
                                           const QDateTime& now);

}  // namespace davo
