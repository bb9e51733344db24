/*
 * Shows the current user's library submissions as cards and lets those who may publish approve or
 * refuse the pending ones. Everything visible comes from reload(), which fetches the entries,
 * clears the list and builds each row anew; no card is changed in place. It runs at construction,
 * on a theme change, after a saved submission form and after a decision. As rows are thrown away
 * this way, their button handlers hold copies of the entry and not references into the list.
 */
#include "feedback/ui/library_submissions_screen.h"

#include <qcoro/qcorofuture.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "core/platform_errors.h"
#include "feedback/ui/library_resource_form_screen.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/themed_icon.h"

namespace davo {

namespace {

// An empty optional equals no status, so a resource without one falls through to the warning
// colour, just like a pending one.
QColor statusColor(const std::optional<LibrarySubmissionStatus>& s) {
    const AppTheme& t = currentTheme();
    if (s == LibrarySubmissionStatus::approved) return t.status.ok;
    if (s == LibrarySubmissionStatus::rejected) return t.scheme.error;
    return t.status.warn;
}

// Divides the states exactly as statusColor() does. A status that gets its own icon here needs its
// colour there, or the two will disagree on the card.
QString statusIcon(const std::optional<LibrarySubmissionStatus>& s) {
    if (s == LibrarySubmissionStatus::approved) return QStringLiteral("check_circle_outline");
    if (s == LibrarySubmissionStatus::rejected) return QStringLiteral("highlight_off");
    return QStringLiteral("schedule");
}

}  // namespace

LibrarySubmissionsScreen::LibrarySubmissionsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("gonderilerim-screen");
    page_ = new ScreenPage(QStringLiteral("Gönderilerim"), this, 16, 760);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page_);
    list_ = new QVBoxLayout();
    list_->setSpacing(8);
    page_->column()->addLayout(list_);
    page_->column()->addStretch(1);
    // Space after the last card, so that it can be scrolled clear of the floating button.
    page_->column()->addSpacing(88);

    submit_ = floatingTextButton(
        this, QStringLiteral("eser-gonder"), QStringLiteral("upload"), QStringLiteral("Eserimi gönder"),
        [this] { newSubmission(); }, 150);
    // Needs both list_ and submit_, since it clears the one and shows or hides the other.
    reload();
    // row() paints the status colour into pixmaps and labels as fixed values, so a new theme
    // reaches them only when the rows are rebuilt.
    whenThemeChanges(this, [this] { reload(); });
}

// Gives an empty name when nobody is signed in; reload() relies on that to hide the send button
// and to choose the empty-list text.
QString LibrarySubmissionsScreen::user() const {
    const std::optional<AppUser>& u = AuthController::instance().currentUser();
    return u ? u->username : QString();
}

void LibrarySubmissionsScreen::reload() {
    // Fetched before the list is cleared: if the service throws, the rows already on the page
    // remain.
    entries_ = service_.submissionsBy(user());
    clearLayout(list_);
    submit_->setVisible(!user().isEmpty());
    if (entries_.isEmpty()) {
        auto* empty = bodyText(user().isEmpty()
                                   ? QStringLiteral("Eser göndermek için giriş yapın.")
                                   : QStringLiteral("Henüz gönderiniz yok. Kendi kitabınızı, tezinizi ya da "
                                                    "çalışmanızı meslektaşlarınızla paylaşabilirsiniz."),
                               page_->body());
        empty->setObjectName("gonderilerim-bos");
        empty->setAlignment(Qt::AlignCenter);
        list_->addSpacing(32);
        list_->addWidget(empty);
        return;
    }
    // Asked once per reload and passed to each row, so a changed permission shows only after the
    // next reload.
    const bool canReview = AuthController::instance().canPublish();
    for (const LibraryEntry& e : entries_) list_->addWidget(row(e, canReview));
}

