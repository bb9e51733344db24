/*
 * Lists the pharmacy tasks either for one day, with boxes to tick off, or as a full list of
 * definitions to edit. editMode_ and day_ decide what load() fetches into tasks_, done_ and
 * loadError_; build() then draws the whole column from these members without asking the
 * repository. Changing the day or the mode, and a form that changed something, go through load(),
 * while a theme change calls build() alone. mark() takes a shorter path: it gets the new set of
 * ticks from the repository and redraws. A failed read is shown in place of the list, a failed
 * write in a snack bar.
 */
#include "pharmacy/ui/pharmacy_tasks_screen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/user_text.h"
#include "pharmacy/tool_titles.h"
#include "pharmacy/ui/pharmacy_task_form_screen.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// Without a role the label keeps the default look; callers pass nullptr on purpose to choose
// between plain and muted.
QLabel* label(const QString& text, QWidget* parent, const char* role = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    if (role) setRole(l, role);
    return l;
}

// A card that opens something when pressed (mouse, Enter or space).
class TapCard : public QFrame {
public:
    TapCard(std::function<void()> onTap, QWidget* parent) : QFrame(parent), onTap_(std::move(onTap)) {
        setRole(this, "card");
        setCursor(Qt::PointingHandCursor);
        // StrongFocus lets Tab as well as a click reach the card; a plain QFrame takes no focus,
        // and keyPressEvent() would then get no keys.
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release counts only inside the card, so a press can be called off by dragging the
        // pointer away before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap_();
        QFrame::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // These keys are used up here. Others go on to QFrame, which lets them travel to the
        // parent widget.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            return onTap_();
        QFrame::keyPressEvent(event);
    }

private:
    std::function<void()> onTap_;
};

QFont bold(QFont f) {
    f.setBold(true);
    return f;
}

}  // namespace

PharmacyTasksScreen::PharmacyTasksScreen(QWidget* parent) : QWidget(parent), day_(Clock::today()) {
    setObjectName("pharmacy-tasks-screen");
    page_ = new ScreenPage(QString(tool_titles::kDailyTasks), this, 16, 720);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page_);
    column_ = page_->column();
    modeAction_ =
        page_->appBar()->addIconButton(QStringLiteral("edit"), QString(), QStringLiteral("is-tumu"));
    connect(modeAction_, &QToolButton::clicked, this, &PharmacyTasksScreen::toggleMode);

    add_ = floatingTextButton(
        this, QStringLiteral("is-ekle"), QStringLiteral("add"), QStringLiteral("İş ekle"),
        [this] { edit(std::nullopt); }, 120);

    paintModeAction();
    // Both calls put theme colours into icons, so both have to run again. The tasks themselves are
    // not read again.
    whenThemeChanges(this, [this] {
        paintModeAction();
        build();
    });
    load();
}

// The caller passes today in, so the result depends on the arguments and not on a clock read here.
// "Bugün · " is put in front only when the two dates are equal.
QString PharmacyTasksScreen::dayTitle(const QDate& day, const QDate& today) {
    const QDateTime at(day, QTime(0, 0));
    return (day == today ? QStringLiteral("Bugün · ") : QString()) + formatDateLong(at) +
           QStringLiteral(" · ") + trWeekdayName(at);
}

// Icon and tooltip tell where a click leads, not which mode is on: while editing, the button shows
// the calendar for the way back to the day's list.
void PharmacyTasksScreen::paintModeAction() {
    modeAction_->setIcon(
        MaterialIcons::icon(editMode_ ? QStringLiteral("calendar_today") : QStringLiteral("edit"),
                            currentTheme().appBarForeground));
    modeAction_->setToolTip(editMode_ ? QStringLiteral("Günün listesine dön")
                                      : QStringLiteral("Bütün işleri düzenle"));
}

void PharmacyTasksScreen::load() {
    try {
        tasks_ = editMode_ ? repository_.all() : repository_.forDay(day_);
        done_ = repository_.doneOn(day_);
        loadError_.reset();
    } catch (...) {
        // The personal boxes are closed (or unreadable): say so instead of an empty list.
        tasks_.clear();
        // Both lists are emptied because doneOn() can throw after tasks_ was already filled; the
        // header would otherwise count from a half-finished read.
        done_.clear();
        loadError_ = userText(std::current_exception());
    }
    build();
}

void PharmacyTasksScreen::changeDay(int by) {
    // Counts from the first of the month: on the 31st with by = 1 it adds 31 - 1 + 1 = 31 days,
    // which in a month of 31 days gives the 1st of the next. On the 1st with by = -1 it adds -1
    // and gives the last day of the month before.
    day_ = QDate(day_.year(), day_.month(), 1).addDays(day_.day() - 1 + by);
    load();
}

void PharmacyTasksScreen::toggleMode() {
    // Flipped first, since both calls below read editMode_: one for the icon, the other for the
    // query. The day is kept, so coming back from editing shows the same date.
    editMode_ = !editMode_;
    paintModeAction();
    load();
}

