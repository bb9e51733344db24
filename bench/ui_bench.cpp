// How long the window freezes, on the program's main window with the shell open (offscreen):
// - a theme switch: 20 switches between light and dark, each until the new look has been painted
//   (the fade picture of the old look included); beside it one application style sheet set again
//   on each switch, the way the look was changed before. Median and worst, in milliseconds.
// - typing in the header search over 20,000 notes and 2,000 menus: each keystroke from the key
//   event until the program has laid out and painted what changed, as its event loop does (the
//   layouts asked for and the one paint of the changed part that follows them), the search run at
//   once (the 250 ms pause is a wait, not work). Every keystroke with results is checked to have
//   painted the results panel.
//   p50 and p99 per pass, median and spread of the passes (UI_BENCH_RUNS, at least 5); beside it
//   the controller's search alone, the peer the panel cannot beat.
// - typing as the pharmacist gets it: the shipped drug list (tools/drug-data) in the drug store,
//   a new window for each run, each keystroke followed by the real 250 ms pause and its search,
//   the first search of the window included. A keystroke's stall is the longest the window's event
//   loop could not turn from the key until its results have been painted and 60 ms more have
//   passed (a 1 ms timer notes how late each of its turns comes), so whatever the keystroke sets
//   off on the loop counts, wherever it runs. A gap in which the thread handled no event of the
//   program (only the bench's own timers turned, in the typing pause) is the system's: the thread
//   waited for a timer and was not run, as happens to an idle loop on a busy machine. The figures
//   and the target count every gap; a line beside them gives them with the system's gaps left out,
//   and the longest of those. p50 and p99 per run, medians of the runs. Every
//   search's results are checked against a search of their own by a controller outside the window,
//   and summed up in a digest that stays the same as long as the results do. With
//   UI_BENCH_SLOW=<ms> every event of the loop that took longer is named on stderr.
#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "accounts/auth_controller.h"
#include "app/app_database.h"
#include "app/area_logic.h"
#include "app/ui/area_registrations.h"
#include "app/ui/shell/davo_app.h"
#include "app/ui/shell/home_header.h"
#include "app/ui/shell/kabuk.h"
#include "catalogue/arac_tanimi.h"
#include "core/app_settings.h"
#include "core/box_store.h"
#include "drugs/paid_drug_repository.h"
#include "kb/menu_search_controller.h"
#include "kb/search_warmup.h"
#include "kb/ui/arama_sonuc_paneli.h"
#include "support/bench_home.h"
#include "support/drug_data.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/navigator.h"
#include "utils/loop_stall_watch.h"
#include "utils/platform/allocator.h"
#include "utils/platform/app_folders.h"
#include "utils/platform/asset_bundle.h"
#include "utils/platform/secure_storage.h"

using namespace davo;

namespace {

constexpr int kSwitches = 20;

struct Figures {
    double median = 0;
    double worst = 0;
};

Figures figuresOf(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    return {median, ms.back()};
}

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    // What the program's event loop deletes on its next turn; processEvents alone leaves it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Figures switchThemes(DavoApp& window) {
    std::vector<double> ms;
    for (int i = 0; i < kSwitches; ++i) {
        const auto mode = i % 2 == 0 ? AppSettings::ThemeMode::Dark : AppSettings::ThemeMode::Light;
        QElapsedTimer t;
        t.start();
        AppSettings::instance().setThemeMode(mode);
        QCoreApplication::processEvents();  // the switch runs on the next turn of the loop
        window.repaint();
        ms.push_back(t.nsecsElapsed() / 1e6);
        settle();
    }
    return figuresOf(ms);
}

// The switch itself, without the picture of the old look the fade takes first.
Figures switchWithoutFade(DavoApp& window) {
    std::vector<double> ms;
    for (int i = 0; i < kSwitches; ++i) {
        QElapsedTimer t;
        t.start();
        applyAppTheme(i % 2 == 0 ? Brightness::Dark : Brightness::Light);
        window.repaint();
        ms.push_back(t.nsecsElapsed() / 1e6);
        settle();
    }
    return figuresOf(ms);
}

