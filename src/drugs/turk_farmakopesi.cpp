/*
 * Finds pharmacopoeia records for a drug's active substances and searches the table by free text.
 * Both paths start from one table that is parsed on first use. The text search scans folded
 * strings kept parallel to the records, while the substance lookup also builds three hashes of
 * name keys: full, without hydrate words, and without salt words too. Table names and drug names
 * pass through the same normalisation, so a changed spelling rule affects both sides alike.
 */
#include "drugs/turk_farmakopesi.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include "core/app_settings.h"
#include "core/settings_keys.h"
#include "drugs/reference_tables.h"
#include "utils/test_resets.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

using Dizin = QHash<QString, QList<int>>;

struct Tablo {
    std::optional<QString> testTable;
    bool parsed = false;
    QList<TfKayit> kayitlar;
    // The folded search text of each record, made once: the index screen searches every record
    // on every keystroke.
    QStringList katlanmis;
    bool indexed = false;
    // The three maps lead from a name key to positions in kayitlar; several records may share a
    // key.
    Dizin tam;
    Dizin hidratsiz;
    Dizin tuzsuz;
};

Tablo& tablo() {
    static Tablo t;
    return t;
}

TfTur turOf(const QString& kod) {
    if (kod == QLatin1String("TFM")) return TfTur::majistral;
    if (kod == QLatin1String("TFA")) return TfTur::genel;
    // Any other code, "TFB" included, counts as a monograph.
    return TfTur::monograf;
}

Tablo& parsed() {
    Tablo& t = tablo();
    if (t.parsed) return t;
    // Set before the text is read, so an empty table is not read again on each call.
    t.parsed = true;
    const QString text = t.testTable ? *t.testTable : builtInTable(QStringLiteral("turk_farmakopesi.txt"));
    for (const QStringList& c : tableRows(text)) {
        if (c.size() < 7) continue;
        TfKayit k;
        k.tur = turOf(c[0].trimmed());
        k.tfNo = c[1].trimmed();
        k.turkce = c[2].trimmed();
        k.ingilizce = c[3].trimmed();
        k.latince = c[4].trimmed();
        k.kaynak = c[5].trimmed();
        for (const QString& yer : c[6].split(QLatin1Char(';'))) {
            if (!yer.trimmed().isEmpty()) k.yayinYerleri << yer.trimmed();
        }
        // Filled in step with kayitlar, because turkFarmakopesiAra reads both lists at the same
        // position.
        t.katlanmis << foldSearch(
            QStringList{k.turkce, k.ingilizce, k.latince, k.tfNo}.join(QLatin1Char(' ')));
        t.kayitlar << k;
    }
    return t;
}

// Normalised words of a name: bracketed parts out, folded, the known spellings made one.
QStringList sozcukler(const QString& ad) {
    static const QRegularExpression parantez(QStringLiteral("\\([^)]*\\)"));
    QString text = foldSearch(QString(ad).replace(parantez, QStringLiteral(" ")));
    // Phrases are replaced before the split into words, since the synonym table below maps single
    // words only.
    text.replace(QStringLiteral("dibazik potasyum fosfat"), QStringLiteral("dipotasyum fosfat"));
    text.replace(QStringLiteral("monobazik potasyum fosfat"), QStringLiteral("potasyum dihidrojen fosfat"));
    text.replace(QStringLiteral("bikarbonat"), QStringLiteral("hidrojen karbonat"));
    static const QHash<QString, QString> esAnlamlilar{
        {QStringLiteral("hcl"), QStringLiteral("hidroklorur")},
        {QStringLiteral("hidroklorid"), QStringLiteral("hidroklorur")},
        {QStringLiteral("hbr"), QStringLiteral("hidrobromur")},
        {QStringLiteral("hidrobromid"), QStringLiteral("hidrobromur")},
        {QStringLiteral("bromid"), QStringLiteral("bromur")},
        {QStringLiteral("klorid"), QStringLiteral("klorur")},
        {QStringLiteral("iyodid"), QStringLiteral("iyodur")},
        {QStringLiteral("na"), QStringLiteral("sodyum")},
        {QStringLiteral("dekstroz"), QStringLiteral("glukoz")},
        {QStringLiteral("glikoz"), QStringLiteral("glukoz")},
        {QStringLiteral("anhidr"), QStringLiteral("susuz")},
        {QStringLiteral("anhidrat"), QStringLiteral("susuz")},
        {QStringLiteral("anhidroz"), QStringLiteral("susuz")},
    };
    QStringList out;
    for (QString w : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Stand-alone l, d and dl are dropped, so a name with such a prefix shares its key with
        // the plain name.
        if (w == QLatin1String("l") || w == QLatin1String("d") || w == QLatin1String("dl")) continue;
        w = esAnlamlilar.value(w, w);
        // Makes "asid" and "asit" one word. It must follow the synonym lookup: "klorid" would
        // otherwise become "klorit" and miss its entry.
        if (w.size() >= 4 && w.endsWith(QLatin1Char('d'))) w[w.size() - 1] = QLatin1Char('t');
        out << w;
    }
    return out;
}

