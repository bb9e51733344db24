#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

// A drug wholesaler or firm ("Depo/Firma") the pharmacy buys from. The balance is what the user
// typed; nothing computes it.
struct Supplier {
    QString id;
    QString name;
    std::optional<QString> phone;
    std::optional<double> runningBalance;
    std::optional<QString> note;
    QDateTime createdAt;

    // The card's line: phone, "Cari: <balance>" and note, each only when there, joined by " · ".
    QString subtitle() const;
    // Name, phone and note joined by blanks: what the list's search looks in.
    QString searchText() const;

    QVariantMap toMap() const;
    static Supplier fromMap(const QVariantMap& map);
};

// The suppliers in "be_suppliers", by name (plain lower-case, code-unit order).
class SupplierRepository {
public:
    static inline const QString kBox = QStringLiteral("be_suppliers");

    QList<Supplier> all() const;
    // Trims the name; phone and note as given.
    Supplier add(const QString& name, const std::optional<QString>& phone,
                 const std::optional<double>& balance, const std::optional<QString>& note) const;
    void update(const Supplier& supplier) const;
    void remove(const QString& id) const;
};

}  // namespace davo
