#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>

namespace davo {

class DataBox;

// A box whose file was found damaged, as the data-health report names it.
struct BoxDamage {
    QString box;
    // Opened empty in its place for this run (the file untouched), else repaired: its damaged
    // stretches taken out and the intact frames around them kept.
    bool standBy = false;
    QString reason;            // stand-by: what could not be read
    int damagedStretches = 0;  // repaired: stretches of bytes that were no frame, dropped
    int intactKept = 0;        // repaired: intact changes found behind the first damage, kept
    QString copyName;          // repaired: file name of the whole original kept beside it
    QDateTime foundAt;         // repaired: when the damage was found
};

// The damage found while the boxes were opened: files the engine repaired (each copied aside
// first) and boxes that could not be read at all and run as stand-bys. A repair stays on the
// list, across starts, until the user dismisses it; a stand-by lasts for its run.
class DamagedBoxes {
public:
    static QList<BoxDamage> all();
    // Whether there is a repair notice the user can dismiss.
    static bool hasRepairs();
    // The user has seen the repairs: they leave the list (the copies stay on disk).
    static void dismissRepairs();
    // A repair made outside the engine (values taken out of a box file), kept until dismissed.
    static void addRepair(const BoxDamage& repair);
    static void addStandBy(const QString& box, const QString& reason);
    static bool isStandBy(const QString& box);
    // The box got a real file again in this run.
    static void removeStandBy(const QString& box);
    // Each opening of the boxes starts with no stand-bys.
    static void clearStandBys();
    // Tests: forget everything, also the files the engine cut.
    static void resetForTests();
};

// What the start-up screen says while a damaged box file is repaired as its box opens. The engine
// tells how far the repair has come; once one repair has taken longer than `after`, `show` is
// called with the text to show and the share done (0 to 100), on the thread that opens the boxes,
// then again as the repair goes on (about every percent) and at its end.
class RepairProgress {
public:
    using Show = std::function<void(const QString& text, int percent)>;
    static void install(Show show, std::chrono::milliseconds after = std::chrono::seconds(1));
    // Repairs from here on are shown nowhere.
    static void uninstall();
    // "Hasarlı bir veri dosyası onarılıyor: <box> · %<percent>".
    static QString text(const QString& box, int percent);
};

// Whether an error came from reading a box file's content (a damaged or foreign frame, a value
// of an unknown type), not from the file system.
bool isContentError(const std::exception& e);

// Opens an empty box of that name in this run's stand-by folder under the temporary folder; it
// refuses every write with the given text. A box of that name that is open is closed first.
DataBox& openStandByBox(const QString& name, const QString& refusal);

// Removes the work folders of backups and restores ("davo_yedek_*", "davo_otoyedek_*",
// "davo_geri_*") that earlier runs left in the temporary folder. Only called while this process
// holds the application lock, so none of them is in use.
void removeLeftoverWorkFolders();

// Removes the stand-by folders that earlier runs left in the temporary folder. Only called while
// this process holds the application lock, so none of them is in use.
void removeLeftoverStandByFolders();

}  // namespace davo
