/*
 * Builds the panels, cards and footer of the home screen from widgets that read their data and
 * theme colours while they are constructed. Small helpers make the icon labels, bold texts and
 * cards the panels share. The update band and the notice panel can also rebuild themselves:
 * refresh() drops the old content, asks the services again, and hides the panel when there is
 * nothing to tell. Buttons on the notice cards first change the service's state and then call back
 * into refresh(), so the new cards show the result. Most other panels stay as they were built
 * until they are created anew.
 */
#include "ui/shell/home_panels.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "accounts/user_access.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/home_notices.h"
#include "core/release_notes.h"
#include "datapacks/data_pack_auto_update.h"
#include "datapacks/remote_notice_service.h"
#include "kb/code_list_store.h"
#include "kb/content_store.h"
#include "kb/quick_entries.h"
#include "reminders/reminder_service.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/shell/life_day_banner.h"
#include "ui/shell/module_screens.h"
#include "utils/safe_links.h"
#include "utils/tr_date.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

// The two ends of the gradient that VersionFooter paints, left to right.
const QColor kHeaderLeft(0x1E, 0x34, 0x63);
const QColor kHeaderRight(0x2C, 0x4A, 0x8A);
const QColor kAmber(0xFF, 0xC1, 0x07);

// The label is 4 pixels larger than the icon each way, so the default 22 gives a 26 by 26 square.
// The colour is fixed in the pixmap; another colour needs a new one.
QLabel* iconLabel(QWidget* parent, const QString& name, const QColor& color, int size = 22) {
    auto* l = new QLabel(parent);
    l->setPixmap(MaterialIcons::pixmap(name, color, size));
    l->setFixedSize(size + 4, size + 4);
    return l;
}

// Without a colour the text takes the palette's.
QLabel* boldText(QWidget* parent, const QString& text, const QColor& color = QColor()) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    // Titles and notices come from outside this code; as plain text, any markup in them is shown
    // as written instead of being rendered.
    l->setTextFormat(Qt::PlainText);
    // Changing a copy of the label's font keeps its family and size; only the weight differs.
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    if (color.isValid()) l->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return l;
}

// A tinted card with a row inside.
QFrame* tintedCard(QWidget* parent, const QString& key, const QColor& background) {
    auto* card = new QFrame(parent);
    // The object name must equal the id in the style sheet below. The id is needed because QLabel
    // is a QFrame too: a bare QFrame selector would give every label in the card its own
    // background and round corners.
    card->setObjectName(key);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border-radius: 12px; }").arg(key, background.name()));
    // The row is horizontal by contract: dataPackNoticeCard() appends to it through layout(), and
    // noticeCard() casts it back to QHBoxLayout.
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    return card;
}

// A panel that is one card: the card fills it.
QFrame* fillWithCard(QWidget* panel) {
    // The panel must not have a layout yet, as a widget takes just one. The returned card has
    // none, so the caller sets its own on it.
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    QFrame* card = homeCard(panel);
    outer->addWidget(card);
    return card;
}

// Sets up the caller's own label in place; the panels at the end pass themselves.
QLabel* agendaStandIn(QLabel* label, const QString& key, const QString& text) {
    label->setObjectName(key);
    label->setText(text);
    label->setWordWrap(true);
    label->setContentsMargins(4, 2, 4, 2);
    setRole(label, "muted");
    return label;
}

}  // namespace

SectionHeader::SectionHeader(const QString& title, QWidget* parent) : QLabel(turkishUpper(title), parent) {
    setRelativeFont(this, {1.05, QFont::Bold, false, 0.8});
    setContentsMargins(4, 12, 4, 6);
    // The colour is read from the theme once, here; the style sheet does not follow a later theme
    // change by itself.
    setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().scheme.primary.name()));
}

SettingsSectionHeader::SettingsSectionHeader(const QString& title, QWidget* parent)
    : QLabel(turkishUpper(title), parent) {
    setRelativeFont(this, {0.85, QFont::Black, false, 0.6});
    setContentsMargins(16, 8, 16, 2);
    setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().scheme.primary.name()));
}

