/*
 * Reads the JSON tables from the compiled-in resources and turns them into typed lists. Each table
 * accessor keeps its result in a function-local static, so the file is parsed on the first call
 * and later calls return a reference to the same data. Missing or mistyped values become empty
 * texts, zeros or unknown severities instead of errors. Sources are treated differently: their
 * titles are kept, but their addresses are looked up in the settings on each request.
 */
#include "clinical/interaction_tables.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

#include "core/app_settings.h"
#include "core/settings_keys.h"

namespace davo::interaction_tables {

namespace {

// A file that cannot be opened or parsed logs a warning and gives a null document, whose array()
// and object() are empty. Callers therefore need no check of their own and end up with an empty
// table for the rest of the run.
QJsonDocument readTable(const char* fileName) {
    QFile file(QStringLiteral(":/clinical/") + QLatin1String(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Etkileşim tablosu okunamadı: %s", fileName);
        return {};
    }
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) qWarning("Etkileşim tablosu bozuk: %s", fileName);
    return doc;
}

// A missing key or a value that is not an array gives an empty list; an element that is not a
// string becomes an empty text and keeps its place.
QStringList texts(const QJsonValue& value) {
    QStringList out;
    for (const QJsonValue& v : value.toArray()) out << v.toString();
    return out;
}

QString text(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toString();
}

// Gives 0 for a missing key as well as for a value that is not a whole number, so a 0 in a row
// does not prove that the table states it.
int number(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toInt();
}

// A missing or misspelled name ends as unknown, without a warning.
InteractionSeverity severity(const QJsonObject& o) {
    return severityFromName(text(o, "severity"));
}

// Reads one row per array element in file order. An element that is not an object is read as an
// empty one, so it still adds a row, with default values. The row type is given by the caller and
// the reader is deduced.
template <typename T, typename F>
QList<T> rows(const QJsonArray& array, F&& read) {
    QList<T> out;
    for (const QJsonValue& v : array) out << read(v.toObject());
    return out;
}

// Filled by position, so the order here must match the members of MechanismRuleText; several
// neighbours are all texts, and a swap would compile unnoticed.
MechanismRuleText ruleText(const QJsonObject& o) {
    return {text(o, "id"),     text(o, "title"), text(o, "why"),
            text(o, "advice"), severity(o),      number(o, "source")};
}

// The shared rule texts fill the base part first, then the members of DietaryRule follow in their
// declared order.
DietaryRule dietaryRule(const QJsonObject& o) {
    return {ruleText(o), text(o, "label"), texts(o.value(QLatin1String("drugs")))};
}

// Exact addresses known for the sites; the product-document PDFs have none until the settings
// give them.
QString defaultUrl(int row) {
    switch (row) {
        case 1:
            return QStringLiteral("https://www.titck.gov.tr/kubkt");
        case 2:
            return QStringLiteral("https://drug-interactions.medicine.iu.edu/");
        case 3:
            return QStringLiteral("https://www.medicines.org.uk/emc/product/228/smpc");
        case 4:
            return QStringLiteral("https://www.medicines.org.uk/emc/product/5159/smpc");
        case 18:
            return QStringLiteral("https://www.acbcalc.com/");
        case 19:
            return QStringLiteral("https://www.crediblemeds.org/");
        default:
            return {};
    }
}

// A source as it is kept between calls, without an address because that can change with the
// settings.
struct SourceTitle {
    int row;
    QString title;
};

const QList<SourceTitle>& sourceTitles() {
    static const QList<SourceTitle> table =
        rows<SourceTitle>(readTable("sources.json").array(), [](const QJsonObject& o) {
            return SourceTitle{number(o, "row"), text(o, "title")};
        });
    return table;
}

// Builds the settings key from the prefix and the row number, so row 3 asks for
// "clinical_source_url:3" and hands over the built-in address of row 3 as the default. Trimming
// turns an address of blanks into an empty one.
MechanismSource withUrl(const SourceTitle& s) {
    // Kept in a named variable because settingText receives a pointer into it.
    const QByteArray key = QByteArray(settings_keys::kClinicalSourceUrlPrefix) + QByteArray::number(s.row);
    return {s.row, s.title, settingText(key.constData(), defaultUrl(s.row)).trimmed()};
}

}  // namespace

const IdentityWords& identityWords() {
    static const IdentityWords words = [] {
        const QJsonObject o = readTable("identity_words.json").object();
        return IdentityWords{
            texts(o.value(QLatin1String("salt"))),         texts(o.value(QLatin1String("nonIdentity"))),
            texts(o.value(QLatin1String("classWording"))), texts(o.value(QLatin1String("phraseHeads"))),
            texts(o.value(QLatin1String("minerals"))),     texts(o.value(QLatin1String("mineralKeepers")))};
    }();
    return words;
}

const QList<QPair<QString, QString>>& abbreviations() {
    static const QList<QPair<QString, QString>> table = [] {
        QList<QPair<QString, QString>> out;
        for (const QJsonValue& v : readTable("abbreviations.json").array()) {
            // Each entry is an array of two texts; a missing second element gives an empty text,
            // and further elements are ignored.
            const QJsonArray pair = v.toArray();
            out.append({pair.at(0).toString(), pair.at(1).toString()});
        }
        return out;
    }();
    return table;
}

const QList<QualifiedPhrase>& qualifiedPhrases() {
    static const QList<QualifiedPhrase> table =
        rows<QualifiedPhrase>(readTable("qualified_phrases.json").array(), [](const QJsonObject& o) {
            return QualifiedPhrase{text(o, "pattern"), text(o, "tag")};
        });
    return table;
}

const QList<AtcClassRow>& atcClassRows() {
    static const QList<AtcClassRow> table =
        rows<AtcClassRow>(readTable("atc_classes.json").array(), [](const QJsonObject& o) {
            return AtcClassRow{text(o, "prefix"), texts(o.value(QLatin1String("keys")))};
        });
    return table;
}

const QList<ProdrugAdvice>& prodrugs() {
    static const QList<ProdrugAdvice> table =
        rows<ProdrugAdvice>(readTable("prodrugs.json").array(), [](const QJsonObject& o) {
            return ProdrugAdvice{text(o, "member"), text(o, "advice")};
        });
    return table;
}

const QList<MechanismClass>& mechanismClasses() {
    static const QList<MechanismClass> table =
        rows<MechanismClass>(readTable("mechanism_classes.json").array(), [](const QJsonObject& o) {
            // The weights start empty and are filled from the groups below.
            MechanismClass c{ruleText(o), {}, number(o, "threshold")};
            for (const QJsonValue& w : o.value(QLatin1String("weights")).toArray()) {
                const QJsonObject group = w.toObject();
                // The file groups members that share a weight, and the list flattens them: members
                // "a" and "b" with weight 2 become ("a", 2) and ("b", 2). A member named in two
                // groups appears twice.
                for (const QString& member : texts(group.value(QLatin1String("members"))))
                    c.weights.append({member, number(group, "weight")});
            }
            return c;
        });
    return table;
}

const QList<EnzymeRole>& enzymeRoles() {
    static const QList<EnzymeRole> table =
        rows<EnzymeRole>(readTable("enzyme_roles.json").array(), [](const QJsonObject& o) {
            EnzymeRole r;
            r.name = text(o, "name");
            r.inhibitors = texts(o.value(QLatin1String("inhibitors")));
            r.inducers = texts(o.value(QLatin1String("inducers")));
            r.substrates = texts(o.value(QLatin1String("substrates")));
            r.source = number(o, "source");
            const QJsonObject sources = o.value(QLatin1String("memberSources")).toObject();
            // Keyed by member, so each member has one replacing source row; members not listed
            // here are left to the role's own source.
            for (auto it = sources.begin(); it != sources.end(); ++it)
                r.memberSources.insert(it.key(), it->toInt());
            r.transporter = o.value(QLatin1String("transporter")).toBool();
            // Stays unset unless the file holds a text, which keeps "no advice given" apart from
            // an empty advice.
            if (o.value(QLatin1String("advice")).isString()) r.advice = text(o, "advice");
            const QJsonObject contra = o.value(QLatin1String("contraindicated")).toObject();
            // Each key is a substrate member and its value the list of inhibitor members it must
            // not be combined with.
            for (auto it = contra.begin(); it != contra.end(); ++it)
                r.contraindicated.insert(it.key(), texts(*it));
            return r;
        });
    return table;
}

const QList<PairRule>& pairRules() {
    static const QList<PairRule> table =
        rows<PairRule>(readTable("pair_rules.json").array(), [](const QJsonObject& o) {
            return PairRule{ruleText(o), texts(o.value(QLatin1String("sideA"))),
                            texts(o.value(QLatin1String("sideB")))};
        });
    return table;
}

// Food and alcohol rules share one file under two keys. Each accessor parses it on its own first
// use, so a damaged file is reported once by each.
const QList<DietaryRule>& foodRules() {
    static const QList<DietaryRule> table = rows<DietaryRule>(
        readTable("dietary_rules.json").object().value(QLatin1String("food")).toArray(), &dietaryRule);
    return table;
}

const QList<DietaryRule>& alcoholRules() {
    static const QList<DietaryRule> table = rows<DietaryRule>(
        readTable("dietary_rules.json").object().value(QLatin1String("alcohol")).toArray(), &dietaryRule);
    return table;
}

// Built anew on each call so that a changed address setting shows at once; only the titles come
// from the kept table.
QList<MechanismSource> sources() {
    QList<MechanismSource> out;
    for (const SourceTitle& s : sourceTitles()) out << withUrl(s);
    return out;
}

// The first row with the number wins. An unknown number comes back with empty title and address,
// without a look at the settings, so callers can tell it by the empty title.
MechanismSource source(int row) {
    for (const SourceTitle& s : sourceTitles())
        if (s.row == row) return withUrl(s);
    return {row, {}, {}};
}

}  // namespace davo::interaction_tables
