#include <algorithm>
#include <stdexcept>

#include "agenda/legal_case.h"
#include "agenda/legal_case_service.h"
#include "clinical/drug_identity.h"
#include "clinical/interaction_rules.h"
#include "core/app_settings.h"
#include "core/document_store.h"
#include "drugs/paid_drug.h"
#include "kb/code_titles.h"
#include "kb/menu_fill.h"
#include "kb/menu_seed_service.h"
#include "kb/note_field_tables.h"
#include "kb/note_format.h"
#include "kb/note_versions.h"
#include "kb/recent_changes.h"
#include "sample-pack/sample_pack_loader.h"
#include "support/drug_data.h"
#include "support/knowledge_fixture.h"
#include "utils/turkish_text.h"

using namespace davo;

namespace {

struct SamplePackTest : davo::testing::KnowledgeFixture {
    void SetUp() override {
        KnowledgeFixture::SetUp();
        DocumentStore::reset();
        DocumentStore::setFilesDir(dir.path() + "/davo_belgeler");
        openBoxes();
    }
    void TearDown() override {
        MenuFill::resetForTests();
        DocumentStore::reset();
        KnowledgeFixture::TearDown();
    }
    static QStringList titles(const QList<MenuNode>& nodes) {
        QStringList out;
        for (const MenuNode& n : nodes) out << n.title;
        return out;
    }
};

}  // namespace

TEST_F(SamplePackTest, LoadsTheTreeItsSpecialBranchesAndItsCodeList) {
    const samplepack::SamplePackCounts counts = samplepack::loadSamplePack();
    EXPECT_EQ(counts.version, "2026.12.15-ornek");
    EXPECT_EQ(counts.codes, 7);
    EXPECT_EQ(counts.files, 2);  // one embedded, one fetched on first opening
    EXPECT_EQ(MenuRepository::all()->size(), counts.menus);

    EXPECT_EQ(
        titles(MenuRepository::childrenOf(std::nullopt)),
        QStringList({"KOD LİSTELERİ", "REÇETE VE DAĞITIM", "KLİNİK VERİLER", "DİLEKÇE VE FORM ŞABLONLARI",
                     "HUKUK", "KÜTÜPHANE VE KAYNAKLAR", "SSS", "BİLİMSEL"}));
    // The cases sit where a saved case goes: HUKUK › ECZACI DAVALARI › its category.
    EXPECT_EQ(menuPathLabel("smp-dava-idari", MenuRepository::byId()),
              "HUKUK › ECZACI DAVALARI › İdari Davalar (SGK, İl Sağlık Müdürlüğü, TİTCK)");
    const MenuNodeMap nodes = MenuRepository::byId();
    EXPECT_EQ(menuPathLabel("b5a4e422-f6a1-4da3-9888-b295805d65b6", nodes),
              "KOD LİSTELERİ › SGK Etken Madde Kod Listesi (03.01.2011)");
    EXPECT_EQ(nodes.value("8800421f-5a17-4217-bd12-7cde5abea72f").title,
              "MEDULA Tesis Kodları — 2007 listesinden doğrulanmamış tesisler");
    EXPECT_EQ(titles(MenuRepository::childrenOf("smp-recete-dagitim")),
              QStringList({"MAJİSTRAL", "İLAÇ VERİTABANI"}));

    // The main groups and chapters sit under nodes named after their classification.
    const QList<ContentItem> atc = ContentRepository::itemsOf("smp-kod-atc");
    const QList<ContentItem> icd10 = CodeListStore::itemsFor("smp-kod-icd10");
    ASSERT_EQ(atc.size(), 14);
    ASSERT_EQ(icd10.size(), 6);
    EXPECT_EQ(atc.first().title, "A - Sindirim sistemi ve metabolizma");
    EXPECT_EQ(icd10.last().title, "K00-K93 - Sindirim sistemi hastalıkları");
    EXPECT_EQ(ContentRepository::itemsOf("smp-kod-atc-icd").size(), 1);  // the source note
}