// The look comes from the "card" role, not from a style sheet of its own as in tintedCard(). The
// card has no layout; the caller adds the one it needs, a row or a column.
QFrame* homeCard(QWidget* parent, const QString& key) {
    auto* card = new QFrame(parent);
    if (!key.isEmpty()) card->setObjectName(key);
    card->setAttribute(Qt::WA_StyledBackground);
    setRole(card, "card");
    return card;
}

// ---- application-update band

AppUpdateBand::AppUpdateBand(QWidget* parent) : QFrame(parent) {
    setObjectName("app-update-band");
    // The layout has to exist before refresh(), which empties and fills it through layout()
    // without checking for null.
    new QHBoxLayout(this);
    refresh();
}

// Can be called at any time: the band is emptied first, so repeated calls do not pile up icons and
// texts.
void AppUpdateBand::refresh() {
    QLayoutItem* item;
    while ((item = layout()->takeAt(0))) {
        // takeAt() hands over the layout item but leaves the widget a child of the band, so both
        // have to go. The widget goes through deleteLater(), which lets a handler of its own that
        // is still running finish first.
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    const std::optional<AppUpdateNotice> notice = RemoteNoticeService::appUpdate();
    if (!notice) {
        hide();
        return;
    }
    const ColorScheme& s = currentTheme().scheme;
    // An unsupported version gets the error colours and its own icon; any other update the calmer
    // tertiary pair. Background and foreground must come from the same pair to stay readable.
    const QColor bg = notice->unsupported ? s.error : s.tertiaryContainer;
    const QColor fg = notice->unsupported ? s.onError : s.onTertiaryContainer;
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QFrame#app-update-band { background: %1; }").arg(bg.name()));
    const QString text = appUpdateText(*notice);
    layout()->addWidget(iconLabel(this, notice->unsupported ? "system_update" : "new_releases", fg));
    layout()->addWidget(boldText(this, text, fg));
    // Without a link accepted by safeHttpLink() the band still shows its text, but no button. The
    // button opens the link that function returned, not the raw text of the notice.
    if (const auto link = safeHttpLink(notice->url)) {
        auto* update = new QPushButton(QStringLiteral("Güncelle"), this);
        update->setObjectName("app-update-open");
        update->setFlat(true);
        update->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(fg.name()));
        // The link is captured by copy, as notice and link are gone by the time of the click.
        connect(update, &QPushButton::clicked, this, [url = *link] { openExternal(url); });
        layout()->addWidget(update);
    }
    // Undoes the hide() of an earlier refresh that found no notice.
    show();
}

// ---- data-pack cards

