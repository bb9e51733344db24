/*
 * Shows a health report as a tinted summary and a list of cards, and can compact the record files.
 * recompute() fills report_ and paints at once, while measure() is a coroutine that reads the file
 * sizes on a worker and adds the storage card later. runCompaction() joins both: it compacts, then
 * computes and measures again. The widget may be destroyed while a coroutine is suspended, so each
 * one holds a QPointer to it and its own copy of the sources, and checks the pointer before
 * touching members.
 */
#include "app/ui/shell/data_health_screen.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/app_settings.h"
#include "core/user_text.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/mask_home_dir.h"
#include "utils/run_heavy.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// How each level looks: its symbol, its colour and the verdict when it is the overall level.
struct LevelLook {
    // Points to a string literal, so nobody has to free it.
    const char* icon;
    QColor color;
    QString verdict;
};

// Reads the theme on every call, so a repaint gets the new colours. HealthLevel::unknown, and any
// value outside the enumeration, falls through to the neutral look at the end.
LevelLook look(HealthLevel level) {
    const AppTheme& t = currentTheme();
    switch (level) {
        case HealthLevel::ok:
            return {"check_circle", t.status.ok, QStringLiteral("Her şey yolunda")};
        case HealthLevel::warn:
            return {"warning", t.status.warn, QStringLiteral("Bakılması gereken noktalar var")};
        case HealthLevel::bad:
            return {"error", t.scheme.error, QStringLiteral("Acil ilgi gerekiyor")};
        case HealthLevel::unknown:
            break;
    }
    return {"radio_button_unchecked", t.scheme.outline, QStringLiteral("Durum belirlenemedi")};
}

QColor levelColor(HealthLevel level) {
    return look(level).color;
}

QString levelIcon(HealthLevel level) {
    return QString::fromLatin1(look(level).icon);
}

// Icon sizes are given for a text scale of 100 %.
int scaled(int size) {
    // Rounds to whole pixels: a size of 32 at a scale of 0.85 is 27.2 and becomes 27.
    return int(std::lround(size * AppSettings::clampTextScale(AppSettings::instance().textScale())));
}

// Scales the size itself, so callers pass the unscaled one; scaling it before the call would apply
// the factor twice.
QLabel* levelIconLabel(HealthLevel level, int size, QWidget* parent) {
    size = scaled(size);
    QLabel* icon = kit::iconLabel(parent, levelIcon(level), levelColor(level), size);
    icon->setObjectName("saglik-simge");
    return icon;
}

// The colours and the icon size are fixed when the card is built. A change of theme or text scale
// is therefore shown by building new cards, not by updating these. The key becomes the object name
// under which a card can be looked up.
QWidget* checkCard(const HealthCheck& check, const QString& key, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(key);
    setRole(card, "card");
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(levelIconLabel(check.level, 24, card), 0, Qt::AlignTop);
    auto* col = new QVBoxLayout();
    col->setSpacing(4);
    auto* head = new QHBoxLayout();
    auto* title = new QLabel(check.title, card);
    title->setObjectName("saglik-baslik");
    // Sizes are given against the program's font and follow the text scale.
    setRelativeFont(title, {1.0, QFont::Bold});
    auto* summary = new QLabel(check.summary, card);
    summary->setObjectName("saglik-durum");
    setRelativeFont(summary, {0.85, QFont::DemiBold});
    kit::setTextColor(summary, levelColor(check.level));
    head->addWidget(title);
    head->addStretch(1);
    head->addWidget(summary);
    auto* detail = new QLabel(check.detail, card);
    detail->setObjectName("saglik-ayrinti");
    detail->setWordWrap(true);
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setRelativeFont(detail, {0.9});
    col->addLayout(head);
    col->addWidget(detail);
    row->addLayout(col, 1);
    return card;
}

}  // namespace

