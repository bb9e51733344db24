#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include "kb/content_item.h"
#include "kb/menu_node.h"

class QWidget;

namespace davo {

// Exports a branch of the knowledge base: flattens it, asks for the format on a bottom sheet,
// then hands a PDF to the system's share dialog or saves an RTF file where the user chooses.
// Failures end up in a snack bar; nothing reaches the caller.
QCoro::Task<void> exportBranchFlow(QWidget* context, QList<ContentItem> contents, bool includeUnpublished,
                                   QList<MenuNode> menus, QString rootId, QString title);

}  // namespace davo
