#pragma once

#include <QList>
#include <QWidget>
#include <optional>

#include "drugs/paid_drug.h"
#include "kb/provenance.h"

class QVBoxLayout;

namespace davo {

// "Kaynak Kayıt Defteri": per cited source of the knowledge base, how many items rest on it, its
// newest source date and how its items are reviewed, old and undated sources first; below, the
// source lists the drug database was built from. Everything is read once, when the screen is made.
class SourceRegistryScreen : public QWidget {
    Q_OBJECT
public:
    // Reads the knowledge base's items and the drug database's meta record.
    explicit SourceRegistryScreen(QWidget* parent = nullptr);
    SourceRegistryScreen(QList<SourceEntry> entries, std::optional<PaidDrugMeta> drugMeta,
                         QWidget* parent = nullptr);

    // The label of a stored review status on this screen ("durum yok" for any other).
    static QString statusLabel(const QString& status);

private:
    void rebuild();

    QList<SourceEntry> entries_;
    std::optional<PaidDrugMeta> drugMeta_;
    QVBoxLayout* content_;
};

}  // namespace davo
