/*
 * Draws the band at the top of the home screen and adapts it to the window width, the text scale
 * and the logged-in user. HomeHeader owns the welcome block, brand, search field,
 * HomeHeaderActions and HeaderClock; arrange() places them on one line or three, and applyScale()
 * then sizes fonts, icons and margins by one factor. The arrangement must be settled before the
 * factor, because scaleFor() depends on it. Typed text goes to the MenuSearchController and comes
 * back through its signals. Login changes rebuild the icons and refresh the user name. The
 * own-password dialog is here too.
 */
#include "app/ui/shell/home_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "accounts/member_validation.h"
#include "accounts/ui/confirm_own_password.h"
#include "accounts/user_repository.h"
#include "app/ui/shell/app_update_band.h"
#include "app/ui/shell/home_notice_panel.h"
#include "app/ui/shell/home_quick_row.h"
#include "app/ui/shell/home_stats_panel.h"
#include "app/ui/shell/settings_screen.h"
#include "app/ui/shell/theme_mode_button.h"
#include "app/ui/shell/updates_panel.h"
#include "app/ui/shell/version_footer.h"
#include "core/app_settings.h"
#include "core/shell_rules.h"
#include "core/user_text.h"
#include "kb/menu_search_controller.h"
#include "reminders/ui/reminders_info_panel.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/header_icon_box.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/unsaved_input.h"
#include "utils/clock.h"
#include "utils/clock_timer.h"
#include "utils/mask_home_dir.h"