void PharmacyTasksScreen::build() {
    clearLayout(column_);
    // Added before the error check, so the day buttons are still there after a failed read and
    // another day can be tried.
    if (!editMode_) column_->addWidget(buildHeader());
    if (loadError_) {
        auto* error =
            label(QStringLiteral("İş listesi okunamadı: ") + *loadError_, page_->body(), "errorText");
        error->setObjectName("is-hata");
        column_->addWidget(error);
        column_->addStretch(1);
        // Leaves before the empty check: a failed load also empties tasks_, and the page would
        // otherwise claim that there are no tasks.
        return;
    }
    // In the day view an empty list means that nothing falls on that day, even if tasks are
    // defined; the text differs by mode, while the suggestions are offered in both.
    if (tasks_.isEmpty()) {
        auto* empty = label(
            editMode_ ? QStringLiteral("Henüz iş tanımlamadınız.") : QStringLiteral("Bu güne düşen iş yok."),
            page_->body(), "muted");
        empty->setObjectName("is-bos");
        empty->setAlignment(Qt::AlignHCenter);
        auto* suggest = new QPushButton(QStringLiteral("Önerilen eczane işlerini ekle"), page_->body());
        suggest->setObjectName("is-onerileri");
        setRole(suggest, "outlined");
        connect(suggest, &QPushButton::clicked, this, &PharmacyTasksScreen::addSuggestions);
        column_->addSpacing(32);
        column_->addWidget(empty);
        column_->addSpacing(12);
        column_->addWidget(suggest, 0, Qt::AlignHCenter);
    } else if (editMode_) {
        for (const PharmacyTask& t : tasks_) column_->addWidget(buildEditCard(t));
    } else {
        // Goes through the parts of the day in their fixed order and scans the whole list for
        // each, so cards are grouped by part and keep the repository's order inside it. The flag
        // puts the heading in front of the first match only, so a part without tasks gets no
        // heading.
        for (TaskTime part : allTaskTimes()) {
            bool first = true;
            for (const PharmacyTask& t : tasks_) {
                if (t.time != part) continue;
                if (first) {
                    auto* heading = label(taskTimeLabel(part), page_->body(), "primaryText");
                    QFont f = bold(heading->font());
                    f.setPointSizeF(f.pointSizeF() * 0.9);
                    heading->setFont(f);
                    heading->setObjectName("is-bolum-" + taskTimeName(part));
                    column_->addSpacing(8);
                    column_->addWidget(heading);
                    first = false;
                }
                column_->addWidget(buildDayCard(t));
            }
        }
    }
    // Room at the end so the floating button covers no card.
    column_->addSpacing(80);
    column_->addStretch(1);
    // The button floats over the page as its sibling; raising it after each build keeps it on top.
    add_->raise();
}

QWidget* PharmacyTasksScreen::buildHeader() {
    auto* box = new QWidget(page_->body());
    box->setObjectName("is-baslik-alani");
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 8);
    auto* row = new QHBoxLayout;
    const QColor ink = currentTheme().scheme.onSurfaceVariant;
    auto* prev = new QToolButton(box);
    prev->setObjectName("is-onceki-gun");
    prev->setIcon(MaterialIcons::icon(QStringLiteral("chevron_left"), ink));
    prev->setToolTip(QStringLiteral("Önceki gün"));
    prev->setAutoRaise(true);
    auto* next = new QToolButton(box);
    next->setObjectName("is-sonraki-gun");
    next->setIcon(MaterialIcons::icon(QStringLiteral("chevron_right"), ink));
    next->setToolTip(QStringLiteral("Sonraki gün"));
    next->setAutoRaise(true);
    auto* title = label(dayTitle(day_, Clock::today()), box);
    title->setObjectName("is-gun");
    title->setFont(bold(title->font()));
    title->setAlignment(Qt::AlignCenter);
    row->addWidget(prev);
    row->addWidget(title, 1);
    row->addWidget(next);
    col->addLayout(row);
    connect(prev, &QToolButton::clicked, this, [this] { changeDay(-1); });
    connect(next, &QToolButton::clicked, this, [this] { changeDay(1); });
    // Without tasks the range would be 0 to 0, which QProgressBar shows as a busy indicator and
    // not as an empty bar.
    if (!tasks_.isEmpty()) {
        int doneCount = 0;
        // Counted over tasks_ instead of taking the size of done_, so a tick for a task that is
        // not in this list cannot push the count past the total. With 5 tasks and 2 of them ticked
        // the bar stands at 2 of 5 and the text reads "5 işin 2 tanesi tamam".
        for (const PharmacyTask& t : tasks_)
            if (done_.contains(t.id)) ++doneCount;
        auto* bar = new QProgressBar(box);
        bar->setObjectName("is-ilerleme");
        bar->setRange(0, int(tasks_.size()));
        bar->setValue(doneCount);
        bar->setTextVisible(false);
        bar->setFixedHeight(6);
        auto* count =
            label(QStringLiteral("%1 işin %2 tanesi tamam").arg(tasks_.size()).arg(doneCount), box, "muted");
        count->setObjectName("is-sayac");
        count->setAlignment(Qt::AlignHCenter);
        col->addWidget(bar);
        col->addWidget(count);
    }
    return box;
}

