#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "kb/content_item.h"

namespace davo {

// The knowledge-base note that explains an SGK active-substance code: the first item, in id
// order, whose title is the code, " - " and a text. Code-list entries are never searched.
std::optional<ContentItem> findSgkEk1Note(const QString& code, const QList<ContentItem>& items);
// The same over the items of the content box.
std::optional<ContentItem> findSgkEk1Note(const QString& code);

}  // namespace davo
