/*
 * Drives the pack installer from bytes to stored records: a test builds a pack with
 * DataPackWriter, feeds it in chunks into real boxes in a temporary folder, then inspects boxes,
 * documents and progress calls. The options choose between a full pack, which clears out published
 * data it does not carry, a delta tied to a starting version, and an extra confined to one root
 * menu. Records are written while the pack is read, and deletions wait until the counts agree,
 * which is why the failure tests look for an old record that must still be there.
 */
#include "datapacks/data_pack_installer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "core/box_store.h"
#include "core/document_store.h"
#include "core/ordered_record.h"
#include "datapacks/data_pack_errors.h"
#include "datapacks/data_pack_writer.h"
#include "support/run_task.h"
#include "support/watching_box.h"

namespace davo {
namespace {

using davo::testing::runTask;

// The result wraps an OrderedRecord, which suits the writer. Tests that put a record straight into
// a box convert it to plain values first, with toMap() or plainValue().
QVariant rec(std::initializer_list<std::pair<QString, QVariant>> members) {
    OrderedRecord r;
    for (const auto& [k, v] : members) r.set(k, v);
    return QVariant::fromValue(r);
}

// A missing parent is written as an explicit null, while isPublished is left out unless given. The
// difference matters: a menu without the member counts as published, and only an explicit false
// makes it a local draft. The title is the id in capitals, which the UTF-8 test uses to find its
// place in the text.
QVariant menu(const QString& id, const QVariant& parent = {}, std::optional<bool> published = std::nullopt) {
    OrderedRecord r;
    r.set("id", id);
    r.set("title", id.toUpper());
    r.set("parentId", parent.isValid() ? parent : QVariant::fromValue(nullptr));
    if (published) r.set("isPublished", *published);
    return QVariant::fromValue(r);
}

// fileId ties the item to a document; when documents are cleaned up, one whose item has gone is
// removed too.
QVariant item(const QString& id, const QString& menuId, const QVariant& fileId = {}) {
    return rec({{"id", id},
                {"menuNodeId", menuId},
                {"type", "note"},
                {"title", id},
                {"fileId", fileId.isValid() ? fileId : QVariant::fromValue(nullptr)}});
}

QVariant drug(const QString& barcode) {
    return rec({{"barcode", barcode}, {"name", "İLAÇ " + barcode}});
}

// The box pointers are borrowed from BoxStore and end with closeAll(). The document store works on
// the same content_files box that `files` points to, with its bytes in a folder beside the boxes.
struct InstallerTest : ::testing::Test {
    QTemporaryDir dir;
    DataBox* menus = nullptr;
    DataBox* contents = nullptr;
    DataBox* codes = nullptr;
    DataBox* drugs = nullptr;
    DataBox* meta = nullptr;
    DataBox* versions = nullptr;
    DataBox* files = nullptr;
    std::unique_ptr<DocumentBlobStore> docs;
    QList<std::pair<qint64, qint64>> progress;

    void SetUp() override {
        BoxStore::init(dir.path());
        menus = &BoxStore::openBox("menu_nodes");
        contents = &BoxStore::openBox("content_items");
        codes = &BoxStore::openBox("code_lists");
        drugs = &BoxStore::openBox("paid_drugs");
        meta = &BoxStore::openBox("paid_drug_meta");
        versions = &BoxStore::openBox("content_versions");
        files = &BoxStore::openBox("content_files");
        // The folder is created before the document store is given its path.
        QDir().mkpath(dir.path() + "/belgeler");
        docs = std::make_unique<DocumentBlobStore>(*files, dir.path() + "/belgeler");
    }
    void TearDown() override { BoxStore::closeAll(); }

