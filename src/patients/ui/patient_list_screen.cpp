/*
 * Shows the stored patients as tiles while the vault is open, narrowed by search text, one follow
 * type and a switch for inactive ones. Each change to these runs redraw(), which reads the
 * repository again and rebuilds the chips, the due card and the tiles. Detail and form screens are
 * pushed on the same navigator, and closing them triggers another redraw. A timer, the lock button
 * and the window's visibility lead to lock(), which closes the session first and then parks or
 * pops the list with the screens above it. After a new unlock, reopenKept() brings parked screens
 * back and resume() restarts the timer and refills the rows.
 */
#include "patients/ui/patient_list_screen.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "catalogue/tool_keys.h"
#include "patients/patient_lock_repository.h"
#include "patients/patient_repository.h"
#include "patients/patient_session.h"
#include "patients/ui/patient_activity.h"
#include "patients/ui/patient_detail_screen.h"
#include "patients/ui/patient_form_screen.h"
#include "patients/ui/patient_widgets.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/chip.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/tap_card.h"
#include "ui/kit/text_form_field.h"
#include "ui/kit/unsaved_input.h"
#include "utils/clock.h"
#include "utils/clock_timer.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// Idleness is polled, so the lock can fall up to one interval late: with a limit of 300 seconds
// and a check every 15, it comes between 300 and about 315 seconds after the last activity.
constexpr int kIdleCheckMs = 15000;
constexpr qint64 kIdleLockMs = 300000;
// Limits the rows of the due card only; its title still counts every due patient.
constexpr int kDueLines = 6;
// The patient screens kept under the lock.
const QString kParkTag = QStringLiteral("patients");

// Takes the font by value and returns the changed copy, so a label keeps its own family and size
// and gains only the weight.
QFont bold(QFont f) {
    f.setBold(true);
    return f;
}

}  // namespace

PatientListScreen::PatientListScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("patient-list");
    QVBoxLayout* column = ScreenPage::fill(this, QString(tool_keys::kPatientTracking), 900);
    // The page is looked up among the children, so this has to come after fill(); with no page
    // there, the next line would dereference null.
    auto* page = findChild<ScreenPage*>();
    AppBar* bar = page->appBar();
    QToolButton* lockButton = bar->addIconButton("lock", QStringLiteral("Kilitle"), "patient-lock");
    connect(lockButton, &QToolButton::clicked, this, &PatientListScreen::lockNow);
    QToolButton* more = bar->addIconButton("more_vert", QStringLiteral("Diğer"), "patient-menu");
    auto* menu = new QMenu(more);
    printDefaults_ = menu->addAction(QStringLiteral("Çıktı bilgileri (eczane adı)"));
    printDefaults_->setObjectName("menu-print-defaults");
    inactive_ = menu->addAction(QStringLiteral("Pasif hastaları göster"));
    inactive_->setObjectName("menu-inactive");
    connect(more, &QToolButton::clicked, this,
            [more, menu] { menu->popup(more->mapToGlobal(QPoint(0, more->height()))); });
    connect(printDefaults_, &QAction::triggered, this, &PatientListScreen::editPrintDefaults);
    // The menu text names what the next click will do, so it is switched together with the flag,
    // and redraw() then reads the flag.
    connect(inactive_, &QAction::triggered, this, [this] {
        showInactive_ = !showInactive_;
        inactive_->setText(showInactive_ ? QStringLiteral("Pasif hastaları gizle")
                                         : QStringLiteral("Pasif hastaları göster"));
        redraw();
    });

    search_ = listSearchField(QStringLiteral("patient-search"),
                              QStringLiteral("Hasta ara (ad, soyad, Hasta ID, ilaç, takip türü)"), this);
    // Every keystroke rebuilds the list; redraw() takes the text from the field itself, so the
    // signal's argument isn't needed.
    connect(search_, &QLineEdit::textChanged, this, &PatientListScreen::redraw);
    column->addWidget(search_);

    chipRow_ = new QWidget(this);
    chips_ = new FlowLayout(chipRow_);
    chips_->setContentsMargins(0, 4, 0, 4);
    column->addWidget(chipRow_);

    auto* resultsHost = new QWidget(this);
    results_ = new QVBoxLayout(resultsHost);
    results_->setContentsMargins(0, 0, 0, 72);  // room under the last tile for the add button
    results_->setSpacing(8);
    column->addWidget(resultsHost);
    column->addStretch(1);

    add_ = floatingTextButton(this, QStringLiteral("patient-add"), QStringLiteral("person_add"),
                              QStringLiteral("Yeni hasta"), [this] { openForm(); });
    add_->setToolTip(QStringLiteral("Yeni hasta"));

    new PatientActivity(this);
    // Renews the activity time before the timer starts, so the first check measures from the
    // opening of the list.
    PatientSession::touch();
    idle_ = new ClockTimer(this);
    idle_->setInterval(kIdleCheckMs);
    connect(idle_, &ClockTimer::timeout, this, &PatientListScreen::checkIdle);
    idle_->start();
    // Comes last because redraw() uses the search field, the chip row and the results layout built
    // above.
    redraw();
}

