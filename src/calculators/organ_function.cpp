/*
 * Turns typed laboratory values into kidney and liver function lines, and searches notes for
 * dosing advice on the same organs. Both line functions parse the texts, bring SI values to
 * conventional units and only then apply the formulas or point tables; missing or unreadable input
 * leaves a line out. The note search folds the substance, titles and texts the same way and picks
 * sentences out of the notes. OrganNoteFinder keeps the last result, so repeating a search costs
 * no new scan.
 */
#include "calculators/organ_function.h"

#include <algorithm>

#include "calculators/calc_number.h"
#include "calculators/lab_units.h"
#include "kb/note_plain_text.h"
#include "utils/money_format.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

int bilirubinPoints(double v) {
    return v < 2 ? 1 : v <= 3 ? 2 : 3;
}
// This scale runs the other way from its neighbours: more albumin means fewer points. Both 3.5 and
// 2.8 score 2.
int albuminPoints(double v) {
    return v > 3.5 ? 1 : v >= 2.8 ? 2 : 3;
}
int inrPoints(double v) {
    return v < 1.7 ? 1 : v <= 2.3 ? 2 : 3;
}

int occurrences(const QString& text, const QString& key) {
    int count = 0;
    // The key must not be empty: each search resumes behind the last match by the key's length, so
    // an empty one would never move on.
    for (qsizetype at = text.indexOf(key); at >= 0; at = text.indexOf(key, at + key.size())) ++count;
    return count;
}

bool containsAny(const QString& text, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const char* w) { return text.contains(QLatin1String(w)); });
}

// Cut after ".", "!" or "?" followed by white space (dropped) and at every run of line breaks.
QStringList notePieces(const QString& plain) {
    QStringList pieces;
    QString piece;
    const qsizetype n = plain.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = plain[i];
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            pieces << piece;
            piece.clear();
            while (i + 1 < n && (plain[i + 1] == QLatin1Char('\n') || plain[i + 1] == QLatin1Char('\r'))) ++i;
            continue;
        }
        piece += c;
        // A dot inside a number does not cut: "Doz 2.5 mg. Dikkat" gives "Doz 2.5 mg." and
        // "Dikkat". Pieces may be empty; the caller's length test drops those.
        if ((c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?')) && i + 1 < n &&
            plain[i + 1].isSpace()) {
            pieces << piece;
            piece.clear();
            while (i + 1 < n && plain[i + 1].isSpace()) ++i;
        }
    }
    pieces << piece;
    return pieces;
}

// The number read from a trimmed text; unreadable texts count as missing.
std::optional<double> number(const QString& text) {
    return parseCalcNumber(text);
}

}  // namespace

ChildPughResult childPugh(double bilirubinMgDl, double albuminGdl, double inr, Ascites ascites,
                          Encephalopathy encephalopathy) {
    // The two enumerators are each raised by one, so value 0 counts 1 point. Bilirubin 1.5,
    // albumin 3.0 and INR 1.8 with both enumerators at 0 give 1 + 2 + 2 + 1 + 1 = 7, grade B.
    const int score = bilirubinPoints(bilirubinMgDl) + albuminPoints(albuminGdl) + inrPoints(inr) +
                      static_cast<int>(ascites) + 1 + static_cast<int>(encephalopathy) + 1;
    const QString grade = score <= 6   ? QStringLiteral("A")
                          : score <= 9 ? QStringLiteral("B")
                                       : QStringLiteral("C");
    return {score, grade};
}

CkdStage ckdStage(double egfr) {
    // The tests must stay in falling order. They see the unrounded value, so 59.6 is G3a although
    // the labels speak of whole numbers.
    if (egfr >= 90) return {QStringLiteral("G1"), QStringLiteral("Normal veya yüksek (≥ 90)")};
    if (egfr >= 60) return {QStringLiteral("G2"), QStringLiteral("Hafif azalmış (60–89)")};
    if (egfr >= 45) return {QStringLiteral("G3a"), QStringLiteral("Hafif–orta azalmış (45–59)")};
    if (egfr >= 30) return {QStringLiteral("G3b"), QStringLiteral("Orta–ciddi azalmış (30–44)")};
    if (egfr >= 15) return {QStringLiteral("G4"), QStringLiteral("Ciddi azalmış (15–29)")};
    return {QStringLiteral("G5"), QStringLiteral("Böbrek yetmezliği (< 15)")};
}

QList<OrganNoteHit> findOrganFunctionNotes(const QString& activeSubstance, const QList<ContentItem>& items) {
    QString key;
    // Only the first word of four or more characters is searched: "Na valproat" is looked up by
    // its second word. With no such word there is no search.
    for (const QString& word : foldSearch(activeSubstance).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word.size() >= 4) {
            key = word;
            break;
        }
    }
    if (key.isEmpty()) return {};

    QList<OrganNoteHit> hits;
    for (const ContentItem& item : items) {
        if (!item.noteText || item.noteText->size() < 200) continue;
        const QString plain = plainNoteText(*item.noteText);
        const bool titleNames = foldSearch(item.title).contains(key);
        // A note qualifies when its title has the key or its text has it at least twice; a single
        // mention is not enough.
        if (!titleNames && occurrences(foldSearch(plain), key) < 2) continue;
        QStringList selected;
        for (const QString& piece : notePieces(plain)) {
            const QString f = foldSearch(piece);
            if (f.size() < 20) continue;
            if (!containsAny(f, {"bobrek", "renal", "klirens", "egfr", "karaciger", "hepatik", "child pugh",
                                 "organ yetmezlig"}))
                continue;
            if (!containsAny(f, {"doz", "azalt", "kontrendike", "ayar", "kacin", "dikkat", "sinirla", "dusur",
                                 "artir"}))
                continue;
            // In a note whose title names the substance a sentence may leave it out; elsewhere the
            // sentence itself must name it.
            if (!titleNames && !f.contains(key)) continue;
            selected << piece.trimmed();
            if (selected.size() == 3) break;
        }
        if (!selected.isEmpty()) hits.append({item, selected});
    }
    // Notes with more sentences come first, and the stable sort keeps the given order among
    // equals. The cut to ten must follow the sort, or later notes with more sentences could be
    // lost.
    std::stable_sort(hits.begin(), hits.end(), [](const OrganNoteHit& a, const OrganNoteHit& b) {
        return a.sentences.size() > b.sentences.size();
    });
    if (hits.size() > 10) hits.resize(10);
    return hits;
}

