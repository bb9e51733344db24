#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "kb/content_item.h"
#include "kb/knowledge_search.h"
#include "kb/menu_node.h"
#include "kb/menu_search_controller.h"
#include "kb/tool_search.h"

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
    // The text as drawn at the present width (cut and ended with "…" when it does not fit).
    QString shownText() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The text that fits in three lines at the width, and its layout height.
    std::pair<QString, int> fit(int width) const;
    void layOut(QTextLayout& layout, const QString& text, int width) const;

    QString text_;
    QStringList tokens_;
};

// The results of a search, section by section: the hint, the overflow notice, tools, drug
// products, menus, items and note-body hits with their snippets.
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

private:
    QWidget* buildList();
    Content content_;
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

    AramaSonucPaneli(MenuSearchController* controller, OpenMenu openMenu, OpenItem openItem,
                     QWidget* parent = nullptr);

private:
    void refresh();
    void openTool(const ToolSearchEntry& entry);
    void openDrug(const SearchDrug& drug);
    void showAllDrugs();

    MenuSearchController* controller_;
    OpenMenu openMenu_;
    OpenItem openItem_;
    QWidget* shown_ = nullptr;
    QVBoxLayout* column_;
};

}  // namespace davo