PatientListScreen::~PatientListScreen() {
    // Leaving the list, however it happens, locks the vault.
    PatientSession::lock();
    // After lock() both calls simply run a second time; they matter for the ways out that don't
    // pass through lock(), such as going back.
    PatientRepository::clearCache();
}

// A native window handle may not exist yet while the constructor runs, so the window is looked up
// each time the list is shown.
void PatientListScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    watchWindow();
}

void PatientListScreen::watchWindow() {
    QWindow* handle = window()->windowHandle();
    // The list can be shown many times in the same window; leaving early here keeps the visibility
    // signal from being connected twice.
    if (!handle || handle == window_) return;
    // When the list has moved to another top-level window, the old one must no longer lock it.
    // window_ is a QPointer, so a window destroyed in between reads as null here.
    if (window_) disconnect(window_, nullptr, this, nullptr);
    window_ = handle;
    // Minimised or hidden, not merely unfocused: print and file dialogs take the focus mid-task.
    connect(handle, &QWindow::visibilityChanged, this, [this](QWindow::Visibility v) {
        // Minimised, the typed form waits under the lock; hidden, the window is closing (the
        // user was asked) and nothing is kept.
        if (v == QWindow::Minimized) lockNow();
        if (v == QWindow::Hidden) lock(false);
    });
}

void PatientListScreen::checkIdle() {
    if (PatientSession::idleForMs() >= kIdleLockMs) lockNow();
}

void PatientListScreen::lockNow() {
    lock(true);
}

// Locks in a fixed order: timer, session, cache, then the screens. By the time screens are parked
// or popped, the session is already closed, so a redraw() set off by a closing screen returns at
// once.
void PatientListScreen::lock(bool keepTyped) {
    Navigator* nav = Navigator::of(this);
    if (!nav || !nav->holds(this)) return;
    // A stopped timer is also the mark by which resume() recognises a list that was locked.
    idle_->stop();
    PatientSession::lock();
    PatientRepository::clearCache();
    // The list and every patient screen above it leave the screen at once. Typed input stays
    // with them under the lock and comes back after the password; without any they close.
    const QList<QWidget*> screens = nav->screens();
    // Takes the list and what lies above it. With screens home, list, detail and form, this gives
    // list, detail and form, and home stays untouched.
    const QList<QWidget*> mine = screens.mid(screens.indexOf(this));
    // One screen with typed input is enough to keep the whole group, because a form needs the
    // screens beneath it to return to.
    const bool typed =
        keepTyped && std::any_of(mine.begin(), mine.end(), [](QWidget* s) { return hasUnsavedInput(s); });
    // If parking fails, control falls through to the loop below, which pops from the top until the
    // list itself is gone.
    if (typed && nav->park(this, kParkTag)) {
        // The parked list gives up its rows and chips, so it holds no patient names while locked;
        // resume() draws them again.
        clearLayout(results_);
        clearLayout(chips_);
        return;
    }
    while (nav->holds(this)) nav->pop();
}

// Static because the caller has only the navigator, not the parked list. The session must be open
// before the call: resume() does nothing otherwise, and the list would come back empty with its
// timer stopped.
bool PatientListScreen::reopenKept(Navigator* nav) {
    if (!nav || !nav->unpark(kParkTag)) return false;
    // Back from under the lock: the idle watch starts again, also while the form is on top.
    for (QWidget* screen : nav->screens())
        if (auto* list = qobject_cast<PatientListScreen*>(screen)) list->resume();
    return true;
}

void PatientListScreen::resume() {
    // A running timer means this list was never locked, so it is left as it is.
    if (idle_->isActive() || !PatientSession::isOpen()) return;
    // Without this, the time spent under the lock could count as idle and the next check could
    // lock again.
    PatientSession::touch();
    idle_->start();
    redraw();
}

