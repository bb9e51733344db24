/*
 * Condenses a court decision into a short block and can show it in a bottom sheet. The block keeps
 * its own copy of the case and is built from it anew at each theme change: the texts are prepared
 * first, and if none is left the frame hides, otherwise badges, takeaway, subject and verdict
 * follow from top to bottom. The sheet puts the same block into a scroll area, sizes that to the
 * text and the window, and runs the caller's function after it has closed with the button.
 */
#include "agenda/ui/legal_case_brief.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "agenda/case_brief.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/bottom_sheet.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/themed_icon.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

// Compares the whole text: "Kısmen Kabul" is not "Kabul" and so gets the primary colour, like the
// other outcomes not named here.
QColor resultColor(const QString& result, const ColorScheme& s) {
    if (result == u"Kabul" || result == u"İptal" || result == u"Beraat") return currentTheme().status.ok;
    if (result == u"Ret" || result == u"Mahkûmiyet") return s.error;
    return s.primary;
}

// The reader can mark and copy the text with mouse or keyboard. Plain text keeps characters such
// as < in a decision from being read as markup.
QLabel* selectable(QWidget* parent, const QString& text, const QString& key) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(key);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return l;
}

}  // namespace

LegalCaseBrief::LegalCaseBrief(const LegalCase& legalCase, QWidget* parent)
    : QFrame(parent), case_(legalCase), column_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("legal-case-brief"));
    column_->setContentsMargins(14, 12, 14, 12);
    column_->setSpacing(6);
    build();
    // Badge and background colours are fixed while building, so a new theme means building all of
    // it again.
    whenThemeChanges(this, [this] { build(); });
}

void LegalCaseBrief::build() {
    clearLayout(column_);
    const ColorScheme& s = currentTheme().scheme;
    // A case without a subject shows its summary in that place, under the same "Konu" heading.
    const QString subject = briefText(case_.subject.isEmpty() ? case_.summary : case_.subject);
    const QString verdict = briefText(case_.verdict, 260);
    const QString takeaways = case_.takeaways.trimmed();
    const QString result = case_.result.trimmed();
    // The relevance label does not count here: a case marked unrelated but without outcome or
    // texts still shows nothing. With the Ignored policy the size hint claims no room in a layout.
    // case_ does not change after construction, so a later build reaches the same answer and
    // nothing has to show the frame again.
    if (subject.isEmpty() && verdict.isEmpty() && takeaways.isEmpty() && result.isEmpty()) {
        setVisible(false);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        return;
    }
    setStyleSheet(QStringLiteral("QFrame#legal-case-brief { background: %1; border-radius: 12px; }")
                      .arg(s.surfaceContainerHighest.name()));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    // May be unset; both comparisons below are then false and no relevance badge appears.
    const std::optional<CaseRelevance> level = relevanceFromLabel(case_.relevanceLabel);
    auto* badges = new QHBoxLayout();
    badges->setSpacing(6);
    if (!result.isEmpty())
        badges->addWidget(kit::iconBadge(QStringLiteral("gavel"), result, resultColor(result, s), this,
                                         QStringLiteral("case-result-badge")));
    if (level == CaseRelevance::uncertain)
        badges->addWidget(kit::iconBadge(QStringLiteral("help_outline"), QStringLiteral("İlgisi şüpheli"),
                                         currentTheme().status.warn, this,
                                         QStringLiteral("case-uncertain-badge")));
    if (level == CaseRelevance::unrelated)
        badges->addWidget(kit::iconBadge(QStringLiteral("help_outline"), QStringLiteral("İlgisiz görünüyor"),
                                         s.error, this, QStringLiteral("case-unrelated-badge")));
    // Counted before the stretch is added, since a stretch is an item too and would make an empty
    // row look filled. A layout without badges was not handed to column_, so it is deleted here.
    if (badges->count() > 0) {
        badges->addStretch(1);
        column_->addLayout(badges);
    } else {
        delete badges;
    }
    // Given in full, unlike the subject and the verdict, and in heavier type.
    if (!takeaways.isEmpty()) {
        column_->addWidget(kit::overline(QStringLiteral("Eczacı için sonuç"), this));
        QLabel* text = selectable(this, takeaways, QStringLiteral("case-takeaways"));
        setRelativeFont(text, FontStyle(14.5 / 14.0, QFont::DemiBold));
        column_->addWidget(text);
    }
    if (!subject.isEmpty()) {
        column_->addWidget(kit::overline(QStringLiteral("Konu"), this));
        column_->addWidget(selectable(this, subject, QStringLiteral("case-subject")));
    }
    if (!verdict.isEmpty()) {
        column_->addWidget(kit::overline(QStringLiteral("Karar"), this));
        column_->addWidget(selectable(this, verdict, QStringLiteral("case-verdict")));
    }
    if (level == CaseRelevance::unrelated) {
        auto* note = new QLabel(
            QStringLiteral(
                "Bu karar otomatik taramayla bulundu; \"eczacı/eczane\" sözcüğü metinde geçiyor ama "
                "dava eczacılıkla ilgili görünmüyor."),
            this);
        note->setObjectName(QStringLiteral("case-unrelated-note"));
        note->setWordWrap(true);
        setRelativeFont(note, FontStyle(12.0 / 14.0, -1, true));
        setRole(note, "muted");
        column_->addWidget(note);
    }
}

