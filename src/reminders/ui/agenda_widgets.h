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

namespace davo {

class Chip;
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

}  // namespace davo
