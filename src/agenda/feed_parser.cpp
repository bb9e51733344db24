/*
 * Reads an RSS or Atom feed into a list of entries with clean titles, checked links and UTC dates.
 * parseFeed removes the DOCTYPE, then streams through the XML once, keeping a stack of open
 * elements and collecting text for the direct children of each entry. When an entry's element
 * closes, finish turns the collected raw text into a FeedEntry or drops it for lack of a title or
 * usable link. Text is cleaned and dates are parsed only at that point, because the reader may
 * deliver an element's text in several pieces.
 */
#include "agenda/feed_parser.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <vector>

#include "agenda/markup_text.h"
#include "utils/safe_links.h"

namespace davo {

namespace {

using RE = QRegularExpression;

// Undeclared entities (a feed's "&nbsp;") stay in the text as they stand. The replacement is read
// as mark-up again, hence the escaped ampersand.
class LiteralEntities : public QXmlStreamEntityResolver {
public:
    // For "nbsp" this returns "&amp;nbsp;", which the reader turns into the text "&nbsp;";
    // cleanFeedText later makes a space of it. Without a resolver an undeclared entity would be an
    // XML error and cost the whole feed.
    QString resolveUndeclaredEntity(const QString& name) override {
        return QStringLiteral("&amp;") + name + QLatin1Char(';');
    }
};

// The text without its DOCTYPE: the reader would expand the entities declared there, and a feed
// gets no say in what its text expands to.
QString withoutDoctype(const QString& text) {
    // Skips the white space, processing instructions and comments that may precede the DOCTYPE,
    // then looks for the ">" that really ends it. If any of these parts is not closed, the text is
    // returned unchanged and judging it is left to the XML reader.
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipSpace = [&] {
        while (i < n && text.at(i).isSpace()) ++i;
    };
    for (;;) {
        skipSpace();
        if (text.mid(i, 2) == QLatin1String("<?")) {
            const qsizetype end = text.indexOf(QLatin1String("?>"), i + 2);
            if (end < 0) return text;
            i = end + 2;
        } else if (text.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = text.indexOf(QLatin1String("-->"), i + 4);
            if (end < 0) return text;
            i = end + 3;
        } else {
            break;
        }
    }
    if (text.mid(i, 9) != QLatin1String("<!DOCTYPE")) return text;
    const qsizetype start = i;
    QChar quote;
    int depth = 0;
    for (i += 9; i < n; ++i) {
        const QChar c = text.at(i);
        // Inside quotes only the matching quote counts, so a ">" or "]" in an entity's value does
        // not end anything.
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'<' && text.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = text.indexOf(QLatin1String("-->"), i + 4);
            if (end < 0) return text;
            // Stops on the comment's last character, since the loop's own increment steps past it.
            // Comments are skipped whole because an apostrophe in one would otherwise open a
            // quote.
            i = end + 2;
        } else if (c == u'[') {
            ++depth;
        } else if (c == u']') {
            --depth;
        } else if (c == u'>' && depth <= 0) {
            // Only a ">" outside the brackets ends the DOCTYPE. In <!DOCTYPE rss [<!ENTITY a
            // "x">]> the first ">" is met at depth 1 and passed over, the second at depth 0.
            return text.left(start) + text.mid(i + 1);
        }
    }
    return text;
}

// kFieldCount is both the size of the per-entry arrays and fieldFor's answer for an element that
// is of no interest. kDate1 is the preferred date, kDate2 the fallback.
enum Field { kTitle, kLink, kSource, kDate1, kDate2, kFieldCount };

// What has been gathered for an entry whose element is still open. The texts are raw; slot is the
// place in the result reserved for it when it opened.
struct EntryState {
    bool atom = false;
    bool seen[kFieldCount] = {};
    QString text[kFieldCount];
    std::optional<QString> atomLink;
    qsizetype slot = 0;
};

// One per open element, in nesting order. It refers to entries by index, since the vector holding
// them may move its elements as it grows.
struct Frame {
    int entry = -1;    // index into the open entries when this element is an entry
    int capture = -1;  // the field of the parent entry this element's text goes to
    int owner = -1;    // that parent entry
};

// Works on names without a prefix, so "dc:date" counts as "date". isLink is reported apart from
// the field because Atom keeps its link in an attribute, which the caller must read itself.
Field fieldFor(QStringView local, bool atom, bool& isLink) {
    isLink = false;
    if (local == u"title") return kTitle;
    if (local == u"link") {
        isLink = true;
        return kLink;
    }
    if (local == u"source") return kSource;
    if (atom) {
        if (local == u"updated") return kDate1;
        if (local == u"published") return kDate2;
    } else {
        if (local == u"pubDate") return kDate1;
        if (local == u"date") return kDate2;
    }
    return kFieldCount;
}

QStringView localName(QStringView qualified) {
    const qsizetype colon = qualified.indexOf(u':');
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

std::optional<FeedEntry> finish(const EntryState& e) {
    FeedEntry out;
    out.title = cleanFeedText(e.text[kTitle].trimmed());
    std::optional<QString> link;
    if (e.atom)
        link = e.atomLink;
    else
        link = safeHttpLink(e.text[kLink].trimmed());
    if (out.title.isEmpty() || !link) return std::nullopt;
    out.link = *link;
    out.source = cleanFeedText(e.text[kSource].trimmed());
    // Some feeds repeat the source at the end of the title: "Yeni ilaç - Haber" with the source
    // "Haber" becomes "Yeni ilaç".
    const QString suffix = QStringLiteral(" - ") + out.source;
    if (!out.source.isEmpty() && out.title.endsWith(suffix))
        out.title = out.title.left(out.title.size() - suffix.size()).trimmed();
    QString date = e.text[kDate1].trimmed();
    // The fallback is used only when the preferred date is empty, not when it cannot be read. An
    // entry without a readable date is still kept.
    if (date.isEmpty()) date = e.text[kDate2].trimmed();
    out.date = parseFeedDate(date);
    return out;
}

// Day, month and time given with values that may lie outside their range: they roll over into
// the next unit as calendar arithmetic does.
std::optional<QDateTime> rolledOver(qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute,
                                    qint64 second, qint64 msec, const QTimeZone& zone, bool local) {
    // Keeps the year within what the conversion to int and the date arithmetic can take.
    if (year < -999999 || year > 999999) return std::nullopt;
    const qint64 msOfDay = ((hour * 60 + minute) * 60 + second) * 1000 + msec;
    // Whole days in the time move on to the date: 25:30 gives a carry of 1 and the time 01:30.
    const qint64 carry = msOfDay / 86400000;
    // Counting from 1 January avoids building an invalid date first. Month 13 of 2026 becomes
    // January 2027, and 31 February 2026 becomes 1 February plus 30 days, 3 March.
    const QDate date = QDate(int(year), 1, 1).addMonths(int(month - 1)).addDays(day - 1 + carry);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(msOfDay % 86400000));
    if (!date.isValid()) return std::nullopt;
    const QDateTime dt = local ? QDateTime(date, time) : QDateTime(date, time, zone);
    if (!dt.isValid()) return std::nullopt;
    return dt.toUTC();
}

std::optional<QDateTime> parseIso(const QString& text) {
    // The separators are optional, and the year gives digits back until month and day fit:
    // "20261006" ends up as 2026, 10 and 06. Both ends are anchored, so text around the date makes
    // the match fail and leaves it to the mail format.
    static const RE iso(
        QStringLiteral("^([+-]?[0-9]{4,6})-?([0-9]{2})-?([0-9]{2})"
                       "(?:[T ]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]+))?)?)?"
                       "( ?[zZ]| ?([-+])([0-9]{2})(?::?([0-9]{2}))?)?)?$"));
    const QRegularExpressionMatch m = iso.match(text);
    if (!m.hasMatch()) return std::nullopt;
    qint64 msec = 0;
    if (m.hasCaptured(7)) {
        // Milliseconds from the first three digits of the fraction.
        const QString fraction = (m.captured(7) + QStringLiteral("000")).left(3);
        msec = fraction.toLongLong();
    }
    const bool hasZone = m.hasCaptured(8);
    qint64 offsetSeconds = 0;
    // Group 9 is the sign, which is there only for a numeric offset; a "Z" leaves the offset at 0.
    if (m.hasCaptured(9)) {
        offsetSeconds = m.captured(10).toLongLong() * 3600 + m.captured(11).toLongLong() * 60;
        if (m.captured(9) == QLatin1String("-")) offsetSeconds = -offsetSeconds;
    }
    // Groups that took no part in the match convert to 0, so a bare date means midnight. Without a
    // zone the time is taken as local time.
    std::optional<QDateTime> dt =
        rolledOver(m.captured(1).toLongLong(), m.captured(2).toLongLong(), m.captured(3).toLongLong(),
                   m.captured(4).toLongLong(), m.captured(5).toLongLong(), m.captured(6).toLongLong(), msec,
                   QTimeZone::utc(), !hasZone);
    // The offset is how far the written time is ahead of UTC, hence the minus: 12:00+03:00 becomes
    // 09:00 UTC.
    if (dt && offsetSeconds) dt = dt->addSecs(-offsetSeconds);
    return dt;
}

std::optional<QDateTime> parseMailDate(const QString& text) {
    // The pattern is not anchored, so a leading weekday such as "Tue, " is passed over. Letters
    // after the first three of a month are ignored, which admits full English names.
    static const RE mail(QStringLiteral(
        "([0-9]{1,2})\\s+([A-Za-z]{3})[a-z]*\\s+([0-9]{4})\\s+([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?\\s*"
        "(GMT|UTC|UT|Z|[+-][0-9]{4})?"));
    const QRegularExpressionMatch m = mail.match(text);
    if (!m.hasMatch()) return std::nullopt;
    static const QStringList months{QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                    QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                    QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                    QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    const qsizetype month = months.indexOf(m.captured(2).toLower());
    if (month < 0) return std::nullopt;
    // The list index starts at 0, hence month + 1. Unlike in parseIso, a time without a zone is
    // taken as UTC here.
    std::optional<QDateTime> dt = rolledOver(
        m.captured(3).toLongLong(), month + 1, m.captured(1).toLongLong(), m.captured(4).toLongLong(),
        m.captured(5).toLongLong(), m.captured(6).toLongLong(), 0, QTimeZone::utc(), false);
    const QString zone = m.captured(7);
    // Only a signed offset shifts the time; "GMT" and the other names already mean UTC. With
    // "+0300" three hours are taken off.
    if (dt && zone.size() == 5 && (zone[0] == u'+' || zone[0] == u'-')) {
        const qint64 offset = zone.mid(1, 2).toLongLong() * 3600 + zone.mid(3, 2).toLongLong() * 60;
        dt = dt->addSecs(zone[0] == u'+' ? -offset : offset);
    }
    return dt;
}

}  // namespace

QString cleanFeedText(const QString& input) {
    static const RE decimal(QStringLiteral("&#([0-9]+);"));
    // Tags are dealt with before entities are decoded, so a "<" that comes out of "&lt;" is not
    // taken for mark-up.
    QString text = replaceTags(input, false);
    if (text.contains(u'&')) {
        // Must come first: text escaped twice, such as "&amp;quot;", becomes "&quot;" here and a
        // quotation mark in the next step.
        text.replace(QLatin1String("&amp;"), QLatin1String("&"));
        text.replace(QLatin1String("&quot;"), QLatin1String("\""));
        text.replace(QLatin1String("&apos;"), QLatin1String("'"));
        text.replace(QLatin1String("&lt;"), QLatin1String("<"));
        text.replace(QLatin1String("&gt;"), QLatin1String(">"));
        text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
        text.replace(QLatin1String("&#39;"), QLatin1String("'"));
        if (text.contains(QLatin1String("&#"))) {
            QString out;
            // End of the last reference handled; the text between it and the next one is copied
            // over as it stands.
            qsizetype last = 0;
            QRegularExpressionMatchIterator it = decimal.globalMatch(text);
            while (it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                out += QStringView(text).mid(last, m.capturedStart() - last);
                const QStringView digits = m.capturedView(1);
                // The highest code point, 1114111, has seven digits, so a longer number is refused
                // without converting it.
                bool ok = digits.size() <= 7;
                const uint code = ok ? digits.toUInt(&ok) : 0;
                // No character for 0, a surrogate or a number past the last plane: the
                // replacement character stands in, and the rest of the feed is still read.
                if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                    out += QChar(QChar::ReplacementCharacter);
                else
                    out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
                last = m.capturedEnd();
            }
            out += QStringView(text).mid(last);
            text = out;
        }
    }
    return collapseWhitespace(text);
}

std::optional<QDateTime> parseFeedDate(const QString& input) {
    const QString text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    // The strict ISO form is tried first; the mail pattern searches anywhere in the text and is
    // the looser of the two.
    if (std::optional<QDateTime> iso = parseIso(text)) return iso;
    return parseMailDate(text);
}

QList<FeedEntry> parseFeed(const QString& input) {
    // Declared before the reader, which only keeps a pointer to it, so that it is destroyed after
    // the reader.
    LiteralEntities literal;
    // Only leading white space stands in the reader's way (before an XML declaration); trailing
    // white space is allowed, and leaving it spares a copy of the whole feed.
    qsizetype start = 0;
    while (start < input.size() && input.at(start).isSpace()) ++start;
    QXmlStreamReader reader(withoutDoctype(start ? input.mid(start) : input));
    // Prefixes then stay part of the names and one the feed never declared is no error; localName
    // cuts them off.
    reader.setNamespaceProcessing(false);
    reader.setEntityResolver(&literal);

    std::vector<Frame> frames;
    std::vector<EntryState> open;  // entries whose element is still open
    std::vector<int> capturing;    // frames whose text is being collected
    std::vector<std::optional<FeedEntry>> slots;
    frames.reserve(64);

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartElement: {
                const QStringView local = localName(reader.qualifiedName());
                Frame frame;
                // frames.back() is the parent, as this element is pushed only further down. Only
                // direct children of an entry are looked at, so a title nested deeper inside an
                // entry is not mistaken for the entry's own.
                if (!frames.empty() && frames.back().entry >= 0) {
                    const int owner = frames.back().entry;
                    EntryState& e = open[size_t(owner)];
                    bool isLink = false;
                    const Field f = fieldFor(local, e.atom, isLink);
                    if (isLink && e.atom) {
                        // Atom: the first link whose rel is absent or "alternate" and whose href
                        // passes the link check.
                        const QXmlStreamAttributes attrs = reader.attributes();
                        const bool relOk = !attrs.hasAttribute(QLatin1String("rel")) ||
                                           attrs.value(QLatin1String("rel")) == u"alternate";
                        if (relOk && !e.atomLink && attrs.hasAttribute(QLatin1String("href")))
                            e.atomLink = safeHttpLink(attrs.value(QLatin1String("href")).toString());
                    } else if (f != kFieldCount && !e.seen[f]) {
                        // The first element for a field wins, even if it turns out empty; later
                        // ones are not collected and so cannot run into its text.
                        e.seen[f] = true;
                        frame.capture = f;
                        frame.owner = owner;
                        // The index this frame will have once it is pushed below.
                        capturing.push_back(int(frames.size()));
                    }
                }
                const bool rss = local == u"item";
                if (rss || local == u"entry") {
                    EntryState e;
                    e.atom = !rss;
                    // Reserving the place at the start tag keeps the result in document order,
                    // even if an entry nested in another closes first.
                    e.slot = qsizetype(slots.size());
                    slots.emplace_back();
                    frame.entry = int(open.size());
                    open.push_back(std::move(e));
                }
                frames.push_back(frame);
                break;
            }
            case QXmlStreamReader::Characters:
                // Text inside child elements is added as well: <title>A <b>B</b></title> collects
                // "A B". CDATA sections arrive through this case too.
                for (const int index : capturing) {
                    const Frame& f = frames[size_t(index)];
                    open[size_t(f.owner)].text[f.capture] += reader.text();
                }
                break;
            case QXmlStreamReader::EndElement: {
                const Frame frame = frames.back();
                frames.pop_back();
                // Elements close in the reverse order of opening, so the last index collected
                // belongs to this frame. The same holds for open.back() below.
                if (frame.capture >= 0) capturing.pop_back();
                if (frame.entry >= 0) {
                    slots[size_t(open.back().slot)] = finish(open.back());
                    open.pop_back();
                }
                break;
            }
            default:
                break;
        }
    }
    // An error also ends the loop above, so this check must come before the result is built. A
    // feed that breaks off halfway throws, and the entries read up to then are discarded.
    if (reader.hasError()) throw FeedFormatError(kFeedNotXmlMessage);
    QList<FeedEntry> out;
    out.reserve(qsizetype(slots.size()));
    for (std::optional<FeedEntry>& s : slots)
        if (s) out << std::move(*s);
    return out;
}

}  // namespace davo