namespace davo {

namespace {

// Shared by the header, which registers its field here, and the two free functions below. The
// QPointer turns null when the field is destroyed, so they never reach a dead widget; with several
// headers the one built last is the one found.
QPointer<QLineEdit>& searchFocus() {
    static QPointer<QLineEdit> field;
    return field;
}

// Tabular digits, so the clock does not shift as it ticks.
FontStyle mono(double factor, int weight) {
    FontStyle style{factor, weight};
    // The families are tried in order, since no single fixed-width font is present on every
    // platform.
    style.families = {QStringLiteral("Menlo"), QStringLiteral("Consolas"), QStringLiteral("Roboto Mono"),
                      QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")};
    return style;
}

// Width of the header row before it is scaled down to fit.
constexpr int kRowWidth = 1180;
// Below this share of its width the row would shrink its smallest text under about 9 pixels.
constexpr double kMinRowScale = 0.85;
// The icon boxes of the actions, the gap after each and the band's side margin, unscaled.
constexpr int kIconBoxSize = HeaderIconBox::kBoxSize;
// Used both as the spacing in HomeHeaderActions::rebuild() and in the width sum of
// HomeHeader::scaleFor(), so the two agree.
constexpr int kIconGap = 6;
constexpr int kSideMargin = 12;
// Icon size of the leading button (the shell's menu button) in the unscaled row.
constexpr int kLeadingIconSize = 24;

}  // namespace

// Does nothing while no header exists. Selecting the old text lets the next keystroke replace it.
void focusHomeSearch() {
    if (QLineEdit* f = searchFocus()) {
        f->setFocus(Qt::ShortcutFocusReason);
        f->selectAll();
    }
}

QLineEdit* homeSearchField() {
    return searchFocus();
}

// ---- password change

void showChangeOwnPasswordDialog(QWidget* context) {
    // Held as an own copy, so the id written at the end is that of the user who confirmed the old
    // password, even if the session changes while the dialogs are open.
    const std::optional<AppUser> user = AuthController::instance().currentUser();
    if (!user) return;
    // Each dialog runs its own event loop, in which the calling widget can be destroyed. The guard
    // is therefore tested after the confirmation and again before the message at the end.
    QPointer<QWidget> guard(context);
    const bool confirmed =
        confirmOwnPassword(context, QStringLiteral("Şifrenizi değiştirmek için önce mevcut şifrenizi girin."),
                           QStringLiteral("Şifre Değiştir"));
    if (!confirmed || !guard) return;

    DialogFrame dialog(context, QStringLiteral("Yeni şifre"));
    dialog.setObjectName("new-password-dialog");
    auto* first = new QLineEdit(&dialog);
    first->setObjectName("new-password");
    first->setPlaceholderText(QStringLiteral("Yeni şifre"));
    first->setEchoMode(QLineEdit::Password);
    auto* second = new QLineEdit(&dialog);
    second->setObjectName("new-password-repeat");
    second->setPlaceholderText(QStringLiteral("Yeni şifre (tekrar)"));
    second->setEchoMode(QLineEdit::Password);
    auto* error = new QLabel(&dialog);
    error->setObjectName("new-password-error");
    error->setWordWrap(true);
    setRole(error, "errorText");
    error->hide();
    dialog.content()->addWidget(first);
    dialog.content()->addWidget(second);
    dialog.content()->addWidget(error);
    dialog.addCancelButton();
    QPushButton* save = dialog.addFilledButton(QStringLiteral("Kaydet"), false);
    // Capturing locals by reference works because this function stays in exec() for as long as the
    // button can be clicked.
    QObject::connect(save, &QPushButton::clicked, &dialog, [&] {
        // The checks run in order and the first message wins: the rules for the new password, then
        // the repetition, then the write. Nothing is stored unless both checks pass.
        std::optional<QString> message = validateNewPassword(first->text());
        if (!message)
            message =
                passwordRepeatError(first->text(), second->text(), QStringLiteral("Şifreler aynı değil."));
        if (!message) {
            try {
                UserRepository().resetPassword(user->id, first->text());
            } catch (const std::exception& e) {
                // The dialog stays usable; the old password still holds.
                message = QStringLiteral("Şifre kaydedilemedi: ") + maskHomeDir(userText(e));
            }
        }
        if (message) {
            error->setText(*message);
            error->show();
            // The error label was hidden until now, so the dialog has to grow to make room for it.
            dialog.adjustSize();
            return;
        }
        dialog.accept();
    });
    first->setFocus();
    if (DialogSeam::exec(dialog) == QDialog::Accepted && guard)
        showSnackBar(guard, QStringLiteral("Şifreniz değiştirildi."), 4000);
}

// ---- clock

HeaderClock::HeaderClock(QWidget* parent) : QWidget(parent) {
    setObjectName("header-clock");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* top = new QHBoxLayout();
    top->setSpacing(0);
    hourMinute_ = new QLabel(this);
    hourMinute_->setObjectName("clock-hm");
    seconds_ = new QLabel(this);
    seconds_->setObjectName("clock-s");
    date_ = new QLabel(this);
    date_->setObjectName("clock-date");
    setRelativeFont(hourMinute_, mono(1.6, QFont::Bold));
    setRelativeFont(seconds_, mono(1.0, QFont::Normal));
    setRelativeFont(date_, {0.85});
    for (QLabel* l : {hourMinute_, seconds_, date_}) kit::setTextColor(l, currentTheme().headerAccent);
    top->addStretch(1);
    // The two labels differ in font size (1.6 against 1.0); aligning their baselines makes them
    // read as one time.
    top->addWidget(hourMinute_, 0, Qt::AlignBaseline);
    top->addWidget(seconds_, 0, Qt::AlignBaseline);
    col->addLayout(top);
    date_->setAlignment(Qt::AlignRight);
    col->addWidget(date_);
    timer_ = new ClockTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &ClockTimer::timeout, this, &HeaderClock::tick);
    timer_->start();
    // The timer fires for the first time after a second; this call fills the labels until then.
    tick();
}

// Reads the clock once for all three labels, so time and date cannot disagree around midnight. The
// seconds carry their own colon: 09:05 and :07 stand side by side.
void HeaderClock::tick() {
    const QDateTime now = Clock::now();
    hourMinute_->setText(now.toString(QStringLiteral("HH:mm")));
    seconds_->setText(now.toString(QStringLiteral(":ss")));
    date_->setText(headerDateText(now));
}

// ---- action icons

HomeHeaderActions::HomeHeaderActions(NavigatorSource navigator, std::function<void()> onRefresh,
                                     std::function<void()> onHelp, QWidget* parent)
    : QWidget(parent),
      navigator_(std::move(navigator)),
      onRefresh_(std::move(onRefresh)),
      onHelp_(std::move(onHelp)) {
    setObjectName("home-header-actions");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&AuthController::instance(), &AuthController::changed, this, &HomeHeaderActions::rebuild);
    rebuild();
}

