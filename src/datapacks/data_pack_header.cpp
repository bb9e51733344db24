/*
 * Turns the decoded first line of a pack into a checked DataPackHeader, whose counts the installer
 * uses to size its id sets and, before deleting anything, to confirm that the pack arrived
 * complete.
 */
#include "datapacks/data_pack_header.h"

#include "datapacks/pack_values.h"

namespace davo {

DataPackHeader DataPackHeader::fromMap(const QVariant& header) {
    const QString where = QStringLiteral("başlık");
    DataPackHeader h;
    h.version = requiredText(header, u"version", where);
    // Called only for its type check; the text itself is not kept.
    optionalText(header, u"createdAt", where);
    const QVariant counts = jsonMember(header, u"counts");
    if (!isMissing(counts)) {
        if (!isJsonObject(counts)) throwTypeError(where + QStringLiteral(".counts"), "nesne", counts);
        const QString range = QStringLiteral("Veri paketi bozuk: başlıktaki kayıt sayısı geçersiz.");
        const QString in = where + QStringLiteral(".counts");
        h.menus = optionalCount(counts, u"menus", in, range);
        h.contents = optionalCount(counts, u"contents", in, range);
        h.drugs = optionalCount(counts, u"drugs", in, range);
        h.codes = optionalCount(counts, u"codes", in, range);
        h.files = optionalCount(counts, u"files", in, range);
        // Tells an explicit 0 from an absent member, since both leave `files` at 0: with "files":
        // 0 a full install removes unprotected documents, without the member it leaves them.
        h.filesCounted = !isMissing(jsonMember(counts, u"files"));
    }
    const QVariant extra = jsonMember(header, u"extra");
    if (!isMissing(extra)) {
        if (!isJsonObject(extra)) throwTypeError(where + QStringLiteral(".extra"), "nesne", extra);
        h.extraId = optionalText(extra, u"id", where + QStringLiteral(".extra"));
        h.extraRoot = optionalText(extra, u"root", where + QStringLiteral(".extra"));
    }
    return h;
}

}  // namespace davo
