/*
 * Checks the line that names an interaction rule's source and the badge that shows its severity.
 * Rules are built in memory, and the text parts from the static functions are compared with what
 * the finished widgets hold. The expected colours are read from the current theme, which the whole
 * process shares: the badge test switches it and leaves the dark one applied.
 */
#include "clinical/ui/severity_badge.h"

#include <gtest/gtest.h>

#include "support/davo_test.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/primitives.h"

using namespace davo;

namespace {

// The cases differ in the review stamp alone. The spaces around the source are there to be
// trimmed, as the expected lines show.
InteractionRule rule(std::optional<QString> review) {
    InteractionRule r;
    r.id = QStringLiteral("n1");
    r.title = QStringLiteral("Varfarin ve asetilsalisilik asit");
    r.severity = InteractionSeverity::x;
    r.source = QStringLiteral("  TİTCK KÜB ");
    r.reviewStatus = std::move(review);
    return r;
}

}  // namespace

TEST(RuleSourceLine, ReviewStampsAndTheirWarnings) {
    // A missing and a blank stamp are treated alike. The two stamps that give a long warning add
    // nothing after the source, while other text is shown there trimmed. Each warning ends in two
    // spaces, which part it from the source when both are joined.
    const struct {
        std::optional<QString> review;
        QString warning;
        QString source;
    } cases[] = {
        {"resmi", "", "Kaynak: TİTCK KÜB · Resmî kaynaktan aktarım"},
        {"derleme", "", "Kaynak: TİTCK KÜB · Derleme — klinik doğrulama yapılmadı"},
        {" Uzman görüşü ", "", "Kaynak: TİTCK KÜB · Uzman görüşü"},
        {std::nullopt, "DAMGASIZ  ", "Kaynak: TİTCK KÜB"},
        {"  ", "DAMGASIZ  ", "Kaynak: TİTCK KÜB"},
        // Plain upper-casing: the dotless capital I, not the Turkish dotted one.
        {"taslak", "TASLAK — GÖZDEN GEÇIRILMEDI, KULLANMADAN ÖNCE DOĞRULAYIN  ", "Kaynak: TİTCK KÜB"},
        {"dogrulanmadi", "DOĞRULANMADI — KULLANMADAN ÖNCE BIRINCIL KAYNAĞA BAKIN  ", "Kaynak: TİTCK KÜB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.review.value_or("(yok)").toStdString());
        const InteractionRule r = rule(c.review);
        EXPECT_EQ(RuleSourceLine::warningPart(r), c.warning);
        EXPECT_EQ(RuleSourceLine::sourcePart(r), c.source);
        RuleSourceLine line(r);
        EXPECT_EQ(line.objectName(), "rule-source-n1");
        // fullText() is the plain join of both parts, whereas text() also carries the colour, so
        // the colour is looked for there.
        EXPECT_EQ(line.fullText(), c.warning + c.source);
        // The warning part is painted in the theme's error colour.
        EXPECT_EQ(line.text().contains(currentTheme().scheme.error.name()), !c.warning.isEmpty());
    }
    InteractionRule bare = rule("resmi");
    // Without a source the label keeps its empty place, which leaves two spaces before the dot.
    bare.source.reset();
    EXPECT_EQ(RuleSourceLine::sourcePart(bare), "Kaynak:  · Resmî kaynaktan aktarım");
}

TEST(RuleSourceLine, ALongLineIsCutToTwoLinesWithAnEllipsis) {
    InteractionRule r = rule("taslak");
    // 16 characters repeated 20 times make 320, far more than two lines of 160 pixels can hold.
    r.source = QString("Uzun kaynak adı ").repeated(20);
    RuleSourceLine line(r);
    line.resize(160, 200);
    // Qt holds back the resize event of a hidden widget until it is shown, so the cut can be
    // checked only after this.
    line.show();
    EXPECT_TRUE(line.text().contains("…"));
    EXPECT_EQ(line.toolTip(), line.fullText());
    // Widening must bring the whole text back, so the cut has to start from the full text and not
    // from the shortened one.
    line.resize(4000, 200);
    EXPECT_FALSE(line.text().contains("…"));
}

// The open severity's ink: the theme's neutral colour, made as readable as a pill's text must be.
static QString neutralInk() {
    // Read anew on each call, so the helper gives the right ink before and after a change of
    // theme.
    const QColor neutral = currentTheme().status.neutral;
    // The ink is worked out against this fill, so the 0.14 has to agree with the badge's own tint.
    QColor fill = neutral;
    fill.setAlphaF(0.14);
    return kit::readableOnPill(neutral, fill).name();
}

TEST(SeverityBadge, RangeLetterAndOpenSeverity) {
    const QString c = severityLabel(InteractionSeverity::c);
    // A given letter or range replaces the severity's own letter; the label still comes from the
    // severity.
    EXPECT_EQ(SeverityBadge(InteractionSeverity::c, QStringLiteral("B–C")).text(), "B–C · " + c);
    EXPECT_EQ(SeverityBadge(InteractionSeverity::c).text(), "C · " + c);
    // For an unknown severity the range is not shown at all. This badge lives through the theme
    // changes below, which the last check relies on.
    const SeverityBadge open(InteractionSeverity::unknown, QStringLiteral("B–C"));
    EXPECT_EQ(open.text(), "ŞİDDET NOTTA");
    EXPECT_TRUE(open.styleSheet().contains(neutralInk()));
    for (const Brightness b : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(b);
        // Taken after the switch, because the expected colours are those of the theme just
        // applied. Severities a and b share one colour.
        const StatusColors& s = currentTheme().status;
        const struct {
            InteractionSeverity severity;
            QColor colour;
        } colours[] = {{InteractionSeverity::x, s.danger},  {InteractionSeverity::d, s.warn},
                       {InteractionSeverity::c, s.caution}, {InteractionSeverity::b, s.ok},
                       {InteractionSeverity::a, s.ok},      {InteractionSeverity::unknown, s.neutral}};
        for (const auto& k : colours) EXPECT_EQ(SeverityBadge::colourOf(k.severity), k.colour);
    }
    // A badge already shown takes the new theme's colour.
    EXPECT_TRUE(open.styleSheet().contains(neutralInk()));
}