TEST_F(SamplePackTest, EveryNoteSaysItIsSampleContent) {
    samplepack::loadSamplePack();
    int notes = 0, links = 0, documents = 0;
    bool labelled = false, petition = false, legislation = false, picture = false;
    for (const ContentItem& c : ContentRepository::boxItems()) {
        switch (c.type) {
            case ContentType::note:
                ++notes;
                EXPECT_TRUE(c.noteText && c.noteText->contains("örnek veri")) << c.id.toStdString();
                labelled = labelled || c.noteText->startsWith("§§LAB§§\n");
                for (const QString& line : c.noteText->split('\n'))
                    picture = picture || parseNoteImageLine(line).has_value();
                petition = petition ||
                           (c.menuNodeId == "smp-dilekce-sablonlari" && c.noteText->contains("[TARİH]") &&
                            c.noteText->contains("[Evet / Hayır]") && c.noteText->contains("| Sıra |"));
                if (c.noteText->count('\n') + 1 >= 120 && c.noteText->contains("MADDE 1 –"))
                    legislation = true;
                break;
            case ContentType::link:
                ++links;
                EXPECT_TRUE(c.linkUrl && c.linkUrl->startsWith("https://")) << c.id.toStdString();
                break;
            case ContentType::document:
                ++documents;
                break;
        }
    }
    EXPECT_GE(notes, 15);
    EXPECT_EQ(links, 2);
    EXPECT_EQ(documents, 2);
    EXPECT_TRUE(labelled);
    EXPECT_TRUE(picture);
    EXPECT_TRUE(petition);
    EXPECT_TRUE(legislation);

    // The document's bytes and its extracted text are in the document store.
    EXPECT_TRUE(DocumentStore::bytes("smp-belge-ornek")->startsWith("%PDF-1.4"));
    EXPECT_EQ(DocumentStore::loadSearchTexts().value("smp-belge-ornek"),
              "DAVO ornek belge - Bu belge ornek veridir.");
}

TEST_F(SamplePackTest, CasesCodeListLeavesAndInteractionsHaveContent) {
    samplepack::loadSamplePack();
    // A case note in a standard category of the case branch, readable as a case.
    EXPECT_TRUE(LegalCaseService::isInArchive("smp-dava-idari"));
    const QList<ContentItem> cases = ContentRepository::itemsOf("smp-dava-idari");
    ASSERT_EQ(cases.size(), 1);
    const std::optional<LegalCase> legal = LegalCase::tryParse(*cases[0].noteText, cases[0].title);
    ASSERT_TRUE(legal);
    EXPECT_EQ(legal->caseType, LegalCase::caseCategories().at(2));
    EXPECT_EQ(legal->decisionDate, QDate(2026, 12, 1));

    // The chapters open as codes of their classification and the main groups as notes with a
    // source, neither as an empty note.
    EXPECT_EQ(codeTreeOfItem(*CodeListStore::byId("smp-kod-i00-i99")), CodeTree::icd10);
    for (const ContentItem& group : ContentRepository::itemsOf("smp-kod-atc")) {
        EXPECT_TRUE(group.noteText && group.noteText->startsWith(group.title)) << group.id.toStdString();
        EXPECT_TRUE(group.source && !group.source->isEmpty()) << group.id.toStdString();
    }

    // Both standard code-list leaves open to something.
    EXPECT_FALSE(ContentRepository::itemsOf("smp-sgk-etken-a").isEmpty());
    EXPECT_FALSE(ContentRepository::itemsOf("smp-usp").isEmpty());

    // The pair the mechanism tables flag has a sourced note rule too.
    const QList<InteractionRule> rules =
        buildInteractionRules(*MenuRepository::all(), ContentRepository::boxItems());
    const auto warfarinIbuprofen = std::find_if(rules.begin(), rules.end(), [](const InteractionRule& r) {
        return r.sideA == foldSearch("Varfarin") && r.sideB == foldSearch("İbuprofen");
    });
    ASSERT_NE(warfarinIbuprofen, rules.end());
    EXPECT_TRUE(warfarinIbuprofen->isSourced());
    EXPECT_EQ(warfarinIbuprofen->severity, InteractionSeverity::d);

    // The shipped products meet it: the warfarin on the market (WARFMADIN) as well as COUMADIN,
    // each with BRUFEN.
    const auto product = [](const QString& barcode) {
        for (const QVariantMap& d : davo::test::drugData().drugs)
            if (d.value("barcode").toString() == barcode) return PaidDrug::fromMap(d);
        throw std::runtime_error("no product " + barcode.toStdString());
    };
    const PaidDrug brufen = product("8699548094408");
    for (const char* warfarin : {"8699502014121", "8699502013384"}) {
        SCOPED_TRACE(warfarin);
        const QList<InteractionHit> hits =
            checkInteractions({identityOf(product(warfarin)), identityOf(brufen)}, rules);
        EXPECT_TRUE(std::any_of(hits.begin(), hits.end(),
                                [&](const InteractionHit& h) { return h.rule.id == warfarinIbuprofen->id; }));
    }
}

