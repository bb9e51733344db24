// Patient records: 2,000 patients and 20,000 visits in the encrypted patient boxes. Reports, as
// median and spread over several runs:
//   - the first read after unlocking (every patient and visit decrypted into the caches), against
//     the same records read as plain JSON with no encryption, the floor any layout has to pay;
//   - a search per keystroke while a query is typed letter by letter (p50 and p99), against a
//     scan that folds every patient's text anew on each keystroke;
//   - the care card of a patient with 200 visits and 30 medications, against the same content
//     laid out by Qt's own HTML document path (QTextDocument::setHtml, then print to a QPdfWriter).
//
//   patient_bench [runs=5]

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>

#include "accounts/vault_crypto.h"
#include "core/box_store.h"
#include "patients/patient_lock_repository.h"
#include "patients/patient_report.h"
#include "patients/patient_repository.h"
#include "patients/patient_session.h"
#include "utils/platform/asset_bundle.h"
#include "utils/platform/local_zone.h"
#include "utils/turkish_text.h"

using namespace davo;

namespace {

// Both counts also serve as the check in main's read loop, so filling and checking can't drift
// apart. 2,000 patients with ten visits each make the 20,000 visits.
constexpr int kPatients = 2000;
constexpr int kVisitsPerPatient = 10;

// Nearest rank on a sorted copy; the argument is taken by value so the caller's order stays as
// measured. With 13 timings, p = 0.99 gives 0.99 * 12 + 0.5 = 12.38, so index 12, the slowest one;
// p = 0.5 gives index 6, the middle. An even count yields the upper of the two middle values.
double percentile(std::vector<double> v, double p) {
    // On an empty vector v.size() - 1 would wrap round to a huge index.
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// One value per run. lo() and hi() dereference an iterator into v, so at least one value must have
// been pushed before they are called; main ensures that by never doing fewer than one run.
struct Series {
    std::vector<double> v;
    double median() const { return percentile(v, 0.5); }
    double lo() const { return *std::min_element(v.begin(), v.end()); }
    double hi() const { return *std::max_element(v.begin(), v.end()); }
};

void line(const char* what, const Series& s, const char* unit) {
    std::printf("  %-48s median %9.3f %s   spread %9.3f .. %9.3f\n", what, s.median(), unit, s.lo(), s.hi());
}

// UTF-8 literals, hence fromUtf8 wherever they are used. The sizes of these arrays are repeated as
// plain numbers in fill (10, 10 and 8) and in main (8), so a shortened array needs those changed
// too.
const char* kFirst[] = {"Ayşe",    "Mehmet", "Fatma",   "Ali",    "Zeynep",
                        "Mustafa", "Emine",  "Hüseyin", "Hatice", "İbrahim"};
const char* kLast[] = {"Yılmaz", "Kaya",   "Demir", "Şahin",  "Çelik",
                       "Yıldız", "Öztürk", "Aydın", "Arslan", "Doğan"};
const char* kMeds[] = {"Beloc Zok", "Glifor",  "Euthyrox", "Coumadin",
                       "Ventolin",  "Lipitor", "Norvasc",  "Aspirin"};

// Builds one stored record: the id and one further field stay readable, and the whole JSON goes
// encrypted into "d". The session must be open, because its key is dereferenced here. Patients
// carry an empty "nf" as the readable field, visits the id of their patient as "pid".
QVariantMap sealed(const QString& id, const char* clearKey, const QVariant& clearValue,
                   const QByteArray& json) {
    return {{"id", id},
            {clearKey, clearValue},
            {"d", vaultEncrypt(*PatientSession::key(), QString::fromUtf8(json))}};
}

// Written in one batch per box in the repository's record layout: adding one by one would check the
// code against every earlier patient and time the filling, not the reading.
void fill(const PatientRepository& repo) {
    // The fixed seed repeats the same draws on every run of the program. All fields draw from this
    // one generator, so adding or moving a draw changes every value after it.
    QRandomGenerator gen(7);
    QList<std::pair<QVariant, QVariant>> patients, visits;
    for (int i = 0; i < kPatients; ++i) {
        Patient p = repo.newPatient();
        // Padded to four digits: i = 0 gives H-0001 and the last patient gets H-2000.
        p.code = QStringLiteral("H-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        p.firstName = QString::fromUtf8(kFirst[gen.bounded(10)]);
        p.lastName = QString::fromUtf8(kLast[gen.bounded(10)]);
        // The upper bound is exclusive and the lower has seven digits, so the number is always
        // eleven digits long with its prefix.
        p.phone = QStringLiteral("0532%1").arg(gen.bounded(1000000, 9999999));
        // Draws an index from 0 to 12, so the list must hold at least 13 types.
        p.followTypes = {patientFollowTypes()[gen.bounded(13)]};
        for (int m = 0; m < 3; ++m)
            p.medications << PatientMedication{QString::fromUtf8(kMeds[gen.bounded(8)]), "1x1", "sabah", ""};
        p.allergies = QStringLiteral("Penisilin");
        p.notes = QStringLiteral("Kontrolde tansiyon takibi önerildi.");
        patients.append({p.id, sealed(p.id, "nf", QVariant(), p.toJson())});
        for (int k = 0; k < kVisitsPerPatient; ++k) {
            PatientVisit v = repo.newVisit(p.id, p.followTypes.value(0));
            // Spreads the visits from 0 to 699 days before the date newVisit gave.
            v.date = v.date.addDays(-gen.bounded(700));
            v.measurements = {{"sys", 120 + gen.bounded(40)}, {"dia", 70 + gen.bounded(20)}, {"pulse", 72}};
            v.patientNote = QStringLiteral("Tuzu azaltın, ilaçlarınızı aynı saatte alın.");
            v.complaint = QStringLiteral("Baş ağrısı");
            visits.append({v.id, sealed(v.id, "pid", v.patientId, v.toJson())});
        }
    }
    BoxStore::box(PatientRepository::kPatientsBox).putAll(patients);
    BoxStore::box(PatientRepository::kVisitsBox).putAll(visits);
}

// The peer of the care card: the same content as one HTML text, laid out and paged by Qt itself.
QByteArray htmlCard(const PatientReportData& d) {
    // Without escaping, a < or & in a name or note would be read as markup and change the layout
    // being timed.
    auto esc = [](const QString& t) { return t.toHtmlEscaped(); };
    // Passing both texts to one arg() call replaces the markers in a single pass, so a "%2" inside
    // the pharmacy name stays plain text.
    QString html = QStringLiteral("<h2>Eczacılık Bakım ve Takip Kartı</h2><p>%1</p><p>%2</p><table>")
                       .arg(esc(d.pharmacyName), esc(d.dateText));
    for (const auto& [k, v] : d.patientRows)
        html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(esc(k), esc(v));
    // Rows inside thead are repeated by Qt on each page the table runs over.
    html += QStringLiteral(
        "</table><table border=1 cellspacing=0><thead><tr><th>İlaç</th><th>Doz</th><th>Nasıl / ne "
        "zaman kullanılır</th><th>Not</th></tr></thead>");
    for (const PatientMedication& m : d.medications)
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                    .arg(esc(m.name), esc(m.dose), esc(m.schedule), esc(m.note));
    html += QStringLiteral("</table>");
    for (const PatientReportTable& t : d.tables) {
        html += QStringLiteral("<table border=1 cellspacing=0><thead><tr>");
        for (const QString& h : t.headers) html += QStringLiteral("<th>") + esc(h) + QStringLiteral("</th>");
        html += QStringLiteral("</tr></thead>");
        for (const QStringList& row : t.rows) {
            html += QStringLiteral("<tr>");
            for (const QString& c : row) html += QStringLiteral("<td>") + esc(c) + QStringLiteral("</td>");
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table>");
    }
    for (const auto& [h, t] : d.advice) html += QStringLiteral("<p><b>%1</b><br>%2</p>").arg(esc(h), esc(t));
    for (const QString& r : d.referrals) html += QStringLiteral("<p>") + esc(r) + QStringLiteral("</p>");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer keeps a pointer to the buffer, so it lives in an inner scope and is gone
        // before the finished bytes are read.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(1200);
        QTextDocument doc;
        doc.setHtml(html);
        // The document has no page size of its own, so print() lays it out for the writer's A4
        // page; the paging is therefore part of the measured time.
        doc.print(&writer);
    }
    return buffer.data();
}

}  // namespace

int main(int argc, char** argv) {
    // As the program does at start.
    pinLocalTimeZone();
    // Has to happen before QGuiApplication is constructed, which reads the variable. It lets the
    // bench run without a display, and a value the user has set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The shipped fonts of the care card sit beside the test programs, one folder up.
    AssetBundle::setRoot(QCoreApplication::applicationDirPath() + "/..");
    // Text that is not a number becomes 0 in atoi and is raised to one run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    BoxStore::init(dir.path());
    BoxOpenOptions options;
    // This key goes to the box store. The records inside are encrypted once more by sealed() with
    // the session's key, so the session has to be opened before fill().
    options.encryptionKey = QByteArray(32, 'b');
    for (const char* name :
         {PatientLockRepository::kBoxName, PatientRepository::kPatientsBox, PatientRepository::kVisitsBox})
        BoxStore::openBox(QString::fromLatin1(name), options);
    PatientSession::open(QByteArray(32, 'k'));
    const PatientRepository repo;

    QElapsedTimer fillTimer;
    fillTimer.start();
    fill(repo);
    std::printf(
        "patient_bench: %d patients, %d visits, %d runs (median and lowest .. highest); filled in %.1f s\n",
        kPatients, kPatients * kVisitsPerPatient, runs, fillTimer.elapsed() / 1000.0);

    // The peer of the first read: the same objects as plain JSON texts, parsed without decryption.
    PatientRepository::clearCache();  // filling went around the repository
    // 22,000 texts, each patient followed by its own visits. Collecting them reads through the
    // repository and fills its caches, which is why the timed loop below clears them again.
    QList<QByteArray> plain;
    for (const Patient& p : repo.all()) {
        plain << p.toJson();
        for (const PatientVisit& v : repo.visitsOf(p.id)) plain << v.toJson();
    }

    // The percentiles are taken over the keystrokes within one run; line() then prints the median
    // and spread of those over the runs.
    Series firstRead, plainRead, p50, p99, scanP50, scanP99;
    const QString query = QStringLiteral("yilmaz glifor");
    for (int r = 0; r < runs; ++r) {
        // Without this, every run would time reads from the cache instead of decryption.
        PatientRepository::clearCache();
        QElapsedTimer t;
        t.start();
        const int patients = repo.all().size();
        const int visits = repo.visitsOf(repo.all().first().id).size();
        firstRead.v.push_back(t.nsecsElapsed() / 1e6);
        // Checked after the clock was read, so it costs the figure nothing. A mismatch is printed
        // and the run goes on.
        if (patients != kPatients || visits != kVisitsPerPatient)
            std::printf("  unexpected counts %d %d\n", patients, visits);

        t.restart();
        // Adding up the map sizes gives each parse a result that is used.
        int parsed = 0;
        for (const QByteArray& json : plain)
            parsed += QJsonDocument::fromJson(json).object().toVariantMap().size();
        plainRead.v.push_back(t.nsecsElapsed() / 1e6);
        (void)parsed;

        std::vector<double> typed, scanned;
        // Fetched outside both timings, so the scan is charged only for folding and comparing.
        const QList<Patient> all = repo.all();
        // One pass per typed letter, 13 in all. The seventh prefix, "yilmaz " with its trailing
        // space, still gives one word because empty parts are skipped; the eighth, "yilmaz g",
        // gives two.
        for (int n = 1; n <= query.size(); ++n) {
            const QString prefix = query.left(n);
            t.restart();
            const qsizetype hits = repo.search(prefix, std::nullopt, false).size();
            typed.push_back(t.nsecsElapsed() / 1e6);
            (void)hits;
            t.restart();
            const QStringList words = foldSearch(prefix).split(' ', Qt::SkipEmptyParts);
            int found = 0;
            for (const Patient& p : all) {
                // The fields are joined with spaces and the search words contain none, so a word
                // can't match across the border of two fields.
                QStringList parts{p.code, p.firstName, p.lastName, p.phone, p.followTypeText()};
                for (const PatientMedication& m : p.medications) parts << m.name;
                const QString hay = foldSearch(parts.join(' '));
                // Adds 1 when every word occurs somewhere in the text, in whichever field and
                // order.
                found += std::all_of(words.begin(), words.end(),
                                     [&](const QString& w) { return hay.contains(w); });
            }
            scanned.push_back(t.nsecsElapsed() / 1e6);
        }
        p50.v.push_back(percentile(typed, 0.5));
        p99.v.push_back(percentile(typed, 0.99));
        scanP50.v.push_back(percentile(scanned, 0.5));
        scanP99.v.push_back(percentile(scanned, 0.99));
    }
    line("first read after unlock (decrypt all)", firstRead, "ms");
    std::printf("    target <= 500 ms\n");
    line("same records as plain JSON maps (no crypto)", plainRead, "ms");
    line("search per keystroke p50", p50, "ms");
    line("search per keystroke p99", p99, "ms");
    std::printf("    target p99 <= 5 ms\n");
    line("fold-every-keystroke scan p50", scanP50, "ms");
    line("fold-every-keystroke scan p99", scanP99, "ms");
    // The small floor keeps the division defined if the median were zero.
    std::printf("  ratio scan / cached search p99: %.1fx\n", scanP99.median() / std::max(1e-9, p99.median()));

    // The care card of a long record: 200 visits with four kinds each, 30 medications.
    Patient heavy = repo.newPatient();
    // This patient and the visits below are never stored; they go straight to the report functions
    // and leave the boxes as filled.
    heavy.code = QStringLiteral("H-9999");
    heavy.firstName = QStringLiteral("Ayşe");
    heavy.lastName = QStringLiteral("Kaya");
    heavy.birthDate = QDate(1956, 5, 1);
    heavy.followTypes = {QStringLiteral("Hipertansiyon"), QStringLiteral("Diyabet")};
    // The eight names repeat, and the appended number keeps them distinct: m = 9 gives "Glifor 9".
    // Every third medication, ten in all, has a note.
    for (int m = 0; m < 30; ++m)
        heavy.medications << PatientMedication{
            QStringLiteral("%1 %2").arg(QString::fromUtf8(kMeds[m % 8])).arg(m), QStringLiteral("1x1"),
            QStringLiteral("sabah aç karnına"), m % 3 ? QString() : QStringLiteral("tok")};
    QList<PatientVisit> heavyVisits;
    for (int k = 0; k < 200; ++k) {
        PatientVisit v = repo.newVisit(heavy.id, QStringLiteral("Hipertansiyon"));
        // Newest first, three days apart, reaching back 597 days.
        v.date = v.date.addDays(-3 * k);
        v.measurements = {{"sys", 120 + k % 40}, {"dia", 80}, {"fbg", 110}, {"weight", 72.5}};
        v.patientNote = QStringLiteral("Tuzu azaltın, ilaçlarınızı aynı saatte alın.");
        // True for k = 0, 7, 14 up to 196, so 29 of the 200 visits carry a referral.
        v.referral = k % 7 == 0;
        heavyVisits << v;
    }
    Series card, html;
    qsizetype cardBytes = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        cardBytes = buildPatientReportPdf(std::nullopt, heavy, QStringLiteral("Ecz. Ali"),
                                          QStringLiteral("Şifa"), heavyVisits)
                        .size();
        card.v.push_back(t.nsecsElapsed() / 1e6);
        // Built before the clock restarts, so the peer's time covers writing the HTML, laying it
        // out and producing the PDF, but not gathering the data.
        const PatientReportData data = buildPatientReportData(std::nullopt, heavy, QStringLiteral("Ecz. Ali"),
                                                              QStringLiteral("Şifa"), heavyVisits);
        t.restart();
        (void)htmlCard(data);
        html.v.push_back(t.nsecsElapsed() / 1e6);
    }
    line("care card, 200 visits, 30 medications", card, "ms");
    std::printf("    target <= 300 ms (%lld bytes)\n", static_cast<long long>(cardBytes));
    line("same content through Qt's HTML document", html, "ms");
    std::printf("  ratio card / HTML document: %.2fx\n", card.median() / std::max(1e-9, html.median()));

    PatientSession::lock();
    // The temporary folder is deleted when main returns, so the boxes in it are closed first.
    BoxStore::closeAll();
    return 0;
}
