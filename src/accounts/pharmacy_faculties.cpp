/*
 * Holds the fixed list of faculty names and matches typed text against it in two ways.
 * canonicalPharmacyFaculty accepts only a complete name and returns the list's own spelling, while
 * searchPharmacyFaculties narrows the list by fragments. Both bring the typed text into the form
 * of the list, Turkish capitals without surplus blanks, and then compare plainly, so the list
 * itself has to stay in that form.
 */
#include "accounts/pharmacy_faculties.h"

#include <QRegularExpression>

#include "utils/text_patterns.h"
#include "utils/turkish_text.h"

namespace davo {

// Built at the first call and shared by reference from then on. The entries are compared as they
// stand: one with a small letter or a double blank could never be matched by
// canonicalPharmacyFaculty. The search returns hits in this order, so a new name belongs at its
// alphabetical place.
const QStringList& pharmacyFaculties() {
    static const QStringList list{
        QStringLiteral("ACIBADEM MEHMET ALİ AYDINLAR ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("ADIYAMAN ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("AFYONKARAHİSAR SAĞLIK BİLİMLERİ ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("AĞRI İBRAHİM ÇEÇEN ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("ALTINBAŞ ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("ANADOLU ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("ANKARA MEDİPOL ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("ANKARA ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("ATATÜRK ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("BAHÇEŞEHİR ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("BAŞKENT ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("BEZM-İ ALEM VAKIF ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("BİRUNİ ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("ÇUKUROVA ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("DİCLE ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("DOĞU AKDENİZ ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("DÜZCE ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("EGE ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("ERCİYES ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("ERZİNCAN BİNALİ YILDIRIM ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("FENERBAHÇE ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("FIRAT ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("GAZİ ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("GİRNE AMERİKAN ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("HACETTEPE ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("HARRAN ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("İNÖNÜ ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("İSTANBUL AYDIN ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("İSTANBUL KENT ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("İSTANBUL MEDİPOL ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("İSTANBUL OKAN ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("İSTANBUL SAĞLIK VE TEKNOLOJİ ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("İSTANBUL ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("İSTANBUL ÜNİVERSİTESİ-CERRAHPAŞA ECZACILIK FAKÜLTESİ"),
        QStringLiteral("İSTANBUL YENİ YÜZYIL ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("İSTİNYE ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("İZMİR KATİP ÇELEBİ ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("KARADENİZ TEKNİK ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("KOCAELİ SAĞLIK VE TEKNOLOJİ ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("LOKMAN HEKİM ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("MARMARA ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("MERSİN ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("ONDOKUZ MAYIS ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("SAĞLIK BİLİMLERİ ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("SELÇUK ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("SİVAS CUMHURİYET ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("SÜLEYMAN DEMİREL ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("TOKAT GAZİOSMANPAŞA ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("TRAKYA ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("ULUSLARARASI KIBRIS ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("VAN YÜZÜNCÜ YIL ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("YAKIN DOĞU ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("YEDİTEPE ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
        QStringLiteral("ZONGULDAK BÜLENT ECEVİT ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"),
    };
    return list;
}

namespace {
// Runs of any white space, the no-break space of pasted names included.
const QRegularExpression& blankRuns() {
    // Compiled once and reused by both lookups. The "+" makes a whole run one match, so three
    // blanks between words become one blank in the first lookup and one split point in the second.
    static const QRegularExpression re(whiteSpaceClass() + QStringLiteral("+"));
    return re;
}
}  // namespace

std::optional<QString> canonicalPharmacyFaculty(const QString& text) {
    // The capitals must be Turkish ones: "i" has to become "İ" and "ı" to become "I", or
    // "üniversitesi" would not equal "ÜNİVERSİTESİ". For example "  Ege   Üniversitesi Eczacılık
    // Fakültesi " is trimmed, collapsed and raised to "EGE ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ",
    // which is in the list.
    const QString key = turkishUpper(text.trimmed().replace(blankRuns(), QStringLiteral(" ")));
    // The whole name has to be equal, so "ege" alone finds nothing here, and neither does empty
    // text.
    for (const QString& entry : pharmacyFaculties())
        if (entry == key) return entry;
    return std::nullopt;
}

QStringList searchPharmacyFaculties(const QString& query) {
    const QStringList words = turkishUpper(query.trimmed()).split(blankRuns(), Qt::SkipEmptyParts);
    // A shortcut for blank input: without words to fail on, the loop below would accept every
    // entry too.
    if (words.isEmpty()) return pharmacyFaculties();
    QStringList out;
    for (const QString& entry : pharmacyFaculties()) {
        bool all = true;
        // Words match anywhere in an entry and in any order. "med ist" becomes "MED" and "İST" and
        // leaves only "İSTANBUL MEDİPOL ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ"; "fak" occurs in every
        // entry and narrows nothing.
        for (const QString& w : words) all = all && entry.contains(w);
        if (all) out.append(entry);
    }
    return out;
}

}  // namespace davo
