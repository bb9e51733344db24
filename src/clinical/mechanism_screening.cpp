/*
 * Screens a list of drugs against the interaction tables and turns each match into a finding with
 * its texts, severity and source. mechanismFindings drives it: it reports same-substance repeats
 * from the full list, runs the class, enzyme, pair and dietary scans on the list without repeats,
 * and sorts the joined result. Those scans build one matcher per drug and refer to drugs by list
 * position, so matchers and identities must keep the same order. No state is kept between calls.
 */
#include "clinical/mechanism_screening.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

namespace davo {

namespace {

std::vector<IdentityMatcher> matchersOf(const QList<DrugIdentity>& identities) {
    std::vector<IdentityMatcher> out;
    out.reserve(static_cast<size_t>(identities.size()));
    for (const DrugIdentity& identity : identities) out.emplace_back(identity);
    return out;
}

bool matchesAny(const IdentityMatcher& matcher, const QStringList& members) {
    return std::any_of(members.begin(), members.end(),
                       [&matcher](const QString& m) { return matcher.matches(m); });
}

// Positions of the entries that match some member, each once, in list order.
QList<qsizetype> entriesMatching(const std::vector<IdentityMatcher>& matchers, const QStringList& members) {
    QList<qsizetype> out;
    for (size_t i = 0; i < matchers.size(); ++i)
        if (matchesAny(matchers[i], members)) out << static_cast<qsizetype>(i);
    return out;
}

// Two positions of one list: the same entry, or the same substance.
bool sameEntry(const QList<DrugIdentity>& identities, qsizetype i, qsizetype j) {
    // The position test covers a drug that stands on both sides of a rule, which must not be
    // reported as interacting with itself. The substance test matters when a scan is called
    // directly with a list that still has repeats.
    return i == j || sameSubstance(identities[i], identities[j]);
}

MechanismFinding finding(QString id, QString title, QString why, QString advice, InteractionSeverity severity,
                         int sourceRow, QStringList drugs) {
    return {std::move(id),     std::move(title), std::move(why),
            std::move(advice), severity,         interaction_tables::source(sourceRow),
            std::move(drugs)};
}

// A finding that carries a table row's texts.
MechanismFinding finding(const MechanismRuleText& row, QString id, QString title, QStringList drugs) {
    // Id and title come from the caller because some scans put drug names or a food label into
    // them.
    return finding(std::move(id), std::move(title), row.why, row.advice, row.severity, row.source,
                   std::move(drugs));
}

// Compares with the table's member name exactly, so callers pass the member that matched, not the
// drug's display name. The first row wins, and having no row is what isProdrug takes as "not a
// prodrug".
std::optional<QString> prodrugAdvice(const QString& member) {
    for (const ProdrugAdvice& p : interaction_tables::prodrugs())
        if (p.member == member) return p.advice;
    return std::nullopt;
}

bool isProdrug(const QString& member) {
    return prodrugAdvice(member).has_value();
}

struct MemberHit {
    qsizetype entry;
    QString member;
};

// Unlike entriesMatching, this gives an entry one hit for each member it matches. A drug at
// position 0 that matches two members yields two hits with entry 0, and enzymeFindings handles
// them separately, since its lookups go by member.
QList<MemberHit> memberHits(const std::vector<IdentityMatcher>& matchers, const QStringList& members) {
    QList<MemberHit> out;
    for (size_t i = 0; i < matchers.size(); ++i)
        for (const QString& m : members)
            if (matchers[i].matches(m)) out.append({static_cast<qsizetype>(i), m});
    return out;
}

// p names the blocking drug and s the affected one. The prodrug case comes first because blocking
// then works the other way: the active form is missing and the effect falls, while other
// substrates rise in the blood. A prodrug gets this text even when the role is a transporter.
QString inhibitionWhy(const EnzymeRole& role, const QString& p, const QString& s, bool prodrug,
                      bool contraindicated) {
    const QString& n = role.name;
    QString why;
    if (prodrug)
        why = p + u' ' + n + QStringLiteral(" enzimini bloke eder. ") + s +
              QStringLiteral(
                  " bir ÖN İLAÇTIR: etkin biçime bu enzimle dönüşür, dolayısıyla etkisi AZALIR ya da hiç "
                  "oluşmaz.");
    else if (role.transporter)
        why = p + u' ' + n + QStringLiteral(" taşıyıcısını bloke eder; ") + s +
              QStringLiteral(" bu taşıyıcıyla taşındığı için kan düzeyi ve yan etki riski yükselir.");
    else
        why = p + u' ' + n + QStringLiteral(" enzimini bloke eder; ") + s +
              QStringLiteral(" bu enzimle yıkıldığı için kan düzeyi ve yan etki riski yükselir.");
    if (contraindicated) why += QStringLiteral(" KÜB'e göre birlikte kullanım KONTRENDİKEDİR.");
    return why;
}

// The strictest advice wins: a contraindication, then the prodrug's own row, then the role's
// advice, and last a general text.
QString inhibitionAdvice(const EnzymeRole& role, const QString& substrateMember, bool contraindicated) {
    if (contraindicated) return QStringLiteral("Birlikte kullanılmamalı; hekime danışılmalı.");
    if (isProdrug(substrateMember))
        return prodrugAdvice(substrateMember)
            .value_or(QStringLiteral(
                "Ön ilacın etkin biçime dönüşümü engellenebilir; etki beklenenden az olabilir, "
                "hekimle değerlendirilmeli."));
    return role.advice.value_or(
        QStringLiteral("Doz azaltımı ya da alternatif gerekebilir; yan etki belirtileri izlenmeli."));
}

// The mirror of inhibitionWhy: a faster pathway activates a prodrug sooner, so its effect may
// grow, while another substrate is broken down sooner and may stop working.
QString inductionWhy(const EnzymeRole& role, const QString& p, const QString& s, bool prodrug) {
    // A transporter is sped up, not an enzyme; the rest of the sentence stays as for enzymes.
    const QString what = role.transporter ? QStringLiteral(" taşıyıcısını hızlandırır; ")
                                          : QStringLiteral(" enzimini hızlandırır; ");
    if (prodrug)
        return p + u' ' + role.name + what + QStringLiteral("ön ilaç olan ") + s +
               QStringLiteral(" daha hızlı etkin biçime döner, etki ve yan etki artabilir.");
    return p + u' ' + role.name + what + s + QStringLiteral(" daha çabuk yıkıldığı için etkisiz kalabilir.");
}

void sortFindings(QList<MechanismFinding>& findings) {
    // Stable, so findings equal in severity and title keep the order in which the scans were
    // joined. Titles compare by character code, not by Turkish alphabetical order.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const MechanismFinding& a, const MechanismFinding& b) {
                         if (a.severity != b.severity)
                             return severityPosition(a.severity) < severityPosition(b.severity);
                         return a.title < b.title;
                     });
}

}  // namespace

