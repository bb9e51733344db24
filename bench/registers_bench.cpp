// Attaching a 25 MB file: AttachmentStore::putFile (size check, read, SHA-256, one encrypted put of
// the document record) against the store's own encrypted put of the same bytes, the least any
// attaching can cost. Reports, as median and spread over several runs, both times and their ratio
// (put ÷ putFile).
//
// The leave list's reload: the rows of 5,000 leave records over 100 staff (one read of the leave
// box, each member looked up once, day counts and yearly totals) against decoding and sorting the
// same encrypted box alone, the least any reload can cost.
//
// The personal hubs' reloads: "Benim Hayatım" (every reminder counted by tile, the monthly load)
// and "Vazed Orivuzu / Hayatım" (this month's payments and the included amounts) over 2,000
// records in each register they read and 200 loans of 120 instalments, against reading the values
// of the same encrypted boxes alone.
//
//   registers_bench [runs=7]
//
// Targets: ratio >= 0.5, putFile <= 1000 ms; leave rows <= 100 ms; each hub reload <= 250 ms.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "app/area_logic.h"
#include "business/attachment_store.h"
#include "business/financial_document.h"
#include "business/fire_extinguisher_repository.h"
#include "business/insurance_repository.h"
#include "business/lease_contract_repository.h"
#include "business/leave_list_rows.h"
#include "business/leave_record_repository.h"
#include "business/official_document_repository.h"
#include "business/scale_calibration_repository.h"
#include "business/staff_member.h"
#include "business/tax_deadline_repository.h"
#include "business/vehicle_repository.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "finance/credit_card_repository.h"
#include "finance/loan_repository.h"
#include "finance/personal_hub_figures.h"
#include "reminders/appointment_repository.h"
#include "reminders/reminder_service.h"
#include "reminders/special_day_repository.h"
#include "utils/clock.h"
#include "utils/platform/local_zone.h"

using namespace davo;

