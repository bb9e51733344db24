/*
 * Searches the knowledge base for a phrase and lists the hits, on a screen that the button pushes
 * onto its enclosing Navigator. Each edit goes through search(), which searches and rebuilds at
 * once when there is nothing to wait for, and otherwise shows a ring and finishes in a coroutine.
 * runSearch() only fills result_; rebuild() turns busy_ and result_ into the one widget below the
 * field, so both must be up to date before it runs.
 */
#include "kb/ui/related_notes.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "kb/content_repository.h"
#include "kb/menu_repository.h"
#include "kb/search_preparation.h"
#include "kb/ui/arama_sonuc_paneli.h"
#include "kb/ui/kb_openers.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/screen_page.h"

namespace davo {

std::optional<QFuture<void>> prepareRelatedSearchIndexes() {
    return searchPreparationToAwait();
}

// ---- button

RelatedNotesButton::RelatedNotesButton(const QString& query, const QString& label, bool compact,
                                       QWidget* parent)
    : QPushButton(parent), query_(query), label_(label) {
    setObjectName("related-notes");
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    // The icon is drawn in the theme's primary colour of the moment, so it has to be made again
    // after each theme change.
    auto paintIcon = [this] {
        setIcon(MaterialIcons::icon(QStringLiteral("menu_book"), currentTheme().scheme.primary, 18));
    };
    paintIcon();
    whenThemeChanges(this, paintIcon);
    if (compact) {
        setToolTip(caption());
        setFlat(true);
    } else {
        setText(caption());
        setRole(this, "outlined");
    }
    connect(this, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this))
            nav->push(new RelatedNotesScreen(RelatedNotesScreen::kTitle, query_));
    });
}

// A label Notlar and the query parol give Notlar: "parol".
QString RelatedNotesButton::caption() const {
    return label_ + QStringLiteral(": \"") + query_ + QLatin1Char('"');
}

// ---- screen

void RelatedNotesScreen::setPreparerForTests(Preparer p) {
    setSearchPreparerForTests(std::move(p));
}

RelatedNotesScreen::RelatedNotesScreen(const QString& title, const QString& query, QWidget* parent)
    : QWidget(parent), title_(title) {
    setObjectName("related-notes-screen");
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new AppBar(title_, this));
    auto* fieldRow = new QWidget(this);
    auto* fieldLayout = new QVBoxLayout(fieldRow);
    fieldLayout->setContentsMargins(16, 12, 16, 6);
    field_ = listSearchField(QStringLiteral("related-notes-search"), QStringLiteral("Ara..."), fieldRow,
                             SearchFieldLook{.iconSize = 18, .rimPadding = 5});
    // Set before textChanged is connected, so the opening phrase is searched once, by the call
    // that ends the constructor.
    field_->setText(query);
    whenThemeChanges(this, [this] { rebuild(); });
    fieldLayout->addWidget(field_);
    page->addWidget(fieldRow);
    column_ = new QVBoxLayout();
    column_->setContentsMargins(0, 0, 0, 0);
    page->addLayout(column_, 1);
    // Every edit searches again at once.
    connect(field_, &QLineEdit::textChanged, this, [this] { search(); });
    search();
}

void RelatedNotesScreen::search() {
    std::optional<QFuture<void>> pending = searchPreparationToAwait();
    if (!pending) {
        runSearch();
        rebuild();
        return;
    }
    busy_ = true;
    rebuild();
    QPointer<RelatedNotesScreen> self(this);
    // The lambda captures nothing: its closure is gone once this statement ends, while the
    // coroutine frame keeps its own copies of the parameters across the wait.
    [](QPointer<RelatedNotesScreen> self, QFuture<void> build) -> QCoro::Task<void> {
        co_await build;
        if (!self) co_return;  // the screen has gone: no search
        self->busy_ = false;
        // The field is read now, not when the wait began. Typing "pa" and then "par" during the
        // build leaves two waiting coroutines, and both search for "par".
        self->runSearch();
        self->rebuild();
    }(self, *pending);
}

void RelatedNotesScreen::runSearch() {
    try {
        const auto contents = ContentRepository::all();
        const auto menus = MenuRepository::all();
        result_ = searchAll(*contents, false, *menus, field_->text());
    } catch (const std::exception&) {
        // Emptied so that the hits of the previous phrase do not stay under the new one.
        result_ = GlobalSearchResult();  // without the stores there is nothing to find
    }
}

void RelatedNotesScreen::rebuild() {
    // Null on the first call only; afterwards the old widget leaves the layout before its
    // successor is added, so column_ holds one at a time.
    if (shown_) {
        column_->removeWidget(shown_);
        retireWidget(shown_);
    }
    if (busy_) {
        auto* wait = new QWidget(this);
        wait->setObjectName("related-notes-busy");
        auto* col = new QVBoxLayout(wait);
        col->addStretch(1);
        col->addWidget(new ProgressRing(wait, 32, 3), 0, Qt::AlignHCenter);
        // Twice the stretch of the top: of 300 spare pixels 100 lie above the ring and 200 below.
        col->addStretch(2);
        shown_ = wait;
    } else {
        GlobalSearchResultsList::Content c;
        c.result = result_;
        c.emptyText = kEmptyText;
        c.onOpenMenu = [this](const MenuNode& node) { openMenuScreen(this, node.id, node.title); };
        c.onOpenItem = [this](const ContentItem& item, const QStringList& terms) {
            openContentItem(this, item, false, terms);
        };
        shown_ = new GlobalSearchResultsList(std::move(c), this);
    }
    column_->addWidget(shown_, 1);
}

}  // namespace davo
