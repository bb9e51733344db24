#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace davo {

// One amount with its label, as a sum of the owner's wealth shows it ("Araçlar").
struct WorthLine {
    double amount = 0;
    QString label;
};

// The assets that registers of the lower areas add to the owner's net worth (the vehicles'
// present value), handed in from each area's registration so that the net worth names no
// register of theirs. A source reads its register as stored now and gives its line, or none when
// it has nothing to count; it throws the store's error when its box is not open.
class NetWorthSources {
public:
    using Source = std::function<std::optional<WorthLine>()>;

    // Sources are read in rank order; a source handed in again under its id replaces the first.
    static void addAsset(const QString& id, int rank, Source source);
    static QList<WorthLine> assets();
};

}  // namespace davo