namespace {

// The member order matters: spreadOf returns a braced list that fills median, low and high by
// position.
struct Spread {
    double median, low, high;
};

// Takes the list by value, so the sort leaves the caller's run order alone. An even count averages
// the two middle values: {3, 1, 2, 10} sorts to 1, 2, 3, 10 and gives median 2.5, low 1, high 10.
// The list must not be empty, because first() and last() need an element; main keeps runs at 1 or
// more for this reason.
Spread spreadOf(QList<double> v) {
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return {n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.first(), v.last()};
}

// Writes whole 32-bit words, size / 4 of them, into a buffer that starts uninitialized, so size
// should be a multiple of four: a size of 10 would set only the first 8 bytes. The fixed seed
// yields the same content on every start.
QByteArray randomBytes(qsizetype size) {
    QByteArray out(size, Qt::Uninitialized);
    QRandomGenerator gen(58);
    gen.fillRange(reinterpret_cast<quint32*>(out.data()), size / 4);
    return out;
}

// Fills the staff and leave boxes: 100 members, 5,000 leaves of every type over 2021–2026, some
// running over holidays, a few of members since deleted.
void fillLeaveBoxes() {
    // Both boxes must already be open, as benchLeaveRows arranges. Staff go in through the
    // repository because the leaves need the ids that add() returns; the leaves are built in
    // memory and stored in one go.
    StaffRepository staff;
    QStringList ids;
    for (int i = 0; i < 100; ++i)
        ids << staff
                   .add(QStringLiteral("Personel %1").arg(i), 14,
                        QStringLiteral("0532 000 00 %1").arg(i % 100), {}, {},
                        QDateTime(QDate(2010 + i % 14, 1 + i % 12, 1 + i % 28), QTime(0, 0)), {}, {}, 30000.0)
                   .id;
    // No staff member has these two ids, so looking them up exercises the path without a match.
    // They are 2 of 102 ids, which makes about 98 of the 5,000 leaves on average.
    ids << QStringLiteral("silinmis-1") << QStringLiteral("silinmis-2");
    QRandomGenerator gen(59);
    QList<std::pair<QVariant, QVariant>> entries;
    for (int i = 0; i < 5000; ++i) {
        LeaveRecord r;
        // Zero padding to five digits keeps text order equal to number order: 42 becomes
        // izin-00042.
        r.id = QStringLiteral("izin-%1").arg(i, 5, 10, QLatin1Char('0'));
        r.staffId = ids[gen.bounded(int(ids.size()))];
        r.leaveType = kLeaveTypes[gen.bounded(int(kLeaveTypes.size()))];
        // The upper bound is exclusive, so the offset is 0 to 2,189 days and the latest start is
        // 30 December 2026.
        const QDate start = QDate(2021, 1, 1).addDays(gen.bounded(6 * 365));
        r.startDate = QDateTime(start, QTime(0, 0));
        // Adds 0 to 14 days, so a leave never ends before it starts, and a one-day leave has equal
        // start and end. Late starts can run on into 2027.
        r.endDate = QDateTime(start.addDays(gen.bounded(15)), QTime(0, 0));
        // True for three leaves in four on average, so the day counting meets both settings.
        r.excludeSundaysAndHolidays = gen.bounded(4) != 0;
        if (i % 3 == 0) r.note = QStringLiteral("not %1").arg(i);
        r.createdAt = r.startDate;
        entries.append({r.id, r.toMap()});
    }
    BoxStore::box(LeaveRecordRepository::kBox).putAll(entries);
}

// Opens and fills the two boxes once, outside the timers, then measures three things in each run:
// the full row building, the decoded and sorted records alone, and the raw box values. The boxes
// stay open afterwards, which benchHubReloads allows for.
void benchLeaveRows(int runs, const QByteArray& key) {
    BoxOpenOptions encrypted;
    encrypted.encryptionKey = key;
    BoxStore::openBox(StaffRepository::kBox, encrypted);
    BoxStore::openBox(LeaveRecordRepository::kBox, encrypted);
    fillLeaveBoxes();
    LeaveRecordRepository leaves;
    StaffRepository staff;
    QList<double> rows, floor, ratio, raw;
    qsizetype shown = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        // leaves.all() is evaluated inside the timed stretch, so rowsMs contains the same decoding
        // that floorMs measures by itself, plus the staff lookups and totals. The lambda holds
        // staff by reference, which is fine as staff outlives the call.
        const QList<LeaveListRow> built =
            buildLeaveListRows(leaves.all(), [&staff](const QString& id) { return staff.byId(id); });
        const double rowsMs = t.nsecsElapsed() / 1e6;
        shown = built.size();
        t.restart();
        const QList<LeaveRecord> decoded = leaves.all();
        const double floorMs = t.nsecsElapsed() / 1e6;
        // Expects one row for each record, including the leaves whose member is gone. The
        // comparison comes after the clock is read, so it costs the figures nothing, and a
        // mismatch prints a line without stopping the run.
        if (decoded.size() != built.size()) std::printf("rows and records differ\n");
        t.restart();
        // Reads the values without building LeaveRecord objects, which separates the cost of the
        // box from that of decoding and sorting.
        const QVariantList values = BoxStore::box(LeaveRecordRepository::kBox).values();
        raw << t.nsecsElapsed() / 1e6;
        if (values.size() != built.size()) std::printf("rows and values differ\n");
        rows << rowsMs;
        floor << floorMs;
        // Taken run by run, so the median ratio need not equal the ratio of the two medians. A
        // floor of 20 ms against rows of 40 ms gives 0.5; the nearer to 1, the less the row
        // building adds.
        ratio << floorMs / rowsMs;
    }
    const Spread sr = spreadOf(rows), sf = spreadOf(floor), sq = spreadOf(ratio), sv = spreadOf(raw);
    std::printf("leave list rows      %lld records over 100 staff\n", static_cast<long long>(shown));
    std::printf("rows ms              median %.1f (min %.1f, max %.1f)   target <= 100\n", sr.median, sr.low,
                sr.high);
    std::printf("decode+sort ms       median %.1f (min %.1f, max %.1f)\n", sf.median, sf.low, sf.high);
    std::printf("ratio decode/rows    median %.2f (min %.2f, max %.2f)\n", sq.median, sq.low, sq.high);
    std::printf("box values ms        median %.1f (min %.1f, max %.1f)\n", sv.median, sv.low, sv.high);
}

