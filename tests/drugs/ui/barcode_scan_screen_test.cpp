/*
 * Sends codes to the barcode screen key by key and checks where the navigator ends up. A known
 * code puts the drug's card on top, while an unknown one leaves the scan screen there with an
 * error text. In both cases the field is empty again for the next scan. Drugs go in through the
 * fixture before the screen is pushed, so the lookup has something to find.
 */
#include "drugs/ui/barcode_scan_screen.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "drugs/ui/paid_drug_detail_screen.h"
#include "support/drug_fixture.h"
#include "support/ui_test_helpers.h"

using namespace davo;
using davo::test::DrugFixture;
using davo::test::findByKey;
using davo::test::ScreenHarness;

namespace {

struct BarcodeScanTest : DrugFixture {
    ScreenHarness harness;
    void TearDown() override {
        harness.navigator()->popToFirst();
        ScreenHarness::settle();
        DrugFixture::TearDown();
    }
    // Types as a scanner does, the group separator as a control character, then Enter.
    static void scan(QLineEdit* field, const QString& code) {
        for (const QChar c : code) {
            // Key code 0 with the character as the event's text lets digits, letters and the
            // separator all travel the same way.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(field, &press);
        }
        QTest::keyClick(field, Qt::Key_Return);
        ScreenHarness::settle();
    }
};

}  // namespace

TEST_F(BarcodeScanTest, AnItsCodeWithGroupSeparatorsOpensTheCard) {
    addDrug("8690000000003", "GAMA");
    auto* screen = harness.push(new BarcodeScanScreen);
    auto* field = findByKey<QLineEdit>(screen, "barcode-input");
    ASSERT_TRUE(field);
    // GTIN, expiry, batch closed by the separator, then the serial.
    scan(field, QStringLiteral("010869000000000317270331") + QStringLiteral("10ABC12") + QChar(0x1D) +
                    QStringLiteral("21XYZ"));
    // The code carries 14 digits after 01, 08690000000003, while the drug is stored under 13;
    // without the leading zero they match.
    auto* card = qobject_cast<PaidDrugDetailScreen*>(harness.navigator()->top());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->drug().name, "GAMA");
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(screen->errorText().isEmpty());

    // The separator reaches the field's text (a plain line edit drops control characters).
    ScannerField plain;
    QKeyEvent gs(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x1D)));
    QCoreApplication::sendEvent(&plain, &gs);
    EXPECT_EQ(plain.text(), QString(QChar(0x1D)));
}

TEST_F(BarcodeScanTest, AnUnknownCodeIsNamedAndTheFieldIsReadyAgain) {
    addDrug("8690000000003", "GAMA");
    auto* screen = harness.push(new BarcodeScanScreen);
    auto* field = findByKey<QLineEdit>(screen, "barcode-input");
    scan(field, "  8690000000099 ");
    // The message quotes the code without the blanks typed around it.
    EXPECT_EQ(screen->errorText(), "\"8690000000099\" barkodu İlaç Veritabanı'nda bulunamadı.");
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(screen->focusWidget(), field);
    EXPECT_EQ(harness.navigator()->top(), screen);

    // A blank submission does nothing.
    scan(field, "   ");
    // The earlier message still stands: blanks neither clear it nor replace it with one about an
    // empty code.
    EXPECT_EQ(screen->errorText(), "\"8690000000099\" barkodu İlaç Veritabanı'nda bulunamadı.");
}
