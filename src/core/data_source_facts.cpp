/*
 * Holds a process-wide register of callables, keyed by row id, which suppliers fill and the list
 * queries. Everything lives in one function-local static built on first use, so suppliers may
 * register during static initialisation in any order. A stored callable runs only when its fact is
 * asked for or prepare() is called.
 */
#include "core/data_source_facts.h"

#include <QMap>

namespace davo {

namespace {

struct Facts {
    QMap<QString, DataSourceFacts::Date> dates;
    DataSourceFacts::NamedSources drugListSources;
    QMap<QString, std::function<void()>> preparations;
};

Facts& facts() {
    static Facts f;
    return f;
}

}  // namespace

void DataSourceFacts::addDate(const QString& id, Date date) {
    facts().dates.insert(id, std::move(date));
}

void DataSourceFacts::setDrugListSources(NamedSources sources) {
    facts().drugListSources = std::move(sources);
}

void DataSourceFacts::addPreparation(const QString& id, std::function<void()> prepare) {
    facts().preparations.insert(id, std::move(prepare));
}

bool DataSourceFacts::hasDate(const QString& id) {
    return facts().dates.contains(id);
}

std::optional<QDateTime> DataSourceFacts::date(const QString& id) {
    const auto it = facts().dates.constFind(id);
    return it == facts().dates.constEnd() ? std::nullopt : (*it)();
}

std::optional<QList<QPair<QString, QString>>> DataSourceFacts::drugListSources() {
    const NamedSources& sources = facts().drugListSources;
    // Before setDrugListSources ran, the function is empty and calling it would throw, hence the
    // test.
    return sources ? sources() : std::nullopt;
}

void DataSourceFacts::prepare() {
    // Steps run in the order of their ids, as QMap sorts its keys, not in the order of
    // registration.
    for (const std::function<void()>& step : std::as_const(facts().preparations)) {
        try {
            step();
        } catch (...) {
            // Without what it loads, its rows stay undated.
        }
    }
}

}  // namespace davo