QWidget* PharmacyTasksScreen::buildEditCard(const PharmacyTask& task) {
    // The lambda holds its own copy of the task, because the parameter refers to an entry of
    // tasks_ and the next load() replaces that list.
    auto* card = new TapCard([this, task] { edit(task); }, page_->body());
    card->setObjectName("tanim-" + task.id);
    card->setAccessibleName(task.title);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 12, 12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = label(task.title, card, task.active ? nullptr : "muted");
    title->setObjectName("tanim-baslik");
    title->setFont(bold(title->font()));
    QString line = taskTimeLabel(task.time) + QStringLiteral(" · ") + task.repeatLabel();
    // A switched-off task stays in this list so that it can be switched on again; the muted title
    // and this word set it apart.
    if (!task.active) line += QStringLiteral(" · kapalı");
    auto* sub = label(line, card, "muted");
    sub->setObjectName("tanim-alt");
    texts->addWidget(title);
    texts->addWidget(sub);
    auto* chevron = new QLabel(card);
    // The pixmap is made for the screen's pixel ratio, which keeps the arrow sharp on a
    // high-density display.
    chevron->setPixmap(MaterialIcons::pixmap(
        QStringLiteral("chevron_right"), currentTheme().scheme.onSurfaceVariant, 24, devicePixelRatioF()));
    row->addLayout(texts, 1);
    row->addWidget(chevron);
    return card;
}

QWidget* PharmacyTasksScreen::buildDayCard(const PharmacyTask& task) {
    const bool done = done_.contains(task.id);
    QFrame* card = kit::card(page_->body(), "is-" + task.id);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(8, 8, 8, 8);
    auto* tick = new QCheckBox(card);
    tick->setObjectName("is-isaret");
    tick->setChecked(done);
    tick->setAccessibleName(task.title);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = label(task.title, card, done ? "muted" : nullptr);
    title->setObjectName("is-ad");
    QFont f = bold(title->font());
    // A finished task is struck out and muted but keeps its place, so the tick can be taken back.
    f.setStrikeOut(done);
    title->setFont(f);
    texts->addWidget(title);
    // Trimmed only for the test: a note of blanks gets no label, while any other note is shown as
    // stored.
    if (!task.note.trimmed().isEmpty()) {
        auto* note = label(task.note, card, "muted");
        note->setObjectName("is-not");
        texts->addWidget(note);
    }
    auto* editButton = new QToolButton(card);
    editButton->setObjectName("is-duzenle");
    editButton->setIcon(
        MaterialIcons::icon(QStringLiteral("edit"), currentTheme().scheme.onSurfaceVariant, 20));
    editButton->setToolTip(QStringLiteral("Düzenle"));
    editButton->setAutoRaise(true);
    row->addWidget(tick, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    row->addWidget(editButton, 0, Qt::AlignTop);
    // Copied out so that the handler does not depend on the entry in tasks_ after a reload.
    const QString id = task.id;
    // clicked comes from the user's action, whereas toggled would also follow a setChecked() in
    // code and could write a tick that nobody made.
    connect(tick, &QCheckBox::clicked, this, [this, id] { mark(id); });
    connect(editButton, &QToolButton::clicked, this, [this, task] { edit(task); });
    return card;
}

void PharmacyTasksScreen::mark(const QString& taskId) {
    try {
        // toggle() returns the new set of finished tasks for the day, so no second read is needed.
        // The tick is stored for day_, the day on display, which need not be today.
        done_ = repository_.toggle(taskId, day_);
    } catch (...) {
        showSnackBar(this, QStringLiteral("Kaydedilemedi: ") + userText(std::current_exception()));
    }
    // Needed after a failure too: the click has already flipped the box, while done_ is unchanged,
    // and the redraw puts the box back to what is stored.
    build();
}

// Without a task the form opens blank for a new one, which is how the floating button uses it.
void PharmacyTasksScreen::edit(const std::optional<PharmacyTask>& task) {
    // The list reloads only when the form saved or deleted.
    pushForm(this, new PharmacyTaskFormScreen(task), [this] { load(); });
}

void PharmacyTasksScreen::addSuggestions() {
    int added = 0;
    try {
        added = repository_.seedSuggested();
    } catch (...) {
        showSnackBar(this, QStringLiteral("Kaydedilemedi: ") + userText(std::current_exception()));
    }
    // Reads the list again so that added tasks appear. The day view shows only those that fall on
    // day_, so fewer cards may turn up than the message counts.
    load();
    showSnackBar(this, added > 0
                           ? QStringLiteral("%1 iş eklendi. İstemediklerinizi silebilirsiniz.").arg(added)
                           : QStringLiteral("Önerilen işlerin hepsi zaten listenizde."));
}

}  // namespace davo
