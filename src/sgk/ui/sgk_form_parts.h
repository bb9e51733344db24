#pragma once

#include <QColor>
#include <QPushButton>
#include <QString>
#include <functional>

#include "ui/kit/text_form_field.h"

class QFrame;
class QLabel;

namespace davo {

// Pieces shared by the SGK forms and screens.

// A money field: suffix "TL", typed digits read as kuruş (TurkishMoneyInputFormatter, at most 15
// digits), no validation. A stored 0 shows as an empty field.
TextFormField* sgkMoneyField(const QString& key, const QString& label, double amount, QWidget* parent);
// The amount of a money field; 0 for an empty or unreadable text.
double sgkMoneyValue(const TextFormField* field);

// A note under a field, icon and text in one colour: an information icon in the muted colour
// (info), a warning triangle in orange (warning) or an information icon in orange (attention).
// The text label is `key`.
enum class SgkNoteLook { info, warning, attention };
QWidget* sgkFieldNote(const QString& text, SgkNoteLook look, QWidget* parent, const QString& key = QString());
// A muted text line, `factor` of the body size.
QLabel* sgkMutedText(const QString& text, QWidget* parent, double factor = 0.8);

// A plain-text label: `factor` of the body size, `weight` a QFont weight (-1 inherits), a colour
// when given. `key` names it for tests.
QLabel* sgkLabel(const QString& text, QWidget* parent, const QString& key = QString(), double factor = 1.0,
                 int weight = -1, const QColor& color = QColor());
// A rounded box on the low surface with a coloured bar on its left edge and a column inside.
QFrame* sgkAccentBox(const QString& key, const QColor& accent, QWidget* parent);
// A rounded card on the low surface with a column inside.
QFrame* sgkCard(const QString& key, QWidget* parent);

// A pressable card (a TapCard) on the low surface; give it a layout and fill it.
QPushButton* sgkTapCard(const QString& key, QWidget* parent);

// A field-shaped row with a label above a value; a calendar icon at its end, or a clear button
// (key: the row's key + "-temizle") while `onClear` is set. Pressing the row runs `onTap`.
class SgkChoiceRow : public QPushButton {
    Q_OBJECT
public:
    SgkChoiceRow(const QString& key, const QString& label, QWidget* parent = nullptr);
    void setValue(const QString& value, std::function<void()> onClear = {});
    QString value() const;

private:
    void paintIcons();
    QLabel* value_;
    QPushButton* clear_;
    QLabel* calendar_;
};

}  // namespace davo
