/*
 * Checks the list of points shown for a drug against a chosen prescription colour: payment,
 * e-prescription status, colour, SGK codes, interactions and the note sections found for the drug.
 * buildPrescriptionChecklist takes the drug, its context and the colour and returns items in a
 * fixed order, each with a state and a text. The tests change one input at a time on a base drug
 * and pick the item by its id. The manual points are a separate constant list that does not depend
 * on the drug.
 */
#include "clinical/prescription_checklist.h"

#include <gtest/gtest.h>

#include "drugs/paid_drug.h"

using namespace davo;

namespace {

// Sets just the fields that the tests share. Payment, type, e-prescription status and codes keep
// their defaults, so a test must set the ones it depends on.
PaidDrug drug() {
    PaidDrug d;
    d.barcode = QStringLiteral("8690000000017");
    d.name = QStringLiteral("ÜRÜN");
    d.category = QStringLiteral("Reçeteli");
    return d;
}

// Returns a reference into the given list. A result taken from a temporary list has to be copied,
// as with "paid" below, while "sut" may stay a reference because its list is a named variable.
const CheckItem& item(const QList<CheckItem>& items, const QString& id) {
    for (const CheckItem& i : items)
        if (i.id == id) return i;
    // Records the failure without ending the test, so there must still be something to return; the
    // static item keeps the reference valid.
    ADD_FAILURE() << "no item " << id.toStdString();
    static const CheckItem none;
    return none;
}

QStringList ids(const QList<CheckItem>& items) {
    QStringList out;
    for (const CheckItem& i : items) out << i.id;
    return out;
}

// Copies the definition of a known section by its id. An id that no definition has leaves it at
// the default.
DrugSection section(const QString& id, int hits) {
    DrugSection s;
    for (const DrugSectionDef& def : drugSectionDefs())
        if (def.id == id) s.def = def;
    // Keeps at most five hits while total holds the full number, so section("sut", 12) has 5 hits
    // and a total of 12.
    for (int i = 0; i < std::min(hits, 5); ++i) {
        DrugHit h;
        h.item.id = QStringLiteral("n%1").arg(i);
        h.item.title = QStringLiteral("Not %1").arg(i);
        s.hits << h;
    }
    s.total = hits;
    return s;
}

}  // namespace

TEST(PrescriptionChecklist, PaymentStatusStopsAtItsFirstStep) {
    PaidDrug d = drug();
    d.inEk4a = false;
    // Both conditions fail here, but the text speaks of the list alone: payment is not looked at
    // for a drug that is outside it.
    d.paymentActive = false;
    const QList<CheckItem> outside = buildPrescriptionChecklist(d, {}, "Normal");
    EXPECT_EQ(item(outside, "ek4a").state, CheckState::warn);
    EXPECT_TRUE(item(outside, "ek4a").detail.startsWith("Bu ürün EK-4/A dışında"));

    d.inEk4a = true;
    EXPECT_EQ(item(buildPrescriptionChecklist(d, {}, "Normal"), "ek4a").detail,
              "Listede ama son işlem pasiflenme: şu an ÖDENMİYOR.");
    d.paymentActive = true;
    // The category is put between the parentheses as it stands, so an empty one leaves them empty,
    // and the state is ok all the same.
    d.category.clear();
    const CheckItem paid = item(buildPrescriptionChecklist(d, {}, "Normal"), "ek4a");
    EXPECT_EQ(paid.state, CheckState::ok);
    EXPECT_EQ(paid.detail, "Listede ve ödeniyor ().");
}

TEST(PrescriptionChecklist, ERxStatusIsReadExactly) {
    const struct {
        std::optional<QString> status;
        CheckState state;
    } cases[] = {{"Aktif", CheckState::ok},
                 {"Pasif", CheckState::warn},
                 {"aktif", CheckState::info},
                 {std::nullopt, CheckState::info}};
    for (const auto& c : cases) {
        PaidDrug d = drug();
        d.eRxStatus = c.status;
        EXPECT_EQ(item(buildPrescriptionChecklist(d, {}, "Normal"), "erx").state, c.state)
            << c.status.value_or("(yok)").toStdString();
    }
    PaidDrug d = drug();
    // The base drug has no status, so this is the text for missing data.
    EXPECT_EQ(item(buildPrescriptionChecklist(d, {}, "Normal"), "erx").detail,
              "e-Reçete durumu veride yok; sistemden doğrulayın.");
}

