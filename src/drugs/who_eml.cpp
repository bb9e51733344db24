/*
 * Finds the WHO essential-medicines entries of a drug by ATC code or substance name, and
 * translates between old and current ATC codes. The medicines table is parsed at the first lookup
 * and kept; code lookups go through byCode to row numbers, while the name lookup walks the rows in
 * order. A code lookup also tries the equivalent codes from the table of ATC changes. Setting a
 * test table drops the parsed data, so the next lookup reads again.
 */
#include "drugs/who_eml.h"

#include <QHash>
#include <algorithm>

#include "drugs/reference_tables.h"
#include "drugs/regulatory_flags.h"
#include "utils/platform/asset_bundle.h"
#include "utils/test_resets.h"

namespace davo {

const QString kWhoEmlAssetPath = QStringLiteral("assets/data/who_eml.txt");

namespace {

struct WhoTable {
    // When set, takes the place of the asset file's text.
    std::optional<QString> override;
    // Parsed once; the order of the rows is kept for the name lookup.
    std::optional<QList<QPair<QString, WhoEmlEntry>>> rows;
    // The numbers index rows, from which nothing is removed while it is being filled, so they stay
    // valid.
    QHash<QString, QList<int>> byCode;  // the rows of each code, one per route
    std::optional<QString> partialNote;
};

// A function-local static is built at the first call, so it does not depend on the initialisation
// order of other files.
WhoTable& whoTable() {
    static WhoTable t;
    return t;
}

// Exact and case-sensitive after trimming: " Watch " is recognised, "watch" gives no group.
std::optional<AwareGroup> awareFromText(const QString& text) {
    const QString t = text.trimmed();
    if (t == QLatin1String("Access")) return AwareGroup::Access;
    if (t == QLatin1String("Watch")) return AwareGroup::Watch;
    if (t == QLatin1String("Reserve")) return AwareGroup::Reserve;
    return std::nullopt;
}

const WhoTable& ensureWho() {
    WhoTable& t = whoTable();
    // An empty list also counts as parsed, so a file that failed to load is not tried again at
    // each lookup.
    if (t.rows) return t;
    QString text;
    if (t.override) {
        text = *t.override;
    } else {
        try {
            text = QString::fromUtf8(AssetBundle::load(kWhoEmlAssetPath));
        } catch (const std::exception&) {
            // Without the file the card shows no essential-medicines entry.
        }
    }
    // Filled locally and moved into t.rows after the loop, so a half-read table is not taken for a
    // finished one. byCode is emptied too, since its numbers refer to the new rows.
    QList<QPair<QString, WhoEmlEntry>> rows;
    t.byCode.clear();
    for (const QStringList& columns : tableRows(text)) {
        // Four columns are required; the fifth is optional and becomes an empty string.
        if (columns.size() < 4) continue;
        const WhoEmlEntry entry{columns[1], columns[2], awareFromText(columns[3]),
                                columns.size() > 4 ? columns[4].trimmed() : QString()};
        // A medicine without an ATC code is kept for the name lookup only.
        if (columns[0].isEmpty()) {
            rows.append({columns[0], entry});
            continue;
        }
        QList<int>& ofCode = t.byCode[columns[0]];
        // If a code has rows for routes A, B and A again, the first two become rows 0 and 1, and
        // the third overwrites row 0; the code keeps the list 0, 1.
        const auto sameRoute = std::find_if(ofCode.begin(), ofCode.end(),
                                            [&](int row) { return rows[row].second.route == entry.route; });
        if (sameRoute != ofCode.end()) {
            rows[*sameRoute].second = entry;  // a later row of the same route replaces it in place
        } else {
            ofCode.append(static_cast<int>(rows.size()));
            rows.append({columns[0], entry});
        }
    }
    t.rows = std::move(rows);
    t.partialNote = partialTableNote(text);
    return t;
}

struct AtcChanges {
    QList<QPair<QString, QString>> pairs;
    QHash<QString, QString> current;    // old -> current
    QHash<QString, QStringList> older;  // current -> old codes in table order
};

const AtcChanges& atcChanges() {
    static const AtcChanges changes = [] {
        AtcChanges c;
        for (const QStringList& columns : tableRows(builtInTable(QStringLiteral("atc_changes.txt")))) {
            if (columns.size() < 2) continue;
            // Trimmed but not put in capitals, whereas lookups use normalisedAtc(), so the table
            // must hold its codes in capitals.
            const QString from = columns[0].trimmed();
            const QString to = columns[1].trimmed();
            c.pairs.append({from, to});
            // For a repeated old code the last row wins here, while pairs keeps every row.
            c.current.insert(from, to);
            c.older[to].append(from);
        }
        return c;
    }();
    return changes;
}

}  // namespace

// Drops inner spaces as well: " j01 ca04" becomes "J01CA04".
QString normalisedAtc(const QString& code) {
    QString out;
    for (QChar c : code)
        if (!c.isSpace()) out += c;
    return out.toUpper();
}

QString awareLabel(AwareGroup group) {
    switch (group) {
        case AwareGroup::Access:
            return QStringLiteral("Access");
        case AwareGroup::Watch:
            return QStringLiteral("Watch");
        case AwareGroup::Reserve:
            break;
    }
    return QStringLiteral("Reserve");
}

QString awareMeaning(AwareGroup group) {
    switch (group) {
        case AwareGroup::Access:
            return QStringLiteral("İlk tercih — direnç potansiyeli düşük");
        case AwareGroup::Watch:
            return QStringLiteral("İzlenen grup — direnç potansiyeli yüksek, seçici kullanılmalı");
        case AwareGroup::Reserve:
            break;
    }
    return QStringLiteral("Son çare — yalnız çok dirençli enfeksiyonlarda");
}

// Tries the given code first, then its equivalents, and stops at the first one with rows; entries
// of different codes are not mixed. Gives an empty list when atc7() yields no code.
QList<WhoEmlEntry> whoEmlEntriesFor(const std::optional<QString>& atc) {
    QList<WhoEmlEntry> out;
    const auto key = atc7(atc);
    if (!key) return out;
    const WhoTable& t = ensureWho();
    for (const QString& candidate : atcEsKodlari(*key)) {
        const auto it = t.byCode.constFind(candidate);
        if (it == t.byCode.constEnd()) continue;
        for (int row : *it) out << (*t.rows)[row].second;
        break;
    }
    return out;
}

std::optional<WhoEmlEntry> whoEmlFor(const std::optional<QString>& atc) {
    const QList<WhoEmlEntry> entries = whoEmlEntriesFor(atc);
    if (entries.isEmpty()) return std::nullopt;
    return entries.first();
}

std::optional<WhoEmlEntry> whoEmlByName(const std::optional<QString>& substance) {
    if (!substance || substance->trimmed().isEmpty()) return std::nullopt;
    const QString key = foldSubstanceKey(*substance);
    // An empty key would match any entry whose own name folds to nothing.
    if (key.isEmpty()) return std::nullopt;
    // Includes the rows without a code; the first match in table order wins.
    for (const auto& [code, entry] : *ensureWho().rows)
        if (foldSubstanceKey(entry.substance) == key) return entry;
    return std::nullopt;
}

std::optional<QString> atcGuncel(const std::optional<QString>& code) {
    if (!code) return std::nullopt;
    const QString normal = normalisedAtc(*code);
    if (normal.isEmpty()) return std::nullopt;
    // One step only: an unlisted code comes back normalised, and a chain of changes is not
    // followed.
    return atcChanges().current.value(normal, normal);
}

// The given code comes first, then the current one, then other old ones. With X and Y both changed
// to Z, X gives X, Z, Y and Z gives Z, X, Y.
QStringList atcEsKodlari(const QString& code) {
    const QString normal = normalisedAtc(code);
    const QString current = atcChanges().current.value(normal, normal);
    QStringList out{normal};
    if (current != normal) out << current;
    for (const QString& old : atcChanges().older.value(current))
        if (old != normal) out << old;
    return out;
}

QList<QPair<QString, QString>> atcChangeTable() {
    return atcChanges().pairs;
}

std::optional<QString> whoEmlPartialNote() {
    return ensureWho().partialNote;
}

// Everything derived from the old text is dropped together; nullopt returns to the asset file.
void setWhoEmlTableForTests(const std::optional<QString>& table) {
    WhoTable& t = whoTable();
    t.override = table;
    t.rows.reset();
    t.byCode.clear();
    t.partialNote.reset();
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { setWhoEmlTableForTests(std::nullopt); });
}  // namespace

}  // namespace davo