// Two group keys settle the question alone, whatever the substance keys say. Otherwise one shared
// substance key is enough, which makes the relation non-transitive: without group keys, {aaaa,
// bbbb} equals {bbbb, cccc} and that equals {cccc}, yet the first and the third differ. Code that
// forms groups must therefore compare with one fixed entry.
bool sameSubstance(const DrugIdentity& a, const DrugIdentity& b) {
    if (&a == &b) return true;
    if (a.groupKey && b.groupKey) return *a.groupKey == *b.groupKey;
    if (a.substanceKeys.isEmpty() || b.substanceKeys.isEmpty()) return false;
    // A shared key of three characters does not join two drugs; one of four does.
    return std::any_of(a.substanceKeys.begin(), a.substanceKeys.end(),
                       [&b](const QString& k) { return k.size() >= 4 && b.substanceKeys.contains(k); });
}

// Compares each entry with the kept ones only, not with those dropped. duplicateFindings groups
// around the first entry in the same way, so the entry that stays here is the one that leads its
// group there.
QList<DrugIdentity> collapseDuplicates(const QList<DrugIdentity>& identities) {
    QList<DrugIdentity> kept;
    for (const DrugIdentity& identity : identities) {
        const bool repeat = std::any_of(kept.begin(), kept.end(), [&identity](const DrugIdentity& k) {
            return sameSubstance(k, identity);
        });
        if (!repeat) kept << identity;
    }
    return kept;
}

