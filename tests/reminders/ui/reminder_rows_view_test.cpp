/*
 * Checks how a widget lays out reminder rows and which of them it draws when only a part is
 * painted. The view is first resized to the height it reports for a width, and row rectangles are
 * read after that.
 */
#include "reminders/ui/reminder_rows_view.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace davo;

namespace {

ReminderEntry entry(const QString& message, const QColor& color = QColor(0xD3, 0x2F, 0x2F)) {
    ReminderEntry e;
    e.icon = QStringLiteral("event");
    e.color = color;
    e.message = message;
    return e;
}

// QRect's bottom() and right() lie inside the area, hence the inclusive loops. A single pixel of
// exactly this colour is enough; blended edge pixels do not count.
bool hasColour(const QImage& image, const QRect& area, const QColor& colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb()) return true;
    return false;
}

}  // namespace

TEST(ReminderRowsViewTest, RowsWrapLikeLabelsAndStackWithoutOverlap) {
    const QString longMessage =
        QStringLiteral("Çek · Depo A: vadesi yarın, tutarı ödenmeden önce hesabı kontrol edin. ").repeated(4);
    ReminderRowsView view({entry("Kısa"), entry(longMessage), entry("iki\nsatır"), entry("Son")}, 6);
    const int narrow = view.heightForWidth(260);
    const int wide = view.heightForWidth(4000);
    EXPECT_GT(narrow, wide);  // only the long message wraps more when narrower

    view.resize(260, narrow);
    const int line = view.rowRect(0).height();
    EXPECT_EQ(view.rowRect(3).height(), line);
    EXPECT_GT(view.rowRect(1).height(), 2 * line);
    EXPECT_GT(view.rowRect(2).height(), line);
    // bottom() is a row's last pixel and 6 is the spacing given to the view: a row from 0 to 19 is
    // followed by one starting at 26.
    for (qsizetype i = 0; i + 1 < view.rowCount(); ++i)
        EXPECT_EQ(view.rowRect(i).bottom() + 1 + 6, view.rowRect(i + 1).top()) << i;
    // No spacing follows the last row.
    EXPECT_EQ(view.rowRect(3).bottom() + 1, narrow);
}

TEST(ReminderRowsViewTest, APaintOfPartOfAListDrawsTheRowsInThatPart) {
    // Alternating colours: each row's icon tells which row was drawn where.
    QList<ReminderEntry> rows;
    for (int i = 0; i < 300; ++i)
        rows << entry(QStringLiteral("Hatırlatma %1").arg(i), i % 2 ? QColor(Qt::blue) : QColor(Qt::red));
    ReminderRowsView view(rows, 6);
    view.resize(300, view.heightForWidth(300));
    // The first, a middle and the last row: 0 is even and so red, 151 and 299 are odd and so blue.
    for (const qsizetype row : {qsizetype(0), qsizetype(151), qsizetype(299)}) {
        const QRect part = view.rowRect(row);
        QImage image(part.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        view.render(&image, QPoint(), QRegion(part));  // the part lands at the image's origin
        // Neighbouring rows have the other colour, so one drawn here by mistake would not pass.
        EXPECT_TRUE(hasColour(image, QRect(0, 0, 22, part.height()), rows[row].color)) << row;
    }
}