// Gives local midnight as text with no zone suffix, such as 2025-06-23T00:00:00.000.
QString isoDay(const QDate& d) {
    return d.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000");
}

// 2,000 records in each register the hubs read (through the reminders too), dated around now so
// that many of them raise reminders, and 200 loans of 120 monthly instalments.
void fillHubBoxes(const QDate& today) {
    // The seed fixes the sequence of draws, but the dates are offsets from today, so the stored
    // days move with the day of the run. Draws inside one braced list happen in written order;
    // adding or moving a near() call shifts all later dates.
    QRandomGenerator gen(60);
    // The offset runs from -30 to 89 days, so about a quarter of the dates lie in the past.
    auto near = [&] { return isoDay(today.addDays(gen.bounded(120) - 30)); };
    // Stores each map under its own "id" value, so every make function has to supply one and it
    // must be unique within the box; a repeated id would take the place of the earlier record.
    auto fill = [](const QString& box, const std::function<QVariantMap(int)>& make, int count = 2000) {
        QList<std::pair<QVariant, QVariant>> entries;
        for (int i = 0; i < count; ++i) {
            QVariantMap m = make(i);
            entries.append({m.value("id"), m});
        }
        BoxStore::box(box).putAll(entries);
    };
    // Joins the prefix and the plain number, c and 17 giving c17. There is no padding, so c10
    // sorts before c2 as text.
    const auto id = [](const char* prefix, int i) {
        return QString::fromLatin1(prefix) + QString::number(i);
    };
    // The type follows i % 2 and payment follows i % 3, so every six records hold both types in
    // paid and unpaid form. Unpaid records carry a null paidAt.
    fill(FinancialDocumentRepository::kBox, [&](int i) {
        return QVariantMap{{"id", id("c", i)},
                           {"docType", i % 2 ? "senet" : "cek"},
                           {"dueDate", near()},
                           {"issueDate", near()},
                           {"amount", 1000.0 + i},
                           {"isPaid", i % 3 == 0},
                           {"paidAt", i % 3 == 0 ? QVariant(near()) : QVariant()},
                           {"createdAt", near()}};
    });
    fill(InsuranceRepository::kBox, [&](int i) {
        return QVariantMap{{"id", id("s", i)},
                           {"companyName", "Sigorta"},
                           {"dueDate", near()},
                           {"isPaid", i % 2 == 0},
                           {"amount", 500.0}};
    });
    // Value and unit cycle separately, so all six pairs turn up: i = 5 gives 3 with "ay", i = 4
    // gives 2 with "yil".
    fill(ScaleCalibrationRepository::kBox, [&](int i) {
        return QVariantMap{{"id", id("t", i)},
                           {"brandModel", "Terazi"},
                           {"lastCalibrationDate", near()},
                           {"validityValue", 1 + i % 3},
                           {"validityUnit", i % 2 ? "ay" : "yil"}};
    });
    fill(FireExtinguisherRepository::kBox, [&](int i) {
        return QVariantMap{
            {"id", id("y", i)}, {"location", "Depo"}, {"lastFillDate", near()}, {"expiryDate", near()}};
    });
    fill(LeaseContractRepository::kBox, [&](int i) {
        return QVariantMap{
            {"id", id("k", i)},          {"landlordName", "Mal sahibi"}, {"rentIncreaseMonth", 1 + i % 12},
            {"contractEndDate", near()}, {"currentRentAmount", 20000.0}, {"includeInTotal", i % 2 == 0}};
    });
    fill(VehicleRepository::kBox, [&](int i) {
        return QVariantMap{{"id", id("a", i)},
                           {"plate", "06 ABC 1"},
                           {"inspectionEnd", near()},
                           {"trafficInsuranceEnd", near()},
                           {"kaskoEnd", near()}};
    });
    // The hire date lies 0 to 3,999 days back, so nobody is hired in the future and service ranges
    // from nothing to almost eleven years.
    fill(StaffMember::kBox, [&](int i) {
        return QVariantMap{{"id", id("p", i)},
                           {"fullName", "Personel"},
                           {"annualLeaveEntitlementDays", 14},
                           {"hireDate", isoDay(today.addDays(-gen.bounded(4000)))},
                           {"grossSalary", 30000.0}};
    });
    // Due days stop at 28, so each one exists in every month.
    fill(CreditCardRepository::kBox, [&](int i) {
        return QVariantMap{{"id", id("kk", i)},
                           {"bankNameFallback", "Banka"},
                           {"dueDay", 1 + i % 28},
                           {"statementAmount", 5000.0},
                           {"includeInTotal", i % 2 == 0}};
    });
    fill(
        LoanRepository::kBox,
        [&](int i) {
            QVariantList installments;
            // The first instalment falls 60 to 1 months before today, which leaves every loan part
            // paid. With i = 0 it is 60 months back: instalments 1 to 60 are normally paid, number
            // 61 is due today and still unpaid, since the test is strictly before today.
            const QDate first = today.addMonths(-60 + i % 60);
            // Each date is counted from the first one and not from the one before, so a month-end
            // start recovers: 31 January gives 28 or 29 February, then 31 March again.
            for (int n = 1; n <= 120; ++n)
                installments << QVariantMap{{"index", n},
                                            {"dueDate", isoDay(first.addMonths(n - 1))},
                                            {"amount", 4500.0},
                                            {"isPaid", first.addMonths(n - 1) < today}};
            return QVariantMap{
                {"id", id("b", i)}, {"bankNameFallback", "Banka"}, {"installments", installments}};
        },
        200);
}

