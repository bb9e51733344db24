#include "drugs/paid_drug_index.h"

#include <QByteArray>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <numeric>
#include <string>
#include <string_view>

#include "utils/turkish_text.h"

namespace davo {

namespace {

QString joinedSearchSource(const PaidDrug& d) {
    QStringList parts;
    parts << d.name << d.barcode;
    parts << d.oldBarcodes;
    parts << d.publicNo;
    for (const auto* optional :
         {&d.activeSubstance, &d.atc, &d.atcName, &d.company, &d.equivalentGroup, &d.trGroup})
        parts << optional->value_or(QString());
    for (const SgkCode& code : d.sgkCodes) parts << code.code + QLatin1Char(' ') + code.name;
    // The card's remark names the other product the lists give this barcode, or the licensed name
    // of a renamed brand: those names find the product too.
    parts << d.note.value_or(QString());
    return parts.join(QLatin1Char(' '));
}

// The first place of a needle in a long haystack, or npos. Inside one product's short text the
// standard find (first byte, then compare) is quicker: memmem's set-up costs more than the search.
size_t findIn(std::string_view haystack, std::string_view needle) {
#ifdef __GLIBC__
    // glibc's memmem is a vectorised two-way search, several times faster than a byte loop.
    const void* hit = memmem(haystack.data(), haystack.size(), needle.data(), needle.size());
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - haystack.data())
               : std::string_view::npos;
#else
    return haystack.find(needle);
#endif
}

// Which byte pairs a text holds, hashed into 256 bits. A text can hold a word only if it holds
// every pair of the word, so comparing these rules out almost every product before any search in
// its text.
using PairBits = std::array<uint64_t, 4>;

void addPairs(PairBits& bits, std::string_view text) {
    for (size_t i = 1; i < text.size(); ++i) {
        const unsigned h =
            (static_cast<unsigned char>(text[i - 1]) * 31u + static_cast<unsigned char>(text[i])) & 255u;
        bits[h >> 6] |= uint64_t(1) << (h & 63u);
    }
}

bool holdsAll(const PairBits& text, const PairBits& wanted) {
    return (text[0] & wanted[0]) == wanted[0] && (text[1] & wanted[1]) == wanted[1] &&
           (text[2] & wanted[2]) == wanted[2] && (text[3] & wanted[3]) == wanted[3];
}

bool isDefault(const PaidDrugFilter& f) {
    return !f.category && !f.prescriptionType && !f.onlyInactive && f.sgk == SgkFilter::Any &&
           f.ek4a == Ek4aFilter::Any;
}

}  // namespace

// The prepared texts of every product, laid out in folded-name order in two contiguous buffers.
// Texts are UTF-8: a byte substring of valid UTF-8 is a character substring. A search scans the
// whole buffer once for one word and checks the other words only inside the entries it found;
// the hits come out in name order, and ranking sorts them by score and a precomputed tie rank.
struct PaidDrugIndex::Data {
    std::shared_ptr<const QList<PaidDrug>> drugs;
    std::vector<int> drugAt;         // slot in name order -> position in drugs
    std::string texts;               // search texts, each followed by a line feed
    std::vector<uint32_t> textFrom;  // slot -> start in texts; one more at the end
    std::string names;               // folded names, likewise
    std::vector<uint32_t> nameFrom;
    QHash<QString, std::vector<int>> slotsByCode;  // barcode or old barcode -> slots
    std::vector<int> tieRank;                      // slot -> place among equal scores of a search
    std::vector<int> slotOfRank;                   // the reverse
    std::vector<PairBits> pairs;                   // slot -> byte pairs of its search text
    // The words of the last search and the slots that held them all. A query typed on holds each
    // of those words within one of its own, so it can only find among those slots.
    mutable std::mutex lastMutex;
    mutable std::vector<std::string> lastTokens;
    mutable std::vector<int> lastFound;