TEST(PrescriptionChecklist, ColourOfTheDrugAgainstTheChosenOne) {
    // A coloured drug on another prescription is a warning. The reverse, an uncoloured drug on a
    // coloured prescription, is just unexpected and stays info. "Beyaz" and "Normal" go together,
    // and an empty type is treated like a missing one.
    const struct {
        std::optional<QString> type;
        QString chosen;
        CheckState state;
        QString detail;
    } cases[] = {
        {"Kırmızı", "Kırmızı", CheckState::ok,
         "İlaç türü (Kırmızı) ile reçete türü (Kırmızı) uyumlu görünüyor."},
        {"Kırmızı", "Normal", CheckState::warn,
         "Bu ilaç Kırmızı reçeteye tabi; önünüzdeki reçete: Normal. Renk/tür uyumunu kontrol edin."},
        {"Normal", "Yeşil", CheckState::info,
         "İlaç Normal türünde; önünüzdeki reçete Yeşil renkli. Renkli reçete gerektirmeyen bir ilaç için "
         "beklenmedik."},
        {"Beyaz", "Normal", CheckState::ok, "İlaç türü (Beyaz) ile reçete türü (Normal) uyumlu görünüyor."},
        {"kırmızı", "Normal", CheckState::ok,
         "İlaç türü (kırmızı) ile reçete türü (Normal) uyumlu görünüyor."},
        {"", "Mor", CheckState::info, "Bu ürünün reçete türü veride yok. Seçilen: Mor."},
        {std::nullopt, "Normal", CheckState::info, "Bu ürünün reçete türü veride yok. Seçilen: Normal."},
    };
    for (const auto& c : cases) {
        PaidDrug d = drug();
        d.prescriptionType = c.type;
        // Copied, as the list it comes from is gone after this statement.
        const CheckItem colour = item(buildPrescriptionChecklist(d, {}, c.chosen), "color");
        SCOPED_TRACE(c.type.value_or("(yok)").toStdString() + " / " + c.chosen.toStdString());
        EXPECT_EQ(colour.state, c.state);
        EXPECT_EQ(colour.detail, c.detail);
    }
}

TEST(PrescriptionChecklist, SgkCodesShowThreeAndTheMatchKind) {
    PaidDrug d = drug();
    const CheckItem none = item(buildPrescriptionChecklist(d, {}, "Normal"), "sgk");
    // A drug without any code is a warning, whereas codes that were found are normally just
    // information.
    EXPECT_EQ(none.state, CheckState::warn);
    EXPECT_TRUE(none.detail.startsWith("Eşleşen SGK etken madde kodu bulunamadı"));

    // Exactly three codes are shown without an ellipsis; the fourth below is not listed and is
    // marked by "…".
    for (const char* code : {"SGKA01", "SGKA02", "SGKA03"}) d.sgkCodes << SgkCode{code, "ad", ""};
    EXPECT_EQ(item(buildPrescriptionChecklist(d, {}, "Normal"), "sgk").detail, "SGKA01, SGKA02, SGKA03");
    d.sgkCodes << SgkCode{"SGKA04", "ad", ""};
    const CheckItem four = item(buildPrescriptionChecklist(d, {}, "Normal"), "sgk");
    EXPECT_EQ(four.detail, "SGKA01, SGKA02, SGKA03…");
    EXPECT_EQ(four.state, CheckState::info);

    d.sgkMatch = SgkMatch::Name;
    const CheckItem byName = item(buildPrescriptionChecklist(d, {}, "Normal"), "sgk");
    // A match by name is less certain than one by barcode, so it raises the state to warn and adds
    // its explanation. The expected text is built from sgkMatchInfo, so a rewording there does not
    // break this test.
    EXPECT_EQ(byName.state, CheckState::warn);
    EXPECT_EQ(byName.detail, "SGKA01, SGKA02, SGKA03… — " + sgkMatchInfo(SgkMatch::Name).label + ": " +
                                 sgkMatchInfo(SgkMatch::Name).explanation);
    d.sgkMatch = SgkMatch::Barcode;
    EXPECT_EQ(item(buildPrescriptionChecklist(d, {}, "Normal"), "sgk").state, CheckState::info);
}