QFrame* dataPackNoticeCard(DataPackCard kind, const QString& version,
                           const std::optional<PendingDataPackUpdate>& pending, QWidget* parent,
                           std::function<void()> changed) {
    // Chooses one of three cards by kind. DataPackCard::none has no branch of its own and would
    // end up as the version card, so callers must sort it out first, as HomeNoticePanel::refresh()
    // does.
    const ColorScheme& s = currentTheme().scheme;
    QFrame* card;
    // While an update runs there is nothing to choose, so this card has no buttons and does not
    // use the callback.
    if (kind == DataPackCard::busy) {
        card = tintedCard(parent, "notice-auto-busy", s.primaryContainer);
        auto* ring = new ProgressRing(card, 16);
        card->layout()->addWidget(ring);
        card->layout()->addWidget(
            boldText(card, QStringLiteral("Veri paketi güncelleniyor…"), s.onPrimaryContainer));
    } else if (kind == DataPackCard::ask) {
        card = tintedCard(parent, "notice-auto-ask", s.primaryContainer);
        card->layout()->addWidget(iconLabel(card, "cloud_download", s.onPrimaryContainer));
        // The size is taken from the pending update; if the caller passes none, the text is made
        // for 0 bytes instead of reading an empty optional.
        card->layout()->addWidget(boldText(card,
                                           QStringLiteral("Yeni veri paketi var (%1 MB). Mobil veri "
                                                          "kullanıyorsunuz; şimdi indirilsin mi?")
                                               .arg(downloadMegabytes(pending ? pending->sizeBytes : 0)),
                                           s.onPrimaryContainer));
        auto* later = new QPushButton(QStringLiteral("Sonra"), card);
        later->setObjectName("notice-auto-skip");
        setRole(later, "textButton");
        auto* install = new QPushButton(QStringLiteral("İndir"), card);
        install->setObjectName("notice-auto-install");
        setRole(install, "outlined");
        // The state changes before the callback: the callback may rebuild the panel at once, and
        // in the other order it would read the old state and show the same question again. The
        // callback may be empty.
        QObject::connect(later, &QPushButton::clicked, card, [changed] {
            DataPackAutoUpdate::skipPending();
            if (changed) changed();
        });
        // Same order as above: start the installation first, then let the owner read the new state
        // and replace this card.
        QObject::connect(install, &QPushButton::clicked, card, [changed] {
            DataPackAutoUpdate::installPending();
            if (changed) changed();
        });
        card->layout()->addWidget(later);
        card->layout()->addWidget(install);
    } else {
        card = tintedCard(parent, "notice-update", s.primaryContainer);
        card->layout()->addWidget(iconLabel(card, "cloud_download", s.onPrimaryContainer));
        card->layout()->addWidget(boldText(
            card, QStringLiteral("Yeni veri paketi var (sürüm %1).").arg(version), s.onPrimaryContainer));
        auto* open = new QPushButton(QStringLiteral("Veri Paketi"), card);
        open->setObjectName("notice-update-open");
        setRole(open, "outlined");
        // The navigator is looked up at the click, not while building, when the card may not yet
        // have its final place among its parents. With no navigator above it the click does
        // nothing. This button leaves the service's state alone, so it does not call changed.
        QObject::connect(open, &QPushButton::clicked, card, [card] {
            if (Navigator* nav = Navigator::of(card)) nav->push(makeDataPackScreen());
        });
        card->layout()->addWidget(open);
    }
    return card;
}

// The card does not remove itself: closing just calls the callback, and the owner decides what to
// forget and rebuild.
QFrame* noticeCard(const DataPackAnnouncement& notice, QWidget* parent, std::function<void()> close) {
    const ColorScheme& s = currentTheme().scheme;
    // Only the exact level "warning" gets the error colours; any other level, known or not, is
    // shown as an ordinary notice.
    const bool warning = notice.level == QLatin1String("warning");
    const QColor bg = warning ? s.errorContainer : s.secondaryContainer;
    const QColor fg = warning ? s.onErrorContainer : s.onSecondaryContainer;
    QFrame* card = tintedCard(parent, "notice-" + notice.id, bg);
    // The colour of the icon, title, text, date and close button all come from this one
    // foreground, matched to the card's background.
    auto* icon = iconLabel(card, warning ? "warning_amber" : "campaign", fg);
    icon->setObjectName(warning ? "notice-icon-warning" : "notice-icon");
    card->layout()->addWidget(icon);
    auto* texts = new QVBoxLayout();
    auto* title = boldText(card, notice.title, fg);
    // boldText() has already set Bold; Black is heavier still and sets the title off from the text
    // under it.
    QFont tf = title->font();
    tf.setWeight(QFont::Black);
    title->setFont(tf);
    texts->addWidget(title);
    auto* text = bodyText(notice.text, card);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(fg.name()));
    texts->addWidget(text);
    if (notice.date) {
        auto* date = bodyText(formatDateShort(*notice.date), card);
        date->setObjectName("notice-date");
        // The date is the text colour at 70 % opacity. HexArgb is needed to carry the alpha into
        // the style sheet, so black becomes #b3000000; the plain name() would drop it and give
        // #000000.
        QColor faded = fg;
        faded.setAlphaF(0.7f);
        date->setStyleSheet(QStringLiteral("color: %1;").arg(faded.name(QColor::HexArgb)));
        setRelativeFont(date, {0.85});
        texts->addWidget(date);
    }
    // The cast holds because tintedCard() installs a QHBoxLayout, and it is needed for
    // addLayout(), which QLayout lacks. The stretch of 1 gives the texts the spare width and keeps
    // the close button at the right edge.
    static_cast<QHBoxLayout*>(card->layout())->addLayout(texts, 1);
    auto* closeButton = new QToolButton(card);
    closeButton->setObjectName("notice-close-" + notice.id);
    closeButton->setToolTip(QStringLiteral("Kapat"));
    closeButton->setIcon(MaterialIcons::icon("close", fg, 18));
    QObject::connect(closeButton, &QToolButton::clicked, card, [close] {
        if (close) close();
    });
    card->layout()->addWidget(closeButton);
    return card;
}

