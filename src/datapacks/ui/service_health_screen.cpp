/*
 * Runs the service probes one by one and shows a card for each. checkServices() starts
 * runChecks(), a coroutine that stores each result in results_ and calls refresh() after it, so
 * the cards fill in as answers arrive. refresh() derives the summary, the button and all cards
 * from running_, results_ and finishedAt_, so state has to be changed before it is called. All of
 * it stays on screen state; nothing is written elsewhere.
 */
#include "datapacks/ui/service_health_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "utils/clock.h"

namespace davo {

namespace {

// The icon name, colour and status word for one card, chosen together so that they cannot
// disagree.
struct RowLook {
    const char* icon;
    QColor color;
    QString word;
};

// No result means "waiting" during a run and "not checked" otherwise. The probe in progress counts
// as waiting too, because its result is stored only once it has answered.
RowLook lookOf(const std::optional<ServiceResult>& result, bool running) {
    const AppTheme& t = currentTheme();
    if (!result)
        return {"radio_button_unchecked", t.scheme.outline,
                running ? QStringLiteral("bekliyor") : QStringLiteral("denetlenmedi")};
    switch (result->status) {
        case ServiceStatus::ok:
            return {"check_circle", t.status.ok, QStringLiteral("çalışıyor")};
        case ServiceStatus::degraded:
            return {"warning", t.status.warn, QStringLiteral("sorunlu")};
        // Down leaves the switch for the shared return below, which also ends the function on
        // every path without a default case.
        case ServiceStatus::down:
            break;
    }
    return {"error", t.scheme.error, QStringLiteral("ulaşılamıyor")};
}

// Draws a snapshot of one probe: the card does not update itself, and rebuildCards() replaces it
// when something changes. Object names are built from probe.id, whereas results are looked up by
// probe.name.
QWidget* probeCard(const ServiceProbe& probe, const std::optional<ServiceResult>& result, bool running,
                   QWidget* parent) {
    const RowLook look = lookOf(result, running);
    QFrame* card = kit::card(parent, QStringLiteral("servis-") + probe.id);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* icon = new QLabel(card);
    icon->setPixmap(
        MaterialIcons::pixmap(QString::fromLatin1(look.icon), look.color, 24, card->devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* col = new QVBoxLayout();
    col->setSpacing(2);
    auto* head = new QHBoxLayout();
    head->setSpacing(8);
    auto* name = new QLabel(probe.name, card);
    setRelativeFont(name, {1.0, QFont::Bold});
    QString word = look.word;
    // The time is added only when there is a result. The cast drops fractions, so 412.7 ms reads
    // "412 ms".
    if (result)
        word += QStringLiteral(" · %1 ms")
                    .arg(std::chrono::duration_cast<std::chrono::milliseconds>(result->elapsed).count());
    auto* status = new QLabel(word, card);
    status->setObjectName(QStringLiteral("servis-durum-") + probe.id);
    setRelativeFont(status, {0.9, QFont::DemiBold});
    kit::setTextColor(status, look.color);
    head->addWidget(name);
    head->addWidget(status);
    head->addStretch(1);
    col->addLayout(head);
    auto* usage = new QLabel(probe.usage, card);
    usage->setWordWrap(true);
    setRole(usage, "muted");
    setRelativeFont(usage, {0.9});
    col->addWidget(usage);
    if (result && !result->note.isEmpty()) {
        auto* note = new QLabel(result->note, card);
        note->setObjectName(QStringLiteral("servis-not-") + probe.id);
        note->setWordWrap(true);
        note->setTextInteractionFlags(Qt::TextSelectableByMouse);
        setRelativeFont(note, {0.9, -1, true});
        kit::setTextColor(note, look.color);
        col->addWidget(note);
    }
    row->addLayout(col, 1);
    return card;
}

}  // namespace

// Takes the probes and the runner as values, so other ones can be passed in place of the defaults.
// The summary, button, ring and card layout must all be created before the first refresh(), which
// uses each of them without a test.
ServiceHealthScreen::ServiceHealthScreen(QList<ServiceProbe> probes, ProbeRunner runner, QWidget* parent)
    : QWidget(parent), probes_(std::move(probes)), runner_(std::move(runner)) {
    setObjectName("service-health-screen");
    QVBoxLayout* column = ScreenPage::fill(this, QStringLiteral("Servis Durumu"));

    auto* intro = new QFrame(this);
    intro->setObjectName("servis-bilgi");
    intro->setAttribute(Qt::WA_StyledBackground);
    auto* introCol = new QVBoxLayout(intro);
    introCol->setContentsMargins(14, 12, 14, 12);
    introCol->setSpacing(6);
    introCol->addWidget(
        bodyText(QStringLiteral("Uygulama dışarıdan veri alan servislere bağlı. Bir ekran boş "
                                "geliyorsa sebebini burada görebilirsiniz."),
                 intro));
    summary_ = new QLabel(intro);
    summary_->setObjectName("servis-ozet");
    summary_->setWordWrap(true);
    setRelativeFont(summary_, {1.0, QFont::Bold});
    introCol->addWidget(summary_);
    column->addWidget(intro);

    button_ = new QPushButton(this);
    button_->setObjectName("servis-kontrol");
    setRole(button_, "filled");
    button_->setMinimumHeight(40);
    // The ring is a child of the button but in no layout, so refresh() positions it by hand.
    ring_ = new ProgressRing(button_, 16, 2.0);
    ring_->hide();
    connect(button_, &QPushButton::clicked, this, &ServiceHealthScreen::checkServices);
    column->addSpacing(4);
    column->addWidget(button_);
    column->addSpacing(4);

    auto* cardsHost = new QWidget(this);
    cards_ = new QVBoxLayout(cardsHost);
    cards_->setContentsMargins(0, 0, 0, 0);
    cards_->setSpacing(8);
    column->addWidget(cardsHost);
    column->addStretch(1);

    refresh();
    whenThemeChanges(this, [this] { refresh(); });
}

// Returns a copy, or nothing if the probe has not answered in this run. Results are keyed by name,
// so two probes with the same name would share one result.
std::optional<ServiceResult> ServiceHealthScreen::resultOf(const QString& name) const {
    const auto it = results_.constFind(name);
    if (it == results_.constEnd()) return std::nullopt;
    return *it;
}

// The returned task is dropped on purpose of control flow: a QCoro task starts at once and goes on
// without its handle. running_ is set before the first suspension, so a second call finds it true.
void ServiceHealthScreen::checkServices() {
    if (running_) return;
    runChecks();
}

QCoro::Task<void> ServiceHealthScreen::runChecks() {
    running_ = true;
    results_.clear();
    refresh();
    QPointer<ServiceHealthScreen> self(this);
    // The probes and the runner are copied into the coroutine's own frame. If the screen is
    // destroyed while a probe is awaited, its members are gone, but these copies live on until the
    // coroutine ends.
    const QList<ServiceProbe> probes = probes_;
    const ProbeRunner runner = runner_;
    // Each probe is awaited before the next one starts, so at most one is in flight per screen.
    for (const ServiceProbe& probe : probes) {
        const ServiceResult result = co_await runner(probe);
        // A closed screen ends the run after the probe in progress.
        if (!self) co_return;
        results_.insert(probe.name, result);
        refresh();
    }
    // Both values are set before the last refresh(), which then enables the button, hides the ring
    // and shows the summary.
    running_ = false;
    finishedAt_ = Clock::now();
    refresh();
}

// Safe to repeat at any time after construction, and used for theme changes as well as for
// progress. It looks up the intro frame by its object name, so that name must match the one set in
// the constructor.
void ServiceHealthScreen::refresh() {
    const AppTheme& t = currentTheme();
    findChild<QFrame*>("servis-bilgi")
        ->setStyleSheet(QStringLiteral("QFrame#servis-bilgi { background: %1; border-radius: 12px; }")
                            .arg(t.scheme.surfaceContainerHigh.name()));
    // Degraded and down both count as problems: five results with one of each read "5 servisten 2
    // tanesinde sorun var". Before the first run has ended there is no end time and the label
    // stays hidden.
    if (finishedAt_) {
        int problems = 0;
        for (const ServiceResult& r : std::as_const(results_))
            if (r.status != ServiceStatus::ok) ++problems;
        const int n = int(results_.size());
        summary_->setText(problems > 0
                              ? QStringLiteral("%1 servisten %2 tanesinde sorun var.").arg(n).arg(problems)
                              : QStringLiteral("%1 servisin hepsi çalışıyor.").arg(n));
        kit::setTextColor(summary_, problems > 0 ? t.scheme.error : t.status.ok);
    }
    summary_->setVisible(finishedAt_.has_value());

    button_->setEnabled(!running_);
    if (running_) {
        button_->setIcon(QIcon());
        // The size of results_ doubles as the progress counter: after two of five probes the
        // button shows "(2/5)".
        button_->setText(QStringLiteral("Denetleniyor… (%1/%2)").arg(results_.size()).arg(probes_.size()));
    } else {
        button_->setIcon(MaterialIcons::icon("network_check", t.scheme.onPrimary, 20));
        button_->setText(QStringLiteral("Servisleri denetle"));
    }
    ring_->setColor(t.scheme.onPrimary);
    // Centres the ring vertically for the button's present height: a 40 pixel button and a 16
    // pixel ring give a y of 12.
    ring_->move(14, (button_->height() - ring_->height()) / 2);
    ring_->setVisible(running_);
    rebuildCards();
}

// Cards follow the order of probes_, since the hash that holds the results has no dependable
// order.
void ServiceHealthScreen::rebuildCards() {
    clearLayout(cards_);
    QWidget* host = cards_->parentWidget();
    for (const ServiceProbe& probe : probes_)
        cards_->addWidget(probeCard(probe, resultOf(probe.name), running_, host));
}

}  // namespace davo
