/*
 * Turns a branch of the menu tree into a flat reading list and writes such a list as RTF.
 * flattenBranch finds the root, and BranchWalker groups and sorts nodes and contents once, then
 * walks them depth first. The two halves share one convention: an entry without a body is a node's
 * heading, one with a body is a content item. buildBranchRtf escapes titles, bodies and sources,
 * since a raw brace or backslash would be read as RTF control.
 */
#include "kb/branch_export.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace davo {

namespace {

// Sort order first; equal orders by title, then id, so that two exports of one branch agree.
template <typename T>
void sortSiblings(QList<T>& list) {
    std::stable_sort(list.begin(), list.end(), [](const T& a, const T& b) {
        if (a.sortOrder != b.sortOrder) return a.sortOrder < b.sortOrder;
        if (a.title != b.title) return a.title < b.title;
        return a.id < b.id;
    });
}

// A non-blank note wins whatever the item's type. Otherwise the link's address or a bracketed
// placeholder stands in, so these types always yield a visible body.
QString contentBody(const ContentItem& item) {
    const QString note = item.noteText.value_or(QString()).trimmed();
    if (!note.isEmpty()) return note;
    switch (item.type) {
        case ContentType::link:
            return item.linkUrl && !item.linkUrl->isEmpty() ? *item.linkUrl : QStringLiteral("(bağlantı)");
        case ContentType::note:
            return QStringLiteral("(boş not)");
        case ContentType::document:
            return QStringLiteral("(belge: ") +
                   (item.fileName && !item.fileName->isEmpty() ? *item.fileName : QStringLiteral("dosya")) +
                   QStringLiteral(")");
    }
    return QString();
}

class BranchWalker {
public:
    // Groups the flat lists by parent and by node, so the walk looks up children instead of
    // searching. A node without a parent lands in no group and can only be reached as the root.
    BranchWalker(const QList<ContentItem>& contents, bool includeUnpublished, const QList<MenuNode>& menus)
        : includeUnpublished_(includeUnpublished) {
        for (const MenuNode& node : menus)
            if (node.parentId) children_[*node.parentId].append(node);
        for (const ContentItem& item : contents) items_[item.menuNodeId].append(item);
        for (auto& list : children_) sortSiblings(list);
        for (auto& list : items_) sortSiblings(list);
    }

    // Walks iteratively with a set of visited ids, so a damaged tree whose parents form a loop
    // ends instead of recursing for ever.
    void walk(const MenuNode& root) {
        QList<std::pair<MenuNode, int>> stack{{root, 0}};
        QSet<QString> seen;
        while (!stack.isEmpty()) {
            // Taken from the end, so the stack yields the node pushed last. If A and B name each
            // other as parent, a walk from A lists A and B, then meets A again and skips it.
            const auto [node, depth] = stack.takeLast();
            if (seen.contains(node.id)) continue;
            seen.insert(node.id);
            // Leaves before the children are pushed, which is what hides the whole sub-tree. It
            // applies to the root too: an unpublished root gives an empty list.
            if (!node.isPublished && !includeUnpublished_) continue;
            // The missing body marks this entry as a heading for buildBranchRtf.
            entries_.append({depth, node.title, std::nullopt, std::nullopt});
            for (const ContentItem& item : items_.value(node.id)) {
                const QString source = item.source.value_or(QString()).trimmed();
                entries_.append({depth + 1, item.title, contentBody(item),
                                 source.isEmpty() ? std::nullopt : std::optional<QString>(source)});
            }
            const QList<MenuNode> kids = children_.value(node.id);
            // Pushed in reverse so that the first sibling is popped next. Children a, b go on as
            // b, a; a and everything below it come out before b.
            for (auto it = kids.crbegin(); it != kids.crend(); ++it) stack.append({*it, depth + 1});
        }
    }

    QList<BranchExportEntry> entries() const { return entries_; }

private:
    bool includeUnpublished_;
    QHash<QString, QList<MenuNode>> children_;
    QHash<QString, QList<ContentItem>> items_;
    QList<BranchExportEntry> entries_;
};

// RTF counts font sizes in half points: depth 0 gives 32, that is 16 pt, and everything from depth
// 4 down stays at 22, or 11 pt.
int headingSize(int depth) {
    static constexpr int kSizes[] = {32, 28, 26, 24, 22};
    return depth >= 0 && depth < 5 ? kSizes[depth] : 22;
}

}  // namespace

QList<BranchExportEntry> flattenBranch(const QList<ContentItem>& contents, bool includeUnpublished,
                                       const QList<MenuNode>& menus, const QString& rootId) {
    const auto root =
        std::find_if(menus.cbegin(), menus.cend(), [&](const MenuNode& n) { return n.id == rootId; });
    if (root == menus.cend()) return {};
    BranchWalker walker(contents, includeUnpublished, menus);
    walker.walk(*root);
    return walker.entries();
}

QString buildBranchRtf(const QList<BranchExportEntry>& entries, const QString& title) {
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Calibri;}}");
    rtf += QStringLiteral("\\fs28\\b ") + escapeRtf(title) + QStringLiteral("\\b0\\fs20\\par\\par ");
    for (const BranchExportEntry& e : entries) {
        if (!e.body) {
            // The size is filled in before the title is appended, so a "%1" inside a title is not
            // taken for a placeholder.
            rtf += QStringLiteral("\\par\\fs%1\\b ").arg(headingSize(e.depth)) + escapeRtf(e.title) +
                   QStringLiteral("\\b0\\fs20\\par ");
            continue;
        }
        // Content items all use one size; their depth has no effect here.
        rtf += QStringLiteral("\\fs22\\b ") + escapeRtf(e.title) + QStringLiteral("\\b0\\fs20\\par ") +
               escapeRtf(*e.body) + QStringLiteral("\\par ");
        if (e.source)
            rtf += QStringLiteral("\\i\\fs16 Kaynak: ") + escapeRtf(*e.source) +
                   QStringLiteral("\\i0\\fs20\\par ");
        rtf += QStringLiteral("\\par ");
    }
    rtf += QLatin1Char('}');
    return rtf;
}

QString escapeRtf(const QString& text) {
    QString out;
    // Only a guess at the growth; the string still grows when many characters need escaping.
    out.reserve(text.size() + text.size() / 4);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            out += QStringLiteral("\\\\");
        else if (u == u'{')
            out += QStringLiteral("\\{");
        else if (u == u'}')
            out += QStringLiteral("\\}");
        else if (u == u'\n')
            out += QStringLiteral("\\par ");
        else if (u == u'\r')
            continue;
        else if (u < 128)
            out += c;
        else if (u < 32768)
            out += QStringLiteral("\\u%1?").arg(int(u));
        else
            out += QStringLiteral("\\u%1?").arg(int(u) - 65536);
    }
    return out;
}

}  // namespace davo
