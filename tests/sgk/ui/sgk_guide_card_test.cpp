/*
 * Fixes which advice the guide gives for the user's data and how the card presents it.
 * `sgkNextStep` is tested on its own with four counts, then the card is built from counts of the
 * same kind to check its text, icon, highlight and folding explanation. The card stands without a
 * page or harness, so it must be shown before visibility can be checked.
 */
#include "sgk/ui/sgk_guide_card.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QToolButton>

#include "support/davo_test.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"

using namespace davo;
using namespace davo::test;

TEST(SgkNextStep, TheFirstRuleThatAppliesDecides) {
    struct Case {
        int invoices, payments, needingMedula, unbalanced;
        const char* title;
        const char* icon;
    };
    // Each row leaves later rules applicable too where it can, which proves the order: with 0
    // invoices, 3 missing details and 2 differences still lead to the download step. The last two
    // titles carry their own count, 3 and 2.
    const Case cases[] = {
        {0, 0, 0, 0, "Faturalarınızı indirin", "download"},
        {0, 5, 3, 2, "Faturalarınızı indirin", "download"},
        {4, 0, 3, 2, "Banka ekstrenizi indirin", "account_balance"},
        {4, 2, 3, 2, "3 fatura için Medula detayı gerekiyor", "help"},
        {4, 2, 0, 2, "2 faturada fark var", "error"},
    };
    for (const Case& c : cases) {
        const auto step = sgkNextStep(c.invoices, c.payments, c.needingMedula, c.unbalanced);
        // Must stop here on an empty result, since the lines below dereference it; the title names
        // the failing row.
        ASSERT_TRUE(step.has_value()) << c.title;
        EXPECT_EQ(step->title, QString::fromUtf8(c.title));
        EXPECT_EQ(step->icon, QString::fromLatin1(c.icon));
    }
    EXPECT_FALSE(sgkNextStep(4, 2, 0, 0).has_value());
}

struct SgkGuideCardTest : DavoTest {};

TEST_F(SgkGuideCardTest, EverythingInPlaceAndTheExplanationFoldsOut) {
    // With these counts `sgkNextStep` gives nothing, so the card falls back to its "all in place"
    // text.
    SgkGuideCard card(4, 2, 0, 0);
    // A child counts as visible only while its window is shown, so without this the unfolded
    // explanation would fail the check.
    card.show();
    EXPECT_EQ(card.objectName(), "sgk-rehber");
    const auto* title = findByKey<QLabel>(&card, "sgk-rehber-baslik");
    EXPECT_EQ(title->text(), "Her şey yerinde");
    EXPECT_EQ(findByKey<QLabel>(&card, "sgk-rehber-metin")->text(),
              "Faturalar, ödemeler ve mutabakat güncel.");
    const auto* icon = findByKey<QLabel>(&card, "sgk-rehber-ikon");
    EXPECT_EQ(icon->property("iconName").toString(), "check_circle");
    EXPECT_EQ(icon->property("iconColor").value<QColor>(), currentTheme().status.ok);
    EXPECT_FALSE(card.styleSheet().contains(currentTheme().scheme.primaryContainer.name()));

    auto* fold = findByKey<QToolButton>(&card, "sgk-rehber-ac");
    EXPECT_EQ(fold->toolTip(), "Nasıl çalışır?");
    EXPECT_FALSE(findByKey(&card, "sgk-rehber-aciklama")->isVisible());
    click(&card, "sgk-rehber-ac");
    EXPECT_TRUE(card.isOpen());
    EXPECT_TRUE(findByKey(&card, "sgk-rehber-aciklama")->isVisible());
    EXPECT_EQ(fold->toolTip(), "Kapat");
    EXPECT_EQ(title->text(), "Her şey yerinde");
    QStringList steps;
    // The title key is the same in every step, so each lookup starts from its numbered step, not
    // from the card.
    for (int i = 1; i <= 4; ++i)
        steps << findByKey<QLabel>(findByKey(&card, QStringLiteral("sgk-rehber-adim-%1").arg(i)),
                                   "sgk-rehber-adim-baslik")
                     ->text();
    EXPECT_EQ(steps, QStringList({"Fatura PDF'i", "Banka ekstresi", "Medula detayı — yalnız gerekirse",
                                  "Vergi kesintiniz var mı?"}));
    card.toggle();
    EXPECT_FALSE(findByKey(&card, "sgk-rehber-aciklama")->isVisible());
    EXPECT_EQ(title->text(), "Her şey yerinde");

    // A next step is highlighted.
    SgkGuideCard asking(0, 0, 0, 0);
    // The counterpart of the earlier check: the container colour appears only when there is a step
    // to take.
    EXPECT_TRUE(asking.styleSheet().contains(currentTheme().scheme.primaryContainer.name()));
}