// Needs the key that benchLeaveRows used, since boxes opened there are kept as they are. Filling
// is done before the first timer starts; each run then times the first hub, the second hub and a
// plain read of all listed boxes.
void benchHubReloads(int runs, const QByteArray& key) {
    BoxOpenOptions encrypted;
    encrypted.encryptionKey = key;
    // The hubs read through every register that has registered with them (expenses, pharmacy
    // tasks, patients…): open the boxes as start-up does, every personal box under the key and the
    // settings plain.
    QStringList boxes = encryptedBoxNames();
    // The leave benchmark may have left some of these boxes open, so only the closed ones are
    // opened.
    for (const QString& box : boxes)
        if (!BoxStore::isBoxOpen(box)) BoxStore::openBox(box, encrypted);
    // Appended after the loop so that it is not opened under the key, yet is still included in the
    // plain read below.
    boxes << QStringLiteral("be_settings");
    if (!BoxStore::isBoxOpen(QStringLiteral("be_settings"))) BoxStore::openBox(QStringLiteral("be_settings"));
    const QDate today = Clock::now().date();
    fillHubBoxes(today);
    const PersonalHubSources sources = PersonalHubSources::live();
    const QStringList prefixes{"hayatdurum_", "kkart_", "bkredi_", "yatirim_"};
    QList<double> personal, combined, either, floor;
    int counted = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        // sources.reminders() is called within the timed stretch, so gathering the reminders
        // counts towards the first hub's time, together with the monthly load.
        const QMap<QString, int> counts = reminderCounts(sources.reminders(), prefixes);
        const PersonalLoad load = readPersonalLoad(sources);
        personal << t.nsecsElapsed() / 1e6;
        counted = counts.value("kkart_") + int(load.total() > 0);
        t.restart();
        const HubMonth month = readHubMonth(sources);
        combined << t.nsecsElapsed() / 1e6;
        // last() is the value just appended for this run, so both must be recorded first. Times of
        // 120 and 90 ms give 120; the final figure is the median of these maxima, not the larger
        // of the two medians.
        either << std::max(personal.last(), combined.last());
        if (month.total < 0) std::printf("negative month\n");
        t.restart();
        qsizetype values = 0;
        for (const QString& box : boxes) values += BoxStore::box(box).values().size();
        floor << t.nsecsElapsed() / 1e6;
        if (values == 0) std::printf("no values\n");
    }
    const Spread sp = spreadOf(personal), sc = spreadOf(combined), sf = spreadOf(floor),
                 se = spreadOf(either);
    std::printf(
        "hub reloads          2000 records per register, 200 loans x 120 instalments (%d card reminders)\n",
        counted);
    std::printf("Benim Hayatım ms     median %.1f (min %.1f, max %.1f)   target <= 250\n", sp.median, sp.low,
                sp.high);
    std::printf("Vazed Or./Hayatım ms median %.1f (min %.1f, max %.1f)   target <= 250\n", sc.median, sc.low,
                sc.high);
    std::printf("box values ms        median %.1f (min %.1f, max %.1f)\n", sf.median, sf.low, sf.high);
    // The slower of the two hubs in each run.
    std::printf("hub reload: median %.1f ms\n", se.median);
    std::printf("hub reload spread    min %.1f, max %.1f over %d runs   target <= 250\n", se.low, se.high,
                runs);
}

}  // namespace

