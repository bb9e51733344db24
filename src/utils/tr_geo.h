#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace davo {

// The provinces of Turkey with their districts, in the order of the shipped file
// "assets/il_ilce.json" (one JSON object: province name -> array of district names).
class TrGeo {
public:
    // The provinces of this run: the file is read at the first successful call and kept. A missing
    // or malformed file throws std::runtime_error with a Turkish message and is read again next time.
    static const TrGeo& load();
    // Parses the file's text; throws std::runtime_error when its shape is not the one above.
    static TrGeo fromJson(const QByteArray& json);
    // Tests: forget the held provinces.
    static void resetForTests();

    QStringList provinces() const;
    // Empty for none or for a province that is not in the file.
    QStringList districts(const std::optional<QString>& province) const;
    bool isValid(const QString& province, const QString& district) const;

private:
    QList<std::pair<QString, QStringList>> entries_;
};

}  // namespace davo
