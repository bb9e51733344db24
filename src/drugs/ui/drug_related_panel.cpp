/*
 * Shows notes from other modules that concern one drug, and gathers them lazily. The constructor
 * builds the header and a loading bar; the first show event starts the work, which waits for the
 * search indexes when they are still being built. The gatherer then runs and its result, or its
 * failure, is stored in state_ and notes_. After each change of state, rebuild() draws the body
 * anew from those two members, so they must be set before it is called.
 */
#include "drugs/ui/drug_related_panel.h"

#include <qcoro/qcorofuture.h>

#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "drugs/ui/drug_card_kit.h"
#include "kb/ui/kb_openers.h"
#include "kb/ui/related_notes.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/themed_icon.h"
#include "ui/kit/wrapping_button.h"

namespace davo {

namespace {

// Long titles and menu paths take at most two lines.
QLabel* twoLines(QLabel* label) {
    // The cap is two line heights plus 2 pixels of slack: a line spacing of 17 gives 36. What is
    // cut off stays readable in the tool tip, which takes the text as it is now, so the label must
    // have its final text when it is passed in.
    label->setWordWrap(true);
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
    label->setToolTip(label->text());
    return label;
}

}  // namespace

DrugRelatedPanel::DrugRelatedPanel(const PaidDrug& drug, QWidget* parent) : QFrame(parent), drug_(drug) {
    QVBoxLayout* column = setUpDrugCard(this, QStringLiteral("drug-related"), 8);
    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    QLabel* icon = kit::iconLabel(this, QStringLiteral("hub"), Ink::Primary, 20);
    header->addWidget(icon);
    header->addWidget(drugText(QStringLiteral("İlgili bilgiler (diğer modüller)"), this, 14, QFont::Bold), 1);
    column->addLayout(header);
    // The body has its own layout under the header, so rebuild() can clear it without touching the
    // title row.
    body_ = new QVBoxLayout();
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(6);
    column->addLayout(body_);
    rebuild();
}

// Show events come again whenever the panel is hidden and shown. The Waiting check lets the first
// one through and ignores the rest, so a finished or failed panel is not gathered again.
void DrugRelatedPanel::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    if (state_ == State::Waiting) start();
}

void DrugRelatedPanel::start() {
    state_ = State::Loading;
    rebuild();
    // No future means there is nothing to wait for, and the notes are gathered at once within the
    // show event.
    std::optional<QFuture<void>> pending = prepareRelatedSearchIndexes();
    if (!pending) {
        finish();
        return;
    }
    // The panel may be destroyed while the indexes are built. The coroutine therefore takes a
    // guarded pointer and the future as parameters, which live in its own frame, and captures
    // nothing from the closure, which is gone after this statement.
    QPointer<DrugRelatedPanel> self(this);
    [](QPointer<DrugRelatedPanel> self, QFuture<void> build) -> QCoro::Task<void> {
        co_await build;
        if (self) self->finish();
    }(self, *pending);
}

// A missing gatherer is thrown on purpose, so it ends in the same Failed state as a gatherer that
// throws. State becomes Done after notes_ is assigned, so Done implies complete notes.
void DrugRelatedPanel::finish() {
    const DrugCardLinks::RelatedNotes& gather = DrugCardLinks::relatedNotes();
    try {
        if (!gather) throw std::runtime_error("no gatherer");
        notes_ = gather(drug_);
        state_ = State::Done;
    } catch (...) {
        // Whatever went wrong stays inside the panel; the rest of the card is unaffected.
        state_ = State::Failed;
    }
    rebuild();
}

