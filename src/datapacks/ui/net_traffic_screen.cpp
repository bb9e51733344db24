/*
 * Shows the request log as a summary card, counts per job and a list of recent requests. reload()
 * copies the log into entries_, newest first, and rebuild() then clears content_ and lays
 * everything out again from entries_ and period_. The add methods append to content_ in the order
 * rebuild() calls them, so that order is the order on screen. A change of period or theme goes
 * through rebuild() alone and works on the entries already held. The period narrows the summary
 * and the job counts, while the recent list ignores it.
 */
#include "datapacks/ui/net_traffic_screen.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/net/outside_endpoints.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/settings_rows.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// The key becomes the object name by which the widget can be found; without a key the name stays
// unset. Callers that need markup have to switch the format back themselves, as the heading of the
// last failure does.
QLabel* label(const QString& text, QWidget* parent, const QString& key = QString()) {
    auto* l = new QLabel(text, parent);
    // Job labels, hosts and error texts come from outside: never read as markup.
    l->setTextFormat(Qt::PlainText);
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

// Sets no object name, so a caller that needs one adds it to the returned label, as addRecent()
// and addFootnote() do.
QLabel* smallMuted(const QString& text, QWidget* parent) {
    QLabel* l = label(text, parent);
    setRole(l, "muted");
    setRelativeFont(l, {0.85});
    return l;
}

// A large number over a small caption.
QWidget* figure(const QString& value, const QString& caption, const QString& key, const QColor& color,
                QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    QLabel* number = label(value, box, key);
    number->setAlignment(Qt::AlignCenter);
    setRelativeFont(number, {1.8, QFont::Bold});
    // An invalid colour, which is what {} gives, means that the number keeps the colour it
    // inherits.
    if (color.isValid()) kit::setTextColor(number, color);
    QLabel* under = smallMuted(caption, box);
    under->setAlignment(Qt::AlignCenter);
    col->addWidget(number);
    col->addWidget(under);
    return box;
}

// A failed request shows "host · error text"; a successful one shows host, size and duration,
// ending for example in "340 ms". The error is dereferenced without a test, so failed() may only
// be true for an entry that has an error set.
QString subtitleOf(const NetLogEntry& e) {
    if (e.failed()) return e.host + QStringLiteral(" · ") + *e.error;
    return e.host + QStringLiteral(" · ") + formatBytes(e.bytes) + QStringLiteral(" · ") +
           QString::number(e.ms) + QStringLiteral(" ms");
}

}  // namespace

// Builds the fixed frame once: the app bar with its two buttons and an empty host for content_.
// content_ has no value before this constructor sets it, so it must exist before reload() runs,
// because that ends in rebuild().
NetTrafficScreen::NetTrafficScreen(std::function<QWidget*()> serviceHealth, QWidget* parent)
    : QWidget(parent), serviceHealth_(std::move(serviceHealth)) {
    setObjectName("net-traffic-screen");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new ScreenPage(QStringLiteral("İnternet Trafiği"), this, 12);
    outer->addWidget(page);
    QToolButton* again = page->appBar()->addIconButton("refresh", QStringLiteral("Yenile"), "trafik-yenile");
    connect(again, &QToolButton::clicked, this, &NetTrafficScreen::reload);
    QToolButton* wipe =
        page->appBar()->addIconButton("delete", QStringLiteral("Kaydı temizle"), "trafik-temizle");
    connect(wipe, &QToolButton::clicked, this, &NetTrafficScreen::askClear);

    // The host widget owns content_, so the add methods can get the parent for their widgets from
    // content_->parentWidget(). The stretch that keeps the content at the top sits in the page's
    // own column, where clearing content_ does not touch it.
    auto* host = new QWidget(page->body());
    content_ = new QVBoxLayout(host);
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(8);
    page->column()->addWidget(host);
    page->column()->addStretch(1);

    reload();
    // Colours are written into labels, icons and style sheets while building, so a new theme needs
    // a new build. rebuild() is enough here, as the entries do not depend on the theme.
    whenThemeChanges(this, [this] { rebuild(); });
}

