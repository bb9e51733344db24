/*
 * Turns products and typed names into drug identities and finds the interaction rules whose
 * free-text sides name them. Both the keys of an identity and the side texts are brought into one
 * canonical spelling, so that Turkish and English forms meet; the comparison works only while both
 * go through the same steps. A side is prepared once into a text for class keys and a list of
 * words for substance keys, and a matcher holds the keys of one identity ready for many sides.
 * Canonical words, transformed texts and prepared sides are kept in shared memos without a lock,
 * so calls must not overlap across threads.
 */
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

// A rule side in its canonical spelling: the text class keys are sought in, and the words (and
// their text) substance keys are compared with.
struct PreparedSide {
    QString classText;
    QString nameText;
    QStringList nameWords;
};

namespace {

// Checked before an insert, so the side memo can reach 20,001 entries; the next new side empties
// it and starts again at one.
constexpr qsizetype kSideMemoLimit = 20000;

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

// Reduces a folded word to a rough phonetic form, so that "amoxicillin" and "amoksisilin" both
// give "amoksisilin": x becomes ks, c before i becomes s and the double l shrinks to one. Words
// under five letters, words with a digit and tags starting with '@' are returned unchanged.
QString canonUncached(const QString& word) {
    if (word.size() < 5 || word.startsWith(QLatin1Char('@'))) return word;
    for (QChar c : word)
        if (c.isDigit()) return word;
    QString s = word;
    // Letter pairs go before the single letters. In the loop below the c of "ch" would become k by
    // itself and leave the h behind, and "quinidine" would keep its u and no longer meet
    // "kinidin".
    s.replace(QStringLiteral("ph"), QStringLiteral("f"));
    s.replace(QStringLiteral("th"), QStringLiteral("t"));
    s.replace(QStringLiteral("ch"), QStringLiteral("k"));
    s.replace(QStringLiteral("qu"), QStringLiteral("k"));
    QString out;
    out.reserve(s.size() + 2);
    // Compares with the last letter written, not the last one read, so letters that become equal
    // only through the mapping also merge: "dt" gives a single t.
    auto put = [&out](QChar c) {
        if (out.isEmpty() || out.back() != c) out += c;
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
        // Looks at the next letter before it is mapped, which is why y is listed beside i although
        // it is written as i afterwards.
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
    // Drops the English ending: "quinidine" has become "kinitine" here and ends as "kinitin", the
    // same as "kinidin".
    if (out.size() > 4 && out.endsWith(QLatin1Char('e'))) out.chop(1);
    // The general rules turn "colchicine" into "kolkisin", because "ch" gives k, while the form
    // "kolsisin" stays as it is. This line joins the two.
    if (out == QLatin1String("kolkisin")) return QStringLiteral("kolsisin");
    return out;
}

QSet<QString> canonSet(const QStringList& words) {
    QSet<QString> out;
    for (const QString& w : words) out.insert(canonDrugWord(w));
    return out;
}

struct WordSets {
    QSet<QString> salt, nonIdentity, classWording, phraseHeads, minerals;
    QStringList keepers;  // canonical prefixes that keep a mineral word
};

// The word lists are stored in canonical spelling, so every lookup must pass a canonical word; a
// raw folded word could miss its entry.
const WordSets& wordSets() {
    static const WordSets sets = [] {
        const IdentityWords& w = interaction_tables::identityWords();
        WordSets s{canonSet(w.salt),        canonSet(w.nonIdentity), canonSet(w.classWording),
                   canonSet(w.phraseHeads), canonSet(w.minerals),    {}};
        for (const QString& k : w.mineralKeepers) s.keepers << canonDrugWord(k);
        return s;
    }();
    return sets;
}

struct CompiledPhrases {
    QList<std::pair<QRegularExpression, QString>> phrases;
    // All patterns as one alternation: one test tells whether any replacement has work to do.
    QRegularExpression any;
};

// Each pattern is wrapped in its own group before joining, so that an alternative inside one
// pattern stays within that pattern. The list keeps the table order, in which the replacements are
// later applied.
CompiledPhrases compiledPhrases() {
    CompiledPhrases out;
    QStringList alternatives;
    for (const QualifiedPhrase& p : interaction_tables::qualifiedPhrases()) {
        out.phrases.append({compileTextPattern(p.pattern), p.tag});
        alternatives << QStringLiteral("(?:") + p.pattern + QLatin1Char(')');
    }
    out.any = compileTextPattern(alternatives.join(QLatin1Char('|')));
    return out;
}

// The abbreviations as the blank-bounded needles a transformed text is searched for, with the text
// each is replaced by; made once, not for every text.
struct AbbreviationNeedle {
    QString needle;
    QString replacement;
};

const QList<AbbreviationNeedle>& abbreviationNeedles() {
    static const QList<AbbreviationNeedle> needles = [] {
        QList<AbbreviationNeedle> out;
        const QString blank = QStringLiteral(" ");
        // The replacement repeats the abbreviation before its expansion, so a text can still be
        // found by either. The blanks keep an abbreviation from being found inside a longer word.
        for (const auto& [abbreviation, expansion] : interaction_tables::abbreviations())
            out.append({blank + abbreviation + blank, blank + abbreviation + blank + expansion + blank});
        return out;
    }();
    return needles;
}

// The order of the steps matters: folding first, then abbreviations, so that the phrase patterns
// also see the expansions, and canonical spelling last, because it changes the letters the
// patterns look for. The added outer blanks let the first and last word match a blank-bounded
// needle.
QString transformUncached(const QString& text) {
    static const CompiledPhrases phrases = compiledPhrases();
    const QString blank = QStringLiteral(" ");
    QString s = blank + foldSearch(text) + blank;
    for (const AbbreviationNeedle& a : abbreviationNeedles())
        if (s.contains(a.needle)) s.replace(a.needle, a.replacement);
    if (phrases.any.match(s).hasMatch())
        for (const auto& [pattern, tag] : phrases.phrases) s.replace(pattern, tag);
    QStringList words = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& w : words) w = canonDrugWord(w);
    return blank + words.join(QLatin1Char(' ')) + blank;
}

// A side text, class key or multi-word keyword in its one canonical spelling, with a blank on
// each side.
QString transform(const QString& text) {
    Memos& m = memos();
    const auto known = m.transform.constFind(text);
    if (known != m.transform.constEnd()) return *known;
    const QString out = transformUncached(text);
    m.transform.insert(text, out);
    return out;
}

// The class keys that keep a blank after the transform, each after a blank; they are cut out of a
// side's name words.
const QStringList& multiWordClassNeedles() {
    static const QStringList needles = [] {
        QStringList out;
        for (const AtcClassRow& row : interaction_tables::atcClassRows())
            for (const QString& key : row.keys) {
                // Judged after the transform, since a key of several words may shrink to one tag
                // and a one-word key may grow by its expansion. The needle has no closing blank,
                // so it also matches where the last word carries a suffix.
                const QString t = transform(key).trimmed();
                if (t.contains(QLatin1Char(' ')) && !out.contains(QLatin1Char(' ') + t))
                    out << QLatin1Char(' ') + t;
            }
        return out;
    }();
    return needles;
}

// Tells whether a mineral word names the substance itself or merely qualifies the word after it.
// It stays before a short word, a salt word, another mineral or a word with a keeper prefix;
// before any other word the caller drops it. `next` must already be canonical.
bool keepsMineral(const QString& next, const WordSets& sets) {
    if (next.size() < 5 || sets.salt.contains(next) || sets.minerals.contains(next)) return true;
    for (const QString& prefix : sets.keepers)
        if (next.startsWith(prefix)) return true;
    return false;
}

// Builds the two views of a side that the matcher reads. The result is shared, so a caller can go
// on using it after the memo has been emptied.
PreparedSidePtr prepareSide(const QString& side) {
    Memos& m = memos();
    const auto known = m.side.constFind(side);
    if (known != m.side.constEnd()) return *known;
    auto prepared = std::make_shared<PreparedSide>();
    // The side memo keeps the transformed text; the transform memo need not hold it too.
    const auto transformed = m.transform.constFind(side);
    // The text is copied out of the memo at once, because building the class needles further down
    // may insert into the same memo and make the iterator invalid.
    prepared->classText = transformed != m.transform.constEnd() ? *transformed : transformUncached(side);
    // The class phrases are cut from a copy: `classText` must keep them for the class keys, while
    // the words of a class name must not be taken for substance names.
    QString names = prepared->classText;
    for (const QString& needle : multiWordClassNeedles())
        if (names.contains(needle)) names.replace(needle, QStringLiteral(" "));
    QStringList words;
    for (const QString& w : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!w.startsWith(QLatin1Char('@'))) words << w;
    const WordSets& sets = wordSets();
    for (qsizetype i = 0; i < words.size(); ++i) {
        // A mineral at the end of the side has no following word and is kept. The test looks at
        // the full word list, so an earlier drop does not change what counts as the next word.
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

// The key itself comes before its aliases, which matters to callers that use just the first few
// keys. "warfarin" gives "warfarin" and "varfarin"; a key with neither letter gives itself alone.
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

// The systemic prefixes are exceptions to the topical ones: "D01BA02" starts with "D" but also
// with "D01B" and is therefore not topical. An empty code counts as not topical. The code must be
// trimmed and in capitals, as identityOf passes it.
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

// The common order of rules and hits, where a smaller severity position comes first. Callers use a
// stable sort, so entries equal in both severity and title keep the order they were found in.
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

// Picks the first word of five letters or more that is neither a salt nor a non-identity word. The
// result keeps the folded spelling and not the canonical one, so it can also serve as a search
// term.
std::optional<QString> substanceKeyword(const QString& component) {
    const QStringList words = foldSearch(component).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const WordSets& sets = wordSets();
    // A WHO class wording ("combinations excl. psycholeptics", "diuretics") names no substance,
    // least of all the class it excludes.
    for (const QString& w : words)
        if (sets.classWording.contains(canonDrugWord(w))) return std::nullopt;
    QStringList strong;
    for (const QString& w : words)
        if (w.size() >= 5 && !sets.nonIdentity.contains(canonDrugWord(w))) strong << w;
    if (strong.isEmpty()) return std::nullopt;
    // If all the strong words are salt words, the first of them stays as the keyword.
    QString chosen = strong.first();
    for (const QString& w : strong)
        if (!sets.salt.contains(canonDrugWord(w))) {
            chosen = w;
            break;
        }
    // A phrase head is too general to stand alone, so the remaining words go with it, short ones
    // included: in "d vitamini" the "d" is too short to be chosen itself but belongs to the
    // phrase. If no second word is left, there is no keyword.
    if (!sets.phraseHeads.contains(canonDrugWord(chosen))) return chosen;
    QStringList phrase;
    for (const QString& w : words) {
        const QString c = canonDrugWord(w);
        if (!sets.salt.contains(c) && !sets.nonIdentity.contains(c)) phrase << w;
    }
    if (phrase.size() < 2) return std::nullopt;
    return phrase.join(QLatin1Char(' '));
}

// Splits the substance text into components and takes a keyword from each, then adds the keys of
// every class row whose prefix starts the ATC code. The two words among the separators need white
// space on both sides, so a name that merely contains "ve" is not split. Without a substance, code
// and group the identity has a name but nothing to match with.
DrugIdentity identityOf(const std::optional<QString>& substance, const std::optional<QString>& atc,
                        const std::optional<QString>& group, const QString& name) {
    static const QRegularExpression separator =
        compileTextPattern(QStringLiteral("[+,;/]|\\s(?:ve|and)\\s"), PatternCase::insensitive);
    DrugIdentity identity;
    identity.name = name;
    const QString code = atc.value_or(QString()).trimmed().toUpper();
    QStringList keywords;
    // For codes under these two prefixes the substance text is not used; such a product can match
    // through its class keys alone.
    if (!code.startsWith(QStringLiteral("B05BA")) && !code.startsWith(QStringLiteral("B05D"))) {
        for (const QString& component : substance.value_or(QString()).split(separator))
            if (const auto keyword = substanceKeyword(component); keyword && !keywords.contains(*keyword))
                keywords << *keyword;
    }
    if (!code.isEmpty()) {
        // All the rows that fit are used, not just the longest prefix, so a code can collect keys
        // from a broad and a narrow class. The exception below keeps the keys of the N05A row away
        // from N05AN codes.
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

// The folded entry serves as substance key and class key at once, because a typed text may name
// either. It is not split at separators. A blank entry gets no keys and so matches no side.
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

// Lengths are tested on the raw keys: a class key needs three characters and a substance key four,
// since shorter ones would turn up in unrelated text. For a topical identity the lists stay empty.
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
        // A key of several words takes the same path as a side text, abbreviations and phrase tags
        // included, or it could not be found there. Whether it is a phrase is decided after this
        // step, when the blanks that remain are known.
        const QString r = key.contains(QLatin1Char(' ')) ? transform(key).trimmed() : canonDrugWord(key);
        if (r.isEmpty()) continue;
        const bool phrase = r.contains(QLatin1Char(' '));
        names_.append({phrase ? QLatin1Char(' ') + r : r, phrase, sets.minerals.contains(r)});
    }
}

bool IdentityMatcher::matches(const QString& side) const {
    if (topical_) return false;
    return matches(*prepareSide(side));
}

// Class needles start with a blank but are open at the end: " statin" is found in " statinler "
// but not in " atorvastatin ". Substance keys are tried after them, phrases in the joined name
// text and single words against each name word.
bool IdentityMatcher::matches(const PreparedSide& prepared) const {
    if (topical_) return false;
    for (const QString& needle : classNeedles_)
        if (prepared.classText.contains(needle)) return true;
    for (const NameKey& key : names_) {
        if (key.phrase) {
            if (prepared.nameText.contains(key.text)) return true;
            continue;
        }
        for (const QString& word : prepared.nameWords) {
            if (word == key.text) return true;
            if (key.mineral) continue;
            // The minimum lengths keep short stems from matching by chance. A key of six letters
            // or more may be the start of a side word, as "varfarin" is of "varfarinin"; a side
            // word of seven or more may be the start of the key. A five-letter key therefore
            // matches by equality alone.
            if (key.text.size() >= 6 && word.startsWith(key.text)) return true;
            if (word.size() >= 7 && key.text.startsWith(word)) return true;
        }
    }
    return false;
}

// Builds a matcher for a single test; code that tests many sides should keep one IdentityMatcher.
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

// Works in two stages: each distinct side text is tested once against all entries, then the pairs
// are joined by reading the stored answers. Fewer than two entries give no hits.
QList<InteractionHit> checkInteractions(const QList<DrugIdentity>& identities,
                                        const QList<InteractionRule>& rules) {
    const auto n = static_cast<size_t>(identities.size());
    QList<InteractionHit> hits;
    if (n < 2) return hits;
    std::vector<IdentityMatcher> matchers;
    matchers.reserve(n);
    for (const DrugIdentity& identity : identities) matchers.emplace_back(identity);
    // Which entries match each distinct side text, asked once per text: notes repeat their sides.
    // The row of a side lies at its offset in `matched`.
    QHash<QString, size_t> rowOf;
    std::vector<char> matched;
    auto rowFor = [&](const QString& side) {
        const auto known = rowOf.constFind(side);
        if (known != rowOf.constEnd()) return *known;
        // Each row holds n flags, so its offset is a multiple of n: with three entries the first
        // side lies at 0, the second at 3, and `matched[3 + 1]` tells whether the second entry
        // matches the second side. Offsets stay valid when the vector grows, which pointers would
        // not.
        const size_t row = matched.size();
        const PreparedSidePtr prepared = prepareSide(side);
        for (const IdentityMatcher& m : matchers) matched.push_back(m.matches(*prepared) ? 1 : 0);
        rowOf.insert(side, row);
        return row;
    };
    std::vector<std::pair<size_t, size_t>> sideRows;
    sideRows.reserve(static_cast<size_t>(rules.size()));
    for (const InteractionRule& rule : rules) {
        const size_t a = rowFor(rule.sideA);
        sideRows.emplace_back(a, rowFor(rule.sideB));
    }
    // Pairs in list order, rules in rule order; one hit per pair and rule id.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            // Starts empty for each pair, so a rule id repeated in the list gives one hit per pair
            // but can still be reported for another pair.
            QSet<QString> seen;
            for (qsizetype r = 0; r < rules.size(); ++r) {
                const auto [a, b] = sideRows[static_cast<size_t>(r)];
                // One entry must match one side and the other entry the opposite side, in either
                // direction. Two entries that both match side A alone are not connected. The same
                // drug listed twice counts as two entries, so a rule that it matches on both sides
                // connects them.
                const bool connected =
                    (matched[a + i] && matched[b + j]) || (matched[a + j] && matched[b + i]);
                if (!connected || seen.contains(rules[r].id)) continue;
                seen.insert(rules[r].id);
                hits.append(
                    {identities[static_cast<qsizetype>(i)], identities[static_cast<qsizetype>(j)], rules[r]});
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
    // The word sets, phrase patterns and needle lists are function statics and stay built, so the
    // next call pays for texts and words but not for those tables.
    Memos& m = memos();
    m.canon.clear();
    m.transform.clear();
    m.side.clear();
}

}  // namespace davo