// Reads the keys from the widgets of the current row, leaving out hidden ones. The row's layout is
// among the children too and drops out in the cast. HomeHeader::scaleFor() uses the number of keys
// as the number of icons.
QStringList HomeHeaderActions::iconKeys() const {
    QStringList keys;
    if (!row_) return keys;
    for (QObject* child : row_->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden()) keys << w->objectName();
    return keys;
}

// Replaces the whole row instead of updating single icons. Without a login there are six: search,
// refresh, theme, settings, feedback and help. A login adds password, backup and logout, which
// makes nine.
void HomeHeaderActions::rebuild() {
    if (row_) {
        // This can run while a click on one of the old boxes is still being handled, so the old
        // row is deleted later by the event loop. Hiding it at once takes it out of the layout's
        // space and out of view until then.
        row_->hide();
        row_->deleteLater();
    }
    row_ = new QWidget(this);
    auto* row = new QHBoxLayout(row_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kIconGap);
    layout()->addWidget(row_);
    const bool loggedIn = AuthController::instance().currentUser().has_value();
    auto icon = [this, row](const QString& key, const QString& name, const QString& tooltip,
                            std::function<void()> tap, std::optional<QColor> fill = std::nullopt) {
        auto* box =
            new HeaderIconBox(name, fill ? QColor(Qt::white) : currentTheme().headerInk, tooltip, fill, row_);
        box->setObjectName(key);
        connect(box, &QToolButton::clicked, this, [this, key, tap = std::move(tap)] {
            // Runs the step set with setBeforeAct(), which in HomeHeader clears the search. The
            // search icon is left out because it is meant to return to the typed text, not to lose
            // it.
            if (beforeAct_ && key != QStringLiteral("header-search")) beforeAct_();
            tap();
        });
        row->addWidget(box);
    };
    icon("header-search", "search", QStringLiteral("Ara"), [] { focusHomeSearch(); });
    icon("header-refresh", "refresh", QStringLiteral("Yenile — bütün verileri yeniden yükler"), [this] {
        if (onRefresh_) onRefresh_();
    });
    // The theme button is added directly and not through the helper above, so a click on it does
    // not run beforeAct_.
    auto* theme = new ThemeModeButton(row_);
    row->addWidget(theme);
    icon("header-settings", "settings", QStringLiteral("Ayarlar ve Yetkilendirme"),
         [this] { push(new SettingsScreen); });
    if (loggedIn)
        icon("header-password", "key", QStringLiteral("Şifre ve hesap güvenliği"),
             [this] { showChangeOwnPasswordDialog(this); });
    icon("header-feedback", "mail_outline", QStringLiteral("Geri Bildirimler"),
         [this] { push(ModuleScreens::make(QStringLiteral("feedback"))); });
    icon("header-help", "help_outline", QStringLiteral("Yardım ve SSS"), [this] {
        if (onHelp_) onHelp_();
    });
    if (loggedIn) {
        icon("header-backup", "settings_backup_restore", QStringLiteral("Yedekleme ve Eski Versiyona Dön"),
             [this] { push(ModuleScreens::make(QStringLiteral("backup-settings"))); });
        icon(
            "header-logout", "power_settings_new", QStringLiteral("Programdan çıkış (oturumu kapat)"),
            [this] { logout(); }, currentTheme().statusFill.danger);
    }
    // A child created under a parent that is already visible starts hidden, so the new row is
    // shown explicitly.
    row_->show();
}