// ---- notice panel

HomeNoticePanel::HomeNoticePanel(bool withUpdateCards, int outerSpacing, QWidget* parent)
    : QWidget(parent), withUpdates_(withUpdateCards) {
    setObjectName("home-notice-panel");
    // column_ must be set before refresh() adds the cards to it. It stays for the panel's life;
    // what refresh() replaces is the single cards_ widget inside.
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(outerSpacing, outerSpacing, outerSpacing, outerSpacing);
    refresh();
}

// Builds all cards anew from the services' present state, also after each button on them that
// changes that state.
void HomeNoticePanel::refresh() {
    // deleteLater(), not delete: refresh() is often called from the click of a button inside
    // cards_, which must outlive its own signal. Clearing the pointer keeps a later call from
    // touching the old widget when this one returns early.
    if (cards_) cards_->deleteLater();
    cards_ = nullptr;
    const QList<DataPackAnnouncement> notices = RemoteNoticeService::notices();
    // A panel made without update cards asks for no version, so it is hidden as soon as there are
    // no notices.
    const std::optional<QString> version =
        withUpdates_ ? RemoteNoticeService::availableVersion() : std::nullopt;
    if (notices.isEmpty() && !version) {
        hide();
        return;
    }
    cards_ = new QWidget(this);
    auto* col = new QVBoxLayout(cards_);
    col->setContentsMargins(0, 0, 0, 0);
    const std::optional<PendingDataPackUpdate> pending = DataPackAutoUpdate::pending();
    const DataPackCard kind = dataPackCardFor(version, DataPackAutoUpdate::isBusy(), pending);
    // Notices alone can open the panel, and then there may be no data-pack card to show.
    if (kind != DataPackCard::none)
        col->addWidget(
            dataPackNoticeCard(kind, version.value_or(QString()), pending, cards_, [this] { refresh(); }));
    for (const DataPackAnnouncement& n : notices)
        col->addWidget(noticeCard(n, cards_, [this, id = n.id] {
            // Dismiss first, then refresh, or the closed notice would be listed again. The id is
            // copied into the callback because the list it comes from ends with this call.
            RemoteNoticeService::dismiss(id);
            refresh();
        }));
    column_->addWidget(cards_);
    show();
}

// ---- stats panel

HomeStatsPanel::HomeStatsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("home-stats-panel");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new HomeNoticePanel(true, 0, this));
    col->addWidget(new HomeLifeDayBanner(this));

    // Both counts are taken once, during construction, and stay 0 if their store cannot be read;
    // the panel is shown all the same.
    int menus = 0;
    int contents = 0;
    try {
        menus = MainBoxes::menu().length();
    } catch (const std::exception&) {
        // Without the menu box there is nothing to count.
    }
    try {
        // A try of its own, so that a failure with the menus does not cost this count. The sum is
        // assigned as a whole: if the first store gives 120 and the second throws, the count is 0,
        // not 120.
        contents = ContentStore::length() + CodeListStore::totalEntries();
    } catch (const std::exception&) {
    }
    QFrame* card = homeCard(this, "home-counts");
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    // Builds one icon, number and label group. The stretches at both ends keep it centred in its
    // half, and key names the number's label, not the box.
    auto stat = [card](const QString& key, const QString& icon, int n, const QString& label) {
        auto* box = new QWidget(card);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->addStretch(1);
        h->addWidget(iconLabel(box, icon, currentTheme().scheme.primary));
        auto* number = new QLabel(QString::number(n), box);
        number->setObjectName(key);
        setRelativeFont(number, {1.3, QFont::Bold});
        h->addWidget(number);
        auto* l = new QLabel(label, box);
        setRole(l, "muted");
        h->addWidget(l);
        h->addStretch(1);
        return box;
    };
    // Both groups have stretch 1 and the divider none, so the halves stay equally wide whatever
    // the numbers.
    row->addWidget(stat("home-count-menus", "folder_copy", menus, QStringLiteral("Başlık")), 1);
    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::VLine);
    row->addWidget(divider);
    row->addWidget(stat("home-count-content", "description", contents, QStringLiteral("Veri")), 1);
    col->addWidget(card);
    col->addWidget(new HomeDutyPanel(this));
    col->addWidget(new HomeChamberPanel(this));
}

