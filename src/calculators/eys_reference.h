#pragma once

#include <QList>
#include <QString>

namespace davo {

// Reference data of the placement-score estimator: the SEGE-2022 development level of each
// district (offered as an estimate of its coefficient), the district search, and the lowest
// placement scores of past placement periods. Parsed once and kept for the run.

struct SegeDistrict {
    QString province;  // Turkish upper case: "YOZGAT"
    QString district;  // title case; "Merkez" is the central district
    int level = 0;     // 1 most developed … 6 least
};

// The search key: trimmed, Turkish lower case with the dotted and dotless i kept apart, runs of
// white space as one blank. Diacritics stay: "Ç" keys as "ç", never "c".
QString eysNormalize(const QString& text);

// Every district of the level table, by province then district key (UTF-16 order, so "Ç…" after
// "Z…").
const QList<SegeDistrict>& segeDistricts();
// Districts whose name or province starts with the query, then those that contain it; at most 30.
QList<SegeDistrict> searchDistricts(const QString& query);
// Parses a level text in the table's format; exposed for the table's own checks.
QList<SegeDistrict> parseSegeLevels(const QString& text);

struct EysCutoffPeriod {
    QString label;
    QString entries;         // "Bitlis Mutki:2|Hatay Belen:87.3452|…"
    int announcedCount = 0;  // places the period announced; more than the entries when partial

    int heldCount() const;
    bool partial() const { return heldCount() < announcedCount; }
};

struct EysCutoff {
    QString place;  // "Hatay Belen"
    double score = 0;
};

// Newest first.
const QList<EysCutoffPeriod>& eysCutoffPeriods();
// The period's places by ascending lowest score; parsed once per label.
const QList<EysCutoff>& cutoffsOf(const EysCutoffPeriod& period);
// The places whose lowest score the given score reaches (equal counts), ascending.
QList<EysCutoff> placesWithin(const EysCutoffPeriod& period, double score);

}  // namespace davo
