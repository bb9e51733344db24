/*
 * Lists the stored texts of a note as date chips and shows the difference for one of them at a
 * time. The constructor reads the versions; when there are none it shows a message and returns
 * early, leaving the chip grid and the diff holder null, which the other methods have to allow
 * for. choose moves the selection and replaces the diff, while arrangeChips only places the chips
 * anew when the number of columns changes.
 */
#include "kb/ui/note_versions_screen.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/box_store.h"
#include "kb/content_repository.h"
#include "kb/ui/text_diff_view.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "utils/tr_date.h"

namespace davo {

namespace {
constexpr int kChipWidth = 150;
}

NoteVersionsScreen::NoteVersionsScreen(const ContentItem& item, QWidget* parent)
    : QWidget(parent), item_(item) {
    const QString box = QString::fromLatin1(NoteVersions::kBoxName);
    // A box that is not open leaves the list empty, which ends in the same message as a note
    // without versions.
    if (BoxStore::isBoxOpen(box)) versions_ = NoteVersions::of(BoxStore::box(box), item.id);

    QVBoxLayout* column = ScreenPage::fill(this, QStringLiteral("Değişiklikler"), 900);
    if (versions_.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("Bu not için kayıtlı bir değişiklik yok."), this);
        none->setObjectName("no-versions");
        none->setAlignment(Qt::AlignCenter);
        none->setWordWrap(true);
        setRole(none, "muted");
        column->addStretch();
        column->addWidget(none);
        column->addStretch();
        return;
    }
    auto* title = new QLabel(item.title, this);
    title->setWordWrap(true);
    setRelativeFont(title, {1.2, QFont::Bold});
    column->addWidget(title);
    auto* intro =
        new QLabel(QString::number(versions_.size()) +
                       QStringLiteral(" değişiklik kayıtlı. Seçilen değişiklikte eski metin ile yeni "
                                      "metin arasındaki fark gösterilir."),
                   this);
    intro->setWordWrap(true);
    setRole(intro, "muted");
    column->addWidget(intro);

    auto* chips = new QWidget(this);
    chipGrid_ = new QGridLayout(chips);
    chipGrid_->setContentsMargins(0, 8, 0, 8);
    chipGrid_->setHorizontalSpacing(8);
    chipGrid_->setVerticalSpacing(8);
    for (int i = 0; i < versions_.size(); ++i) {
        const QDateTime at = versions_[i].at;
        auto* chip = new QPushButton(formatDateShort(at) + QStringLiteral(" ") + formatTime(at), chips);
        chip->setObjectName(QStringLiteral("version-%1").arg(i));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        connect(chip, &QPushButton::clicked, this, [this, i] { choose(i); });
        chips_ << chip;
    }
    arrangeChips();
    column->addWidget(chips);

    diffHolder_ = new QVBoxLayout;
    column->addLayout(diffHolder_);
    column->addStretch();
    // chosen_ starts at 0 and choose ignores a position that is already chosen, so without this
    // the first diff would not be built.
    chosen_ = -1;
    choose(0);
}

void NoteVersionsScreen::arrangeChips() {
    // Resize events also reach a screen without versions, which has no grid.
    if (!chipGrid_) return;
    // A width of 700 gives (700 - 32) / 150 = 4 columns, so chip 5 lands in row 1, column 1. A
    // very narrow screen still gets one column. columns_ starts at 0, so the first call does place
    // the chips.
    const int columns = std::max(1, (width() - 32) / kChipWidth);
    if (columns == columns_) return;
    columns_ = columns;
    for (QPushButton* chip : chips_) chipGrid_->removeWidget(chip);
    for (int i = 0; i < chips_.size(); ++i) chipGrid_->addWidget(chips_[i], i / columns, i % columns);
    chipGrid_->setColumnStretch(columns, 1);
}

void NoteVersionsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeChips();
}

void NoteVersionsScreen::choose(int position) {
    // The range test also covers a screen without versions, where diffHolder_ is null.
    if (position < 0 || position >= versions_.size() || position == chosen_) return;
    chosen_ = position;
    for (int i = 0; i < chips_.size(); ++i) {
        chips_[i]->setChecked(i == position);
        setRole(chips_[i], i == position ? "filled" : "outlined");
        chips_[i]->update();
    }
    clearLayout(diffHolder_);
    const QString before = versions_[position].text;
    // Position 2 is compared with versions_[1]. Position 0 has no newer entry, so the note's own
    // text takes that place, empty when the note has none.
    const QString after = position == 0 ? item_.noteText.value_or(QString()) : versions_[position - 1].text;
    auto* view = new TextDiffView(before, after, this);
    view->setObjectName(QStringLiteral("diff-%1").arg(position));
    diffHolder_->addWidget(view);
}

QWidget* makeNoteVersionsScreen(const QString& itemId) {
    for (const ContentItem& item : *ContentRepository::all())
        if (item.id == itemId) return new NoteVersionsScreen(item);
    return nullptr;
}

}  // namespace davo