// Takes over `screen`, which callers create without a parent; with no navigator to receive it, it
// is deleted here. The navigator is looked up at each call, first from the given source and then
// from the widget tree.
void HomeHeaderActions::push(QWidget* screen) {
    Navigator* nav = navigator_ ? navigator_() : nullptr;
    if (!nav) nav = Navigator::of(this);
    if (!nav) {
        delete screen;
        return;
    }
    // The icons are made anew after the screen closes, so they match the theme and login of that
    // moment.
    whenClosed(nav->push(screen), this, [this] { rebuild(); });
}

void HomeHeaderActions::logout() {
    DialogFrame dialog(this, QStringLiteral("Programdan çıkılsın mı?"));
    dialog.setObjectName("logout-dialog");
    auto* text =
        new QLabel(QStringLiteral("Oturumunuz kapanır; yeniden girmek için kullanıcı adı ve şifre gerekir. "
                                  "Kaydedilmemiş bir işiniz varsa önce kaydedin."),
                   &dialog);
    text->setWordWrap(true);
    dialog.content()->addWidget(text);
    dialog.addCancelButton();
    dialog.addFilledButton(QStringLiteral("Evet, çık"));
    // Cancelling leaves the session as it is; the question about unsaved input comes after this
    // one, and either can stop the logout.
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return;
    // A typed form anywhere in the window, also one kept under a lock, is asked about first.
    if (!mayDiscardInput(window())) return;
    AuthController::instance().logout();
}

// ---- header band

