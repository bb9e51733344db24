#pragma once

#include <QString>
#include <QStringList>

#include "kb/content_item.h"

namespace davo {

// Where a piece of content comes from, as the banner above a note states it.
struct ProvenanceText {
    QString text;
    // Unsourced, unverified ("dogrulanmadi") or draft ("taslak"): shown in warning colours.
    bool warning = false;
};

// The banner's text from the item's source, source date and review status (each trimmed).
ProvenanceText provenanceText(const ContentItem& item);

// How a review status reads on the banner; any unknown status reads as itself.
QString reviewStatusLabel(const QString& status);

// Whether the red "unverified clinical information" bar goes above the banner: only for an empty
// or "dogrulanmadi" status, in the clinical top-level branches (the prescription and pharmacy
// branches only below a "MAJİSTRAL" menu). `path` runs from the top-level menu down to the
// item's own menu; titles are trimmed and compared exactly.
bool needsClinicalWarning(const QStringList& path, const QString& reviewStatus);

// The titles from the top-level menu down to the item's menu; empty when the tree cannot be read.
QStringList provenanceMenuPath(const ContentItem& item);

}  // namespace davo
