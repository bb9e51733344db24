#pragma once

#include <QColor>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace davo {

class Chip;
class EntityFormScaffold;
class EntityRowActions;

// One choice of the "Ne eklemek istiyorsunuz?" sheet.
struct AddChoice {
    QString key;  // "ekle-randevu"
    QString icon;
    QString title;
    QString subtitle;
};

// The sheet asking which kind of record to add; the index of the choice, or none when closed.
std::optional<int> chooseKindToAdd(QWidget* context, const QList<AddChoice>& choices);

// The kind filter above a list: "Tümü" (key "tur-hepsi") and one chip per kind (key "tur-" and
// the kind's name). Choosing the chosen one again keeps it.
class KindFilterChips : public QWidget {
    Q_OBJECT
public:
    // `kinds`: (name, label) pairs in order. `onChosen` gets -1 for "Tümü", else the kind's index.
    KindFilterChips(const QList<std::pair<QString, QString>>& kinds, std::function<void(int)> onChosen,
                    QWidget* parent = nullptr);
    void setSelected(int index);

private:
    QList<Chip*> chips_;  // "Tümü" first
    std::function<void(int)> onChosen_;
};

// How a row card of the agenda lists looks.
struct AgendaCardLook {
    QString key;  // "kayit-" and the reminder id
    QString icon;
    QString title;
    QString subtitle;
    bool urgent = false;  // light orange card, red avatar
    bool dimmed = false;  // drawn at 60 % opacity
};

// A row card: the icon in a circle, the title, the subtitle (may hold line breaks) and the row's
// menu; a tap runs `onTap`.
QWidget* agendaCard(QWidget* parent, const AgendaCardLook& look, EntityRowActions* actions,
                    std::function<void()> onTap);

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

// `input` under a muted caption.
QWidget* labelled(const QString& caption, QWidget* input, QWidget* parent = nullptr);

// The trimmed text, or none when that is empty.
std::optional<QString> trimmedOrNone(const QString& text);

// Pushes a form above `from` and runs `reload` on a later turn once the form closed with true,
// while `from` still exists.
void pushForm(QWidget* from, QWidget* form, std::function<void()> reload);

// Puts `form` into `screen` and closes the screen's route with true once the form saved.
void hostForm(QWidget* screen, EntityFormScaffold* form);

}  // namespace davo
