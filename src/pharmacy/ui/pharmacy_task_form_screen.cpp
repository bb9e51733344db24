/*
 * Edits a working copy of one pharmacy task, or collects the values for a new one, depending on
 * whether task_ holds a value. The constructor copies the task into members and builds the inputs
 * from them; the combo boxes, the date field and the check box write back to those members, while
 * title and note are read from their widgets at saving. save() validates and hands write() to the
 * saver, which also takes care of leaving. remove() asks first and writes on its own path, using
 * the saver to check for a running save and to leave.
 */
#include "pharmacy/ui/pharmacy_task_form_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/confirm_dialogs.h"
#include "ui/kit/date_field.h"
#include "ui/kit/form_saver.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/text_form_field.h"
#include "utils/tr_date.h"

namespace davo {

namespace {}  // namespace

PharmacyTaskFormScreen::PharmacyTaskFormScreen(const std::optional<PharmacyTask>& task, QWidget* parent)
    : QWidget(parent), task_(task) {
    setObjectName("pharmacy-task-form");
    // Has to run before the inputs are built, since they take their starting values from these
    // members. A new task keeps the defaults given in the class.
    if (task_) {
        time_ = task_->time;
        repeat_ = task_->repeat;
        weekday_ = task_->weekday;
        monthDay_ = task_->monthDay;
        date_ = task_->onDate;
        active_ = task_->active;
    }
    auto* page =
        new ScreenPage(task_ ? QStringLiteral("İşi Düzenle") : QStringLiteral("Yeni İş"), this, 16, 640);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
    QWidget* body = page->body();
    QVBoxLayout* col = page->column();
    col->setSpacing(14);

    if (task_) {
        deleteAction_ = page->appBar()->addIconButton(QStringLiteral("delete"), QStringLiteral("Sil"),
                                                      QStringLiteral("is-sil"));
        connect(deleteAction_, &QToolButton::clicked, this, &PharmacyTaskFormScreen::remove);
    }

    title_ = new TextFormField(
        QStringLiteral("is-baslik"), QStringLiteral("İş *"), task_ ? task_->title : QString(),
        [](const QString& v) -> std::optional<QString> {
            // Tested after trimming, so a title made of spaces alone is refused too.
            if (v.trimmed().isEmpty()) return QStringLiteral("İş adı gerekli.");
            return std::nullopt;
        },
        body);
    title_->input()->setObjectName("is-baslik");
    title_->input()->setPlaceholderText(QStringLiteral("Soğuk zincir ısı kaydı"));
    col->addWidget(title_);

    note_ = new QPlainTextEdit(task_ ? task_->note : QString());
    note_->setObjectName("is-not");
    note_->setPlaceholderText(QStringLiteral("Nasıl yapılacağına dair kısa açıklama"));
    note_->setAccessibleName(QStringLiteral("Not"));
    const int line = note_->fontMetrics().lineSpacing();
    // With a line spacing of 17 the box is 3 * 17 + 16 = 67 pixels high; a longer note scrolls
    // inside it.
    note_->setFixedHeight(line * 3 + 16);
    col->addWidget(labelled(QStringLiteral("Not"), note_, body));

    timeChoice_ = new QComboBox;
    timeChoice_->setObjectName("is-bolum");
    // The enum value travels as item data, so reading a choice back does not depend on the order
    // of the entries.
    for (TaskTime t : allTaskTimes()) timeChoice_->addItem(taskTimeLabel(t), int(t));
    timeChoice_->setCurrentIndex(allTaskTimes().indexOf(time_));
    // activated is emitted for a choice made by the user and not for setCurrentIndex(), so setting
    // the starting entry does not run the handler.
    connect(timeChoice_, &QComboBox::activated, this,
            [this](int i) { time_ = static_cast<TaskTime>(timeChoice_->itemData(i).toInt()); });
    col->addWidget(labelled(QStringLiteral("Günün hangi bölümü"), timeChoice_, body));

    repeatChoice_ = new QComboBox;
    repeatChoice_->setObjectName("is-tekrar");
    for (TaskRepeat r : allTaskRepeats()) repeatChoice_->addItem(taskRepeatLabel(r), int(r));
    repeatChoice_->setCurrentIndex(allTaskRepeats().indexOf(repeat_));
    connect(repeatChoice_, &QComboBox::activated, this, [this](int i) {
        // Stored before showRuleFields() is called, because that method decides by repeat_ which
        // row to show.
        repeat_ = static_cast<TaskRepeat>(repeatChoice_->itemData(i).toInt());
        showRuleFields();
    });
    col->addWidget(labelled(QStringLiteral("Ne sıklıkla"), repeatChoice_, body));

    auto* weekday = new QComboBox;
    weekday->setObjectName("is-haftagun");
    for (int d = 1; d <= 7; ++d) weekday->addItem(trWeekdayName(d), d);
    // Days count from 1 and entries from 0, so weekday 3 selects entry 2. The clamp keeps the
    // index inside the list: 0 selects the first entry and 9 the seventh.
    weekday->setCurrentIndex(qBound(1, weekday_, 7) - 1);
    connect(weekday, &QComboBox::activated, this,
            [this, weekday](int i) { weekday_ = weekday->itemData(i).toInt(); });
    weekdayRow_ = labelled(QStringLiteral("Hangi gün"), weekday, body);
    col->addWidget(weekdayRow_);

    auto* monthDay = new QComboBox;
    monthDay->setObjectName("is-aygunu");
    for (int d = 1; d <= 31; ++d) monthDay->addItem(QString::number(d), d);
    // The same shift and clamp as for the weekday: day 31 selects entry 30.
    monthDay->setCurrentIndex(qBound(1, monthDay_, 31) - 1);
    connect(monthDay, &QComboBox::activated, this,
            [this, monthDay](int i) { monthDay_ = monthDay->itemData(i).toInt(); });
    auto* monthHint = new QLabel(QStringLiteral("Ay o kadar çekmiyorsa ayın son günü kullanılır."));
    monthHint->setWordWrap(true);
    // Caps the hint at two lines and 4 pixels, which is 38 pixels for a line spacing of 17.
    monthHint->setMaximumHeight(monthHint->fontMetrics().lineSpacing() * 2 + 4);
    setRole(monthHint, "muted");
    monthDayRow_ = labelled(QStringLiteral("Ayın kaçında"), monthDay, body, monthHint);
    col->addWidget(monthDayRow_);

    dateField_ = new DateField(
        QStringLiteral("Tarih"), date_, [this](const QDate& d) { date_ = d; }, body);
    dateField_->setObjectName("is-tarih");
    col->addWidget(dateField_);

    // Only an existing task can be switched off; for a new one activeBox_ stays null and active_
    // stays true.
    if (task_) {
        activeBox_ = new QCheckBox(QStringLiteral("Listede çıksın"), body);
        activeBox_->setObjectName("is-acik");
        activeBox_->setChecked(active_);
        connect(activeBox_, &QCheckBox::toggled, this, [this](bool on) { active_ = on; });
        auto* sub = new QLabel(QStringLiteral("Kapatılan iş silinmez, yalnız günlük listede görünmez"), body);
        sub->setWordWrap(true);
        setRole(sub, "muted");
        col->addWidget(activeBox_);
        col->addWidget(sub);
    }

    auto* saveButton = new QPushButton(QStringLiteral("Kaydet"), body);
    saveButton->setObjectName("is-kaydet");
    setRole(saveButton, "filled");
    connect(saveButton, &QPushButton::clicked, this, &PharmacyTaskFormScreen::save);
    col->addWidget(saveButton);
    col->addStretch(1);
    // Made after both buttons, since it is given the two of them. For a new task deleteAction_ is
    // still null at this point.
    saver_ = new FormSaver(this, saveButton);
    saver_->hold(deleteAction_);

    // Needs the weekday, month day and date rows to exist, so it cannot move further up.
    showRuleFields();
    auto paintIcon = [saveButton] {
        saveButton->setIcon(MaterialIcons::icon(QStringLiteral("save"), currentTheme().scheme.onPrimary, 20));
    };
    paintIcon();
    whenThemeChanges(this, paintIcon);
}

// At most one of the three rows shows, and none for a rule such as workdays. Hiding a row leaves
// its member alone, so going from weekly to monthly and back keeps the weekday that was chosen.
void PharmacyTaskFormScreen::showRuleFields() {
    weekdayRow_->setVisible(repeat_ == TaskRepeat::weekly);
    monthDayRow_->setVisible(repeat_ == TaskRepeat::monthly);
    dateField_->setVisible(repeat_ == TaskRepeat::once);
}

bool PharmacyTaskFormScreen::isSaving() const {
    return saver_->isSaving();
}

void PharmacyTaskFormScreen::save() {
    // A second click during a running save is dropped here. The title is the one field with a
    // check that can hold the save back.
    if (saver_->isSaving() || !validateFields({title_})) return;
    saver_->saveAndLeaveSoon([this] { write(); });
}

// Catches nothing, so an exception from the repository reaches the saver that runs it instead of
// passing for a success.
void PharmacyTaskFormScreen::write() {
    if (task_) {
        // Starting from a copy of the original keeps its id and anything else the form does not
        // show. Weekday, month day and date are written under every repeat rule, also when their
        // row is hidden.
        PharmacyTask edited = *task_;
        edited.title = title_->text().trimmed();
        edited.note = note_->toPlainText().trimmed();
        edited.repeat = repeat_;
        edited.time = time_;
        edited.weekday = weekday_;
        edited.monthDay = monthDay_;
        edited.onDate = date_;
        edited.active = active_;
        repository_.save(edited);
    } else {
        repository_.add(title_->text(), note_->toPlainText(), repeat_, time_, weekday_, monthDay_, date_);
    }
}

void PharmacyTaskFormScreen::remove() {
    // The delete button exists only for a stored task, and task_->title and task_->id below need
    // one. A delete is also refused while a save is running.
    if (!task_ || saver_->isSaving()) return;
    const bool yes = showDeleteConfirm(this, task_->title,
                                       QStringLiteral("Geçmiş işaretleri de silinir. Yalnız bir süre "
                                                      "kullanmayacaksanız silmek yerine kapatabilirsiniz."));
    if (!yes) return;
    // The form is left only when the delete went through; otherwise it stays open with its input.
    if (guardedWrite(
            this, [this] { repository_.deleteTask(task_->id); }, QStringLiteral("Silinemedi")))
        saver_->leave();
}

}  // namespace davo
