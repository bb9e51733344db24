/*
 * Turns the labelled notes of the knowledge base into interaction rules and keeps the result until
 * the content revision moves. A content item must first start with the marker, then sit in or
 * below an interaction menu; only then are its fields read into two folded sides, a severity and
 * an optional range. The rules are split by whether they carry a source, and the index stores both
 * lists together with the notes by id. Its accessors refresh before they answer, so the revision
 * check decides whether a call costs a rebuild or just a comparison.
 */
#include "clinical/interaction_rules.h"

#include <QRegularExpression>
#include <QtDebug>

#include "kb/content_repository.h"
#include "kb/content_revision.h"
#include "kb/menu_repository.h"
#include "utils/test_resets.h"
#include "utils/text_pattern.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

// A note has to begin with exactly this text; one with a blank or a line before it gives no rule.
const QString kMarker = QStringLiteral("§§LAB§§");
const QString kScopeLabel = QStringLiteral("Kapsam");
const QString kRiskLabel = QStringLiteral("Etkileşimin Şiddeti ve Risk Kategorisi");
const QString kToxicologyLabel = QStringLiteral("Etkileşimin Şiddeti ve Toksikolojik Önemi");
// Bounds the walk up the parents, so parent links that form a circle still end it. A node whose
// interaction menu lies more than 63 steps above it counts as out of scope.
constexpr int kMaxScopeNodes = 64;

// The labelled fields of a note: the first value of each label, continuation lines appended to it.
QHash<QString, QString> labelledFields(const QString& noteText) {
    QHash<QString, QString> values;
    std::optional<QString> current;
    const QStringList lines = noteText.split(QLatin1Char('\n'));
    // Starts at the second line because the first one carries the marker, so a field written on
    // the marker line is not read.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // Only the first bar separates label and value; further bars stay in the value. "Kapsam |
        // A ↔ B" gives the label "Kapsam" and the value "A ↔ B".
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            const QString label = line.left(bar).trimmed();
            if (!values.contains(label)) values.insert(label, line.mid(bar + 1).trimmed());
            current = label;
        } else if (current && !line.trimmed().isEmpty()) {
            // The label was inserted before it became current, so this finds an existing entry.
            // Text before the first label has no current label and is dropped, and so are blank
            // lines.
            QString& value = values[*current];
            value += QLatin1Char('\n') + line;
        }
    }
    return values;
}

// Cuts at the first separator only: "A + B + C" cut at " + " gives "A" and "B + C". None means the
// separator does not occur, which lets the caller try the next text.
std::optional<std::pair<QString, QString>> splitAt(const QString& text, const QString& separator) {
    const qsizetype at = text.indexOf(separator);
    if (at < 0) return std::nullopt;
    return std::make_pair(text.left(at), text.mid(at + separator.size()));
}

// The letters in the order they are written, not by severity; second is set only when the text
// names two.
struct SeverityLetters {
    QChar first;
    std::optional<QChar> second;
};

// Tries a letter at the very start, with or without "Kategori", before one after "Risk Faktörü"
// anywhere in the text. The closing lookahead rejects a letter that merely begins a word, so
// "Dikkat" is not read as D. A slash between two letters counts only in the leading form.
std::optional<SeverityLetters> severityLetters(const QString& text) {
    static const QRegularExpression lead = compileTextPattern(
        QStringLiteral("^(?:Kategori\\s+)?([XDCBA])(?:\\s*[-–/]\\s*([XDCBA]))?(?![\\p{L}])"));
    static const QRegularExpression risk =
        compileTextPattern(QStringLiteral("Risk Faktörü\\s+([XDCBA])(?:\\s*[-–]\\s*([XDCBA]))?(?![\\p{L}])"));
    for (const QRegularExpression* pattern : {&lead, &risk}) {
        const QRegularExpressionMatch m = pattern->match(text);
        if (!m.hasMatch()) continue;
        SeverityLetters letters{m.captured(1).at(0), std::nullopt};
        // The second group is optional, and taking the first character of an empty capture would
        // be out of range.
        if (m.capturedLength(2) > 0) letters.second = m.captured(2).at(0);
        return letters;
    }
    return std::nullopt;
}

// Both patterns capture only X, D, C, B or A, so the default branch stands for A.
InteractionSeverity severityOfLetter(QChar letter) {
    switch (letter.unicode()) {
        case 'X':
            return InteractionSeverity::x;
        case 'D':
            return InteractionSeverity::d;
        case 'C':
            return InteractionSeverity::c;
        case 'B':
            return InteractionSeverity::b;
        default:
            return InteractionSeverity::a;
    }
}

