/*
 * Exercises court cases from search to saved record: the brief, the entry form with its document,
 * the candidate scan and the home panel. The fixture points the court's host at a loopback server
 * and replaces the file dialogs and the link opener with recording ones, so a test decides the
 * answers and reads back the requests. Cases are saved as content items under a category node,
 * with their files in the document store, and the tests read both stores directly to check what a
 * click left behind. Screens are closed before the server and stores go away.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "agenda/case_candidate_service.h"
#include "agenda/legal_case_service.h"
#include "agenda/ui/case_candidates_screen.h"
#include "agenda/ui/home_cases_panel.h"
#include "agenda/ui/legal_case_brief.h"
#include "agenda/ui/legal_case_form_screen.h"
#include "core/box_store.h"
#include "core/document_store.h"
#include "kb/content_repository.h"
#include "kb/menu_repository.h"
#include "support/loopback_http_server.h"
#include "support/recording_file_dialogs.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "utils/clock.h"
#include "utils/platform/link_opener.h"

namespace davo {
namespace {

using test::click;
using test::findByKey;
using test::ScreenHarness;
using test::waitFor;
using testing::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

// The last day of a month, which matters in the scan test: six months earlier there is no 31st.
const QDateTime kNow(QDate(2026, 8, 31), QTime(10, 0));

// Gives the text of a label the user could see. A missing label and a hidden one both return
// "<yok>", so one comparison covers absence in either form.
QString shown(const QWidget* root, const QString& key) {
    ScreenHarness::settle();  // widgets added to a shown screen appear on the next turn
    auto* l = findByKey<QLabel>(root, key);
    return l && l->isVisibleTo(root->window()) ? l->text() : QStringLiteral("<yok>");
}

// Wraps the rows in the envelope of the search reply: a success mark under "metadata" and the list
// at data.data.
QByteArray decisions(const QJsonArray& data) {
    return QJsonDocument(QJsonObject{{"metadata", QJsonObject{{"FMTY", "SUCCESS"}}},
                                     {"data", QJsonObject{{"data", data}}}})
        .toJson(QJsonDocument::Compact);
}

struct LegalCaseScreensTest : test::ShellFixture {
    std::unique_ptr<ScreenHarness> harness;
    // Shared with the seam: a test queues the file to be picked and afterwards reads what the form
    // asked for.
    std::shared_ptr<testing::RecordingFileDialogs> dialogs =
        std::make_shared<testing::RecordingFileDialogs>();
    std::shared_ptr<RecordingLinkOpener> opener = std::make_shared<RecordingLinkOpener>();
    std::unique_ptr<LoopbackHttpServer> server = std::make_unique<LoopbackHttpServer>();

    void SetUp() override {
        ShellFixture::SetUp();
        Clock::setNow(kNow);
        // The store is static, so what an earlier test left is dropped first. The directory has to
        // be set before ensureOpen, or the files would not go to this test's folder.
        DocumentStore::reset();
        DocumentStore::setFilesDir(dir.filePath("davo_belgeler"));
        DocumentStore::ensureOpen();
        FileDialogSeam::setInstance(dialogs);
        LinkOpener::setInstance(opener);
        // Sends the decision search to the loopback server; the same base address then appears in
        // the links that the screens build.
        settings().put(QString("outside_probe_host:danistay"), server->base());
        harness = std::make_unique<ScreenHarness>(QSize(900, 900));
    }
    void TearDown() override {
        // Screens go first because they may still use the server and the dialogs. Clearing both
        // seams releases the recorders, so a later test does not meet them.
        harness.reset();
        server.reset();
        FileDialogSeam::setInstance(nullptr);
        LinkOpener::setInstance(nullptr);
        DocumentStore::reset();
        ShellFixture::TearDown();
    }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        // The file is closed when f goes out of scope, so its content is complete by the time the
        // caller uses the path.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Works for one-line and multi-line fields, since only the matching cast finds the key. A key
    // that names neither changes nothing and raises no error.
    static void setText(QWidget* root, const QString& key, const QString& text) {
        if (auto* line = findByKey<QLineEdit>(root, key)) line->setText(text);
        if (auto* box = findByKey<QPlainTextEdit>(root, key)) box->setPlainText(text);
    }
    static QList<ContentItem> saved() { return ContentRepository::boxItems(); }
};

// The parts of the brief depend on which fields are filled: a case with a result alone gets the
// badge and no text sections.
TEST_F(LegalCaseScreensTest, BriefShowsBadgesTextsAndNothingForAnEmptyCase) {
    LegalCase onlyResult;
    onlyResult.result = "Ret";
    LegalCaseBrief a(onlyResult);
    EXPECT_TRUE(findByKey(&a, "case-result-badge"));
    EXPECT_FALSE(findByKey(&a, "case-takeaways"));
    EXPECT_FALSE(findByKey(&a, "case-unrelated-note"));

    LegalCaseBrief empty{LegalCase()};
    EXPECT_TRUE(empty.isHidden());

    LegalCase unrelated;
    // The subject is unset, so the summary stands in its place, with the run of spaces and the
    // line break each reduced to one space. The takeaways lose their outer spaces.
    unrelated.summary = "Olay   özeti\nburada.";
    unrelated.takeaways = " Sonuç metni ";
    // The badge shows the part before the parenthesis, and the longer explanation goes into a
    // separate note.
    unrelated.relevanceLabel = "İlgisiz görünüyor (kelime metinde tesadüfen geçiyor)";
    LegalCaseBrief b(unrelated);
    EXPECT_FALSE(findByKey(&b, "case-result-badge"));
    EXPECT_EQ(findByKey<QLabel>(&b, "case-unrelated-badge-text")->text(), "İlgisiz görünüyor");
    EXPECT_EQ(findByKey<QLabel>(&b, "case-subject")->text(), "Olay özeti burada.");
    EXPECT_EQ(findByKey<QLabel>(&b, "case-takeaways")->text(), "Sonuç metni");
    EXPECT_TRUE(findByKey<QLabel>(&b, "case-unrelated-note")->text().contains("\"eczacı/eczane\" sözcüğü"));

    // Recognised in lower case too, and shown with the standard spelling. The explaining note
    // belongs to the unrelated label and is absent here.
    unrelated.relevanceLabel = "ilgisi şüpheli";
    LegalCaseBrief c(unrelated);
    EXPECT_EQ(findByKey<QLabel>(&c, "case-uncertain-badge-text")->text(), "İlgisi şüpheli");
    EXPECT_FALSE(findByKey(&c, "case-unrelated-note"));

    // The sheet's button closes it, then opens the record.
    bool opened = false;
    test::DialogScript script;
    QString title;
    script.then([&](QDialog& d) {
        title = test::DialogScript::textOf(d, "case-sheet-title");
        EXPECT_TRUE(d.findChild<LegalCaseBrief*>());
        test::DialogScript::pressButton(d, "dava-kaydi-ac");
    });
    unrelated.court = "Danıştay";
    // The call returns after the sheet has closed and the callback has run, so opened can be
    // checked at once.
    showLegalCaseBriefSheet(harness->window(), unrelated, [&] { opened = true; });
    EXPECT_TRUE(opened);
    EXPECT_EQ(title, "Danıştay");
}

TEST_F(LegalCaseScreensTest, FormNeedsCourtAndSavesUnderDisplayTitle) {
    auto* form = harness->push(new LegalCaseFormScreen);
    EXPECT_EQ(findByKey<QComboBox>(form, "lc-type")->currentText(), "Ceza Davaları");
    EXPECT_EQ(findByKey<QComboBox>(form, "lc-result")->currentIndex(), -1);
    // Spaces alone do not count as a court. The refused save must leave nothing behind, neither a
    // record nor a category node in the menu.
    setText(form, "lc-court", "   ");
    click(form, "lc-save");
    EXPECT_EQ(shown(form, "lc-court-hata"), "Mahkeme zorunlu");
    EXPECT_TRUE(saved().isEmpty());
    EXPECT_TRUE(MenuRepository::childrenOf(std::nullopt).isEmpty());

    // This form lies on top of the first one. The future finishes when it closes and carries the
    // screen's result, here a map with the id of the saved item.
    QFuture<QVariant> closed = harness->navigator()->push(form = new LegalCaseFormScreen);
    setText(form, "lc-court", "İstanbul 3. İdare Mahkemesi");
    setText(form, "lc-caseNo", "2024/10");
    setText(form, "lc-decisionNo", "2025/3");
    setText(form, "lc-summary", "Satır bir\nsatır iki");
    findByKey<QComboBox>(form, "lc-result")->setCurrentIndex(6);
    // setCurrentIndex does not emit activated, which Qt sends for a choice made by the user, so
    // the signal is raised by hand to let the form notice the choice.
    findByKey<QComboBox>(form, "lc-result")->activated(6);
    click(form, "lc-save");
    ASSERT_TRUE(waitFor([&] { return closed.isFinished(); }));
    ASSERT_EQ(saved().size(), 1);
    const ContentItem item = saved()[0];
    EXPECT_EQ(item.title, "İstanbul 3. İdare Mahkemesi · E. 2024/10 · K. 2025/3");
    EXPECT_EQ(closed.result().toMap().value("id"), item.id);
    // The case travels as text in the item's note; parsing it back shows that the line break in
    // the summary survived.
    const std::optional<LegalCase> back = LegalCase::tryParse(*item.noteText);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->result, "İptal");
    EXPECT_EQ(back->summary, "Satır bir\nsatır iki");
    // The item sits directly in its category: no further menu node is created for the case.
    EXPECT_EQ(MenuRepository::childrenOf(item.menuNodeId).size(), 0);
    EXPECT_EQ(MenuRepository::byId().value(item.menuNodeId).title, "Ceza Davaları");
}

TEST_F(LegalCaseScreensTest, FormDocumentsPickLimitsRemoveAndEmpty) {
    auto* form = harness->push(new LegalCaseFormScreen);
    EXPECT_EQ(findByKey<QPushButton>(form, "lc-pick")->text(), "Karar belgesi yükle");
    // 1536 bytes are 1.5 KB, which the form rounds to "2 KB".
    dialogs->answerOpen(writeFile("karar.pdf", QByteArray(1536, 'k')));
    click(form, "lc-pick");
    // The picker is opened without a file type filter and without a title of its own.
    EXPECT_TRUE(dialogs->requests[0].extensions.isEmpty());
    EXPECT_TRUE(dialogs->requests[0].title.isEmpty());
    EXPECT_EQ(shown(form, "lc-doc-title"), "karar.pdf");
    EXPECT_EQ(shown(form, "lc-doc-subtitle"), "2 KB · kaydedilince yüklenecek");
    EXPECT_EQ(findByKey<QPushButton>(form, "lc-pick")->text(), "Belgeyi değiştir");

    // 25 × 1024 × 1024 is 26214400, so a file of exactly that size is still accepted. One byte
    // more is refused below, and the earlier choice stays in place.
    form->takeDocument(QByteArray(26214400, 'a'), "tam.pdf");
    EXPECT_EQ(shown(form, "lc-doc-title"), "tam.pdf");
    dialogs->answerOpen(writeFile("buyuk.pdf", QByteArray(26214401, 'a')));
    click(form, "lc-pick");
    EXPECT_EQ(harness->snackTexts().last(), "Dosya çok büyük; en fazla 25 MB.");
    EXPECT_EQ(shown(form, "lc-doc-title"), "tam.pdf");

    // An empty file is taken, and refused on saving; the form stays and can save again.
    dialogs->answerOpen(writeFile("bos.pdf", QByteArray()));
    click(form, "lc-pick");
    EXPECT_EQ(shown(form, "lc-doc-subtitle"), "0 KB · kaydedilince yüklenecek");
    setText(form, "lc-court", "Danıştay");
    click(form, "lc-save");
    EXPECT_EQ(harness->snackTexts().last(), "Dosya boş.");
    // A refused save must not close the form or leave its button disabled, or the user would lose
    // what was typed.
    EXPECT_EQ(harness->navigator()->top(), form);
    EXPECT_TRUE(findByKey<QPushButton>(form, "lc-save")->isEnabled());

    click(form, "lc-doc-remove");
    // Dropping the document lets the save through. The blob store stays empty, so files that were
    // only picked are not written before a save succeeds.
    EXPECT_FALSE(findByKey(form, "lc-doc"));
    click(form, "lc-save");
    ASSERT_TRUE(waitFor([&] { return !saved().isEmpty(); }));
    EXPECT_FALSE(saved()[0].fileId);
    EXPECT_TRUE(DocumentStore::blobs().keys().isEmpty());
}

TEST_F(LegalCaseScreensTest, EditingKeepsOddResultAndRemovesTheStoredDocument) {
    LegalCase c;
    c.caseType = "Eski Tür";
    c.court = "Yargıtay";
    c.result = "Kısmen Ret";
    c.verdict = "Hüküm metni";
    c.relevanceLabel = "İlgisi şüpheli";
    ContentItem item = LegalCaseService().save(c, QByteArray("pdf"), QString("k.pdf"), std::nullopt, false);
    // Kept aside because item is overwritten after the save, and the old document's bytes are
    // looked up by this id.
    const QString docId = *item.fileId;

    QFuture<QVariant> closed = harness->navigator()->push(new LegalCaseFormScreen(item));
    auto* form = qobject_cast<LegalCaseFormScreen*>(harness->navigator()->top());
    ASSERT_TRUE(form);
    auto* result = findByKey<QComboBox>(form, "lc-result");
    // The stored result and type must be among the entries, odd or not; otherwise the boxes could
    // not show them and saving would replace them with something else.
    EXPECT_EQ(result->count(), 12);
    EXPECT_EQ(result->currentText(), "Kısmen Ret");
    auto* type = findByKey<QComboBox>(form, "lc-type");
    EXPECT_EQ(type->count(), 7);
    EXPECT_EQ(type->currentText(), "Eski Tür");
    EXPECT_EQ(shown(form, "lc-doc-subtitle"), "Kayıtlı belge");
    EXPECT_EQ(shown(form, "lc-doc-title"), "k.pdf");
    dialogs->answerOpen(writeFile("yeni.pdf", QByteArray("yeni")));
    click(form, "lc-pick");
    // Removing after a new pick drops both the new file and the stored one. The save then deletes
    // the old bytes, and the picked file never reaches the store.
    click(form, "lc-doc-remove");
    click(form, "lc-save");
    ASSERT_TRUE(waitFor([&] { return closed.isFinished(); }));
    item = saved()[0];
    EXPECT_FALSE(item.fileId);
    EXPECT_FALSE(DocumentStore::bytes(docId));
    EXPECT_TRUE(DocumentStore::blobs().keys().isEmpty());
    const std::optional<LegalCase> back = LegalCase::tryParse(*item.noteText);
    EXPECT_EQ(back->result, "Kısmen Ret");
    EXPECT_EQ(back->verdict, "Hüküm metni");  // not on the form, kept
    EXPECT_EQ(back->relevanceLabel, "İlgisi şüpheli");
}

TEST_F(LegalCaseScreensTest, AFailedWriteSaysSoAndLetsTheUserRetry) {
    auto* form = harness->push(new LegalCaseFormScreen);
    setText(form, "lc-court", "Danıştay");
    // A closed box makes the write fail. The form has to report the reason, stay open and offer
    // the save button again.
    BoxStore::box("content_items").close();
    click(form, "lc-save");
    ASSERT_FALSE(harness->snackTexts().isEmpty());
    EXPECT_TRUE(harness->snackTexts().last().startsWith("Kaydedilemedi: "));
    EXPECT_EQ(harness->navigator()->top(), form);
    EXPECT_TRUE(findByKey<QPushButton>(form, "lc-save")->isEnabled());
}

TEST_F(LegalCaseScreensTest, CandidatesScanIgnoreAndTransfer) {
    // The server answers by keyword: "eczane" fails and other words get three decisions. The
    // reader takes the first word of the list, which is enough because the two keywords arrive as
    // two separate requests.
    server->on("/aramalist", [](const LoopbackHttpServer::Request& r) {
        const QString term = QJsonDocument::fromJson(r.body)["data"]["andKelimeler"][0].toString();
        if (term == "eczane") return Reply::text("bakım", 503);
        // The dates lie on both sides of the six-month limit and have no leading zeros. The last
        // two rows name no chamber, so their cards show plain "Danıştay".
        return Reply::text(decisions(
            {QJsonObject{{"id", 11},
                         {"daireKurul", "10. Daire"},
                         {"esasNo", "2024/5"},
                         {"kararNo", "2025/9"},
                         {"kararTarihi", "4.3.2026"}},
             QJsonObject{
                 {"id", 12}, {"esasNo", "2024/6"}, {"kararNo", "2025/1"}, {"kararTarihi", "3.3.2026"}},
             QJsonObject{
                 {"id", 13}, {"esasNo", "2024/7"}, {"kararNo", "2025/2"}, {"kararTarihi", "2.3.2026"}}}));
    });
    auto* screen = harness->push(new CaseCandidatesScreen);
    EXPECT_EQ(shown(screen, "case-summary"), "Henüz tarama yapılmadı.");
    EXPECT_EQ(shown(screen, "case-empty"), "<yok>");

    // Commas and spaces leave no keyword, so no request may go out.
    test::typeInto(screen, "case-keywords", " , ,  ");
    click(screen, "case-search");
    EXPECT_TRUE(server->requests().isEmpty());

    // Spaces are trimmed and the empty piece after the last comma is dropped, which leaves two
    // keywords.
    test::typeInto(screen, "case-keywords", " eczacı ,eczane,");
    click(screen, "case-months-6");
    click(screen, "case-search");
    // Checked before the event loop turns: the button is blocked as soon as the scan starts, so a
    // second click cannot start another.
    EXPECT_FALSE(findByKey<QPushButton>(screen, "case-search")->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !screen->isBusy(); }));
    EXPECT_EQ(server->requests().size(), 2);
    // One failed keyword is reported by name, and the results of the other are still shown.
    EXPECT_EQ(shown(screen, "case-error-eczane"), "\"eczane\" için arama başarısız: Sunucu 503 döndürdü.");
    EXPECT_EQ(shown(screen, "case-summary"), "2 karar · 2 yeni · son tarama 31.08.2026 10:00");
    // Six months back from 31 August is the 31st of February, 3 March: that day stays, 2 March goes.
    EXPECT_EQ(shown(screen, "case-numbers-0"), "E. 2024/5 · K. 2025/9 · 04.03.2026");
    EXPECT_EQ(shown(screen, "case-court-1"), "Danıştay");

    // An ignored decision stays in the total but no longer counts as new. Its card disappears, so
    // the second decision moves up to index 0.
    click(screen, "case-ignore-0");
    EXPECT_EQ(shown(screen, "case-summary"), "2 karar · 1 yeni · son tarama 31.08.2026 10:00");
    EXPECT_EQ(shown(screen, "case-court-0"), "Danıştay");
    EXPECT_EQ(CaseCandidateService::instance().newCount(), 1);

    click(screen, "case-transfer-0");
    auto* form = qobject_cast<LegalCaseFormScreen*>(harness->navigator()->top());
    ASSERT_TRUE(form);
    EXPECT_EQ(findByKey<QComboBox>(form, "lc-type")->currentText(),
              "İdari Davalar (SGK, İl Sağlık Müdürlüğü, TİTCK)");
    EXPECT_EQ(findByKey<QLineEdit>(form, "lc-title")->text(), "Danıştay, E. 2024/6, K. 2025/1");
    EXPECT_EQ(findByKey<QLineEdit>(form, "lc-court")->text(), "Danıştay");
    // The source line holds the decision's id and the keyword that found it, with "ı" written as
    // its UTF-8 bytes %C4%B1.
    EXPECT_EQ(findByKey<QPlainTextEdit>(form, "lc-source")->toPlainText(),
              "Danıştay Karar Arama: " + server->base() + "/getDokuman?id=12&arananKelime=eczac%C4%B1");
    EXPECT_EQ(form->workingCase().decisionDate, QDate(2026, 3, 3));
    // The form is closed without saving. The candidate still counts as seen from the moment of the
    // transfer, although no record exists.
    harness->navigator()->popScreen(form);
    ScreenHarness::settle();
    EXPECT_EQ(CaseCandidateService::instance().newCount(), 0);
    EXPECT_TRUE(saved().isEmpty());
    EXPECT_EQ(shown(screen, "case-empty"), "Gösterilecek yeni aday yok.");
    EXPECT_EQ(shown(screen, "case-summary"), "2 karar · 0 yeni · son tarama 31.08.2026 10:00");

    // Bringing the seen ones back restores the first order, so index 0 is decision 11 again.
    // Neither the "new" mark nor the ignore button is offered for it.
    findByKey<QCheckBox>(screen, "case-show-seen")->setChecked(true);
    EXPECT_TRUE(findByKey(screen, "case-card-1"));
    EXPECT_FALSE(findByKey(screen, "case-ignore-0"));
    EXPECT_FALSE(findByKey(screen, "case-new-0"));
    click(screen, "case-open-0");
    ASSERT_EQ(opener->openedUrls.size(), 1);
    EXPECT_EQ(opener->openedUrls[0].toString(QUrl::FullyEncoded),
              server->base() + "/getDokuman?id=11&arananKelime=eczac%C4%B1");
}

TEST_F(LegalCaseScreensTest, HomePanelRows) {
    // Builds a new panel for each state, so the counts are read from the settings and records as
    // they stand at that moment.
    auto panelOf = [&] { return harness->push(new HomeCasesPanel); };
    QWidget* alone = panelOf();
    EXPECT_EQ(shown(alone, "home-cases-scan-text"), "Danıştay'da yeni karar tara");
    EXPECT_EQ(shown(alone, "home-cases-total"), "<yok>");
    click(alone, "home-cases-scan");
    EXPECT_TRUE(qobject_cast<CaseCandidatesScreen*>(harness->navigator()->top()));

    // Two cached decisions and no seen list make two new candidates; their row takes the place of
    // the scan row.
    settings().put(QString("cases:cache"), QString(R"([{"id":"1"},{"id":"2"}])"));
    QWidget* candidates = panelOf();
    EXPECT_EQ(shown(candidates, "home-cases-total"), "0 karar");
    EXPECT_EQ(shown(candidates, "home-cases-candidates-text"), "2 yeni aday karar (Danıştay)");
    EXPECT_FALSE(findByKey(candidates, "home-cases-scan"));
    EXPECT_FALSE(findByKey(candidates, "home-cases-category-0"));

    // Seen entries are the source name and the id joined by a colon. With both listed nothing is
    // new, and the scan row returns.
    settings().put(QString("cases:seen"), QStringList{"danistay:1", "danistay:2"});
    LegalCase c;
    c.court = "Danıştay";
    c.caseType = "Ceza Davaları";
    c.relevanceLabel = "İlgisiz görünüyor";
    LegalCaseService().save(c, std::nullopt, std::nullopt, std::nullopt, false);
    // The same case under a type outside the known categories. It is stored too, but the total,
    // the unrelated note and the category row below each count one.
    c.caseType = "Eski Tür";
    LegalCaseService().save(c, std::nullopt, std::nullopt, std::nullopt, false);
    QWidget* counted = panelOf();
    EXPECT_EQ(shown(counted, "home-cases-total"), "1 karar");
    EXPECT_EQ(shown(counted, "home-cases-unrelated"),
              "1 kayıt otomatik taramadan geldi ve eczacılıkla ilgisiz görünüyor.");
    EXPECT_EQ(shown(counted, "home-cases-category-0-count"), "1");
    EXPECT_FALSE(findByKey(counted, "home-cases-category-1"));
    EXPECT_TRUE(findByKey(counted, "home-cases-scan"));
}

TEST_F(LegalCaseScreensTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    LegalCase c;
    c.court = "Danıştay 10. Daire";
    c.caseType = "İdari Davalar (SGK, İl Sağlık Müdürlüğü, TİTCK)";
    c.result = "İptal";
    c.takeaways =
        "Eczane ruhsatının devrinde il sağlık müdürlüğünün ek belge istemesi hukuka aykırı bulundu.";
    c.subject = "Ruhsat devrinde istenen belgeler.";
    c.relevanceLabel = "İlgisi şüpheli";
    LegalCaseService().save(c, std::nullopt, std::nullopt, std::nullopt, false);
    // The two raw literals are joined into one JSON text. The second decision has neither date nor
    // numbers, so the picture also shows a sparse card.
    settings().put(
        QString("cases:cache"),
        QString(R"([{"id":"1","c":"Danıştay 10. Daire","e":"2024/5","k":"2025/9",)"
                R"("d":"2026-03-03T00:00:00.000","w":"eczacı"},{"id":"2","c":"Danıştay","w":"eczane"}])"));
    settings().put(QString("cases:at"), kNow.toString(Qt::ISODate));
    // The panel and the brief sit in a column as the home screen and the sheet hold them.
    auto column = [](QWidget* inside) {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        v->setContentsMargins(16, 12, 16, 16);
        v->addWidget(inside);
        v->addStretch(1);
        return page;
    };
    harness->push(column(new HomeCasesPanel));
    test::saveScreenshots(harness->window(), "dava_ana_panel", 420);
    harness->push(new CaseCandidatesScreen);
    test::saveScreenshots(harness->window(), "dava_adaylari", 900);
    // No existing item is passed, just a draft, so the form opens as a new record with its fields
    // already filled.
    harness->push(new LegalCaseFormScreen(std::nullopt, c));
    test::saveScreenshots(harness->window(), "dava_formu", 900);
    harness->push(column(new LegalCaseBrief(c)));
    test::saveScreenshots(harness->window(), "dava_ozeti", 400);
}

}  // namespace
}  // namespace davo