// The log's list is reversed in a local copy, which gives the newest-first order that entries()
// promises and that addRecent() relies on when it takes rows from the front. The chosen period
// survives a reload.
void NetTrafficScreen::reload() {
    QList<NetLogEntry> all = NetLog::instance().all();
    std::reverse(all.begin(), all.end());
    entries_ = all;
    rebuild();
}

// The value is stored as given. Only 1, 7, 30 and 0 have a segment, so another number would still
// be passed to the summary but leave no segment checked.
void NetTrafficScreen::setPeriod(int days) {
    period_ = days;
    rebuild();
}

// The dialog lives on the stack and exec blocks until it is closed, so nothing is touched before
// the answer is known. Any result other than Accepted leaves the log and the screen as they were.
void NetTrafficScreen::askClear() {
    DialogFrame dialog(this, QStringLiteral("Trafik kaydı silinsin mi?"));
    dialog.setObjectName("trafik-temizle-onay");
    auto* text =
        new QLabel(QStringLiteral("Yalnızca tanı kaydı silinir; ayarlar ve veriler etkilenmez."), &dialog);
    text->setObjectName("dialog-message");
    text->setWordWrap(true);
    dialog.content()->addWidget(text);
    dialog.addCancelButton(QStringLiteral("Vazgeç"));
    dialog.addFilledButton(QStringLiteral("Sil"));
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return;
    // The list is read again only when guardedWrite() reports success; otherwise the rows on
    // screen stay, since the entries behind them were not reported as cleared.
    if (guardedWrite(
            this, [] { NetLog::instance().clear(); }, QStringLiteral("Kayıtlar silinemedi")))
        reload();
}

// Everything below the app bar is created anew on each call, so no pointer to a widget inside
// content_ may be kept across it. The period buttons are part of that content and take their
// checked state from period_.
void NetTrafficScreen::rebuild() {
    clearLayout(content_);
    QWidget* host = content_->parentWidget();

    auto* segments = new QHBoxLayout();
    segments->setSpacing(0);
    auto* group = new QButtonGroup(host);
    // In an exclusive group a click on the checked button does not uncheck it, so one period stays
    // chosen.
    group->setExclusive(true);
    // The first element names std::pair so that the list's element type can be deduced; the bare
    // braces after it are converted to that type. The number is the day count passed to
    // setPeriod(), with 0 standing for the whole log.
    for (const auto& [days, text] : {std::pair{1, "Bugün"}, {7, "7 gün"}, {30, "30 gün"}, {0, "Tümü"}}) {
        auto* b = new QPushButton(QString::fromUtf8(text), host);
        b->setObjectName(QStringLiteral("trafik-donem-%1").arg(days));
        b->setCheckable(true);
        b->setChecked(days == period_);
        setRole(b, "outlined");
        // The chosen segment is filled, as a single-choice selector shows it.
        b->setStyleSheet(
            QStringLiteral("QPushButton:checked { background: %1; color: %2; font-weight: 600; }")
                .arg(currentTheme().scheme.secondaryContainer.name(),
                     currentTheme().scheme.onSecondaryContainer.name()));
        group->addButton(b);
        segments->addWidget(b, 1);
        // The lambdas run long after the loop has ended, so they capture this plain int by value
        // rather than the loop's binding.
        const int chosen = days;
        // Rebuilding replaces this very button, so the change waits for the click to finish.
        connect(b, &QPushButton::clicked, this, [this, chosen] {
            // The screen is the context object of the queued call, so a change still waiting is
            // dropped if the screen is destroyed first.
            QMetaObject::invokeMethod(
                this, [this, chosen] { setPeriod(chosen); }, Qt::QueuedConnection);
        });
    }
    content_->addLayout(segments);

    // The summary is computed from the entries already loaded, so it and the list below describe
    // the same reading of the log even if requests were added since.
    const NetLogSummary summary = NetLog::summary(period_, entries_);
    addSummary(summary);
    // Without requests in the period the job section is left out together with its heading, while
    // the summary card still shows its zeros.
    if (summary.count > 0) addByJob(summary);
    addServiceRow();
    addRecent();
    addFootnote();
}

