#include "clinical/drug_identity.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <memory>

#include "clinical/interaction_tables.h"
#include "drugs/paid_drug.h"
#include "utils/text_pattern.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

constexpr qsizetype kSideMemoLimit = 20000;

struct PreparedSide {
    QString classText;
    QString nameText;
    QStringList nameWords;
};
using PreparedSidePtr = std::shared_ptr<const PreparedSide>;

struct Memos {
    QHash<QString, QString> canon;  // never emptied: bounded by the words ever seen
    QHash<QString, QString> transform;
    QHash<QString, PreparedSidePtr> side;
};

Memos& memos() {
    static Memos m;
    return m;
}

QString canonUncached(const QString& word) {
    if (word.size() < 5 || word.startsWith(QLatin1Char('@'))) return word;
    for (QChar c : word)
        if (c.isDigit()) return word;
    QString s = word;
    s.replace(QStringLiteral("ph"), QStringLiteral("f"));
    s.replace(QStringLiteral("th"), QStringLiteral("t"));
    s.replace(QStringLiteral("ch"), QStringLiteral("k"));
    s.replace(QStringLiteral("qu"), QStringLiteral("k"));
    QString out;
    out.reserve(s.size() + 2);
    auto put = [&out](QChar c) {
        if (out.isEmpty() || out.back() != c) out += c;
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
        const bool soft = next == QLatin1Char('e') || next == QLatin1Char('i') || next == QLatin1Char('y');
        switch (s[i].unicode()) {
            case 'c':
                put(QLatin1Char(soft ? 's' : 'k'));
                break;
            case 'g':
                put(QLatin1Char(soft ? 'j' : 'g'));
                break;
            case 'x':
                put(QLatin1Char('k'));
                put(QLatin1Char('s'));
                break;
            case 'q':
                put(QLatin1Char('k'));
                break;
            case 'y':
                put(QLatin1Char('i'));
                break;
            case 'z':
                put(QLatin1Char('s'));
                break;
            case 'd':
                put(QLatin1Char('t'));
                break;
            case 'w':
                put(QLatin1Char('v'));
                break;
            default:
                put(s[i]);
        }
    }
    if (out.size() > 4 && out.endsWith(QLatin1Char('e'))) out.chop(1);
    if (out == QLatin1String("kolkisin")) return QStringLiteral("kolsisin");
    return out;
}

QSet<QString> canonSet(const QStringList& words) {
    QSet<QString> out;
    for (const QString& w : words) out.insert(canonDrugWord(w));
    return out;
}

struct WordSets {
    QSet<QString> salt, nonIdentity, phraseHeads, minerals;
    QStringList keepers;  // canonical prefixes that keep a mineral word
};

const WordSets& wordSets() {
    static const WordSets sets = [] {
        const IdentityWords& w = interaction_tables::identityWords();
        WordSets s{
            canonSet(w.salt), canonSet(w.nonIdentity), canonSet(w.phraseHeads), canonSet(w.minerals), {}};
        for (const QString& k : w.mineralKeepers) s.keepers << canonDrugWord(k);
        return s;
    }();
    return sets;
}

QList<std::pair<QRegularExpression, QString>> compiledPhrases() {
    QList<std::pair<QRegularExpression, QString>> out;
    for (const QualifiedPhrase& p : interaction_tables::qualifiedPhrases())
        out.append({compileTextPattern(p.pattern), p.tag});
    return out;
}

// A side text, class key or multi-word keyword in its one canonical spelling, with a blank on
// each side.
QString transform(const QString& text) {
    Memos& m = memos();
    const auto known = m.transform.constFind(text);
    if (known != m.transform.constEnd()) return *known;
    static const QList<std::pair<QRegularExpression, QString>> phrases = compiledPhrases();
    const QString blank = QStringLiteral(" ");
    QString s = blank + foldSearch(text) + blank;
    for (const auto& [abbreviation, expansion] : interaction_tables::abbreviations()) {
        const QString needle = blank + abbreviation + blank;
        if (s.contains(needle)) s.replace(needle, blank + abbreviation + blank + expansion + blank);
    }
    for (const auto& [pattern, tag] : phrases) s.replace(pattern, tag);
    QStringList words = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& w : words) w = canonDrugWord(w);
    const QString out = blank + words.join(QLatin1Char(' ')) + blank;
    m.transform.insert(text, out);
    return out;
}

