#pragma once

#include <QList>
#include <QString>

#include "catalogue/arac_tanimi.h"
#include "ui/kit/screen_page.h"

namespace davo {

// One entry of the market hub.
struct PazarEntry {
    QString title;
    QString subtitle;
    QString icon;
    ScreenBuilder builder;
    bool needsPersonal = false;  // shown only where the personal module is
};

// "Pazar": the way to the marketplace, the net cost calculator and the cheapest purchases. The
// entry that needs the personal module is shown or hidden afresh at every build.
class PazarHubScreen : public ScreenPage {
    Q_OBJECT
public:
    explicit PazarHubScreen(QWidget* parent = nullptr);

    // The three entries in display order, whoever may see them.
    static const QList<PazarEntry>& allEntries();
    // The entries the current user may see, in display order.
    static QList<PazarEntry> visibleEntries();
    // The same as the tool registry lists them.
    static QList<AracMaddesi> maddeler();

    // Counts the visit "arac:pazar/<title>" and pushes the entry's screen.
    void openEntry(const PazarEntry& entry);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
};

}  // namespace davo
