/*
 * Supplies the parts of a settings list: a tappable tile, a heading, the fixed order of the
 * sections and a program-wide registry of rows. Rows are registered under a section's title and
 * inSection hands them back sorted. A row's add function takes a SettingsRowContext, whose tile
 * and divider append to the column being built; a tile with a target opens it through the
 * context's push when clicked.
 */
#include "ui/kit/settings_rows.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/themed_icon.h"
#include "utils/turkish_text.h"

namespace davo {

SettingsTile::SettingsTile(const QString& key, const QString& icon, const QString& title,
                           const QString& subtitle, QWidget* parent)
    : QWidget(parent) {
    setObjectName(key);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(16, 8, 16, 8);
    row_->setSpacing(16);
    auto* i = new QLabel(this);
    i->setObjectName(key + "-icon");
    setThemedIcon(i, icon, Ink::OnSurfaceVariant, 24);
    i->setAlignment(Qt::AlignCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    title_ = new QLabel(title, this);
    title_->setObjectName(key + "-title");
    subtitle_ = new QLabel(subtitle, this);
    subtitle_->setObjectName(key + "-subtitle");
    subtitle_->setWordWrap(true);
    // Hidden when empty, so the layout gives it neither a line nor spacing.
    subtitle_->setVisible(!subtitle.isEmpty());
    setRole(subtitle_, "muted");
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row_->addWidget(i, 0, Qt::AlignTop);
    row_->addLayout(texts, 1);
}

// The texts before it take all spare width, so the control lands at the right edge. The tile
// becomes its parent and deletes it; a second call adds another control and keeps the first.
void SettingsTile::setTrailing(QWidget* trailing) {
    trailing->setParent(this);
    row_->addWidget(trailing);
}

QString SettingsTile::title() const {
    return title_->text();
}
QString SettingsTile::subtitle() const {
    return subtitle_->text();
}

void SettingsTile::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the tile does not count, so dragging away cancels the tap. The base call
    // still follows the signal: a slot must not delete the tile directly, only with deleteLater.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

// The title is converted once, here; a text set later with setText appears as given.
SettingsSectionHeader::SettingsSectionHeader(const QString& title, QWidget* parent)
    : QLabel(turkishUpper(title), parent) {
    setRelativeFont(this, {0.85, QFont::Black, false, 0.6});
    setContentsMargins(16, 8, 16, 2);
    setRole(this, "primaryText");
}

SettingsTile* SettingsRowContext::tile(const QString& key, const QString& icon, const QString& title,
                                       const QString& subtitle, std::function<QWidget*()> target) const {
    auto* t = new SettingsTile(key, icon, title, subtitle, body);
    if (target) {
        t->setCursor(Qt::PointingHandCursor);
        // push and target are copied, since the context may be gone by the time of a tap. The hub
        // must be set: as the connection's context object it ends the connection when it is
        // destroyed. target runs on each tap and so builds a new screen each time.
        QObject::connect(t, &SettingsTile::clicked, hub, [open = push, target] { open(target()); });
    }
    column->addWidget(t);
    return t;
}

void SettingsRowContext::divider() const {
    column->addWidget(kit::divider(body));
}

const QList<SettingsSection>& settingsSections() {
    // inSection compares these same strings with a row's section, so a row registered under
    // another text turns up in none of these sections.
    static const QList<SettingsSection> sections = {
        {settings_sections::kAccount, true},  {settings_sections::kNotifications, false},
        {settings_sections::kReports, false}, {settings_sections::kContent, true},
        {settings_sections::kSgk, true},      {settings_sections::kBackup, false},
    };
    return sections;
}

namespace {
QList<SettingsRow>& registeredRows() {
    // Created on first use, so a registration made during static initialisation finds the list
    // ready.
    static QList<SettingsRow> rows;
    return rows;
}
}  // namespace

void SettingsRows::add(SettingsRow row) {
    registeredRows().append(std::move(row));
}

QList<SettingsRow> SettingsRows::inSection(const QString& section) {
    QList<SettingsRow> out;
    for (const SettingsRow& r : registeredRows())
        if (r.section == section) out << r;
    // Rows registered with the orders 20, 10, 10 come back as second, third, first.
    std::stable_sort(out.begin(), out.end(),
                     [](const SettingsRow& a, const SettingsRow& b) { return a.order < b.order; });
    return out;
}

void SettingsRows::clear() {
    registeredRows().clear();
}

}  // namespace davo
