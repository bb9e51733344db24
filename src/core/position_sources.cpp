/*
 * Keeps position sources by id and joins the lines they give into one list on request.
 */
#include "core/position_sources.h"

#include <QMap>

namespace davo {

namespace {

QMap<QString, PositionSources::Source>& sources() {
    static QMap<QString, PositionSources::Source> map;
    return map;
}

}  // namespace

void PositionSources::add(const QString& id, Source source) {
    sources().insert(id, std::move(source));
}

QList<PositionItem> PositionSources::items() {
    QList<PositionItem> all;
    // A source that throws ends the whole call, so no partial list comes back.
    for (const Source& source : std::as_const(sources())) all += source();
    return all;
}

}  // namespace davo
