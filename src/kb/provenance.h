#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

#include "core/data_health.h"
#include "kb/content_item.h"

namespace davo {

// Notes of at least 200 characters are long; a long note without source and review status
// lacks its citation. Everything else counts as short.
ProvenanceCounts countProvenance(const QList<ContentItem>& items);

// One source of the source registry.
struct SourceEntry {
    QString source;
    int itemCount = 0;
    std::optional<QDate> newestDate;
    QList<QPair<QString, int>> statusCounts;  // review status -> items, in first-seen order
    bool isStale = false;
    bool isUndated = false;
};

// "2023", "2019-05" or "2022-3-7" at the start of a text (years 1990 to 2100); none otherwise.
std::optional<QDate> parseSourceDate(const std::optional<QString>& text);
// Items grouped by trimmed source (empty left out): undated first, then stale (older than
// 548 days), then current; larger groups first within each.
QList<SourceEntry> buildSourceRegistry(const QList<ContentItem>& items);

}  // namespace davo