// The risk label wins whenever it is present, even with an empty value; the toxicology label is
// then not consulted.
std::optional<QString> severityTextOf(const QHash<QString, QString>& fields) {
    if (fields.contains(kRiskLabel)) return fields.value(kRiskLabel);
    if (fields.contains(kToxicologyLabel)) return fields.value(kToxicologyLabel);
    return std::nullopt;
}

// Looks for the two sides in the scope field, then in the note's title, then in the title of its
// menu node, and gives no rule when none of them can be split. A missing severity text does not
// drop the rule; it only leaves the severity unknown.
std::optional<InteractionRule> ruleOf(const ContentItem& item, const InteractionScope& scope) {
    const QHash<QString, QString> fields = labelledFields(item.noteText.value_or(QString()));
    std::optional<std::pair<QString, QString>> sides =
        splitAt(fields.value(kScopeLabel), QStringLiteral("↔"));
    // The blanks belong to the separator, so a name written as "A+B" stays in one piece.
    const QString plus = QStringLiteral(" + ");
    if (!sides) sides = splitAt(item.title, plus);
    if (!sides) sides = splitAt(scope.titleOf(item.menuNodeId), plus);
    if (!sides) return std::nullopt;
    const std::optional<QString> severityText = severityTextOf(fields);
    InteractionRule rule;
    rule.id = item.id;
    rule.title = item.title;
    // Severity and range are read from the same text and so agree: "D–X" gives the severity x and
    // the range "D–X".
    rule.severity = severityOfText(severityText);
    rule.sideA = foldSearch(sides->first);
    rule.sideB = foldSearch(sides->second);
    rule.source = item.source;
    rule.reviewStatus = item.reviewStatus;
    rule.severityRange = severityRangeOfText(severityText);
    return rule;
}

}  // namespace

InteractionScope::InteractionScope(const QList<MenuNode>& menus) {
    for (const MenuNode& node : menus) nodes_.insert(node.id, node);
}

// Not const because it fills the memo. Negative answers are kept too, and nothing is ever dropped,
// which holds because the nodes do not change after construction.
bool InteractionScope::inScope(const QString& nodeId) {
    if (nodeId.isEmpty()) return false;
    const auto known = memo_.constFind(nodeId);
    if (known != memo_.constEnd()) return *known;
    ++walks_;
    const bool answer = walk(nodeId);
    memo_.insert(nodeId, answer);
    return answer;
}

QString InteractionScope::titleOf(const QString& nodeId) const {
    const auto it = nodes_.constFind(nodeId);
    return it == nodes_.constEnd() ? QString() : it->title;
}

// Tests the node itself before its parents, so a note placed directly on an interaction menu is in
// scope.
bool InteractionScope::walk(QString id) const {
    for (int seen = 0; seen < kMaxScopeNodes; ++seen) {
        const auto it = nodes_.constFind(id);
        if (it == nodes_.constEnd()) return false;
        if (interactionMenuTitles().contains(it->title)) return true;
        if (!it->parentId) return false;
        id = *it->parentId;
    }
    return false;
}

bool InteractionRule::isSourced() const {
    return source && !source->trimmed().isEmpty();
}

const QStringList& interactionMenuTitles() {
    // Compared as whole strings with the menu titles, so spacing, hyphens and Turkish capitals
    // must match exactly; a renamed menu loses its rules.
    static const QStringList titles{
        QStringLiteral("İLAÇ - İLAÇ ETKİLEŞİMLERİ"),
        QStringLiteral("ALKOL - İLAÇ ETKİLEŞİMLERİ"),
        QStringLiteral("İLAÇ - BESİN ETKİLEŞİMLERİ"),
        QStringLiteral("İLAÇ - HASTALIK ETKİLEŞİMLERİ"),
    };
    return titles;
}

// Letters take precedence over words; "Majör" and "Orta" are looked at only when no letter was
// read, and only at the start of the trimmed text.
InteractionSeverity severityOfText(const std::optional<QString>& text) {
    const QString trimmed = text.value_or(QString()).trimmed();
    if (const auto letters = severityLetters(trimmed)) {
        InteractionSeverity severity = severityOfLetter(letters->first);
        if (letters->second) {
            const InteractionSeverity other = severityOfLetter(*letters->second);
            // The more severe of two letters counts, and a lower position is more severe: for
            // "C–D" the positions are 2 and 1, so the result is d.
            if (severityPosition(other) < severityPosition(severity)) severity = other;
        }
        return severity;
    }
    if (trimmed.startsWith(QStringLiteral("Majör"))) return InteractionSeverity::d;
    if (trimmed.startsWith(QStringLiteral("Orta"))) return InteractionSeverity::c;
    return InteractionSeverity::unknown;
}

