/*
 * Shows the recurring tax calendar items as a list and edits one item in a form. The list reads
 * its rows from the repository when it is built and on each reload, and builds them from that
 * stored data. A row opens the form on a tap and flips its done mark with a button. The form keeps
 * the chosen months in a set that the chips and presets change, and that set, not the chips, is
 * what gets checked and saved. Saving updates the item the form holds, or adds one and holds on to
 * it.
 */
#include "business/ui/tax_deadline_screens.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <algorithm>

#include "business/tool_titles.h"
#include "business/ui/notice_box.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/chip.h"
#include "ui/kit/deadline_chip.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/register_card.h"
#include "ui/kit/forms/register_kit.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/text_form_field.h"
#include "utils/tr_date.h"

namespace davo {

namespace {}  // namespace

// ---- list ----

TaxDeadlineListScreen::TaxDeadlineListScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("tax-deadline-list-screen");
    EntityListConfig<TaxDeadlineItem> c;
    c.title = QString(tool_titles::kTaxCalendar);
    c.rowBuilder = [this](QWidget* parent, const TaxDeadlineItem& item, EntityRowActions* actions) {
        return buildRow(parent, item, actions);
    };
    // Title and note are joined with a space so that one search covers both; an item without a
    // note gives the title and the space.
    c.searchTextOf = [](const TaxDeadlineItem& item) {
        return item.title + QLatin1Char(' ') + item.note.value_or(QString());
    };
    c.itemLabel = [](const TaxDeadlineItem& item) { return item.title; };
    setFormOperations<TaxDeadlineItem>(
        c, this, [this](const std::optional<TaxDeadlineItem>& r) { openForm(r); },
        [repository = repository_](const TaxDeadlineItem& r) { repository.remove(r.id); });
    c.onReload = [this] { reload(); };
    c.emptyText = QStringLiteral("Henüz takvim maddesi eklenmedi.");
    c.addTooltip = QStringLiteral("Yeni Takvim Maddesi");
    c.searchHint = QStringLiteral("Başlığa veya nota göre ara");
    c.header =
        new NoticeBox(QStringLiteral("vergi-bilgi"),
                      QStringLiteral("Bu takvimdeki tarihler genel bilgi amaçlıdır. Güncel mevzuata göre "
                                     "tarihleri muhasebecinizle teyit edip gerekirse düzenleyin."),
                      false);
    // c is moved away here, so every setting has to be made above this line. list_ must be set
    // before reload(), which passes it on.
    list_ = fillWithList(this, std::move(c));
    reload();
}

void TaxDeadlineListScreen::reload() {
    showRecords(this, list_, [this] { return repository_.all(); });
}

void TaxDeadlineListScreen::openForm(const std::optional<TaxDeadlineItem>& item) {
    pushForm(this, new TaxDeadlineFormScreen(item), [this] { reload(); });
}

void TaxDeadlineListScreen::toggleCompleted(TaxDeadlineItem item) {
    // The item is the copy the row was built with, so the mark is flipped from the state the row
    // showed. When the write does not go through, the list is not reloaded and its rows stay as
    // they were.
    const bool written = guardedWrite(this, [&] {
        if (item.isDoneForCurrentCycle())
            repository_.markIncompleteCurrentCycle(item);
        else
            repository_.markCompletedCurrentCycle(item);
    });
    if (written) reload();
}