// ---- reminders

RemindersInfoPanel::RemindersInfoPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("reminders-info-panel");
    const bool loggedIn = AuthController::instance().currentUser().has_value();
    // Reminders are collected only if the personal feature is enabled for this login state;
    // otherwise the empty list hides the panel just as having no reminders does.
    const QList<ReminderEntry> reminders = UserAccess::instance().isEnabledFor(AppFeature::personal, loggedIn)
                                               ? ReminderService().collectForDashboard()
                                               : QList<ReminderEntry>();
    // Returns before the card is built, so a hidden panel stays empty. The check is made just
    // here, in the constructor; a later reminder does not bring this panel back.
    if (reminders.isEmpty()) {
        hide();
        return;
    }
    QFrame* card = fillWithCard(this);
    auto* col = new QVBoxLayout(card);
    auto* head = new QHBoxLayout();
    auto* title = boldText(card, QStringLiteral("Hatırlatmalar (Vazed Orivuzu/Hayatım)"));
    auto* count = boldText(card, QString::number(reminders.size()), currentTheme().scheme.primary);
    count->setObjectName("reminders-count");
    // The stretch lets the title take the width and wrap, with the count at the right edge.
    head->addWidget(title, 1);
    head->addWidget(count);
    col->addLayout(head);
    for (const ReminderEntry& r : reminders) {
        auto* row = new QHBoxLayout();
        row->addWidget(iconLabel(card, r.icon, r.color, 18));
        row->addWidget(bodyText(r.message, card), 1);
        col->addLayout(row);
    }
}

// ---- updates

UpdatesPanel::UpdatesPanel(QWidget* parent) : QFrame(parent) {
    setObjectName("updates-panel");
    setAttribute(Qt::WA_StyledBackground);
    setRole(this, "card");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 12);
    auto* title = boldText(this, QStringLiteral("Son Güncellemeler"));
    col->addWidget(title);
    // One label for all notes keeps the home screen light.
    QStringList rows;
    // Two notes A and B become two lines, each with its bullet, in a single text.
    for (const QString& note : surumNotlari()) rows << QStringLiteral("•  ") + note;
    auto* list = bodyText(rows.join(QLatin1Char('\n')), this);
    list->setObjectName("updates-panel-notes");
    col->addWidget(list);
}

// ---- version footer

VersionFooter::VersionFooter(QWidget* parent) : QFrame(parent) {
    setObjectName("version-footer");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 12, 4);
    auto* name = new QLabel(QStringLiteral("DAVO\u00a0\u00a0"), this);
    name->setObjectName("version-footer-name");
    name->setStyleSheet(QStringLiteral("color: white; font-weight: 700;"));
    // The subtitle has the row's only stretch and can be elided, so in a narrow window it gives
    // way before the name and the version button do.
    auto* subtitle = new ElidedLabel(kProductSubtitle, this);
    subtitle->setObjectName("version-footer-subtitle");
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(kAmber.name()));
    auto* pill = new QPushButton(this);
    pill->setObjectName("version-footer-pill");
    pill->setText(QStringLiteral("sürüm v") + kAppVersion);
    pill->setCursor(Qt::PointingHandCursor);
    pill->setToolTip(QStringLiteral("Sürüm notları"));
    pill->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: rgba(255,255,255,40); border: none; "
                       "border-radius: 9px; padding: 2px 10px; font-weight: 700; }"));
    connect(pill, &QPushButton::clicked, this, [this] { showNotes(this); });
    // With no spacing, the gap after the name comes from the two non-breaking spaces in its text,
    // and the one before the button from the explicit 8 pixels below.
    row->setSpacing(0);
    row->addWidget(name);
    row->addWidget(subtitle, 1);
    row->addSpacing(8);
    row->addWidget(pill);
}

