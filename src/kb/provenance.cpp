/*
 * Reports how well content items are backed by sources. countProvenance tallies notes that lack a
 * citation, while buildSourceRegistry collects items by source, using parseSourceDate to find each
 * source's newest date. Flags and sorting come in a second step, because a group's newest date is
 * known only after the last item. The clock is read once, so all groups are measured against the
 * same moment.
 */
#include "kb/provenance.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// An absent value and one of only white space both become empty, so callers need a single test.
QString blank(const std::optional<QString>& text) {
    return text.value_or(QString()).trimmed();
}

}  // namespace

ProvenanceCounts countProvenance(const QList<ContentItem>& items) {
    ProvenanceCounts c;
    for (const ContentItem& item : items) {
        // The length is taken untrimmed; an absent note counts as 0 and is short.
        if (item.noteText.value_or(QString()).size() < 200) {
            ++c.shortNotes;
            continue;
        }
        ++c.longNotes;
        // Either a source or a review status is enough to keep a long note out of this count.
        if (blank(item.source).isEmpty() && blank(item.reviewStatus).isEmpty()) ++c.missing;
    }
    return c;
}

std::optional<QDate> parseSourceDate(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    // White space in the Unicode sense: a date pasted from a web page may start with a no-break
    // space. The digits stay ASCII.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([0-9]{4})(?:-([0-9]{1,2}))?(?:-([0-9]{1,2}))?"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = pattern.match(*text);
    if (!m.hasMatch()) return std::nullopt;
    const int year = m.captured(1).toInt();
    // Missing parts default to 1, so "2023" means 1 January 2023 and "2019-05" means 1 May 2019.
    // Text after the date is ignored.
    const int month = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
    const int day = m.captured(3).isEmpty() ? 1 : m.captured(3).toInt();
    // The day is checked against 31 for every month: "2023-02-30" passes and becomes 1 February
    // plus 29 days, 2 March.
    if (year < 1990 || year > 2100 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    // A day past the month's end rolls into the next month.
    return QDate(year, month, 1).addDays(day - 1);
}

QList<SourceEntry> buildSourceRegistry(const QList<ContentItem>& items) {
    const QDateTime now = Clock::now();
    QList<SourceEntry> groups;
    // Maps a source to its position in `groups`. Positions stay valid when the list grows,
    // pointers might not.
    QHash<QString, qsizetype> index;
    for (const ContentItem& item : items) {
        const QString source = blank(item.source);
        if (source.isEmpty()) continue;
        auto it = index.constFind(source);
        if (it == index.constEnd()) {
            // The size before the append is the position the new group is about to take.
            it = index.insert(source, groups.size());
            groups.append(SourceEntry{source, 0, std::nullopt, {}, false, false});
        }
        SourceEntry& e = groups[*it];
        ++e.itemCount;
        if (const auto date = parseSourceDate(item.sourceDate))
            if (!e.newestDate || *date > *e.newestDate) e.newestDate = date;
        QString status = blank(item.reviewStatus);
        if (status.isEmpty()) status = QStringLiteral("(belirtilmemiş)");
        auto found = std::find_if(e.statusCounts.begin(), e.statusCounts.end(),
                                  [&](const QPair<QString, int>& p) { return p.first == status; });
        if (found == e.statusCounts.end())
            e.statusCounts.append({status, 1});
        else
            ++found->second;
    }
    for (SourceEntry& e : groups) {
        e.isUndated = !e.newestDate;
        // Exactly 548 days is still current. A group without a date cannot be stale, so the two
        // flags exclude each other.
        e.isStale = e.newestDate && daysBetween(QDateTime(*e.newestDate, QTime(0, 0)), now) > 548;
    }
    auto rank = [](const SourceEntry& e) { return e.isUndated ? 0 : e.isStale ? 1 : 2; };
    // Being stable, the sort leaves groups of equal rank and size in the order their sources first
    // appeared.
    std::stable_sort(groups.begin(), groups.end(), [&](const SourceEntry& a, const SourceEntry& b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        return a.itemCount > b.itemCount;
    });
    return groups;
}

}  // namespace davo
