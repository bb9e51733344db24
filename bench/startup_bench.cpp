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
//   startup_bench [runs=7]     (at least 5)
//
// Prints "startup with the drug list: first window X ms, peak Y MiB" and "after first window: longest stall X
// ms, peak 10 s later Y MiB" (medians), each with a spread line. Targets: first window <= 800 ms, peak <= 300
// MiB; after it no stall over 50 ms and the peak 10 s later <= 300 MiB.
#include <fcntl.h>
#include <poll.h>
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

// One start of the program, up to its report and its exit.
std::optional<Run> startOnce(const QByteArray& program, const QByteArray& errorLog) {
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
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
        return std::nullopt;
    }
    Run run;
    QByteArray text;
    bool painted = false;
    bool reported = false;
    while (!reported) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 60000) <= 0) break;  // a program that never paints
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, n);
        for (const QByteArray& line : text.split('\n')) {
            if (!painted && line.startsWith("first window: ")) {
                run.firstWindowMs =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count();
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
                reported = true;
            }
        }
    }
    if (!reported) ::kill(pid, SIGKILL);
    // Drain what is left so the program never blocks on a full pipe while it quits.
    char sink[4096];
    while (::read(out[0], sink, sizeof sink) > 0) {
    }
    ::close(out[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !reported) return std::nullopt;
    return run;
}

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
    qsizetype drugs = 0;
    QByteArray program;
    {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName("DAVO");
        QCoreApplication::setOrganizationName("DAVO");
        if (argc > 1) runs = std::max(5, QByteArray(argv[1]).toInt());
        prepareHome();
        drugs = test::drugData().drugs.size();
        program = QFile::encodeName(QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../davo"));
    }
    const QByteArray errorLog = QFile::encodeName(root.path() + "/davo-stderr.log");
    qputenv("DAVO_REPORT_FIRST_WINDOW", "2");

    std::vector<double> firstWindow, own, peak, stall, stalls50, peakLater;
    QString window;
    for (int i = 0; i <= runs; ++i) {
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
        "  spread over %d runs: longest stall %.0f-%.0f ms, peak 10 s later %.0f-%.0f MiB; stalls over 50 ms "
        "%.0f (median), %.0f-%.0f\n",
        runs, *std::min_element(stall.begin(), stall.end()), *std::max_element(stall.begin(), stall.end()),
        *std::min_element(peakLater.begin(), peakLater.end()),
        *std::max_element(peakLater.begin(), peakLater.end()), median(stalls50),
        *std::min_element(stalls50.begin(), stalls50.end()),
        *std::max_element(stalls50.begin(), stalls50.end()));
    std::printf("  targets: no stall over 50 ms -> %s, peak 10 s later <= 300 MiB -> %s\n",
                median(stall) <= 50 ? "met" : "NOT met", median(peakLater) <= 300 ? "met" : "NOT met");
    return 0;
}
