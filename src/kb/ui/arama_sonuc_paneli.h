#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "catalogue/tool_search.h"
#include "kb/content_item.h"
#include "kb/knowledge_search.h"
#include "kb/menu_node.h"
#include "kb/menu_search_controller.h"

class QScrollArea;
namespace davo {
class ListCard;
}
class QTextLayout;
class QVBoxLayout;

namespace davo {

// The drug screens the search results open, handed in by the drug area; until then nothing opens.
class SearchDrugScreens {
public:
    using CardBuilder = std::function<QWidget*(const SearchDrug& drug)>;
    // The drug list with the filter that admits every product, starting from a query.
    using ListBuilder = std::function<QWidget*(const QString& query)>;
    static CardBuilder& card();
    static ListBuilder& list();
    static void resetForTests();
};

// An excerpt of a note with the search words marked, in at most three lines, the last cut with
// "…" when the excerpt is longer.
class SearchSnippet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 3;
    SearchSnippet(const QString& text, const QStringList& tokens, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text, const QStringList& tokens);
    // The text as drawn at the present width (cut and ended with "…" when it does not fit).
    QString shownText() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The text that fits in three lines at the width, and its layout height.
    std::pair<QString, int> fit(int width) const;
    void layOut(QTextLayout& layout, const QString& text, int width) const;

    QString text_;
    QStringList tokens_;
    // The last fit: layouts ask for the height at the same width many times.
    mutable int fitWidth_ = -1;
    mutable std::pair<QString, int> fitted_;
};

// The results of a search, section by section: the hint, the overflow notice, tools, drug
// products, menus, items and note-body hits with their snippets. Rows are built as they come
// into view (the first screenful at once, more as the list scrolls), so a new search costs the
// same whether it found six hits or two hundred.
class GlobalSearchResultsList : public QWidget {
    Q_OBJECT
public:
    struct Content {
        GlobalSearchResult result;
        std::function<void(const MenuNode&)> onOpenMenu;
        std::function<void(const ContentItem&, const QStringList& terms)> onOpenItem;
        QList<ToolSearchEntry> tools;
        std::function<void(const ToolSearchEntry&)> onOpenTool;
        QList<SearchDrug> drugs;
        int drugTotal = 0;
        std::function<void(const SearchDrug&)> onOpenDrug;
        std::function<void()> onShowAllDrugs;
        QString emptyText;
        // The extracted texts of documents, for the snippets of document hits.
        QHash<QString, QString> documentTexts;
    };

    static inline const QString kOverflowText =
        QStringLiteral("Çok sayıda sonuç var, ilk eşleşmeler gösteriliyor. Aramanızı daraltmayı deneyin.");

    explicit GlobalSearchResultsList(Content content, QWidget* parent = nullptr);

    // Shows new results in the same list, refilling the rows it has built (a keystroke then
    // makes, shows and deletes no widgets for most rows). False when one of the two is empty:
    // an empty result is a notice, not a list, and the caller builds a new one.
    bool setContent(Content content);

    // The result cards in all, built or not yet.
    int cardCount() const { return int(cardRows_.size()); }
    // The card the keyboard selected, or -1.
    int selectedCard() const { return selected_; }
    // Moves the keyboard selection by `step` cards (stopping at either end) and scrolls to it.
    void moveSelection(int step);
    // Opens the selected card, or the first when none is selected; false when there is none.
    bool openSelected();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class RowKind { Hint, Overflow, Header, Tool, Drug, AllDrugs, Menu, Item, Note };
    struct Row {
        RowKind kind;
        int index = 0;  // into the list of its kind
        QString title;  // headers
        QString key;    // headers
    };

    void collectRows();
    // Builds rows until the built ones reach `bottom` pixels.
    void buildTo(int bottom);
    // Builds rows as far as the visible part and a screen below it reach.
    void fill();
    QWidget* makeRow(const Row& row);
    // Sets a card's content from its row; `card` is a card to refill, or none for a new one.
    ListCard* bindCard(const Row& row, ListCard* card);
    std::function<void()> tapOf(const Row& row) const;
    int rowWidth() const;

    Content content_;
    QList<Row> rows_;
    QList<int> cardRows_;        // row of each card
    QList<QWidget*> builtRows_;  // the rows built so far, in order
    int builtBottom_ = 0;        // their height at the present width
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* col_ = nullptr;
    int selected_ = -1;
    // Rows of the previous results waiting to be refilled, by kind; what is left is retired.
    struct Spare {
        QList<ListCard*> cards;
        QList<QWidget*> headers;
        QWidget* hint = nullptr;
        QWidget* overflow = nullptr;
    };
    Spare spare_;
};

// The search results of a `MenuSearchController`: a progress notice while it waits for the
// search indexes, otherwise the results list. It opens tools, drug products and the whole drug
// list itself on the navigator around it; menus and items go to the host.
class AramaSonucPaneli : public QWidget {
    Q_OBJECT
public:
    using OpenMenu = std::function<void(const MenuNode&)>;
    using OpenItem = std::function<void(const ContentItem& item, const QStringList& terms)>;

    static inline const QString kEmptyText = QStringLiteral("Arama sonucu bulunamadı.");
    static inline const QString kPreparingText = QStringLiteral("Arama hazırlanıyor…");
    // The subtitle of a tool found while its module is closed until somebody logs in.
    static inline const QString kLoginNeededText = QStringLiteral("Giriş gerekli");

    AramaSonucPaneli(MenuSearchController* controller, OpenMenu openMenu, OpenItem openItem,
                     QWidget* parent = nullptr);

    // The keys of the search field: arrows move through the results, Enter opens the selected
    // (or first) one, after running a search that still waits for the pause.
    void moveSelection(int step);
    void openSelected();

private:
    // Shows the controller's state; `refill` lets a results list take the new results in place.
    void refresh(bool refill);
    void afterRefresh();
    void openTool(const ToolSearchEntry& entry);
    // A tool closed to a guest opens the login.
    void openLogin(const ToolSearchEntry& entry);
    void openDrug(const SearchDrug& drug);
    void showAllDrugs();

    MenuSearchController* controller_;
    OpenMenu openMenu_;
    OpenItem openItem_;
    QWidget* shown_ = nullptr;
    QVBoxLayout* column_;
    bool openWhenDone_ = false;
};

}  // namespace davo
