#pragma once

#include <QDateTime>
#include <optional>

namespace davo {

// The severance ceiling the user last entered, kept in the settings box. Stateless: every
// instance reads and writes the same two keys.
class SeveranceCeilingStore {
public:
    // The stored ceiling when the box is open and it holds a number above 0, else none.
    std::optional<double> read() const;
    // Writes the ceiling and its moment (now when not given, ISO local text) in one batch. A
    // ceiling not above 0 writes nothing. A closed settings box or a refused write is thrown, so
    // the caller can tell the user the ceiling was not kept.
    void write(double ceiling, std::optional<QDateTime> moment = std::nullopt) const;
};

}  // namespace davo
