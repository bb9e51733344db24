#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace davo {

// Opens and fills the record store for the program.
class AppDatabase {
public:
    // Start-up step 1: every box of the catalogue in its order, then the schema record.
    static void openBoxes();
    // Start-up: first records of an empty installation.
    static void seedDefaults();
    // Start-up, before the first window: opens the drug list and price boxes, so that a screen
    // that needs them before loadReferenceData is done reads them from the boxes at once. Its
    // failures are reported, never thrown.
    static void openReferenceBoxes();
    // Started once the first window has shown and awaited by nobody: seeds the prices and loads
    // the drug list off the UI thread, then closes both boxes. Opens whichever of them is not open.
    // Its failures are reported, never thrown.
    static QCoro::Task<void> loadReferenceData();

    static void compactMainBoxes();
    // The content count of the home screen: content items and code-list entries.
    static int totalContentCount();
    // Full path of the menu box file, or none.
    static std::optional<QString> mainBoxPath();
};

}  // namespace davo
