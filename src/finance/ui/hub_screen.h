#pragma once

#include <QWidget>

#include "finance/personal_hub_figures.h"

class QToolButton;
class QVBoxLayout;

namespace davo {

// "Vazed Orivuzu / Hayatım": this month's payment summary over cheques and notes, loans and
// insurance plus the amounts included in the general account, and three cards that open the
// pharmacy hub, "Benim Hayatım" and the agenda. The summary is read again when the screen opens
// and after each screen it opened closes; a failed read is told and the last figures stay.
class VazedOrivuzuHayatimHubScreen : public QWidget {
    Q_OBJECT
public:
    explicit VazedOrivuzuHayatimHubScreen(PersonalHubSources sources = PersonalHubSources::live(),
                                          QWidget* parent = nullptr);

    void reload();
    const HubMonth& month() const { return month_; }
    int reloads() const { return reloads_; }
    QToolButton* bell() const { return bell_; }

private:
    void rebuild();
    void open(QWidget* screen);

    PersonalHubSources sources_;
    HubMonth month_;
    int reloads_ = 0;
    QVBoxLayout* column_;
    QToolButton* bell_;
};

}  // namespace davo
