/*
 * Gathers the knowledge-base notes about one product, sorts them into a fixed table of sections
 * and counts the interaction rules that concern it. The product is first reduced to its identity,
 * whose longer substance keywords, together with the barcode, become the search terms. The hits of
 * all terms are pooled without duplicates, and the menu path of each hit then decides its section.
 * The interaction numbers do not come from that search: they come from matching the same identity
 * against the rule list.
 */
#include "clinical/drug_context.h"

#include <QSet>
#include <algorithm>

#include "clinical/drug_identity.h"
#include "drugs/paid_drug.h"
#include "kb/knowledge_search.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

constexpr int kShownHits = 5;
// Spelling aliases count towards this limit: a product whose one keyword is "warfarin" has the
// keys "warfarin" and "varfarin" and so uses two of the three.
constexpr int kSearchedKeys = 3;
constexpr int kMinKeyLength = 5;
// Notes of the interaction branches are the rules themselves; they are counted, not listed.
const QString kInteractionBranch = QStringLiteral("etkilesimler");

// Takes keys in identity order, so the first keyword of the substance text wins over later ones.
// Short keys are passed over without using up a place; the result may be empty.
QStringList longKeys(const DrugIdentity& identity, int count) {
    QStringList keys;
    for (const QString& key : identity.substanceKeys) {
        if (keys.size() >= count) break;
        if (key.size() >= kMinKeyLength) keys << key;
    }
    return keys;
}

}  // namespace

const QList<DrugSectionDef>& drugSectionDefs() {
    // The order of the entries is part of the logic, because the first match wins: a path holding
    // both "gebelik" and "farmakoloji" goes to the pregnancy section. Keywords are sought as plain
    // substrings of a folded path, so one written with capitals or Turkish letters would not be
    // found.
    static const QList<DrugSectionDef> defs{
        {QStringLiteral("offlabel"),
         QStringLiteral("Endikasyon dışı (ED) ve rapor"),
         {QStringLiteral("ed normal"), QStringLiteral("ed onkoloji")}},
        {QStringLiteral("sut"), QStringLiteral("SUT maddeleri"), {QStringLiteral("sgk sut")}},
        {QStringLiteral("rx"),
         QStringLiteral("Renkli reçete, sıralı/kısıtlı dağıtım, zorunlu bulundurma"),
         {QStringLiteral("renkli recete"), QStringLiteral("sirali dagitim"),
          QStringLiteral("kisitli dagitim"), QStringLiteral("zorunlu")}},
        {QStringLiteral("pregnancy"),
         QStringLiteral("Gebelik ve laktasyon"),
         {QStringLiteral("gebelik"), QStringLiteral("laktasyon"), QStringLiteral("lactmed"),
          QStringLiteral("pllr")}},
        {QStringLiteral("tox"),
         QStringLiteral("Toksikoloji ve doz aşımı"),
         {QStringLiteral("toksikoloji"), QStringLiteral("doping")}},
        {QStringLiteral("otc"),
         QStringLiteral("OTC, takviye ve bitkisel ürünler"),
         {QStringLiteral("takviye ve bitkisel"), QStringLiteral("otc")}},
        {QStringLiteral("lab"),
         QStringLiteral("Laboratuvar testlerine etkisi"),
         {QStringLiteral("laboratuvar")}},
        {QStringLiteral("clinical"),
         QStringLiteral("Farmasötik bakım ve klinik notlar"),
         {QStringLiteral("farmasotik bakim"), QStringLiteral("farmakoloji")}},
    };
    return defs;
}

const DrugSection* DrugContext::section(const QString& id) const {
    for (const DrugSection& s : sections)
        if (s.def.id == id) return &s;
    return nullptr;
}

DrugContext buildDrugContext(const PaidDrug& drug, const QList<ContentItem>& contents,
                             const QList<MenuNode>& menus, const QList<InteractionRule>& rules) {
    const DrugIdentity identity = identityOf(drug);
    QStringList terms = longKeys(identity, kSearchedKeys);
    // Added after the keyword limit was applied, so the barcode is searched even when three
    // keywords are already there.
    if (!drug.barcode.trimmed().isEmpty()) terms << drug.barcode;

    QList<DrugHit> gathered;
    QSet<QString> seen;
    for (const QString& term : terms) {
        const GlobalSearchResult result = searchAll(contents, false, menus, term);
        // The first term that finds a note keeps it, with the breadcrumb from that term's own
        // result; later finds of the same id are dropped, so no note is counted twice in a total.
        auto take = [&](const ContentItem& item) {
            if (seen.contains(item.id)) return;
            seen.insert(item.id);
            gathered.append({item, result.breadcrumbFor(item.menuNodeId)});
        };
        for (const ContentItem& item : result.items) take(item);
        for (const NoteSearchHit& hit : result.noteHits) take(hit.item);
    }

    const QList<DrugSectionDef>& defs = drugSectionDefs();
    QList<QList<DrugHit>> bySection(defs.size());
    for (const DrugHit& hit : gathered) {
        const QString path = foldSearch(hit.breadcrumb);
        if (path.contains(kInteractionBranch)) continue;
        // A note whose path holds none of the keywords ends this loop unplaced and does not appear
        // in the context.
        for (qsizetype i = 0; i < defs.size(); ++i) {
            const auto& keywords = defs[i].keywords;
            const bool matches = std::any_of(keywords.begin(), keywords.end(),
                                             [&](const QString& k) { return path.contains(k); });
            if (matches) {
                bySection[i].append(hit);
                break;
            }
        }
    }

    DrugContext context;
    for (qsizetype i = 0; i < defs.size(); ++i) {
        QList<DrugHit>& hits = bySection[i];
        if (hits.isEmpty()) continue;
        // Sorting has to come before the cut, or the five shown would be the first found and not
        // the first by title. With seven hits the section lists five and has a total of 7.
        std::stable_sort(hits.begin(), hits.end(),
                         [](const DrugHit& a, const DrugHit& b) { return a.item.title < b.item.title; });
        DrugSection section{defs[i], hits.mid(0, kShownHits), static_cast<int>(hits.size())};
        context.sections.append(std::move(section));
    }

    // A rule comes back once even if both of its sides match, so the four counters add up to the
    // number of matching rules. A topical product gets zeros.
    for (const InteractionRule& rule : rulesForDrug(identity, rules)) {
        switch (rule.severity) {
            case InteractionSeverity::x:
                ++context.interactions.x;
                break;
            case InteractionSeverity::d:
                ++context.interactions.d;
                break;
            case InteractionSeverity::c:
                ++context.interactions.c;
                break;
            default:
                ++context.interactions.other;
                break;
        }
    }
    context.keywords = longKeys(identity, 1);
    return context;
}

}  // namespace davo
