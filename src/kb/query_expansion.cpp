/*
 * Widens a search beyond the words typed. searchAllSmart runs the plain search, then one more for
 * each variant from synonymVariants, and folds new finds into the result with mergeSearchResults.
 * Only if everything stays empty does it try a spelling correction against a shared, cached
 * vocabulary. The brand map is prepared beforehand by buildBrandMap; its keys are folded with
 * foldSearch, and synonymVariants must look words up in the same folded form.
 */
#include "kb/query_expansion.h"

#include <QRegularExpression>

#include "utils/turkish_text.h"

namespace davo {

namespace {

// Terms in a group are interchangeable: whichever one the query contains is replaced by each of
// the others. Words within a term are separated by one blank, because the matching splits there.
// Group order matters, since earlier groups fill the limited number of variants first.
const QList<QStringList>& synonymGroups() {
    static const QList<QStringList> groups = {
        {"nsaii", "nsaid", "steroid olmayan antiinflamatuar"},
        {"parasetamol", "paracetamol", "asetaminofen", "acetaminophen"},
        {"aspirin", "asetilsalisilik asit"},
        {"varfarin", "warfarin"},
        {"diyabet", "şeker hastalığı", "diabetes"},
        {"hipertansiyon", "yüksek tansiyon"},
        {"kolesterol", "hiperlipidemi", "dislipidemi"},
        {"gebelik", "hamilelik"},
        {"emzirme", "laktasyon"},
        {"ppi", "proton pompa inhibitörü"},
        {"ssri", "seçici serotonin geri alım inhibitörü"},
        {"kan sulandırıcı", "antikoagülan"},
        {"ağrı kesici", "analjezik"},
        {"ateş düşürücü", "antipiretik"},
        {"antibiyotik", "antimikrobiyal"},
        {"idrar söktürücü", "diüretik"},
        {"uyku ilacı", "hipnotik", "sedatif"},
        {"antidepresan", "depresyon ilacı"},
        {"şeker düşürücü", "antidiyabetik"},
        {"tansiyon ilacı", "antihipertansif"},
        {"omega-3", "omega 3", "balık yağı"},
        {"d vitamini", "vitamin d", "kolekalsiferol"},
        {"b12", "kobalamin", "siyanokobalamin"},
        {"kreatin", "creatine"},
        {"kafein", "caffeine"},
        {"probiyotik", "probiotik"},
        {"kas gevşetici", "miyorelaksan"},
        {"reflü", "gerd", "gastroözofageal reflü"},
        {"böbrek yetmezliği", "renal yetmezlik", "böbrek yetersizliği"},
        {"karaciğer yetmezliği", "hepatik yetmezlik"},
        {"alerji ilacı", "antihistaminik"},
        {"kortizon", "kortikosteroid"},
        {"bcaa", "dallı zincirli amino asit"},
        {"whey", "peynir altı suyu"},
        {"doz ayarı", "doz ayarlaması", "doz düzenlemesi"},
    };
    return groups;
}

// Finds the first place where the phrase's words stand consecutively, comparing whole words, so
// "ppi" does not match inside a longer word. A phrase longer than the query never enters the loop
// and gives -1.
int indexOfPhrase(const QStringList& folded, const QStringList& phrase) {
    if (phrase.isEmpty()) return -1;
    for (int p = 0; p + phrase.size() <= folded.size(); ++p) {
        bool match = true;
        for (int k = 0; k < phrase.size(); ++k)
            if (folded[p + k] != phrase[k]) {
                match = false;
                break;
            }
        if (match) return p;
    }
    return -1;
}

}  // namespace

// Each variant replaces one term and leaves the rest alone: "gebelik aspirin" gives "gebelik
// asetilsalisilik asit" and "hamilelik aspirin", never both changes at once. `words` and `folded`
// run in parallel, so a position found in the folded list can cut the unfolded one.
QStringList synonymVariants(const QString& query, const BrandMap& brands) {
    const QStringList words = splitOnWhiteSpace(turkishLower(query.trimmed()));
    QStringList folded;
    for (const QString& w : words) folded << foldSearch(w);
    QStringList variants;
    auto add = [&](const QStringList& parts) {
        const QString text = parts.join(' ').trimmed();
        // Six variants at most, as each costs a full search. Synonym groups are tried first, so
        // brand names get only the places left over.
        if (text.isEmpty() || variants.contains(text) || variants.size() >= 6) return;
        variants << text;
    };
    for (const QStringList& group : synonymGroups()) {
        for (const QString& term : group) {
            QStringList phrase;
            for (const QString& part : term.split(' ')) phrase << foldSearch(part);
            const int pos = indexOfPhrase(folded, phrase);
            if (pos < 0) continue;
            for (const QString& other : group) {
                if (other == term) continue;
                add(words.mid(0, pos) + turkishLower(other).split(' ') + words.mid(pos + phrase.size()));
            }
            // The first term found settles the group; a second term of the same group in the query
            // is not replaced.
            break;
        }
    }
    for (int j = 0; j < folded.size(); ++j) {
        auto it = brands.constFind(folded[j]);
        // A brand mapped to itself would only repeat the query.
        if (it == brands.constEnd() || *it == folded[j]) continue;
        add(words.mid(0, j) + splitOnWhiteSpace(*it) + words.mid(j + 1));
    }
    return variants;
}

// Adds what `second` found to `first`, comparing by id, and gives nothing when there is no
// addition. The hint is not carried over, so callers set it after merging.
std::optional<GlobalSearchResult> mergeSearchResults(const GlobalSearchResult& first,
                                                     const GlobalSearchResult& second) {
    QSet<QString> menuIds, itemIds, hitIds;
    for (const auto& m : first.menus) menuIds.insert(m.id);
    for (const auto& i : first.items) itemIds.insert(i.id);
    for (const auto& h : first.noteHits) hitIds.insert(h.item.id);
    QList<MenuNode> menus = first.menus;
    for (const auto& m : second.menus)
        if (!menuIds.contains(m.id)) menus << m;
    QList<ContentItem> items = first.items;
    for (const auto& i : second.items)
        if (!itemIds.contains(i.id)) items << i;
    QList<NoteSearchHit> hits = first.noteHits;
    // A note hit is also dropped if `first` already lists its item among the items.
    for (const auto& h : second.noteHits)
        if (!hitIds.contains(h.item.id) && !itemIds.contains(h.item.id)) hits << h;
    // Compared before the lists are cut to their limits below.
    if (menus.size() == first.menus.size() && items.size() == first.items.size() &&
        hits.size() == first.noteHits.size())
        return std::nullopt;

    GlobalSearchResult r;
    r.tokens = first.tokens;
    for (const auto& t : second.tokens)
        if (!r.tokens.contains(t)) r.tokens << t;
    // The flags must also cover entries that the merge itself pushes over a limit, or the cut
    // below would hide them without notice. Entries of `first` come first and survive the cut
    // ahead of those from `second`.
    r.moreTitles = first.moreTitles || second.moreTitles || menus.size() > GlobalSearchResult::kMaxMenus ||
                   items.size() > GlobalSearchResult::kMaxItems;
    r.moreNotes = first.moreNotes || second.moreNotes || hits.size() > GlobalSearchResult::kMaxNoteHits;
    r.menus = menus.mid(0, GlobalSearchResult::kMaxMenus);
    r.items = items.mid(0, GlobalSearchResult::kMaxItems);
    r.noteHits = hits.mid(0, GlobalSearchResult::kMaxNoteHits);
    r.menuById = first.menuById.isEmpty() ? second.menuById : first.menuById;
    return r;
}

GlobalSearchResult searchAllSmart(const BrandMap& brands, const QList<ContentItem>& contents,
                                  const QHash<QString, QString>& documentTexts, bool includeUnpublished,
                                  const QList<MenuNode>& menus, const QString& query) {
    GlobalSearchResult result = searchAll(contents, includeUnpublished, menus, query, documentTexts);
    QStringList used;
    for (const QString& variant : synonymVariants(query, brands)) {
        const GlobalSearchResult r = searchAll(contents, includeUnpublished, menus, variant, documentTexts);
        if (r.isEmpty()) continue;
        // Merging into the growing result means a variant is named in the hint only if it added
        // something beyond the query and the earlier variants.
        if (auto merged = mergeSearchResults(result, r)) {
            used << variant;
            result = std::move(*merged);
        }
    }
    if (!used.isEmpty()) result.hint = QStringLiteral("Eş anlamlılar da arandı: ") + used.join(", ");
    // A query with no word to correct (the first letters typed) never waits for the vocabulary.
    if (!result.isEmpty() || !SearchVocabulary::mayCorrect(query)) return result;

    auto& shared = sharedSearchVocabulary();
    const qint64 key = vocabCacheKey(menus, contents);
    // The vocabulary is rebuilt only when the key for menus and contents changes; key, vocabulary
    // and lists are replaced together.
    if (!shared.vocabulary || shared.key != key) {
        QStringList menuTitles, itemTitles;
        for (const auto& m : menus) menuTitles << m.title;
        for (const auto& i : contents) itemTitles << i.title;
        shared.vocabulary = buildSearchVocabulary(menuTitles, itemTitles);
        shared.key = key;
        shared.menus = menus;
        shared.contents = contents;
    }
    const auto corrected = shared.vocabulary->correctQuery(query);
    if (!corrected) return result;
    // The corrected query gets a plain search, without synonyms. If it finds nothing either, the
    // empty result is returned without claiming a correction.
    GlobalSearchResult r = searchAll(contents, includeUnpublished, menus, *corrected, documentTexts);
    if (r.isEmpty()) return result;
    r.hint = QStringLiteral("\"%1\" için sonuç yok; \"%2\" arandı.").arg(query.trimmed(), *corrected);
    return r;
}

// Maps the folded first word of a drug name to its whole substance in lower case: "Abcd 5 mg" with
// "Varfarin Sodyum" gives "abcd" and "varfarin sodyum". Entries without a substance, or with
// several joined by one of the separators, are skipped because a brand must stand for one
// substance.
BrandMap buildBrandMap(const QList<std::pair<QString, std::optional<QString>>>& drugs) {
    static const QRegularExpression combination(QStringLiteral("[+,;/]"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    BrandMap map;
    for (const auto& [name, substance] : drugs) {
        if (!substance || substance->contains(combination)) continue;
        const QStringList nameWords = splitOnWhiteSpace(name);
        if (nameWords.isEmpty()) continue;
        const QString brand = foldSearch(nameWords.first());
        // Any query word equal to a key gets replaced, so short words and those with digits are
        // kept out as too unspecific.
        if (brand.size() < 4 || brand.contains(digit)) continue;
        const QStringList subWords = splitOnWhiteSpace(foldSearch(*substance));
        if (subWords.isEmpty()) continue;
        const QString sub = subWords.first();
        if (sub.size() < 4) continue;
        // If one is a prefix of the other, the drug is named after its substance and the
        // replacement would add little.
        if (sub.startsWith(brand) || brand.startsWith(sub)) continue;
        // The first drug with a given brand word wins, so the order of the input matters.
        if (!map.contains(brand)) map.insert(brand, turkishLower(*substance).trimmed());
    }
    return map;
}

}  // namespace davo