const QList<OrganNoteHit>& OrganNoteFinder::hits(const QString& activeSubstance, const ItemList& items) {
    // The returned reference points to the finder's own list, whose content the next call with
    // other arguments replaces.
    if (substance_ == activeSubstance && items_ == items) return hits_;
    ++scans_;
    substance_ = activeSubstance;
    items_ = items;
    hits_ = items ? findOrganFunctionNotes(activeSubstance, *items) : QList<OrganNoteHit>{};
    return hits_;
}

KidneyLines kidneyLines(const KidneyInput& input) {
    KidneyLines out;
    const std::optional<qint64> age = parseCalcWholeNumber(input.age);
    // Ages 1 to 17 end here, before creatinine is looked at, with the kind set and both lines
    // empty.
    if (age && *age >= 1 && *age <= 17) {
        out.kind = KidneyLines::Kind::pediatric;
        return out;
    }
    std::optional<double> scr = number(input.creatinine);
    if (scr) scr = toConventional(LabAnalyte::creatinine, *scr, input.creatinineSi);
    if (!age || *age < 18 || *age > 119 || !scr || !(*scr > 0)) return out;

    const int years = static_cast<int>(*age);
    out.kind = KidneyLines::Kind::computed;
    const double egfr = ckdEpi2021(years, input.sex, *scr);
    const CkdStage stage = ckdStage(egfr);
    out.egfrLine = QStringLiteral("eGFR (CKD-EPI 2021): ") + formatFixed(egfr, 1) +
                   QStringLiteral(" mL/dk/1,73 m²  ·  ") + stage.code + QStringLiteral(" — ") + stage.label;

    const std::optional<double> weight = number(input.weight);
    // eGFR needs no weight, so its line is already set and stays when the weight is missing.
    if (!weight || !(*weight > 0)) return out;
    const std::optional<double> height = number(input.height);
    double used = *weight;
    QString basis = QStringLiteral("gerçek ağırlık");
    // For a man of 180 cm the ideal weight is 50 + 0.91 × 27.6 = 75.1 kg. At 70 kg the actual
    // weight is used, at 85 kg the ideal one, and at 100 kg, above the 1.2-fold limit of 90.1, the
    // adjusted one: 75.1 + 0.4 × 24.9 = 85.1. A missing height, or one up to 100 cm, leaves the
    // actual weight.
    if (height && *height > 100) {
        const double ibw = (input.sex == Sex::male ? 50.0 : 45.5) + 0.91 * (*height - 152.4);
        // A height just above 100 cm gives an ideal weight of 0 or less; the ratio rule means
        // nothing then and the actual weight is used.
        if (ibw > 0 && *weight >= ibw) {
            if (*weight > 1.2 * ibw) {
                used = ibw + 0.4 * (*weight - ibw);
                basis =
                    QStringLiteral("düzeltilmiş ağırlık (") + formatFixed(used, 1) + QStringLiteral(" kg)");
            } else {
                used = ibw;
                basis = QStringLiteral("ideal ağırlık (") + formatFixed(ibw, 1) + QStringLiteral(" kg)");
            }
        }
    }
    out.crclLine = QStringLiteral("Kreatinin klirensi (Cockcroft-Gault): ") +
                   formatFixed(cockcroftGault(years, input.sex, *scr, used), 1) +
                   QStringLiteral(" mL/dk — ") + basis + QStringLiteral(" kullanıldı");
    return out;
}

std::optional<QString> liverLine(const LiverInput& input) {
    std::optional<double> bilirubin = number(input.bilirubin);
    std::optional<double> albumin = number(input.albumin);
    const std::optional<double> inr = number(input.inr);
    // All three values are needed, since each adds at least one point to the score. INR is a ratio
    // and has no unit to convert.
    if (!bilirubin || !albumin || !inr) return std::nullopt;
    const ChildPughResult r = childPugh(toConventional(LabAnalyte::bilirubin, *bilirubin, input.bilirubinSi),
                                        toConventional(LabAnalyte::albumin, *albumin, input.albuminSi), *inr,
                                        input.ascites, input.encephalopathy);
    const QString text = r.grade == QLatin1String("A")   ? QStringLiteral("Hafif (kompanse)")
                         : r.grade == QLatin1String("B") ? QStringLiteral("Orta (belirgin işlev bozukluğu)")
                                                         : QStringLiteral("Ağır (dekompanse)");
    return QStringLiteral("Child-Pugh: %1 puan → Sınıf %2 (%3)").arg(r.score).arg(r.grade, text);
}

QString organNotesNotFound(const QString& activeSubstance) {
    return QStringLiteral("Uygulamadaki notlarda \"") + activeSubstance +
           QStringLiteral(
               "\" için böbrek/karaciğer doz bilgisi bulunamadı. Güncel SmPC/Lexicomp'a başvurun.");
}

}  // namespace davo