// The earlier way: every colour in one application style sheet, set again on each switch.
Figures restyleWithOneSheet(DavoApp& window) {
    const QString light = QStringLiteral(
        "QFrame[role=\"card\"] { background: #F7F2FA; border-radius: 16px; }"
        "QPushButton[role=\"filled\"] { background: #6750A4; color: #FFFFFF; border-radius: 12px; "
        "padding: 14px 20px; } QLabel[role=\"muted\"] { color: #49454F; }"
        "QLineEdit { background: #E6E0E9; border: none; border-radius: 12px; padding: 12px 14px; }");
    QString dark = light;
    dark.replace("#F7F2FA", "#1D1B20").replace("#6750A4", "#D0BCFF").replace("#49454F", "#CAC4D0");
    std::vector<double> ms;
    for (int i = 0; i < kSwitches; ++i) {
        QElapsedTimer t;
        t.start();
        qApp->setStyleSheet(i % 2 == 0 ? dark : light);
        window.repaint();
        ms.push_back(t.nsecsElapsed() / 1e6);
        settle();
    }
    qApp->setStyleSheet(QString());
    return figuresOf(ms);
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

struct Spread {
    std::vector<double> v;
    double median() const { return percentile(v, 0.5); }
    double lo() const { return *std::min_element(v.begin(), v.end()); }
    double hi() const { return *std::max_element(v.begin(), v.end()); }
};

void sendKey(QWidget* to, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(to, &release);
}

struct Typing {
    Spread p50, p99, searchP50, searchP99;
    int keystrokes = 0;
    int disagree = 0;   // keystrokes whose panel holds another number of cards than the search found
    int unpainted = 0;  // keystrokes with results after which the results panel was not painted
};

// Counts the paint events that reach the results panel or anything inside it.
class PanelPaints : public QObject {
public:
    explicit PanelPaints(QWidget* panel) : panel_(panel) { qApp->installEventFilter(this); }
    ~PanelPaints() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            (watched == panel_ || panel_->isAncestorOf(static_cast<QWidget*>(watched))))
            ++count;
        return false;
    }

private:
    QWidget* panel_;
};

int cardsFound(const MenuSearchController& c) {
    if (!c.active()) return 0;
    const GlobalSearchResult& r = c.result();
    const int all = c.drugTotal() > c.drugHits().size() ? 1 : 0;
    return int(c.toolHits().size() + c.drugHits().size() + r.menus.size() + r.items.size() +
               r.noteHits.size()) +
           all;
}

// Each word typed letter by letter into the header's search field, then erased.
Typing typeIntoHeader(DavoApp& window, const QStringList& words, int passes) {
    auto* shell = window.findChild<Kabuk*>();
    QLineEdit* field = shell->header()->searchField();
    MenuSearchController* controller = shell->searchController();
    field->setFocus();
    PanelPaints paints(window.findChild<AramaSonucPaneli*>());
    Typing out;
    for (int pass = 0; pass <= passes; ++pass) {
        std::vector<double> paint, search;
        for (const QString& word : words) {
            for (const QChar ch : word) {
                const int paintsBefore = paints.count;
                QElapsedTimer t;
                t.start();
                sendKey(field, 0, QString(ch));
                QElapsedTimer s;
                s.start();
                controller->runPending();  // the search the pause would start, now
                search.push_back(s.nsecsElapsed() / 1e6);
                QCoreApplication::processEvents();  // layouts, deferred deletes, the paint asked for
                // What the loop's next turns do with what that pass asked for in its turn: the
                // layouts, then one paint of everything that changed.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
                paint.push_back(t.nsecsElapsed() / 1e6);
                auto* list = window.findChild<GlobalSearchResultsList*>();
                const int shown = list && list->isVisible() ? list->cardCount() : 0;
                if (shown != cardsFound(*controller)) ++out.disagree;
                if (controller->active() && paints.count == paintsBefore) ++out.unpainted;
            }
            field->selectAll();
            sendKey(field, Qt::Key_Backspace);
            controller->runPending();
            settle();
        }
        if (pass == 0) continue;  // the first pass warms caches and fonts
        out.keystrokes = int(paint.size());
        out.p50.v.push_back(percentile(paint, 0.5));
        out.p99.v.push_back(percentile(paint, 0.99));
        out.searchP50.v.push_back(percentile(search, 0.5));
        out.searchP99.v.push_back(percentile(search, 0.99));
    }
    return out;
}

