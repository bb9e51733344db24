#include "kb/menu_search_controller.h"

#include <qcoro/qcorofuture.h>

#include <QPointer>
#include <QTimer>
#include <tuple>

#include "accounts/auth_controller.h"
#include "core/document_store.h"
#include "kb/content_repository.h"
#include "kb/menu_repository.h"
#include "kb/query_expansion.h"
#include "kb/search_warmup.h"

namespace davo {

namespace {

bool atLeast(const QString& text, int characters) {
    return text.trimmed().size() >= characters;
}

SearchDrugSource& appDrugSource() {
    static SearchDrugSource source;
    return source;
}

}  // namespace

void MenuSearchController::setAppDrugSource(SearchDrugSource source) {
    appDrugSource() = std::move(source);
}

MenuSearchController::Sources MenuSearchController::appSources() {
    Sources s;
    // A store that cannot be read (its box not open) searches as an empty one.
    s.menus = []() -> std::shared_ptr<const QList<MenuNode>> {
        try {
            return MenuRepository::all();
        } catch (const std::exception&) {
            return std::make_shared<const QList<MenuNode>>();
        }
    };
    s.contents = []() -> std::shared_ptr<const QList<ContentItem>> {
        try {
            return ContentRepository::all();
        } catch (const std::exception&) {
            return std::make_shared<const QList<ContentItem>>();
        }
    };
    s.loadContents = [] { return ContentRepository::prepareAll(); };
    s.documentTexts = [] { return DocumentStore::loadedSearchTexts(); };
    s.loadDocumentTexts = []() -> QHash<QString, QString> {
        try {
            return DocumentStore::loadSearchTexts();
        } catch (const std::exception&) {
            return {};
        }
    };
    s.drugs = appDrugSource();
    s.loggedIn = [] { return AuthController::instance().currentUser().has_value(); };
    s.prepareIndexes = [](const QList<ContentItem>& contents, const QHash<QString, QString>& texts,
                          const QList<MenuNode>& menus) {
        return prepareSearchIndexes(contents, texts, menus);
    };
    return s;
}

MenuSearchController::MenuSearchController(QObject* parent) : MenuSearchController(appSources(), parent) {}

MenuSearchController::MenuSearchController(Sources sources, QObject* parent)
    : QObject(parent), sources_(std::move(sources)), timer_(new ClockTimer(this)) {
    timer_->setSingleShot(true);
    timer_->setInterval(kDelayMs);
    connect(timer_, &ClockTimer::timeout, this, &MenuSearchController::startRun);
}

MenuSearchController::~MenuSearchController() {
    timer_->stop();
}

void MenuSearchController::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    Q_EMIT textChanged(text_);
    onTextChanged();
}

void MenuSearchController::onTextChanged() {
    // The index build starts with the first keystroke; the search itself after the pause.
    timer_->stop();
    if (!text_.trimmed().isEmpty()) prepare();
    timer_->start();
}

bool MenuSearchController::active() const {
    return atLeast(query_, 2);
}

bool MenuSearchController::isWaiting() const {
    return timer_->isActive();
}

std::optional<QFuture<void>> MenuSearchController::prepare() {
    // Until the item list is built a worker builds it: asking for it here would build it on this
    // thread. The drug list's load runs meanwhile.
    if (sources_.loadContents) {
        const QFuture<void> items = sources_.loadContents();
        if (!items.isFinished()) {
            if (sources_.drugs.prepare) sources_.drugs.prepare();
            return items;
        }
    }
    const auto contents = sources_.contents();
    const auto menus = sources_.menus();
    // Both builds start now and run side by side; a search waits for one, then asks again.
    const std::optional<QFuture<void>> indexes =
        sources_.prepareIndexes(*contents, sources_.documentTexts(), *menus);
    const std::optional<QFuture<void>> drugs =
        sources_.drugs.prepare ? sources_.drugs.prepare() : std::nullopt;
    return indexes ? indexes : drugs;
}

void MenuSearchController::prepareInBackground() {
    if (!sources_.loadContents) {
        prepare();
        return;
    }
    sources_.loadContents().then(this, [this] { prepare(); });
}

void MenuSearchController::runPending() {
    if (!timer_->isActive()) return;
    timer_->stop();
    startRun();
}

void MenuSearchController::startRun() {
    run();  // runs on by itself; the controller's own guards end it when the host is gone
}

QCoro::Task<void> MenuSearchController::run() {
    QPointer<MenuSearchController> self(this);
    // Each background build in turn (the item list, the indexes, the drug list); a bounded number
    // of rounds, so a build that never settles cannot hold the search back for good.
    for (int round = 0; round < 5 && atLeast(text_, 2); ++round) {
        const std::optional<QFuture<void>> pending = prepare();
        if (!pending) break;
        query_ = text_;
        if (!busy_) {
            busy_ = true;
            Q_EMIT changed();
        }
        co_await *pending;
        if (!self) co_return;
    }
    busy_ = false;
    // Read again after the wait: never show results for a text that has been replaced since.
    query_ = text_;
    compute();
    Q_EMIT changed();
}

void MenuSearchController::compute() {
    if (sources_.drugs.ensureLoaded) sources_.drugs.ensureLoaded();
    if (!docTextsRequested_) {
        docTextsRequested_ = true;
        loadDocumentTextsLater();
    }
    toolHits_ = searchTools(query_, sources_.loggedIn());

    drugHits_.clear();
    drugTotal_ = 0;
    if (atLeast(query_, 3) && sources_.drugs.search)
        std::tie(drugHits_, drugTotal_) = sources_.drugs.search(query_, kMaxDrugHits);

    const auto contents = sources_.contents();
    const auto menus = sources_.menus();
    documentTexts_ = sources_.documentTexts();
    // Brand words have at least four letters: a shorter query never needs the map (and never
    // waits for it, as it does not wait for the background builds).
    const BrandMap brands =
        atLeast(query_, 4) && sources_.drugs.brands ? sources_.drugs.brands() : BrandMap();
    result_ = searchAllSmart(brands, *contents, documentTexts_, false, *menus, query_);
}

void MenuSearchController::loadDocumentTextsLater() {
    // Not awaited by the search that asked for it: the document texts join the results of the
    // search on screen once they are in.
    QTimer::singleShot(0, this, [this] {
        const QHash<QString, QString> texts = sources_.loadDocumentTexts();
        if (!texts.isEmpty() && active()) startRun();
    });
}

}  // namespace davo
