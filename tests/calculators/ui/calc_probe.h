#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include "calculators/ui/calc_kit.h"
#include "support/ui_test_helpers.h"

namespace davo::test {

// The shown widget with that key below `root`: a replaced result is hidden at once and deleted
// later, so only a visible one counts.
template <typename T = QWidget>
T* shownByKey(const QWidget* root, const QString& key) {
    if (!root) return nullptr;
    ScreenHarness::settle();  // new widgets of a layout show on the next turn of the loop
    for (T* w : root->findChildren<T*>(key))
        if (w->isVisibleTo(root->window())) return w;
    return nullptr;
}

// The text of the shown label with that key; empty when none shows.
inline QString shownText(const QWidget* root, const QString& key) {
    auto* label = shownByKey<QLabel>(root, key);
    return label ? label->text() : QString();
}

// The message of the shown error box with that key; empty when none shows.
inline QString shownError(const QWidget* root, const QString& key) {
    auto* box = shownByKey<CalcErrorBox>(root, key);
    return box ? box->message() : QString();
}

}  // namespace davo::test
