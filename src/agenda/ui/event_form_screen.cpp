/*
 * Builds the form that adds or edits an event and turns its inputs into a PharmaEvent. The
 * constructor fills the inputs from the given event or from defaults. Text inputs are found again
 * by key through fields_, while the kind and both dates live in members that their widgets update.
 * Saving checks the title and the address first, then gathers the record and hands the store call
 * to the FormSaver. An EventFormatError thrown on the way comes back through the handler set in
 * the constructor and is shown in error_.
 */
#include "agenda/ui/event_form_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "agenda/events_service.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_picker.h"
#include "ui/kit/form_saver.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// The help text goes into the column as a line of its own under the box. Only the box is returned,
// because save() reads its state and nothing needs the help line later.
QCheckBox* switchRow(QVBoxLayout* column, QWidget* parent, const QString& key, const QString& text, bool on,
                     const QString& help = {}) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(key);
    box->setChecked(on);
    column->addWidget(box);
    if (!help.isEmpty()) {
        QLabel* line = kit::mutedText(help, parent, QString(), 0.9);
        column->addWidget(line);
    }
    return box;
}

// The length is taken after trimming, so " ab " counts as 2 and is refused while "abc" passes.
std::optional<QString> titleProblem(const QString& text) {
    if (text.trimmed().size() < 3) return QStringLiteral("Ad en az 3 karakter olmalı.");
    return std::nullopt;
}

// An empty address is accepted, as the field is optional. One typed without its scheme parses as a
// relative path with an empty scheme and is refused, and so is one that has a scheme but no host.
std::optional<QString> urlProblem(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    const bool ok = url.isValid() &&
                    (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
                    !url.host().isEmpty();
    if (!ok) return QStringLiteral("Geçerli bir http(s) adresi girin.");
    return std::nullopt;
}

}  // namespace

