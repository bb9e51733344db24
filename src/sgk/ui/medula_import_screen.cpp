/*
 * Shows the portal's web page in an embedded browser and, on a button press, parses the invoices
 * out of the page then open and hands them to a preview screen. The constructor builds the
 * widgets, and a browser only when a portal address is set. The browser's signals fill ready_ and
 * address_, which the reading step and the address line depend on. sayfadanAl() runs the whole
 * take as a coroutine, with busy_ barring a second run. A preview that answers true closes this
 * screen with true as well; otherwise the button is freed for another try.
 */
#include "sgk/ui/medula_import_screen.h"

#include <QCoro/QCoroFuture>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/floating_button.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/navigator.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/platform/embedded_browser.h"

namespace davo {

namespace {

// Shared by the button and the note that quotes it, so the two wordings cannot drift apart.
const QString kTakeLabel = QStringLiteral("Bu sayfadaki faturaları al");
const QString kNoTable = QStringLiteral(
    "Bu sayfada fatura tablosu bulunamadı. Medula'da fatura listesi ekranını açıp yeniden deneyin.");
constexpr int kButtonHeight = 48;

// One slot for all instances, made on first use. It is handed out by reference so that
// setPreviewScreen() can fill it; while it is empty, importPreview() takes its fallback.
MedulaImportScreen::PreviewScreen& installedPreview() {
    static MedulaImportScreen::PreviewScreen build;
    return build;
}

// The preview the invoices of the page go to; it closes with true once it stored them. Without
// the preview installed, the import screen of its module key opens.
QWidget* importPreview(const QList<ParsedInvoice>& invoices, const QString& sourceLabel) {
    if (const MedulaImportScreen::PreviewScreen& build = installedPreview())
        return build(invoices, sourceLabel);
    return ModuleScreens::make(QStringLiteral("sgk-import"));
}

}  // namespace

MedulaImportScreen::MedulaImportScreen(QWidget* parent)
    : QWidget(parent), portal_(MedulaPortal::fromSettings()) {
    setObjectName("sgk-medula-import");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    bar_ = new AppBar(QStringLiteral("Medula'dan Al"), this);
    col->addWidget(bar_);

    addressLine_ = new ElidedLabel(QString(), this);
    addressLine_->setObjectName("medula-adres");
    addressLine_->setAlignment(Qt::AlignCenter);
    addressLine_->setContentsMargins(16, 4, 16, 4);
    setRelativeFont(addressLine_, FontStyle(0.85));
    setRole(addressLine_, "muted");
    col->addWidget(addressLine_);

    auto* note = new QLabel(
        QStringLiteral("Medula'ya kendi kullanıcı adınızla girin ve fatura listesi ekranını açın. Şifreniz "
                       "uygulamada saklanmaz, sizin yerinize hiçbir sayfaya gidilmez; \"") +
            kTakeLabel + QStringLiteral("\" dediğinizde yalnızca o an açık olan sayfa okunur."),
        this);
    note->setObjectName("medula-not");
    note->setWordWrap(true);
    note->setTextFormat(Qt::PlainText);
    note->setContentsMargins(16, 10, 16, 10);
    setRelativeFont(note, FontStyle(0.9));
    note->setAutoFillBackground(true);
    col->addWidget(note);
    // The colours are written into the style sheet as fixed names, so a theme change needs the
    // sheet built again. The label pointer is captured by value because a copy of this lambda
    // outlives the constructor.
    auto paintNote = [note] {
        const AppTheme& t = currentTheme();
        note->setStyleSheet(
            QStringLiteral("QLabel#medula-not { background: %1; color: %2; }")
                .arg(t.scheme.secondaryContainer.name(), t.scheme.onSecondaryContainer.name()));
    };
    paintNote();

    take_ = new QToolButton(this);
    take_->setObjectName("medula-al");
    take_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    take_->setIconSize(QSize(20, 20));
    take_->setFixedHeight(kButtonHeight);
    take_->setCursor(Qt::PointingHandCursor);
    setRole(take_, "fab");
    QFont bold = take_->font();
    bold.setBold(true);
    take_->setFont(bold);
    ring_ = new ProgressRing(take_, 18);
    ring_->hide();
    // The returned task is dropped here: a QCoro task starts at once and runs on without its Task
    // object.
    connect(take_, &QToolButton::clicked, this, [this] { sayfadanAl(); });
    placement_ = new FloatingButtonPlacement(this, take_);

    if (!portal_.isConfigured()) {
        // Without the portal's address nothing is opened.
        auto* missing = new QLabel(
            QStringLiteral("Medula adresi ayarlanmamış. Ayarlar › SGK bölümünden giriş adresini girin."),
            this);
        missing->setObjectName("medula-ayar-yok");
        missing->setWordWrap(true);
        missing->setAlignment(Qt::AlignCenter);
        missing->setContentsMargins(24, 0, 24, 0);
        col->addSpacing(32);
        col->addWidget(missing);
        col->addStretch(1);
        // Hidden, not left out: showAddress() and paintButton() below use both widgets in either
        // branch.
        take_->hide();
        addressLine_->hide();
    } else {
        EmbeddedBrowserOptions options;
        options.startUrl = portal_.startAddress;
        // The filter holds its own copy of the domain, so calling it does not reach back into the
        // screen.
        options.allowNavigation = [domain = portal_.allowedDomain](const QUrl& url) {
            return sgkAdresi(url, domain);
        };
        browser_ = EmbeddedBrowser::create(options, this);
        if (browser_) {
            connect(browser_, &EmbeddedBrowser::created, this, [this] { ready_ = true; });
            // The line follows finished loads, so while a next page is loading it still shows the
            // address of the last one.
            connect(browser_, &EmbeddedBrowser::pageFinished, this, [this](const QUrl& url) {
                address_ = url.toString();
                showAddress();
            });
        }
        // A browser that could not be created and one without a view end in the same message.
        if (QWidget* view = browser_ ? browser_->view() : nullptr) {
            col->addWidget(view, 1);
        } else {
            auto* none = new QLabel(QStringLiteral("Tarayıcı açılamadı."), this);
            none->setObjectName("medula-tarayici-yok");
            none->setAlignment(Qt::AlignCenter);
            col->addWidget(none, 1);
        }
    }
    showAddress();
    paintButton();
    // The icon and the ring are coloured from the theme at painting time, so the button is
    // repainted along with the note.
    whenThemeChanges(this, [this, paintNote] {
        paintNote();
        paintButton();
    });
}

MedulaImportScreen::~MedulaImportScreen() {
    // Nothing of the session outlives the screen.
    if (browser_) browser_->deleteAllCookies();
}

// Replaces the builder for every screen of this type; an empty one brings the fallback back.
void MedulaImportScreen::setPreviewScreen(PreviewScreen build) {
    installedPreview() = std::move(build);
}

MedulaImportScreen::PreviewScreen MedulaImportScreen::previewScreen() {
    return installedPreview();
}

// The namespace must be spelled out: a bare call would find this member first and recurse without
// end.
QList<ParsedInvoice> MedulaImportScreen::faturalariCoz(const QString& html) {
    return davo::faturalariCoz(html);
}

void MedulaImportScreen::showAddress() {
    addressLine_->setText(address_.isEmpty() ? QStringLiteral("yükleniyor…") : address_);
}

// Placement comes last because painting changes the button's text and padding, and with them its
// width.
void MedulaImportScreen::setBusy(bool busy) {
    busy_ = busy;
    take_->setEnabled(!busy);
    paintButton();
    placement_->place();
}

void MedulaImportScreen::paintButton() {
    take_->setText(busy_ ? QStringLiteral("Okunuyor…") : kTakeLabel);
    if (busy_) {
        // The ring stands where the icon was, the text keeps its place.
        take_->setIcon(QIcon());
        // The ring starts at 16 and, at 18 wide, ends at 34, which leaves 8 before the text at 42.
        // At 18 high it sits at (48 - 18) / 2 = 15 from the top.
        take_->setStyleSheet(QStringLiteral("QToolButton { padding: 0 18px 0 42px; }"));
        ring_->setColor(currentTheme().fabForeground);
        ring_->move(16, (kButtonHeight - ring_->height()) / 2);
        ring_->show();
    } else {
        ring_->hide();
        take_->setStyleSheet(QStringLiteral("QToolButton { padding: 0 18px 0 14px; }"));
        take_->setIcon(MaterialIcons::icon(QStringLiteral("download"), currentTheme().fabForeground, 20));
    }
}

// Answers the page as it stands at this moment, including what scripts changed after loading. No
// browser, one not yet created and a result that is not text all give an empty string.
QCoro::Task<QString> MedulaImportScreen::acikSayfaHtml() {
    if (!browser_ || !ready_) co_return QString();
    QPointer<EmbeddedBrowser> browser = browser_;
    auto running = browser->runJavaScript(QStringLiteral("document.documentElement.outerHTML"));
    const QVariant result = co_await running;
    co_return result.typeId() == QMetaType::QString ? result.toString() : QString();
}

// The screen can be closed during either wait, so `self` is checked after each one before a member
// is touched. The paths that keep the screen open free the button themselves.
QCoro::Task<void> MedulaImportScreen::sayfadanAl() {
    if (busy_) co_return;
    QPointer<MedulaImportScreen> self(this);
    setBusy(true);
    try {
        auto reading = acikSayfaHtml();
        QString html = co_await reading;
        if (!self) co_return;
        const QList<ParsedInvoice> invoices = faturalariCoz(html);
        // Locals live as long as the coroutine, so without this the page's text would stay in
        // memory while the preview is open.
        html.clear();
        if (invoices.isEmpty()) {
            showSnackBar(this, kNoTable, 4000);
            setBusy(false);
            co_return;
        }
        Navigator* nav = Navigator::of(this);
        if (!nav) {
            setBusy(false);
            co_return;
        }
        const QString label = QStringLiteral("Medula sayfası (%1 fatura)").arg(invoices.size());
        auto route = nav->push(importPreview(invoices, label));
        // Resumes when the preview closes. An empty QVariant reads as false, so leaving it without
        // a result counts as not applied.
        const QVariant applied = co_await route;
        if (!self) co_return;
        if (applied.toBool()) {
            // The navigator is looked up again, since the pointer from before the wait may be
            // stale. The button stays busy on this path, as the screen is closing.
            if (Navigator* n = Navigator::of(this)) n->popScreen(this, true);
            co_return;
        }
        setBusy(false);
    } catch (...) {
        // An exception would otherwise leave the button disabled for good; a screen already gone
        // has nothing to reset.
        if (self) setBusy(false);
        throw;
    }
}

}  // namespace davo