HomeHeader::HomeHeader(MenuSearchController* search, NavigatorSource navigator,
                       std::function<void()> onRefresh, std::function<void()> onHelp, QWidget* parent)
    : QFrame(parent), controller_(search) {
    setObjectName("home-header");
    // The width decides the arrangement, so the row must never hold the window wide.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lines_ = new QVBoxLayout(this);
    lines_->setContentsMargins(12, 8, 12, 8);
    lines_->setSpacing(6);

    welcome_ = new QWidget(this);
    welcome_->setObjectName("home-welcome");
    welcome_->setMaximumWidth(230);
    auto* wrow = new QHBoxLayout(welcome_);
    wrow->setContentsMargins(0, 0, 0, 0);
    cross_ = new QLabel(welcome_);
    cross_->setObjectName("home-welcome-mark");
    cross_->setFixedSize(30, 30);
    cross_->setAlignment(Qt::AlignCenter);
    cross_->setStyleSheet(QStringLiteral("background: white; border-radius: 6px;"));
    cross_->setPixmap(MaterialIcons::pixmap("local_pharmacy", currentTheme().headerStart, 22));
    auto* wcol = new QVBoxLayout();
    wcol->setSpacing(0);
    auto* hello = new QLabel(QStringLiteral("Hoşgeldiniz"), welcome_);
    setRelativeFont(hello, {1.0, QFont::Bold});
    kit::setTextColor(hello, Qt::white);
    username_ = new ElidedLabel(QString(), welcome_);
    username_->setObjectName("home-username");
    setRelativeFont(username_, {0.9, QFont::Bold, true});
    kit::setTextColor(username_, Qt::white);
    wcol->addWidget(hello);
    wcol->addWidget(username_);
    wrow->addWidget(cross_);
    wrow->addLayout(wcol, 1);

    brand_ = new QWidget(this);
    brand_->setObjectName("home-brand");
    auto* bcol = new QVBoxLayout(brand_);
    bcol->setContentsMargins(8, 0, 8, 0);
    bcol->setSpacing(0);
    auto* name = new QLabel(brand_);
    name->setObjectName("home-brand-name");
    name->setTextFormat(Qt::RichText);
    name->setText(QStringLiteral("<span style=\"color:white\">DA</span><span style=\"color:%1\">VO</span>")
                      .arg(currentTheme().headerAccent.name()));
    setRelativeFont(name, {2.0, QFont::Black});
    name->setAlignment(Qt::AlignCenter);
    auto* subtitle = new ElidedLabel(kProductSubtitle, brand_);
    subtitle->setObjectName("home-brand-subtitle");
    setRelativeFont(subtitle, {0.8, -1, true});
    kit::setTextColor(subtitle, currentTheme().headerSubtitle);
    subtitle->setAlignment(Qt::AlignCenter);
    bcol->addWidget(name);
    bcol->addWidget(subtitle);

    searchBox_ = new QWidget(this);
    searchBox_->setMaximumWidth(460);
    searchBox_->setObjectName("home-search-box");
    searchBox_->setAttribute(Qt::WA_StyledBackground);
    searchBox_->setStyleSheet(
        QStringLiteral("QWidget#home-search-box { background: white; border-radius: 10px; }"
                       "QLineEdit { background: transparent; border: none; color: %1; padding: 6px 2px; }")
            .arg(currentTheme().headerInk.name()));
    auto* srow = new QHBoxLayout(searchBox_);
    srow->setContentsMargins(8, 0, 4, 0);
    magnifier_ = new QLabel(searchBox_);
    magnifier_->setPixmap(MaterialIcons::pixmap("search", currentTheme().headerHint, 18));
    search_ = new QLineEdit(searchBox_);
    search_->setObjectName("home-search");
    search_->setPlaceholderText(QStringLiteral("Ara... (tüm uygulamada)"));
    clear_ = new QToolButton(searchBox_);
    clear_->setObjectName("home-search-clear");
    clear_->setIcon(MaterialIcons::icon("close", currentTheme().headerHint, 16));
    clear_->setAutoRaise(true);
    clear_->setToolTip(QStringLiteral("Temizle"));
    clear_->hide();
    srow->addWidget(magnifier_);
    srow->addWidget(search_, 1);
    srow->addWidget(clear_);
    // From here on focusHomeSearch() and homeSearchField() answer with this field.
    searchFocus() = search_;
    if (controller_) {
        // Takes over text the controller already holds. This is done with setText(), which does
        // not emit textEdited, so it is not sent back as typing.
        search_->setText(controller_->text());
        connect(search_, &QLineEdit::textEdited, controller_, &MenuSearchController::setText);
        connect(controller_, &MenuSearchController::textChanged, this, [this](const QString& t) {
            // After a keystroke the controller reports the same text back. Setting it again would
            // move the caret to the end, which would disturb typing in the middle of a word, so
            // equal text is left alone.
            if (search_->text() != t) search_->setText(t);
        });
        connect(controller_, &MenuSearchController::changed, this,
                [this] { clear_->setVisible(!controller_->query().isEmpty()); });
        connect(clear_, &QToolButton::clicked, this, [this] { controller_->setText(QString()); });
    }

    actions_ = new HomeHeaderActions(std::move(navigator), std::move(onRefresh), std::move(onHelp), this);
    if (controller_)
        actions_->setBeforeAct([this] {
            // With nothing typed there is no search to end, and the pending run is left alone.
            if (controller_->text().isEmpty()) return;
            controller_->setText(QString());
            controller_->runPending();  // at once, not after the typing pause
        });
    clock_ = new HeaderClock(this);
    // Qt calls slots in the order they were connected. The actions connected to this signal in
    // their constructor above, so their icons are already rebuilt when refreshUser() has them
    // counted for the new scale.
    connect(&AuthController::instance(), &AuthController::changed, this, &HomeHeader::refreshUser);
    refreshUser();
    // Gives the widgets a place before the first resize event, which then corrects the choice for
    // the real width.
    arrange(arrangementFor(width() > 0 ? width() : 1280, textScale()));
    connect(&AppSettings::instance(), &AppSettings::textScaleChanged, this, [this] {
        // rescale() would not do here, as it skips an unchanged factor. At 1280 pixels a change
        // from 100 % to 105 % needs 1180 * 1.05 = 1239, so the row stays natural with factor 1.0
        // although its icons must grow.
        if (width() <= 0) return;
        arrange(arrangementFor(width(), textScale()));
        // The icons follow the text even where the row's own factor stays.
        applyScale(scaleFor(width()));
    });
}