// Replaces the frame's own painting entirely. The gradient is made for the present width at each
// paint, so it spans the footer after a resize; the child widgets draw themselves on top.
void VersionFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, kHeaderLeft);
    g.setColorAt(1, kHeaderRight);
    p.fillRect(rect(), g);
}

void VersionFooter::showNotes(QWidget* context) {
    // The release date is a plain date; midnight is added just to give the formatter the QDateTime
    // passed to it.
    DialogFrame dialog(context,
                       QStringLiteral("Sürüm %1  ·  %2")
                           .arg(kAppVersion, formatDateLong(QDateTime(kAppReleaseDate, QTime(0, 0)))));
    dialog.setObjectName("release-notes-dialog");
    auto* scroll = new QScrollArea(&dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The fixed width sets where the notes wrap; longer content scrolls instead of widening the
    // dialog.
    scroll->setFixedWidth(560);
    scroll->setMinimumHeight(360);
    auto* body = new QWidget(scroll);
    auto* col = new QVBoxLayout(body);
    const QStringList& notes = surumNotlari();
    // At most the first 12 notes are shown: of 30 notes 12 appear, of 5 all 5.
    for (int i = 0; i < qMin(12, int(notes.size())); ++i) {
        auto* row = bodyText(QStringLiteral("•  ") + notes[i], body);
        row->setObjectName("release-note");
        col->addWidget(row);
    }
    // Set only after the body has its layout and rows, since QScrollArea does not show a widget
    // whose layout is added later.
    scroll->setWidget(body);
    dialog.content()->addWidget(scroll);
    dialog.addFilledButton(QStringLiteral("Kapat"));
    // The dialog lives on the stack, and the scroll area and notes under it are destroyed with it
    // once exec() returns.
    DialogSeam::exec(dialog);
}

// ---- quick row and agenda stand-ins

void openQuickEntry(QWidget* context, const QuickEntry& entry,
                    const std::function<void(const MenuNode&)>& openNode) {
    // An entry with a node goes to the caller's callback and stops here, even if the callback is
    // empty; it does not fall through to the navigator.
    if (entry.node) {
        if (openNode) openNode(*entry.node);
        return;
    }
    // Notes, links and documents open with the knowledge-base screens.
    if (Navigator* nav = Navigator::of(context)) nav->push(moduleStandIn(entry.title));
}

HomeQuickRow::HomeQuickRow(std::function<void(const MenuNode&)>, QWidget* parent) : QWidget(parent) {
    setObjectName("home-quick-row");
    // Asked once, in the constructor: without entries the row stays hidden and has no card.
    if (!hasQuickEntries()) {
        hide();
        return;
    }
    QFrame* card = fillWithCard(this);
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(16, 12, 16, 12);
    inner->addWidget(boldText(card, QStringLiteral("Hızlı Erişim")));
    auto* note = bodyText(QStringLiteral("Favoriler ve son bakılanlar kartı henüz yapılmadı; bilgi bankası "
                                         "ekranlarıyla gelecek."),
                          card);
    note->setObjectName("home-quick-row-not-built");
    setRole(note, "muted");
    inner->addWidget(note);
}

HomeCasesPanel::HomeCasesPanel(QWidget* parent) : QLabel(parent) {
    agendaStandIn(this, "home-cases-panel",
                  QStringLiteral("Eczacılık davaları: gündem modülü henüz yapılmadı."));
}
HomeDutyPanel::HomeDutyPanel(QWidget* parent) : QLabel(parent) {
    agendaStandIn(this, "home-duty-panel",
                  QStringLiteral("Nöbetçi eczaneler: gündem modülü henüz yapılmadı."));
}
HomeChamberPanel::HomeChamberPanel(QWidget* parent) : QLabel(parent) {
    agendaStandIn(this, "home-chamber-panel",
                  QStringLiteral("Bölge eczacı odaları: gündem modülü henüz yapılmadı."));
}

}  // namespace davo
