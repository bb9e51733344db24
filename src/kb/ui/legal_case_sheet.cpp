/*
 * Shows the fields of a court decision in a modal sheet, then runs the caller's callback if the
 * sheet was accepted.
 */
#include "kb/ui/legal_case_sheet.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/bottom_sheet.h"

namespace davo {

void showLegalCaseBriefSheet(QWidget* context, const QString& title, const LegalCase& decision,
                             const std::function<void()>& open) {
    BottomSheet sheet(context, title);
    sheet.setObjectName("legal-case-brief-sheet");
    for (const LabelledField& field : decision.fields) {
        auto* line = new QLabel(&sheet);
        line->setTextFormat(Qt::RichText);
        line->setWordWrap(true);
        // Label and value are escaped because the line is rich text: a value such as "a < b" could
        // otherwise be read as markup.
        line->setText(
            QStringLiteral("<b>%1:</b> %2").arg(field.label.toHtmlEscaped(), field.value.toHtmlEscaped()));
        sheet.content()->addWidget(line);
    }
    sheet.addCancelButton(QStringLiteral("Kapat"));
    QPushButton* openButton = sheet.addFilledButton(QStringLiteral("Aç"));
    openButton->setObjectName("dava-ac");
    // An empty callback is allowed; accepting then just closes the sheet.
    if (DialogSeam::exec(sheet) == QDialog::Accepted && open) open();
}

}  // namespace davo