// Tells the program's events from the bench's own timers, and names every event the loop hands
// out that takes longer than UI_BENCH_SLOW milliseconds.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    double slowMs = qEnvironmentVariableIntValue("UI_BENCH_SLOW");
    bool watching = false;

    // The bench's own timers: their turns are no work of the program's.
    QSet<const QObject*> benchOwn;
    // Events the program handled while watching, the bench's own timers left out.
    int programEvents = 0;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!watching || depth_ > 0) return QApplication::notify(receiver, event);
        if (!benchOwn.contains(receiver)) ++programEvents;
        if (slowMs <= 0) return QApplication::notify(receiver, event);
        ++depth_;
        QElapsedTimer t;
        t.start();
        const bool done = QApplication::notify(receiver, event);
        --depth_;
        const double ms = t.nsecsElapsed() / 1e6;
        if (ms >= slowMs) {
            const QObject* parent = receiver->parent();
            std::fprintf(stderr, "  slow event: %.1f ms, type %d to %s \"%s\" (in %s)\n", ms,
                         int(event->type()), receiver->metaObject()->className(),
                         qPrintable(receiver->objectName()),
                         parent ? parent->metaObject()->className() : "-");
        }
        return done;
    }

private:
    int depth_ = 0;
};

// What a search found, as one line: equal lines mean equal results.
QString resultLine(const MenuSearchController& c) {
    QStringList parts;
    const GlobalSearchResult& r = c.result();
    for (const ToolSearchEntry& t : c.toolHits()) parts << QStringLiteral("t:") + t.title;
    for (const SearchDrug& d : c.drugHits()) parts << QStringLiteral("d:") + d.barcode;
    parts << QStringLiteral("dn:%1").arg(c.drugTotal());
    for (const MenuNode& m : r.menus) parts << QStringLiteral("m:") + m.id;
    for (const ContentItem& i : r.items) parts << QStringLiteral("i:") + i.id;
    for (const auto& n : r.noteHits) parts << QStringLiteral("n:") + n.item.id;
    if (r.hint) parts << QStringLiteral("h:") + *r.hint;
    return parts.join(QLatin1Char('|'));
}

// Runs an event loop, as the program's own, until `done` holds and `tail` milliseconds more have
// passed (at most 20 s).
void runLoopUntil(const std::function<bool()>& done, int tailMs) {
    QEventLoop loop;
    QElapsedTimer t;
    t.start();
    qint64 doneAt = -1;
    QTimer check;  // the loop never sleeps past a check
    auto* app = static_cast<TimedApplication*>(qApp);
    app->benchOwn.insert(&check);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (doneAt < 0 && done()) doneAt = t.elapsed();
        if ((doneAt >= 0 && t.elapsed() - doneAt >= tailMs) || t.elapsed() > 20000) loop.quit();
    });
    check.start(1);
    loop.exec();
    app->benchOwn.remove(&check);
    if (doneAt < 0) std::fprintf(stderr, "ui_bench: a keystroke's search never ended\n");
}

