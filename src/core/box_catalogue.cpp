/*
 * Keeps the register of personal record boxes and derives from it the list of all names and the
 * list of those opened encrypted. Areas add their boxes first; each addition rebuilds both lists,
 * and a reader that finds its list empty builds them itself. The code also decides when a box is
 * worth compacting and gives access to the two main content boxes, with the menu box replaceable
 * by a view.
 */
#include "core/box_catalogue.h"

#include <QMap>

#include "core/box_store.h"

namespace davo {

namespace {

// Holds the installed view for menu() and setMenuView() together. The pointer is only borrowed:
// nothing here deletes the view, so its owner must remove it before destroying it.
DataBox*& menuView() {
    static DataBox* view = nullptr;
    return view;
}

struct Registered {
    QMap<QString, RecordBoxes::Backup> boxes;
    QStringList names;
    QStringList encrypted;
};

// The boxes of the core itself: the settings and the bin of deleted records.
Registered& registered() {
    // Built at first use, so a registration that runs during static initialisation finds the
    // register ready, whatever the order of the source files.
    static Registered r = [] {
        Registered first;
        first.boxes.insert(QStringLiteral("be_settings"), RecordBoxes::Backup::open);
        first.boxes.insert(QStringLiteral("be_trash"), RecordBoxes::Backup::open);
        return first;
    }();
    return r;
}

void refreshNames() {
    Registered& r = registered();
    // QMap returns its keys sorted, which gives the name order whatever the order of registration.
    r.names = r.boxes.keys();
    r.encrypted = r.names;
    r.encrypted.removeAll(QStringLiteral("be_settings"));
    // The vault, the patient records, the accounts and the central services' state.
    r.encrypted << "be_saved_passwords"
                << "be_password_lock"
                << "be_patients"
                << "be_patient_visits"
                << "be_patient_lock"
                << "app_users"
                << "davo_central";
}

}  // namespace

void RecordBoxes::add(const QString& name, Backup backup) {
    registered().boxes.insert(name, backup);
    refreshNames();
}

QStringList RecordBoxes::needingBackupPassword() {
    QStringList out;
    const QMap<QString, Backup>& boxes = registered().boxes;
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
        if (it.value() == Backup::needsPassword) out << it.key();
    return out;
}

const QStringList& personalBoxNames() {
    if (registered().names.isEmpty()) refreshNames();
    return registered().names;
}

const QStringList& encryptedBoxNames() {
    if (registered().encrypted.isEmpty()) refreshNames();
    return registered().encrypted;
}

bool shouldCompactBox(int entries, int deletedEntries) {
    // The cast matters: as integers, 51 / 500 would be 0, while as doubles it is 0.102 and the box
    // is compacted. With 60 stale frames to 600 entries the share is just 0.1 and nothing happens.
    // The test for entries comes before the division and keeps it from dividing by zero.
    return deletedEntries > 50 && entries > 0 && static_cast<double>(deletedEntries) / entries > 0.1;
}

DataBox& MainBoxes::menu() {
    if (menuView()) return *menuView();
    return BoxStore::box(QStringLiteral("menu_nodes"));
}

DataBox& MainBoxes::content() {
    return BoxStore::box(QStringLiteral("content_items"));
}

void MainBoxes::setMenuView(DataBox* view) {
    menuView() = view;
}

}  // namespace davo