// The checker believes the shipped substances: a product meets the rules of what it contains, and
// none of a part a look-alike brand, a shared code or a contradicted licensed text would lend it.
TEST_F(SamplePackTest, ShippedProductsMeetTheRulesOfTheirOwnSubstancesOnly) {
    samplepack::loadSamplePack();
    const QList<InteractionRule> rules =
        buildInteractionRules(*MenuRepository::all(), ContentRepository::boxItems());
    const auto identity = [](const QString& barcode) {
        for (const QVariantMap& d : davo::test::drugData().drugs)
            if (d.value("barcode").toString() == barcode) return identityOf(PaidDrug::fromMap(d));
        throw std::runtime_error("no product " + barcode.toStdString());
    };
    const auto names = [](const InteractionRule& r, const char* word) {
        return r.sideA.contains(QLatin1String(word)) || r.sideB.contains(QLatin1String(word));
    };
    const auto meets = [&](const QList<InteractionHit>& hits, const char* word) {
        return std::any_of(hits.begin(), hits.end(),
                           [&](const InteractionHit& h) { return names(h.rule, word); });
    };
    ASSERT_TRUE(std::any_of(rules.begin(), rules.end(),
                            [&](const InteractionRule& r) { return names(r, "amlodipin"); }));
    ASSERT_TRUE(std::any_of(rules.begin(), rules.end(),
                            [&](const InteractionRule& r) { return names(r, "siprofloksasin"); }));

    const DrugIdentity zocor = identity("8699636090503");
    const DrugIdentity warfmadin = identity("8699502014121");
    // ROSUCOR 10 MG 28 with ZOCOR: rosuvastatin, so no amlodipine rule.
    EXPECT_FALSE(meets(checkInteractions({identity("8697933090035"), zocor}, rules), "amlodipin"));
    // METCEF 1 G IM/IV (ceftriaxone) with WARFMADIN: no ciprofloxacin rule.
    EXPECT_FALSE(meets(checkInteractions({identity("8680199013481"), warfmadin}, rules), "siprofloksasin"));

    const auto paracetamolRules = [&](const char* barcode) {
        const QList<InteractionRule> own = rulesForDrug(identity(barcode), rules);
        return std::count_if(own.begin(), own.end(),
                             [&](const InteractionRule& r) { return names(r, "parasetamol"); });
    };
    // PAROL PLUS meets the paracetamol rule; CAFERGOT and BUSCOPAN dragées do not.
    EXPECT_GT(paracetamolRules("8699717010116"), 0);
    for (const char* barcode : {"8699504010305", "8699708011467", "8699693120014", "8699502121201"})
        EXPECT_EQ(paracetamolRules(barcode), 0) << barcode;
}

TEST_F(SamplePackTest, FieldTablesReadAsTheScreensReadThemAndTextsAreTurkishLowerCase) {
    samplepack::loadSamplePack();
    const QList<ContentItem> items = ContentRepository::boxItems();
    const auto list = std::find_if(items.begin(), items.end(),
                                   [](const ContentItem& c) { return c.id == "smp-kaynak-tablo"; });
    ASSERT_TRUE(list != items.end() && list->noteText);
    const QList<LabelledField> fields = parseLabelledFields(*list->noteText);
    const QList<FieldSegment> segments = segmentFields(fields);
    const auto table =
        std::find_if(segments.begin(), segments.end(), [](const FieldSegment& s) { return s.table; });
    ASSERT_NE(table, segments.end());
    EXPECT_EQ(table->table->header, (QStringList{"Konu", "Tür", "Dil", "Durum"}));
    EXPECT_EQ(table->table->rows.size(), 3);
    // The other path: bullet lines within one value.
    const auto sections = std::find_if(fields.begin(), fields.end(),
                                       [](const LabelledField& f) { return f.label == "Bölümler"; });
    ASSERT_NE(sections, fields.end());
    const QList<ValueBlock> blocks = splitValueBlocks(sections->value);
    ASSERT_EQ(blocks.size(), 2);
    ASSERT_TRUE(blocks[1].table);
    EXPECT_EQ(blocks[1].table->header, (QStringList{"Bölüm", "Sayfa"}));

    // No text carries the combining dot a non-Turkish lower case leaves after "i" ("i̇buprofen").
    const QChar dot(0x0307);
    for (const ContentItem& c : items) {
        EXPECT_FALSE(c.title.contains(dot)) << c.id.toStdString();
        EXPECT_FALSE(c.noteText.value_or(QString()).contains(dot)) << c.id.toStdString();
    }
    for (const MenuNode& m : *MenuRepository::all())
        EXPECT_FALSE(m.title.contains(dot)) << m.id.toStdString();
}