void postKey(QWidget* to, int key, const QString& text = QString()) {
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

struct DrugTyping {
    // Every gap counted.
    Spread p50, p99;
    // The system's own gaps alone, and the figures with them left out.
    Spread leftOutP99, programP50, programP99;
    int keystrokes = 0;
    int disagree = 0;
    int unpainted = 0;
    std::map<QString, QString> results;  // query -> what the window's search found
    int unsteady = 0;                    // queries whose results differed between runs
};

// One run: a new window over the loaded drug list, each phrase typed key by key with the pause
// let run out after every key, then erased.
void typeWithDrugs(TimedApplication& app, const QStringList& words, DrugTyping& out) {
    // A new list object, as after a start: the first search builds the brand map again.
    PaidDrugRepository::instance().load();
    resetSearchCaches();
    DavoApp window;
    window.resize(1280, 800);
    window.show();
    runLoopUntil([] { return true; }, 300);  // the window's first turns; the warm-up starts

    auto* shell = window.findChild<Kabuk*>();
    QLineEdit* field = shell->header()->searchField();
    MenuSearchController* controller = shell->searchController();
    field->setFocus();
    PanelPaints paints(window.findChild<AramaSonucPaneli*>());
    int changes = 0;
    int paintsAtChange = 0;
    QObject::connect(controller, &MenuSearchController::changed, &window, [&] {
        ++changes;
        paintsAtChange = paints.count;
    });
    LoopStallWatch watch;
    if (app.slowMs > 0) watch.noteThreadTime();
    // A gap in which the thread handled nothing of the program is the system's: the window waited
    // for a timer of the bench's and its thread was not run (another process held the core).
    app.benchOwn.insert(watch.ticker());
    // Each closed gap, told by whether the program handled anything in it.
    double programGap = 0, systemGap = 0;
    watch.reportGapsOver(0, [&](double gap) {
        double& longest = std::exchange(app.programEvents, 0) > 0 ? programGap : systemGap;
        longest = std::max(longest, gap);
    });
    std::vector<double> stalls, leftOut, program;
    auto keystroke = [&](int key, const QString& text) {
        const int changesBefore = changes;
        app.programEvents = 0;
        watch.restart();
        programGap = systemGap = 0;
        app.watching = true;
        postKey(field, key, text);
        runLoopUntil(
            [&] {
                if (changes == changesBefore || controller->isWaiting() || controller->busy()) return false;
                return !controller->active() || paints.count > paintsAtChange;
            },
            60);
        app.watching = false;
        stalls.push_back(watch.longestMs());
        leftOut.push_back(systemGap);
        program.push_back(std::min(stalls.back(), programGap));
        if (app.slowMs > 0 && stalls.back() >= app.slowMs)
            std::fprintf(stderr,
                         "  slow keystroke: %.1f ms (the thread ran %.1f ms of the longest program gap; "
                         "%.1f ms with nothing of the program run), the field then held \"%s\"\n",
                         stalls.back(), watch.longestRanMs(), leftOut.back(), qPrintable(field->text()));
        if (controller->active()) {
            if (paints.count == paintsAtChange) ++out.unpainted;
            auto* list = window.findChild<GlobalSearchResultsList*>();
            const int shown = list && list->isVisible() ? list->cardCount() : 0;
            if (shown != cardsFound(*controller)) ++out.disagree;
            const QString line = resultLine(*controller);
            auto [it, added] = out.results.emplace(controller->query(), line);
            if (!added && it->second != line) ++out.unsteady;
        }
    };
    for (const QString& word : words) {
        for (const QChar ch : word) keystroke(0, QString(ch));
        field->selectAll();
        keystroke(Qt::Key_Backspace, QString());
    }
    app.benchOwn.remove(watch.ticker());
    out.keystrokes = int(stalls.size());
    out.p50.v.push_back(percentile(stalls, 0.5));
    out.p99.v.push_back(percentile(stalls, 0.99));
    out.leftOutP99.v.push_back(percentile(leftOut, 0.99));
    out.programP50.v.push_back(percentile(program, 0.5));
    out.programP99.v.push_back(percentile(program, 0.99));
}

// The same queries searched by a controller of its own, outside any window: how many found
// something else than the window showed.
int differingFromOwnSearch(const std::map<QString, QString>& results) {
    MenuSearchController own(MenuSearchController::appSources(), nullptr);
    int differ = 0;
    for (const auto& [query, line] : results) {
        own.setText(query);
        own.runPending();
        runLoopUntil([&] { return !own.busy() && own.query() == query; }, 0);
        if (resultLine(own) != line) ++differ;
    }
    return differ;
}

// The theme switches and the typing over the notes alone, on one window. False when asked to stop
// after the theme switches.
bool timeThemesAndHeaderTyping(const QStringList& words, int passes) {
    auto owned = std::make_unique<DavoApp>();
    DavoApp& window = *owned;
    window.resize(1280, 800);
    window.show();
    settle();

    const int widgets = int(QApplication::allWidgets().size());
    const Figures before = restyleWithOneSheet(window);
    settle();
    const Figures now = switchThemes(window);
    const Figures bare = switchWithoutFade(window);
    std::printf("ui_bench: %d theme switches, main window 1280x800 with the shell open (%d widgets)\n",
                kSwitches, widgets);
    std::printf("  theme switch (palette and role colours):   median %7.2f ms, worst %7.2f ms\n", now.median,
                now.worst);
    std::printf("  the same without the fade's picture:        median %7.2f ms, worst %7.2f ms\n",
                bare.median, bare.worst);
    std::printf("  one application style sheet set again:     median %7.2f ms, worst %7.2f ms\n",
                before.median, before.worst);
    std::printf("  target: worst <= 50 ms  ->  %s; ratio of medians %.1fx\n",
                now.worst <= 50 ? "met" : "NOT met", now.median > 0 ? before.median / now.median : 0.0);

    // The same over a populated shell: tool screens left open one above the other on the shell's
    // navigator, as a working day leaves them, until about 800 widgets exist.
    Navigator* nav = window.findChild<Kabuk*>()->innerNavigator();
    QStringList opened;
    for (const AracTanimi& tool : aracTanimlari()) {
        if (QApplication::allWidgets().size() >= 800) break;
        if (QWidget* screen = aracEkrani(tool)) {
            nav->push(screen);
            opened << tool.kod;
            settle();
        }
    }
    const int populatedWidgets = int(QApplication::allWidgets().size());
    const Figures populated = switchThemes(window);
    std::printf("theme switch, populated shell: worst %.0f ms\n", populated.worst);
    std::printf("  %d widgets, %lld tool screens open (%s); median %.2f ms; target worst <= 50 ms -> %s\n",
                populatedWidgets, qlonglong(opened.size()), qPrintable(opened.join(", ")), populated.median,
                populated.worst <= 50 ? "met" : "NOT met");
    nav->popToFirst();
    settle();
    // UI_BENCH_THEME_ONLY=1 stops after the theme switches (for profiling them alone).
    if (qEnvironmentVariableIntValue("UI_BENCH_THEME_ONLY")) return false;

    // The search indexes are built before the first keystroke, as the warm-up does after start.
    if (auto pending = window.findChild<Kabuk*>()->searchController()->prepare()) pending->waitForFinished();
    const Typing typing = typeIntoHeader(window, words, passes);
    std::printf(
        "header search: %d keystrokes per pass, 20000 notes, 2000 menus, %d passes (median, min-max)\n",
        typing.keystrokes, passes);
    std::printf("keystroke to paint: p50 %.2f ms, p99 %.2f ms\n", typing.p50.median(), typing.p99.median());
    std::printf("  keystroke to paint p50 spread %.2f-%.2f ms, p99 spread %.2f-%.2f ms\n", typing.p50.lo(),
                typing.p50.hi(), typing.p99.lo(), typing.p99.hi());
    std::printf("  search alone (controller): p50 %.2f ms, p99 %.2f ms\n", typing.searchP50.median(),
                typing.searchP99.median());
    std::printf(
        "  results: panel and search %s (%d keystrokes differ); %d keystrokes with results left "
        "the panel unpainted\n",
        typing.disagree ? "DISAGREE" : "agree", typing.disagree, typing.unpainted);
    std::printf("  target p99 <= 16 ms -> %s; panel and paint over the search alone at p99: %.2fx\n",
                typing.p99.median() <= 16 ? "met" : "NOT met",
                typing.searchP99.median() > 0 ? typing.p99.median() / typing.searchP99.median() : 0.0);

    owned.reset();
    settle();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setUpAllocator();  // as the program does, so the times are the user's
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TimedApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is known
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    AssetBundle::setRoot(QCoreApplication::applicationDirPath() + "/..");
    for (const char* name : {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "MaterialIcons-Regular.ttf"})
        QFontDatabase::addApplicationFont(AssetBundle::path(QStringLiteral("assets/fonts/") + name));
    QApplication::setFont(QFont("Noto Sans", 10));

    QTemporaryDir dir;
    AppFolders::redirect(dir.path());
    SecureStorage::setInstance(std::make_shared<MemorySecureStorage>());
    // The areas' hooks (the drug search among them) and every box the program opens at start,
    // then the drug boxes it opens after.
    registerAllAreaLogic();
    AppDatabase::openBoxes();
    for (const char* name : {"paid_drugs", "paid_drug_meta"}) BoxStore::openBox(name);
    registerAreas();
    bench::writeOwnerAccount();
    bench::writeKnowledgeBase();

    const QStringList words = {"kalp yetmezliği", "parasetamol",  "böbrek doz",         "gebelik",
                               "antibiyotik",     "tansiyon",     "varfarin etkileşim", "çocuk",
                               "rapor",           "medula fatura"};
    const int passes = std::max(5, qEnvironmentVariableIntValue("UI_BENCH_RUNS"));
    // UI_BENCH_DRUGS_ONLY=1 times only the typing over the drug list (for profiling it alone).
    if (!qEnvironmentVariableIntValue("UI_BENCH_DRUGS_ONLY") && !timeThemesAndHeaderTyping(words, passes))
        return 0;

    // The shipped drug list, each keystroke through the pause.
    test::storeDrugData();
    const int drugs = PaidDrugRepository::instance().drugs().size();
    DrugTyping withDrugs;
    for (int run = 0; run < passes; ++run) typeWithDrugs(app, words, withDrugs);
    const int differ = differingFromOwnSearch(withDrugs.results);
    QByteArray all;
    for (const auto& [query, line] : withDrugs.results) all += (query + '\n' + line + '\n').toUtf8();
    std::printf(
        "header search with the drug list: %d keystrokes per run, %d drugs, 20000 notes, 2000 menus, %d "
        "runs of a new window, 250 ms pause, first search included (median of runs)\n",
        withDrugs.keystrokes, drugs, passes);
    std::printf("keystroke to paint with %d drugs: p50 %.0f ms, p99 %.0f ms\n", drugs, withDrugs.p50.median(),
                withDrugs.p99.median());
    std::printf("  p50 spread %.1f-%.1f ms, p99 spread %.1f-%.1f ms\n", withDrugs.p50.lo(),
                withDrugs.p50.hi(), withDrugs.p99.lo(), withDrugs.p99.hi());
    std::printf(
        "  the system's own gaps (nothing of the program run) left out: p50 %.0f ms, p99 %.0f ms "
        "(%.1f-%.1f); those gaps alone p99 %.0f ms (%.1f-%.1f)\n",
        withDrugs.programP50.median(), withDrugs.programP99.median(), withDrugs.programP99.lo(),
        withDrugs.programP99.hi(), withDrugs.leftOutP99.median(), withDrugs.leftOutP99.lo(),
        withDrugs.leftOutP99.hi());
    std::printf(
        "  results: %zu queries, digest %s; %d differ from a search outside the window, %d differ between "
        "runs; panel and search %s (%d keystrokes), %d keystrokes with results left the panel unpainted\n",
        withDrugs.results.size(),
        QCryptographicHash::hash(all, QCryptographicHash::Sha256).toHex().left(16).constData(), differ,
        withDrugs.unsteady, withDrugs.disagree ? "DISAGREE" : "agree", withDrugs.disagree,
        withDrugs.unpainted);
    std::printf("  target p99 <= 16 ms -> %s\n", withDrugs.p99.median() <= 16 ? "met" : "NOT met");

    AuthController::instance().logout();
    BoxStore::closeAll();
    return 0;
}