// The class keys that keep a blank after the transform; they are cut out of a side's name words.
const QStringList& multiWordClassKeys() {
    static const QStringList keys = [] {
        QStringList out;
        for (const AtcClassRow& row : interaction_tables::atcClassRows())
            for (const QString& key : row.keys) {
                const QString t = transform(key).trimmed();
                if (t.contains(QLatin1Char(' ')) && !out.contains(t)) out << t;
            }
        return out;
    }();
    return keys;
}

bool keepsMineral(const QString& next, const WordSets& sets) {
    if (next.size() < 5 || sets.salt.contains(next) || sets.minerals.contains(next)) return true;
    for (const QString& prefix : sets.keepers)
        if (next.startsWith(prefix)) return true;
    return false;
}

PreparedSidePtr prepareSide(const QString& side) {
    Memos& m = memos();
    const auto known = m.side.constFind(side);
    if (known != m.side.constEnd()) return *known;
    auto prepared = std::make_shared<PreparedSide>();
    prepared->classText = transform(side);
    QString names = prepared->classText;
    for (const QString& key : multiWordClassKeys())
        names.replace(QLatin1Char(' ') + key, QStringLiteral(" "));
    QStringList words;
    for (const QString& w : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!w.startsWith(QLatin1Char('@'))) words << w;
    const WordSets& sets = wordSets();
    for (qsizetype i = 0; i < words.size(); ++i) {
        const bool dropped =
            sets.minerals.contains(words[i]) && i + 1 < words.size() && !keepsMineral(words[i + 1], sets);
        if (!dropped) prepared->nameWords << words[i];
    }
    prepared->nameText = QLatin1Char(' ') + prepared->nameWords.join(QLatin1Char(' ')) + QLatin1Char(' ');
    // The transforms go with the sides, so both stay bounded.
    if (m.side.size() > kSideMemoLimit) {
        m.side.clear();
        m.transform.clear();
    }
    m.side.insert(side, prepared);
    return prepared;
}

QStringList withSpellingAliases(const QStringList& keys) {
    QStringList out;
    auto add = [&out](const QString& k) {
        if (!out.contains(k)) out << k;
    };
    for (const QString& k : keys) {
        add(k);
        if (k.contains(QLatin1Char('w'))) add(QString(k).replace(QLatin1Char('w'), QLatin1Char('v')));
        if (k.contains(QLatin1Char('v'))) add(QString(k).replace(QLatin1Char('v'), QLatin1Char('w')));
    }
    return out;
}

bool isTopicalAtc(const QString& code) {
    if (code.isEmpty()) return false;
    static const QStringList topical{"D", "M02", "S02", "S03", "A01A", "C05BA"};
    static const QStringList systemic{"D01B", "D05B", "D10B", "D11AH", "D11AX"};
    auto startsWithAny = [&code](const QStringList& prefixes) {
        return std::any_of(prefixes.begin(), prefixes.end(),
                           [&code](const QString& p) { return code.startsWith(p); });
    };
    return startsWithAny(topical) && !startsWithAny(systemic);
}

bool mostSevereFirst(InteractionSeverity a, const QString& titleA, InteractionSeverity b,
                     const QString& titleB) {
    if (a != b) return severityPosition(a) < severityPosition(b);
    return titleA < titleB;
}

}  // namespace

QString canonDrugWord(const QString& word) {
    Memos& m = memos();
    const auto known = m.canon.constFind(word);
    if (known != m.canon.constEnd()) return *known;
    const QString out = canonUncached(word);
    m.canon.insert(word, out);
    return out;
}

