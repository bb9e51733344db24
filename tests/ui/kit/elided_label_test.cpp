#include "ui/kit/elided_label.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStyle>

#include "support/davo_test.h"

using namespace davo;

namespace {

// The label keeps its last cut text: a new text, width or font must still give a new cut.
TEST(ElidedLabel, CutFollowsTextWidthAndFont) {
    ElidedLabel label(QStringLiteral("Parasetamol 500 mg tablet, yirmi adet"));
    label.resize(2000, 30);
    EXPECT_EQ(label.shownText(), label.text());

    label.resize(90, 30);
    const QString narrow = label.shownText();
    EXPECT_TRUE(narrow.endsWith(QStringLiteral("…")));
    EXPECT_TRUE(label.text().startsWith(narrow.chopped(1)));

    label.setText(QStringLiteral("Kısa"));
    EXPECT_EQ(label.shownText(), QStringLiteral("Kısa"));

    label.setText(QStringLiteral("Parasetamol 500 mg tablet, yirmi adet"));
    EXPECT_EQ(label.shownText(), narrow);
    QFont larger = label.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    label.setFont(larger);
    EXPECT_LT(label.shownText().size(), narrow.size());
}

// The label paints its text from a layout it keeps; the pixels must be those the style draws
// for the same text, place and colour: cut or whole, centred or at the top or bottom, and in a
// box too low for the line.
TEST(ElidedLabel, PaintsAsTheStyleDrawsItemText) {
    struct Case {
        QSize size;
        Qt::Alignment alignment;
        int margin;
    };
    const Case cases[] = {
        {{300, 30}, Qt::AlignLeft | Qt::AlignVCenter, 0}, {{90, 30}, Qt::AlignLeft | Qt::AlignVCenter, 3},
        {{300, 27}, Qt::AlignLeft | Qt::AlignTop, 0},     {{300, 29}, Qt::AlignLeft | Qt::AlignBottom, 2},
        {{120, 9}, Qt::AlignLeft | Qt::AlignVCenter, 0},
    };
    for (const Case& c : cases) {
        ElidedLabel label(QStringLiteral("Gebelikte ilaç kullanımı · İŞĞÜ çözümü 8699"));
        label.setAlignment(c.alignment);
        label.setContentsMargins(c.margin, c.margin, c.margin, c.margin);
        QPalette palette = label.palette();
        palette.setColor(QPalette::WindowText, QColor(0x6750A4));
        label.setPalette(palette);
        label.resize(c.size);
        for (int round = 0; round < 2; ++round) {  // the second paint draws the kept layout
            QImage painted(c.size, QImage::Format_ARGB32_Premultiplied);
            painted.fill(Qt::white);
            label.render(&painted, QPoint(), QRegion(), QWidget::RenderFlags());
            QImage drawn(c.size, QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::white);
            {
                QPainter p(&drawn);
                p.setFont(label.font());
                label.style()->drawItemText(&p, label.contentsRect(), int(c.alignment), label.palette(), true,
                                            label.shownText(), label.foregroundRole());
            }
            EXPECT_EQ(painted, drawn) << c.size.width() << "x" << c.size.height() << " round " << round;
        }
    }
}

}  // namespace
