/*
 * Builds the court-case block once, from top to bottom, out of two things read at the start: the
 * records per category and the number of new candidates. They decide its shape: a heading with
 * totals, a row for each category, then a divider and a last row that opens the candidate screen.
 * Labels whose colour depends on a number are gathered on the way, and one paint function colours
 * them together with the panel, at the end and at each theme change. The numbers are not read
 * again.
 */
#include "agenda/ui/home_cases_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <functional>

#include "agenda/case_candidate_service.h"
#include "agenda/case_category_counts.h"
#include "agenda/ui/case_candidates_screen.h"
#include "kb/ui/kb_openers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"
#include "ui/kit/themed_icon.h"

namespace davo {

namespace {

// Plain text, so a category title with < or & in it is shown as written and not taken for markup.
QLabel* label(QWidget* parent, const QString& text, const QString& key = QString()) {
    auto* l = new QLabel(text, parent);
    if (!key.isEmpty()) l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The screen is created only after a navigator is found, so none is left without an owner.
void openCandidates(QWidget* from) {
    if (Navigator* nav = Navigator::of(from)) nav->push(new CaseCandidatesScreen);
}

}  // namespace

HomeCasesPanel::HomeCasesPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("home-cases-panel"));
    const QList<CaseCategoryCount> categories = readCaseCategories();
    const int fresh = CaseCandidateService::instance().newCount();
    // Colours picked from the theme, painted again when it changes.
    QList<std::pair<QLabel*, std::function<QColor(const ColorScheme&)>>> tinted;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 10);
    col->setSpacing(4);

    // New candidates alone are enough for the heading, which then says "0 karar".
    if (!categories.isEmpty() || fresh > 0) {
        int total = 0;
        int unrelated = 0;
        // Two categories with 12 and 5 records, 3 of the first unrelated, give "17 karar" and a
        // note about 3. Nothing is subtracted from the total.
        for (const CaseCategoryCount& c : categories) {
            total += c.count;
            unrelated += c.unrelatedCount;
        }
        auto* head = new QHBoxLayout();
        head->setSpacing(8);
        head->addWidget(kit::iconLabel(this, QStringLiteral("gavel"), Ink::Primary, 22));
        QLabel* title = label(this, QStringLiteral("Eczacı Davaları"));
        setRelativeFont(title, FontStyle(17.0 / 14.0, QFont::Bold));
        head->addWidget(title, 1);
        QLabel* sum = label(this, QStringLiteral("%1 karar").arg(total), QStringLiteral("home-cases-total"));
        setRole(sum, "primaryText");
        head->addWidget(sum);
        col->addLayout(head);
        if (unrelated > 0) {
            QLabel* note =
                label(this,
                      QStringLiteral("%1 kayıt otomatik taramadan geldi ve eczacılıkla ilgisiz görünüyor.")
                          .arg(unrelated),
                      QStringLiteral("home-cases-unrelated"));
            note->setWordWrap(true);
            setRelativeFont(note, FontStyle(12.0 / 14.0, -1, true));
            setRole(note, "muted");
            col->addWidget(note);
        }
    }

    int n = 0;
    for (const CaseCategoryCount& c : categories) {
        auto* row = new TapCard(this);
        // Numbered by place in the list: the first row is home-cases-category-0 and its number
        // home-cases-category-0-count.
        row->setObjectName(QStringLiteral("home-cases-category-%1").arg(n++));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(6, 6, 2, 6);
        QLabel* name = label(row, c.node.title);
        name->setWordWrap(true);
        // Room for about two lines, measured before the relative font is set: a line spacing of 18
        // px gives 2 * 18 + 2 = 38 px.
        name->setMaximumHeight(2 * name->fontMetrics().lineSpacing() + 2);
        setRelativeFont(name, FontStyle(13.0 / 14.0));
        h->addWidget(name, 1);
        if (c.unrelatedCount > 0) {
            QLabel* off = label(row, QStringLiteral("%1 ilgisiz").arg(c.unrelatedCount));
            setRelativeFont(off, FontStyle(11.0 / 14.0));
            setRole(off, "muted");
            h->addWidget(off);
        }
        QLabel* count = label(row, QString::number(c.count), row->objectName() + QStringLiteral("-count"));
        setRelativeFont(count, FontStyle(1.0, QFont::Bold));
        const bool any = c.count > 0;
        // A category without records keeps its row, with the zero in the outline colour. `any` is
        // captured by value, as the function runs again long after the loop.
        tinted.append({count, [any](const ColorScheme& t) { return any ? t.primary : t.outline; }});
        h->addWidget(count);
        h->addWidget(kit::iconLabel(row, QStringLiteral("chevron_right"), Ink::OnSurfaceVariant, 20));
        // A copy for the handler: `c` refers into a list that ends with the constructor, while the
        // row can be clicked much later.
        const MenuNode node = c.node;
        connect(row, &TapCard::clicked, this, [this, node] { openMenuScreen(this, node.id, node.title); });
        col->addWidget(row);
    }

    // The reverse of the heading's condition, so the divider is there exactly when something
    // stands above it.
    const bool alone = categories.isEmpty() && fresh == 0;
    if (!alone) {
        QFrame* divider = kit::divider(this);
        divider->setObjectName(QStringLiteral("home-cases-divider"));
        col->addWidget(divider);
    }
    // With nothing new the row offers a scan: only a scan brings candidates, and only this
    // screen scans.
    auto* row = new TapCard(this);
    // Both forms open the same screen; the object name, icon and text tell them apart. The label's
    // name follows the row's, as in home-cases-scan-text.
    row->setObjectName(fresh > 0 ? QStringLiteral("home-cases-candidates")
                                 : QStringLiteral("home-cases-scan"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(6, 6, 2, 6);
    h->addWidget(kit::iconLabel(row, fresh > 0 ? QStringLiteral("fiber_new") : QStringLiteral("search"),
                                fresh > 0 ? Ink::Error : Ink::Primary, 20));
    QLabel* text = label(row,
                         fresh > 0 ? QStringLiteral("%1 yeni aday karar (Danıştay)").arg(fresh)
                                   : QStringLiteral("Danıştay'da yeni karar tara"),
                         row->objectName() + QStringLiteral("-text"));
    text->setWordWrap(true);
    setRelativeFont(text, FontStyle(13.0 / 14.0, QFont::DemiBold));
    if (fresh > 0) tinted.append({text, [](const ColorScheme& t) { return t.error; }});
    h->addWidget(text, 1);
    h->addWidget(kit::iconLabel(row, QStringLiteral("chevron_right"), Ink::OnSurfaceVariant, 20));
    connect(row, &TapCard::clicked, this, [this] { openCandidates(this); });
    col->addWidget(row);

    // Holds a copy of `tinted`, so it must come after the last append; a label added later would
    // not be coloured. The pointers stay good because the labels are children of the panel and are
    // not rebuilt.
    auto paint = [this, tinted] {
        const ColorScheme& t = currentTheme().scheme;
        // The object names keep the rules to the panel and its divider. QLabel is a QFrame too, so
        // a bare QFrame rule would put the background behind each label as well.
        setStyleSheet(QStringLiteral("QFrame#home-cases-panel { background: %1; border-radius: 14px; }"
                                     "QFrame#home-cases-divider { color: %2; }")
                          .arg(t.surfaceContainerHighest.name(), t.outlineVariant.name()));
        for (const auto& [label, colour] : tinted) kit::setTextColor(label, colour(t));
    };
    paint();
    whenThemeChanges(this, paint);
}

}  // namespace davo
