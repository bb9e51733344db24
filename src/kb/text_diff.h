#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <chrono>

namespace davo {

// One run of a character diff: -1 removed, 0 unchanged, 1 inserted.
struct DiffChunk {
    int kind = 0;
    QString text;
    bool operator==(const DiffChunk&) const = default;
};

inline constexpr std::chrono::milliseconds kDiffTimeLimit{5000};

// Character diff of `before` against `after` over UTF-16 units (a surrogate pair is never cut at
// a common prefix or suffix): Myers' bisecting diff with a half-match shortcut and a line-level
// first pass for long texts, then the semantic clean-up. Long, very different texts are searched
// on helper threads as well. Once `limit` has passed, every part still to be searched is given
// as removed and inserted whole: coarser, but the chunks still turn `before` into `after`.
QList<DiffChunk> diffTexts(const QString& before, const QString& after,
                           std::chrono::milliseconds limit = kDiffTimeLimit);

// Pairs of texts longer than 20,000 characters together are compared on a background worker.
bool diffInBackground(const QString& before, const QString& after);

// diffTexts, on a worker when the sizes ask for it; its error reaches the awaiting caller.
QCoro::Task<QList<DiffChunk>> computeDiff(QString before, QString after);

// The clean-up passes on their own, for tests: merging neighbours and shifting edits sideways,
// then removing short equalities that split larger edits, aligning edits to word and line
// boundaries and turning overlaps of a removal and an insertion into an equality.
void cleanupMerge(QList<DiffChunk>& diffs);
void cleanupSemantic(QList<DiffChunk>& diffs);

// "+N karakter eklendi · −M karakter çıkarıldı", or the text for a diff without a change.
QString diffSummaryText(const QList<DiffChunk>& chunks);

// The chunks as the diff view shows them: an unchanged chunk longer than 360 characters keeps
// 140 characters of context on the side(s) next to a change, the cut marked as the view marks it.
QList<DiffChunk> shortenUnchanged(const QList<DiffChunk>& chunks);

}  // namespace davo
