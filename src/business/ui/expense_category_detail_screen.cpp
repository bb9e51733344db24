/*
 * Shows one category's expenses as cards, with their total and a search by description. reload()
 * reads the expenses from the repository into expenses_ and updates the total and the search row,
 * then rebuild() draws the cards that match the search text. Typing or a theme change goes through
 * rebuild() alone and so costs no query. Adding, editing and deleting end in reload(), which keeps
 * the total and the list in step.
 */
#include "business/ui/expense_category_detail_screen.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "business/ui/expense_form_screen.h"
#include "business/ui/notice_box.h"
#include "core/user_text.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/confirm_dialogs.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/register_card.h"
#include "ui/kit/forms/register_kit.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// More than this many expenses bring the search field.
constexpr int kSearchFrom = 5;

// The colour and the pixel ratio are fixed when the pixmap is made. The mark does not follow a
// theme change by itself; rebuild() replaces it together with its card.
QLabel* markIcon(const QString& icon, const QString& key, const QString& tip, QWidget* parent) {
    auto* mark = new QLabel(parent);
    mark->setObjectName(key);
    mark->setToolTip(tip);
    mark->setPixmap(
        MaterialIcons::pixmap(icon, currentTheme().scheme.onSurfaceVariant, 18, parent->devicePixelRatioF()));
    return mark;
}

}  // namespace

ExpenseCategoryDetailScreen::ExpenseCategoryDetailScreen(const ExpenseCategory& category, QWidget* parent)
    : QWidget(parent), category_(category) {
    setObjectName("expense-category-detail");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new AppBar(category_.name, this));

    auto* top = new QWidget(this);
    auto* topCol = new QVBoxLayout(top);
    topCol->setContentsMargins(12, 12, 12, 0);
    topCol->setSpacing(8);
    total_ = new NoticeBox(QStringLiteral("masraf-toplam"), QString(), false, top);
    topCol->addWidget(total_);
    searchRow_ = new QWidget(top);
    auto* searchCol = new QVBoxLayout(searchRow_);
    searchCol->setContentsMargins(0, 0, 0, 0);
    search_ =
        listSearchField(QStringLiteral("masraf-arama"), QStringLiteral("Açıklamaya göre ara"), searchRow_);
    searchCol->addWidget(search_);
    topCol->addWidget(searchRow_);
    col->addWidget(top);
    connect(search_, &QLineEdit::textChanged, this, [this] { rebuild(); });

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("masraf-liste");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget(scroll);
    column_ = new QVBoxLayout(host);
    // The wide bottom margin lets the last card scroll clear of the floating add button.
    column_->setContentsMargins(12, 8, 12, 88);
    column_->setSpacing(8);
    scroll->setWidget(host);
    col->addWidget(scroll, 1);

    // Created before reload(), because rebuild() raises this button.
    add_ = floatingAddButton(this, QStringLiteral("masraf-ekle"), QStringLiteral("Yeni Masraf"),
                             [this] { openForm(std::nullopt); });
    whenThemeChanges(this, [this] { rebuild(); });
    reload();
}

// When reading fails, the error is shown and expenses_ keeps its earlier content, so the old list
// stays on screen.
void ExpenseCategoryDetailScreen::reload() {
    try {
        expenses_ = repository_.byCategory(category_.id);
    } catch (...) {
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Liste okunamadı"));
    }
    // Every expense of the category, whatever its date or the search.
    total_->setText(QStringLiteral("Toplam gider: ") + formatMoneyDisplay(expenses::sum(expenses_)));
    // Five expenses show no search field, six do.
    const bool searchable = expenses_.size() > kSearchFrom;
    searchRow_->setVisible(searchable);
    if (!searchable) {
        // Text left in a hidden field would go on filtering the list with no way for the user to
        // clear it. The signal is blocked because rebuild() runs just below and would otherwise
        // run twice.
        const QSignalBlocker quiet(search_);
        search_->clear();
    }
    rebuild();
}

// Goes through the field, so its textChanged signal does the filtering just as for typed text.
void ExpenseCategoryDetailScreen::setQuery(const QString& query) {
    search_->setText(query);
}

// Throws away all rows and builds them anew from expenses_, so it can be called at any time
// without a query.
void ExpenseCategoryDetailScreen::rebuild() {
    clearLayout(column_);
    QWidget* host = column_->parentWidget();
    int shown = 0;
    for (const Expense& e : expenses_)
        if (expenses::matchesDescription(e, search_->text())) {
            column_->addWidget(card(e, host));
            ++shown;
        }
    // An empty category and a search without hits get different messages, told apart by the
    // unfiltered list.
    if (shown == 0) {
        auto* empty = new QLabel(expenses_.isEmpty() ? QStringLiteral("Henüz bu türde masraf eklenmedi.")
                                                     : QStringLiteral("Sonuç bulunamadı."),
                                 host);
        empty->setObjectName("masraf-bos");
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        empty->setContentsMargins(24, 32, 24, 32);
        setRole(empty, "muted");
        column_->addWidget(empty);
    }
    column_->addStretch(1);
    add_->raise();
}

// The callbacks capture the expense by value, since reload() replaces expenses_ and a reference
// into it would dangle.
QWidget* ExpenseCategoryDetailScreen::card(const Expense& e, QWidget* parent) {
    auto* card = new RegisterCard(
        QStringLiteral("masraf-") + e.id, [this, e] { openForm(e); }, parent);
    // The white receipt needs a dark ground: the dark theme's primary is a light shade.
    if (e.includeInTotal)
        card->setAvatar(QStringLiteral("receipt_long"), currentTheme().fabBackground);
    else
        card->setAvatar(QStringLiteral("receipt_long"));
    card->setTitle(formatMoneyDisplay(e.amount));
    if (e.isRecurring)
        card->titleRow()->addWidget(markIcon(QStringLiteral("repeat"), QStringLiteral("masraf-tekrar"),
                                             QStringLiteral("Her ay"), card));
    if (e.attachment.hasAttachment())
        card->titleRow()->addWidget(markIcon(QStringLiteral("attach_file"), QStringLiteral("masraf-ekli"),
                                             QStringLiteral("Ekli dosya"), card));
    card->titleRow()->addStretch(1);
    QString line = formatDateShort(e.date);
    if (e.includeInTotal) line += QStringLiteral(" · genel hesaba dahil");
    card->addLine(e.description + QStringLiteral("\n") + line, QStringLiteral("masraf-alt"));
    auto* menu = new EntityRowActions([this, e] { openForm(e); }, [this, e] { remove(e); }, {}, card);
    menu->setObjectName("masraf-menu");
    card->addTrailing(menu);
    return card;
}

// The category id serves as the preset for a new expense; an existing one brings its own.
void ExpenseCategoryDetailScreen::openForm(const std::optional<Expense>& expense) {
    pushForm(this, new ExpenseFormScreen(expense, category_.id), [this] { reload(); });
}

// The confirmation dialog runs its own event loop, in which this screen may be destroyed; the
// guarded pointer is checked before any member is used. The expense belongs to the card's callback
// and reload() clears the cards, so it must not be read after that call.
void ExpenseCategoryDetailScreen::remove(const Expense& expense) {
    QPointer<ExpenseCategoryDetailScreen> self(this);
    if (!showDeleteConfirm(this, QStringLiteral("Bu masraf kaydı")) || !self) return;
    if (guardedWrite(
            this, [&] { repository_.remove(expense.id); }, QStringLiteral("\"Bu masraf kaydı\" silinemedi")))
        reload();
}

}  // namespace davo
