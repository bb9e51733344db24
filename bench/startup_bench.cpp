// Start-up of the real program: a home of its own (HOME and the XDG folders under a temporary
// folder, no session bus) holding 20,000 notes under 2,000 menus, 5,000 dated register records,
// the shipped drug list (tools/drug-data, as an installed pack leaves it: every pharmacist's home
// holds it) and an owner account remembered with "Beni hatırla", so the program opens straight
// onto the shell. The program (build/davo, offscreen) is started several times with
// DAVO_REPORT_FIRST_WINDOW=1, which makes it print one line once its first window has painted
// its first frame and quit. Measured here: the time from starting the process to that line, and
// the peak resident memory up to that frame, which the program gives on the line (the high-water
// mark of its own memory). wait4's ru_maxrss is not used: a spawned child's figure starts from
// this benchmark's own peak, which holding the prepared home in memory puts above the program's.
// One untimed run first settles what a first start does once.
// Each start then goes on for 10 seconds after its first frame (DAVO_REPORT_FIRST_WINDOW=2): the
// program notes the longest time its event loop could not turn in those seconds (the window
// frozen: work deferred past the first frame that runs on the screen's thread), how many such
// stalls were over 50 ms, and its peak memory at their end.
//
// Then the first drug search, on two cores of those the bench may use: each start types "parol"
// into the header's search key by key (DAVO_REPORT_FIRST_SEARCH), once as soon as the first frame
// is out and once after the drug list has loaded. The program notes, with a 1 ms timer on the
// window's thread, the longest its event loop could not turn from the first frame (or from the
// typing) to 2 s after the drug products were painted; the answer's time is taken here, from the
// start of the process.
//
//   startup_bench [runs=7] [search]     (at least 5 runs; "search": the first drug search only)
//
// Prints "startup with the drug list: first window X ms, peak Y MiB" and "after first window: longest stall X
// ms, peak 10 s later Y MiB" (medians), each with a spread line; "startup with the drug list: peak 10 s after
// the first window X MiB" (the highest run) and "first drug search after start: answered X ms after start,
// longest window freeze Y ms" (the slowest answer of the starts that typed at once, the longest freeze of all
// starts), each with medians and spreads. Targets: first window <= 800 ms, peak <= 300 MiB; after it no stall
// over 50 ms and the peak 10 s later <= 300 MiB; the first drug search answered within 2500 ms of the start,
// the window never frozen over 100 ms.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "app/app_database.h"
#include "app/area_logic.h"
#include "core/box_store.h"
#include "core/instance_lock.h"
#include "datapacks/data_pack_service.h"
#include "support/bench_home.h"
#include "support/drug_data.h"
#include "utils/clock.h"
#include "utils/platform/local_zone.h"

extern char** environ;

using namespace davo;

namespace {

struct Run {
    double firstWindowMs = 0;  // process start to the reported first frame, measured here
    double ownMs = 0;          // the program's own count, from the start of main()
    double peakMiB = 0;        // the program's own peak up to its first frame
    QString window;
    double longestStallMs = 0;  // in the 10 s after the first frame
    int stallsOver50 = 0;
    double peakLaterMiB = 0;  // the peak at the end of those 10 s
};

// Points HOME and the XDG folders into `root`; the keychain finds no session bus there.
void useHome(const QString& root) {
    const QString home = root + "/home";
    const std::pair<const char*, QString> folders[] = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + "/.config"},
        {"XDG_DATA_HOME", home + "/.local/share"},
        {"XDG_CACHE_HOME", home + "/.cache"},
        {"XDG_STATE_HOME", home + "/.local/state"},
        {"XDG_RUNTIME_DIR", root + "/run"},
    };
    for (const auto& [name, path] : folders) {
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    }
    QFile::setPermissions(root + "/run",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName("unix:path=" + root + "/no-bus"));
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

void prepareHome() {
    registerAllAreaLogic();
    AppDatabase::openBoxes();
    bench::writeOwnerAccount(true);
    bench::writeKnowledgeBase(20000, 2000);
    bench::writeRegisterRecords(5000, Clock::now());
    for (const char* name : {"paid_drugs", "paid_drug_meta"}) BoxStore::openBox(QString::fromLatin1(name));
    test::storeDrugData();
    // Nothing leaves the machine: the manifest is asked of a closed port on this one.
    DataPackService::instance().setRemoteManifestUrl(QStringLiteral("https://127.0.0.1:9/manifest.json"));
    BoxStore::closeAll();
    InstanceLock::release();
}