// Rebuilds everything below the search field. The patients are read before anything is cleared, so
// a closed session or a failed read leaves the present rows standing.
void PatientListScreen::redraw() {
    if (!PatientSession::isOpen()) return;
    const PatientRepository repo;
    QList<Patient> all;
    try {
        all = repo.all();
    } catch (const std::exception&) {
        return;  // locked meanwhile: the lock closes this screen
    }

    clearLayout(chips_);
    // Collects the follow types in use from all patients, not from the search result, so typing in
    // the search field never takes a chip away.
    QStringList present;
    for (const Patient& p : all)
        for (const QString& t : p.followTypes)
            if (!present.contains(t)) present << t;
    bool anyChip = false;
    // The chips follow the order of the fixed type list, not the order in which patients were
    // read; a type outside that list gets no chip.
    for (const QString& type : patientFollowTypes()) {
        if (!present.contains(type)) continue;
        auto* chip = new Chip(type, QString(), chipRow_);
        chip->setObjectName(QStringLiteral("chip-") + type);
        chip->setCheckable(true);
        chip->setChecked(filter_ == type);
        // Only one type can be the filter: clicking another chip replaces it, clicking the checked
        // one removes it. The type is captured by value because the loop variable is gone when the
        // click comes.
        connect(chip, &Chip::clicked, this, [this, type](bool on) {
            filter_ = on ? std::optional<QString>(type) : std::nullopt;
            redraw();
        });
        chips_->addWidget(chip);
        anyChip = true;
    }
    // The last patient with the filtered type may have been changed or removed. Keeping the filter
    // would then hide the tiles with no chip left to switch it off, so it is dropped before the
    // search below.
    if (filter_ && !present.contains(*filter_)) filter_.reset();
    chipRow_->setVisible(anyChip);

    clearLayout(results_);
    QWidget* host = results_->parentWidget();
    if (all.isEmpty()) {
        QLabel* empty =
            patientLabel(QStringLiteral("Henüz hasta kaydı yok.\n\"Yeni hasta\" ile ilk kaydı ekleyin."),
                         host, "patient-empty", "muted");
        empty->setAlignment(Qt::AlignCenter);
        results_->addSpacing(48);
        results_->addWidget(empty);
        return;
    }
    const QList<Patient> due = repo.due();
    // The due card belongs to the plain view only; a search text or a filter hides it so the
    // matches come first.
    if (!due.isEmpty() && search_->text().isEmpty() && !filter_) results_->addWidget(dueCard(due));
    const QList<Patient> found = repo.search(search_->text(), filter_, showInactive_);
    if (found.isEmpty())
        results_->addWidget(
            patientLabel(QStringLiteral("Eşleşen hasta yok."), host, "patient-no-match", "muted"));
    for (const Patient& p : found) results_->addWidget(tile(p));
}

// Each patient passed in must have a nextFollowUp, since it is dereferenced without a test. With
// nine due patients the title says nine and the first six get a row.
QWidget* PatientListScreen::dueCard(const QList<Patient>& due) {
    QFrame* card = kit::card(results_->parentWidget(), "due-card");
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(4);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(card);
    icon->setPixmap(
        MaterialIcons::pixmap("event_available", currentTheme().scheme.primary, 22, devicePixelRatioF()));
    head->addWidget(icon);
    QLabel* title = patientLabel(QStringLiteral("Takibi gelen %1 hasta").arg(due.size()), card, "due-title");
    title->setFont(bold(title->font()));
    head->addWidget(title, 1);
    col->addLayout(head);
    const QDate today = Clock::today();
    for (qsizetype i = 0; i < due.size() && i < kDueLines; ++i) {
        const Patient& p = due[i];
        QString line = p.code + QStringLiteral(" · ") + p.fullName() + QStringLiteral(" — ") +
                       formatDateShort(*p.nextFollowUp);
        // Compares days, not times: a follow-up dated today is due but not marked late, one dated
        // yesterday is.
        if (p.nextFollowUp->date() < today) line += QStringLiteral(" (gecikti)");
        auto* row = new QPushButton(line, card);
        row->setObjectName("due-line");
        setRole(row, "textButton");
        row->setStyleSheet(QStringLiteral("text-align: left;"));
        // The click comes long after the list behind `p` is gone, so the handler keeps its own
        // copy of the id.
        const QString id = p.id;
        connect(row, &QPushButton::clicked, this, [this, id] { openPatient(id); });
        col->addWidget(row);
    }
    return card;
}