// Lays out three figures of equal width and, if the summary carries a last error, a block with its
// job, text, host and time under a divider. The summary is only read during the call; the labels
// keep their own text.
void NetTrafficScreen::addSummary(const NetLogSummary& summary) {
    const AppTheme& t = currentTheme();
    QWidget* host = content_->parentWidget();
    QFrame* card = homeCard(host, "trafik-ozet");
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 14, 16, 14);
    auto* figures = new QHBoxLayout();
    figures->addWidget(
        figure(QString::number(summary.count), QStringLiteral("İstek"), "trafik-istek", {}, card), 1);
    figures->addWidget(
        figure(formatBytes(summary.bytes), QStringLiteral("İndirilen"), "trafik-indirilen", {}, card), 1);
    // The failure count takes the error colour from 1 upwards; at 0 the invalid colour leaves it
    // like its neighbours.
    figures->addWidget(figure(QString::number(summary.failed), QStringLiteral("Başarısız"),
                              "trafik-basarisiz", summary.failed >= 1 ? t.scheme.error : QColor(), card),
                       1);
    col->addLayout(figures);
    if (const std::optional<NetLogEntry>& last = summary.lastError) {
        col->addWidget(kit::divider(card));
        auto* block = new QWidget(card);
        block->setObjectName("trafik-son-hata");
        auto* b = new QVBoxLayout(block);
        b->setContentsMargins(0, 4, 0, 0);
        b->setSpacing(2);
        // This heading is real markup because only the job name is coloured and bold. The job name
        // comes from the log, so it is escaped first: a name containing "<b>" then shows those
        // characters instead of changing the format. Both values go into one arg() call, so a "%1"
        // inside the job name is not replaced either.
        QLabel* head = label(QStringLiteral("Son hata · <b style=\"color:%1\">%2</b>")
                                 .arg(t.scheme.error.name(), last->job.toHtmlEscaped()),
                             block, "trafik-son-hata-baslik");
        head->setTextFormat(Qt::RichText);
        // The error text keeps the plain format that label() sets, so it needs no escaping. It can
        // be selected, which lets a user copy it.
        QLabel* error = label(last->error.value_or(QString()), block, "trafik-son-hata-metin");
        error->setWordWrap(true);
        error->setTextInteractionFlags(Qt::TextSelectableByMouse);
        b->addWidget(head);
        b->addWidget(error);
        b->addWidget(smallMuted(last->host + QStringLiteral(" · ") + formatDateTimeShort(last->at), block));
        col->addWidget(block);
    }
    content_->addWidget(card);
}

// Writes one row per pair in summary.byJob, in the order the summary delivers them; no sorting
// happens here.
void NetTrafficScreen::addByJob(const NetLogSummary& summary) {
    QWidget* host = content_->parentWidget();
    content_->addWidget(new SectionHeader(QStringLiteral("Kaynağa göre"), host));
    QFrame* card = homeCard(host, "trafik-kaynaklar");
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 8, 16, 8);
    col->setSpacing(4);
    // The count labels share one object name, so a lookup by that name finds several of them.
    for (const auto& [job, count] : summary.byJob) {
        auto* row = new QHBoxLayout();
        row->addWidget(label(job, card), 1);
        QLabel* n = label(QString::number(count), card, "trafik-kaynak-sayi");
        setRelativeFont(n, {1.0, QFont::Bold});
        row->addWidget(n);
        col->addLayout(row);
    }
    content_->addWidget(card);
}

