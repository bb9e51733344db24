/*
 * Lists the saved passwords as cards under a search field and edits them in a modal form. entries_
 * holds what was last read from SavedPasswordRepository: adding, editing and deleting write to the
 * repository and then call reload, while typing a search or revealing a value only calls rebuild.
 * rebuild discards the cards and makes new ones from the filtered entries, so state that must
 * outlast a card lives in the screen, as revealed_ does with the ids of unmasked entries. The
 * vault session lasts as long as this widget, whose destructor locks it.
 */
#include "accounts/ui/password_list_screen.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/saved_password_repository.h"
#include "accounts/ui/account_widgets.h"
#include "accounts/vault_session.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/confirm_dialogs.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/register_kit.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/save_error.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/text_form_field.h"

namespace davo {

namespace {

// A card that opens its entry when clicked anywhere outside its buttons.
class EntryCard : public QFrame {
public:
    EntryCard(QWidget* parent, std::function<void()> onClick) : QFrame(parent), onClick_(std::move(onClick)) {
        setObjectName("password-card");
        setRole(this, "card");
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Qt sends the release to the widget that took the press, so the rect test lets the user
    // cancel by dragging off the card. Clicks on the buttons are consumed by them, whereas clicks
    // on the labels pass through to here. Nothing should be added after the callback that uses the
    // card, because the list may be rebuilt while the form is open.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onClick_();
    }

private:
    std::function<void()> onClick_;
};

QToolButton* iconButton(QWidget* parent, const QString& key, const QString& icon, const QString& tooltip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(key);
    b->setAutoRaise(true);
    b->setToolTip(tooltip);
    b->setIcon(MaterialIcons::icon(icon, currentTheme().scheme.onSurfaceVariant, 20));
    return b;
}

}  // namespace

// 2 characters give 4 dots, 10 give 10 and 40 give 16, so very short and very long values do not
// show their length. An empty value would give 4 dots too, which is why buildCard tests for that
// case before masking. The size counts UTF-16 units, so a character outside the basic plane adds
// two.
QString PasswordListScreen::maskValue(const QString& value) {
    return QString(std::clamp(int(value.size()), 4, 16), QChar(0x2022));
}

QList<SavedPassword> PasswordListScreen::filter(const QList<SavedPassword>& entries, const QString& query) {
    const QString key = query.trimmed().toLower();
    if (key.isEmpty()) return entries;
    QList<SavedPassword> out;
    for (const SavedPassword& e : entries)
        if (e.label.toLower().contains(key) || e.username.value_or(QString()).toLower().contains(key))
            out << e;
    return out;
}

// Runs the form modally and reads the fields after it closes, while the dialog and its children
// still exist on the stack. False covers both a cancelled form and a failed write. The entry is
// read again after the dialog, so the caller must keep it alive for the whole call.
bool PasswordListScreen::editEntry(QWidget* context, const std::optional<SavedPassword>& entry) {
    DialogFrame dialog(context, entry ? QStringLiteral("Şifreyi Düzenle") : QStringLiteral("Yeni Şifre"));
    dialog.setObjectName("password-form");
    auto* label = new TextFormField("label", QStringLiteral("Şifre Adı (sistem/hesap)"),
                                    entry ? entry->label : QString(), requiredField, &dialog);
    auto* user = new TextFormField("username", QStringLiteral("Kullanıcı Adı (opsiyonel)"),
                                   entry ? entry->username.value_or(QString()) : QString(), {}, &dialog);
    auto* value =
        new TextFormField("value", QStringLiteral("Şifre"), entry ? entry->value : QString(), {}, &dialog);
    value->input()->setEchoMode(QLineEdit::Password);
    addEyeButton(value->input(), {value->input()}, "f-value-eye");
    auto* noteCaption = new QLabel(QStringLiteral("Not (opsiyonel)"), &dialog);
    setRole(noteCaption, "muted");
    auto* note = new QPlainTextEdit(entry ? entry->note.value_or(QString()) : QString(), &dialog);
    note->setObjectName("f-note");
    // Room for two lines in the current font plus 16 pixels; longer notes scroll inside the field.
    note->setFixedHeight(note->fontMetrics().lineSpacing() * 2 + 16);
    for (QWidget* w : std::initializer_list<QWidget*>{label, user, value, noteCaption, note})
        dialog.content()->addWidget(w);
    dialog.addCancelButton();
    QPushButton* save = dialog.addFilledButton(QStringLiteral("Kaydet"), false);
    // Only the label is checked before accepting; if it fails, the form stays open with the input
    // kept. An empty password is allowed, and its card then says that none was entered.
    QObject::connect(save, &QPushButton::clicked, &dialog, [&] {
        if (label->validate()) dialog.accept();
    });
    label->input()->setFocus();
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return false;

    const QString newLabel = label->text().trimmed();
    const auto newUser = trimmedOrNone(user->text());
    const auto newNote = trimmedOrNone(note->toPlainText());
    // Unlike the other fields, the password is not trimmed, since leading or trailing spaces may
    // be part of it.
    const QString newValue = value->text();
    return guardedWrite(context, [&] {
        if (!entry) {
            SavedPasswordRepository::add(newLabel, newNote, newUser, newValue);
            return;
        }
        // Starting from a copy of the stored entry keeps its id, and whatever else the form does
        // not show, unchanged in the update.
        SavedPassword changed = *entry;
        changed.label = newLabel;
        changed.username = newUser;
        changed.value = newValue;
        changed.note = newNote;
        SavedPasswordRepository::update(changed);
    });
}

PasswordListScreen::PasswordListScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("password-list");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new AppBar(QStringLiteral("Şifrelerim"), this));

    search_ = new QLineEdit(this);
    search_->setObjectName("password-search");
    search_->setPlaceholderText(QStringLiteral("Ara (şifre adı, kullanıcı adı)"));
    const QColor muted = currentTheme().scheme.onSurfaceVariant;
    search_->addAction(MaterialIcons::icon("search", muted, 20), QLineEdit::LeadingPosition);
    auto* clear = new QAction(MaterialIcons::icon("clear", muted, 20), QStringLiteral("Temizle"), search_);
    clear->setObjectName("password-search-clear");
    search_->addAction(clear, QLineEdit::TrailingPosition);
    // The search starts empty and textChanged has not fired yet, so the clear action must be
    // hidden by hand; from then on the handler below decides.
    clear->setVisible(false);
    connect(clear, &QAction::triggered, search_, &QLineEdit::clear);
    auto* searchRow = new QHBoxLayout();
    searchRow->setContentsMargins(12, 12, 12, 4);
    searchRow->addWidget(search_);
    outer->addLayout(searchRow);
    // Clearing the field through the action also emits textChanged, so this one handler covers
    // typing and clearing.
    connect(search_, &QLineEdit::textChanged, this, [this, clear](const QString& text) {
        clear->setVisible(!text.isEmpty());
        rebuild();
    });

    empty_ = new QLabel(this);
    empty_->setObjectName("password-empty");
    empty_->setAlignment(Qt::AlignCenter);
    setRole(empty_, "muted");
    // The empty label and the scroll area have the same stretch and take turns filling the space
    // below the search; rebuild shows exactly one of them.
    outer->addWidget(empty_, 1);

    scroll_ = new QScrollArea(this);
    QScrollArea* scroll = scroll_;
    scroll->setObjectName("password-scroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    rowsHost_ = new QWidget(scroll);
    rows_ = new QVBoxLayout(rowsHost_);
    rows_->setContentsMargins(12, 8, 12, 80);
    rows_->setSpacing(8);
    // This stretch pushes the cards to the top and must remain the last item: rebuild removes
    // everything before it and inserts new cards ahead of it.
    rows_->addStretch(1);
    scroll->setWidget(rowsHost_);
    outer->addWidget(scroll, 1);

    add_ = floatingAddButton(this, QStringLiteral("password-add"), QStringLiteral("Yeni Şifre"),
                             [this] { edit(std::nullopt); });
    // Comes last because rebuild uses the search field, the empty label, the scroll area, the rows
    // and the add button, none of which is initialised before this constructor sets it.
    reload();
}

