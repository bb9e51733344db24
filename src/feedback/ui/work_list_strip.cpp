/*
 * Shows the open work items as a card, folded to a one-line summary or unfolded to rows with check
 * boxes and copy buttons. The parsed file, the expanded flag and the selection are kept between
 * passes; the methods that change them end in rebuild(), which clears the column and fills it
 * again from merged(). The design notes are not kept here but read from their repository at each
 * merge. The selection holds plain item texts rather than positions or widgets, so ticks survive a
 * rebuild.
 */
#include "feedback/ui/work_list_strip.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "feedback/tasarim_notu.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/platform/asset_bundle.h"

namespace davo {

namespace {

// "**" splits the text; every second piece is bold, an unpaired marker makes the rest bold.
QString richText(const QString& text) {
    // Each piece is escaped before the tags go in, so a "<" typed in an item stays a character.
    // For "a **b** c" the pieces are "a ", "b" and " c", and only the one at odd index 1 turns
    // bold.
    const QStringList pieces = text.split(QStringLiteral("**"));
    QString out;
    for (int i = 0; i < pieces.size(); ++i) {
        const QString escaped = pieces[i].toHtmlEscaped();
        out += i % 2 == 1 ? QStringLiteral("<b>") + escaped + QStringLiteral("</b>") : escaped;
    }
    return out;
}

// Asks the repository on every call, so a merge sees the notes as they stand at that moment. The
// lines still carry their task prefix, which mergeWithDesignNotes() cuts off.
QStringList openNoteLines() {
    QStringList lines;
    for (const TasarimNotu& n : TasarimNotuRepository::instance().acikOlanlar())
        lines << tasarimNotuSatiri(n);
    return lines;
}

}  // namespace

WorkListStrip::WorkListStrip(QWidget* parent) : QWidget(parent) {
    setObjectName("is-listesi");
    setRole(this, "card");
    // A QWidget subclass without its own paintEvent needs this attribute to draw a style sheet
    // background.
    setAttribute(Qt::WA_StyledBackground, true);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(14, 10, 14, 10);
    column_->setSpacing(6);
    // Passing this as the context object ends the connection with the strip, so the lambda cannot
    // run on a destroyed widget.
    connect(&TasarimNotuRepository::instance(), &TasarimNotuRepository::changed, this, [this] {
        if (isVisible()) rebuild();
    });
    try {
        file_ = parseWorkList(QString::fromUtf8(AssetBundle::load(QStringLiteral("assets/is_listesi.md"))));
    } catch (const std::exception&) {
        // Without the file the card stays empty.
    }
    rebuild();
}

void WorkListStrip::setFileText(const QString& text) {
    file_ = parseWorkList(text);
    rebuild();
}

// Without a parsed file the result is empty even when there are open notes, and rebuild() then
// hides the card.
WorkList WorkListStrip::merged() const {
    if (!file_) return {};
    return mergeWithDesignNotes(*file_, openNoteLines());
}

void WorkListStrip::toggle() {
    expanded_ = !expanded_;
    rebuild();
}

// Starts from an empty set, so texts of items that have since left the list drop out. Items with
// the same plain text share one entry.
void WorkListStrip::selectAll() {
    selection_.clear();
    for (const WorkSection& s : merged().sections)
        for (const WorkItem& i : s.items) selection_.insert(i.plain());
    rebuild();
}

void WorkListStrip::clearSelection() {
    selection_.clear();
    rebuild();
}

// The text is the key, so two items that read the same are ticked together. The rebuild brings the
// count on the copy button up to date.
void WorkListStrip::setSelected(const QString& plain, bool selected) {
    if (selected)
        selection_.insert(plain);
    else
        selection_.remove(plain);
    rebuild();
}

void WorkListStrip::copySelected() {
    QList<WorkItem> items;
    // Walks the list instead of the set, because a QSet has no fixed order and the copied lines
    // should follow the order on screen.
    for (const WorkSection& s : merged().sections)
        for (const WorkItem& i : s.items)
            if (selection_.contains(i.plain())) items << i;
    copy(items, QStringLiteral("%1 madde kopyalandı.").arg(selection_.size()));
}

// Joins the items as bullet lines with no line break after the last one. The clipboard is filled
// even when the strip is hidden; only the message needs it visible.
void WorkListStrip::copy(const QList<WorkItem>& items, const QString& message) {
    QStringList lines;
    for (const WorkItem& i : items) lines << QStringLiteral("• ") + i.plain();
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
    if (isVisible()) showSnackBar(this, message, 2000);
}

// The header has no press handler of its own, so a press that it and its labels ignore travels up
// to the strip, with the position in strip coordinates, the same ones geometry() uses. toggle()
// replaces the header, so nothing may touch the old one afterwards.
void WorkListStrip::mousePressEvent(QMouseEvent* event) {
    if (header_ && header_->geometry().contains(event->pos())) {
        toggle();
        return;
    }
    QWidget::mousePressEvent(event);
}

// Ends in one of three states: hidden when nothing is open, header and summary when folded, header
// and all rows when unfolded. Everything shown is taken from one merged list, so the counts and
// the rows agree.
void WorkListStrip::rebuild() {
    clearLayout(column_);
    // The old header belongs to the cleared column. Null is what mousePressEvent() tests for, and
    // it stays null when the method returns early below.
    header_ = nullptr;
    const WorkList list = merged();
    if (list.open() == 0) {
        setVisible(false);
        return;
    }
    setVisible(true);
    const AppTheme& theme = currentTheme();

    header_ = new QWidget(this);
    header_->setObjectName("is-listesi-baslik");
    header_->setCursor(Qt::PointingHandCursor);
    auto* head = new QHBoxLayout(header_);
    head->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(header_);
    // The pixmap is made for the device pixel ratio so that it stays sharp on scaled displays.
    icon->setPixmap(
        MaterialIcons::pixmap(QStringLiteral("checklist"), theme.scheme.primary, 20, devicePixelRatioF()));
    auto* title = new QLabel(QStringLiteral("İş Listesi"), header_);
    setRelativeFont(title, {1.0, QFont::Bold});
    auto* count = new QLabel(QStringLiteral("%1 açık madde").arg(list.open()), header_);
    count->setObjectName("is-listesi-sayi");
    head->addWidget(icon);
    head->addWidget(title);
    head->addWidget(count);
    if (list.decisions() > 0) {
        QLabel* badge =
            kit::pill(QStringLiteral("%1 karar bekliyor").arg(list.decisions()),
                      {theme.scheme.onErrorContainer, theme.scheme.errorContainer, {}, 8, 1, 8, std::nullopt},
                      header_, QStringLiteral("is-listesi-karar"));
        head->addWidget(badge);
    }
    head->addStretch(1);
    auto* plus = new QLabel(header_);
    plus->setPixmap(MaterialIcons::pixmap(expanded_ ? QStringLiteral("remove") : QStringLiteral("add"),
                                          theme.scheme.onSurface, 20, devicePixelRatioF()));
    head->addWidget(plus);
    column_->addWidget(header_);

    // The folded card names each section with its item count, for example "A: 3 · B: 2", and stops
    // before any row is made.
    if (!expanded_) {
        QStringList parts;
        for (const WorkSection& s : list.sections)
            parts << QStringLiteral("%1: %2").arg(s.title).arg(s.items.size());
        auto* line = new QLabel(parts.join(QStringLiteral(" · ")), this);
        line->setObjectName("is-listesi-ozet");
        line->setWordWrap(true);
        setRole(line, "muted");
        column_->addWidget(line);
        return;
    }

    auto* buttons = new QHBoxLayout();
    auto* copySel = new QPushButton(selection_.isEmpty()
                                        ? QStringLiteral("Seçilenleri kopyala")
                                        : QStringLiteral("Seçilenleri kopyala (%1)").arg(selection_.size()),
                                    this);
    copySel->setObjectName("is-listesi-kopyala");
    copySel->setIcon(MaterialIcons::icon(QStringLiteral("content_copy"), theme.scheme.primary, 18));
    copySel->setEnabled(!selection_.isEmpty());
    connect(copySel, &QPushButton::clicked, this, &WorkListStrip::copySelected);
    auto* all = new QPushButton(QStringLiteral("Tümünü seç"), this);
    all->setObjectName("is-listesi-tumu");
    connect(all, &QPushButton::clicked, this, &WorkListStrip::selectAll);
    buttons->addWidget(copySel);
    buttons->addWidget(all);
    if (!selection_.isEmpty()) {
        auto* clear = new QPushButton(QStringLiteral("Seçimi temizle"), this);
        clear->setObjectName("is-listesi-temizle");
        connect(clear, &QPushButton::clicked, this, &WorkListStrip::clearSelection);
        buttons->addWidget(clear);
    }
    buttons->addStretch(1);
    column_->addLayout(buttons);

    for (const WorkSection& s : list.sections) {
        auto* heading = new QLabel(QStringLiteral("%1 · %2").arg(s.title).arg(s.items.size()), this);
        heading->setObjectName("is-listesi-bolum");
        setRelativeFont(heading, {1.0, QFont::Bold});
        kit::setTextColor(heading, theme.scheme.primary);
        column_->addWidget(heading);
        for (const WorkItem& item : s.items) {
            auto* row = new QHBoxLayout();
            auto* check = new QCheckBox(this);
            // The tick comes from the selection, as the check box itself is new on each pass.
            check->setChecked(selection_.contains(item.plain()));
            const QString plain = item.plain();
            // Captures the text by value, because item refers to the local list, which is gone by
            // the time of a click. The clicked signal reports user clicks and not setChecked().
            connect(check, &QCheckBox::clicked, this, [this, plain](bool on) { setSelected(plain, on); });
            row->addWidget(check, 0, Qt::AlignTop);
            if (item.isDecision()) {
                auto* q = new QLabel(this);
                q->setPixmap(MaterialIcons::pixmap(QStringLiteral("help_outline"), theme.scheme.error, 18,
                                                   devicePixelRatioF()));
                row->addWidget(q, 0, Qt::AlignTop);
            }
            auto* text = new QLabel(richText(item.text), this);
            text->setObjectName("is-listesi-madde");
            // Set explicitly because the text is always escaped: "R&D" arrives as "R&amp;D"
            // without any tag, and automatic detection could show it literally.
            text->setTextFormat(Qt::RichText);
            text->setWordWrap(true);
            row->addWidget(text, 1);
            auto* one = new QToolButton(this);
            one->setIcon(MaterialIcons::icon(QStringLiteral("content_copy"), theme.mutedText, 16));
            one->setToolTip(QStringLiteral("Yalnız bu maddeyi kopyala"));
            one->setAutoRaise(true);
            // Holds its own copy of the item and leaves the selection alone.
            connect(one, &QToolButton::clicked, this,
                    [this, item] { copy({item}, QStringLiteral("Madde kopyalandı.")); });
            row->addWidget(one, 0, Qt::AlignTop);
            column_->addLayout(row);
        }
    }
    auto* note = new QLabel(
        QStringLiteral("Geçici liste. Yapılan iş bir sonraki güncellemede listeden kalkar."), this);
    setRelativeFont(note, {0.85});
    setRole(note, "muted");
    column_->addWidget(note);
}

}  // namespace davo
