/*
 * Places a frameless dialog at the lower edge of its parent's window and builds a list picker on
 * it. The picker waits for the sheet to close, and the dialog's result code carries the choice
 * back.
 */
#include "ui/kit/bottom_sheet.h"

#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"

namespace davo {

BottomSheet::BottomSheet(QWidget* parent, const QString& title) : DialogFrame(parent, title) {
    setWindowFlag(Qt::FramelessWindowHint);
    setProperty("role", QStringLiteral("sheet"));
}

void BottomSheet::showEvent(QShowEvent* event) {
    DialogFrame::showEvent(event);
    const QWidget* anchor = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = anchor ? anchor->geometry() : (screen() ? screen()->availableGeometry() : QRect());
    if (area.isEmpty()) return;
    // A window 1000 pixels wide gives a sheet of 640, set in 180 from the left.
    const int w = qMin(area.width(), 640);
    adjustSize();
    // Read after adjustSize, so this is the content's height, cut to 720 in a window 800 high.
    const int h = qMin(height(), area.height() * 9 / 10);
    setGeometry(area.x() + (area.width() - w) / 2, area.bottom() - h, w, h);
}

std::optional<int> showOptionSheet(QWidget* context, const QString& title, const QStringList& options) {
    BottomSheet sheet(context, title);
    sheet.setObjectName("option-sheet");
    for (int i = 0; i < options.size(); ++i) {
        auto* row = new QPushButton(options[i], &sheet);
        row->setObjectName(QStringLiteral("sheet-option-%1").arg(i));
        row->setAutoDefault(false);
        setRole(row, "textButton");
        row->setStyleSheet(QStringLiteral("text-align: left;"));
        QObject::connect(row, &QPushButton::clicked, &sheet,
                         [&sheet, i] { sheet.done(BottomSheet::kChoiceBase + i); });
        sheet.content()->addWidget(row);
    }
    const int result = DialogSeam::exec(sheet);
    // Row 2 closes with 102 and comes back as 2; QDialog's own Rejected (0) and Accepted (1) lie
    // below the base and count as no choice.
    if (result < BottomSheet::kChoiceBase) return std::nullopt;
    return result - BottomSheet::kChoiceBase;
}

}  // namespace davo
