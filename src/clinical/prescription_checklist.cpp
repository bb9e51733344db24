/*
 * Builds the checklist for one drug on a prescription and the summary line for the whole
 * prescription. buildPrescriptionChecklist joins items worked out from the drug record with items
 * that rest on the drug's context; each helper makes a finished item whose state separates
 * warnings, confirmations and plain information. A missing value leads to an item with its own
 * text, not to an error. The colours and the manual points are fixed lists that the colour test
 * and the summary line measure against.
 */
#include "clinical/prescription_checklist.h"

#include "drugs/paid_drug.h"

namespace davo {

namespace {

using S = CheckState;

// Listing is tested before payment, since the payment flag is only of interest for a listed drug.
// Both failures warn, and only a drug that passes both shows its category.
CheckItem ek4aItem(const PaidDrug& drug) {
    const QString title = QStringLiteral("SGK ödeme listesi (EK-4/A)");
    if (!drug.inEk4a)
        return {"ek4a",
                title,
                QStringLiteral("Bu ürün EK-4/A dışında; yalnızca TİTCK listesinde. SGK bedelini karşılamaz "
                               "(istisnalar için SUT notlarına bakın)."),
                S::warn,
                {}};
    if (!drug.paymentActive)
        return {
            "ek4a", title, QStringLiteral("Listede ama son işlem pasiflenme: şu an ÖDENMİYOR."), S::warn, {}};
    return {"ek4a",
            title,
            QStringLiteral("Listede ve ödeniyor (") + drug.category + QStringLiteral(")."),
            S::ok,
            {}};
}

// Only the exact words "Aktif" and "Pasif" are understood. A missing status and any other spelling
// end in the same information item, so an unknown value is not shown as active.
CheckItem erxItem(const PaidDrug& drug) {
    const QString title = QStringLiteral("e-Reçete durumu");
    const QString status = drug.eRxStatus.value_or(QString());
    if (drug.eRxStatus && status == QStringLiteral("Aktif"))
        return {"erx", title, QStringLiteral("TİTCK e-reçete listesinde aktif."), S::ok, {}};
    if (drug.eRxStatus && status == QStringLiteral("Pasif"))
        return {
            "erx",
            title,
            QStringLiteral("TİTCK e-reçete listesinde PASİF: e-reçetede yazılamayabilir/karşılanamayabilir."),
            S::warn,
            {}};
    return {"erx", title, QStringLiteral("e-Reçete durumu veride yok; sistemden doğrulayın."), S::info, {}};
}

// Compares the drug's own type with the chosen prescription. "Kırmızı" on "Normal" or on "Yeşil"
// warns, "Yeşil" on "Yeşil" is fine, and "Normal" on "Yeşil" is only information, because the
// colour is then unexpected rather than lacking. An absent or empty type cannot be compared and
// gives information.
CheckItem colourItem(const PaidDrug& drug, const QString& chosen) {
    const QString title = QStringLiteral("Reçete türü");
    const QString type = drug.prescriptionType.value_or(QString());
    if (type.isEmpty())
        return {"color",
                title,
                QStringLiteral("Bu ürünün reçete türü veride yok. Seçilen: ") + chosen + ".",
                S::info,
                {}};
    const QString fits = QStringLiteral("İlaç türü (") + type + QStringLiteral(") ile reçete türü (") +
                         chosen + QStringLiteral(") uyumlu görünüyor.");
    const bool typeColoured = isColouredPrescription(type);
    const bool chosenColoured = isColouredPrescription(chosen);
    if (typeColoured && chosen != type)
        return {"color",
                title,
                QStringLiteral("Bu ilaç ") + type + QStringLiteral(" reçeteye tabi; önünüzdeki reçete: ") +
                    chosen + QStringLiteral(". Renk/tür uyumunu kontrol edin."),
                S::warn,
                {}};
    // A coloured type that gets here equals the chosen one, as the mismatch has already returned.
    // What remains below is an uncoloured type on a coloured prescription.
    if (typeColoured || !chosenColoured) return {"color", title, fits, S::ok, {}};
    return {"color",
            title,
            QStringLiteral("İlaç ") + type + QStringLiteral(" türünde; önünüzdeki reçete ") + chosen +
                QStringLiteral(" renkli. Renkli reçete gerektirmeyen bir ilaç için beklenmedik."),
            S::info,
            {}};
}

CheckItem sgkItem(const PaidDrug& drug) {
    const QString title = QStringLiteral("SGK etken madde kodu");
    if (drug.sgkCodes.isEmpty())
        return {
            "sgk",
            title,
            QStringLiteral("Eşleşen SGK etken madde kodu bulunamadı; ödeme koşulunu SUT ve SGK listesinden "
                           "elle doğrulayın."),
            S::warn,
            {}};
    QStringList codes;
    // Shows at most three codes; with four, the first three are followed by an ellipsis.
    for (qsizetype i = 0; i < drug.sgkCodes.size() && i < 3; ++i) codes << drug.sgkCodes[i].code;
    QString detail = codes.join(QStringLiteral(", "));
    if (drug.sgkCodes.size() > 3) detail += QStringLiteral("…");
    if (drug.sgkMatch) {
        const SgkMatchInfo& info = sgkMatchInfo(*drug.sgkMatch);
        detail += QStringLiteral(" — ") + info.label + QStringLiteral(": ") + info.explanation;
    }
    // An absent match kind does not equal Name, so it gives information. Only a match by name
    // warns, even though codes were found.
    const bool byName = drug.sgkMatch == SgkMatch::Name;
    return {"sgk", title, detail, byName ? S::warn : S::info, {}};
}

// A single X or D record is enough for a warning, and the text gives the two counts apart. With x
// and d both zero, the total below is c plus other: 3 and 2 read as 5 records, as information.
// Finding no record is also information and not "ok", since the drug still has to be checked
// against the patient's others.
CheckItem interactionItem(const DrugInteractionSummary& n) {
    const QString title = QStringLiteral("İlaç etkileşimleri");
    if (n.x + n.d > 0)
        return {"interaction",
                title,
                QStringLiteral("Kayıtlı %1 kesin kaçınılacak (X) ve %2 tedaviyi değiştirmeyi gerektiren (D) "
                               "etkileşim var. Hastanın diğer ilaçlarıyla kontrol edin.")
                    .arg(n.x)
                    .arg(n.d),
                S::warn,
                {}};
    const int all = n.x + n.d + n.c + n.other;
    if (all > 0)
        return {"interaction",
                title,
                QString::number(all) +
                    QStringLiteral(
                        " etkileşim kaydı var (izlem düzeyinde). Hastanın diğer ilaçlarıyla kontrol edin."),
                S::info,
                {}};
    return {"interaction",
            title,
            QStringLiteral("Kayıtlı etkileşim notu bulunamadı; yine de hastanın kullandığı diğer ilaçlarla "
                           "kontrol edin."),
            S::info,
            {}};
}

// An item that rests on one section of the drug's context, with the section's count in its text.
void addSectionItem(QList<CheckItem>& items, const DrugContext& context, const QString& section,
                    const QString& id, const QString& title, CheckState state, const QString& before,
                    const QString& after) {
    // A section the context does not have adds no item, so the length of the checklist varies. The
    // text shows the section's total, while the sources are the hits it carries, so the two
    // numbers need not agree.
    const DrugSection* s = context.section(section);
    if (!s) return;
    items.append({id, title, before + QString::number(s->total) + after, state, s->hits});
}

}  // namespace

// The plain colour must stay first, because isColouredPrescription recognises it by position. The
// list is built on the first call and lives on, so the returned reference stays valid.
const QStringList& prescriptionColours() {
    static const QStringList colours{QStringLiteral("Normal"), QStringLiteral("Kırmızı"),
                                     QStringLiteral("Yeşil"), QStringLiteral("Mor"),
                                     QStringLiteral("Turuncu")};
    return colours;
}

// Text outside the list, the empty string included, counts as uncoloured, and colourItem then
// treats such a drug type like a plain one.
bool isColouredPrescription(const QString& colour) {
    return colour != prescriptionColours().first() && prescriptionColours().contains(colour);
}

QList<CheckItem> buildPrescriptionChecklist(const PaidDrug& drug, const DrugContext& context,
                                            const QString& colour) {
    // The order of these calls is the order of the items in the result. Of the section items only
    // "rx" warns, and its item id, "rx-lists", differs from the section's id.
    QList<CheckItem> items{ek4aItem(drug), erxItem(drug), colourItem(drug, colour), sgkItem(drug)};
    addSectionItem(items, context, QStringLiteral("rx"), QStringLiteral("rx-lists"),
                   QStringLiteral("Özel dağıtım / renkli reçete listeleri"), S::warn,
                   QStringLiteral("Bu ilaç/etken madde "),
                   QStringLiteral(" kayıtta geçiyor; reçete grubu ve koşullar için açın."));
    addSectionItem(
        items, context, QStringLiteral("offlabel"), QStringLiteral("offlabel"),
        QStringLiteral("Endikasyon dışı (ED) kullanım"), S::info, QStringLiteral("ED listelerinde "),
        QStringLiteral(" ilgili not var. Reçetedeki tanı endikasyon dışıysa rapor/başvuru şartlarına "
                       "bakın."));
    addSectionItem(items, context, QStringLiteral("sut"), QStringLiteral("sut"),
                   QStringLiteral("SUT maddeleri"), S::info, QStringLiteral("SUT'ta "),
                   QStringLiteral(" ilgili madde bulundu (kullanım ilkeleri, rapor ve doz koşulları)."));
    items.append(interactionItem(context.interactions));
    addSectionItem(items, context, QStringLiteral("pregnancy"), QStringLiteral("pregnancy"),
                   QStringLiteral("Gebelik ve laktasyon"), S::info, QStringLiteral("İlgili "),
                   QStringLiteral(" not var; hasta gebe/emziriyorsa inceleyin."));
    return items;
}

// prescriptionSummaryLine takes its total from the size of this list, so a point added here is
// counted there without another change.
const QList<ManualCheck>& manualChecks() {
    static const QList<ManualCheck> checks{
        {QStringLiteral("validity"), QStringLiteral("Reçete tarihi ve geçerlilik süresi içinde mi? (süre "
                                                    "reçete türüne göre değişir; ilgili mevzuata bakın)")},
        {QStringLiteral("signature"),
         QStringLiteral("Hekim kaşe/imzası ve kurum/protokol bilgileri tam mı?")},
        {QStringLiteral("patient"),
         QStringLiteral("Hasta kimliği ile reçetedeki ad-soyad/T.C. bilgisi uyuşuyor mu?")},
        {QStringLiteral("dose"),
         QStringLiteral("Doz, kullanım süresi ve ambalaj adedi reçetede ve SUT/prospektüs sınırlarında mı?")},
        {QStringLiteral("report"),
         QStringLiteral("Rapor gerekiyorsa rapor tarihi, süresi, tanı ve doz bilgisi reçeteyle uyumlu mu?")},
        {QStringLiteral("counsel"), QStringLiteral("Hastaya kullanım şekli ve uyarılar anlatıldı mı?")},
    };
    return checks;
}

// The part on interactions needs at least two drugs, and its bracket at least one serious
// interaction.
QString prescriptionSummaryLine(const PrescriptionTally& t) {
    QString line =
        QStringLiteral("%1 uyarı · %2 uygun · %3 bilgi").arg(t.warnings).arg(t.fine).arg(t.information);
    if (t.drugs >= 2) {
        line += QStringLiteral(" · ilaçlar arası %1 etkileşim").arg(t.crossInteractions);
        if (t.serious > 0) line += QStringLiteral(" (%1 ciddi)").arg(t.serious);
    }
    const int total = static_cast<int>(manualChecks().size());
    // The first number is what is still open, not what is done: with 2 of 6 points ticked it reads
    // 4 / 6. ticked must lie between 0 and the size of the list, or the number makes no sense.
    line += QStringLiteral(" · elle işaretlenecek %1 / %2").arg(total - t.ticked).arg(total);
    return line;
}

}  // namespace davo
