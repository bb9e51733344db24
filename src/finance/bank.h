#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

// A bank the user has cards or loans with. Cards and loans keep the bank's id and a copy of its
// name, so renaming or deleting a bank changes neither.
struct Bank {
    QString id;
    QString name;
    std::optional<QString> note;
    QDateTime createdAt;

    // Name, a blank and the note: what the list's search looks in.
    QString searchText() const;

    QVariantMap toMap() const;
    static Bank fromMap(const QVariantMap& map);
};

// The banks in "be_banks", by name (plain lower-case, code-unit order).
class BankRepository {
public:
    static inline const QString kBox = QStringLiteral("be_banks");

    QList<Bank> all() const;
    // Trims the name; the note as given.
    Bank add(const QString& name, const std::optional<QString>& note) const;
    void update(const Bank& bank) const;
    void remove(const QString& id) const;
};

}  // namespace davo