HomeHeader::Arrangement HomeHeader::arrangementFor(int width, double textScale) {
    // The row is laid out for 1180 pixels at a text scale of 100 % and grows with the scale. It
    // shrinks to fit a narrower band only so far that its smallest text stays readable; a band
    // narrower still takes the three lines, whose text keeps its size. Shrunk to fit, the row's
    // text is width / 1180 of its size at 100 % whatever the scale, so a larger text scale keeps
    // the one row (three lines at 150 % would take a quarter of the window).
    const double rowWidth = kRowWidth * AppSettings::clampTextScale(textScale);
    // 1180 * 0.85 is 1003, which exceeds 600, so three lines begin below 1003 pixels at any text
    // scale. At 1280 pixels, 100 % gives the natural row; 120 % would need 1416 and gives the
    // scaled one.
    if (width < qMax(600.0, kRowWidth * kMinRowScale)) return Arrangement::threeLines;
    return width < rowWidth ? Arrangement::scaledRow : Arrangement::naturalRow;
}

double HomeHeader::textScale() {
    return AppSettings::clampTextScale(AppSettings::instance().textScale());
}

// Without a user the name is emptied and hidden, leaving just the greeting in the welcome block.
void HomeHeader::refreshUser() {
    const auto& user = AuthController::instance().currentUser();
    username_->setText(user ? user->displayName() : QString());
    username_->setVisible(user.has_value());
    // The icons of a login or logout may no longer fit, or fit again.
    if (arranged_) rescale();
}

// Puts a widget at the start of the first line, or removes it when null is given. The previous one
// is hidden but not deleted and remains a child of the header.
void HomeHeader::setLeading(QWidget* leading) {
    if (leading_ == leading) return;
    if (leading_) leading_->hide();
    leading_ = leading;
    if (leading_) leading_->setParent(this);
    scaleLeading();
    // Makes arrange() place everything again. With the arrangement unchanged it would otherwise
    // return early and leave the new widget out of the line.
    arranged_ = false;
    arrange(arrangementFor(width(), textScale()));
}

// Returns early when the arrangement is already in place, so the many resize events of a window
// drag do not rebuild the lines.
void HomeHeader::arrange(Arrangement a) {
    if (arranged_ && a == arrangement_) return;
    arranged_ = true;
    arrangement_ = a;
    // Take every line apart; the widgets stay and are placed again.
    while (QLayoutItem* item = lines_->takeAt(0)) {
        if (QLayout* l = item->layout()) {
            while (QLayoutItem* inner = l->takeAt(0)) delete inner;
        }
        delete item;
    }
    auto line = [this] {
        auto* row = new QHBoxLayout();
        row->setSpacing(10);
        lines_->addLayout(row);
        return row;
    };
    // The user and the clock share the first line, the icons have the second to themselves, and
    // the search field fills what the brand leaves of the third.
    if (a == Arrangement::threeLines) {
        QHBoxLayout* first = line();
        if (leading_) first->addWidget(leading_);
        first->addWidget(welcome_, 1);
        first->addWidget(clock_, 0, Qt::AlignRight);
        QHBoxLayout* second = line();
        second->addWidget(actions_);
        second->addStretch(1);
        QHBoxLayout* third = line();
        third->addWidget(brand_);
        third->addWidget(searchBox_, 1);
    } else {
        // Spare width is shared out 1 : 1 : 4 : 1 between the welcome block, the gap, the search
        // field and the second gap, as far as the maximum widths set in applyScale() allow.
        QHBoxLayout* row = line();
        if (leading_) row->addWidget(leading_);
        row->addWidget(welcome_, 1);
        row->addWidget(brand_);
        row->addStretch(1);
        row->addWidget(searchBox_, 4);
        row->addStretch(1);
        row->addWidget(actions_);
        row->addWidget(clock_);
    }
    // Qt hides a widget when its parent changes, as setLeading() does, so it has to be shown again
    // once placed.
    if (leading_) leading_->show();
}