bool hidratMi(const QString& w) {
    // The ending covers "monohidrat" and "dihidrat" alike; the anhydrous spellings have already
    // become "susuz" in sozcukler.
    return w.endsWith(QLatin1String("hidrat")) || w == QLatin1String("susuz");
}

bool tuzMu(const QString& w) {
    // Entries must be spelled as sozcukler leaves its words; "hidroklorid", for example, arrives
    // here as "hidroklorur".
    static const QSet<QString> tuzlar = [] {
        QSet<QString> s;
        for (const char* w :
             {"hidroklorur", "hidrobromur", "sodyum",       "potasyum",   "kalsiyum",  "magnezyum",
              "lityum",      "disodyum",    "monosodyum",   "dipotasyum", "sulfat",    "fosfat",
              "maleat",      "tartarat",    "bitartarat",   "mesilat",    "besilat",   "asetat",
              "sitrat",      "fumarat",     "suksinat",     "bromur",     "klorur",    "nitrat",
              "oksalat",     "laktat",      "glukonat",     "dekanoat",   "enantat",   "palmitat",
              "stearat",     "propiyonat",  "dipropiyonat", "valerat",    "butirat",   "asetonit",
              "trometamol",  "tosilat",     "esilat",       "edisilat",   "izetionat", "hidrojen",
              "dihidrojen"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return tuzlar.contains(w);
}

// Builds the key of a name for one level. "Morfin HCl trihidrat" gives "morfin hidroklorur
// trihidrat" at tam, "morfin hidroklorur" at hidrat and "morfin" at tuz. The words keep their
// order, so the same words in another order give another key.
QString anahtar(const QString& ad, TfEslesme seviye) {
    QStringList kept;
    bool uzunVar = false;
    for (const QString& w : sozcukler(ad)) {
        if (seviye != TfEslesme::tam && hidratMi(w)) continue;
        if (seviye == TfEslesme::tuz && tuzMu(w)) continue;
        kept << w;
        uzunVar = uzunVar || w.size() >= 5;
    }
    // A salt-free key needs a remaining word of at least five letters. "Sodyum klorur" loses both
    // words and gets no key, so simple salts cannot match each other at this level.
    if (seviye == TfEslesme::tuz && !uzunVar) return {};
    return kept.join(QLatin1Char(' '));
}

const Dizin& dizinOf(const Tablo& t, TfEslesme seviye) {
    switch (seviye) {
        case TfEslesme::tam:
            return t.tam;
        case TfEslesme::hidrat:
            return t.hidratsiz;
        case TfEslesme::tuz:
            break;
    }
    return t.tuzsuz;
}

Tablo& indexed() {
    Tablo& t = parsed();
    if (t.indexed) return t;
    t.indexed = true;
    for (int i = 0; i < t.kayitlar.size(); ++i) {
        const TfKayit& k = t.kayitlar[i];
        // Other record types and records without a Turkish name stay out of the substance lookup,
        // but the text search still finds them.
        if (k.tur != TfTur::monograf || k.turkce.isEmpty()) continue;
        for (auto [seviye, dizin] :
             {std::pair{TfEslesme::tam, &t.tam}, std::pair{TfEslesme::hidrat, &t.hidratsiz},
              std::pair{TfEslesme::tuz, &t.tuzsuz}}) {
            const QString key = anahtar(k.turkce, seviye);
            // An empty key is not stored, as it would gather unrelated names under one entry.
            if (!key.isEmpty()) (*dizin)[key].append(i);
        }
    }
    return t;
}

// The text itself, then what each pair of brackets holds: "Asetaminofen (parasetamol)" is
// also looked up as "parasetamol".
QStringList adaylar(const QString& text) {
    static const QRegularExpression parantez(QStringLiteral("\\(([^)]*)\\)"));
    // The whole text comes first; its bracketed parts are cut out later, when sozcukler normalises
    // it.
    QStringList out{text};
    for (auto it = parantez.globalMatch(text); it.hasNext();) {
        const QString inner = it.next().captured(1).trimmed();
        if (!inner.isEmpty()) out << inner;
    }
    return out;
}

std::optional<TfIlacEslesmesi> eslestir(const Tablo& t, const QString& madde) {
    const QStringList candidates = adaylar(madde);
    // The level is the outer loop, so a full match on a bracketed name beats a salt-free match on
    // the whole text. The first key with records ends the search, and the result carries the level
    // that matched.
    for (TfEslesme seviye : {TfEslesme::tam, TfEslesme::hidrat, TfEslesme::tuz}) {
        const Dizin& dizin = dizinOf(t, seviye);
        for (const QString& aday : candidates) {
            const QString key = anahtar(aday, seviye);
            if (key.isEmpty()) continue;
            const QList<int> hits = dizin.value(key);
            if (hits.isEmpty()) continue;
            TfIlacEslesmesi e{madde.trimmed(), seviye, {}};
            for (int i : hits) e.kayitlar << t.kayitlar[i];
            return e;
        }
    }
    return std::nullopt;
}

}  // namespace

const QList<TfTurBilgisi>& tfTurleri() {
    static const QList<TfTurBilgisi> turler{
        {TfTur::monograf, "TFB", QStringLiteral("Monograf")},
        {TfTur::majistral, "TFM", QStringLiteral("Majistral monograf")},
        {TfTur::genel, "TFA", QStringLiteral("Genel bölüm / yöntem")},
    };
    return turler;
}

QString tfTurEtiketi(TfTur tur) {
    for (const TfTurBilgisi& b : tfTurleri())
        if (b.tur == tur) return b.etiket;
    return {};
}

QString TfKayit::ad() const {
    return turkce.isEmpty() ? ingilizce : turkce;
}

QString TfKayit::kaynakAdi() const {
    const QString text = kaynak.trimmed();
    if (text.isEmpty()) return {};
    // Counts the leading capitals A to Z, so "EP 10.0" has the prefix "EP" and becomes "Avrupa
    // Farmakopesi · EP 10.0". A bare "EP" gives the name alone.
    int n = 0;
    while (n < text.size() && text[n] >= QLatin1Char('A') && text[n] <= QLatin1Char('Z')) ++n;
    const QString onek = text.left(n);
    static const QHash<QString, QString> adlar{
        {QStringLiteral("EP"), QStringLiteral("Avrupa Farmakopesi")},
        {QStringLiteral("USP"), QStringLiteral("ABD Farmakopesi (USP)")},
        {QStringLiteral("BP"), QStringLiteral("İngiliz Farmakopesi (BP)")},
        {QStringLiteral("NF"), QStringLiteral("ABD Ulusal Formüleri (NF)")},
        {QStringLiteral("TF"), QStringLiteral("Türk Farmakopesi (özgün)")},
        {QStringLiteral("IP"), QStringLiteral("Uluslararası Farmakope")},
    };
    static const QRegularExpression avrupaNo(QStringLiteral("^\\d{2}/\\d{4}:"));
    QString ad = adlar.value(onek);
    // A text without a prefix that starts like "01/2008:" takes the name listed for EP; any other
    // unknown text is returned as it stands.
    if (ad.isEmpty()) ad = onek.isEmpty() && avrupaNo.match(text).hasMatch() ? adlar.value("EP") : text;
    if (text == onek || ad == text) return ad;
    return ad + QStringLiteral(" · ") + text;
}

const QList<TfKayit>& turkFarmakopesiKayitlari() {
    return parsed().kayitlar;
}

QList<TfIlacEslesmesi> turkFarmakopesiFor(const std::optional<QString>& etkenMadde) {
    if (!etkenMadde || etkenMadde->trimmed().isEmpty()) return {};
    const Tablo& t = indexed();
    // Splits a combination, so "a + b" is looked up as two substances, each with its own match
    // level.
    static const QRegularExpression ayirici(QStringLiteral("\\s*[+,;/]\\s*"));
    QList<TfIlacEslesmesi> out;
    QSet<QString> gorulen;
    for (const QString& parca : etkenMadde->split(ayirici)) {
        if (parca.trimmed().isEmpty()) continue;
        std::optional<TfIlacEslesmesi> e = eslestir(t, parca);
        if (!e) continue;
        QList<TfKayit> yeni;
        for (const TfKayit& k : e->kayitlar) {
            // The set spans all parts of the combination, so a record appears only under the first
            // part that finds it. A part whose records have all been seen adds no entry.
            const QString key = k.tfNo + k.turkce;
            if (gorulen.contains(key)) continue;
            gorulen.insert(key);
            yeni << k;
        }
        if (yeni.isEmpty()) continue;
        e->kayitlar = yeni;
        out << *e;
    }
    return out;
}

QList<TfKayit> turkFarmakopesiAra(const QString& sorgu, std::optional<TfTur> tur) {
    const Tablo& t = parsed();
    const QStringList words = foldSearch(sorgu).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<TfKayit> out;
    for (int i = 0; i < t.kayitlar.size(); ++i) {
        if (tur && t.kayitlar[i].tur != *tur) continue;
        const QString& text = t.katlanmis[i];
        // Each word must occur somewhere in the folded text, in any order and also inside a longer
        // word. A query without words matches every record of the chosen type.
        if (std::all_of(words.begin(), words.end(), [&](const QString& w) { return text.contains(w); }))
            out << t.kayitlar[i];
    }
    return out;
}

QString yayinYeriKisa(const QString& yayinYeri) {
    // The pattern runs from the first " (TF" to a bracket that ends the text, so "X (TF 1) (TF 2)"
    // becomes "X".
    static const QRegularExpression sonNo(QStringLiteral(" \\(TF.*\\)$"));
    return QString(yayinYeri).remove(sonNo);
}

QString turkFarmakopesiSitesi() {
    const QString host = settingText(settings_keys::kPharmacopoeiaHost).trimmed();
    return host.isEmpty() ? QStringLiteral("www.titck.gov.tr") : host;
}

void setTurkFarmakopesiTableForTests(const std::optional<QString>& table) {
    Tablo& t = tablo();
    // Replacing the whole object clears records, folded texts, maps and both flags together, so no
    // map keeps positions into an old list. The list handed out by turkFarmakopesiKayitlari is
    // part of this object and is emptied too.
    t = Tablo{};
    t.testTable = table;
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { setTurkFarmakopesiTableForTests(std::nullopt); });
}  // namespace

}  // namespace davo
