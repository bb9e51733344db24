/*
 * Finds links in note text, styles them in spans and opens them when tapped. Parsing replaces each
 * link by its label and records where that label lies in the resulting display text; styling then
 * cuts the spans at those offsets, so both must work on the same text. Checking and opening go
 * through two process-wide hooks, which stay empty until someone installs them. The default hooks
 * both ask one resolver, so a link is drawn and opened by the same rule.
 */
#include "kb/note_links.h"

#include <algorithm>
#include <exception>

#include "kb/note_format.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

NoteLinkOpenHandler& openHandlerSlot() {
    static NoteLinkOpenHandler handler;
    return handler;
}

NoteLinkExistsCheck& existsCheckSlot() {
    static NoteLinkExistsCheck check;
    return check;
}

TextSpan withText(const TextSpan& span, qsizetype from, qsizetype length) {
    TextSpan piece = span;
    piece.text = span.text.mid(from, length);
    return piece;
}

// Takes `navigation` by value: the coroutine outlives the caller's copy.
QCoro::Task<bool> openThrough(NoteLinkNavigation navigation, QObject* context, QString ref) {
    // Resolved anew at each tap, so a target that has vanished since the link was drawn yields
    // false here.
    const std::optional<NoteLinkTarget> target = navigation.resolve ? navigation.resolve(ref) : std::nullopt;
    if (!target) co_return false;
    if (target->isMenu) {
        if (navigation.openMenu) co_await navigation.openMenu(context, *target);
    } else if (navigation.openItem) {
        co_await navigation.openItem(context, *target);
    }
    co_return true;
}

}  // namespace

ParsedNoteLinks parseNoteLinks(const QString& text) {
    if (!text.contains(kNoteLinkOpening)) return {{}, text};
    ParsedNoteLinks parsed;
    qsizetype previousEnd = 0;
    QRegularExpressionMatchIterator it = noteLinkPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        parsed.text += QStringView(text).mid(previousEnd, m.capturedStart(0) - previousEnd);
        const QString label = m.captured(1).trimmed();
        // Offsets are taken from the output built so far, not from the source. "See [[bkz: Dose
        // ::m:a1]] now" becomes "See Dose now" with the link at 4 to 8.
        const qsizetype start = parsed.text.size();
        parsed.links.append({start, start + label.size(), label, m.captured(2)});
        parsed.text += label;
        previousEnd = m.capturedEnd(0);
    }
    parsed.text += QStringView(text).mid(previousEnd);
    return parsed;
}

QString stripNoteLinks(const QString& text) {
    if (!text.contains(kNoteLinkOpening)) return text;
    return parseNoteLinks(text).text;
}

QList<TextSpan> applyNoteLinks(
    const QList<TextSpan>& spans, const QList<NoteLink>& links,
    const std::function<bool(const NoteLink&)>& exists, const QColor& linkColour, const QColor& missingColour,
    const std::function<std::shared_ptr<TapRecognizer>(const NoteLink&)>& recognizerFor) {
    if (links.isEmpty()) return spans;
    QList<TextSpan> out;
    qsizetype spanStart = 0;
    for (const TextSpan& span : spans) {
        const qsizetype a = spanStart;
        const qsizetype b = a + span.text.size();
        // c is the first position of this span not yet written out. With spans "ab" and "cdef" and
        // a link from 1 to 4, the first span gives plain "a" and linked "b", the second linked
        // "cd" and plain "ef". The links must ascend, since c only moves forward.
        qsizetype c = a;
        for (const NoteLink& link : links) {
            if (link.end <= c || link.start >= b) continue;
            const qsizetype from = std::max(link.start, c);
            const qsizetype to = std::min(link.end, b);
            if (from > c) out.append(withText(span, c - a, from - c));

            const bool found = exists ? exists(link) : true;
            // Built afresh rather than through withText: only the text and format of the span
            // carry over, and the recogniser, cursor and semantics label are the link's own.
            TextSpan piece;
            piece.text = span.text.mid(from - a, to - from);
            piece.format = span.format;
            piece.format.setForeground(found ? linkColour : missingColour);
            // A missing target loses every decoration; an existing one shows only the underline.
            piece.format.setFontUnderline(found);
            piece.format.setFontOverline(false);
            piece.format.setFontStrikeOut(false);
            piece.format.setUnderlineColor(linkColour);
            piece.recognizer = recognizerFor ? recognizerFor(link) : nullptr;
            if (piece.recognizer) piece.mouseCursor = Qt::PointingHandCursor;
            if (!found) piece.semanticsLabel = link.label + QStringLiteral(" (bulunamadı)");
            out.append(piece);
            c = to;
        }
        if (c < b) out.append(withText(span, c - a, b - c));
        spanStart = b;
    }
    return out;
}

std::shared_ptr<TapRecognizer> NoteLinkTaps::of(const QString& key, const QString& ref) {
    auto it = taps_.constFind(key);
    if (it != taps_.constEnd()) return it.value();
    // The callback holds copies of onOpen_ and the ref, so it does not reach back into this object
    // when a span still keeps the recogniser.
    auto tap = std::make_shared<TapRecognizer>([onOpen = onOpen_, ref] {
        if (onOpen) onOpen(ref);
    });
    taps_.insert(key, tap);
    return tap;
}

void NoteLinkTaps::clear() {
    // Spans may share these recognisers, so dropping the pointers alone need not end them; each is
    // disposed first.
    for (const auto& tap : std::as_const(taps_)) tap->dispose();
    taps_.clear();
}

void setNoteLinkOpenHandler(NoteLinkOpenHandler handler) {
    openHandlerSlot() = std::move(handler);
}

void setNoteLinkExistsCheck(NoteLinkExistsCheck check) {
    existsCheckSlot() = std::move(check);
}

bool noteLinkExists(const QString& ref) {
    const NoteLinkExistsCheck& check = existsCheckSlot();
    return check ? check(ref) : true;
}

QCoro::Task<void> openNoteLink(QObject* context, QString ref,
                               std::function<void(const QString& message, int durationMs)> showSnack) {
    // A copy, so that a handler installed meanwhile does not pull this one from under the await.
    const NoteLinkOpenHandler handler = openHandlerSlot();
    bool opened = false;
    if (handler) {
        try {
            opened = co_await handler(context, ref);
        } catch (const std::exception&) {
            // A target that fails to open is reported like a missing one rather than escaping
            // a tap handler that nobody awaits.
            opened = false;
        }
    }
    // Reached with false when no handler is installed, when the handler finds no target and when
    // it throws a standard exception.
    if (!opened && showSnack) showSnack(QStringLiteral("Bu içerik bulunamadı."), kNoteLinkMissingSnackMs);
}

void registerDefaultNoteLinkHandlers(NoteLinkNavigation navigation) {
    setNoteLinkOpenHandler([navigation](QObject* context, QString ref) {
        return openThrough(navigation, context, std::move(ref));
    });
    // Without a resolver this check answers false and links show as missing, whereas with no check
    // installed noteLinkExists answers true.
    setNoteLinkExistsCheck(
        [resolve = navigation.resolve](const QString& ref) { return resolve && resolve(ref).has_value(); });
}

namespace {
// Empties both hooks between tests, so that handlers from one test do not serve the next.
const TestResets::On kTestReset(ResetStage::Seams, [] {
    setNoteLinkOpenHandler({});
    setNoteLinkExistsCheck({});
});
}  // namespace

}  // namespace davo
