#include "ui/kit/elided_label.h"

#include <gtest/gtest.h>

#include <QFont>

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

}  // namespace
