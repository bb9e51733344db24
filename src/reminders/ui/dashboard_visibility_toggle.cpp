/*
 * Lays out the dashboard switch with its explanation and reports changes to the owning form. The
 * starting state comes from the visibility repository; after that the check box itself holds the
 * value.
 */
#include "reminders/ui/dashboard_visibility_toggle.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "reminders/dashboard_visibility.h"
#include "ui/kit/app_theme.h"

namespace davo {

DashboardVisibilityToggle::DashboardVisibilityToggle(const QStringList& reminderIds,
                                                     std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent) {
    setObjectName("dashboard-visibility");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("Ana sayfada hatırlatmalarda göster"), this);
    title->setWordWrap(true);
    auto* explanation = new QLabel(
        QStringLiteral("Kapatırsanız bu kayıt ana sayfadaki hatırlatmalar panelinde görünmez."), this);
    explanation->setWordWrap(true);
    setRole(explanation, "muted");
    texts->addWidget(title);
    texts->addWidget(explanation);
    row->addLayout(texts, 1);
    switch_ = new QCheckBox(this);
    switch_->setObjectName("ana-sayfada-goster");
    // The check box has no text of its own, so it takes the visible title as its accessible name.
    switch_->setAccessibleName(title->text());
    // With no ids the first test decides and the repository is not asked.
    switch_->setChecked(reminderIds.isEmpty() || DashboardVisibilityRepository().allShown(reminderIds));
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    // Connected after setChecked(), so setting the starting state does not call onChanged; forms
    // read isOn() for it. An empty callback is allowed.
    connect(switch_, &QCheckBox::toggled, this, [onChanged = std::move(onChanged)](bool on) {
        if (onChanged) onChanged(on);
    });
}

bool DashboardVisibilityToggle::isOn() const {
    return switch_->isChecked();
}

}  // namespace davo
