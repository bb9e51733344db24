/*
 * Builds a tile with a check box and an optional muted line below it, owned by the given parent,
 * and hands the box back through a pointer so the caller can read or connect it.
 */
#include "business/ui/register_fields.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/relative_font.h"

namespace davo {

QWidget* checkTile(const QString& key, const QString& title, const QString& subtitle, bool checked,
                   QCheckBox** box, QWidget* parent) {
    auto* tile = new QWidget(parent);
    auto* col = new QVBoxLayout(tile);
    col->setContentsMargins(0, 2, 0, 2);
    col->setSpacing(0);
    auto* check = new QCheckBox(title, tile);
    check->setObjectName(key);
    check->setChecked(checked);
    col->addWidget(check);
    if (!subtitle.isEmpty()) {
        auto* line = new QLabel(subtitle, tile);
        line->setObjectName(key + QStringLiteral("-alt"));
        line->setWordWrap(true);
        // The left margin sets the line in from the tile's edge, where the check box starts.
        line->setContentsMargins(26, 0, 0, 0);
        setRole(line, "muted");
        setRelativeFont(line, {0.9});
        col->addWidget(line);
    }
    // A caller that does not need the box may pass null.
    if (box) *box = check;
    return tile;
}

}  // namespace davo
