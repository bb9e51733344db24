/*
 * Turns the text of the announcements page into Announcement values and converts those to and from
 * maps. parseAnnouncements cuts the page into cards with one pattern, then searches inside each
 * card for its fields. Texts go through clean, links through resolveLink and dates through
 * badgeDate, which shares a cache of midnights for the length of one call. A card needs a title
 * and a usable link; its other fields may stay empty. The patterns are tied to the page's class
 * names and closing tags, so a change of markup there means a change here.
 */
#include "agenda/titck_feed.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <QVariantList>

#include "agenda/markup_text.h"
#include "utils/safe_links.h"

namespace davo {

namespace {

using RE = QRegularExpression;

RE dotAll(const QString& pattern) {
    // The option lets `.` match line breaks too, as a card or a title may span several lines.
    RE re(pattern, RE::DotMatchesEverythingOption);
    re.optimize();
    return re;
}

// The first group 1 of `re` in `text`; empty when there is none.
QString firstGroup(const RE& re, const QString& text) {
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Comments and tags become blanks, then the page's few entities are decoded, one pass each in a
// fixed order, and white space is collapsed.
QString clean(QString text) {
    // Tags go before entities are decoded, so an escaped "&lt;5 mg&gt;" survives as the text "<5
    // mg>" instead of being removed as a tag.
    text = replaceTags(replaceComments(text), true);
    if (!text.contains(u'&')) return collapseWhitespace(text);
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#039;"), QLatin1String("'"));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // Collapsed only now because "&nbsp;" has just added blanks.
    return collapseWhitespace(text);
}

std::optional<QString> resolveLink(QString href, const QUrl& base) {
    // An href is HTML text, so "?a=1&amp;b=2" has to become "?a=1&b=2" before it is read as a URL.
    href.replace(QLatin1String("&amp;"), QLatin1String("&"));
    const QUrl relative(href.trimmed(), QUrl::StrictMode);
    if (!relative.isValid()) return std::nullopt;
    const QUrl resolved = base.resolved(relative);
    if (!resolved.isValid()) return std::nullopt;
    // Links are compared as text by the recall watcher, so one fixed encoding is used for the same
    // address.
    return safeHttpLink(resolved.toString(QUrl::FullyEncoded));
}

// `midnights` keeps the local midnights already made: a page repeats few days, and each new local
// date-time asks the system for its time zone.
std::optional<QDateTime> badgeDate(const QString& cleaned, QHash<QDate, QDateTime>& midnights) {
    static const RE date(QStringLiteral("([0-9]{2})\\.([0-9]{2})\\.([0-9]{4})"));
    const QRegularExpressionMatch m = date.match(cleaned);
    if (!m.hasMatch()) return std::nullopt;
    // The pattern checks digits only; QDate refuses days that do not exist. "05.03.2024" gives 5
    // March 2024, while "31.02.2024" gives no date.
    const QDate day(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!day.isValid()) return std::nullopt;
    auto known = midnights.constFind(day);
    if (known == midnights.constEnd()) known = midnights.insert(day, QDateTime(day, QTime(0, 0)));
    return *known;
}

}  // namespace

const QList<AnnouncementKind>& announcementKinds() {
    static const QList<AnnouncementKind> kinds{AnnouncementKind::recall, AnnouncementKind::important,
                                               AnnouncementKind::all};
    return kinds;
}

// The switch has no default, so compilers that check enum switches can warn when a kind is added.
QString announcementQuery(AnnouncementKind kind) {
    switch (kind) {
        case AnnouncementKind::recall:
            return QStringLiteral("geriCekme");
        case AnnouncementKind::important:
            return QStringLiteral("onemli");
        case AnnouncementKind::all:
            break;
    }
    return QString();
}

QString announcementLabel(AnnouncementKind kind) {
    switch (kind) {
        case AnnouncementKind::recall:
            return QStringLiteral("Geri Çekme");
        case AnnouncementKind::important:
            return QStringLiteral("Önemli");
        case AnnouncementKind::all:
            break;
    }
    return QStringLiteral("Tümü");
}

// Kept apart from the query value and the tab label, so those can change without losing stored
// copies; changing a name here would lose them.
QString announcementKindName(AnnouncementKind kind) {
    switch (kind) {
        case AnnouncementKind::recall:
            return QStringLiteral("recall");
        case AnnouncementKind::important:
            return QStringLiteral("important");
        case AnnouncementKind::all:
            break;
    }
    return QStringLiteral("all");
}

bool Announcement::isRecall() const {
    for (const QString& tag : tags) {
        // Character by character with the simple mapping: the whole-string mapping turns "İ"
        // into "i" and a combining dot, and "GERİ ÇEKME" would no longer contain "geri çekme".
        // QChar leaves "İ" as it is; its simple lower case is "i".
        QString lower = tag;
        // "GERİ ÇEKME" becomes "geri çekme". A plain "I" also lowers to "i", so "GERI ÇEKME"
        // matches as well.
        for (QChar& c : lower) c = c.unicode() == 0x130 ? QChar(u'i') : c.toLower();
        if (lower.contains(QStringLiteral("geri çekme")) || lower.contains(QLatin1String("blokaj")))
            return true;
    }
    return false;
}

QVariantMap Announcement::toMap() const {
    return {{QStringLiteral("url"), url},
            {QStringLiteral("title"), title},
            {QStringLiteral("date"), date ? QVariant(date->toString(Qt::ISODate)) : QVariant()},
            {QStringLiteral("unit"), unit},
            {QStringLiteral("tags"), QVariant(tags)},
            {QStringLiteral("summary"), summary}};
}

// Strictness differs by field: an unreadable date is dropped and the announcement kept, whereas a
// unit, summary or tag list of the wrong type refuses the whole map. Null or absent optional
// values leave the field empty.
std::optional<Announcement> Announcement::fromMap(const QVariantMap& map) {
    const QVariant url = map.value(QStringLiteral("url"));
    const QVariant title = map.value(QStringLiteral("title"));
    if (url.typeId() != QMetaType::QString || title.typeId() != QMetaType::QString) return std::nullopt;
    Announcement a;
    a.url = url.toString();
    a.title = title.toString();
    const QVariant date = map.value(QStringLiteral("date"));
    if (date.typeId() == QMetaType::QString) {
        const QDateTime d = QDateTime::fromString(date.toString(), Qt::ISODateWithMs);
        if (d.isValid()) a.date = d;
    }
    const QVariant unit = map.value(QStringLiteral("unit"));
    const QVariant summary = map.value(QStringLiteral("summary"));
    if (!unit.isNull()) {
        if (unit.typeId() != QMetaType::QString) return std::nullopt;
        a.unit = unit.toString();
    }
    if (!summary.isNull()) {
        if (summary.typeId() != QMetaType::QString) return std::nullopt;
        a.summary = summary.toString();
    }
    const QVariant tags = map.value(QStringLiteral("tags"));
    if (!tags.isNull()) {
        // Both list types occur: toMap puts in a QStringList, while decoded JSON holds a
        // QVariantList. toList() below handles either.
        if (tags.typeId() != QMetaType::QVariantList && tags.typeId() != QMetaType::QStringList)
            return std::nullopt;
        for (const QVariant& t : tags.toList()) {
            if (t.typeId() != QMetaType::QString) return std::nullopt;
            a.tags << t.toString();
        }
    }
    return a;
}

QList<Announcement> parseAnnouncements(const QString& page, const QString& pageBase) {
    // `[^>]*` keeps the match within one opening tag, where href must precede class. The lazy
    // `(.*?)` stops at the first closing tag, so one card does not swallow the next.
    static const RE card =
        dotAll(QStringLiteral("<a[^>]*href=\"([^\"]+)\"[^>]*class=\"announcement-v2-card\"[^>]*>(.*?)</a>"));
    static const RE title = dotAll(QStringLiteral("class=\"announcement-v2-title\"[^>]*>(.*?)</h2>"));
    static const RE date = dotAll(QStringLiteral("anno-badge-date[^>]*>(.*?)</span>"));
    static const RE unit = dotAll(QStringLiteral("anno-badge-unit[^>]*>(.*?)</span>"));
    static const RE tag = dotAll(QStringLiteral("anno-badge-tag[^>]*>(.*?)</span>"));
    static const RE desc = dotAll(QStringLiteral("class=\"announcement-v2-desc\"[^>]*>(.*?)</div>"));

    const QUrl base(pageBase);
    // Lives for one call only, so a later change of the system's time zone is picked up by the
    // next parse.
    QHash<QDate, QDateTime> midnights;
    QList<Announcement> out;
    QRegularExpressionMatchIterator cards = card.globalMatch(page);
    while (cards.hasNext()) {
        const QRegularExpressionMatch m = cards.next();
        const QString inner = m.captured(2);
        Announcement a;
        a.title = clean(firstGroup(title, inner));
        // Tested after cleaning, so a title made only of tags or blanks also drops the card.
        if (a.title.isEmpty()) continue;
        const std::optional<QString> link = resolveLink(m.captured(1), base);
        if (!link) continue;
        a.url = *link;
        const QRegularExpressionMatch dateMatch = date.match(inner);
        if (dateMatch.hasMatch()) a.date = badgeDate(clean(dateMatch.captured(1)), midnights);
        a.unit = clean(firstGroup(unit, inner));
        QRegularExpressionMatchIterator tags = tag.globalMatch(inner);
        while (tags.hasNext()) {
            const QString t = clean(tags.next().captured(1));
            // A badge holding only markup, such as an icon, cleans to nothing and adds no tag.
            if (!t.isEmpty()) a.tags << t;
        }
        a.summary = clean(firstGroup(desc, inner));
        out << a;
    }
    return out;
}

}  // namespace davo