QWidget* TaxDeadlineListScreen::buildRow(QWidget* parent, const TaxDeadlineItem& item,
                                         EntityRowActions* actions) {
    const QDateTime next = item.nextOccurrence();
    const bool isDone = item.isDoneForCurrentCycle();
    auto* card = new RegisterCard(
        QStringLiteral("vergi-") + item.id, [this, item] { openForm(item); }, parent);
    if (isDone)
        card->setAvatar(QStringLiteral("event_available"), currentTheme().statusFill.ok);
    else
        card->setAvatar(QStringLiteral("event_available"));
    card->setTitle(item.title);
    QString subtitle = QStringLiteral("Sıradaki: ") + formatDateLong(next);
    if (isDone) subtitle += QStringLiteral(" · Bu dönem tamamlandı");
    card->addLine(subtitle, QStringLiteral("vergi-alt"));
    // An item done for its period gets no deadline chip; its subtitle says that it is done
    // instead.
    if (!isDone) card->addTrailing(new DeadlineChip(next, 14, 3, card));
    // The check button and the row's actions share one container, so the card takes them as a
    // single trailing widget.
    auto* buttons = new QWidget(card);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* check = new QToolButton(buttons);
    check->setObjectName("vergi-tamam");
    check->setAutoRaise(true);
    check->setIconSize(QSize(24, 24));
    check->setToolTip(isDone ? QStringLiteral("Tamamlanmadı olarak işaretle")
                             : QStringLiteral("Bu dönem tamamlandı"));
    check->setIcon(
        MaterialIcons::icon(isDone ? QStringLiteral("check_circle") : QStringLiteral("check_circle_outline"),
                            isDone ? currentTheme().status.ok : currentTheme().scheme.onSurfaceVariant, 24));
    // The item is captured by value, because the click comes long after the reference passed to
    // buildRow() may have ended.
    connect(check, &QToolButton::clicked, this, [this, item] { toggleCompleted(item); });
    row->addWidget(check);
    row->addWidget(actions);
    card->addTrailing(buttons);
    return card;
}

// ---- form ----

TaxDeadlineFormScreen::TaxDeadlineFormScreen(const std::optional<TaxDeadlineItem>& item, QWidget* parent)
    : QWidget(parent), item_(item) {
    setObjectName("tax-deadline-form");
    // The months are set before any chip exists; paintMonths() carries them over to the chips
    // further down.
    if (item_)
        for (int m : item_->monthsDue) selectedMonths_.insert(m);
    auto* fields = new QWidget(this);  // parent of the fields until the form takes them
    title_ = new TextFormField(
        QStringLiteral("vergi-baslik"), QStringLiteral("Başlık (Ör: KDV Beyannamesi)"),
        item_ ? item_->title : QString(), [](const QString& v) { return requiredField(v); }, fields);
    QLabel* monthsCaption =
        kit::heading(QStringLiteral("Hangi aylarda tekrar eder?"), fields, 1.0, QString(), QFont::DemiBold);

    auto* presets = new QWidget(fields);
    auto* presetFlow = new FlowLayout(presets, 8, 8);
    const struct {
        const char* label;
        QList<int> months;
    } presetTable[] = {
        {"Her Ay", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"3 Ayda Bir (Şub/May/Ağu/Kas)", {2, 5, 8, 11}},
        {"Yılda Bir (Ocak)", {1}},
    };
    int presetIndex = 0;
    for (const auto& p : presetTable) {
        auto* chip = new Chip(QString::fromUtf8(p.label), {}, presets);
        chip->setObjectName(QStringLiteral("vergi-hazir-%1").arg(presetIndex++));
        // The months are copied into the handler, since presetTable is a local that ends with the
        // constructor.
        connect(chip, &Chip::clicked, this, [this, months = p.months] { selectPreset(months); });
        presetFlow->addWidget(chip);
    }

    auto* monthBox = new QWidget(fields);
    auto* monthFlow = new FlowLayout(monthBox, 8, 8);
    for (int m = 1; m <= 12; ++m) {
        auto* chip = new Chip(trMonthName(m), {}, monthBox);
        chip->setObjectName(QStringLiteral("vergi-ay-%1").arg(m));
        chip->setCheckable(true);
        connect(chip, &Chip::clicked, this, [this, m](bool on) {
            if (on)
                selectedMonths_.insert(m);
            else
                selectedMonths_.remove(m);
        });
        monthFlow->addWidget(chip);
        // Chips are appended in month order, so index 0 is January and index 11 December;
        // paintMonths() relies on this.
        monthChips_ << chip;
    }
    paintMonths();

    day_ = new QComboBox;
    day_->setObjectName("vergi-gun");
    for (int d = 1; d <= 31; ++d) day_->addItem(QString::number(d), d);
    // The index is the day minus one: a stored 15 selects index 14. A stored day outside the range
    // is clamped first, so 0 becomes 1 and 40 becomes 31. A new item starts on day 26, index 25.
    day_->setCurrentIndex((item_ ? std::clamp(item_->dayOfMonth, 1, 31) : 26) - 1);
    QWidget* dayField = labelled(QStringLiteral("Ayın Kaçıncı Günü"), day_, fields);
    auto* hint =
        new QLabel(QStringLiteral("Ayın 31'i gibi bazı aylarda olmayan bir gün seçerseniz, o ay için son "
                                  "güne sabitlenir."),
                   fields);
    hint->setWordWrap(true);
    setRole(hint, "muted");
    note_ = new NoteField(QStringLiteral("f-vergi-not"), QStringLiteral("Not (opsiyonel)"),
                          item_ ? item_->note.value_or(QString()) : QString(), fields);
    // Room for three lines of text plus 20 pixels: a line spacing of 18 gives a height of 74.
    note_->input()->setFixedHeight(note_->input()->fontMetrics().lineSpacing() * 3 + 20);

    form_ = new EntityFormScaffold(
        item_ ? QStringLiteral("Takvim Maddesini Düzenle") : QStringLiteral("Yeni Takvim Maddesi"),
        {title_, monthsCaption, presets, monthBox, dayField, hint, note_}, [this] { return precheck(); },
        syncSave([this] { save(); }), this);
    // Must stay below the building of form_: deleting a widget deletes the children it still has,
    // and members such as title_ and note_ would then dangle.
    delete fields;
    hostForm(this, form_);
}

