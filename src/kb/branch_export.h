#pragma once

#include <QList>
#include <QString>

#include "kb/content_item.h"
#include "kb/menu_node.h"
#include "kb/pdf_export.h"

namespace davo {

// A branch of the knowledge-base tree as one reading-order list: the root node's heading at
// depth 0, then each node's own content entries (one deeper) before its child nodes. An
// unpublished node hides its whole sub-tree unless `includeUnpublished`. Siblings follow their
// sort order, then title, then id. An empty list when no node has `rootId`.
QList<BranchExportEntry> flattenBranch(const QList<ContentItem>& contents, bool includeUnpublished,
                                       const QList<MenuNode>& menus, const QString& rootId);

// The entries as an RTF document (plain ASCII: every character from 128 up is escaped).
QString buildBranchRtf(const QList<BranchExportEntry>& entries, const QString& title);

// The text escaped for RTF, one UTF-16 code unit after the other.
QString escapeRtf(const QString& text);

}  // namespace davo
