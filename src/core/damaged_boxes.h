#pragma once

#include <QList>
#include <QString>
#include <exception>

namespace davo {

class DataBox;

// A box whose file was found damaged in this run, as the data-health report names it.
struct BoxDamage {
    QString box;
    // Opened empty in its place for this run (the file untouched), else cut at its first bad frame.
    bool standBy = false;
    QString reason;       // stand-by: what could not be read
    int lostRecords = 0;  // cut: the changes behind the damage, intact or not
    int intactLost = 0;   // of those, the ones that were intact
    QString copyName;     // cut: file name of the whole original kept beside it
};

// The damage found while the boxes were opened: files the engine cut (each copied aside first)
// and boxes that could not be read at all and run as stand-bys.
class DamagedBoxes {
public:
    static QList<BoxDamage> all();
    static void addStandBy(const QString& box, const QString& reason);
    static bool isStandBy(const QString& box);
    // The box got a real file again in this run.
    static void removeStandBy(const QString& box);
    // Each opening of the boxes starts with no stand-bys.
    static void clearStandBys();
    // Tests: forget everything, also the files the engine cut.
    static void resetForTests();
};

// Whether an error came from reading a box file's content (a damaged or foreign frame, a value
// of an unknown type), not from the file system.
bool isContentError(const std::exception& e);

// Opens an empty box of that name in this run's stand-by folder under the temporary folder; it
// refuses every write with the given text. A box of that name that is open is closed first.
DataBox& openStandByBox(const QString& name, const QString& refusal);

// Removes the stand-by folders that earlier runs left in the temporary folder. Only called while
// this process holds the application lock, so none of them is in use.
void removeLeftoverStandByFolders();

}  // namespace davo