// Builds the card from top to bottom and leaves out the file, summary and review note when they
// are empty. The status colour is worked out once and shared by the icon, the status label and the
// review note.
QWidget* LibrarySubmissionsScreen::row(const LibraryEntry& entry, bool canReview) {
    const LibraryResource& r = entry.resource;
    const QColor color = statusColor(r.durum);
    QFrame* card = kit::card(page_->body(), QStringLiteral("gonderi-") + entry.item.id);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(4);

    auto* head = new QHBoxLayout();
    auto* icon = new QLabel(card);
    icon->setObjectName("gonderi-simge");
    // A pixmap does not tell which icon it was drawn from; the property keeps the name readable on
    // the label.
    icon->setProperty("iconName", statusIcon(r.durum));
    icon->setPixmap(MaterialIcons::pixmap(statusIcon(r.durum), color, 20, card->devicePixelRatioF()));
    auto* title = new QLabel(entry.item.title, card);
    title->setObjectName("gonderi-baslik");
    title->setWordWrap(true);
    setRelativeFont(title, {1.0, QFont::Bold});
    auto* status = new QLabel(r.durum ? librarySubmissionStatusLabel(*r.durum) : QString(), card);
    status->setObjectName("gonderi-durum");
    setRelativeFont(status, {0.85, QFont::Bold});
    kit::setTextColor(status, color);
    head->addWidget(icon, 0, Qt::AlignTop);
    head->addWidget(title, 1);
    head->addWidget(status, 0, Qt::AlignTop);
    col->addLayout(head);
    col->addWidget(kit::mutedText(r.subtitle(), card, QStringLiteral("gonderi-alt"), 0.85));
    col->addWidget(kit::mutedText(QStringLiteral("Gönderen: ") + r.submittedBy, card,
                                  QStringLiteral("gonderi-gonderen"), 0.85));
    if (entry.item.fileName && !entry.item.fileName->isEmpty())
        col->addWidget(kit::mutedText(QStringLiteral("Dosya: ") + *entry.item.fileName, card,
                                      QStringLiteral("gonderi-dosya"), 0.85));
    if (!r.summary.trimmed().isEmpty()) {
        QString summary = r.summary.trimmed();
        const QStringList lines = summary.split(QLatin1Char('\n'));
        // Only line breaks count. A summary of five lines is cut to its first three with "…"
        // added, one of exactly three stays whole, and a single long paragraph is not shortened.
        if (lines.size() > 3) summary = lines.mid(0, 3).join(QLatin1Char('\n')) + QStringLiteral("…");
        auto* s = bodyText(summary, card);
        s->setObjectName("gonderi-ozet");
        col->addWidget(s);
    }
    if (!r.reviewNote.trimmed().isEmpty()) {
        auto* note = new QLabel(QStringLiteral("Değerlendirme: ") + r.reviewNote.trimmed(), card);
        note->setObjectName("gonderi-degerlendirme");
        note->setWordWrap(true);
        setRelativeFont(note, {0.9, -1, true});
        kit::setTextColor(note, color);
        col->addWidget(note);
    }
    // A resource without a status gets no buttons, although it has the same icon and colour as a
    // pending one: an empty optional does not equal pending.
    if (canReview && r.durum == LibrarySubmissionStatus::pending) {
        // The rights statement is there to inform the reviewer. A missing one is shown in the
        // error style, and both buttons are built either way.
        const bool hasRights = !r.rights.trimmed().isEmpty();
        auto* rights = new QLabel(
            hasRights ? QStringLiteral("✓ ") + r.rights.trimmed() : QStringLiteral("Hak beyanı yok!"), card);
        rights->setObjectName("gonderi-hak");
        rights->setWordWrap(true);
        setRole(rights, hasRights ? "muted" : "errorText");
        col->addWidget(rights);
        auto* buttons = new QHBoxLayout();
        auto* publish = new QPushButton(QStringLiteral("Yayımla"), card);
        publish->setObjectName(QStringLiteral("onayla-") + entry.item.id);
        setRole(publish, "filled");
        setThemedIcon(publish, QStringLiteral("check"), Ink::OnPrimary, 18);
        auto* refuse = new QPushButton(QStringLiteral("Reddet"), card);
        refuse->setObjectName(QStringLiteral("reddet-") + entry.item.id);
        setRole(refuse, "outlined");
        setThemedIcon(refuse, QStringLiteral("close"), Ink::Primary, 18);
        // The entry is captured by value because the click comes long after row() has returned,
        // when a reference could point into a list that has since been replaced.
        connect(publish, &QPushButton::clicked, this, [this, entry] { approve(entry); });
        connect(refuse, &QPushButton::clicked, this, [this, entry] { reject(entry); });
        buttons->addWidget(publish);
        buttons->addWidget(refuse);
        buttons->addStretch(1);
        col->addLayout(buttons);
    }
    return card;
}

