/*
 * Describes which exports each import source should bring, and prepares the user's file choices
 * for the import screen. A picked file is read into a pick that holds either parsed rows or an
 * error text; new picks are then merged with the earlier ones so that at most one ready file
 * remains for a kind whose record is replaced whole. The lists of needs are compared with what is
 * stored and picked to find the required exports still lacking. Nothing here writes to the store.
 */
#include "pharmacy/pharmacy_data_needs.h"

#include "core/user_text.h"
#include "pharmacy/pharmacy_export_reader.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

using K = PharmacyDataKind;

}  // namespace

// Built on the first call and kept, so the returned reference stays valid. The order of the
// entries is also the order in which missingRequired reports them.
const QList<PharmacyDataNeed>& backupNeeds() {
    static const QList<PharmacyDataNeed> needs{
        {K::Products, QStringLiteral("Ürünler ve stok"), QStringLiteral("urunler.csv"),
         QStringLiteral("Stok değeri, ürün adları, türe göre dağılım"), true},
        {K::SalesMonthly, QStringLiteral("Aylık satış"), QStringLiteral("satis_aylik.csv"),
         QStringLiteral("Satış, kârlılık, yıl ve ay karşılaştırma, hareketsiz ve fazla stok"), true},
        {K::Purchases, QStringLiteral("Alım faturaları"), QStringLiteral("alim.csv"),
         QStringLiteral("Alım, depo payları, yaklaşan ödemeler, alım–satım dengesi"), true},
        {K::SalesDaily, QStringLiteral("Günlük satış ve ödeme"), QStringLiteral("satis_gunluk.csv"),
         QStringLiteral("Nakit ve kart, haftanın günü, işlem sayısı"), false},
        {K::SalesHourly, QStringLiteral("Saat yoğunluğu"), QStringLiteral("satis_saat.csv"),
         QStringLiteral("Gün içi yoğun saatler"), false},
        {K::Transfers, QStringLiteral("Takas"), QStringLiteral("takas.csv"),
         QStringLiteral("Eczanelerle alınan ve verilen takas"), false},
        {K::OutInvoices, QStringLiteral("Çıkış faturaları"), QStringLiteral("cikis_fatura.csv"),
         QStringLiteral("Depo ve firmalara kesilen faturalar, takas/geçiş malları"), false},
        {K::Inventory, QStringLiteral("Sayımlar"), QStringLiteral("envanter.csv"),
         QStringLiteral("Dönem başı stok ve stok mutabakatı"), false},
        {K::Expiry, QStringLiteral("Miad"), QStringLiteral("miad.csv"),
         QStringLiteral("Miadı yaklaşan kutular"), false},
        {K::Credit, QStringLiteral("Veresiye ve tahsilat"), QStringLiteral("veresiye.csv"),
         QStringLiteral("Aylık verilen veresiye ve tahsilat"), false},
    };
    return needs;
}

const QList<PharmacyDataNeed>& excelNeeds() {
    static const QList<PharmacyDataNeed> needs{
        {K::Stock, QStringLiteral("Stok listesi"), QStringLiteral("Stoklu ürünler listesi"),
         QStringLiteral("Stok değeri ve türe göre dağılım"), true},
        {K::SalesAll, QStringLiteral("Satış toplamı"), QStringLiteral("Ürün giriş çıkış analizi"),
         QStringLiteral("Satış, kârlılık, hareketsiz ve fazla stok"), true},
        {K::Purchases, QStringLiteral("Alım satırları"), QStringLiteral("Giriş faturası ürün ayrıntılı"),
         QStringLiteral("Alım, depo payları, yaklaşan ödemeler, denge"), true},
        {K::SalesRx, QStringLiteral("Reçeteli satış"), QStringLiteral("Ürün satış toplamları (reçeteli)"),
         QStringLiteral("Reçeteli satışta en çok satanlar"), false},
        {K::SalesRetail, QStringLiteral("Perakende satış"),
         QStringLiteral("Ürün satış toplamları (perakende)"), QStringLiteral("Perakendede en çok satanlar"),
         false},
        {K::Products, QStringLiteral("Ürün kartları"), QStringLiteral("Tüm ürünler listesi"),
         QStringLiteral("Alım satırlarında firma ve ürün tipi"), false},
        {K::Invoices, QStringLiteral("Fatura listesi"), QStringLiteral("Fatura listesi"),
         QStringLiteral("Fatura başlıkları"), false},
        {K::DepotMonthly, QStringLiteral("Depo aylık alım"), QStringLiteral("Fatura vade tarihi toplamı"),
         QStringLiteral("Yıllara göre alım geçmişi"), false},
    };
    return needs;
}