PasswordListScreen::~PasswordListScreen() {
    // Leaving the list locks the vault: the next visit asks for the lock password again.
    VaultSession::lock();
}

void PasswordListScreen::reload() {
    entries_ = SavedPasswordRepository::all();
    rebuild();
}

void PasswordListScreen::rebuild() {
    // Stops at one item, the trailing stretch. takeAt only detaches an item from the layout, so
    // the widget and the item have to be disposed of separately.
    while (rows_->count() > 1) {
        QLayoutItem* item = rows_->takeAt(0);
        if (QWidget* w = item->widget()) {
            // Deletion is deferred because a rebuild can be started by a button on one of these
            // very cards, whose click signal is still being delivered. Hiding the card at once
            // keeps it from being drawn among the new ones until then.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QList<SavedPassword> shown = filter(entries_, search_->text());
    const bool none = shown.isEmpty();
    // The wording depends on all entries but the visibility on the filtered ones: a vault with
    // entries and a search without a match says that nothing was found, not that nothing was
    // added.
    empty_->setText(entries_.isEmpty() ? QStringLiteral("Henüz şifre eklenmedi.")
                                       : QStringLiteral("Sonuç bulunamadı."));
    empty_->setVisible(none);
    scroll_->setVisible(!none);
    // Inserting just before the stretch keeps the filtered order: with only the stretch present
    // the first card goes to index 0, the next to index 1.
    for (const SavedPassword& e : shown) rows_->insertWidget(rows_->count() - 1, buildCard(e));
    add_->raise();
}

// The callbacks capture the entry by value. The reference passed in points into a list local to
// rebuild, which is gone by the time anything is clicked.
QWidget* PasswordListScreen::buildCard(const SavedPassword& entry) {
    auto* card = new EntryCard(rowsHost_, [this, entry] { edit(entry); });
    card->setProperty("entryId", entry.id);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(12);
    row->addWidget(kit::iconLabel(card, "lock", currentTheme().scheme.primary, 24));
    auto* text = new QVBoxLayout();
    text->setSpacing(2);
    auto* title = new QLabel(entry.label, card);
    title->setObjectName("card-title");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    QStringList parts;
    if (!entry.username.value_or(QString()).isEmpty()) parts << *entry.username;
    const bool hasValue = !entry.value.isEmpty();
    const bool shownValue = revealed_.contains(entry.id);
    // For the user name "ali" and a hidden six-character password the line reads "ali · ••••••";
    // without a user name it holds the second part alone.
    parts << (!hasValue    ? QStringLiteral("Şifre girilmedi")
              : shownValue ? entry.value
                           : maskValue(entry.value));
    auto* subtitle = new QLabel(parts.join(QStringLiteral(" · ")), card);
    subtitle->setObjectName("card-subtitle");
    // QLabel otherwise guesses the format, and a user name or revealed password that looks like
    // markup would be rendered instead of shown as typed.
    subtitle->setTextFormat(Qt::PlainText);
    setRole(subtitle, "muted");
    text->addWidget(title);
    text->addWidget(subtitle);
    row->addLayout(text, 1);
    if (hasValue) {
        QToolButton* eye = iconButton(card, "card-reveal", shownValue ? "visibility_off" : "visibility",
                                      shownValue ? QStringLiteral("Gizle") : QStringLiteral("Göster"));
        connect(eye, &QToolButton::clicked, this, [this, id = entry.id] {
            // remove() returns true if the id was in the set, so this one line toggles it: a
            // revealed entry is hidden, otherwise its id is inserted. The rebuild then replaces
            // the card, this button included, which is why the id is captured by value.
            if (!revealed_.remove(id)) revealed_.insert(id);
            rebuild();
        });
        QToolButton* copyButton = iconButton(card, "card-copy", "content_copy", QStringLiteral("Kopyala"));
        connect(copyButton, &QToolButton::clicked, this, [this, entry] { copy(entry); });
        row->addWidget(eye);
        row->addWidget(copyButton);
    }
    auto* menu =
        new EntityRowActions([this, entry] { edit(entry); }, [this, entry] { remove(entry); }, {}, card);
    menu->setObjectName("card-menu");
    row->addWidget(menu);
    return card;
}

// Puts the real value on the clipboard even while the card shows only dots; the message names the
// label and not the password.
void PasswordListScreen::copy(const SavedPassword& entry) {
    QGuiApplication::clipboard()->setText(entry.value);
    showSnackBar(this, QStringLiteral("\"%1\" şifresi kopyalandı.").arg(entry.label));
}

void PasswordListScreen::remove(const SavedPassword& entry) {
    QPointer<PasswordListScreen> self(this);
    // The confirmation is modal and the screen can be destroyed while it is open, so self is
    // checked before any member is used.
    if (!showDeleteConfirm(this, entry.label) || !self) return;
    guardedWrite(
        this, [&] { SavedPasswordRepository::remove(entry.id); }, QStringLiteral("Silinemedi"));
    // Runs whether or not the deletion succeeded, so the cards match what is stored; after a
    // failure the entry is still listed.
    reload();
}

void PasswordListScreen::edit(const std::optional<SavedPassword>& entry) {
    QPointer<PasswordListScreen> self(this);
    // A copy: the card that asked may be rebuilt while the form is open.
    const std::optional<SavedPassword> target = entry;
    const bool stored = editEntry(this, target);
    // A cancelled form or a failed write leaves the cards as they are. self comes first because
    // the screen may have been closed while the form was open.
    if (self && stored) reload();
}

}  // namespace davo