void LibrarySubmissionsScreen::newSubmission() {
    Navigator* nav = Navigator::of(this);
    // Without a navigator around this widget there is nowhere to push the form, so the click does
    // nothing.
    if (!nav) return;
    // The form is pushed while the arguments are evaluated; the coroutine then waits for the page
    // to close. The screen itself may be gone by then, hence the guarded pointer.
    [](QPointer<LibrarySubmissionsScreen> self, QFuture<QVariant> route) -> QCoro::Task<void> {
        const QVariant saved = co_await route;
        // Only a saved form makes the list read again.
        if (self && saved.toBool()) self->reload();
    }(QPointer<LibrarySubmissionsScreen>(this), nav->push(new LibraryResourceFormScreen(true, user())));
}

void LibrarySubmissionsScreen::approve(const LibraryEntry& entry) {
    // The closure takes its own copy of the entry, since the reference leads to the one held by
    // the clicked button's handler and reload() clears that button's row. If the service throws,
    // neither the reload nor the success message happens.
    PlatformErrors::start(QStringLiteral("LibraryService.approve"), [this, entry] {
        const ContentItem item = service_.approve(entry.item, entry.resource);
        reload();
        showSnackBar(this, QStringLiteral("\"") + item.title + QStringLiteral("\" yayımlandı."));
    });
}

void LibrarySubmissionsScreen::reject(const LibraryEntry& entry) {
    const std::optional<QString> reason = askReason(this, entry.item.title);
    // Cancelling the dialog ends here, before the service is called, and the submission stays
    // pending.
    if (!reason) return;
    PlatformErrors::start(QStringLiteral("LibraryService.reject"), [this, entry, reason] {
        service_.reject(entry.item, entry.resource, *reason);
        reload();
    });
}

// Returns nothing when the dialog is cancelled and otherwise a trimmed reason that is not empty,
// so reject() need not check the text again.
std::optional<QString> LibrarySubmissionsScreen::askReason(QWidget* context, const QString& title) {
    DialogFrame dialog(context, QStringLiteral("Red sebebi"));
    dialog.setObjectName("red-sebebi-dialog");
    auto* text = new QLabel(
        QStringLiteral("\"") + title + QStringLiteral("\" reddedilecek. Gönderen neyi düzelteceğini bilsin:"),
        &dialog);
    text->setObjectName("red-sebebi-metin");
    text->setWordWrap(true);
    dialog.content()->addWidget(text);
    auto* field = new QPlainTextEdit(&dialog);
    field->setObjectName("red-sebebi");
    field->setPlaceholderText(QStringLiteral("Örn. bağlantı çalışmıyor, künye eksik…"));
    // Three text lines plus 16 pixels: with a line spacing of 20 that is 76.
    field->setMaximumHeight(3 * field->fontMetrics().lineSpacing() + 16);
    field->setTabChangesFocus(true);
    dialog.content()->addWidget(field);
    dialog.addCancelButton();
    QPushButton* confirm = dialog.addFilledButton(QStringLiteral("Reddet"), false);
    confirm->setObjectName("red-onayla");
    // A reason that is empty or only blanks skips accept(). Capturing the dialog by reference
    // works because it is also the connection's context and outlives its own exec().
    QObject::connect(confirm, &QPushButton::clicked, &dialog, [&dialog, field] {
        if (!field->toPlainText().trimmed().isEmpty()) dialog.accept();
    });
    field->setFocus();
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return std::nullopt;
    // The field belongs to the dialog, so its text has to be read before the dialog goes out of
    // scope; the returned string is made before that.
    return field->toPlainText().trimmed();
}

}  // namespace davo