    std::string_view text(int slot) const {
        return std::string_view(texts).substr(textFrom[slot], textFrom[slot + 1] - textFrom[slot] - 1);
    }
    std::string_view name(int slot) const {
        return std::string_view(names).substr(nameFrom[slot], nameFrom[slot + 1] - nameFrom[slot] - 1);
    }
    int slotAt(size_t offset) const {
        return static_cast<int>(
                   std::upper_bound(textFrom.begin(), textFrom.end(), static_cast<uint32_t>(offset)) -
                   textFrom.begin()) -
               1;
    }
};

QList<PaidDrug> PaidDrugHits::toList(int count) const {
    const int n = count < 0 ? size() : std::min(count, size());
    QList<PaidDrug> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) out << (*this)[i];
    return out;
}

PaidDrugIndex::PaidDrugIndex() : PaidDrugIndex(QList<PaidDrug>{}) {}

PaidDrugIndex::PaidDrugIndex(const QList<PaidDrug>& drugs) {
    auto data = std::make_shared<Data>();
    data->drugs = std::make_shared<const QList<PaidDrug>>(drugs);
    const size_t n = static_cast<size_t>(drugs.size());
    std::vector<QString> foldedNames(n);
    for (size_t i = 0; i < n; ++i) foldedNames[i] = foldSearch(drugs[static_cast<qsizetype>(i)].name);
    // QString's operator< compares UTF-16 code units, the order the drug list promises.
    data->drugAt.resize(n);
    std::iota(data->drugAt.begin(), data->drugAt.end(), 0);
    std::stable_sort(data->drugAt.begin(), data->drugAt.end(), [&](int a, int b) {
        return foldedNames[static_cast<size_t>(a)] < foldedNames[static_cast<size_t>(b)];
    });
    for (size_t slot = 0; slot < n; ++slot) {
        const int pos = data->drugAt[slot];
        const PaidDrug& d = drugs[pos];
        data->textFrom.push_back(static_cast<uint32_t>(data->texts.size()));
        data->texts += foldSearch(joinedSearchSource(d)).toStdString();
        data->texts += '\n';
        data->nameFrom.push_back(static_cast<uint32_t>(data->names.size()));
        data->names += foldedNames[static_cast<size_t>(pos)].toStdString();
        data->names += '\n';
        data->slotsByCode[d.barcode].push_back(static_cast<int>(slot));
        for (const QString& old : d.oldBarcodes) data->slotsByCode[old].push_back(static_cast<int>(slot));
    }
    data->textFrom.push_back(static_cast<uint32_t>(data->texts.size()));
    data->nameFrom.push_back(static_cast<uint32_t>(data->names.size()));
    data->pairs.assign(n, PairBits{});
    for (size_t slot = 0; slot < n; ++slot) addPairs(data->pairs[slot], data->text(static_cast<int>(slot)));

    // Among hits of equal score the products a pharmacy dispenses today come first: those SGK
    // pays, then those active on e-prescription, then passive and licence-only ones (the official
    // lists hold about as many of those as of current products). Within each, equivalents stay
    // together in group order, then by folded name, so "parol" finds Parol 500 mg tablets (group
    // E187A) before the infusion, and not a withdrawn product of the same name.
    auto standing = [](const PaidDrug& p) {
        if (p.inEk4a && p.paymentActive) return 0;
        if (p.eRxStatus && *p.eRxStatus != QLatin1String("Pasif")) return 1;
        return 2;
    };
    std::vector<int> bySlot(n);
    std::iota(bySlot.begin(), bySlot.end(), 0);
    std::stable_sort(bySlot.begin(), bySlot.end(), [&](int a, int b) {
        const PaidDrug& x = drugs[data->drugAt[static_cast<size_t>(a)]];
        const PaidDrug& y = drugs[data->drugAt[static_cast<size_t>(b)]];
        if (standing(x) != standing(y)) return standing(x) < standing(y);
        if (x.equivalentGroup.has_value() != y.equivalentGroup.has_value())
            return x.equivalentGroup.has_value();
        if (x.equivalentGroup && *x.equivalentGroup != *y.equivalentGroup)
            return *x.equivalentGroup < *y.equivalentGroup;
        return false;  // slots are in folded-name order already
    });
    data->tieRank.resize(n);
    for (size_t i = 0; i < n; ++i) data->tieRank[static_cast<size_t>(bySlot[i])] = static_cast<int>(i);
    data->slotOfRank = std::move(bySlot);
    data_ = std::move(data);
}