TEST_F(SamplePackTest, SeedingAndFillSummaryOverTheSample) {
    samplepack::loadSamplePack();
    BoxStore::openBox("be_settings");
    // The sample brings "MAJİSTRAL" and both code-list leaves already; every other standard node
    // is made.
    const MenuSeedResult seeded = MenuSeedService::run();
    EXPECT_EQ(seeded.createdCount, 36);
    EXPECT_TRUE(seeded.missingRoots.isEmpty());

    const FillSummary& fill = MenuFill::summary();
    // The sequential-distribution branch (25 menus) and the code-list branches of the sample
    // (10 menus named or under ICD-10, ICD-11 and ATC) are exempt; the other new menus are empty.
    EXPECT_EQ(fill.menuCount, MenuRepository::all()->size() - 25 - 10);
    QStringList empty;
    for (const EmptyBranch& b : fill.emptyBranches) empty << b.crumb + " › " + b.node.title;
    EXPECT_FALSE(empty.join("|").contains("SGK ETKEN MADDE KOD LİSTESİ"));
    EXPECT_FALSE(empty.join("|").contains("USP SINIFLANDIRMA"));
    EXPECT_FALSE(empty.join("|").contains("SIRALI"));
}

TEST_F(SamplePackTest, BadPacksAreRefused) {
    const QList<std::pair<QByteArray, QString>> cases = {
        {"", "Veri paketi boş."},
        {"{\"format\":\"baska\",\"version\":\"1\"}\n", "Bu bir DAVO veri paketi değil."},
        {"{\"format\":\"davo-data-pack\",\"version\":\"1\"}\nnot json\n",
         "Veri paketi bozuk: geçersiz satır."},
        {"{\"format\":\"davo-data-pack\",\"version\":\"1\",\"counts\":{\"menus\":2}}\n"
         "{\"k\":\"m\",\"v\":{\"id\":\"a\",\"title\":\"A\"}}\n",
         "Veri paketi eksik: kayıt sayıları başlıkla uyuşmuyor."},
    };
    for (const auto& [text, message] : cases) {
        const QString path = dir.path() + "/bad.ndjson";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        try {
            samplepack::loadSamplePack(path);
            ADD_FAILURE() << message.toStdString();
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), message);
        }
    }
}

TEST_F(SamplePackTest, TheRegulationCarriesTwoEarlierEditionsForTheVersionsScreens) {
    DataBox& versions = BoxStore::openBox(NoteVersions::kBoxName);
    samplepack::loadSamplePack();
    const QList<NoteVersion> earlier = NoteVersions::of(versions, "smp-yonetmelik");
    ASSERT_EQ(earlier.size(), 2);
    const QList<ContentItem> items = ContentRepository::boxItems();
    const auto regulation = std::find_if(items.begin(), items.end(),
                                         [](const ContentItem& c) { return c.id == "smp-yonetmelik"; });
    ASSERT_NE(regulation, items.end());
    const QString now = *regulation->noteText;
    // Newest first: the second edition lacks the present wording of one article, the first also
    // the added article; both are sample text.
    EXPECT_EQ(earlier[0].at, QDateTime(QDate(2026, 11, 24), QTime(14, 15)));
    EXPECT_TRUE(earlier[0].text.contains("Ek Madde 1"));
    EXPECT_FALSE(earlier[1].text.contains("Ek Madde 1"));
    for (const NoteVersion& v : earlier) {
        EXPECT_NE(v.text, now);
        EXPECT_TRUE(v.text.contains("örnek veri"));
    }

    // "Ne Değişti" lists both moments over the whole period.
    const QList<NoteChange> changes =
        buildRecentChanges(items, false, MenuRepository::byId(), NoteVersions::allStamps(versions), 0);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0].item.id, "smp-yonetmelik");
    EXPECT_EQ(changes[0].previousLength, earlier[0].text.size());
}
