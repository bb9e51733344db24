#pragma once

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "kb/content_item.h"
#include "kb/menu_node.h"
#include "kb/note_search_index.h"
#include "kb/search_vocabulary.h"
#include "kb/search_warmup.h"
#include "kb/substring_index.h"

namespace davo {

struct GlobalSearchResult {
    static constexpr int kMaxMenus = 40;
    static constexpr int kMaxItems = 80;
    static constexpr int kMaxNoteHits = 60;

    QStringList tokens;
    QList<MenuNode> menus;
    QList<ContentItem> items;
    QList<NoteSearchHit> noteHits;
    bool moreTitles = false;
    bool moreNotes = false;
    QHash<QString, MenuNode> menuById;
    std::optional<QString> hint;

    bool isEmpty() const { return menus.isEmpty() && items.isEmpty() && noteHits.isEmpty(); }
    // Titles from the topmost ancestor down to the node, joined by " › ".
    QString breadcrumbFor(const QString& nodeId) const;
};

// The runs of non-white-space characters of a text.
QStringList splitOnWhiteSpace(const QString& text);

// The query's tokens in search form; empty when no piece has two characters.
QStringList searchTokens(const QString& query);

// Menus and items by title, notes and documents by body text. Never throws on any query.
GlobalSearchResult searchAll(const QList<ContentItem>& contents, bool includeUnpublished,
                             const QList<MenuNode>& menus, const QString& query,
                             const QHash<QString, QString>& documentTexts = {});

}  // namespace davo