// The time is handed in once and kept. It sets the default dates, the range of the date picker and
// the day of a new verification, so these agree even if the form stays open past midnight.
EventFormScreen::EventFormScreen(const std::optional<PharmaEvent>& event, const QDateTime& now,
                                 QWidget* parent)
    : QWidget(parent), editing_(event), now_(now) {
    setObjectName("event-form");
    const QDate today = now.date();
    kind_ = event ? event->kind : EventKind::kongre;
    start_ = event ? event->start : today;
    // A new event ends on the day it starts. This reads start_, so it has to follow the line
    // above.
    end_ = event ? event->end : start_;

    QVBoxLayout* column = ScreenPage::fill(
        this, event ? QStringLiteral("Etkinliği Düzenle") : QStringLiteral("Etkinlik Ekle"), 720);
    column->setSpacing(12);
    // Reads one text member of the event through a member pointer. The fallback is for a new event
    // only: an edited event with an empty country shows an empty field, not "Türkiye".
    const auto value = [&event](QString PharmaEvent::*member, const QString& fallback = {}) {
        return event ? (*event).*member : fallback;
    };

    column->addWidget(field("title", QStringLiteral("Etkinlik adı"), value(&PharmaEvent::title)));

    column->addWidget(kit::caption(QStringLiteral("Tür"), this));
    kindBox_ = new QComboBox(this);
    kindBox_->setObjectName("ev-kind");
    for (EventKind k : event_kind::all) kindBox_->addItem(event_kind::label(k), static_cast<int>(k));
    kindBox_->setCurrentIndex(kindBox_->findData(static_cast<int>(kind_)));
    // Connected after the box is filled and set. The first item added to an empty combo box
    // becomes current, and an earlier connection would let that overwrite the event's kind_.
    connect(kindBox_, &QComboBox::currentIndexChanged, this,
            [this](int index) { kind_ = static_cast<EventKind>(kindBox_->itemData(index).toInt()); });
    column->addWidget(kindBox_);

    auto* dates = new QHBoxLayout();
    dates->setSpacing(12);
    startButton_ = new QPushButton(this);
    startButton_->setObjectName("ev-start");
    endButton_ = new QPushButton(this);
    endButton_->setObjectName("ev-end");
    for (QPushButton* b : {startButton_, endButton_}) {
        setRole(b, "outlined");
        dates->addWidget(b, 1);
    }
    connect(startButton_, &QPushButton::clicked, this, [this] { pick(true); });
    connect(endButton_, &QPushButton::clicked, this, [this] { pick(false); });
    column->addLayout(dates);
    showDates();

    international_ = switchRow(column, this, "ev-international", QStringLiteral("Yurtdışı"),
                               event && event->international);
    online_ = switchRow(column, this, "ev-online", QStringLiteral("Çevrimiçi"), event && event->online);

    auto* place = new QHBoxLayout();
    place->setSpacing(12);
    place->addWidget(field("city", QStringLiteral("Şehir"), value(&PharmaEvent::city)), 1);
    place->addWidget(
        field("country", QStringLiteral("Ülke"), value(&PharmaEvent::country, QStringLiteral("Türkiye"))), 1);
    column->addLayout(place);
    column->addWidget(field("organizer", QStringLiteral("Düzenleyen"), value(&PharmaEvent::organizer)));
    column->addWidget(field("url", QStringLiteral("Etkinlik sayfası (https://…)"), value(&PharmaEvent::url)));
    column->addWidget(field("source", QStringLiteral("Kaynak"), value(&PharmaEvent::source),
                            QStringLiteral("Bilgiyi nereden aldığınız (site/duyuru adı).")));
    column->addWidget(field("note", QStringLiteral("Not"), value(&PharmaEvent::note), {}, 3));
    verified_ =
        switchRow(column, this, "ev-verified", QStringLiteral("Tarih ve yer resmî sayfadan doğrulandı"),
                  event && event->verifiedAt, QStringLiteral("Kapalıysa kayıtta \"Doğrulanmadı\" görünür."));

    error_ = kit::caption(QString(), this);
    error_->setObjectName("ev-error");
    // Plain text keeps characters such as "<" in a failure message from being read as markup.
    error_->setTextFormat(Qt::PlainText);
    setRole(error_, "errorText");
    error_->hide();
    column->addWidget(error_);

    auto* saveButton = new QPushButton(QStringLiteral("Kaydet"), this);
    saveButton->setObjectName("ev-save");
    setRole(saveButton, "filled");
    connect(saveButton, &QPushButton::clicked, this, &EventFormScreen::save);
    saver_ = new FormSaver(this, saveButton);
    // A record the calendar cannot take is said under the fields.
    saver_->setOwnFailure([this](const std::exception_ptr& failure) {
        try {
            // Rethrowing is how the type behind an exception_ptr is found out. True is returned
            // for the one failure shown here, false for the others, which are thus not claimed as
            // handled.
            std::rethrow_exception(failure);
        } catch (const EventFormatError& error) {
            error_->setText(error.message());
            error_->show();
            return true;
        } catch (...) {
            return false;
        }
    });
    column->addWidget(saveButton);
    column->addStretch(1);
}

// Puts the caption, input, help and a hidden error label into one box and registers input and
// label under the key. text() and check() look them up by that key, so it must be unique and
// spelled the same there. More than one line gives a multi-line editor.
QWidget* EventFormScreen::field(const QString& key, const QString& label, const QString& initial,
                                const QString& help, int lines) {
    auto* box = new QWidget(this);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(kit::caption(label, box));
    QWidget* input;
    if (lines > 1) {
        auto* edit = new QPlainTextEdit(initial, box);
        // Tab moves on to the next input instead of typing a tab character into the note.
        edit->setTabChangesFocus(true);
        // With a line spacing of 18 pixels, 3 lines give 18 * 3 + 16 = 70 pixels.
        edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + 16);
        input = edit;
    } else {
        input = new QLineEdit(initial, box);
    }
    input->setObjectName(QStringLiteral("ev-") + key);
    col->addWidget(input);
    if (!help.isEmpty()) {
        QLabel* helpLine = kit::mutedText(help, box, QString(), 0.9);
        col->addWidget(helpLine);
    }
    QLabel* error = kit::caption(QString(), box);
    error->setObjectName(QStringLiteral("ev-") + key + QStringLiteral("-error"));
    setRole(error, "errorText");
    error->hide();
    col->addWidget(error);
    fields_.insert(key, {input, error});
    return box;
}

