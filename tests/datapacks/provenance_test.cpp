/*
 * Checks two separate judgements about where content comes from. One decides from the menu path
 * and review status whether a clinical warning is needed; the other builds the banner line from
 * source, date and status and says whether it is a warning. They don't agree on every status: a
 * draft, "taslak", warns in the banner but raises no clinical warning.
 */
#include "datapacks/provenance.h"

#include <gtest/gtest.h>

using namespace davo;

namespace {

// Sets just the three provenance fields, leaving the rest of the item at its defaults.
ContentItem sourced(std::optional<QString> source, std::optional<QString> date,
                    std::optional<QString> status) {
    ContentItem c;
    c.source = std::move(source);
    c.sourceDate = std::move(date);
    c.reviewStatus = std::move(status);
    return c;
}

}  // namespace

TEST(Provenance, ClinicalWarningOnlyForUnverifiedContentOfTheClinicalBranches) {
    struct Case {
        QStringList path;
        QString status;
        bool warns;
    };
    // A blank status counts as unverified, and padding around a status is ignored. The clinical
    // and supplement titles warn on their own at the top level. The prescription and pharmacy
    // titles also need MAJİSTRAL somewhere below them, and MAJİSTRAL at the top is not enough.
    const QList<Case> cases{
        {{"KLİNİK VERİLER", "Laboratuvar"}, "", true},
        {{"KLİNİK VERİLER"}, " dogrulanmadi ", true},
        {{"KLİNİK VERİLER "}, "", true},  // titles are trimmed
        {{"Klinik Veriler"}, "", false},  // and compared exactly
        {{"KLİNİK VERİLER"}, "derleme", false},
        {{"KLİNİK VERİLER"}, "taslak", false},
        {{"TAKVİYE VE KOZMETİK"}, "", true},
        {{"TAKVİYE VE BİTKİSEL ÜRÜNLER", "Bitkiler"}, "dogrulanmadi", true},
        {{"REÇETE VE DAĞITIM", "MAJİSTRAL", "Hazırlama"}, "dogrulanmadi", true},
        {{"ECZANE ECZACILIĞI", "Alt", " MAJİSTRAL "}, "", true},
        {{"REÇETE VE DAĞITIM", "Hazırlama"}, "dogrulanmadi", false},
        {{"MAJİSTRAL"}, "", false},
        {{"Laboratuvar", "KLİNİK VERİLER"}, "", false},  // only the top-level title decides
        {{}, "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(needsClinicalWarning(c.path, c.status), c.warns)
            << c.path.join(" › ").toStdString() << " / " << c.status.toStdString();
}

TEST(Provenance, BannerTextNamesSourceDateAndStatus) {
    struct Case {
        ContentItem item;
        QString text;
        bool warning;
    };
    // Blank fields are treated like missing ones. An ISO date is rewritten, 2024-03-05 becoming
    // 05.03.2024, while "Mart 2024" stays as written. An unknown status is shown unchanged and
    // does not warn.
    const QList<Case> cases{
        {sourced(std::nullopt, std::nullopt, std::nullopt),
         "Kaynak belirtilmemiş — kullanmadan önce birincil kaynağa bakın", true},
        {sourced("  ", "", " "), "Kaynak belirtilmemiş — kullanmadan önce birincil kaynağa bakın", true},
        {sourced("TİTCK", "2024-03-05", std::nullopt), "Kaynak: TİTCK  ·  Tarih: 05.03.2024", false},
        {sourced("Kılavuz", "Mart 2024", "resmi"),
         "Kaynak: Kılavuz  ·  Tarih: Mart 2024  ·  Resmî kaynaktan aktarım", false},
        {sourced("DAVO örnek veri", "2026-12-01", "derleme"),
         "Kaynak: DAVO örnek veri  ·  Tarih: 01.12.2026  ·  Derleme — klinik doğrulama yapılmadı", false},
        {sourced(std::nullopt, std::nullopt, "dogrulanmadi"),
         "Doğrulanmadı — kullanmadan önce birincil kaynağa bakın", true},
        {sourced("X", std::nullopt, "taslak"),
         "Kaynak: X  ·  Taslak — gözden geçirilmedi, kullanmadan önce doğrulayın", true},
        {sourced(std::nullopt, std::nullopt, "editör onayı"), "editör onayı", false},
    };
    for (const Case& c : cases) {
        const ProvenanceText p = provenanceText(c.item);
        EXPECT_EQ(p.text, c.text);
        EXPECT_EQ(p.warning, c.warning) << c.text.toStdString();
    }
}