std::optional<QString> severityRangeOfText(const std::optional<QString>& text) {
    const auto letters = severityLetters(text.value_or(QString()).trimmed());
    if (!letters || !letters->second || *letters->second == letters->first) return std::nullopt;
    // Rises in severity, the reverse of the enum, so the smaller index is the milder letter. "X-D"
    // has the indexes 4 and 3, is swapped, and comes out as "D–X".
    static const QString order = QStringLiteral("ABCDX");
    QChar low = letters->first, high = *letters->second;
    if (order.indexOf(low) > order.indexOf(high)) std::swap(low, high);
    return QString(low) + QStringLiteral("–") + QString(high);
}

QList<InteractionRule> buildInteractionRules(const QList<MenuNode>& menus,
                                             const QList<ContentItem>& contents) {
    InteractionScope scope(menus);
    QList<InteractionRule> rules;
    for (const ContentItem& item : contents) {
        // Checked before the scope so that ordinary contents cost no walk up the menus.
        if (!item.noteText.value_or(QString()).startsWith(kMarker)) continue;
        if (!scope.inScope(item.menuNodeId)) continue;
        if (auto rule = ruleOf(item, scope)) rules << std::move(*rule);
    }
    return rules;
}

std::pair<QList<InteractionRule>, QList<InteractionRule>> buildInteractionRuleSet(
    const QList<MenuNode>& menus, const QList<ContentItem>& contents) {
    std::pair<QList<InteractionRule>, QList<InteractionRule>> split;
    // The returned list lives until the loop ends, so its rules can be moved out instead of
    // copied.
    for (InteractionRule& rule : buildInteractionRules(menus, contents))
        (rule.isSourced() ? split.first : split.second) << std::move(rule);
    return split;
}

InteractionIndex& InteractionIndex::instance() {
    static InteractionIndex index;
    return index;
}

void InteractionIndex::refresh() {
    // Read before the content is loaded: if the revision moves during the load, the older key is
    // stored and the next call rebuilds.
    const quint64 key = ContentRevision::current();
    if (sourced_ && key_ == key) return;
    try {
        Content content;
        if (source_) {
            content = source_();
        } else {
            content.menus = *MenuRepository::all();
            content.contents = *ContentRepository::all();
        }
        auto [sourced, unsourced] = buildInteractionRuleSet(content.menus, content.contents);
        QHash<QString, ContentItem> notes;
        // Holds all contents, not just those that became rules; of two items with the same id the
        // later one stays.
        for (const ContentItem& item : content.contents) notes.insert(item.id, item);
        // Everything that builds from the content is done by now, so an exception there leaves the
        // old lists in place. The new list gets its own shared pointer, and callers holding the
        // old one keep it unchanged.
        sourced_ = std::make_shared<const QList<InteractionRule>>(std::move(sourced));
        unsourced_ = std::make_shared<const QList<InteractionRule>>(std::move(unsourced));
        notesById_ = std::move(notes);
        key_ = key;
    } catch (const std::exception& e) {
        qWarning("Etkileşim kuralları oluşturulamadı: %s", e.what());
        keepAfterFailure();
    } catch (...) {
        keepAfterFailure();
    }
}

// The key stays, so the next call tries again; rules already built stay in use.
void InteractionIndex::keepAfterFailure() {
    // Gives callers an empty list instead of a null pointer when the very first build fails.
    if (!sourced_) sourced_ = std::make_shared<const QList<InteractionRule>>();
}

InteractionIndex::RuleList InteractionIndex::rules() {
    refresh();
    return sourced_;
}

InteractionIndex::RuleList InteractionIndex::unsourced() {
    refresh();
    return unsourced_;
}

// Looks in the current notes, so a rule kept from an older list may find a changed note or none.
std::optional<ContentItem> InteractionIndex::noteFor(const InteractionRule& rule) {
    refresh();
    const auto it = notesById_.constFind(rule.id);
    if (it == notesById_.constEnd()) return std::nullopt;
    return *it;
}

// Does not discard what is already built. Call resetForTests first and then this, since the reset
// also clears the source.
void InteractionIndex::setContentSourceForTests(ContentSource source) {
    source_ = std::move(source);
}

void InteractionIndex::resetForTests() {
    // A null list makes the next refresh rebuild whatever the revision is.
    sourced_.reset();
    unsourced_ = std::make_shared<const QList<InteractionRule>>();
    key_.reset();
    notesById_.clear();
    source_ = nullptr;
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { InteractionIndex::instance().resetForTests(); });
}  // namespace

}  // namespace davo