std::optional<QString> substanceKeyword(const QString& component) {
    const QStringList words = foldSearch(component).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const WordSets& sets = wordSets();
    QStringList strong;
    for (const QString& w : words)
        if (w.size() >= 5 && !sets.nonIdentity.contains(canonDrugWord(w))) strong << w;
    if (strong.isEmpty()) return std::nullopt;
    QString chosen = strong.first();
    for (const QString& w : strong)
        if (!sets.salt.contains(canonDrugWord(w))) {
            chosen = w;
            break;
        }
    if (!sets.phraseHeads.contains(canonDrugWord(chosen))) return chosen;
    QStringList phrase;
    for (const QString& w : words) {
        const QString c = canonDrugWord(w);
        if (!sets.salt.contains(c) && !sets.nonIdentity.contains(c)) phrase << w;
    }
    if (phrase.size() < 2) return std::nullopt;
    return phrase.join(QLatin1Char(' '));
}

DrugIdentity identityOf(const std::optional<QString>& substance, const std::optional<QString>& atc,
                        const std::optional<QString>& group, const QString& name) {
    static const QRegularExpression separator =
        compileTextPattern(QStringLiteral("[+,;/]|\\s(?:ve|and)\\s"), PatternCase::insensitive);
    DrugIdentity identity;
    identity.name = name;
    const QString code = atc.value_or(QString()).trimmed().toUpper();
    QStringList keywords;
    if (!code.startsWith(QStringLiteral("B05BA")) && !code.startsWith(QStringLiteral("B05D"))) {
        for (const QString& component : substance.value_or(QString()).split(separator))
            if (const auto keyword = substanceKeyword(component); keyword && !keywords.contains(*keyword))
                keywords << *keyword;
    }
    if (!code.isEmpty()) {
        for (const AtcClassRow& row : interaction_tables::atcClassRows()) {
            if (!code.startsWith(row.prefix)) continue;
            if (row.prefix == QLatin1String("N05A") && code.startsWith(QStringLiteral("N05AN"))) continue;
            for (const QString& key : row.keys)
                if (!identity.classKeys.contains(key)) identity.classKeys << key;
        }
    }
    identity.substanceKeys = withSpellingAliases(keywords);
    const QString trimmedGroup = group.value_or(QString()).trimmed();
    if (!trimmedGroup.isEmpty()) identity.groupKey = trimmedGroup;
    identity.topical = isTopicalAtc(code);
    return identity;
}

DrugIdentity identityOf(const PaidDrug& drug) {
    return identityOf(drug.activeSubstance, drug.atc, drug.equivalentGroup, drug.name);
}

DrugIdentity DrugIdentity::free(const QString& text) {
    DrugIdentity identity;
    identity.name = text.trimmed();
    const QString folded = foldSearch(text);
    if (!folded.isEmpty()) {
        identity.substanceKeys = withSpellingAliases({folded});
        identity.classKeys = {folded};
    }
    return identity;
}

DrugIdentity DrugIdentity::alcohol() {
    DrugIdentity identity;
    identity.name = QStringLiteral("Alkol");
    identity.substanceKeys = {QStringLiteral("alkol"), QStringLiteral("etanol")};
    identity.classKeys = {QStringLiteral("alkol")};
    return identity;
}

IdentityMatcher::IdentityMatcher(const DrugIdentity& identity) : topical_(identity.topical) {
    if (topical_) return;
    for (const QString& key : identity.classKeys) {
        if (key.size() < 3) continue;
        const QString t = transform(key).trimmed();
        // A key that folds to nothing would be found in every side.
        if (!t.isEmpty()) classNeedles_ << QLatin1Char(' ') + t;
    }
    const WordSets& sets = wordSets();
    for (const QString& key : identity.substanceKeys) {
        if (key.size() < 4) continue;
        const QString r = key.contains(QLatin1Char(' ')) ? transform(key).trimmed() : canonDrugWord(key);
        if (r.isEmpty()) continue;
        const bool phrase = r.contains(QLatin1Char(' '));
        names_.append({phrase ? QLatin1Char(' ') + r : r, phrase, sets.minerals.contains(r)});
    }
}