DataHealthScreen::DataHealthScreen(DataHealthSources sources, QWidget* parent)
    : QWidget(parent), sources_(std::move(sources)) {
    setObjectName("data-health-screen");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    page_ = new ScreenPage(QStringLiteral("Veri Sağlığı"), this, 12);
    outer->addWidget(page_);
    QToolButton* again =
        page_->appBar()->addIconButton("refresh", QStringLiteral("Yeniden denetle"), "saglik-yenile");
    connect(again, &QToolButton::clicked, this, &DataHealthScreen::refresh);

    QWidget* body = page_->body();
    summary_ = new QFrame(body);
    summary_->setObjectName("saglik-ozet");
    summary_->setAttribute(Qt::WA_StyledBackground);
    auto* summaryRow = new QHBoxLayout(summary_);
    summaryRow->setContentsMargins(16, 14, 16, 14);
    summaryRow->setSpacing(14);
    summaryIcon_ = new QLabel(summary_);
    summaryRow->addWidget(summaryIcon_, 0, Qt::AlignTop);
    auto* summaryCol = new QVBoxLayout();
    verdict_ = new QLabel(summary_);
    verdict_->setObjectName("saglik-karar");
    setRelativeFont(verdict_, {1.2, QFont::Bold});
    lastBackup_ = new QLabel(summary_);
    lastBackup_->setObjectName("saglik-son-yedek");
    summaryCol->addWidget(verdict_);
    summaryCol->addWidget(lastBackup_);
    summaryRow->addLayout(summaryCol, 1);
    page_->column()->addWidget(summary_);

    auto* cardsHost = new QWidget(body);
    cards_ = new QVBoxLayout(cardsHost);
    cards_->setContentsMargins(0, 4, 0, 4);
    cards_->setSpacing(8);
    page_->column()->addWidget(cardsHost);

    dismissButton_ = new QPushButton(QStringLiteral("Hasar bildirimini kapat"), body);
    dismissButton_->setObjectName("saglik-hasar-kapat");
    setRole(dismissButton_, "outlined");
    dismissButton_->hide();
    connect(dismissButton_, &QPushButton::clicked, this, &DataHealthScreen::dismissRepairNotice);
    page_->column()->addWidget(dismissButton_);

    compactButton_ = new QPushButton(QStringLiteral("Veritabanını sıkıştır"), body);
    compactButton_->setObjectName("saglik-sikistir");
    setRole(compactButton_, "outlined");
    // The ring is a child of the button and in no layout; setCompacting() places it.
    ring_ = new ProgressRing(compactButton_, 16, 2.0);
    ring_->hide();
    connect(compactButton_, &QPushButton::clicked, this, &DataHealthScreen::compact);
    page_->column()->addWidget(compactButton_);
    auto* note =
        bodyText(QStringLiteral("Silinen ve güncellenen kayıtların dosyada bıraktığı atığı temizler. Veri "
                                "kaybı olmaz; yalnız yer kazanılır."),
                 body);
    note->setObjectName("saglik-not");
    setRole(note, "muted");
    page_->column()->addWidget(note);
    page_->column()->addStretch(1);

    // Both calls need the widgets created above. measure() starts at once and runs on after its
    // returned task is dropped; until it finishes there is no storage card.
    recompute();
    measure();
    // A new theme or text scale only redraws the stored report; nothing is checked or measured
    // again.
    whenThemeChanges(this, [this] { paint(); });
    connect(&AppSettings::instance(), &AppSettings::textScaleChanged, this, [this] { paint(); });
}

void DataHealthScreen::refresh() {
    recompute();
    measure();
}

void DataHealthScreen::compact() {
    // The slot is public, so the disabled button alone would not keep a second run from starting.
    if (compacting_) return;
    runCompaction();
}

void DataHealthScreen::dismissRepairNotice() {
    try {
        if (sources_.dismissRepairNotice) sources_.dismissRepairNotice();
    } catch (...) {
        // The notice simply stays.
    }
    // Asks the sources again instead of just hiding the button, so a notice that could not be
    // dismissed keeps its button.
    recompute();
}

void DataHealthScreen::recompute() {
    report_ = computeDataHealth(sources_);
    bool repairs = false;
    try {
        // A callback that is not set and one that throws both leave repairs false, which hides the
        // button.
        repairs = sources_.hasRepairNotice && sources_.hasRepairNotice();
    } catch (...) {
    }
    dismissButton_->setVisible(repairs);
    paint();
}

void DataHealthScreen::paint() {
    const QColor tint = levelColor(report_.overall);
    // The selector names the frame, so the labels inside do not take over its background and
    // rounded corners. An alpha of 20 out of 255 gives a tint of about 8 %.
    summary_->setStyleSheet(
        QStringLiteral("QFrame#saglik-ozet { background: rgba(%1, %2, %3, 20); border-radius: 16px; }")
            .arg(tint.red())
            .arg(tint.green())
            .arg(tint.blue()));
    summaryIcon_->setPixmap(
        MaterialIcons::pixmap(levelIcon(report_.overall), tint, scaled(32), devicePixelRatioF()));
    verdict_->setText(look(report_.overall).verdict);
    lastBackup_->setText(report_.lastBackupAt
                             ? QStringLiteral("Son yedek: ") + formatDateTimeLong(*report_.lastBackupAt)
                             : QStringLiteral("Henüz yedek alınmadı"));
    rebuildCards();
    // While compacting, the button has no icon because the ring is shown instead; a theme change
    // must not bring it back.
    if (!compacting_)
        compactButton_->setIcon(MaterialIcons::icon("compress", currentTheme().scheme.primary, 20));
}

