/*
 * Pins down how links written in note text are parsed into display text plus positioned links, how
 * those links restyle already formatted spans, and how opening one ends in a screen or a notice.
 * The positions count in the display text, and the styling test hands the output of parseNoteLinks
 * straight to applyNoteLinks, so the two have to agree on them. The opening tests go through hooks
 * installed by free functions, which outlive a test unless they are reset.
 */
#include "kb/note_links.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QTimer>

using namespace davo;

TEST(NoteLinks, ParseTable) {
    struct Case {
        QString text;
        QString display;
        // Start and end count in the display text, with the end exclusive. In the first row "see "
        // puts "Madde 5" at 4 to 11, and " and " then moves "X" to 16 to 17; the spaces around a
        // label are trimmed before counting.
        QList<NoteLink> links;
    };
    const QList<Case> cases{
        {"see [[bkz: Madde 5 ::i:a1]] and [[bkz:X::m:b2]]",
         "see Madde 5 and X",
         {{4, 11, "Madde 5", "i:a1"}, {16, 17, "X", "m:b2"}}},
        {"a [[bkz: Madde 5 ::i:abc-1]] b", "a Madde 5 b", {{2, 9, "Madde 5", "i:abc-1"}}},
        // The shortest label that lets a complete link follow swallows an unfinished one.
        {"[[bkz:a]] text [[bkz:b::i:1]]", "a]] text [[bkz:b", {{0, 16, "a]] text [[bkz:b", "i:1"}}},
        {"[[bkz:a::b::i:x]]", "a::b", {{0, 4, "a::b", "i:x"}}},
        {"[[bkz:a::i:1]][[bkz:b::m:2]]", "ab", {{0, 1, "a", "i:1"}, {1, 2, "b", "m:2"}}},
        {"x[[bkz: ::m:1]]y", "xy", {{1, 1, "", "m:1"}}},
        {"[[bkz:a::I:x]]", "[[bkz:a::I:x]]", {}},
        {"[[bkz:a::i:x y]]", "[[bkz:a::i:x y]]", {}},
        {"[[bkz:a::i:x.y]]", "[[bkz:a::i:x.y]]", {}},
        {"[[bkz:a::i:x", "[[bkz:a::i:x", {}},
        {"[[bkz:a i:x]]", "[[bkz:a i:x]]", {}},
        {"[[BKZ:a::i:x]]", "[[BKZ:a::i:x]]", {}},
        {"[[bkz:a\n::i:x]]", "[[bkz:a\n::i:x]]", {}},
        {"ğ [[bkz:şü::i:1]]", "ğ şü", {{2, 4, "şü", "i:1"}}},
        {"😀[[bkz:x::i:1]]", "😀x", {{2, 3, "x", "i:1"}}},  // offsets are UTF-16 units
        {"düz metin", "düz metin", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ParsedNoteLinks parsed = parseNoteLinks(c.text);
        EXPECT_EQ(parsed.text, c.display);
        EXPECT_EQ(parsed.links, c.links);
        // The short way to the display text must agree with the full parse, also for malformed
        // links, which come back unchanged.
        EXPECT_EQ(stripNoteLinks(c.text), c.display);
    }
}

namespace {
QTextCharFormat bold() {
    QTextCharFormat f;
    f.setFontWeight(700);
    return f;
}
}  // namespace

TEST(NoteLinks, ApplyStylesEachPieceOnItsOwnSpan) {
    const ParsedNoteLinks parsed = parseNoteLinks("see [[bkz: Madde 5 ::i:a1]] and [[bkz:X::m:b2]]");
    QTextCharFormat struck;
    struck.setFontStrikeOut(true);
    // Joined, the two span texts give the display text "see Madde 5 and X" that the link positions
    // count in. The cut after "see Mad" falls inside the link at 4 to 11, so that one link has to
    // come back as two pieces, "Mad" and "de 5".
    const QList<TextSpan> spans{{"see Mad", struck, nullptr, std::nullopt, {}},
                                {"de 5 and X", bold(), nullptr, std::nullopt, {}}};
    const QColor blue(Qt::blue), grey(Qt::gray);
    auto tap = std::make_shared<TapRecognizer>([] {});
    int existsAsked = 0;
    const QList<TextSpan> out = applyNoteLinks(
        spans, parsed.links,
        [&](const NoteLink& l) {
            ++existsAsked;
            // Only the first link has a target; "m:b2" plays the missing one, and the recognizer
            // callback below makes the same split.
            return l.ref == "i:a1";
        },
        blue, grey, [&](const NoteLink& l) { return l.ref == "i:a1" ? tap : nullptr; });

    QStringList texts;
    for (const TextSpan& s : out) texts << s.text;
    ASSERT_EQ(texts, (QStringList{"see ", "Mad", "de 5", " and ", "X"}));
    EXPECT_EQ(existsAsked, 3);  // once per linked piece

    EXPECT_EQ(out[0].format, struck);
    // Existing target: link colour, underline only, tappable hand.
    EXPECT_EQ(out[1].format.foreground().color(), blue);
    EXPECT_TRUE(out[1].format.fontUnderline());
    // This piece comes from the struck span: the link's underline replaces the strike-out instead
    // of joining it.
    EXPECT_FALSE(out[1].format.fontStrikeOut());
    EXPECT_EQ(out[1].recognizer, tap);
    EXPECT_EQ(out[1].mouseCursor, Qt::PointingHandCursor);
    EXPECT_TRUE(out[1].semanticsLabel.isEmpty());
    // The weight of the piece's own span survives the link styling, and both halves of the split
    // link share one recognizer.
    EXPECT_EQ(out[2].format.fontWeight(), 700);
    EXPECT_EQ(out[2].recognizer, tap);
    EXPECT_EQ(out[3].format, bold());
    // Missing target: missing colour, no decoration, no hand, a spoken "(bulunamadı)".
    EXPECT_EQ(out[4].format.foreground().color(), grey);
    EXPECT_FALSE(out[4].format.fontUnderline());
    // The underline colour is set on a missing target too, although no underline is drawn there.
    EXPECT_EQ(out[4].format.underlineColor(), blue);
    EXPECT_EQ(out[4].format.fontWeight(), 700);
    EXPECT_EQ(out[4].recognizer, nullptr);
    EXPECT_FALSE(out[4].mouseCursor.has_value());
    EXPECT_EQ(out[4].semanticsLabel, "X (bulunamadı)");
}

TEST(NoteLinks, ApplyWithoutLinksReturnsTheSpans) {
    const QList<TextSpan> spans{{"a", bold(), nullptr, std::nullopt, {}}};
    // With no links there is no piece to ask about, so both callbacks may be null.
    EXPECT_EQ(applyNoteLinks(spans, {}, nullptr, Qt::blue, Qt::gray, nullptr), spans);
}

TEST(NoteLinks, TapsAreMadeOncePerPlaceAndDisposedOnClear) {
    QStringList opened;
    auto taps = std::make_unique<NoteLinkTaps>([&](const QString& ref) { opened << ref; });
    auto first = taps->of("3:10", "i:a");
    // The place alone is the key: asking again for "3:10" with another ref returns the first
    // recognizer, which still opens "i:a". The same place can carry a new ref only after clear(),
    // as "i:b" does below.
    EXPECT_EQ(taps->of("3:10", "i:other"), first);
    first->tap();
    EXPECT_EQ(opened, QStringList{"i:a"});
    taps->clear();
    // The pointer held here keeps the recognizer alive past clear(), so disposal is what silences
    // it: the next tap adds nothing to opened.
    EXPECT_TRUE(first->isDisposed());
    first->tap();
    EXPECT_EQ(opened.size(), 1);
    auto again = taps->of("3:10", "i:b");
    EXPECT_NE(again, first);
    // Destroying the owner has to dispose what it handed out, just as clear() does.
    taps.reset();
    EXPECT_TRUE(again->isDisposed());
}

namespace {
// Clears both hooks when the scope ends, also when an ASSERT returns early. Handlers installed
// below capture locals of their test by reference, so a hook left in place could reach dead
// objects from a later test.
struct HookReset {
    ~HookReset() {
        setNoteLinkOpenHandler(nullptr);
        setNoteLinkExistsCheck(nullptr);
    }
};

// A task that finishes without suspending, for an open that is over at once; openMenu below covers
// the one that has to wait.
QCoro::Task<void> instantly() {
    co_return;
}
}  // namespace

TEST(NoteLinks, WithoutHooksEveryTargetExistsAndNoneOpens) {
    HookReset reset;
    EXPECT_TRUE(noteLinkExists("i:x"));
    QStringList snacks;
    QCoro::waitFor(openNoteLink(nullptr, "i:x", [&](const QString& m, int ms) {
        snacks << m;
        EXPECT_EQ(ms, 4000);
    }));
    EXPECT_EQ(snacks, QStringList{"Bu içerik bulunamadı."});
    // A screen without a snack bar is left alone.
    QCoro::waitFor(openNoteLink(nullptr, "i:x", nullptr));
}

TEST(NoteLinks, DefaultHandlersOpenVisibleTargetsOnly) {
    HookReset reset;
    QStringList calls;
    NoteLinkNavigation nav;
    // An empty result stands for a target that must not be opened. The first field of a found
    // target picks the route: true goes to openMenu, false to openItem.
    nav.resolve = [](const QString& ref) -> std::optional<NoteLinkTarget> {
        if (ref == "m:1") return NoteLinkTarget{true, "1", "Mevzuat"};
        if (ref == "i:2") return NoteLinkTarget{false, "2", "Not"};
        return std::nullopt;  // missing, or under an unpublished node
    };
    nav.openMenu = [&](QObject*, NoteLinkTarget t) -> QCoro::Task<void> {
        calls << "menu " + t.id + " " + t.title;
        // The open completes only when the opened screen closes.
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(5);
        // waitFor runs an event loop, which lets this timer fire while the open is suspended.
        co_await timer;
    };
    nav.openItem = [&](QObject*, NoteLinkTarget t) {
        calls << "item " + t.id;
        return instantly();
    };
    registerDefaultNoteLinkHandlers(nav);

    EXPECT_TRUE(noteLinkExists("m:1"));
    // No existence check is set by hand here: the registered one answers from resolve, so an
    // unresolved ref counts as missing.
    EXPECT_FALSE(noteLinkExists("i:hidden"));

    QStringList snacks;
    auto snack = [&](const QString& m, int) { snacks << m; };
    QCoro::waitFor(openNoteLink(nullptr, "m:1", snack));
    QCoro::waitFor(openNoteLink(nullptr, "i:2", snack));
    EXPECT_TRUE(snacks.isEmpty());
    QCoro::waitFor(openNoteLink(nullptr, "i:hidden", snack));
    EXPECT_EQ(calls, (QStringList{"menu 1 Mevzuat", "item 2"}));
    EXPECT_EQ(snacks, QStringList{"Bu içerik bulunamadı."});
}

TEST(NoteLinks, AFailingOpenIsReportedNotThrown) {
    HookReset reset;
    setNoteLinkOpenHandler([](QObject*, QString) -> QCoro::Task<bool> {
        throw std::runtime_error("ekran açılamadı");
        // Never reached, but co_return makes the lambda a coroutine: the exception is kept in the
        // task and comes out where the task is awaited, not from the call that creates it.
        co_return true;
    });
    QStringList snacks;
    QCoro::waitFor(openNoteLink(nullptr, "i:1", [&](const QString& m, int) { snacks << m; }));
    EXPECT_EQ(snacks, QStringList{"Bu içerik bulunamadı."});
}