int PaidDrugIndex::size() const {
    return static_cast<int>(data_->drugAt.size());
}

QString PaidDrugIndex::searchTextAt(int position) const {
    const auto slot = std::find(data_->drugAt.begin(), data_->drugAt.end(), position) - data_->drugAt.begin();
    const std::string_view text = data_->text(static_cast<int>(slot));
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

PaidDrugHits PaidDrugIndex::search(const QString& query, const PaidDrugFilter& filter) const {
    const Data& d = *data_;
    const QStringList words = foldSearch(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<std::string> tokens;
    for (const QString& w : words) tokens.push_back(w.toStdString());
    const int count = size();

    // Slots whose search text holds every word, in name order.
    std::vector<int> found;
    std::vector<int> within;  // the last search's slots, when they hold every hit of this one
    bool narrowed = false;
    if (!tokens.empty()) {
        const std::lock_guard<std::mutex> lock(d.lastMutex);
        narrowed = !d.lastTokens.empty() &&
                   std::all_of(d.lastTokens.begin(), d.lastTokens.end(), [&](const std::string& old) {
                       return std::any_of(tokens.begin(), tokens.end(), [&](const std::string& t) {
                           return t.find(old) != std::string::npos;
                       });
                   });
        if (narrowed) within = d.lastFound;
    }
    if (tokens.empty()) {
        found.resize(static_cast<size_t>(count));
        std::iota(found.begin(), found.end(), 0);
    } else if (narrowed) {
        PairBits wanted{};
        for (const std::string& t : tokens) addPairs(wanted, t);
        for (const int slot : within) {
            if (!holdsAll(d.pairs[static_cast<size_t>(slot)], wanted)) continue;
            const std::string_view text = d.text(slot);
            if (std::all_of(tokens.begin(), tokens.end(),
                            [&](const std::string& t) { return text.find(t) != std::string_view::npos; }))
                found.push_back(slot);
        }
    } else if (std::all_of(tokens.begin(), tokens.end(),
                           [](const std::string& t) { return t.size() >= 2; })) {
        // Only texts holding every byte pair of every word are searched; the pairs let through about
        // one text in a hundred that then lacks a word.
        PairBits wanted{};
        for (const std::string& t : tokens) addPairs(wanted, t);
        for (int slot = 0; slot < count; ++slot) {
            if (!holdsAll(d.pairs[static_cast<size_t>(slot)], wanted)) continue;
            const std::string_view text = d.text(slot);
            bool every = true;
            for (size_t k = 0; k < tokens.size() && every; ++k)
                if (text.find(tokens[k]) == std::string_view::npos) every = false;
            if (every) found.push_back(slot);
        }
    } else {
        // One pass over all texts for the longest word (the fewest false starts); a hit moves on to
        // the next entry. The other words are looked for inside the entries found.
        const size_t longest = static_cast<size_t>(
            std::max_element(tokens.begin(), tokens.end(),
                             [](const auto& a, const auto& b) { return a.size() < b.size(); }) -
            tokens.begin());
        const std::string_view all(d.texts);
        size_t from = 0;
        while (from < all.size()) {
            const size_t hit = findIn(all.substr(from), tokens[longest]);
            if (hit == std::string_view::npos) break;
            const int slot = d.slotAt(from + hit);
            from = d.textFrom[static_cast<size_t>(slot) + 1];
            const std::string_view text = d.text(slot);
            bool every = true;
            for (size_t k = 0; k < tokens.size() && every; ++k)
                if (k != longest && text.find(tokens[k]) == std::string_view::npos) every = false;
            if (every) found.push_back(slot);
        }
    }

    {
        const std::lock_guard<std::mutex> lock(d.lastMutex);
        d.lastTokens = tokens;
        d.lastFound = tokens.empty() ? std::vector<int>() : found;
    }

    const bool filtered = !isDefault(filter);
    const std::vector<int>* codeSlots = nullptr;
    if (tokens.size() == 1) {
        const auto it = d.slotsByCode.constFind(words.first());
        if (it != d.slotsByCode.constEnd()) codeSlots = &*it;
    }
    struct Hit {
        int score;
        int slot;
    };
    std::vector<Hit> hits;
    hits.reserve(found.size());
    for (int slot : found) {
        if (filtered && !filter.accepts((*d.drugs)[d.drugAt[static_cast<size_t>(slot)]])) continue;
        int score = 0;
        if (!tokens.empty()) {
            if (codeSlots && std::find(codeSlots->begin(), codeSlots->end(), slot) != codeSlots->end())
                score += 1000;
            const std::string_view name = d.name(slot);
            if (name.starts_with(tokens.front())) score += 50;
            bool inName = true;
            for (const std::string& t : tokens)
                if (name.find(t) == std::string_view::npos) {
                    inName = false;
                    break;
                }
            if (inName) score += 10;
        }
        hits.push_back({score, slot});
    }
    // A blank query lists every product by folded name (the slot order); a query ranks its hits.
    PaidDrugHits out;
    out.drugs_ = d.drugs;
    out.positions_.reserve(hits.size());
    if (tokens.empty()) {
        for (const Hit& h : hits) out.positions_.push_back(d.drugAt[static_cast<size_t>(h.slot)]);
        return out;
    }
    // Higher score first, then the tie rank. Scores take a handful of values: each score's hits
    // are put in tie order by marking their ranks and walking the ranks once when they are many
    // (a common word such as "tablet" finds most products), by sorting the ranks when few.
    std::vector<int> scores;
    for (const Hit& h : hits)
        if (std::find(scores.begin(), scores.end(), h.score) == scores.end()) scores.push_back(h.score);
    std::sort(scores.begin(), scores.end(), std::greater<int>());
    std::vector<uint8_t> marked;
    std::vector<int> ranks;
    for (const int score : scores) {
        ranks.clear();
        for (const Hit& h : hits)
            if (h.score == score) ranks.push_back(d.tieRank[static_cast<size_t>(h.slot)]);
        if (ranks.size() * 16 > static_cast<size_t>(count)) {
            marked.assign(static_cast<size_t>(count), 0);
            for (const int r : ranks) marked[static_cast<size_t>(r)] = 1;
            for (size_t r = 0; r < marked.size(); ++r)
                if (marked[r]) out.positions_.push_back(d.drugAt[static_cast<size_t>(d.slotOfRank[r])]);
        } else {
            std::sort(ranks.begin(), ranks.end());
            for (const int r : ranks)
                out.positions_.push_back(d.drugAt[static_cast<size_t>(d.slotOfRank[static_cast<size_t>(r)])]);
        }
    }
    return out;
}

bool PaidDrugFilter::accepts(const PaidDrug& drug) const {
    if (category && *category != drug.category) return false;
    if (prescriptionType && (!drug.prescriptionType || *prescriptionType != *drug.prescriptionType))
        return false;
    if (onlyInactive && !(drug.inEk4a && !drug.paymentActive)) return false;
    if (ek4a == Ek4aFilter::Only && !drug.inEk4a) return false;
    if (ek4a == Ek4aFilter::Outside && drug.inEk4a) return false;
    if (sgk == SgkFilter::Matched && drug.sgkCodes.isEmpty()) return false;
    if (sgk == SgkFilter::Unmatched && !drug.sgkCodes.isEmpty()) return false;
    return true;
}

QString formatIsoDate(const QString& isoDate) {
    const QStringList parts = isoDate.split(QLatin1Char('-'));
    if (parts.size() != 3) return isoDate;
    return parts[2] + QLatin1Char('.') + parts[1] + QLatin1Char('.') + parts[0];
}

QString formatRate(std::optional<double> rate) {
    if (!rate) return QStringLiteral("—");
    // std::round rounds halves away from zero.
    const double percent = std::round(*rate * 10000.0) / 100.0;
    if (percent == std::floor(percent))
        return QLatin1Char('%') + QString::number(static_cast<qint64>(percent));
    return QLatin1Char('%') + QString::number(percent, 'g', QLocale::FloatingPointShortest)
                                  .replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace davo
