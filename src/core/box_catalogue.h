#pragma once

#include <QString>
#include <QStringList>

namespace davo {

class DataBox;

// The boxes of personal and business records, in name order (the backup walks them too);
// "be_settings" is one of them but stays plain. Each area hands in the boxes of its own registers
// from its registration, before the boxes are opened.
const QStringList& personalBoxNames();

class RecordBoxes {
public:
    // Whether a backup that holds records of the box must be sealed with a backup password
    // (money, staff, health and appointment records).
    enum class Backup { open, needsPassword };
    // Adds a personal record box; handing in a name again changes nothing.
    static void add(const QString& name, Backup backup);
    // The personal boxes whose records need a backup password, in name order.
    static QStringList needingBackupPassword();
};
// The boxes opened encrypted with the personal-box key, in opening order.
const QStringList& encryptedBoxNames();

// Compaction rule of "menu_nodes" and "content_items": more than 50 stale frames, at least one
// entry, and stale frames more than a tenth of the entries.
bool shouldCompactBox(int entries, int deletedEntries);

// The two main content boxes.
class MainBoxes {
public:
    // The menu store's in-memory view while one is installed, otherwise the open "menu_nodes"
    // (murv::MurvError when it is not open).
    static DataBox& menu();
    static DataBox& content();
    // The menu store installs its read-only view at release and removes it (nullptr) for the
    // time of a full-box section.
    static void setMenuView(DataBox* view);
};

}  // namespace davo