// The row is shown whether or not a screen factory was given. The factory runs at the click, so
// each visit gets a newly built screen.
void NetTrafficScreen::addServiceRow() {
    QWidget* host = content_->parentWidget();
    QFrame* card = homeCard(host);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(0, 4, 0, 4);
    auto* tile =
        new SettingsTile("trafik-servis-durumu", "health_and_safety", QStringLiteral("Servis Durumu"),
                         QStringLiteral("Bağlı olunan dış kaynakları şimdi dene"), card);
    auto* chevron = new QLabel(tile);
    chevron->setPixmap(MaterialIcons::pixmap("chevron_right", currentTheme().scheme.onSurfaceVariant, 24));
    tile->setTrailing(chevron);
    tile->setCursor(Qt::PointingHandCursor);
    connect(tile, &SettingsTile::clicked, this, [this] {
        Navigator* nav = Navigator::of(this);
        // With no navigator around this widget, or with the default empty factory, the click does
        // nothing. Calling an empty std::function would throw, hence the test.
        if (nav && serviceHealth_) nav->push(serviceHealth_());
    });
    col->addWidget(tile);
    content_->addWidget(card);
}

// Lists the newest entries from the whole log, not just the chosen period, so rows can appear here
// while the summary above counts 0.
void NetTrafficScreen::addRecent() {
    const AppTheme& t = currentTheme();
    QWidget* host = content_->parentWidget();
    content_->addWidget(new SectionHeader(QStringLiteral("Son istekler"), host));
    // The hint depends on entries_ being empty, not on the summary, so it appears only when the
    // log itself had no entries at the last reading.
    if (entries_.isEmpty()) {
        QLabel* empty =
            bodyText(QStringLiteral("Henüz kayıt yok. Uygulama internete her çıktığında buraya bir satır "
                                    "eklenir."),
                     host);
        empty->setObjectName("trafik-bos");
        setRole(empty, "muted");
        content_->addWidget(empty);
        return;
    }
    QFrame* card = homeCard(host, "trafik-son-istekler");
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(12, 6, 12, 6);
    col->setSpacing(0);
    // Limits the widgets built at once: 200 entries give 80 rows, 12 entries give 12. The template
    // argument is needed because the list size and kRecentRows have different integer types.
    const qsizetype shown = std::min<qsizetype>(entries_.size(), kRecentRows);
    for (qsizetype i = 0; i < shown; ++i) {
        const NetLogEntry& e = entries_[i];
        auto* row = new QWidget(card);
        row->setObjectName("trafik-satir");
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(4, 6, 4, 6);
        line->setSpacing(12);
        line->addWidget(kit::iconLabel(row, e.failed() ? "error" : "check_circle",
                                       e.failed() ? t.scheme.error : t.status.ok, 20),
                        0, Qt::AlignTop);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(1);
        texts->addWidget(label(e.job, row, "trafik-satir-baslik"));
        QLabel* sub = smallMuted(subtitleOf(e), row);
        sub->setObjectName("trafik-satir-alt");
        sub->setWordWrap(true);
        texts->addWidget(sub);
        line->addLayout(texts, 1);
        line->addWidget(smallMuted(formatDateTimeShort(e.at), row), 0, Qt::AlignTop);
        col->addWidget(row);
    }
    content_->addWidget(card);
}

// The first sentence is always present; the pointer to the hosting console follows only if a
// console address is configured.
void NetTrafficScreen::addFootnote() {
    QString text = QStringLiteral("Bu sayfa yalnız BU cihazın isteklerini gösterir.");
    const QString console = OutsideEndpoints::hostingConsoleUrl();
    if (!console.isEmpty()) {
        QString where = console;
        QStringList parts;
        if (!OutsideEndpoints::hostingProject().isEmpty())
            parts << QStringLiteral("proje ") + OutsideEndpoints::hostingProject();
        if (!OutsideEndpoints::hostingSite().isEmpty())
            parts << QStringLiteral("site ") + OutsideEndpoints::hostingSite();
        // Project and site are each optional. Both give " (proje A, site B)", one alone gives "
        // (site B)", and with neither the brackets are left out.
        if (!parts.isEmpty()) where += QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + u')';
        text += QStringLiteral(
                    " Yayımlanan sitenin ziyaretçi ve indirme sayıları için barındırma sağlayıcısının "
                    "konsoluna bakın: ") +
                where + u'.';
    }
    QLabel* note = smallMuted(text, content_->parentWidget());
    note->setObjectName("trafik-dipnot");
    note->setWordWrap(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    content_->addSpacing(8);
    content_->addWidget(note);
}

}  // namespace davo