// A fact kind decides at once, whatever else is stored. Stock alone gives true, SalesAll alone
// gives false, and SalesAll together with SalesDaily gives true.
bool opensOnBackup(const QList<PharmacyDataset>& stored) {
    if (stored.isEmpty()) return true;
    bool sales = false;
    for (const PharmacyDataset& d : stored) {
        if (isFactKind(d.kind)) return true;
        if (d.kind == K::SalesAll || d.kind == K::SalesRx || d.kind == K::SalesRetail) sales = true;
    }
    return !sales;
}

// Every outcome ends in the pick: parsed is set only for a recognised file with at least one row,
// otherwise error is set.
PharmacyPick readPharmacyPick(const PickedFile& file) {
    PharmacyPick pick{file.name, std::nullopt, std::nullopt};
    try {
        ParsedPharmacyFile parsed = readPharmacyFile(file.bytes(), file.name);
        if (parsed.rowCount() > 0)
            pick.parsed = std::move(parsed);
        else
            pick.error =
                QStringLiteral("Dosya tanındı (%1) ama içinde satır yok.").arg(kindLabel(parsed.kind));
    } catch (const PharmacyImportException& e) {
        // This message is shown as it is; the other failures get a general opening in front of
        // theirs.
        pick.error = e.message();
    } catch (const std::exception& e) {
        pick.error = QStringLiteral("Dosya okunamadı: ") + userText(e);
    } catch (...) {
        pick.error = QStringLiteral("Dosya okunamadı: ") + userText(std::current_exception());
    }
    return pick;
}

// Works in two passes: first it chooses which earlier picks stay, then it settles duplicates of a
// kind from the end of the list backwards. Unusable earlier picks are dropped in either case.
QList<PharmacyPick> mergePicks(const QList<PharmacyPick>& earlier, const QList<PharmacyPick>& fresh,
                               bool fromRow) {
    QList<PharmacyPick> out;
    if (fromRow) {
        // Only ready new picks count, so a new file that could not be read does not push out an
        // earlier good one of its kind. Purchases and invoices are replaced here like any other
        // kind.
        QSet<int> freshKinds;
        for (const PharmacyPick& p : fresh)
            if (p.ready()) freshKinds.insert(int(p.parsed->kind));
        for (const PharmacyPick& p : earlier)
            if (p.ready() && !freshKinds.contains(int(p.parsed->kind))) out.append(p);
    }
    out.append(fresh);
    // Later picks win: walk back and mark earlier ready picks of a replacing kind already seen.
    QSet<int> seen;
    // With two ready product files A and B in that order, B is met first and stays ready; A is met
    // next, finds its kind in seen and loses its parsed rows.
    for (qsizetype i = out.size() - 1; i >= 0; --i) {
        PharmacyPick& p = out[i];
        if (!p.ready()) continue;
        const PharmacyDataKind kind = p.parsed->kind;
        // Several files of these two kinds may stand side by side, because the repository merges
        // their rows by date instead of replacing the record.
        if (kind == K::Purchases || kind == K::Invoices) continue;
        if (seen.contains(int(kind))) {
            // Clearing parsed is what makes ready() false. The kind was copied above because it
            // can no longer be read from the pick after this.
            p.parsed.reset();
            p.error = QStringLiteral("Aynı türden daha sonra seçilen dosya bunun yerine aktarılacak.");
        }
        seen.insert(int(kind));
    }
    return out;
}

QList<PharmacyDataNeed> missingRequired(const QList<PharmacyDataNeed>& needs,
                                        const QList<PharmacyDataset>& stored,
                                        const QList<PharmacyPick>& picks) {
    // Stored and picked kinds count alike; a pick with an error does not fulfil a need.
    QSet<int> have;
    for (const PharmacyDataset& d : stored) have.insert(int(d.kind));
    for (const PharmacyPick& p : picks)
        if (p.ready()) have.insert(int(p.parsed->kind));
    QList<PharmacyDataNeed> out;
    for (const PharmacyDataNeed& n : needs)
        if (n.required && !have.contains(int(n.kind))) out.append(n);
    return out;
}

// The rows are summed over all the datasets given, but the range and the import date come from the
// first alone, so the caller's order matters. Without datasets the text ends after "0 satır".
QString loadedText(const QList<PharmacyDataset>& stored) {
    qint64 rows = 0;
    for (const PharmacyDataset& d : stored) rows += d.rowCount;
    QString text = QStringLiteral("yüklü: %1 satır").arg(rows);
    if (stored.isEmpty()) return text;
    const PharmacyDataset& first = stored.first();
    // Stock is left out because its record carries the import time as both ends, which would show
    // as a range of one day.
    if (first.from && first.to && first.kind != K::Stock)
        text += QStringLiteral(" · ") + formatDateShort(*first.from) + QStringLiteral(" – ") +
                formatDateShort(*first.to);
    return text + QStringLiteral(" · ") + formatDateShort(first.importedAt);
}

}  // namespace davo
