/*
 * Adds a fixed set of standard menus below roots that already exist and remembers the outcome in
 * the settings. MenuSeedService::run() first asks lastResult(); only without a readable stored
 * result does it go through the table from groups(), look up each title among its siblings and
 * create what is absent through MenuRepository. The result is stored last, so a run that breaks
 * off leaves none, and the next one finds the menus already made by their titles instead of
 * doubling them.
 */
#include "kb/menu_seed_service.h"

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "core/settings_keys.h"
#include "core/stored_number.h"
#include "kb/menu_repository.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

QString folded(const QString& title) {
    // Only the ends are trimmed; inner white space counts, so a title with two blanks between
    // words differs from one with a single blank.
    return turkishLower(title.trimmed());
}

std::optional<MenuNode> findChildByTitle(const std::optional<QString>& parentId, const QString& title) {
    const QString wanted = folded(title);
    // The children come in sort order, so of several siblings with the same folded title the first
    // in that order is taken, published or not. An empty parentId searches the roots.
    for (const MenuNode& child : MenuRepository::childrenOf(parentId))
        if (folded(child.title) == wanted) return child;
    return std::nullopt;
}

MenuNode ensureChild(const QString& parentId, const QString& title, QStringList& created) {
    // A found node is returned untouched, with its own spelling, and is not added to created.
    // addNode() drops the caches, so a lookup later in the same run already sees the new node.
    if (std::optional<MenuNode> found = findChildByTitle(parentId, title)) return *found;
    MenuNode node = MenuRepository::addNode(parentId, title);
    created << title;
    return node;
}

}  // namespace

QVariantMap MenuSeedResult::toMap() const {
    return {{QStringLiteral("createdCount"), createdCount}, {QStringLiteral("missingRoots"), missingRoots}};
}

MenuSeedResult MenuSeedResult::fromMap(const QVariantMap& map) {
    MenuSeedResult r;
    const QVariant count = map.value(QStringLiteral("createdCount"));
    // An absent or null field is no error and leaves the default; a value of the wrong type
    // throws, which lastResult() turns into no result.
    if (count.isValid() && !count.isNull()) {
        const std::optional<qint64> n = storedInteger(count);
        if (!n)
            throw RecordFormatError(
                QStringLiteral("Menü kurulum sonucu okunamadı: \"createdCount\" alanı tam sayı olmalı."));
        r.createdCount = int(*n);
    }
    const QVariant roots = map.value(QStringLiteral("missingRoots"));
    if (roots.isValid() && !roots.isNull()) {
        // toMap() puts in a QStringList, while a list read back may hold plain variants, so both
        // forms are accepted. Entries that are not text are passed over.
        if (roots.typeId() != QMetaType::QVariantList && roots.typeId() != QMetaType::QStringList)
            throw RecordFormatError(
                QStringLiteral("Menü kurulum sonucu okunamadı: \"missingRoots\" alanı liste olmalı."));
        for (const QVariant& root : roots.toList())
            if (root.typeId() == QMetaType::QString) r.missingRoots << root.toString();
    }
    return r;
}