// A QSet has no fixed order, so the values are sorted before they are handed out: a set of 11, 2,
// 8 and 5 gives 2, 5, 8, 11.
QList<int> TaxDeadlineFormScreen::selectedMonths() const {
    QList<int> months = selectedMonths_.values();
    std::sort(months.begin(), months.end());
    return months;
}

// Replaces the selection instead of adding to it: with 1 and 3 chosen, the quarterly preset leaves
// 2, 5, 8 and 11. The chips are repainted because the set changed without a click on them.
void TaxDeadlineFormScreen::selectPreset(const QList<int>& months) {
    selectedMonths_ = QSet<int>(months.begin(), months.end());
    paintMonths();
}

void TaxDeadlineFormScreen::paintMonths() {
    for (int i = 0; i < monthChips_.size(); ++i) monthChips_[i]->setChecked(selectedMonths_.contains(i + 1));
}

// Returns the message to show, or none when the months are in order. The title is not checked
// here, as its field carries its own validator.
std::optional<QString> TaxDeadlineFormScreen::precheck() const {
    if (selectedMonths_.isEmpty()) return QStringLiteral("Lütfen en az bir ay seçin.");
    return std::nullopt;
}

void TaxDeadlineFormScreen::save() {
    const QList<int> months = selectedMonths();
    const int day = day_->currentData().toInt();
    const std::optional<QString> note = trimmedOrNone(note_->text());
    if (item_) {
        // Editing starts from a copy of the held item, so its id and whatever else the form does
        // not set are kept.
        TaxDeadlineItem edited = *item_;
        edited.title = title_->text().trimmed();
        edited.monthsDue = months;
        edited.dayOfMonth = day;
        edited.note = note;
        repository_.update(edited);
        item_ = edited;
    } else {
        // Holding the added item makes a second save from this form an update instead of a second
        // entry.
        item_ = repository_.add(title_->text(), months, day, note);
    }
}

}  // namespace davo
