/*
 * Tracks the ids a field has stored and removes those that no write of its form kept. The field
 * reports through stored() and setCurrent(), and the form's signals and the route's pop decide
 * what stays.
 */
#include "ui/kit/forms/stored_until_saved.h"

#include <QWidget>

#include "ui/kit/navigator.h"
#include "ui/kit/unsaved_input.h"

namespace davo {

StoredUntilSaved::StoredUntilSaved(QWidget* field, Remove remove)
    : QObject(field), field_(field), remove_(std::move(remove)) {}

StoredUntilSaved::~StoredUntilSaved() {
    removePending();
}

// A non-null form_ also marks the signals as connected, so repeated calls do not connect them
// twice.
bool StoredUntilSaved::follow() {
    if (form_) return true;
    // Found once the field is on screen in its form, which is when it stores anything.
    form_ = UnsavedInput::of(field_);
    if (!form_) return false;
    connect(form_, &UnsavedInput::writing, this, &StoredUntilSaved::keepCurrent);
    // With "a" replaced by "b", the write keeps "b" and "a" is removed here.
    connect(form_, &UnsavedInput::saved, this, [this] {
        keepCurrent();
        removePending();
    });
    if (Navigator* nav = Navigator::of(field_)) {
        connect(nav, &Navigator::popped, this, [this](const QString&, QWidget* screen) {
            if (screen && (screen == field_ || screen->isAncestorOf(field_))) removePending();
        });
    }
    return true;
}

void StoredUntilSaved::stored(const QString& id) {
    current_ = id;
    if (follow() && !pending_.contains(id)) pending_ << id;
}

void StoredUntilSaved::setCurrent(std::optional<QString> id) {
    current_ = std::move(id);
}

void StoredUntilSaved::keepCurrent() {
    if (current_) pending_.removeAll(*current_);
}

void StoredUntilSaved::removePending() {
    // Emptied before the callbacks run, so a nested call finds nothing and no id is removed twice.
    const QStringList gone = std::exchange(pending_, {});
    for (const QString& id : gone) remove_(id);
}

}  // namespace davo
