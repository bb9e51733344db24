/*
 * Opens the KÜB and KT documents of a drug, from the card section and from the small buttons of a
 * list row. Both look the product up by barcode in the shared repository and pass the chosen
 * address to kubBelgesiniAc(), which uses the stored file or downloads it first. The widgets keep
 * a busy state around that call, so a second click does nothing until the first has ended. Since a
 * download can outlive its widget, each coroutine checks a guarded pointer before touching members
 * again.
 */
#include "drugs/ui/kub_section.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/usage_service.h"
#include "drugs/ui/drug_card_kit.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/primitives.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/themed_icon.h"
#include "utils/mask_home_dir.h"
#include "utils/platform/link_opener.h"
#include "utils/safe_links.h"

namespace davo {

namespace {

void openListPage() {
    openExternal(kubListeSayfasi());
}

// A failure outside the download's own ones goes to the error log; the user hears of it briefly.
void reportUnexpected(QWidget* context, const std::exception& e) {
    // The home directory is masked in the message before it is recorded, since exception texts can
    // contain file paths.
    UsageService::instance().recordError(maskHomeDir(QString::fromUtf8(e.what())), std::nullopt,
                                         QStringLiteral("ilaç · KÜB/KT belgesi"));
    showSnackBar(context, QStringLiteral("Belge açılamadı."));
}

// With a date and a stored file the two parts are joined by " · "; with neither the result is
// empty, which refresh() takes as the sign to hide the subtitle.
QString dateLine(const std::optional<QDate>& date, bool stored) {
    QStringList parts;
    if (date) parts << QStringLiteral("onay ") + kubTarihYazisi(*date);
    if (stored) parts << QStringLiteral("cihazda");
    return parts.join(QStringLiteral(" · "));
}

}  // namespace

// Download errors of the repository's own type are reported here and give false; other exceptions
// pass to the caller, which must catch them. The address is taken by value because the coroutine
// may be suspended after the caller's string is gone, while the repository is held by reference
// and must outlive the call.
QCoro::Task<bool> kubBelgesiniAc(QWidget* context, KubRepository& repository, QString address) {
    // The snack bar host is looked up before the first suspension, because the context widget may
    // not exist after the download. From here on the context is not used, and the host itself is
    // checked before each message.
    const QPointer<SnackBarHost> host = SnackBarHost::of(context);
    try {
        std::optional<QString> path = repository.cihazdaki(address);
        if (!path) path = co_await repository.indir(address);
        if (!LinkOpener::instance().openFile(*path) && host)
            host->show(QStringLiteral("PDF açılamadı: Sistem bu dosyayı açacak bir program başlatamadı."));
        co_return true;
    } catch (const KubIndirmeHatasi& e) {
        if (host) {
            SnackBar bar;
            bar.text = e.mesaj;
            // When the error says the document may have been renewed, the message offers the list
            // page as an action and stays on screen, leaving time to use it.
            if (e.yenilenmisOlabilir) {
                bar.actionLabel = QStringLiteral("TİTCK'de ara");
                bar.onAction = openListPage;
                bar.persistent = true;
            }
            host->show(bar);
        }
        co_return false;
    }
}

// The button and the ring share the end of the row, and refresh() shows one of them at a time. It
// needs all three child widgets and cihazda_, so it is called after they are set.
KubBelgeSatiri::KubBelgeSatiri(KubRepository& repository, const QString& kind, const QString& etiket,
                               const QString& address, const std::optional<QDate>& date, QWidget* parent)
    : QWidget(parent), repository_(repository), kind_(kind), address_(address), date_(date) {
    setObjectName(QStringLiteral("kub-belge-") + kind);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    QLabel* icon = kit::iconLabel(this, QStringLiteral("picture_as_pdf"), Ink::Error, 22);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(1);
    texts->addWidget(drugText(etiket, this, 14, QFont::DemiBold));
    subtitle_ = drugText(QString(), this, 12, -1, drugMuted());
    subtitle_->setObjectName(QStringLiteral("kub-alt-") + kind);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    button_ = new QPushButton(this);
    button_->setObjectName(QStringLiteral("kub-ac-") + kind);
    setRole(button_, "textButton");
    connect(button_, &QPushButton::clicked, this, [this] { ac(); });
    row->addWidget(button_);
    ring_ = new ProgressRing(this);
    row->addWidget(ring_);
    // The question touches only the local folder, so it is answered before the row is shown.
    cihazda_ = repository_.cihazdaki(address_).has_value();
    refresh();
    whenThemeChanges(this, [this] { setTextColor(subtitle_, drugMuted()); });
}

// Draws the row from date_, cihazda_ and mesgul_, so code that changes one of these must call it
// afterwards.
void KubBelgeSatiri::refresh() {
    const QString line = dateLine(date_, cihazda_);
    subtitle_->setText(line);
    subtitle_->setVisible(!line.isEmpty());
    button_->setText(cihazda_ ? QStringLiteral("Aç") : QStringLiteral("İndir ve aç"));
    button_->setVisible(!mesgul_);
    ring_->setVisible(mesgul_);
}

// The flag is set before the first suspension, so clicks during the download return at the top.
// The click handler drops the returned task; a QCoro task starts at once and runs on without it.
QCoro::Task<void> KubBelgeSatiri::ac() {
    if (mesgul_) co_return;
    QPointer<KubBelgeSatiri> self(this);
    mesgul_ = true;
    refresh();
    bool opened = false;
    try {
        opened = co_await kubBelgesiniAc(this, repository_, address_);
    } catch (const std::exception& e) {
        if (self) reportUnexpected(this, e);
    }
    // After the wait the row may be gone, and then no member may be touched. An exception leaves
    // opened false, so cihazda_ keeps its earlier value, but the busy state is still ended and the
    // button comes back.
    if (!self) co_return;
    if (opened) cihazda_ = true;
    mesgul_ = false;
    refresh();
}

// The index is loaded before it is asked, so a product is not taken for unmatched merely because
// nothing was read yet. Without a document the card still shows a line and a search button.
KubSection::KubSection(const PaidDrug& drug, QWidget* parent) : QFrame(parent) {
    QVBoxLayout* column = setUpDrugCard(this, QStringLiteral("ilac-kub"), 6);
    KubRepository& repository = KubRepository::instance();
    repository.ensureLoaded();
    column->addWidget(drugCardTitle(QStringLiteral("KÜB ve Kullanma Talimatı"), this));
    const std::optional<KubBelgesi> belge = repository.forBarcode(drug.barcode);
    if (!belge) {
        // Without an index nothing was searched: say so rather than that the product did not match.
        const bool noIndex = repository.isEmpty();
        QLabel* none = drugText(
            noIndex ? QStringLiteral("Yüklü bir KÜB / KT dizini yok; ürünün belgeleri TİTCK'nin sayfasında "
                                     "aranabilir.")
                    : QStringLiteral("Bu ürün TİTCK KÜB / KT listesiyle otomatik eşleşmedi (tıbbi "
                                     "malzemelerde KÜB yoktur)."),
            this, 13, -1, drugMuted());
        none->setObjectName(noIndex ? "kub-dizin-yok" : "kub-eslesmedi");
        none->setWordWrap(true);
        column->addWidget(none);
        auto* search = new QPushButton(QStringLiteral("TİTCK'de ara"), this);
        search->setObjectName("kub-titck-ara");
        setRole(search, "textButton");
        setThemedIcon(search, QStringLiteral("search"), Ink::Primary, 18);
        connect(search, &QPushButton::clicked, this, [] { openListPage(); });
        column->addWidget(search, 0, Qt::AlignLeft);
    } else {
        // Either address may be missing, so each row is made for its own address and a product can
        // have one row or both.
        if (belge->kubUrl)
            column->addWidget(new KubBelgeSatiri(repository, QStringLiteral("kub"),
                                                 QStringLiteral("Kısa Ürün Bilgisi (KÜB)"), *belge->kubUrl,
                                                 belge->kubTarihi, this));
        if (belge->ktUrl)
            column->addWidget(new KubBelgeSatiri(repository, QStringLiteral("kt"),
                                                 QStringLiteral("Kullanma Talimatı (KT)"), *belge->ktUrl,
                                                 belge->ktTarihi, this));
        QString text = QStringLiteral("TİTCK'deki ürün: ") + belge->urunAdi;
        if (!belge->ekBilgi.isEmpty()) text += QStringLiteral(" · ") + belge->ekBilgi;
        text += QStringLiteral(" — eşleşme: ") + belge->eslesmeAciklamasi() + QStringLiteral(".");
        const bool check = belge->kontrolEdilmeli();
        // The colour is computed by a function, not stored, so that the theme handler below gets
        // the new theme's value. It captures the flag by value because belge is a local that ends
        // with the constructor.
        const auto productColor = [check] { return check ? currentTheme().status.warn : drugMuted(); };
        QLabel* product = drugText(text, this, 12, -1, productColor());
        product->setObjectName("kub-urun");
        product->setWordWrap(true);
        product->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(product);
        whenThemeChanges(product, [product, productColor] { setTextColor(product, productColor()); });
    }
    // The source line depends on the index alone, so it appears for unmatched products too.
    if (const auto kunye = repository.kunye()) {
        QString text = QStringLiteral("Kaynak: ") + kunye->kaynak;
        if (kunye->kaynakTarihi) text += QStringLiteral(", ") + kubTarihYazisi(*kunye->kaynakTarihi);
        text += QStringLiteral(". Açılan belge cihazda saklanır, sonra internetsiz açılır.");
        QLabel* source = drugText(text, this, 11, -1, drugMuted(), true);
        source->setObjectName("kub-kaynak");
        source->setWordWrap(true);
        column->addWidget(source);
        whenThemeChanges(source, [source] { setTextColor(source, drugMuted()); });
    }
}

// The layout must exist before refresh(), which reaches it through layout(). A theme change
// redraws the buttons entirely, as their colours are written into their style sheets.
KubKisayollari::KubKisayollari(const PaidDrug& drug, QWidget* parent) : QWidget(parent) {
    setObjectName("kub-kisayollari");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    KubRepository& repository = KubRepository::instance();
    repository.ensureLoaded();
    belge_ = repository.forBarcode(drug.barcode);
    refresh();
    whenThemeChanges(this, [this] { refresh(); });
}

void KubKisayollari::refresh() {
    clearLayout(layout());
    // The old buttons are already cleared here, so a product without either address leaves the row
    // empty.
    if (!belge_ || (!belge_->kubUrl && !belge_->ktUrl)) return;
    const bool check = belge_->kontrolEdilmeli();
    const QColor color = check ? currentTheme().status.warn : currentTheme().scheme.primary;
    auto add = [&](const QString& kind, const QString& label, const QString& title, const QString& address,
                   const std::optional<QDate>& date) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("kub-kisayol-") + kind);
        button->setFixedSize(46, 26);
        QString tip = title;
        if (date) tip += QStringLiteral(" — onay ") + kubTarihYazisi(*date);
        if (check)
            tip += QStringLiteral("\nTİTCK'deki ürün: ") + belge_->urunAdi +
                   QStringLiteral(" — ürünü kontrol edin");
        button->setToolTip(tip);
        QColor border = color;
        border.setAlphaF(0.7);
        button->setStyleSheet(
            QStringLiteral(
                "QPushButton { color: %1; border: 1px solid rgba(%2, %3, %4, 178); border-radius: 6px; "
                "background: transparent; padding: 0; }")
                .arg(color.name())
                .arg(border.red())
                .arg(border.green())
                .arg(border.blue()));
        setRelativeFont(button, {11.0 / 14.0, QFont::ExtraBold});
        // The button being opened loses its text to a ring, and while any address is open both
        // buttons are disabled.
        const bool busy = acilan_ == address;
        button->setText(busy ? QString() : label);
        button->setEnabled(acilan_.isEmpty());
        if (busy) {
            auto* ring = new ProgressRing(button, 14, 2.0);
            ring->setColor(color);
            // The ring lies in no layout and is centred by hand: (46 - 14) / 2 = 16 across and (26
            // - 14) / 2 = 6 down. A change of the fixed button size must be repeated here.
            ring->move((46 - 14) / 2, (26 - 14) / 2);
        }
        // The address is copied into the handler, since the reference parameter ends with this
        // refresh.
        connect(button, &QPushButton::clicked, this, [this, address] { ac(address); });
        layout()->addWidget(button);
    };
    if (belge_->kubUrl)
        add(QStringLiteral("kub"), QStringLiteral("KÜB"), QStringLiteral("Kısa Ürün Bilgisi"),
            *belge_->kubUrl, belge_->kubTarihi);
    if (belge_->ktUrl)
        add(QStringLiteral("kt"), QStringLiteral("KT"), QStringLiteral("Kullanma Talimatı"), *belge_->ktUrl,
            belge_->ktTarihi);
}

// The address is a value because refresh() clears the row holding the very button whose handler
// supplied it. A non-empty acilan_ is the busy mark for both buttons, so one document is opened at
// a time per row.
QCoro::Task<void> KubKisayollari::ac(QString address) {
    if (!acilan_.isEmpty()) co_return;
    QPointer<KubKisayollari> self(this);
    acilan_ = address;
    refresh();
    try {
        co_await kubBelgesiniAc(this, KubRepository::instance(), address);
    } catch (const std::exception& e) {
        if (self) reportUnexpected(this, e);
    }
    if (!self) co_return;
    // The mark is cleared before refresh(), which would otherwise draw the ring and the disabled
    // buttons again.
    acilan_.clear();
    refresh();
}

}  // namespace davo