const QList<MenuSeedGroup>& MenuSeedService::groups() {
    // Each row is a root, a path of menus nested one in another below it, and the leaves placed
    // under the last menu of that path. An empty path puts the leaves directly under the root. A
    // root with several branches has one row for each, because a row describes a single path.
    static const QList<MenuSeedGroup> table = {
        {QStringLiteral("KOD LİSTELERİ"),
         {},
         {QStringLiteral("SGK ETKEN MADDE KOD LİSTESİ"), QStringLiteral("USP SINIFLANDIRMA")}},
        {QStringLiteral("REÇETE VE DAĞITIM"),
         {QStringLiteral("MAJİSTRAL")},
         {QStringLiteral("MAJİSTRAL FORMÜLLER"), QStringLiteral("MAJİSTRAL ETKEN MADDE LİSTESİ"),
          QStringLiteral("GEBELİK VE LAKTASYON KATEGORİLERİ")}},
        {QStringLiteral("KLİNİK VERİLER"), {QStringLiteral("TOKSİKOLOJİ")}, {QStringLiteral("DOPİNG")}},
        {QStringLiteral("REÇETE VE DAĞITIM"),
         {QStringLiteral("RENKLİ REÇETE")},
         {QStringLiteral("KIRMIZI REÇETEYE TABİ İLAÇLAR"), QStringLiteral("YEŞİL REÇETEYE TABİ İLAÇLAR"),
          QStringLiteral("MOR REÇETEYE TABİ İLAÇLAR"), QStringLiteral("TURUNCU REÇETEYE TABİ İLAÇLAR"),
          QStringLiteral("KONTROLE TABİ İLAÇLAR")}},
        {QStringLiteral("REÇETE VE DAĞITIM"),
         {QStringLiteral("SIRALI DAĞITIMA TABİ İLAÇ LİSTESİ")},
         {QStringLiteral("ANTİ-TNF REÇETELERİ"),
          QStringLiteral("ÇOCUK ESİRGEME KURUMU REÇETESİ"),
          QStringLiteral("DEMİR ŞELAT AJANLARI(Eski Talasemi)"),
          QStringLiteral("DENİZ KUVVETLERİ KOMUTANLIĞI REÇETELERİ"),
          QStringLiteral("DİYALİZ MERKEZLERİNDEN ÇIKAN Eritropoietin ve Darbepoetin HARİCİ reçeteler"),
          QStringLiteral("DİYALİZ SOLUSYON REÇETESİ"),
          QStringLiteral("ECZANE OLMAYAN YERLEŞİM MERKEZİ REÇETESİ"),
          QStringLiteral("ENZİM TEDAVİSİ REÇETELERİ"),
          QStringLiteral("ERİTROPOİETİN VE DARBEPOETİN REÇETESİ"),
          QStringLiteral("EVDE BAKIM HİZMETİ REÇETELERİ"),
          QStringLiteral("HAVA KUVVETLERİ KOMUTANLIĞI REÇETELERİ"),
          QStringLiteral("IXEKIZUMAB REÇETELERİ"),
          QStringLiteral("İKATİBANT REÇETELERİ"),
          QStringLiteral("İŞYERİ HEKİMİ REÇETESİ"),
          QStringLiteral("KANAKİNUMAB Reçeteleri"),
          QStringLiteral("KARA KUVVETLERİ KOMUTANLIĞI REÇETELERİ"),
          QStringLiteral("MAJİSTRAL REÇETELERİ"),
          QStringLiteral("MOR VE TURUNCU REÇETE"),
          QStringLiteral("ORAL BESLENME SOLÜSYONLARI"),
          QStringLiteral("ORGAN NAKLİ REÇETELERİ"),
          QStringLiteral("POLİS MESLEK YÜKSEK OKULU ÖĞRENCİ REÇETELERİ"),
          QStringLiteral("RİTUKSİMAB REÇETELERİ"),
          QStringLiteral("TÜP BEBEK VE TÜP BEBEK ÖNCESİ REÇETELERİ"),
          QStringLiteral("YATAN HASTA REÇETESİ")}},
    };
    return table;
}

MenuSeedResult MenuSeedService::run() {
    // A stored result ends the run here, even one that names missing roots. Menus deleted later
    // are therefore not made again, and rows added to the table have no effect where a result is
    // already stored.
    if (std::optional<MenuSeedResult> done = lastResult()) return *done;
    QStringList created;
    QStringList missing;
    for (const MenuSeedGroup& group : groups()) {
        const std::optional<MenuNode> root = findChildByTitle(std::nullopt, group.root);
        if (!root) {
            // Roots are reported, never created, and named once however many rows use them. With
            // KLİNİK VERİLER as the only root and nothing below it, the run creates TOKSİKOLOJİ
            // and DOPİNG, giving createdCount 2, and lists KOD LİSTELERİ and REÇETE VE DAĞITIM as
            // missing.
            if (!missing.contains(group.root)) missing << group.root;
            continue;
        }
        MenuNode current = *root;
        // Each step makes the found or new menu the parent of the next, so after the loop current
        // is where the leaves belong.
        for (const QString& title : group.path) current = ensureChild(current.id, title, created);
        for (const QString& leaf : group.leaves) ensureChild(current.id, leaf, created);
    }
    MenuSeedResult result{int(created.size()), missing};
    DataBox* settings = settingsBox();
    // By now the menus have been created; the exception reports only that the outcome could not be
    // stored.
    if (!settings) throw std::runtime_error("Ayarlar kutusu açık değil; standart menü sonucu kaydedilemedi.");
    settings->put(QString::fromLatin1(settings_keys::kMenuSeedLastResult), result.toMap());
    settings->flush();
    return result;
}

std::optional<MenuSeedResult> MenuSeedService::lastResult() {
    DataBox* box = settingsBox();
    if (!box) return std::nullopt;
    const QVariant v = box->get(QString::fromLatin1(settings_keys::kMenuSeedLastResult));
    // Also covers a key that was never written, whose value is not a map.
    if (v.typeId() != QMetaType::QVariantMap) return std::nullopt;
    try {
        return MenuSeedResult::fromMap(v.toMap());
    } catch (const RecordFormatError&) {
        // An unreadable result counts as none: seeding again finds its menus by title and
        // stores a readable result, where failing here would stop every start.
        return std::nullopt;
    }
}

}  // namespace davo
