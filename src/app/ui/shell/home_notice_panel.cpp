/*
 * Builds the notice cards of the home page and the panel that stacks them. The panel keeps no
 * notice data of its own: refresh() asks the notice, data-pack and account classes anew, discards
 * the old card container and fills a fresh one in the order account store, data pack, publisher's
 * notices. Changes in the notice and data-pack services lead to refresh(), and so do the answers
 * given on the cards, through the callbacks handed to them. A card can therefore be replaced from
 * within its own click handler, which is why the old container is deleted through the event loop.
 */
#include "app/ui/shell/home_notice_panel.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "accounts/user_access.h"
#include "accounts/user_repository.h"
#include "app/ui/shell/life_day_banner.h"
#include "core/app_version.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/release_notes.h"
#include "datapacks/data_pack_auto_update.h"
#include "datapacks/data_pack_service.h"
#include "datapacks/home_notices.h"
#include "datapacks/remote_notice_service.h"
#include "kb/code_list_store.h"
#include "kb/content_store.h"
#include "kb/quick_entries.h"
#include "reminders/reminder_service.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "utils/safe_links.h"
#include "utils/tr_date.h"
#include "utils/turkish_text.h"

namespace davo {

using namespace home_card;

// A kind other than busy and ask ends in the offer, none included, so the caller sorts out none
// beforehand. The version is read by the offer alone, and pending by the question alone, for its
// download size.
QFrame* dataPackNoticeCard(DataPackCard kind, const QString& version,
                           const std::optional<PendingDataPackUpdate>& pending, QWidget* parent,
                           std::function<void()> changed) {
    const ColorScheme& s = currentTheme().scheme;
    QFrame* card;
    if (kind == DataPackCard::busy) {
        card = tintedCard(parent, "notice-auto-busy", s.primaryContainer);
        auto* ring = new ProgressRing(card, 16);
        card->layout()->addWidget(ring);
        card->layout()->addWidget(
            boldText(card, QStringLiteral("Veri paketi güncelleniyor…"), s.onPrimaryContainer));
    } else if (kind == DataPackCard::ask) {
        card = tintedCard(parent, "notice-auto-ask", s.primaryContainer);
        card->layout()->addWidget(kit::iconLabel(card, "cloud_download", s.onPrimaryContainer));
        // Without a pending update the text is built with a size of 0 instead of reading an empty
        // optional.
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
        // The card is the context object, so the connection ends with it. The callback is captured
        // by value because the handler runs after this function has returned, and it is tested
        // because the default argument is an empty function, which throws when called.
        QObject::connect(later, &QPushButton::clicked, card, [changed] {
            DataPackAutoUpdate::instance().skipPending();
            if (changed) changed();
        });
        QObject::connect(install, &QPushButton::clicked, card, [changed] {
            DataPackAutoUpdate::instance().installPending();
            if (changed) changed();
        });
        card->layout()->addWidget(later);
        card->layout()->addWidget(install);
    } else {
        card = tintedCard(parent, "notice-update", s.primaryContainer);
        card->layout()->addWidget(kit::iconLabel(card, "cloud_download", s.onPrimaryContainer));
        card->layout()->addWidget(boldText(
            card, QStringLiteral("Yeni veri paketi var (sürüm %1).").arg(version), s.onPrimaryContainer));
        auto* open = new QPushButton(QStringLiteral("Veri Paketi"), card);
        open->setObjectName("notice-update-open");
        setRole(open, "outlined");
        // The navigator is looked up at the click, when the card has its place in the widget tree;
        // without one around it the button does nothing.
        QObject::connect(open, &QPushButton::clicked, card, [card] {
            if (Navigator* nav = Navigator::of(card))
                nav->push(ModuleScreens::make(QStringLiteral("data-pack")));
        });
        card->layout()->addWidget(open);
    }
    return card;
}

// The level is compared exactly: "Warning" or an empty level counts as an ordinary notice. The
// object names of the card and its close button carry the notice's id, so that several notices in
// one panel can be told apart.
QFrame* noticeCard(const DataPackAnnouncement& notice, QWidget* parent, std::function<void()> close) {
    const ColorScheme& s = currentTheme().scheme;
    const bool warning = notice.level == QLatin1String("warning");
    const QColor bg = warning ? s.errorContainer : s.secondaryContainer;
    const QColor fg = warning ? s.onErrorContainer : s.onSecondaryContainer;
    QFrame* card = tintedCard(parent, "notice-" + notice.id, bg);
    auto* icon = kit::iconLabel(card, warning ? "warning_amber" : "campaign", fg);
    icon->setObjectName(warning ? "notice-icon-warning" : "notice-icon");
    card->layout()->addWidget(icon);
    auto* texts = new QVBoxLayout();
    auto* title = boldText(card, notice.title, fg);
    // font() gives a copy, so the heavier weight has to be set back on the label.
    QFont tf = title->font();
    tf.setWeight(QFont::Black);
    title->setFont(tf);
    texts->addWidget(title);
    auto* text = bodyText(notice.text, card);
    kit::setTextColor(text, fg);
    texts->addWidget(text);
    if (notice.date) {
        auto* date = bodyText(formatDateShort(*notice.date), card);
        date->setObjectName("notice-date");
        // The date takes the text colour at 70 % opacity, so it recedes on both backgrounds
        // without needing a colour of its own.
        QColor faded = fg;
        faded.setAlphaF(0.7f);
        kit::setTextColor(date, faded);
        setRelativeFont(date, {0.85});
        texts->addWidget(date);
    }
    // The cast is unchecked, so tintedCard has to give its card a QHBoxLayout. It is needed
    // because plain QLayout cannot add a layout with a stretch; the stretch of 1 hands the spare
    // width to the texts and leaves the close button at the end of the row.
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

// The account store stands by for this run: say so, and lead to the restore.
QFrame* accountStoreCard(QWidget* parent) {
    const ColorScheme& s = currentTheme().scheme;
    QFrame* card = tintedCard(parent, "notice-accounts-standby", s.errorContainer);
    card->layout()->addWidget(kit::iconLabel(card, "warning_amber", s.onErrorContainer));
    auto* texts = new QVBoxLayout();
    texts->addWidget(boldText(card, QStringLiteral("Hesap deposu açılamadı"), s.onErrorContainer));
    auto* text = bodyText(QStringLiteral("Hesaplar bu oturumda boş görünüyor; dosyası silinmedi ve "
                                         "değiştirilmedi. Hesap deposu açılana kadar yeni hesap ya da üyelik "
                                         "oluşturulamaz. Dosya başka bir bilgisayardan geldiyse o "
                                         "bilgisayarın anahtarıyla açılır; hesapları yedekten de geri "
                                         "yükleyebilirsiniz."),
                          card);
    text->setObjectName("notice-accounts-standby-text");
    kit::setTextColor(text, s.onErrorContainer);
    texts->addWidget(text);
    static_cast<QHBoxLayout*>(card->layout())->addLayout(texts, 1);
    auto* restore = new QPushButton(QStringLiteral("Yedekten Geri Yükle"), card);
    restore->setObjectName("notice-accounts-restore");
    setRole(restore, "outlined");
    QObject::connect(restore, &QPushButton::clicked, card, [card] {
        // On the window's own navigator: a recovery replaces the shell below it.
        Navigator* nav = Navigator::of(card);
        while (nav && Navigator::of(nav->parentWidget())) nav = Navigator::of(nav->parentWidget());
        // Here nav is the outermost navigator, or null when the card has none above it. From a
        // shell navigator inside the window's one, the loop takes a single step and stops, since
        // nothing encloses the second.
        if (nav) nav->push(ModuleScreens::make(QStringLiteral("backup-restore-recovery")));
    });
    card->layout()->addWidget(restore);
    return card;
}

// ---- notice panel

HomeNoticePanel::HomeNoticePanel(bool withUpdateCards, int outerSpacing, QWidget* parent)
    : QWidget(parent), withUpdates_(withUpdateCards) {
    setObjectName("home-notice-panel");
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(outerSpacing, outerSpacing, outerSpacing, outerSpacing);
    connect(&RemoteNoticeService::instance(), &RemoteNoticeService::changed, this, &HomeNoticePanel::refresh);
    connect(&DataPackAutoUpdate::instance(), &DataPackAutoUpdate::changed, this, &HomeNoticePanel::refresh);
    connect(&DataPackService::instance(), &DataPackService::changed, this, &HomeNoticePanel::refresh);
    // The first fill comes last, since refresh() adds to column_.
    refresh();
}

void HomeNoticePanel::refresh() {
    // A button in these cards may be what called refresh(), and its handler is still running, so a
    // plain delete would pull the card away beneath it. The old container leaves column_ by itself
    // when it is destroyed.
    if (cards_) cards_->deleteLater();
    cards_ = nullptr;
    const QList<DataPackAnnouncement> notices = RemoteNoticeService::instance().notices();
    // Without update cards the version stays empty, and the account check below is skipped by the
    // &&.
    const std::optional<QString> version =
        withUpdates_ ? RemoteNoticeService::instance().availableVersion() : std::nullopt;
    const bool accountsStandBy = withUpdates_ && UserRepository::accountsStandBy();
    // A hidden widget takes no room in its parent's layout. cards_ is already null here, so the
    // next call has nothing to delete.
    if (notices.isEmpty() && !version && !accountsStandBy) {
        hide();
        return;
    }
    cards_ = new QWidget(this);
    auto* col = new QVBoxLayout(cards_);
    col->setContentsMargins(0, 0, 0, 0);
    if (accountsStandBy) col->addWidget(accountStoreCard(cards_));
    const std::optional<PendingDataPackUpdate> pending = DataPackAutoUpdate::instance().pending();
    const DataPackCard kind = dataPackCardFor(version, DataPackAutoUpdate::instance().isBusy(), pending);
    // The version can be empty here when a notice or the account card led past the check above, so
    // value_or is used where value() would throw.
    if (kind != DataPackCard::none)
        col->addWidget(
            dataPackNoticeCard(kind, version.value_or(QString()), pending, cards_, [this] { refresh(); }));
    // The id is copied into the handler because the list is local to this call. dismiss() has to
    // come before refresh(), which reads the notices again and would otherwise show the same one
    // once more.
    for (const DataPackAnnouncement& n : notices)
        col->addWidget(noticeCard(n, cards_, [this, id = n.id] {
            RemoteNoticeService::instance().dismiss(id);
            refresh();
        }));
    column_->addWidget(cards_);
    // Undoes the hide() of an earlier call that found nothing to say.
    show();
}

}  // namespace davo
