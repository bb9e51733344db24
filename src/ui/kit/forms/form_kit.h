#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QPlainTextEdit;
class QVBoxLayout;

namespace davo {

class EntityFormScaffold;

// The pieces the record forms of every register are built from.

// A labelled text area of two lines ("Not (opsiyonel)").
class NoteField : public QWidget {
    Q_OBJECT
public:
    NoteField(const QString& key, const QString& label, const QString& text, QWidget* parent = nullptr);
    QString text() const;
    QPlainTextEdit* input() const { return input_; }

private:
    QPlainTextEdit* input_;
};

// Lays out `box` as a field: a muted caption (the input's buddy) with `input` under it, 4 px apart.
// Returns the column for what the field adds below (an error line, a hint).
QVBoxLayout* captionedColumn(QWidget* box, const QString& caption, QWidget* input);

// `input` under a muted caption, and `hint` (a line of help) under it when given.
QWidget* labelled(const QString& caption, QWidget* input, QWidget* parent = nullptr, QWidget* hint = nullptr);

// The trimmed text, or none when that is empty.
std::optional<QString> trimmedOrNone(const QString& text);

// Pushes a form above `from` and runs `reload` on a later turn once the form closed with true (it
// saved), while `from` still exists. A screen that reloads however the pushed one closed uses
// whenClosed.
void pushForm(QWidget* from, QWidget* form, std::function<void()> reload);

// The id a pick list handed back as text, or none when nothing was picked.
std::optional<QString> pickedTextId(const QVariant& result);

// The id of the `Record` a pick list handed back, or none when nothing was picked.
template <typename Record>
std::optional<QString> pickedRecordId(const QVariant& result) {
    if (!result.canConvert<Record>()) return std::nullopt;
    return result.value<Record>().id;
}

// Pushes the pick list `list` above `form` and, once it closed while `form` still exists, runs
// `reload` with the id picked there (read by `pickedId`), else with `current`: the list may have
// added or removed entries, and the choice made before stays.
QCoro::Task<void> pickFromList(
    QWidget* form, QWidget* list, std::optional<QString> current,
    std::function<void(const std::optional<QString>&)> reload,
    std::function<std::optional<QString>(const QVariant&)> pickedId = pickedTextId);

// Puts `form` into `screen` and closes the screen's route with true once the form saved.
void hostForm(QWidget* screen, EntityFormScaffold* form);

}  // namespace davo