// Each entry not yet absorbed gathers the later entries of its own substance. With A, B, A2, where
// A and A2 match, A absorbs A2 and gives one finding, B stays alone and gives none, and A2 is
// skipped so that the group is not reported again.
QList<MechanismFinding> duplicateFindings(const QList<DrugIdentity>& identities) {
    QList<MechanismFinding> out;
    std::vector<char> absorbed(static_cast<size_t>(identities.size()), 0);
    for (qsizetype i = 0; i < identities.size(); ++i) {
        if (absorbed[static_cast<size_t>(i)]) continue;
        QStringList names{identities[i].name};
        for (qsizetype j = i + 1; j < identities.size(); ++j) {
            if (absorbed[static_cast<size_t>(j)] || !sameSubstance(identities[i], identities[j])) continue;
            absorbed[static_cast<size_t>(j)] = 1;
            names << identities[j].name;
        }
        if (names.size() < 2) continue;
        const DrugIdentity& first = identities[i];
        out << finding(
            QStringLiteral("mukerrer-") +
                (first.substanceKeys.isEmpty() ? first.name : first.substanceKeys.first()),
            QStringLiteral("Terapötik mükerrerlik: ") + names.join(QStringLiteral(" + ")),
            QStringLiteral("Bu ürünler aynı etkin maddeyi taşıyor. Birlikte verilirse hasta aynı ilacı iki "
                           "kez almış olur; doz katlanır ve doza bağlı yan etki riski artar."),
            QStringLiteral("Ürünlerden biri çıkarılmalı ya da hekime danışılmalı. Hasta evinde aynı etkin "
                           "maddeyi başka bir marka adıyla kullanıyor olabilir; sorun."),
            InteractionSeverity::d, 1, names);
    }
    return out;
}

// Adds one weight per drug and reports the class when at least two drugs take part and the sum
// reaches the threshold. With a threshold of 3, weights 2 and 1 give a finding; 1 and 1 do not,
// nor does a single drug of weight 3.
QList<MechanismFinding> classFindings(const QList<DrugIdentity>& identities) {
    const auto matchers = matchersOf(identities);
    QList<MechanismFinding> out;
    for (const MechanismClass& c : interaction_tables::mechanismClasses()) {
        QStringList names;
        int sum = 0;
        for (size_t i = 0; i < matchers.size(); ++i) {
            // A drug that matches several members counts once, with its highest weight: 1 and 2
            // give 2, not 3. Zero also stands for "no match", so such a drug is left out of the
            // names as well.
            int weight = 0;
            for (const auto& [member, w] : c.weights)
                if (w > weight && matchers[i].matches(member)) weight = w;
            if (weight == 0) continue;
            names << identities[static_cast<qsizetype>(i)].name;
            sum += weight;
        }
        if (names.size() >= 2 && sum >= c.threshold) out << finding(c, c.id, c.title, names);
    }
    return out;
}

QList<MechanismFinding> enzymeFindings(const QList<DrugIdentity>& identities) {
    const auto matchers = matchersOf(identities);
    QList<MechanismFinding> out;
    for (const EnzymeRole& role : interaction_tables::enzymeRoles()) {
        const QList<MemberHit> inhibitors = memberHits(matchers, role.inhibitors);
        const QList<MemberHit> inducers = memberHits(matchers, role.inducers);
        for (const MemberHit& s : memberHits(matchers, role.substrates)) {
            const QString& sName = identities[s.entry].name;
            const int sourceRow = role.memberSources.value(s.member, role.source);
            const bool prodrug = isProdrug(s.member);
            for (const MemberHit& p : inhibitors) {
                if (sameEntry(identities, p.entry, s.entry)) continue;
                const QString& pName = identities[p.entry].name;
                // Looked up by substrate, then by inhibitor. A substrate without an entry yields
                // an empty list, so the pair stays at severity D.
                const bool contraindicated = role.contraindicated.value(s.member).contains(p.member);
                out << finding(role.name + QStringLiteral("-inh-") + p.member + u'-' + s.member,
                               role.name + QStringLiteral(": ") + pName + QStringLiteral(" → ") + sName,
                               inhibitionWhy(role, pName, sName, prodrug, contraindicated),
                               inhibitionAdvice(role, s.member, contraindicated),
                               contraindicated ? InteractionSeverity::x : InteractionSeverity::d, sourceRow,
                               {pName, sName});
            }
            for (const MemberHit& p : inducers) {
                if (sameEntry(identities, p.entry, s.entry)) continue;
                const QString& pName = identities[p.entry].name;
                out << finding(role.name + QStringLiteral("-ind-") + p.member + u'-' + s.member,
                               role.name + QStringLiteral(": ") + pName + QStringLiteral(" → ") + sName,
                               inductionWhy(role, pName, sName, prodrug),
                               QStringLiteral("Tedavi yanıtı izlenmeli; doz ayarı gerekebilir."),
                               InteractionSeverity::d, sourceRow, {pName, sName});
            }
        }
    }
    return out;
}