    // Runs one install to its end. The boxes go by position and share one type, so swapping two of
    // them would still compile. `roots` names menus whose subtrees must survive, and `progress` is
    // cleared first, so it holds the calls of the latest install only.
    DataPackInstallSummary install(const QByteArray& gz, DataPackInstallOptions options = {},
                                   QSet<QString> roots = {}, bool withVersions = true) {
        progress.clear();
        return runTask(installDataPack(
            chunkedBytes(gz), *codes, *contents, *drugs, *meta, *docs, *menus,
            [this](qint64 done, qint64 total) {
                progress.append({done, total});
            },
            std::move(roots), withVersions ? versions : nullptr, std::move(options)));
    }
    // The message of the failure of an install, or "" when it succeeded.
    QString failure(const QByteArray& gz, DataPackInstallOptions options = {}, QSet<QString> roots = {}) {
        // Format errors give their bare message, the other two a prefix, so an expected text also
        // fixes the exception type. An exception of another type escapes and fails the test.
        try {
            install(gz, std::move(options), std::move(roots));
        } catch (const DataPackFormatError& e) {
            return e.message();
        } catch (const DataPackDecodeError& e) {
            return "decode: " + e.message();
        } catch (const DataPackTypeError& e) {
            return "type: " + e.message();
        }
        return {};
    }
    static QStringList keys(const DataBox& box) {
        QStringList out;
        for (const QVariant& k : box.keys()) out << k.toString();
        return out;
    }
    // A stale published menu that every failing install must leave in place.
    void seedStale() { menus->put("stale", menu("stale").value<OrderedRecord>().toMap()); }
};

TEST_F(InstallerTest, FullPackFillsEveryBox) {
    DataPackWriter w("2026.10.01");
    w.menu(menu("m1"));
    w.menu(menu("m2", "m1"));
    w.content(item("c1", "m2", "doc1"));
    w.drug(drug("8690000000001"));
    w.record("dm", rec({{"updatedAt", "2026-10-01"}}));
    w.codeList("m2", {"A00", "Kolera"});
    w.versions("c1", QVariantList{rec({{"at", "2026-01-01"}, {"text", "eski"}})});
    w.document("doc1", "PDF-BYTES", "belge.pdf", "aranan metin");
    // A remote document carries only its description: the install stores the address and fetches
    // nothing, so no bytes are present afterwards. The fractional size 1234.9 is cut to 1234, not
    // rounded.
    w.record("fr", rec({{"id", "doc2"},
                        {"url", "https://veri.example/doc2.pdf"},
                        {"sha256", QString(64, 'a')},
                        {"name", "uzak.pdf"},
                        {"size", 1234.9}}));

    const DataPackInstallSummary s = install(w.gzip());
    EXPECT_EQ(s.header.version, "2026.10.01");
    EXPECT_EQ(s.menus, 2);
    EXPECT_EQ(s.contents, 1);
    EXPECT_EQ(s.drugs, 1);
    EXPECT_EQ(menus->get("m2").toMap().value("parentId").toString(), "m1");
    EXPECT_EQ(contents->get("c1").toMap().value("fileId").toString(), "doc1");
    EXPECT_EQ(drugs->get("8690000000001").toMap().value("name").toString(), "İLAÇ 8690000000001");
    // The metadata record has no id of its own and is stored under the fixed key "meta".
    EXPECT_EQ(meta->get("meta").toMap().value("updatedAt").toString(), "2026-10-01");
    EXPECT_EQ(codes->get("m2").toStringList(), (QStringList{"A00", "Kolera"}));
    EXPECT_EQ(versions->get("c1").toList().value(0).toMap().value("text").toString(), "eski");

    const QVariantMap embedded = *docs->raw("doc1");
    EXPECT_EQ(embedded.value("name").toString(), "belge.pdf");
    // The size is taken from the content: "PDF-BYTES" has 9 bytes.
    EXPECT_EQ(embedded.value("size").toLongLong(), 9);
    EXPECT_EQ(embedded.value("text").toString(), "aranan metin");
    EXPECT_FALSE(embedded.contains("bytes"));  // moved into the documents folder
    // raw() shows the record as the box holds it, while read() adds the bytes from the folder.
    EXPECT_EQ(docs->read("doc1")->value("bytes").toByteArray(), "PDF-BYTES");
    const QVariantMap remote = *docs->raw("doc2");
    EXPECT_EQ(remote.value("size").toLongLong(), 1234);
    EXPECT_EQ(remote.value("url").toString(), "https://veri.example/doc2.pdf");
    EXPECT_FALSE(docs->hasBytes("doc2"));
    // Nine records were written but the total is 5, so not every kind counts towards progress; a
    // metadata record adds nothing, as the zero total test shows.
    EXPECT_EQ(progress, (QList<std::pair<qint64, qint64>>{{5, 5}}));
}

TEST_F(InstallerTest, EveryInstallerMessage) {
    auto full = [](auto fill) {
        DataPackWriter w("v2");
        fill(w);
        return w.gzip();
    };
    // Builds a well-formed delta from v1 to v2 that promises one menu and nothing else at the end.
    // `fill` runs after the header is set, so a case can override a member.
    auto delta = [](auto fill, const QString& from = "v1") {
        DataPackWriter w("v2");
        w.header.set("format", "davo-data-pack-delta");
        w.header.set("from", from);
        w.header.set("result", rec({{"menus", 1}, {"contents", 0}, {"codes", 0}, {"drugs", 0}}));
        fill(w);
        return w.gzip();
    };
    auto extraHeader = [](DataPackWriter& w, const QString& root) {
        w.header.set("extra", rec({{"id", "ek1"}, {"root", root}}));
    };
    auto none = [](DataPackWriter&) {};
    const QString longId(65, 'a');
    // The first option is the version a delta must start from, the second the root menu an extra
    // must name. With both empty the pack is taken as a full one.
    const DataPackInstallOptions asDelta{QString("v1"), std::nullopt};
    const DataPackInstallOptions asExtra{std::nullopt, QString("root")};

    struct Case {
        const char* name;
        QByteArray pack;
        DataPackInstallOptions options;
        QString message;
    };
    const QList<Case> cases = {
        {"not json",
         full([](DataPackWriter& w) { w.rawLine("{\"k\":"); }),
         {},
         "Veri paketi bozuk: geçersiz satır."},
        {"not an object",
         full([](DataPackWriter& w) { w.rawLine("[1,2]"); }),
         {},
         "Veri paketi bozuk: satır bir nesne değil."},
        {"full offered as delta", full(none), asDelta, "Bu bir DAVO fark paketi değil."},
        {"record line first",
         gzipBytes("{\"k\":\"m\",\"v\":{\"id\":\"x\"}}\n"),
         {},
         "Bu bir DAVO veri paketi değil."},
        {"record line first, as delta", gzipBytes("{\"k\":\"c\",\"v\":{\"id\":\"x\"}}\n"), asDelta,
         "Bu bir DAVO fark paketi değil."},
        {"delta for another version", delta(none, "v0"), asDelta,
         "Fark paketi bu cihazdaki sürüm için değil; uygulanmadı."},
        {"delta without result", full([](DataPackWriter& w) {
             // The header is set by hand because the delta helper always supplies a result.
             w.header.set("format", "davo-data-pack-delta");
             w.header.set("from", "v1");
         }),
         asDelta, "Fark paketi bozuk: sonuç sayıları yok."},
        {"extra as main",
         full([&](DataPackWriter& w) { extraHeader(w, "root"); }),
         {},
         "Bu bir EK pakettir; ana paket olarak kurulamaz (mevcut veriyi silerdi)."},
        {"extra of another root", full([&](DataPackWriter& w) { extraHeader(w, "other"); }), asExtra,
         "Ek paket bu menüye ait değil ya da ek paket değil; kurulmadı."},
        {"main pack as extra", full(none), asExtra,
         "Ek paket bu menüye ait değil ya da ek paket değil; kurulmadı."},
        {"document digest",
         full([](DataPackWriter& w) {
             w.record("f", rec({{"id", "d1"}, {"b64", "QUJD"}, {"sha256", QString(64, '0')}, {"name", "a"}}));
         }),
         {},
         "Veri paketi bozuk: belge dosyası sağlama toplamı tutmuyor."},
        {"remote document without url",
         full([](DataPackWriter& w) {
             w.record("fr", rec({{"id", "d1"}, {"sha256", "ab"}, {"name", "a"}}));
         }),
         {},
         "Veri paketi bozuk: belge künyesi eksik."},
        {"document id of 65 characters",
         full([&](DataPackWriter& w) { w.document(longId, "x", "a"); }),
         {},
         "Veri paketi reddedildi: geçersiz belge kimliği (" + QString(40, 'a') + "…)."},
        {"document id with a dot",
         full([](DataPackWriter& w) { w.document("belge.1234", "x", "a"); }),
         {},
         "Veri paketi reddedildi: geçersiz belge kimliği (belge.1234)."},
        {"deleted document id", delta([](DataPackWriter& w) { w.deletion("f", {"../x"}); }), asDelta,
         "Veri paketi reddedildi: geçersiz belge kimliği (../x)."},
        {"blank pack", gzipBytes("\n   \r\n\t\n"), {}, "Veri paketi boş."},
        {"delta counts", delta([](DataPackWriter& w) { w.header.set("deletes", 3); }), asDelta,
         "Fark paketi eksik: kayıt sayıları başlıkla uyuşmuyor; hiçbir kayıt silinmedi."},
        {"delta result", delta([](DataPackWriter& w) {
             // The result promises one menu, but stale, root, n1 and n2 make at least four. This
             // check compares the boxes after the delta is applied, so its message asks for the
             // full pack.
             w.menu(menu("n1"));
             w.menu(menu("n2"));
         }),
         asDelta, "Fark paketi uygulandı ama kayıt sayıları beklenenle tutmuyor; tam paket gerekli."},
        {"full counts",
         full([](DataPackWriter& w) {
             // A count set here replaces the writer's own figure: the header claims two menus and
             // one follows.
             w.header.set("counts", rec({{"menus", 2}}));
             w.menu(menu("n1"));
         }),
         {},
         "Veri paketi eksik: kayıt sayıları başlıkla uyuşmuyor; hiçbir kayıt silinmedi."},
        {"extra counts", full([&](DataPackWriter& w) {
             extraHeader(w, "root");
             w.header.set("counts", rec({{"contents", 1}}));
         }),
         asExtra, "Ek paket eksik: kayıt sayıları başlıkla uyuşmuyor; hiçbir kayıt silinmedi."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back before each case, so that a case does not depend on what earlier ones left
        // behind.
        menus->put("stale", menu("stale").value<OrderedRecord>().toMap());
        menus->put("root", menu("root").value<OrderedRecord>().toMap());
        EXPECT_EQ(failure(c.pack, c.options), c.message);
        EXPECT_TRUE(menus->containsKey("stale"));  // nothing deleted
    }
}

TEST_F(InstallerTest, LineEndingsAndBlankLinesAreAllOneToTheInstaller) {
    for (const QByteArray& eol : {QByteArray("\n"), QByteArray("\r\n"), QByteArray("\r")}) {
        SCOPED_TRACE(eol.toHex().toStdString());
        DataPackWriter w("v1");
        for (int i = 0; i < 3; ++i) w.menu(menu(QString("m%1").arg(i)));
        // Blank lines come even before the header, which must still be recognised as the first
        // real line.
        QByteArray text = "  " + eol + "\t" + eol + w.text(eol);
        // Puts a line with one space and an empty line in front of each record; the header does
        // not begin with "k" and is not matched.
        text.replace(eol + "{\"k\"", eol + " " + eol + eol + "{\"k\"");
        const DataPackInstallSummary s = install(gzipBytes(text + eol + eol));
        EXPECT_EQ(s.menus, 3);
        // The three rounds share the boxes, but the ids are the same, so each ends with three
        // menus.
        EXPECT_EQ(keys(*menus), (QStringList{"m0", "m1", "m2"}));
    }
    // A CR LF split between two chunks is one line end, not a blank line between two.
    LineSplitter split;
    QList<QByteArray> lines;
    // The CR ends "a" at once. The LF opening the next chunk belongs to that CR and yields
    // nothing, "b" ends at its own CR, and "c" waits for the third chunk. The last LF is swallowed
    // in the same way.
    split.feed("a\r", lines);
    split.feed("\nb\rc", lines);
    split.feed("\r", lines);
    split.feed("\n", lines);
    EXPECT_EQ(lines, (QList<QByteArray>{"a", "b", "c"}));
    // No unfinished line is left over after "c".
    EXPECT_FALSE(split.finish());
}

TEST_F(InstallerTest, RepeatedIdsCountOnceAndTheLastValueWins) {
    DataPackWriter w("v1");
    w.menu(menu("m1"));
    w.menu(rec({{"id", "m1"}, {"title", "İKİNCİ"}}));
    // The count is of distinct ids: two lines with the id m1 make one menu, and a count of 2 would
    // fail.
    w.header.set("counts", rec({{"menus", 1}}));
    EXPECT_EQ(install(w.gzip()).menus, 1);
    EXPECT_EQ(menus->get("m1").toMap().value("title").toString(), "İKİNCİ");

    // Repeats inside one write of 400 and of a record an earlier write already stored.
    auto titled = [](const QString& id, const QString& title) { return rec({{"id", id}, {"title", title}}); };
    DataPackWriter many("v1");
    // 454 lines for 450 ids. The repeats after i = 5, 9 and 12 fall inside the first write of 400,
    // so m001 gets three values there and the third must win. The one after i = 420 changes m003
    // once it is already stored.
    for (int i = 0; i < 450; ++i) {
        many.menu(titled(QString("m%1").arg(i, 3, 10, QChar('0')), "ilk"));
        if (i == 5) many.menu(titled("m001", "ikinci"));
        if (i == 9) many.menu(titled("m007", "tekrar"));
        if (i == 12) many.menu(titled("m001", "üçüncü"));
        if (i == 420) many.menu(titled("m003", "sonra"));
    }
    many.header.set("counts", rec({{"menus", 450}}));
    EXPECT_EQ(install(many.gzip()).menus, 450);
    EXPECT_EQ(menus->length(), 450);
    for (const auto& [id, title] : QList<std::pair<QString, QString>>{
             {"m001", "üçüncü"}, {"m003", "sonra"}, {"m007", "tekrar"}, {"m008", "ilk"}, {"m449", "ilk"}})
        EXPECT_EQ(menus->get(id).toMap().value("title").toString(), title) << id.toStdString();

    // Repeats across batches decoded apart, and record lines that carry a "format" member too
    // (read by the installer itself, not ahead of it): one repeats an id, one brings a new one.
    QByteArray text = R"({"format":"davo-data-pack","version":"v2","counts":{"menus":2501}})"
                      "\n";
    // `extra` goes in front of "k", which lets a record line open with a "format" member as the
    // header does.
    auto line = [](const char* extra, const QString& id, const char* title) {
        return QString(R"({%1"k":"m","v":{"id":"%2","title":"%3"}})").arg(extra, id, title).toUtf8() + '\n';
    };
    // n0003 is repeated soon after its first line, n0004 about 2300 lines later so that the two
    // are far apart. Order in the pack must decide which value wins, whichever way a line is read.
    for (int i = 0; i < 2500; ++i) {
        text += line("", QString("n%1").arg(i, 4, 10, QChar('0')), "ilk");
        if (i == 10) text += line(R"("format":"x",)", "n0003", "kendi");
        if (i == 2300) text += line("", "n0004", "sonra");
        if (i == 2400) text += line(R"("format":"x",)", "yeni", "yeni");
    }
    // 2500 numbered menus and "yeni" make 2501; the three repeats add nothing.
    EXPECT_EQ(install(gzipBytes(text)).menus, 2501);
    for (const auto& [id, title] : QList<std::pair<QString, QString>>{
             {"n0003", "kendi"}, {"n0004", "sonra"}, {"yeni", "yeni"}, {"n2499", "ilk"}})
        EXPECT_EQ(menus->get(id).toMap().value("title").toString(), title) << id.toStdString();
}

TEST_F(InstallerTest, DeletionListInAFullPackIsSkippedButCountsForProgress) {
    DataPackWriter w("v1");
    // 499 menus and one deletion line make 500 lines after the header.
    for (int i = 0; i < 499; ++i) w.menu(menu(QString("m%1").arg(i, 3, 10, QChar('0'))));
    w.deletion("m", {"m000"});
    install(w.gzip());
    // m000 is still there, because a full pack does not act on deletion lists.
    EXPECT_EQ(menus->length(), 499);
    // The deletion line brings the running figure to 500, where a report is due, although the
    // total is only 499. The closing report gives 499 of 499. A receiver must therefore accept a
    // done figure above the total.
    EXPECT_EQ(progress, (QList<std::pair<qint64, qint64>>{{500, 499}, {499, 499}}));
}

TEST_F(InstallerTest, ZeroTotalReportsProgressOnceAtTheEnd) {
    DataPackWriter w("v1");
    w.record("dm", rec({{"a", 1}}));
    install(w.gzip());
    // The final call comes even with a total of zero, so a receiver must not divide by it
    // unchecked.
    EXPECT_EQ(progress, (QList<std::pair<qint64, qint64>>{{0, 0}}));
}

TEST_F(InstallerTest, DraftsAndProtectedSubtreesSurviveAFullInstall) {
    // Strips the OrderedRecord wrapping, so that the boxes start with plain values.
    auto put = [](DataBox* box, const QString& id, const QVariant& v) { box->put(id, plainValue(v)); };
    put(menus, "a", menu("a"));
    put(menus, "s", menu("s"));             // published, no longer in the pack
    put(menus, "d", menu("d", {}, false));  // local draft
    put(menus, "d1", menu("d1", "d"));      // below the draft
    put(menus, "u", menu("u", {}, false));  // unpublished, but the pack carries it
    // Everything hanging below the draft must stay with it: the item on d1, its version history,
    // its document and the code list of d1.
    put(contents, "di", item("di", "d1", "ddoc"));
    put(versions, "di", QVariantList{1});
    codes->put("d1", QStringList{"K1", "Kod"});
    put(menus, "r", menu("r"));  // protected root
    put(menus, "r1", menu("r1", "r"));
    put(contents, "ri", item("ri", "r", "rdoc"));  // attached straight to the root
    put(contents, "ri1", item("ri1", "r1"));
    // The counterpart: s is published and absent from the pack, so the menu, its item and in the
    // end its document all go.
    put(contents, "sc", item("sc", "s", "sdoc"));
    docs->write("ddoc", documentRecord("D", "d.pdf"));
    docs->write("rdoc", documentRecord("R", "r.pdf"));
    docs->write("sdoc", documentRecord("S", "s.pdf"));

    DataPackWriter w("v2");
    w.menu(menu("a"));
    w.menu(menu("u"));
    // Puts a file count into the header. Without one the installer keeps all documents, as the
    // next test shows, and sdoc would stay.
    w.setCountFiles(true);
    // "r" is passed as a protected root: what lies below it and the items attached to it survive.
    install(w.gzip(), {}, {"r"});

    EXPECT_EQ(keys(*menus), (QStringList{"a", "d", "d1", "r1", "u"}));  // the root itself goes
    // Being unpublished does not shield a menu that the pack carries; the pack's record replaces
    // it whole, including the missing isPublished.
    EXPECT_FALSE(menus->get("u").toMap().contains("isPublished"));      // the pack's record
    EXPECT_EQ(keys(*contents), (QStringList{"di", "ri", "ri1"}));
    EXPECT_TRUE(versions->containsKey("di"));
    EXPECT_TRUE(codes->containsKey("d1"));
    EXPECT_EQ(docs->keys(), (QStringList{"ddoc", "rdoc"}));  // files counted: the orphan goes
}

TEST_F(InstallerTest, NoDrugCountKeepsDrugsAndNoFileCountKeepsDocuments) {
    drugs->put("111", plainValue(drug("111")));
    docs->write("old", documentRecord("O", "o.pdf"));
    // The pack has no drugs, and that means "not included" rather than "none left", so drug 111
    // stays.
    DataPackWriter w("v1");
    w.menu(menu("m"));
    install(w.gzip());
    EXPECT_TRUE(drugs->containsKey("111"));
    EXPECT_EQ(docs->keys(), QStringList{"old"});

    DataPackWriter withDrugs("v2");
    // One drug is enough to make the pack's drug list the complete one, and 111 is removed.
    withDrugs.drug(drug("222"));
    install(withDrugs.gzip());
    EXPECT_EQ(keys(*drugs), QStringList{"222"});
    EXPECT_EQ(docs->keys(), QStringList{"old"});
}

TEST_F(InstallerTest, ExtraInstallStaysInsideItsScope) {
    // x holds x1, x2 and n, with n1 below n; y stands outside the extra's scope.
    for (const auto& [id, parent] : QList<std::pair<QString, QVariant>>{
             {"x", {}}, {"x1", "x"}, {"x2", "x"}, {"y", {}}, {"n", "x"}, {"n1", "n"}})
        menus->put(id, plainValue(menu(id, parent)));
    contents->put("onRoot", plainValue(item("onRoot", "x")));
    contents->put("inX2", plainValue(item("inX2", "x2")));
    contents->put("inY", plainValue(item("inY", "y")));
    contents->put("inN1", plainValue(item("inN1", "n1")));
    codes->put("x2", QStringList{"A", "a"});
    codes->put("y", QStringList{"B", "b"});
    drugs->put("111", plainValue(drug("111")));
    docs->write("doc", documentRecord("D", "d.pdf"));
    versions->put("inY", QVariantList{});

    DataPackWriter w("e1");
    w.header.set("extra", rec({{"id", "ek"}, {"root", "x"}}));
    w.menu(menu("x1", "x"));
    w.content(item("new", "x1"));
    // A file count is given on purpose: an extra must still not remove documents, even one that no
    // item refers to.
    w.setCountFiles(true);
    install(w.gzip(), {std::nullopt, QString("x")}, {"n"});  // "n" is a nested installed extra

    // The nested extra's root is no protected menu itself; what lies below it is.
    EXPECT_EQ(keys(*menus), (QStringList{"n1", "x", "x1", "y"}));
    // The item attached to x itself lies within the scope and is replaced, unlike in
    // removeSubtree, which leaves such items alone.
    EXPECT_EQ(keys(*contents), (QStringList{"inN1", "inY", "new"}));
    EXPECT_EQ(keys(*codes), QStringList{"y"});
    EXPECT_TRUE(drugs->containsKey("111"));
    EXPECT_EQ(docs->keys(), QStringList{"doc"});
    EXPECT_TRUE(versions->containsKey("inY"));
}

TEST_F(InstallerTest, DeltaUpsertsDeletesAndChecksTheResult) {
    for (const QString id : {"a", "b", "c"}) menus->put(id, plainValue(menu(id)));
    menus->put("draft", plainValue(menu("draft", {}, false)));
    contents->put("i1", plainValue(item("i1", "a")));
    drugs->put("111", plainValue(drug("111")));
    drugs->put("222", plainValue(drug("222")));
    docs->write("doc", documentRecord("D", "d.pdf"));

    DataPackWriter w("v2");
    w.header.set("format", "davo-data-pack-delta");
    w.header.set("from", "v1");
    // The result describes the state after the delta: menus a, c and d make 3, and of the drugs
    // 111 is left. The local draft is in the box but not in the figure, otherwise a device with
    // drafts could not pass.
    w.header.set("result", rec({{"menus", 3}, {"contents", 0}, {"codes", 0}, {"drugs", 1}}));
    w.menu(menu("d"));
    w.deletion("m", {"b", "draft"});  // a draft is never deleted
    w.deletion("c", {"i1"});
    w.deletion("d", {"222"});
    w.deletion("f", {"doc"});
    // An unknown kind has to be counted, or the header's number of deletions would not agree and
    // the whole delta would be refused.
    w.deletion("zz", {"ignored"});  // counted, not applied
    install(w.gzip(), {QString("v1"), std::nullopt});

    EXPECT_EQ(keys(*menus), (QStringList{"a", "c", "d", "draft"}));
    EXPECT_TRUE(contents->isEmpty());
    EXPECT_EQ(keys(*drugs), QStringList{"111"});
    EXPECT_TRUE(docs->keys().isEmpty());
}

TEST_F(InstallerTest, DeltaWithoutDeletesOrAResultMemberNeverPasses) {
    // The boxes are empty, so the zeros in the result fit and each refusal comes from the one
    // member left out.
    auto attempt = [&](bool withDeletes, const QVariant& result) {
        DataPackWriter w("v2");
        w.header.set("format", "davo-data-pack-delta");
        w.header.set("from", "v1");
        w.header.set("result", result);
        if (withDeletes)
            w.header.set("deletes", 0);
        else
            w.header.set("deletes", QVariant::fromValue(nullptr));
        // An explicit null keeps the writer from leaving its own figure in the header, so the
        // installer sees a delta with no usable number of deletions.
        return failure(w.gzip(), {QString("v1"), std::nullopt});
    };
    const QVariant fullResult = rec({{"menus", 0}, {"contents", 0}, {"codes", 0}, {"drugs", 0}});
    EXPECT_EQ(attempt(true, fullResult), "");  // result.drugs 0 skips the drug check
    EXPECT_THAT(attempt(false, fullResult).toStdString(), ::testing::HasSubstr("Fark paketi eksik"));
    // The missing codes figure is not read as 0, although 0 would have matched.
    EXPECT_THAT(attempt(true, rec({{"menus", 0}, {"contents", 0}, {"drugs", 0}})).toStdString(),
                ::testing::HasSubstr("tam paket gerekli"));
}

TEST_F(InstallerTest, FailureMidPackKeepsWhatWasWrittenAndDeletesNothing) {
    seedStale();
    DataPackWriter w("v1");
    for (int i = 0; i < 450; ++i) w.menu(menu(QString("m%1").arg(i, 3, 10, QChar('0'))));
    w.rawLine("{oops");
    // The count is right, so the broken line alone causes the failure.
    w.header.set("counts", rec({{"menus", 450}}));
    EXPECT_EQ(failure(w.gzip()), "Veri paketi bozuk: geçersiz satır.");
    // Of the 450 menus one full batch of 400 was stored and the 50 still waiting were lost; 400
    // and stale make 401. Writes are not rolled back.
    EXPECT_EQ(menus->length(), 401);  // one batch of 400 written, the rest dropped; stale stays
    EXPECT_TRUE(menus->containsKey("stale"));

    // This pack reads to its end and only then fails on the count, 5 against 1. m1 is stored by
    // that time, but the deletions have not begun.
    DataPackWriter counted("v1");
    counted.header.set("counts", rec({{"menus", 5}}));
    counted.menu(menu("m1"));
    EXPECT_THAT(failure(counted.gzip()).toStdString(), ::testing::HasSubstr("hiçbir kayıt silinmedi"));
    EXPECT_TRUE(menus->containsKey("stale"));
    EXPECT_TRUE(menus->containsKey("m1"));
}

TEST_F(InstallerTest, UndecodableInputFailsWithTheDecodersErrorAndDeletesNothing) {
    seedStale();
    DataPackWriter w("v1");
    w.menu(menu("m1"));
    const QByteArray good = w.gzip();
    QByteArray badUtf8 = w.text();
    // 0xC3 opens a two-byte sequence, but 0x28 is a plain "(" and cannot continue it.
    badUtf8.insert(badUtf8.indexOf("M1"), "\xC3\x28");
    QByteArray overlong = w.text();
    // 0xC0 0xAF is a two-byte spelling of "/", which UTF-8 forbids because one byte is enough. A
    // lenient decoder would let it through.
    overlong.insert(overlong.indexOf("M1"), "\xC0\xAF");
    DataPackWriter b64("v1");
    // "*" does not belong to the Base64 alphabet, and the decoder must refuse it instead of
    // passing over it.
    b64.record("f", rec({{"id", "d1"}, {"b64", "QUJ*RA=="}, {"name", "a"}}));

    // A gzip stream ends in 8 bytes of checksum and length. Dropping 6 leaves the compressed text
    // whole, so only a check of the ending notices the loss.
    EXPECT_THAT(failure(good.left(good.size() - 6)).toStdString(), ::testing::StartsWith("decode: gzip"));
    EXPECT_THAT(failure(good + "junk").toStdString(), ::testing::StartsWith("decode: gzip"));
    // No bytes at all is a decoding error; the message about an empty pack is for a valid gzip
    // stream that holds nothing but blank lines.
    EXPECT_THAT(failure(QByteArray()).toStdString(), ::testing::StartsWith("decode: gzip"));
    EXPECT_EQ(failure(gzipBytes(badUtf8)), "decode: Veri paketi geçerli UTF-8 metni değil.");
    EXPECT_EQ(failure(gzipBytes(overlong)), "decode: Veri paketi geçerli UTF-8 metni değil.");
    EXPECT_EQ(failure(b64.gzip()), "decode: Belge verisi geçerli Base64 değil.");
    EXPECT_TRUE(menus->containsKey("stale"));
    // Two gzip members one after the other read as one stream.
    DataPackWriter two("v1");
    two.menu(menu("m1"));
    two.menu(menu("m2"));
    const QByteArray text = two.text();
    // The cut falls between the two records, so the second gzip member starts with the line of m2.
    const qsizetype cut = text.indexOf("{\"k\":\"m\",\"v\":{\"id\":\"m2\"");
    EXPECT_EQ(failure(gzipBytes(text.left(cut)) + gzipBytes(text.mid(cut))), "");
}

TEST_F(InstallerTest, MalformedRecordsAreTypeErrors) {
    auto pack = [](const QByteArray& line) {
        DataPackWriter w("v1");
        w.rawLine(line);
        return w.gzip();
    };
    // In turn: a value that is no object, a numeric id, a code list without entries, one with a
    // number among its strings, and a document without content.
    for (const char* line :
         {R"({"k":"m","v":"x"})", R"({"k":"c","v":{"id":5}})", R"({"k":"x","v":{"m":"a"}})",
          R"({"k":"x","v":{"m":"a","e":["A",1]}})", R"({"k":"f","v":{"id":"d"}})"}) {
        SCOPED_TRACE(line);
        EXPECT_THAT(failure(pack(line)).toStdString(), ::testing::StartsWith("type: "));
    }
    DataPackWriter w("v1");
    w.header.set("version", 7);
    EXPECT_THAT(failure(w.gzip()).toStdString(), ::testing::StartsWith("type: "));
    DataPackWriter huge("v1");
    // 1e300 does not fit any integer type, so it has to be refused before a conversion. It is
    // reported as a format error, not as a type error.
    huge.header.set("counts", rec({{"menus", 1e300}}));
    EXPECT_EQ(failure(huge.gzip()), "Veri paketi bozuk: başlıktaki kayıt sayısı geçersiz.");
    // Unknown kinds and lines without a kind are skipped.
    DataPackWriter skipped("v1");
    // The value 1 is no object, yet nothing fails: the value of an unknown kind is not examined.
    skipped.rawLine(R"({"k":"zz","v":1})");
    skipped.rawLine(R"({"v":1})");
    EXPECT_EQ(failure(skipped.gzip()), "");
}

TEST_F(InstallerTest, BoxesAreFlushedInOrderAndLargePacksDecodeInTheBackground) {
    QStringList order;
    // Wraps a box so that a flush adds the box's name to `order`. The name is copied into the
    // callback, while `order` is captured by reference and must outlive the watchers.
    auto watch = [&](DataBox* box) {
        auto w = std::make_unique<WatchingBox>(*box);
        w->onFlush = [&order, name = box->name()] { order << name; };
        return w;
    };
    auto wm = watch(menus), wc = watch(contents), wd = watch(drugs), wdm = watch(meta), wx = watch(codes),
         wf = watch(files), wv = watch(versions);
    // A second document store over the same folder, because the fixture's own writes to the
    // unwatched box and its flush would go unseen.
    DocumentBlobStore watchedDocs(*wf, dir.path() + "/belgeler");
    DataPackWriter w("v1");
    // Enough text for several batches, each heavy (decoded in a worker).
    const QString filler(300, u'ş');
    // The filler letter takes two bytes in UTF-8, so each record has 600 bytes of it and 6000
    // records come to about 3.6 MB of text.
    for (int i = 0; i < 6000; ++i)
        w.content(rec(
            {{"id", QString("c%1").arg(i, 5, 10, QChar('0'))}, {"menuNodeId", "m"}, {"noteText", filler}}));
    // Watched boxes replace the real ones in the same positions; there is no progress callback, no
    // protected root and no special option.
    runTask(
        installDataPack(chunkedBytes(w.gzip()), *wx, *wc, *wd, *wdm, watchedDocs, *wm, {}, {}, wv.get(), {}));
    // The files go to the disk in the background while they are written; the boxes themselves
    // are flushed once each, at the end, in this order.
    EXPECT_EQ(order, (QStringList{"menu_nodes", "content_items", "paid_drugs", "paid_drug_meta", "code_lists",
                                  "content_files", "content_versions"}));
    EXPECT_EQ(contents->length(), 6000);
    // The last record is compared in full, which would reveal a batch that was lost or text
    // damaged at a chunk border.
    EXPECT_EQ(contents->get("c05999").toMap().value("noteText").toString(), filler);
}

TEST_F(InstallerTest, SubtreeSizeAndRemoval) {
    // r holds a, and a holds b; o stands apart. loop1 and loop2 name each other as parent.
    for (const auto& [id, parent] : QList<std::pair<QString, QVariant>>{
             {"r", {}}, {"a", "r"}, {"b", "a"}, {"o", {}}, {"loop1", "loop2"}, {"loop2", "loop1"}})
        menus->put(id, plainValue(menu(id, parent)));
    contents->put("onRoot", plainValue(item("onRoot", "r")));
    contents->put("inB", plainValue(item("inB", "b")));
    contents->put("inO", plainValue(item("inO", "o")));
    codes->put("a", QStringList{"1", "bir", "2", "iki"});
    // A value of the wrong shape, to be both measured and removed.
    codes->put("b", QString("not a list"));

    const SubtreeSize size = subtreeSize(*menus, contents, codes, "r");
    EXPECT_EQ(size.menus, 2);
    // Only inB counts; the item on the root itself is not part of the subtree.
    EXPECT_EQ(size.contents, 1);
    // Strings are counted, not entries: the list of a has 4, and the plain string at b converts to
    // a list of one, which gives 5.
    EXPECT_EQ(size.codes, 5);
    // The same measurement without the two boxes: string counts by menu, and one menu id for each
    // item. The repeated "b" stands for two items, and everything listed under o is left out.
    const SubtreeSize fromMemory = subtreeSize(
        *menus, nullptr, nullptr, "r", QHash<QString, int>{{"a", 4}, {"o", 2}}, QStringList{"b", "b", "o"});
    EXPECT_EQ(fromMemory.contents, 2);
    EXPECT_EQ(fromMemory.codes, 4);
    EXPECT_EQ(menuDescendants(*menus, "loop1"), (QSet<QString>{"loop1", "loop2"}));  // a cycle ends the walk

    // Returns the number of menus removed, a and b. The root stays, along with the item attached
    // to it.
    EXPECT_EQ(removeSubtree(codes, *contents, *menus, "r"), 2);
    EXPECT_EQ(keys(*menus), (QStringList{"loop1", "loop2", "o", "r"}));
    EXPECT_EQ(keys(*contents), (QStringList{"inO", "onRoot"}));
    // Both code lists are gone, including the value at b that was not a list.
    EXPECT_TRUE(codes->isEmpty());
}

}  // namespace
}  // namespace davo
