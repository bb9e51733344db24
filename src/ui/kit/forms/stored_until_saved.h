#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace davo {

class UnsavedInput;

// What a form field puts in a store before the record that names it is saved (an attached file),
// kept only when a save takes it up. An item that no write of the form took up is removed again:
// when a later save leaves it out (it was replaced or taken off meanwhile) and when the form is
// left unsaved, whichever way (its route popped, or the form destroyed with the window). An item
// the field held while a write ran stays, whether or not the write ended well: a record may name
// it from then on. A field outside a form that tracks its input removes nothing.
class StoredUntilSaved : public QObject {
    Q_OBJECT
public:
    using Remove = std::function<void(const QString& id)>;

    // Belongs to `field`.
    StoredUntilSaved(QWidget* field, Remove remove);
    ~StoredUntilSaved() override;

    // `id` was just stored by the field and is what it holds now.
    void stored(const QString& id);
    // What the field holds now; none when nothing (or an item it did not store).
    void setCurrent(std::optional<QString> id);
    // Stored items that no save has taken up yet.
    QStringList pending() const { return pending_; }

private:
    bool follow();
    void keepCurrent();
    void removePending();

    QWidget* field_;
    Remove remove_;
    QStringList pending_;
    std::optional<QString> current_;
    QPointer<UnsavedInput> form_;
};

}  // namespace davo