QList<MechanismFinding> pairFindings(const QList<DrugIdentity>& identities) {
    const auto matchers = matchersOf(identities);
    QList<MechanismFinding> out;
    for (const PairRule& rule : interaction_tables::pairRules()) {
        const QList<qsizetype> sideA = entriesMatching(matchers, rule.sideA);
        if (sideA.isEmpty()) continue;
        const QList<qsizetype> sideB = entriesMatching(matchers, rule.sideB);
        // A position occurs once per side, so a repeated key means that different entries share a
        // display name. The set starts empty for each rule, so the same two drugs can still be
        // reported under several rules.
        QSet<QString> produced;
        for (qsizetype a : sideA)
            for (qsizetype b : sideB) {
                if (sameEntry(identities, a, b)) continue;
                const QString& aName = identities[a].name;
                const QString& bName = identities[b].name;
                const QString key = aName + u'|' + bName;
                if (produced.contains(key)) continue;
                produced.insert(key);
                out << finding(rule, rule.id + u'-' + aName + u'-' + bName, rule.title, {aName, bName});
            }
    }
    return out;
}

// One matching drug is enough for a finding, as the food or the alcohol is the other party. The
// drugs that match a rule share a single finding.
QList<MechanismFinding> dietaryFindings(const QList<DrugIdentity>& identities, bool alcohol,
                                        const QStringList& foods) {
    const auto matchers = matchersOf(identities);
    // Holds addresses, not copies, so the lists behind the table functions must live until the
    // loop below ends. Walking the table instead of foods gives table order and makes repeated or
    // unknown labels harmless.
    QList<const DietaryRule*> scanned;
    for (const DietaryRule& rule : interaction_tables::foodRules())
        if (foods.contains(rule.label)) scanned << &rule;
    if (alcohol)
        for (const DietaryRule& rule : interaction_tables::alcoholRules()) scanned << &rule;
    QList<MechanismFinding> out;
    for (const DietaryRule* rule : scanned) {
        QStringList names;
        for (qsizetype i : entriesMatching(matchers, rule->drugs)) names << identities[i].name;
        if (names.isEmpty()) continue;
        out << finding(*rule, rule->id, rule->label + QStringLiteral(" · ") + rule->title, names);
    }
    return out;
}

// dietaryFindings compares these labels exactly, so a choice must be passed back unchanged.
QStringList dietaryTriggers() {
    QStringList labels;
    for (const DietaryRule& rule : interaction_tables::foodRules()) labels << rule.label;
    return labels;
}

QList<MechanismFinding> mechanismFindings(const QList<DrugIdentity>& identities, bool alcohol,
                                          const QStringList& foods) {
    // Repeats are looked for in the full list because the collapsed one has none left. The other
    // scans need the collapsed list, or one substance under two brands would count twice: two
    // entries of weight 2 would reach a class threshold of 4 by themselves.
    const QList<DrugIdentity> collapsed = collapseDuplicates(identities);
    QList<MechanismFinding> findings = duplicateFindings(identities);
    findings << classFindings(collapsed) << enzymeFindings(collapsed) << pairFindings(collapsed)
             << dietaryFindings(collapsed, alcohol, foods);
    sortFindings(findings);
    return findings;
}

}  // namespace davo