QWidget* PatientListScreen::tile(const Patient& p) {
    const QString id = p.id;
    auto* card = new TapCard(results_->parentWidget());
    card->setObjectName("patient-tile");
    setRole(card, "card");
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    // Keeps the text inside the 48 pixel circle: a seven-character code such as "H-00123" shows as
    // "0123", while one of five characters stays whole. The subtitle carries the full code.
    const QString code = p.code.size() > 5 ? p.code.right(4) : p.code;
    auto* avatar = new QLabel(code, card);
    avatar->setObjectName("tile-code");
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFixedSize(48, 48);
    const ColorScheme& scheme = currentTheme().scheme;
    avatar->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 24px; font-size: 11px;")
                              .arg(scheme.primaryContainer.name(), scheme.onPrimaryContainer.name()));
    row->addWidget(avatar);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title =
        patientLabel(p.fullName().isEmpty() ? QStringLiteral("(adsız)") : p.fullName(), card, "tile-title");
    title->setFont(bold(title->font()));
    texts->addWidget(title);
    // Age, follow types and next follow-up are added only when present, so the separator never
    // stands next to an empty part.
    QStringList parts{p.code};
    if (const auto age = p.ageOn(Clock::today())) parts << QStringLiteral("%1 yaş").arg(*age);
    if (const QString types = p.followTypeText(); !types.isEmpty()) parts << types;
    if (p.nextFollowUp) parts << QStringLiteral("Sonraki takip: ") + formatDateShort(*p.nextFollowUp);
    texts->addWidget(patientLabel(parts.join(QStringLiteral(" · ")), card, "tile-subtitle", "muted"));
    row->addLayout(texts, 1);
    if (!p.active) {
        auto* passive = new Chip(QStringLiteral("Pasif"), QString(), card);
        passive->setObjectName("tile-passive");
        passive->setEnabled(false);
        row->addWidget(passive);
    }
    connect(card, &QPushButton::clicked, this, [this, id] { openPatient(id); });
    return card;
}

// The record is read first only to see that it can be opened and still exists; the detail screen
// gets just the id. A failed read or a missing patient opens nothing.
void PatientListScreen::openPatient(const QString& id) {
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    std::optional<Patient> patient;
    if (!guardedWrite(
            this, [&] { patient = PatientRepository().byId(id); }, QStringLiteral("Açılamadı")))
        return;
    if (!patient) return;
    whenClosed(nav->push(new PatientDetailScreen(id)), this, [this] { redraw(); });
}

// `fresh` is filled inside the guarded call, so it may be dereferenced only after that call has
// reported success.
void PatientListScreen::openForm() {
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    std::optional<Patient> fresh;
    if (!guardedWrite(
            this, [&] { fresh = PatientRepository().newPatient(); }, QStringLiteral("Açılamadı")))
        return;
    whenClosed(nav->push(new PatientFormScreen(*fresh, true)), this, [this] { redraw(); });
}

void PatientListScreen::editPrintDefaults() {
    const PatientLockRepository lock;
    DialogFrame dialog(this, QStringLiteral("Çıktı Bilgileri"));
    dialog.setObjectName("print-defaults");
    auto* note = patientLabel(
        QStringLiteral("Hastaya verilen çıktının üst bilgisinde ve imza alanında görünür."), &dialog);
    dialog.content()->addWidget(note);
    auto* pharmacy =
        new TextFormField("pharmacyName", QStringLiteral("Eczane adı"), lock.pharmacyName(), {}, &dialog);
    auto* pharmacist = new TextFormField("pharmacistName", QStringLiteral("Eczacı adı soyadı"),
                                         lock.pharmacistName(), {}, &dialog);
    dialog.content()->addWidget(pharmacy);
    dialog.content()->addWidget(pharmacist);
    dialog.addCancelButton();
    dialog.addFilledButton(QStringLiteral("Kaydet"));
    // Cancelling leaves before any write. The fields belong to the dialog, which lives until the
    // end of this method, so their texts can still be read after it closes.
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return;
    const QString a = pharmacy->text();
    const QString b = pharmacist->text();
    guardedWrite(this, [&] { lock.setPrintDefaults(a, b); });
}

}  // namespace davo
