#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace davo {

// A change that replaces several box files (and files and folders beside them) at once, made
// whole or not at all even when the program is killed half-way. Before the first write the files
// about to change are copied into a folder beside the boxes and a journal there names them; the
// journal says "writing" while the change runs and "written" once every write is done. At the next
// start a journal still found means the change was cut short: "writing" puts the copies back
// (rolled back), "written" keeps the new files and only clears up (rolled forward); either way the
// user is told once.
//
//   ReplaceJournal j(ReplaceJournal::Kind::restore);   (one kind so far: a restore from a backup)
//   j.keepBox(name, path) ...          copies, nothing written yet
//   j.begin();                         journal "writing"
//   ... writes ...
//   j.finish();                        journal "written", the old files go, the journal goes
//   (or, after an in-process undo: j.abandon())
class ReplaceJournal {
public:
    enum class Kind { restore };

    // One journal folder per kind beside the boxes; what an earlier change of this kind left
    // there is removed first (start-up has dealt with any journal before this runs).
    explicit ReplaceJournal(Kind kind);
    ~ReplaceJournal();
    ReplaceJournal(const ReplaceJournal&) = delete;
    ReplaceJournal& operator=(const ReplaceJournal&) = delete;

    // The folder holding the journal and the copies.
    const QString& folder() const { return folder_; }
    // How the old file is kept. `copy`: its bytes are copied. `link`: for a file the change only
    // ever replaces whole (deletes, or puts another file under its name) and never writes into,
    // the copy is a second name of the very same file where the file system allows, so nothing is
    // copied; a copy otherwise.
    enum class Keep { copy, link };
    struct Kept {
        QString copy;  // the copy's path, for an undo in this run; empty: there was no file
        bool linked = false;
    };
    // Keeps a box file (or notes that it does not exist) before begin(); the caller flushes the
    // box first.
    Kept keepBox(const QString& name, const QString& boxFile, Keep keep = Keep::copy);
    Kept keepFile(const QString& path, Keep keep = Keep::copy);
    // A folder that is replaced by moving: `live` steps aside to `aside` and the new one moves in
    // from `staging`; a roll-back puts `aside` back, a roll-forward removes it.
    void keepFolderSwap(const QString& live, const QString& aside, const QString& staging);

    // Puts the folders of keepFolderSwap back as they were (for an undo in this run); throws when
    // one cannot be moved back.
    void undoFolderSwaps();

    // Hands the copies' names to the disk, then writes the journal ("writing"); from here a kill
    // means a roll-back.
    void begin();
    // Every write is done: the journal says "written", then the old files and the journal go.
    void finish();
    // The change was undone in this run: the journal and the copies go.
    void abandon();

    // Start-up, after the application lock and before any box opens: finishes or undoes every
    // change that a journal shows cut short. Never throws; what it could not do is in the notice.
    static void recoverAtStart(const QString& boxFolder);
    // The notices of the last recoverAtStart, each handed out once.
    static QStringList takeStartNotices();

    // Tests: called at each named step of a change (see the .cpp); a test may stop the process.
    static void setStepHookForTests(std::function<void(const QString&)> hook);
    static void step(const QString& name);

    struct Box {
        QString name;
        QString path;
        QString copy;  // empty: the file did not exist
    };
    struct File {
        QString path;
        QString copy;  // empty: the file did not exist
    };
    struct Swap {
        QString live;
        QString aside;
        QString staging;
        bool hadLive = false;
    };

private:
    void write(const QString& state);
    Kept keepAs(const QString& path, const QString& copyName, Keep keep);

    Kind kind_;
    QString folder_;
    QList<Box> boxes_;
    QList<File> files_;
    QList<Swap> swaps_;
    bool open_ = false;
    bool linked_ = false;  // some copy is a second name, not yet on the disk
};

}  // namespace davo
