#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace davo {

// One line of the pharmacy's position ("Kira", 12.500 TL, "2 sözleşme").
struct PositionLine {
    double amount = 0;
    QString label;
    std::optional<QString> note;
};

// The three sections of the position.
enum class PositionSection { receivables, liabilities, monthlyFixed };

// A line with its section and its place there: lines are shown in rank order within a section,
// whichever area gave them.
struct PositionItem {
    PositionSection section = PositionSection::receivables;
    int rank = 0;
    PositionLine line;
};

// What the registers of the lower areas (SGK invoices, cheques, leases, staff, business cards and
// loans) add to the pharmacy's position, handed in from each area's registration so that the
// position names no register of theirs. A source reads its registers as stored now and gives its
// lines; it throws the store's error when a box is not open.
class PositionSources {
public:
    using Source = std::function<QList<PositionItem>()>;

    // A source handed in again under its id replaces the first.
    static void add(const QString& id, Source source);
    // The lines of every source, in no particular order.
    static QList<PositionItem> items();
};

}  // namespace davo
