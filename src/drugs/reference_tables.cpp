/*
 * Loads a built-in table as text and offers two independent readings of it: its rows, and the
 * notice its first filled line may carry.
 */
#include "drugs/reference_tables.h"

#include <QFile>

namespace davo {

QString builtInTable(const QString& fileName) {
    QFile file(QStringLiteral(":/drugs/") + fileName);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

QList<QStringList> tableRows(const QString& text) {
    QList<QStringList> rows;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty()) continue;
        // Empty columns are kept, so "a||c" gives three columns and positions stay fixed; a notice
        // line becomes a row of one column.
        rows << line.split(QLatin1Char('|'));
    }
    return rows;
}

std::optional<QString> partialTableNote(const QString& text) {
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty()) continue;
        if (trimmed.startsWith(QStringLiteral("Kısmi tablo")) && !trimmed.contains(QLatin1Char('|')))
            return trimmed;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace davo