// Starts the program and hands each line it prints to `onLine`, with the time since the start in
// milliseconds, until `onLine` says it has what it wants; then lets the program quit. False when
// the program could not be started or ended (or went quiet for a minute) first.
bool runProgram(const QByteArray& program, const QByteArray& errorLog,
                const std::function<bool(const QByteArray& line, double ms)>& onLine) {
    int out[2];
    if (::pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorLog.constData(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    char* args[] = {const_cast<char*>(program.constData()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return false;
    }
    QByteArray text;
    bool done = false;
    while (!done) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 60000) <= 0) break;  // a program that never paints
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        text.append(buffer, n);
        while (!done && text.contains('\n')) {
            const qsizetype end = text.indexOf('\n');
            const QByteArray line = text.left(end);
            text.remove(0, end + 1);
            done = onLine(line, ms);
        }
    }
    if (!done) ::kill(pid, SIGKILL);
    // Drain what is left so the program never blocks on a full pipe while it quits.
    char sink[4096];
    while (::read(out[0], sink, sizeof sink) > 0) {
    }
    ::close(out[0]);
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && done;
}

// One start of the program, up to its report and its exit.
std::optional<Run> startOnce(const QByteArray& program, const QByteArray& errorLog) {
    Run run;
    bool painted = false;
    const bool reported = runProgram(program, errorLog, [&](const QByteArray& line, double ms) {
        if (!painted && line.startsWith("first window: ")) {
            run.firstWindowMs = ms;
            const QList<QByteArray> parts = line.mid(14).split(' ');
            run.ownMs = parts.value(0).toDouble();
            run.window = QString::fromUtf8(parts.value(2)).remove('(').remove(')');
            run.peakMiB = parts.value(4).toDouble() / 1024.0;
            painted = true;
        } else if (line.startsWith("after first window: ") && line.endsWith(" KiB")) {
            // "after first window: longest stall X ms, stalls over 50 ms N, peak K KiB"
            const QList<QByteArray> parts = line.split(' ');
            run.longestStallMs = parts.value(5).toDouble();
            run.stallsOver50 = parts.value(11).chopped(1).toInt();
            run.peakLaterMiB = parts.value(13).toDouble() / 1024.0;
            return true;
        }
        return false;
    });
    if (!reported) return std::nullopt;
    return run;
}

struct Search {
    double answeredMs = 0;  // process start to the drug products on screen, measured here
    double typedMs = 0;     // from main() to the typing, the program's own count
    double answeredOwnMs = 0;
    double longestStallMs = 0;  // from the first frame (typed at once) or the typing to 2 s after
    double peakMiB = 0;
    double residentMiB = 0;        // 2 s after the answer
    double residentBeforeMiB = 0;  // when the typing began
};

// One start with a drug query typed into the header's search: at once (mode 1) or once the drug
// list has loaded (mode 2).
std::optional<Search> searchOnce(const QByteArray& program, const QByteArray& errorLog, int mode) {
    qunsetenv("DAVO_REPORT_FIRST_WINDOW");
    qputenv("DAVO_REPORT_FIRST_SEARCH", QByteArray::number(mode));
    Search search;
    bool answered = false;
    const bool reported = runProgram(program, errorLog, [&](const QByteArray& line, double ms) {
        if (!answered && line.startsWith("first drug search: answered ")) {
            search.answeredMs = ms;
            search.answeredOwnMs = line.split(' ').value(4).toDouble();
            answered = true;
        } else if (answered && line.startsWith("first drug search: typed at ")) {
            // "first drug search: typed at T ms, longest stall S ms, peak P KiB, resident R KiB, before
            // the typing B KiB"
            const QList<QByteArray> parts = line.split(' ');
            search.typedMs = parts.value(5).toDouble();
            search.longestStallMs = parts.value(9).toDouble();
            search.peakMiB = parts.value(12).toDouble() / 1024.0;
            search.residentMiB = parts.value(15).toDouble() / 1024.0;
            search.residentBeforeMiB = parts.value(20).toDouble() / 1024.0;
            return true;
        } else if (line.startsWith("first drug search: ")) {
            std::fprintf(stderr, "startup_bench: %s\n", line.constData());
            return true;  // no shell, or no answer
        }
        return false;
    });
    qunsetenv("DAVO_REPORT_FIRST_SEARCH");
    qputenv("DAVO_REPORT_FIRST_WINDOW", "2");
    if (!reported || search.longestStallMs <= 0) return std::nullopt;
    return search;
}

