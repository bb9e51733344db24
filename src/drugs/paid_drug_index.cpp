#include "drugs/paid_drug_index.h"

#include <QByteArray>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>

#include "utils/turkish_text.h"

namespace davo {

namespace {

// One product as the search sees it. Texts are kept as UTF-8: a byte substring of valid UTF-8
// is a character substring, and byte search is the fastest test there is.
struct Entry {
    QByteArray foldedName;
    QByteArray searchText;
    QStringList codes;  // barcode, then the old barcodes, as stored
    int nameRank = 0;   // position of the folded name in code-unit order; equal names share one
};

std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

QString joinedSearchSource(const PaidDrug& d) {
    QStringList parts;
    parts << d.name << d.barcode;
    parts << d.oldBarcodes;
    parts << d.publicNo;
    for (const auto* optional :
         {&d.activeSubstance, &d.atc, &d.atcName, &d.company, &d.equivalentGroup, &d.trGroup})
        parts << optional->value_or(QString());
    for (const SgkCode& code : d.sgkCodes) parts << code.code + QLatin1Char(' ') + code.name;
    return parts.join(QLatin1Char(' '));
}

}  // namespace

struct PaidDrugIndex::Data {
    std::shared_ptr<const QList<PaidDrug>> drugs;
    std::vector<Entry> entries;
    std::vector<int> byName;  // entry positions in folded-name order
};

QList<PaidDrug> PaidDrugHits::toList(int count) const {
    const int n = count < 0 ? size() : std::min(count, size());
    QList<PaidDrug> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) out << (*this)[i];
    return out;
}

PaidDrugIndex::PaidDrugIndex() {
    auto data = std::make_shared<Data>();
    data->drugs = std::make_shared<const QList<PaidDrug>>();
    data_ = std::move(data);
}

PaidDrugIndex::PaidDrugIndex(const QList<PaidDrug>& drugs) {
    auto data = std::make_shared<Data>();
    data->drugs = std::make_shared<const QList<PaidDrug>>(drugs);
    data->entries.resize(static_cast<size_t>(drugs.size()));
    std::vector<QString> foldedNames(static_cast<size_t>(drugs.size()));
    for (qsizetype i = 0; i < drugs.size(); ++i) {
        const PaidDrug& d = drugs[i];
        Entry& e = data->entries[static_cast<size_t>(i)];
        foldedNames[static_cast<size_t>(i)] = foldSearch(d.name);
        e.foldedName = foldedNames[static_cast<size_t>(i)].toUtf8();
        e.searchText = foldSearch(joinedSearchSource(d)).toUtf8();
        e.codes = QStringList{d.barcode} + d.oldBarcodes;
    }
    // QString's operator< compares UTF-16 code units, the order the drug list promises.
    data->byName.resize(data->entries.size());
    std::iota(data->byName.begin(), data->byName.end(), 0);
    std::stable_sort(data->byName.begin(), data->byName.end(), [&](int a, int b) {
        return foldedNames[static_cast<size_t>(a)] < foldedNames[static_cast<size_t>(b)];
    });
    int rank = 0;
    for (size_t i = 0; i < data->byName.size(); ++i) {
        const int pos = data->byName[i];
        if (i > 0 &&
            foldedNames[static_cast<size_t>(pos)] != foldedNames[static_cast<size_t>(data->byName[i - 1])])
            ++rank;
        data->entries[static_cast<size_t>(pos)].nameRank = rank;
    }
    data_ = std::move(data);
}

int PaidDrugIndex::size() const {
    return static_cast<int>(data_->entries.size());
}

QString PaidDrugIndex::searchTextAt(int position) const {
    return QString::fromUtf8(data_->entries.at(static_cast<size_t>(position)).searchText);
}

PaidDrugHits PaidDrugIndex::search(const QString& query, const PaidDrugFilter& filter) const {
    const QStringList words = foldSearch(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<QByteArray> tokens;
    tokens.reserve(static_cast<size_t>(words.size()));
    for (const QString& w : words) tokens.push_back(w.toUtf8());

    // Walking the entries in name order and then sorting stably by score gives score first and
    // the folded name second without comparing a single text.
    struct Hit {
        int score;
        int position;
    };
    std::vector<Hit> hits;
    for (int pos : data_->byName) {
        const Entry& e = data_->entries[static_cast<size_t>(pos)];
        if (!filter.accepts((*data_->drugs)[pos])) continue;
        const std::string_view text = view(e.searchText);
        bool all = true;
        for (const QByteArray& t : tokens)
            if (text.find(view(t)) == std::string_view::npos) {
                all = false;
                break;
            }
        if (!all) continue;
        int score = 0;
        if (!tokens.empty()) {
            if (tokens.size() == 1 && e.codes.contains(words.first())) score += 1000;
            const std::string_view name = view(e.foldedName);
            if (name.starts_with(view(tokens.front()))) score += 50;
            bool inName = true;
            for (const QByteArray& t : tokens)
                if (name.find(view(t)) == std::string_view::npos) {
                    inName = false;
                    break;
                }
            if (inName) score += 10;
        }
        hits.push_back({score, pos});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.score > b.score; });
    PaidDrugHits out;
    out.drugs_ = data_->drugs;
    out.positions_.reserve(hits.size());
    for (const Hit& h : hits) out.positions_.push_back(h.position);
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
