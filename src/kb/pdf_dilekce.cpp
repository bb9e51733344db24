#include "kb/pdf_dilekce.h"

#include "utils/pdf_layout.h"

namespace davo {

QByteArray buildDilekcePdf(const QString& body, const DilekceFonts& fonts, const QString& title) {
    PdfFlow flow(fonts, QMarginsF(56, 56, 56, 56), QString());
    const QTextCharFormat text = flow.text(11);
    const QTextBlockFormat line = flow.block(0, Qt::AlignLeft, 2);
    for (const QString& l : body.split(QLatin1Char('\n'))) flow.paragraph(l, text, line);
    return flow.finish(title);
}

}  // namespace davo