bool IdentityMatcher::matches(const QString& side) const {
    if (topical_) return false;
    const PreparedSidePtr prepared = prepareSide(side);
    for (const QString& needle : classNeedles_)
        if (prepared->classText.contains(needle)) return true;
    for (const NameKey& key : names_) {
        if (key.phrase) {
            if (prepared->nameText.contains(key.text)) return true;
            continue;
        }
        for (const QString& word : prepared->nameWords) {
            if (word == key.text) return true;
            if (key.mineral) continue;
            if (key.text.size() >= 6 && word.startsWith(key.text)) return true;
            if (word.size() >= 7 && key.text.startsWith(word)) return true;
        }
    }
    return false;
}

bool identityMatchesSide(const DrugIdentity& identity, const QString& side) {
    return IdentityMatcher(identity).matches(side);
}

QList<InteractionRule> rulesForDrug(const DrugIdentity& identity, const QList<InteractionRule>& rules) {
    const IdentityMatcher matcher(identity);
    QList<InteractionRule> out;
    for (const InteractionRule& rule : rules)
        if (matcher.matches(rule.sideA) || matcher.matches(rule.sideB)) out << rule;
    std::stable_sort(out.begin(), out.end(), [](const InteractionRule& a, const InteractionRule& b) {
        return mostSevereFirst(a.severity, a.title, b.severity, b.title);
    });
    return out;
}

QList<InteractionHit> checkInteractions(const QList<DrugIdentity>& identities,
                                        const QList<InteractionRule>& rules) {
    const qsizetype n = identities.size();
    QList<InteractionHit> hits;
    if (n < 2) return hits;
    std::vector<IdentityMatcher> matchers;
    matchers.reserve(static_cast<size_t>(n));
    for (const DrugIdentity& identity : identities) matchers.emplace_back(identity);
    // Which entries match each rule's sides, rule by rule; the pairs are then walked in list order.
    std::vector<std::vector<char>> onA(static_cast<size_t>(rules.size())),
        onB(static_cast<size_t>(rules.size()));
    for (qsizetype r = 0; r < rules.size(); ++r) {
        auto& a = onA[static_cast<size_t>(r)];
        auto& b = onB[static_cast<size_t>(r)];
        a.resize(static_cast<size_t>(n));
        b.resize(static_cast<size_t>(n));
        for (qsizetype i = 0; i < n; ++i) {
            a[static_cast<size_t>(i)] = matchers[static_cast<size_t>(i)].matches(rules[r].sideA);
            b[static_cast<size_t>(i)] = matchers[static_cast<size_t>(i)].matches(rules[r].sideB);
        }
    }
    for (qsizetype i = 0; i < n; ++i)
        for (qsizetype j = i + 1; j < n; ++j) {
            QSet<QString> seen;
            const auto si = static_cast<size_t>(i), sj = static_cast<size_t>(j);
            for (qsizetype r = 0; r < rules.size(); ++r) {
                const auto& a = onA[static_cast<size_t>(r)];
                const auto& b = onB[static_cast<size_t>(r)];
                if (!((a[si] && b[sj]) || (a[sj] && b[si]))) continue;
                if (seen.contains(rules[r].id)) continue;
                seen.insert(rules[r].id);
                hits.append({identities[i], identities[j], rules[r]});
            }
        }
    std::stable_sort(hits.begin(), hits.end(), [](const InteractionHit& a, const InteractionHit& b) {
        return mostSevereFirst(a.rule.severity, a.rule.title, b.rule.severity, b.rule.title);
    });
    return hits;
}

int preparedSideMemoSize() {
    return static_cast<int>(memos().side.size());
}

void clearDrugWordMemos() {
    Memos& m = memos();
    m.canon.clear();
    m.transform.clear();
    m.side.clear();
}

}  // namespace davo
