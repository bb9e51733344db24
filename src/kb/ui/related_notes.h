#pragma once

#include <QFuture>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "kb/knowledge_search.h"

class QLineEdit;
class QVBoxLayout;

namespace davo {

// Leads from a calculator or drug screen to the knowledge-base notes on its topic: the label, a
// colon and the phrase in double quotes, or a book icon with that text as its tooltip when
// compact. Opens the related-notes screen titled "İlgili notlar" (key "related-notes").
class RelatedNotesButton : public QPushButton {
    Q_OBJECT
public:
    RelatedNotesButton(const QString& query, const QString& label, bool compact, QWidget* parent = nullptr);
    QString query() const { return query_; }
    // The label, ": " and the quoted phrase.
    QString caption() const;

private:
    QString query_;
    QString label_;
};

// The knowledge search for one phrase, which the user may change: menus, items and note bodies
// found (the plain search, without synonyms, brands or corrections), each opening where it
// belongs. While the search indexes are built in the background it shows a progress ring.
class RelatedNotesScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("İlgili notlar");
    static inline const QString kEmptyText =
        QStringLiteral("Bu konuda not bulunamadı. Arama kutusundaki kelimeleri değiştirmeyi deneyin.");

    RelatedNotesScreen(const QString& title, const QString& query, QWidget* parent = nullptr);

    QString title() const { return title_; }
    bool busy() const { return busy_; }
    const GlobalSearchResult& result() const { return result_; }

    // Tests: stand in for the warm-up of the search indexes (none returns to the program's).
    using Preparer = std::function<std::optional<QFuture<void>>()>;
    static void setPreparerForTests(Preparer preparer);

private:
    void search();
    void runSearch();
    void rebuild();

    QString title_;
    QLineEdit* field_;
    QVBoxLayout* column_;
    QWidget* shown_ = nullptr;
    GlobalSearchResult result_;
    bool busy_ = false;
};

// Waits for nothing or for the search indexes' warm-up (the test stand-in of
// RelatedNotesScreen::setPreparerForTests when one is set); none when the search can run now.
std::optional<QFuture<void>> prepareRelatedSearchIndexes();

}  // namespace davo