// The zone is pinned before any date is made, the area logic is registered before the box names
// are asked for, and the store is initialised before any box is opened. One key serves all three
// benchmarks.
int main(int argc, char** argv) {
    pinLocalTimeZone();  // as the program does at start
    QCoreApplication app(argc, argv);
    registerAllAreaLogic();
    // Text that is not a number converts to 0 and is raised to 1, so "abc" means one run, while no
    // argument means seven.
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
    // The store lives in a temporary directory that is removed when main returns, so no lasting
    // data is touched.
    QTemporaryDir dir;
    BoxStore::init(dir.path());
    const QByteArray key = BoxStore::generateSecureKey();
    BoxOpenOptions encrypted;
    encrypted.encryptionKey = key;
    // Uses the store's own size limit, the largest case its size check is concerned with.
    const QByteArray bytes = randomBytes(AttachmentStore::kMaxBytes);
    const QString file = QDir(dir.path()).filePath("tarama.pdf");
    {
        // The inner scope destroys the QFile, which flushes and closes it before putFile reads the
        // same path.
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }

    QList<double> ours, plain, ratio;
    for (int run = 0; run < runs; ++run) {
        // Fresh boxes each run, so every put appends to a file of the same size.
        BoxStore::openBox(AttachmentStore::kBox, encrypted);
        BoxStore::openBox("bench_plain_put", encrypted);
        QElapsedTimer t;
        t.start();
        AttachmentStore::putFile(file, "tarama.pdf");
        const double oursMs = t.nsecsElapsed() / 1e6;
        t.restart();
        BoxStore::box("bench_plain_put").put(QStringLiteral("bir"), bytes);
        const double plainMs = t.nsecsElapsed() / 1e6;
        // Deletion waits until both times are taken, so it falls outside the figures.
        BoxStore::deleteBoxFromDisk(AttachmentStore::kBox);
        BoxStore::deleteBoxFromDisk("bench_plain_put");
        ours << oursMs;
        plain << plainMs;
        // A plain put of 300 ms against 400 ms for putFile gives 0.75. The target of 0.5 therefore
        // lets putFile take at most twice as long as the plain put.
        ratio << plainMs / oursMs;
    }
    const Spread so = spreadOf(ours), sp = spreadOf(plain), sr = spreadOf(ratio);
    std::printf("runs                 %d, file %lld bytes\n", runs, static_cast<long long>(bytes.size()));
    std::printf("putFile ms           median %.0f (min %.0f, max %.0f)   target <= 1000\n", so.median, so.low,
                so.high);
    std::printf("encrypted put ms     median %.0f (min %.0f, max %.0f)\n", sp.median, sp.low, sp.high);
    std::printf("ratio put/putFile    median %.2f (min %.2f, max %.2f)   target >= 0.5\n", sr.median, sr.low,
                sr.high);
    benchLeaveRows(runs, key);
    benchHubReloads(runs, key);
    // The targets are only printed; missing one does not change the exit status.
    return 0;
}
