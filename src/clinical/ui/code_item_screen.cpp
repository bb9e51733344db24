/*
 * Shows one code-list entry as a screen of its own. The constructor puts up an app bar and a
 * progress ring, then starts a coroutine that waits for the search indexes when there is something
 * to wait for, loads the drug list and derives the card's information. The outcome replaces the
 * ring once: a code card, or the bare title when nothing was derived or something threw.
 */
#include "clinical/ui/code_item_screen.h"

#include <qcoro/qcorofuture.h>

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "clinical/ui/code_node_card.h"
#include "drugs/paid_drug_repository.h"
#include "kb/content_repository.h"
#include "kb/menu_repository.h"
#include "kb/search_warmup.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"

namespace davo {

namespace {

// The bar shows just the code when the title parses as one, and otherwise the whole title.
QString barTitle(const ContentItem& item) {
    const std::optional<CodeTitle> parsed = parseCodeTitle(item.title);
    return parsed ? parsed->code : item.title;
}

}  // namespace

CodeItemScreen::CodeItemScreen(ContentItem item, QWidget* parent) : QWidget(parent), item_(std::move(item)) {
    setObjectName("code-item-screen");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(barTitle(item_), this));
    auto* body = new QWidget(this);
    body_ = new QVBoxLayout(body);
    body_->setContentsMargins(0, 0, 0, 0);
    auto* ring = new ProgressRing(body, 36, 3);
    ring->setObjectName("code-item-progress");
    body_->addWidget(ring, 0, Qt::AlignCenter);
    column->addWidget(body, 1);
    prepare();
}

QCoro::Task<void> CodeItemScreen::prepare() {
    // The screen can be closed while the coroutine is suspended, so members may be touched after
    // the wait only once this pointer has been checked.
    QPointer<CodeItemScreen> self(this);
    try {
        if (std::optional<QFuture<void>> indexes = prepareAppSearchIndexes()) {
            QFuture<void> waiting = *indexes;
            co_await waiting;
        }
        if (!self) co_return;
        PaidDrugRepository::instance().ensureLoaded();
        // The entry is no menu node itself. It is dressed up as a published one under its own menu
        // node, so that the builder used for menu codes can serve it too.
        MenuNode node;
        node.id = item_.id;
        node.title = item_.title;
        node.parentId = item_.menuNodeId;
        node.sortOrder = item_.sortOrder;
        node.isPublished = true;
        info_ = buildCodeNodeInfo(*ContentRepository::all(), PaidDrugRepository::instance().drugs(), false,
                                  *MenuRepository::all(), node);
    } catch (...) {
        info_.reset();  // the entry's title alone
    }
    if (!self) co_return;
    showResult();
}

void CodeItemScreen::showResult() {
    ready_ = true;
    // The ring goes first, so that the card or title takes the whole body.
    clearLayout(body_);
    if (info_) {
        body_->addWidget(new CodeNodeCard(*info_, this), 1);
        return;
    }
    auto* title = new QLabel(item_.title, this);
    title->setObjectName("code-item-title");
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignCenter);
    title->setContentsMargins(24, 24, 24, 24);
    setRelativeFont(title, {1.5, QFont::Bold});
    body_->addWidget(title, 1);
}

}  // namespace davo