// Keeps this process, and so the programs it starts, on two of the cores it may use, as long as
// it lives.
class TwoCores {
public:
    TwoCores() {
        if (sched_getaffinity(0, sizeof before_, &before_) != 0) return;
        cpu_set_t two;
        CPU_ZERO(&two);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
            if (CPU_ISSET(cpu, &before_)) {
                CPU_SET(cpu, &two);
                ++taken;
            }
        pinned_ = taken == 2 && sched_setaffinity(0, sizeof two, &two) == 0;
    }
    ~TwoCores() {
        if (pinned_) sched_setaffinity(0, sizeof before_, &before_);
    }
    bool pinned() const { return pinned_; }

private:
    cpu_set_t before_{};
    bool pinned_ = false;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir root;
    if (!root.isValid()) return 1;
    useHome(root.path());
    pinLocalTimeZone();  // as the program does
    int runs = 7;
    bool searchOnly = false;
    qsizetype drugs = 0;
    QByteArray program;
    {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName("DAVO");
        QCoreApplication::setOrganizationName("DAVO");
        if (argc > 1) runs = std::max(5, QByteArray(argv[1]).toInt());
        searchOnly = argc > 2 && QByteArray(argv[2]) == "search";
        prepareHome();
        drugs = test::drugData().drugs.size();
        program = QFile::encodeName(QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../davo"));
    }
    const QByteArray errorLog = QFile::encodeName(root.path() + "/davo-stderr.log");
    qputenv("DAVO_REPORT_FIRST_WINDOW", "2");

    std::vector<double> firstWindow, own, peak, stall, stalls50, peakLater;
    QString window;
    for (int i = 0; i <= (searchOnly ? -1 : runs); ++i) {
        const std::optional<Run> run = startOnce(program, errorLog);
        if (!run) {
            std::fprintf(stderr, "startup_bench: %s gave no first window; its messages are in %s\n",
                         program.constData(), errorLog.constData());
            root.setAutoRemove(false);
            return 1;
        }
        if (i == 0) continue;  // settles what the first start of a home does once
        firstWindow.push_back(run->firstWindowMs);
        own.push_back(run->ownMs);
        peak.push_back(run->peakMiB);
        stall.push_back(run->longestStallMs);
        stalls50.push_back(run->stallsOver50);
        peakLater.push_back(run->peakLaterMiB);
        window = run->window;
    }
    if (!searchOnly) {
        std::printf(
            "startup_bench: %d runs of %s, 20000 notes, 2000 menus, 5000 register records, %lld drugs, "
            "remembered owner; first window %s\n",
            runs, program.constData(), qint64(drugs), qPrintable(window));
        std::printf("startup with the drug list: first window %.0f ms, peak %.0f MiB\n", median(firstWindow),
                    median(peak));
        std::printf(
            "  spread over %d runs: first window %.0f-%.0f ms, peak %.0f-%.0f MiB; from main() %.0f ms "
            "(median)\n",
            runs, *std::min_element(firstWindow.begin(), firstWindow.end()),
            *std::max_element(firstWindow.begin(), firstWindow.end()),
            *std::min_element(peak.begin(), peak.end()), *std::max_element(peak.begin(), peak.end()),
            median(own));
        std::printf("  targets: first window <= 800 ms -> %s, peak <= 300 MiB -> %s\n",
                    median(firstWindow) <= 800 ? "met" : "NOT met", median(peak) <= 300 ? "met" : "NOT met");
        std::printf("after first window: longest stall %.0f ms, peak 10 s later %.0f MiB\n", median(stall),
                    median(peakLater));
        std::printf(
            "  spread over %d runs: longest stall %.0f-%.0f ms, peak 10 s later %.0f-%.0f MiB; stalls over "
            "50 ms "
            "%.0f (median), %.0f-%.0f\n",
            runs, *std::min_element(stall.begin(), stall.end()),
            *std::max_element(stall.begin(), stall.end()),
            *std::min_element(peakLater.begin(), peakLater.end()),
            *std::max_element(peakLater.begin(), peakLater.end()), median(stalls50),
            *std::min_element(stalls50.begin(), stalls50.end()),
            *std::max_element(stalls50.begin(), stalls50.end()));
        std::printf("  targets: no stall over 50 ms -> %s, peak 10 s later <= 300 MiB -> %s\n",
                    median(stall) <= 50 ? "met" : "NOT met", median(peakLater) <= 300 ? "met" : "NOT met");
        const auto [lowLater, highLater] = std::minmax_element(peakLater.begin(), peakLater.end());
        std::printf("startup with the drug list: peak 10 s after the first window %.0f MiB\n", *highLater);
        std::printf(
            "  the highest of %d runs; median %.0f MiB, spread %.0f-%.0f MiB; target <= 300 MiB -> %s\n",
            runs, median(peakLater), *lowLater, *highLater, *highLater <= 300 ? "met" : "NOT met");
    }

    // The first drug search: typed into the header as soon as the window shows, and typed once the
    // list has loaded, on two cores.
    const TwoCores twoCores;
    std::vector<double> atOnceAnswered, atOnceStall, afterAnswered, afterStall, afterResident, afterPeak,
        beforeResident;
    for (int i = 0; i < runs; ++i) {
        for (const int mode : {1, 2}) {
            const std::optional<Search> search = searchOnce(program, errorLog, mode);
            if (!search) {
                std::fprintf(
                    stderr,
                    "startup_bench: the first drug search of %s gave no answer; its messages are in %s\n",
                    program.constData(), errorLog.constData());
                root.setAutoRemove(false);
                return 1;
            }
            if (mode == 1) {
                atOnceAnswered.push_back(search->answeredMs);
                atOnceStall.push_back(search->longestStallMs);
            } else {
                afterAnswered.push_back(search->answeredOwnMs - search->typedMs);
                afterStall.push_back(search->longestStallMs);
                afterResident.push_back(search->residentMiB);
                afterPeak.push_back(search->peakMiB);
                beforeResident.push_back(search->residentBeforeMiB);
            }
        }
    }
    const auto high = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    const auto low = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    const double slowest = high(atOnceAnswered);
    const double freeze = std::max(high(atOnceStall), high(afterStall));
    std::printf(
        "first drug search after start: answered %.0f ms after start, longest window freeze %.0f ms\n",
        slowest, freeze);
    std::printf(
        "  \"parol\" in the header search, %d starts each way on %s; the slowest answer and the longest "
        "freeze of them all\n",
        runs, twoCores.pinned() ? "2 cores" : "every core (could not keep to 2)");
    std::printf(
        "  typed as the window shows: answered median %.0f ms after start (%.0f-%.0f), freeze from the "
        "first frame median %.0f ms (%.0f-%.0f)\n",
        median(atOnceAnswered), low(atOnceAnswered), slowest, median(atOnceStall), low(atOnceStall),
        high(atOnceStall));
    std::printf(
        "  typed after the list loaded: answered median %.0f ms after the typing (%.0f-%.0f), freeze "
        "median %.0f ms (%.0f-%.0f)\n",
        median(afterAnswered), low(afterAnswered), high(afterAnswered), median(afterStall), low(afterStall),
        high(afterStall));
    std::printf(
        "  memory of that search: resident %.0f MiB before the typing (%.0f-%.0f), %.0f MiB 2 s after the "
        "answer (%.0f-%.0f), peak %.0f MiB (%.0f-%.0f)\n",
        median(beforeResident), low(beforeResident), high(beforeResident), median(afterResident),
        low(afterResident), high(afterResident), median(afterPeak), low(afterPeak), high(afterPeak));
    std::printf("  targets: answered <= 2500 ms -> %s, longest freeze <= 100 ms -> %s\n",
                slowest <= 2500 ? "met" : "NOT met", freeze <= 100 ? "met" : "NOT met");
    return 0;
}
