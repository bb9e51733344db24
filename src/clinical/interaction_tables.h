#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

#include "clinical/interaction_severity.h"

namespace davo {

// The built-in tables of drug identity and mechanism screening, compiled in as JSON under
// ":/clinical/" (maintained by hand, see tables/SOURCE.md). Members are folded texts, each matched
// as an interaction rule side. Every table is read once, on first use; a table that cannot be
// read stays empty (a build fault that the table tests catch).

// One document the mechanism tables rest on. Its address is a setting (clinical_source_url: and
// the row number); rows whose exact address is not known default to none.
struct MechanismSource {
    int row = 0;
    QString title;
    QString url;

    bool operator==(const MechanismSource&) const = default;
};

struct IdentityWords {
    QStringList salt;            // salt and hydrate words
    QStringList nonIdentity;     // words that never name a substance
    QStringList classWording;    // words of a WHO class wording ("combinations excl. psycholeptics")
    QStringList phraseHeads;     // "vitamin", "vitamini"
    QStringList minerals;        // mineral words of a side
    QStringList mineralKeepers;  // a mineral followed by a word beginning with one of these stays
};

struct AtcClassRow {
    QString prefix;
    QStringList keys;
};

struct QualifiedPhrase {
    QString pattern;
    QString tag;
};

struct ProdrugAdvice {
    QString member;
    QString advice;
};

// The texts, severity and source row that a class, pair or dietary rule gives its findings.
struct MechanismRuleText {
    QString id;
    QString title;
    QString why;
    QString advice;
    InteractionSeverity severity = InteractionSeverity::unknown;
    int source = 0;
};

struct MechanismClass : MechanismRuleText {
    QList<QPair<QString, int>> weights;  // member and weight, in table order
    int threshold = 0;
};

struct EnzymeRole {
    QString name;
    QStringList inhibitors;
    QStringList inducers;
    QStringList substrates;
    int source = 0;
    QHash<QString, int> memberSources;  // substrate member to the source row that replaces `source`
    bool transporter = false;
    std::optional<QString> advice;
    QHash<QString, QStringList> contraindicated;  // substrate member to inhibitor members
};

struct PairRule : MechanismRuleText {
    QStringList sideA;
    QStringList sideB;
};

struct DietaryRule : MechanismRuleText {
    QString label;
    QStringList drugs;
};

namespace interaction_tables {

const IdentityWords& identityWords();
const QList<QPair<QString, QString>>& abbreviations();
const QList<QualifiedPhrase>& qualifiedPhrases();
const QList<AtcClassRow>& atcClassRows();
const QList<ProdrugAdvice>& prodrugs();
const QList<MechanismClass>& mechanismClasses();
const QList<EnzymeRole>& enzymeRoles();
const QList<PairRule>& pairRules();
const QList<DietaryRule>& foodRules();
const QList<DietaryRule>& alcoholRules();

// The numbered sources with their addresses as the settings give them now.
QList<MechanismSource> sources();
// The source of a row; a row the table does not hold gives an empty title.
MechanismSource source(int row);

}  // namespace interaction_tables

}  // namespace davo
