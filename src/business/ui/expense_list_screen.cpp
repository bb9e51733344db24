/*
 * Shows a card for each expense category with its spending this month, and above them a notice
 * with the total counted in the general account. The constructor builds the fixed frame once: the
 * app bar buttons, an empty column_ and the add button. reload() then clears column_ and refills
 * it from the two repositories, building the category cards through card(). Opening a category,
 * the category list or a new expense hands over a callback that runs reload(), so the totals
 * follow changes made there. The PDF export reads the expenses on its own and leaves the cards
 * alone.
 */
#include "business/ui/expense_list_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "business/tool_titles.h"
#include "business/ui/expense_category_detail_screen.h"
#include "business/ui/expense_category_list_screen.h"
#include "business/ui/expense_form_screen.h"
#include "business/ui/notice_box.h"
#include "core/user_text.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/register_card.h"
#include "ui/kit/forms/register_pdf.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "utils/clock.h"
#include "utils/money_format.h"

namespace davo {

ExpenseListScreen::ExpenseListScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("expense-list-screen");
    auto* page = new ScreenPage(QString(tool_titles::kExpenses), this, 12, 900);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(page);
    QToolButton* pdf = page->appBar()->addIconButton(
        QStringLiteral("picture_as_pdf"), QStringLiteral("PDF Dışa Aktar"), QStringLiteral("masraf-pdf"));
    connect(pdf, &QToolButton::clicked, this, [this] { exportPdf(); });
    QToolButton* types = page->appBar()->addIconButton(
        QStringLiteral("category"), QStringLiteral("Masraf Türü Listesi"), QStringLiteral("masraf-turleri"));
    connect(types, &QToolButton::clicked, this, [this] { openCategoryList(); });
    column_ = new QVBoxLayout;
    column_->setSpacing(8);
    // column_ must be placed in the page before the first reload(), which takes the parent for its
    // widgets from column_->parentWidget(); that is null for a layout not yet installed in a
    // widget.
    page->column()->addLayout(column_);
    auto* add = new QPushButton(QStringLiteral("Yeni Masraf Ekle"), page->body());
    add->setObjectName("masraf-yeni");
    setRole(add, "filled");
    add->setIcon(MaterialIcons::icon(QStringLiteral("add"), currentTheme().scheme.onPrimary, 18));
    connect(add, &QPushButton::clicked, this, [this] { openNewExpense(); });
    page->column()->addSpacing(8);
    page->column()->addWidget(add);
    page->column()->addStretch(1);
    // The icon is drawn in a fixed colour, so a new theme needs a new icon; the cards and the
    // notice are rebuilt by reload().
    whenThemeChanges(this, [this, add] {
        add->setIcon(MaterialIcons::icon(QStringLiteral("add"), currentTheme().scheme.onPrimary, 18));
        reload();
    });
    reload();
}

void ExpenseListScreen::reload() {
    clearLayout(column_);
    QWidget* host = column_->parentWidget();
    double included = 0;
    // Both reads share one try. If the first throws, categories_ keeps the list of the previous
    // load; if only the second throws, the new categories are drawn and included stays 0, which
    // hides the notice.
    try {
        categories_ = categoryRepository_.all();
        included = repository_.totalIncludedAmount();
    } catch (...) {
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Liste okunamadı"));
    }
    if (included > 0)
        column_->addWidget(new NoticeBox(
            QStringLiteral("masraf-dahil-toplam"),
            QStringLiteral("Genel hesaba dahil edilen giderler toplamı: ") + formatMoneyDisplay(included),
            false, host));
    if (categories_.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("Henüz masraf türü yok."), host);
        none->setObjectName("masraf-tur-yok");
        none->setAlignment(Qt::AlignCenter);
        none->setContentsMargins(24, 32, 24, 32);
        setRole(none, "muted");
        column_->addWidget(none);
        return;
    }
    for (const ExpenseCategory& c : categories_) column_->addWidget(card(c, host));
}

QWidget* ExpenseListScreen::card(const ExpenseCategory& category, QWidget* parent) {
    double month = 0;
    // A failed read leaves month at 0, so the card still appears, with a muted zero sum.
    try {
        month = repository_.totalForCategoryThisMonth(category.id);
    } catch (...) {
        // The list's own read already said the box cannot be read.
    }
    // The tap handler holds its own copy of the category, because reload() replaces categories_
    // and a reference into it would dangle.
    auto* card = new RegisterCard(
        QStringLiteral("masraf-tur-") + category.id, [this, category] { openCategory(category); }, parent);
    card->setAvatar(QStringLiteral("category"));
    card->setTitle(category.name);
    card->addLine(QStringLiteral("Bu ay"), QStringLiteral("masraf-tur-alt"));
    auto* sum = new QLabel(formatMoneyDisplay(month), card);
    sum->setObjectName("masraf-tur-bu-ay");
    QFont bold = sum->font();
    bold.setBold(true);
    sum->setFont(bold);
    if (month > 0)
        setRole(sum, "primaryText");
    else
        setRole(sum, "muted");
    card->addTrailing(sum);
    return card;
}

void ExpenseListScreen::openCategory(const ExpenseCategory& category) {
    if (Navigator* nav = Navigator::of(this))
        whenClosed(nav->push(new ExpenseCategoryDetailScreen(category)), this, [this] { reload(); });
}

void ExpenseListScreen::openCategoryList() {
    if (Navigator* nav = Navigator::of(this))
        whenClosed(nav->push(new ExpenseCategoryListScreen(false)), this, [this] { reload(); });
}

void ExpenseListScreen::openNewExpense() {
    pushForm(this, new ExpenseFormScreen(std::nullopt, std::nullopt), [this] { reload(); });
}

// The rows come from repository_.all(), so the list covers the whole register and not just the
// month shown on the cards.
QCoro::Task<void> ExpenseListScreen::exportPdf() {
    return exportRegisterPdf(
        this, expenses::pdfHeaders(), [this] { return expenses::pdfRows(repository_.all()); },
        QString(tool_titles::kExpenses), QStringLiteral("masraf_islemleri.pdf"));
}

}  // namespace davo
