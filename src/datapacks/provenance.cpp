/*
 * Turns the source, source date and review status of a content item into its banner line, and
 * decides from the menu path and the status whether the clinical warning belongs above it. All
 * three values are trimmed first, so a blank one counts as missing. provenanceMenuPath supplies
 * titles in the order needsClinicalWarning expects, with the top-level menu first.
 */
#include "datapacks/provenance.h"

#include <QDate>

#include "kb/menu_node.h"
#include "kb/menu_repository.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

QString trimmed(const std::optional<QString>& value) {
    return value.value_or(QString()).trimmed();
}

// Text that is not a full ISO date is shown as stored: "2021" does not parse and stays "2021".
QString shownDate(const QString& stored) {
    const QDate date = QDate::fromString(stored, Qt::ISODate);
    return date.isValid() ? formatDateShort(date) : stored;
}

}  // namespace

QString reviewStatusLabel(const QString& status) {
    if (status == u"resmi") return QStringLiteral("Resmî kaynaktan aktarım");
    if (status == u"derleme") return QStringLiteral("Derleme — klinik doğrulama yapılmadı");
    if (status == u"dogrulanmadi")
        return QStringLiteral("Doğrulanmadı — kullanmadan önce birincil kaynağa bakın");
    if (status == u"taslak")
        return QStringLiteral("Taslak — gözden geçirilmedi, kullanmadan önce doğrulayın");
    return status;
}

ProvenanceText provenanceText(const ContentItem& item) {
    const QString source = trimmed(item.source);
    const QString date = trimmed(item.sourceDate);
    const QString status = trimmed(item.reviewStatus);
    const bool none = source.isEmpty() && date.isEmpty() && status.isEmpty();
    QStringList parts;
    if (none) parts << QStringLiteral("Kaynak belirtilmemiş — kullanmadan önce birincil kaynağa bakın");
    if (!source.isEmpty()) parts << QStringLiteral("Kaynak: ") + source;
    if (!date.isEmpty()) parts << QStringLiteral("Tarih: ") + shownDate(date);
    if (!status.isEmpty()) parts << reviewStatusLabel(status);
    return {parts.join(QStringLiteral("  ·  ")), none || status == u"dogrulanmadi" || status == u"taslak"};
}

bool needsClinicalWarning(const QStringList& path, const QString& reviewStatus) {
    const QString status = reviewStatus.trimmed();
    // Any other status switches the bar off, a draft ("taslak") or an unknown one included.
    if (!status.isEmpty() && status != u"dogrulanmadi") return false;
    if (path.isEmpty()) return false;
    const QString top = path.first().trimmed();
    if (top == u"KLİNİK VERİLER" || top == u"TAKVİYE VE KOZMETİK" || top == u"TAKVİYE VE BİTKİSEL ÜRÜNLER")
        return true;
    if (top == u"REÇETE VE DAĞITIM" || top == u"ECZANE ECZACILIĞI") {
        // The title may stand at any level of the path, the item's own menu included.
        for (const QString& title : path)
            if (title.trimmed() == u"MAJİSTRAL") return true;
    }
    return false;
}

QStringList provenanceMenuPath(const ContentItem& item) {
    QStringList titles;
    try {
        for (const MenuNode& n : menuAncestors(item.menuNodeId, MenuRepository::byId())) titles << n.title;
    } catch (...) {
        // An empty path makes needsClinicalWarning answer false.
        titles.clear();
    }
    return titles;
}

}  // namespace davo