void DataHealthScreen::rebuildCards() {
    // takeAt() hands the item over to the caller and gives null once the layout is empty, which
    // ends the loop. Deleting the item does not delete its widget, so the widget is retired
    // separately.
    while (QLayoutItem* item = cards_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            retireWidget(w);  // out of lookups at once: they find the new cards only
        }
        delete item;
    }
    QWidget* host = cards_->parentWidget();
    for (int i = 0; i < report_.checks.size(); ++i)
        cards_->addWidget(checkCard(report_.checks[i], QStringLiteral("saglik-kontrol-%1").arg(i), host));
    if (storage_) cards_->addWidget(checkCard(*storage_, QStringLiteral("saglik-boyut"), host));
}

// Measures the record files and replaces the storage card. Of several overlapping runs only the
// one started last may store its result: if refresh() comes while run 1 is waiting, generation_
// becomes 2 and run 1 ends without touching storage_.
QCoro::Task<void> DataHealthScreen::measure() {
    const int generation = ++generation_;
    ++pending_;
    QPointer<DataHealthScreen> self(this);
    DataHealthSources sources = sources_;
    std::optional<HealthCheck> line;
    try {
        const std::optional<QString> path = sources.mainBoxPath();
        qint64 bytes = 0;
        if (path) {
            // Only files are read here, no box: the size may be taken on a worker.
            QFuture<qint64> size = runHeavy(&recordFilesSize, QFileInfo(*path).absolutePath(), true);
            // The event loop runs on during this wait, so the screen may be closed or another
            // measurement started before the next line.
            bytes = co_await size;
        }
        // With no path or a size of 0 the line stays empty, and so no storage card appears.
        if (self && bytes >= 1) {
            int contents = 0;
            // A failing count leaves contents at 0 and keeps the size line, whereas a failure of
            // menuRecordCount() reaches the outer handler and drops it.
            try {
                contents = sources.contentCount();
            } catch (...) {
            }
            line = storageCheck(bytes, contents, sources.menuRecordCount());
        }
    } catch (...) {
        line.reset();  // a failed measurement only hides the size line
    }
    if (!self) co_return;
    // Counted down before the generation check, so that an outdated run is also taken off and
    // isBusy() can become false.
    --pending_;
    if (generation != generation_) co_return;
    storage_ = line;
    rebuildCards();
}

void DataHealthScreen::setCompacting(bool on) {
    compacting_ = on;
    compactButton_->setEnabled(!on);
    compactButton_->setText(on ? QStringLiteral("Sıkıştırılıyor…") : QStringLiteral("Veritabanını sıkıştır"));
    compactButton_->setIcon(on ? QIcon()
                               : MaterialIcons::icon("compress", currentTheme().scheme.primary, 20));
    ring_->setColor(currentTheme().scheme.primary);  // the theme may have changed meanwhile
    // Worked out on each call because the button's height can change with the font. A button 36
    // high and a ring 16 high give a top offset of 10.
    ring_->move(12, (compactButton_->height() - ring_->height()) / 2);
    ring_->setVisible(on);
}

QCoro::Task<void> DataHealthScreen::runCompaction() {
    // Runs before the first suspension, so compacting_ is already set when compact() returns.
    setCompacting(true);
    QPointer<DataHealthScreen> self(this);
    QPointer<SnackBarHost> host = SnackBarHost::of(this);
    DataHealthSources sources = sources_;
    // The compaction itself holds the UI thread (it works on open boxes), so the busy button is
    // painted first.
    QTimer frame;
    frame.setSingleShot(true);
    frame.start(30);
    co_await frame;
    // If the screen was closed during the short wait, nothing is compacted.
    if (!self) co_return;
    std::exception_ptr failure;
    qint64 saved = 0;
    try {
        // The space won is the difference between the sizes before and after: 900 bytes before and
        // 600 after give 300.
        const qint64 before = measureRecordFiles(sources);
        sources.compactMainBoxes();
        saved = before - measureRecordFiles(sources);
    } catch (...) {
        // The exception is kept and handled below, so that the button is released on the success
        // path and the failure path alike.
        failure = std::current_exception();
    }
    if (!self) co_return;
    setCompacting(false);
    if (failure) {
        if (host) host->show(QStringLiteral("Sıkıştırma yapılamadı: ") + maskHomeDir(userText(failure)));
        co_return;
    }
    if (host) host->show(compactionMessage(saved));
    recompute();
    // measure() raises pending_ before it first suspends, so isBusy() stays true for the event
    // loop although compacting_ is already false. No member is used after this wait.
    co_await measure();
}

}  // namespace davo
