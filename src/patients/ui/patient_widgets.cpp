#include "patients/ui/patient_widgets.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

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

}  // namespace davo