// The casts tell the two kinds of input apart, as they share no common text getter. An
// unregistered key yields a null input and so an empty string.
QString EventFormScreen::text(const QString& key) const {
    QWidget* input = fields_.value(key).input;
    if (auto* line = qobject_cast<QLineEdit*>(input)) return line->text().trimmed();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(input)) return edit->toPlainText().trimmed();
    return {};
}

void EventFormScreen::showDates() {
    startButton_->setText(QStringLiteral("Başlangıç: ") + formatDateShort(start_));
    endButton_->setText(QStringLiteral("Bitiş: ") + formatDateShort(end_));
}

void EventFormScreen::pick(bool start) {
    const QDate current = start ? start_ : end_;
    const int year = now_.date().year();
    // The range reaches back to the year of an event older than last year, so its dates stay
    // pickable (and can move earlier within that year).
    const QDate first = std::min(QDate(year - 1, 1, 1), QDate(current.year(), 1, 1));
    // For a form opened in 2025, a current date in 2025 gives a range from 1 January 2024 to 31
    // December 2031; a current date in 2021 moves the lower end to 1 January 2021.
    const std::optional<QDate> picked =
        pickDate(this, current, first, QDate(year + 6, 12, 31),
                 start ? QStringLiteral("Başlangıç tarihi") : QStringLiteral("Bitiş tarihi"));
    if (!picked) return;
    if (start) {
        start_ = *picked;
        // A start moved past the end takes the end along: with 3 to 5 May, picking 10 May makes
        // both 10 May, while picking 4 May leaves the end alone.
        if (end_ < start_) end_ = start_;
    } else {
        end_ = *picked;
    }
    showDates();
}

// A passing check also clears and hides the message of an earlier attempt. The key must have been
// registered by field(), since the label is used without a null test.
bool EventFormScreen::check(const QString& key, const std::optional<QString>& problem) {
    QLabel* error = fields_.value(key).error;
    error->setText(problem.value_or(QString()));
    error->setVisible(problem.has_value());
    return !problem;
}

void EventFormScreen::save() {
    // Both checks run before either result is tested, so both messages can appear at once; joining
    // the calls with && would skip the second.
    const bool titleOk = check("title", titleProblem(text("title")));
    const bool urlOk = check("url", urlProblem(text("url")));
    if (!titleOk || !urlOk) return;

    PharmaEvent e;
    // An edited event keeps its id. A new one gets "y" and the milliseconds since 1970 times 1000,
    // so 1700000000000 becomes "y1700000000000000".
    e.id = editing_ ? editing_->id
                    : QStringLiteral("y") + QString::number(Clock::now().toMSecsSinceEpoch() * 1000);
    e.title = text("title");
    e.kind = kind_;
    e.start = start_;
    e.end = end_;
    e.international = international_->isChecked();
    e.online = online_->isChecked();
    e.country = text("country");
    e.city = text("city");
    e.organizer = text("organizer");
    e.url = text("url");
    e.source = text("source");
    e.note = text("note");
    // A box left ticked keeps the earlier date: verified on 3 March and edited on 10 April, it
    // stays 3 March. A newly ticked box takes the day the form was opened, and an unticked one
    // leaves the date empty.
    if (verified_->isChecked())
        e.verifiedAt = editing_ && editing_->verifiedAt ? *editing_->verifiedAt : now_.date();
    // The lambda refers to the local record, so it has to run before save() returns.
    saver_->saveAndLeave([&] { EventsService::instance().saveLocal(e); });
}

}  // namespace davo