// Waiting and Loading look the same, and Failed returns before the buttons are added. Done with no
// sections still gets them, below the line saying that nothing was found.
void DrugRelatedPanel::rebuild() {
    clearLayout(body_);
    switch (state_) {
        case State::Waiting:
        case State::Loading: {
            auto* bar = new QProgressBar(this);
            bar->setObjectName("drug-related-loading");
            // An empty range from 0 to 0 makes Qt draw a moving busy bar, as no progress figure is
            // known.
            bar->setRange(0, 0);
            bar->setTextVisible(false);
            bar->setMaximumHeight(4);
            body_->addWidget(bar);
            return;
        }
        case State::Failed:
            body_->addWidget(kit::mutedText(QStringLiteral("İlgili bilgiler şu an yüklenemedi."), this,
                                            QStringLiteral("drug-related-error"), 13.0 / 14.0));
            return;
        case State::Done:
            break;
    }
    if (notes_.sections.isEmpty())
        body_->addWidget(
            kit::mutedText(QStringLiteral("Bu ilaç/etken madde için başka bölümlerde ilgili not bulunamadı."),
                           this, QStringLiteral("drug-related-empty"), 13.0 / 14.0));
    for (const DrugRelatedNotes::Section& section : notes_.sections) body_->addWidget(sectionView(section));
    body_->addWidget(buttons());
}

// The title carries the section's total, while rows are made for the hits it holds, which are
// numbered from 0 in their object names.
QWidget* DrugRelatedPanel::sectionView(const DrugRelatedNotes::Section& section) {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("drug-section-") + section.id);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 4, 0, 4);
    col->setSpacing(2);
    col->addWidget(drugText(section.title + QStringLiteral(" (%1)").arg(section.total), box, 13, QFont::Bold,
                            currentTheme().scheme.primary));
    const QStringList keywords = notes_.keywords;
    for (int i = 0; i < section.hits.size(); ++i) {
        const DrugRelatedNotes::Hit& hit = section.hits[i];
        auto* entry = new QPushButton(box);
        entry->setObjectName(QStringLiteral("drug-hit-") + section.id + QStringLiteral("-%1").arg(i));
        entry->setFlat(true);
        entry->setCursor(Qt::PointingHandCursor);
        entry->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; border: none; padding: 4px 0; }"));
        auto* lines = new QVBoxLayout(entry);
        lines->setContentsMargins(0, 4, 0, 4);
        lines->setSpacing(1);
        lines->addWidget(twoLines(drugText(hit.item.title, entry, 13.5)));
        lines->addWidget(twoLines(drugText(hit.breadcrumb, entry, 11.5, -1, drugMuted())));
        // A push button sizes itself by its own text and icon and ignores a layout placed inside
        // it, so without this minimum the two labels would be squeezed.
        entry->setMinimumHeight(lines->sizeHint().height());
        const ContentItem item = hit.item;
        connect(entry, &QPushButton::clicked, this,
                [this, item, keywords] { openContentItem(this, item, false, keywords); });
        col->addWidget(entry);
    }
    return box;
}

// The keyword check also guards first() below, which needs a non-empty list. The search takes that
// one keyword as its query, while its title is the active substance, or the product name when the
// substance is missing or empty.
QWidget* DrugRelatedPanel::buttons() {
    auto* row = new QWidget(this);
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 6, 0, 0);
    lay->setSpacing(8);
    if (!notes_.keywords.isEmpty()) {
        auto* search = new WrappingButton(QStringLiteral("Tüm ilgili notları ara"), row);
        search->setObjectName("drug-related-search");
        setRole(search, "outlined");
        setThemedIcon(search, QStringLiteral("search"), Ink::Primary, 18);
        const QString substance = drug_.activeSubstance.value_or(QString());
        const QString title = substance.isEmpty() ? drug_.name : substance;
        const QString query = notes_.keywords.first();
        connect(search, &QPushButton::clicked, this, [this, title, query] {
            if (Navigator* nav = Navigator::of(this)) nav->push(new RelatedNotesScreen(title, query));
        });
        lay->addWidget(search);
    }
    auto* check = new WrappingButton(QStringLiteral("Reçete kontrolü"), row);
    check->setObjectName("drug-related-check");
    setRole(check, "filled");
    setThemedIcon(check, QStringLiteral("checklist"), Ink::OnPrimary, 18);
    connect(check, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->push(DrugCardLinks::prescriptionCheck()(drug_));
    });
    lay->addWidget(check);
    lay->addStretch(1);
    return row;
}

}  // namespace davo