void HomeHeader::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    const int width = event->size().width();
    // Must precede rescale(), since scaleFor() picks its formula by the current arrangement.
    arrange(arrangementFor(width, textScale()));
    rescale();
}

// For the scaled row, 1062 pixels at 100 % give 0.9. At 150 % the row wants 1770, so 1280 pixels
// give about 0.72, and text enlarged by 1.5 still ends at about 1.08 of its normal size.
double HomeHeader::scaleFor(int width) const {
    // Between 600 and 1180 the row is laid out for 1180 and shrunk to fit: every size in it
    // (fonts, icon boxes, the widths of the welcome block and the search field) by one factor.
    if (arrangement_ == Arrangement::scaledRow) return double(width) / (kRowWidth * textScale());
    if (arrangement_ == Arrangement::naturalRow) return 1.0;
    // On three lines the lines shrink only when the icons would not fit in one.
    const int icons = int(actions_->iconKeys().size());
    // Nine icons need nine boxes, eight gaps of 6 and two margins of 12, which is 72 pixels on top
    // of the boxes. With no icon the sum is still 18, so the division below holds. The result is
    // capped at 1.0: a wide band does not enlarge the icons.
    const int natural = icons * kIconBoxSize + (icons - 1) * kIconGap + 2 * kSideMargin;
    return qMin(1.0, double(width) / natural);
}

// Skips the costly part, new fonts and pixmaps, when the factor has not really changed.
void HomeHeader::rescale() {
    const double factor = scaleFor(width());
    if (!qFuzzyCompare(factor, scale_)) applyScale(factor);
}

void HomeHeader::applyScale(double factor) {
    // Stored first because scaleLeading() at the end reads it. The property likewise has to be in
    // place before the fonts and icon boxes are refreshed, as those calls are not handed the
    // factor.
    scale_ = factor;
    setProperty("fontScale", factor);
    refreshRelativeFonts(this);
    // The lower limit of 1 keeps a very narrow band from asking for an empty pixmap.
    auto px = [factor](int size) { return qMax(1, qRound(size * factor)); };
    // The welcome block holds text: it grows with the text scale like the row around it.
    welcome_->setMaximumWidth(px(qRound(230 * textScale())));
    // Follows the factor alone, not the text scale: at 0.72 the limit falls from 460 to about 333
    // even when the text is enlarged, leaving room for the other blocks.
    searchBox_->setMaximumWidth(px(460));
    // Icons stand beside text and grow with the text scale as well.
    auto icon = [&px](int size) { return px(qRound(size * textScale())); };
    for (auto* box : findChildren<HeaderIconBox*>()) box->rescale();
    cross_->setFixedSize(icon(30), icon(30));
    cross_->setPixmap(MaterialIcons::pixmap("local_pharmacy", currentTheme().headerStart, icon(22)));
    magnifier_->setPixmap(MaterialIcons::pixmap("search", currentTheme().headerHint, icon(18)));
    // Just the side margins shrink, as width is what runs short; the vertical ones stay at 8.
    lines_->setContentsMargins(px(kSideMargin), 8, px(kSideMargin), 8);
    scaleLeading();
}

// Also called from setLeading(), so a button that arrives later takes the current factor at once.
// A null or any widget other than a QToolButton is left as it is.
void HomeHeader::scaleLeading() {
    // The leading button belongs to the row and shrinks with it.
    if (auto* button = qobject_cast<QToolButton*>(leading_.data())) {
        // At a factor of 0.9 the icon goes from 24 to 22 pixels (21.6 rounded).
        const int size = qMax(1, qRound(kLeadingIconSize * scale_));
        button->setIconSize(QSize(size, size));
    }
}

// The colours are read at each paint, so a repaint after a theme change shows the new gradient. It
// spans the current width from left to right, whatever the arrangement.
void HomeHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, currentTheme().headerStart);
    g.setColorAt(1, currentTheme().headerEnd);
    p.fillRect(rect(), g);
}

}  // namespace davo
