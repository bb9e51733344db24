#pragma once

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "catalogue/tool_search.h"
#include "kb/content_item.h"
#include "kb/knowledge_search.h"
#include "kb/menu_node.h"
#include "kb/query_expansion.h"
#include "utils/clock_timer.h"

namespace davo {

// A drug product as the search shows it. The drug area fills these in; `product` carries its own
// record of the product, for the screen the hit opens.
struct SearchDrug {
    QString barcode;
    QString name;
    std::optional<QString> activeSubstance;
    bool inEk4a = true;
    std::any product;
};

// What the search reads of the drug database, handed in by the drug area.
struct SearchDrugSource {
    // Loads the drug database when it is not in memory yet.
    std::function<void()> ensureLoaded;
    // The best `count` products for a query, and how many matched in all.
    std::function<std::pair<QList<SearchDrug>, int>(const QString& query, int count)> search;
    // Brand word -> active substance over the whole list, so a brand finds its substance's notes.
    std::function<BrandMap()> brands;
    // Starts building what `brands` gives for the present list in the background; none when it
    // is ready (or small enough to be made when asked).
    std::function<std::optional<QFuture<void>>()> prepare;
};

// The search-as-you-type engine behind the shell's search box and the menu screen's own: 250 ms
// after the last change of the text it finds tools, drug products and knowledge-base entries for
// that text. While the search indexes are built in the background it is busy and waits for them;
// nothing of the search blocks the UI thread beyond the in-memory lookups.
class MenuSearchController : public QObject {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 250;
    static constexpr int kMaxDrugHits = 8;

    // What the search reads. The program's stores by default; tests and the benchmark hand in
    // their own lists.
    struct Sources {
        std::function<std::shared_ptr<const QList<MenuNode>>()> menus;
        std::function<std::shared_ptr<const QList<ContentItem>>()> contents;
        // Builds the item list off the screen's thread; none when `contents` is quick anyway.
        std::function<QFuture<void>()> loadContents;
        // The document search texts loaded so far, and the (slow) load of all of them.
        std::function<QHash<QString, QString>()> documentTexts;
        std::function<QHash<QString, QString>()> loadDocumentTexts;
        // The drug products; without one the drug section stays empty.
        SearchDrugSource drugs;
        std::function<bool()> loggedIn;
        // Starts the search-index build for the lists; none when nothing has to be waited for.
        std::function<std::optional<QFuture<void>>(const QList<ContentItem>&, const QHash<QString, QString>&,
                                                   const QList<MenuNode>&)>
            prepareIndexes;
    };
    // The knowledge-base repositories, the document store, the drug database as the drug area
    // registered it, and the login.
    static Sources appSources();
    // The drug database the program's searches read; set by the drug area at start-up.
    static void setAppDrugSource(SearchDrugSource source);

    explicit MenuSearchController(QObject* parent = nullptr);
    MenuSearchController(Sources sources, QObject* parent);
    ~MenuSearchController() override;

    // The text of the search box; every change starts the delay anew.
    QString text() const { return text_; }
    void setText(const QString& text);

    // The text as it stood when the last search started; stored untrimmed.
    QString query() const { return query_; }
    // The trimmed query has at least two characters.
    bool active() const;
    // Waiting for the background build of the search indexes.
    bool busy() const { return busy_; }
    const GlobalSearchResult& result() const { return result_; }
    // At most 6 tools.
    const QList<ToolSearchEntry>& toolHits() const { return toolHits_; }
    // The best 8 drug products, and how many matched in all.
    const QList<SearchDrug>& drugHits() const { return drugHits_; }
    int drugTotal() const { return drugTotal_; }
    // The document search texts as the last search used them (for snippets of document hits).
    const QHash<QString, QString>& documentTexts() const { return documentTexts_; }

    // Makes the search indexes and the drug list's brand map ready for the current lists; gives a
    // pending background build, or none when there is nothing to wait for. Hosts may call it early
    // to warm them.
    std::optional<QFuture<void>> prepare();
    // The same for a warm-up: the item list is first built off the screen's thread, then the
    // indexes start as prepare() starts them.
    void prepareInBackground();
    // One search now from the current text; ends when the search is done.
    QCoro::Task<void> run();

    // Runs the search that waits for the pause now, if one does.
    void runPending();

    // Tests: whether a delayed search is pending.
    bool isWaiting() const;

Q_SIGNALS:
    void textChanged(const QString& text);
    // The busy state or the results changed; readers rebuild.
    void changed();

private:
    void onTextChanged();
    void startRun();
    void compute();
    void loadDocumentTextsLater();

    Sources sources_;
    QString text_;
    QString query_;
    bool busy_ = false;
    GlobalSearchResult result_;
    QList<ToolSearchEntry> toolHits_;
    QList<SearchDrug> drugHits_;
    int drugTotal_ = 0;
    QHash<QString, QString> documentTexts_;
    bool docTextsRequested_ = false;
    ClockTimer* timer_;
};

}  // namespace davo