void showLegalCaseBriefSheet(QWidget* context, const LegalCase& legalCase,
                             const std::function<void()>& openRecord) {
    // Lives on the stack, and its child widgets go with it when the function ends.
    BottomSheet sheet(context, QString());
    sheet.setObjectName(QStringLiteral("legal-case-brief-sheet"));
    auto* handle = new QFrame(&sheet);
    handle->setFixedSize(36, 4);
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                              .arg(currentTheme().scheme.outlineVariant.name()));
    sheet.content()->addWidget(handle, 0, Qt::AlignHCenter);
    auto* title = new QLabel(legalCase.displayTitle(), &sheet);
    title->setObjectName(QStringLiteral("case-sheet-title"));
    title->setWordWrap(true);
    setRelativeFont(title, FontStyle(16.0 / 14.0, QFont::Bold));
    sheet.content()->addWidget(title);

    auto* scroll = new QScrollArea(&sheet);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* brief = new LegalCaseBrief(legalCase, scroll);
    scroll->setWidget(brief);
    // As tall as the brief, up to most of the window; longer briefs scroll.
    const QWidget* window = context ? context->window() : nullptr;
    // In a window 400 px wide and 700 px high, the room is 420 and the width qMin(592, qMax(320,
    // 352)) = 352. A brief that wants 300 gets 300; one that wants 600 gets 420 and scrolls.
    // Without a window the values are 480 and 592.
    const int room = window ? window->height() * 6 / 10 : 480;
    const int width = qMin(592, window ? qMax(320, window->width() - 48) : 592);
    // The height of wrapped text depends on its width, and the sheet has not been laid out yet, so
    // the layout is asked for its height at the expected width.
    QLayout* layout = brief->layout();
    const int wanted =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : brief->sizeHint().height();
    scroll->setMinimumHeight(qMin(wanted, room));
    scroll->setVisible(!brief->isHidden());
    sheet.content()->addWidget(scroll);

    auto* open = new QPushButton(QStringLiteral("Kaydın tamamını aç"), &sheet);
    open->setObjectName(QStringLiteral("dava-kaydi-ac"));
    setRole(open, "filled");
    setThemedIcon(open, QStringLiteral("open_in_new"), Ink::OnPrimary, 18);
    QObject::connect(open, &QPushButton::clicked, &sheet, &QDialog::accept);
    sheet.content()->addWidget(open);
    // Runs only after the sheet has closed, so the record does not open beneath a modal dialog.
    // Closing without accepting skips it, and so does an empty `openRecord`.
    if (DialogSeam::exec(sheet) == QDialog::Accepted && openRecord) openRecord();
}

}  // namespace davo