TEST(PrescriptionChecklist, InteractionCounts) {
    DrugContext context;
    // The counts run from the most severe level down. With no X or D the two lower levels are
    // added, 2 + 1 = 3, and the item stays information.
    context.interactions = {0, 0, 2, 1};
    const CheckItem monitor = item(buildPrescriptionChecklist(drug(), context, "Normal"), "interaction");
    EXPECT_EQ(monitor.state, CheckState::info);
    EXPECT_EQ(monitor.detail,
              "3 etkileşim kaydı var (izlem düzeyinde). Hastanın diğer ilaçlarıyla kontrol edin.");

    // As soon as X or D is present, just those two are named; the 5 records of the next level do
    // not appear in the text.
    context.interactions = {1, 2, 5, 0};
    const CheckItem serious = item(buildPrescriptionChecklist(drug(), context, "Normal"), "interaction");
    EXPECT_EQ(serious.state, CheckState::warn);
    EXPECT_EQ(serious.detail,
              "Kayıtlı 1 kesin kaçınılacak (X) ve 2 tedaviyi değiştirmeyi gerektiren (D) etkileşim var. "
              "Hastanın diğer ilaçlarıyla kontrol edin.");

    const CheckItem none = item(buildPrescriptionChecklist(drug(), {}, "Normal"), "interaction");
    // No record is information and not ok, since a missing note does not show that there is no
    // interaction.
    EXPECT_EQ(none.state, CheckState::info);
    EXPECT_TRUE(none.detail.startsWith("Kayıtlı etkileşim notu bulunamadı"));
}

TEST(PrescriptionChecklist, SectionItemsOnlyWithTheirSectionsCountingAllHits) {
    DrugContext context;
    context.sections << section("tox", 2) << section("lab", 1);  // sections the checklist does not read
    const QList<CheckItem> plain = buildPrescriptionChecklist(drug(), context, "Normal");
    // These five items are present for every drug, whatever its sections.
    EXPECT_EQ(ids(plain), QStringList({"ek4a", "erx", "color", "sgk", "interaction"}));
    for (const CheckItem& i : plain) EXPECT_TRUE(i.sources.isEmpty());

    // The sections are given in another order than the items come out: the checklist sets its own
    // order, with pregnancy after the interactions. The section "rx" appears as the item
    // "rx-lists".
    context.sections = {section("offlabel", 1), section("sut", 12), section("rx", 2),
                        section("pregnancy", 3)};
    const QList<CheckItem> full = buildPrescriptionChecklist(drug(), context, "Normal");
    EXPECT_EQ(ids(full), QStringList({"ek4a", "erx", "color", "sgk", "rx-lists", "offlabel", "sut",
                                      "interaction", "pregnancy"}));
    const CheckItem& sut = item(full, "sut");
    // The text counts all 12 matches from the total, while the sources can offer just the 5 hits
    // that were kept.
    EXPECT_EQ(sut.detail, "SUT'ta 12 ilgili madde bulundu (kullanım ilkeleri, rapor ve doz koşulları).");
    EXPECT_EQ(sut.sources.size(), 5);
    EXPECT_EQ(sut.state, CheckState::info);
    EXPECT_EQ(item(full, "rx-lists").state, CheckState::warn);
    EXPECT_EQ(item(full, "rx-lists").detail,
              "Bu ilaç/etken madde 2 kayıtta geçiyor; reçete grubu ve koşullar için açın.");
    EXPECT_EQ(item(full, "pregnancy").detail, "İlgili 3 not var; hasta gebe/emziriyorsa inceleyin.");
}

TEST(PrescriptionChecklist, TheSixManualPoints) {
    // The ids and texts are compared in order, so moving a point fails as well as rewording it.
    const QList<std::pair<QString, QString>> expected{
        {"validity",
         "Reçete tarihi ve geçerlilik süresi içinde mi? (süre reçete türüne göre değişir; ilgili mevzuata "
         "bakın)"},
        {"signature", "Hekim kaşe/imzası ve kurum/protokol bilgileri tam mı?"},
        {"patient", "Hasta kimliği ile reçetedeki ad-soyad/T.C. bilgisi uyuşuyor mu?"},
        {"dose", "Doz, kullanım süresi ve ambalaj adedi reçetede ve SUT/prospektüs sınırlarında mı?"},
        {"report", "Rapor gerekiyorsa rapor tarihi, süresi, tanı ve doz bilgisi reçeteyle uyumlu mu?"},
        {"counsel", "Hastaya kullanım şekli ve uyarılar anlatıldı mı?"},
    };
    const QList<ManualCheck>& checks = manualChecks();
    // Must be fatal: the loop runs over checks and indexes expected with the same position.
    ASSERT_EQ(checks.size(), expected.size());
    for (qsizetype i = 0; i < checks.size(); ++i) {
        EXPECT_EQ(checks[i].id, expected[i].first);
        EXPECT_EQ(checks[i].text, expected[i].second);
    }
}
