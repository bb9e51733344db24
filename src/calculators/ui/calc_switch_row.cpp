/*
 * Builds an on/off choice as a checkbox with a muted note below it and returns the box, leaving
 * its state and signals to the caller.
 */
#include "calculators/ui/calc_switch_row.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include "calculators/ui/calc_kit.h"

namespace davo {

QCheckBox* calcSwitchRow(const QString& key, const QString& title, const QString& subtitle, QWidget* parent,
                         QVBoxLayout* column) {
    auto* box = new QCheckBox(title, parent);
    box->setObjectName(key);
    setCalcFont(box, 14);
    column->addWidget(box);
    auto* note = calcNote(subtitle, parent, 12);
    // The left margin indents the note past the check indicator.
    note->setContentsMargins(26, 0, 0, 4);
    column->addWidget(note);
    return box;
}

}  // namespace davo
