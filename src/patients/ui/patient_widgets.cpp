/*
 * Builds two small widgets' behaviour for the patient screens: a text box that sets its own height
 * from its content, and a label with optional styling.
 */
#include "patients/ui/patient_widgets.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include "ui/kit/app_theme.h"

namespace davo {

void growWithText(QPlainTextEdit* edit, int lines, int extra) {
    auto fit = [edit, lines, extra] {
        const int lineHeight = edit->fontMetrics().lineSpacing();
        int used = 0;
        for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next())
            used += qMax(1, b.layout() ? b.layout()->lineCount() : 1);
        const int shown = qBound(lines, used, lines + extra);
        edit->setFixedHeight(shown * lineHeight + 2 * edit->frameWidth() + 12);
    };
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, fit);
    fit();
}

QLabel* patientLabel(const QString& text, QWidget* parent, const char* key, const char* role) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    if (key) l->setObjectName(QString::fromLatin1(key));
    if (role) setRole(l, role);
    return l;
}

}  // namespace davo
