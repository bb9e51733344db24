/*
 * Shows a strip in which the user writes a design note about the current screen, optionally with a
 * picture of the window, and stores it in the note repository. build() creates the widgets once;
 * after that the handlers change member state and call refresh(), which carries the state over to
 * the widgets. Pictures are taken with a delay, and request_ numbers them so that an outdated one
 * is dropped. The strip follows changes of the repository, the login, the theme and the day.
 * send() stores the note and leaves either a result or an error for refresh() to show.
 */
#include "feedback/ui/tasarim_seridi.h"

#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "core/app_version.h"
#include "core/user_text.h"
#include "feedback/tasarim_notu.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/screen_page.h"
#include "utils/clock_timer.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// The first text of the counter in build() spells out 2000, and the heading in refreshNotes()
// spells out 5; a change of these limits has to be made there too.
constexpr int kMaxText = 2000;
constexpr int kShownNotes = 5;
constexpr int kShownChars = 160;

// The wording of the panel for one note type. The key is plain ASCII and compared as Latin-1;
// prompt and hint hold Turkish letters and must be read as UTF-8.
struct TypeText {
    const char* tur;
    const char* prompt;
    const char* hint;
};
constexpr TypeText kTypeTexts[] = {
    {"degisiklik", "Bu bölümde şöyle bir değişiklik:", "Örn. bu listede en son eklenen en üstte dursun"},
    {"hata", "Bu bölümde şöyle bir hata var:",
     "Ne yaptınız, ne bekliyordunuz, ne oldu? Ekranda bir hata yazısı varsa yazın."},
    {"yeni", "Bu bölüme şöyle bir özellik eklensin:", "Örn. bu ekrandan doğrudan PDF alınabilsin"},
    {"soru", "Bu bölümle ilgili sorum:", "Örn. bu ekrandaki sayılar neye göre hesaplanıyor?"},
};

const TypeText& typeText(const QString& tur) {
    for (const TypeText& t : kTypeTexts)
        if (tur == QLatin1String(t.tur)) return t;
    // A type without an entry gets the texts of the first one, so callers always have a valid
    // reference into the static table.
    return kTypeTexts[0];
}

// The theme is asked at each call, so style sheets built after a theme change get the new colours.
const StickyNoteColors& note() {
    return currentTheme().stickyNote;
}

QString lineColor() {
    return note().line.name();
}

QString mutedColor() {
    return currentTheme().mutedText.name();
}

QPushButton* bandButton(const QString& text, const QString& key, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(key);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A filled button uses the fill colour for its border too; the other kind is transparent with a
// line around it. The style sheet has the colours baked in, so it must be set again after a theme
// change, which refresh() does.
void styleButton(QPushButton* b, bool filled, bool small) {
    const StickyNoteColors& c = note();
    const QString fg = (filled ? c.onFill : c.ink).name();
    b->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 6px;"
                       " padding: %4; font-weight: %5; }"
                       "QPushButton:disabled { color: %6; }")
            .arg(filled ? c.fill.name() : QStringLiteral("transparent"), fg,
                 filled ? c.fill.name() : lineColor(),
                 small ? QStringLiteral("2px 8px") : QStringLiteral("4px 12px"),
                 filled ? QStringLiteral("600") : QStringLiteral("normal"), mutedColor()));
}

QLabel* chip(QWidget* parent, const QString& key) {
    auto* l = new QLabel(parent);
    l->setObjectName(key);
    return l;
}

// "GB-0007 «text» [yapıldı 1.51.0] · user · 05.03.2026"
QString noteLine(const TasarimNotu& n) {
    QString text = n.metin;
    // The cut comes before the escaping, so it can't split an HTML entity. A text of 200
    // characters shows its first 160 and an ellipsis.
    if (text.size() > kShownChars) text = text.left(kShownChars) + QStringLiteral("…");
    QString status = TasarimNotu::durumEtiketi(n.durum);
    if (n.yapildiSurum) status += QLatin1Char(' ') + *n.yapildiSurum;
    // The label renders rich text, so typed parts are escaped or a "<" in a note would be read as
    // markup. One arg() call fills all places in a single pass, so a "%5" inside a note's text
    // stays as typed.
    return QStringLiteral(
               "<b style=\"font-family: monospace\">%1</b> «%2» <span style=\"color:%3\">[%4]</span>"
               " · %5 · %6")
        .arg(n.kod().toHtmlEscaped(), text.toHtmlEscaped(), mutedColor(), status.toHtmlEscaped(),
             (n.kullanici && !n.kullanici->isEmpty() ? *n.kullanici : QStringLiteral("—")).toHtmlEscaped(),
             formatDateShort(n.createdAt));
}

QString displayNameOfUser() {
    const std::optional<AppUser>& user = AuthController::instance().currentUser();
    return user ? user->displayName() : QString();
}

}  // namespace

// build() has to run first, because paintTheme() and refresh() use the widgets it creates. Both
// callbacks are kept and called later, when the name or a picture is needed.
TasarimSeridi::TasarimSeridi(ScreenName screenName, Capture capture, QWidget* parent)
    : QWidget(parent), screenName_(std::move(screenName)), capture_(std::move(capture)) {
    setObjectName("tasarim-seridi");
    // Without this attribute a QWidget subclass doesn't paint the background given in its style
    // sheet.
    setAttribute(Qt::WA_StyledBackground, true);
    build();
    connect(&TasarimNotuRepository::instance(), &TasarimNotuRepository::changed, this,
            &TasarimSeridi::refresh);
    connect(&AuthController::instance(), &AuthController::changed, this, &TasarimSeridi::refresh);
    // Hiding for today ends with the day, and no user action marks that moment. A check each
    // minute lets a strip that is still open return on its own.
    dayCheck_ = new ClockTimer(this);
    dayCheck_->setInterval(60000);
    connect(dayCheck_, &ClockTimer::timeout, this, &TasarimSeridi::refresh);
    dayCheck_->start();
    // paintTheme() covers the parts whose style depends on the theme alone; refresh() restyles the
    // buttons and the coloured text, which depend on state as well.
    whenThemeChanges(this, [this] {
        paintTheme();
        refresh();
    });
    paintTheme();
    refresh();
}

void TasarimSeridi::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 6, 12, 6);
    col->setSpacing(6);

    auto* top = new QHBoxLayout();
    top->setSpacing(8);
    badge_ = new QLabel(QStringLiteral("TASARIM AŞAMASI"), this);
    badge_->setObjectName("tasarim-rozet");
    invite_ = new QLabel(this);
    invite_->setObjectName("tasarim-davet");
    invite_->setWordWrap(true);
    invite_->setTextFormat(Qt::RichText);
    write_ = bandButton(QStringLiteral("Yaz"), "tasarim-yaz", this);
    close_ = bandButton(QStringLiteral("Kapat"), "tasarim-kapat", this);
    hideToday_ = bandButton(QStringLiteral("Bugün gizle"), "tasarim-gizle", this);
    hideToday_->setToolTip(QStringLiteral("Şerit bu cihazda bugün için gizlenir; yarın yeniden görünür"));
    badge_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    top->addWidget(badge_, 0, Qt::AlignTop);
    top->addWidget(invite_, 1);
    top->addWidget(write_);
    top->addWidget(close_);
    top->addWidget(hideToday_);
    col->addLayout(top);
    connect(write_, &QPushButton::clicked, this, &TasarimSeridi::openPanel);
    connect(close_, &QPushButton::clicked, this, &TasarimSeridi::closePanel);
    // Only the repository is told. Visibility is decided in refresh(), which reads the setting
    // back through shouldShow().
    connect(hideToday_, &QPushButton::clicked, this, [] { TasarimNotuRepository::instance().bugunGizle(); });

    panel_ = new QWidget(this);
    panel_->setObjectName("tasarim-panel");
    auto* p = new QVBoxLayout(panel_);
    p->setContentsMargins(0, 0, 0, 0);
    p->setSpacing(6);

    auto* chips = new QWidget(panel_);
    auto* chipFlow = new FlowLayout(chips, 6, 6);
    chipFlow->setContentsMargins(0, 0, 0, 0);
    screenChip_ = chip(chips, "tasarim-bilgi-ekran");
    versionChip_ = chip(chips, "tasarim-bilgi-surum");
    systemChip_ = chip(chips, "tasarim-bilgi-isletim");
    userChip_ = chip(chips, "tasarim-bilgi-kullanici");
    for (QLabel* c : {screenChip_, versionChip_, systemChip_, userChip_}) chipFlow->addWidget(c);
    versionChip_->setText(QStringLiteral("Sürüm ") + appVersion());
    systemChip_->setText(isletimSistemi());
    p->addWidget(chips);

    auto* types = new QHBoxLayout();
    types->setSpacing(6);
    for (const QString& tur : TasarimNotu::turler()) {
        QPushButton* b =
            bandButton(TasarimNotu::turEtiketi(tur), QStringLiteral("tasarim-tur-") + tur, panel_);
        connect(b, &QPushButton::clicked, this, [this, tur] {
            tur_ = tur;
            refresh();
        });
        // The buttons must stay in the order of turler(), since refresh() finds the selected one
        // by comparing the same index in both lists.
        typeChips_ << b;
        types->addWidget(b);
    }
    types->addStretch(1);
    p->addLayout(types);

    prompt_ = new QLabel(panel_);
    prompt_->setObjectName("tasarim-soru");
    QFont bold = prompt_->font();
    bold.setBold(true);
    prompt_->setFont(bold);
    p->addWidget(prompt_);

    text_ = new QPlainTextEdit(panel_);
    text_->setObjectName("tasarim-metin");
    text_->setTabChangesFocus(true);
    // As tall as two to six lines plus the frame: a line spacing of 16 and a frame of 10 give 42
    // to 106 pixels.
    const int line = text_->fontMetrics().lineSpacing();
    const int frame = 2 * (text_->frameWidth() + static_cast<int>(text_->document()->documentMargin()));
    text_->setMinimumHeight(2 * line + frame);
    text_->setMaximumHeight(6 * line + frame);
    text_->installEventFilter(this);
    connect(text_, &QPlainTextEdit::textChanged, this, [this] {
        // At most 2000 characters can be typed.
        if (text_->toPlainText().size() > kMaxText) {
            // setPlainText() moves the cursor to the start, so its position is kept and put back
            // within the limit. Pasting 30 characters at the end of 1990 gives length and cursor
            // 2020; the text is cut to 2000 and the cursor goes to 2000.
            QTextCursor c = text_->textCursor();
            const int at = c.position();
            // Replacing the text would emit textChanged and enter this handler again.
            QSignalBlocker block(text_);
            text_->setPlainText(text_->toPlainText().left(kMaxText));
            c = text_->textCursor();
            c.setPosition(qMin(at, kMaxText));
            text_->setTextCursor(c);
        }
        // The count leaves out blanks at both ends, because send() trims the text as well: "  ab
        // " counts as 2.
        counter_->setText(QStringLiteral("%1 / %2").arg(text_->toPlainText().trimmed().size()).arg(kMaxText));
    });
    p->addWidget(text_);

    auto* actions = new QHBoxLayout();
    includeBox_ = new QCheckBox(QStringLiteral("Ekran görüntüsü ekle (bu cihazda kalır)"), panel_);
    includeBox_->setObjectName("tasarim-goruntu-onay");
    includeBox_->setChecked(true);
    // clicked comes only from the user. With toggled, the setChecked() in refresh() could start
    // setInclude() and with it another picture.
    connect(includeBox_, &QCheckBox::clicked, this, &TasarimSeridi::setInclude);
    counter_ = new QLabel(QStringLiteral("0 / 2000"), panel_);
    counter_->setObjectName("tasarim-sayac");
    cancel_ = bandButton(QStringLiteral("Vazgeç"), "tasarim-vazgec", panel_);
    send_ = bandButton(QStringLiteral("Gönder"), "tasarim-gonder", panel_);
    connect(cancel_, &QPushButton::clicked, this, &TasarimSeridi::closePanel);
    connect(send_, &QPushButton::clicked, this, &TasarimSeridi::send);
    // The check box has a line of its own, so narrow windows keep the buttons in reach.
    p->addWidget(includeBox_);
    actions->addStretch(1);
    actions->addWidget(counter_);
    actions->addWidget(cancel_);
    actions->addWidget(send_);
    p->addLayout(actions);

    // The row holds both a picture button and a text box; refreshPreview() shows exactly one of
    // them, depending on whether there is a readable picture.
    previewRow_ = new QWidget(panel_);
    auto* previewLayout = new QHBoxLayout(previewRow_);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(12);
    previewImage_ = new QPushButton(previewRow_);
    previewImage_->setObjectName("tasarim-onizleme");
    previewImage_->setFlat(true);
    previewImage_->setCursor(Qt::PointingHandCursor);
    connect(previewImage_, &QPushButton::clicked, this, [this] {
        enlarged_ = !enlarged_;
        refreshPreview();
    });
    previewBox_ = new QLabel(previewRow_);
    previewBox_->setObjectName("tasarim-onizleme-kutu");
    previewBox_->setAlignment(Qt::AlignCenter);
    auto* captionCol = new QVBoxLayout();
    caption_ = new QLabel(previewRow_);
    caption_->setObjectName("tasarim-onizleme-aciklama");
    caption_->setWordWrap(true);
    caption_->setMaximumWidth(320);
    caption_->setMinimumWidth(120);
    renew_ = bandButton(QStringLiteral("Yenile"), "tasarim-yenile", previewRow_);
    connect(renew_, &QPushButton::clicked, this, &TasarimSeridi::takePreview);
    captionCol->addWidget(caption_);
    captionCol->addWidget(renew_, 0, Qt::AlignLeft);
    captionCol->addStretch(1);
    previewLayout->addWidget(previewImage_, 0, Qt::AlignTop);
    previewLayout->addWidget(previewBox_, 0, Qt::AlignTop);
    previewLayout->addLayout(captionCol, 1);
    previewLayout->addStretch(1);
    p->addWidget(previewRow_);

    errorLabel_ = new QLabel(panel_);
    errorLabel_->setObjectName("tasarim-hata");
    errorLabel_->setWordWrap(true);
    setRole(errorLabel_, "errorText");
    errorLabel_->setFont(bold);
    resultLabel_ = new QLabel(panel_);
    resultLabel_->setObjectName("tasarim-sonuc");
    resultLabel_->setWordWrap(true);
    resultLabel_->setFont(bold);
    p->addWidget(errorLabel_);
    p->addWidget(resultLabel_);

    heading_ = new QLabel(panel_);
    heading_->setObjectName("tasarim-oneriler-baslik");
    heading_->setFont(bold);
    p->addWidget(heading_);
    notes_ = new QVBoxLayout();
    notes_->setSpacing(2);
    p->addLayout(notes_);
    col->addWidget(panel_);
}

// The id selector keeps background and top line on the strip itself; a bare rule would be passed
// on to the child widgets too.
void TasarimSeridi::paintTheme() {
    setStyleSheet(QStringLiteral("#tasarim-seridi { background: %1; border-top: 1px solid %2; }")
                      .arg(note().band.name(), lineColor()));
    badge_->setStyleSheet(QStringLiteral("background: %1; color: %2; font-weight: 800; letter-spacing: 1px;"
                                         " padding: 2px 6px; border-radius: 4px;")
                              .arg(note().fill.name(), note().onFill.name()));
    for (QLabel* c : {screenChip_, versionChip_, systemChip_, userChip_})
        c->setStyleSheet(
            QStringLiteral("border: 1px solid %1; border-radius: 10px; padding: 1px 8px;").arg(lineColor()));
    previewBox_->setStyleSheet(QStringLiteral("border: 1px solid %1;").arg(lineColor()));
}

bool TasarimSeridi::shouldShow() const {
    const TasarimNotuRepository& repo = TasarimNotuRepository::instance();
    return repo.available() && repo.seritAcik() && !repo.bugunGizli();
}

// Brings the widgets in line with the state and can be called at any time. It stops early when the
// strip is hidden or the panel closed, so the inner parts may be stale until the next call with
// the panel open.
void TasarimSeridi::refresh() {
    const bool show = shouldShow();
    setVisible(show);
    if (!show) return;
    const QList<TasarimNotu> notes = TasarimNotuRepository::instance().ekranIcin(routeKey());
    QString invite =
        QStringLiteral("Bu ekranda bir değişiklik mi istiyorsunuz? Yazın, yazılım sağlayıcıya gider.");
    // The sentence is escaped before the span is added, so the span remains markup in the
    // rich-text label.
    invite = invite.toHtmlEscaped();
    // The number of notes is given only while the panel is closed; the open panel lists them
    // itself.
    if (!open_ && !notes.isEmpty())
        invite += QStringLiteral("<span style=\"color:%1\"> · bu ekranda %2 öneri</span>")
                      .arg(mutedColor())
                      .arg(notes.size());
    invite_->setText(invite);
    write_->setVisible(!open_);
    close_->setVisible(open_);
    styleButton(write_, true, false);
    styleButton(close_, false, false);
    styleButton(hideToday_, false, false);
    panel_->setVisible(open_);
    if (!open_) return;

    screenChip_->setText(QStringLiteral("Ekran: ") + (screenName_ ? screenName_() : QString()));
    const QString user = displayNameOfUser();
    userChip_->setText(user);
    userChip_->setVisible(!user.isEmpty());
    for (int i = 0; i < typeChips_.size(); ++i)
        styleButton(typeChips_[i], TasarimNotu::turler()[i] == tur_, true);
    const TypeText& texts = typeText(tur_);
    prompt_->setText(QString::fromUtf8(texts.prompt));
    text_->setPlaceholderText(QString::fromUtf8(texts.hint));
    includeBox_->setChecked(include_);
    includeBox_->setEnabled(!sending_);
    send_->setText(sending_ ? QStringLiteral("Kaydediliyor…") : QStringLiteral("Gönder"));
    send_->setEnabled(!sending_);
    styleButton(cancel_, false, false);
    styleButton(send_, true, false);
    refreshPreview();
    errorLabel_->setText(error_);
    errorLabel_->setVisible(!error_.isEmpty());
    resultLabel_->setText(result_.value_or(QString()));
    resultLabel_->setVisible(result_.has_value());
    refreshNotes();
}

// Three cases: a readable picture, bytes that can't be decoded as PNG, and no bytes at all, where
// the text tells a running capture from a failed one.
void TasarimSeridi::refreshPreview() {
    previewRow_->setVisible(include_);
    if (!include_) return;
    QPixmap image;
    const bool haveBytes = preview_.has_value();
    const bool readable = haveBytes && image.loadFromData(*preview_, "PNG");
    previewImage_->setVisible(readable);
    previewBox_->setVisible(!readable);
    if (readable) {
        // The picture is fitted into a square with its proportions kept. A 1600×900 window becomes
        // 240×135, the size of the text box shown in its place, or about 900×506 when enlarged.
        const int width = enlarged_ ? 900 : 240;
        const QPixmap fitted =
            image.scaled(QSize(width, width), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        previewImage_->setIcon(QIcon(fitted));
        previewImage_->setIconSize(fitted.deviceIndependentSize().toSize());
        previewImage_->setFixedSize(previewImage_->iconSize() + QSize(4, 4));
    } else if (haveBytes) {
        previewBox_->setText(QStringLiteral("Görüntü okunamadı"));
        previewBox_->setFixedSize(240, 135);
    } else {
        previewBox_->setText(taking_ ? QStringLiteral("Görüntü alınıyor…")
                                     : QStringLiteral("Görüntü alınamadı"));
        previewBox_->setFixedSize(240, 135);
    }
    caption_->setText(
        haveBytes || taking_
            ? QStringLiteral("Kaydedilecek görüntü budur: şerit hariç bütün pencere. Görüntü bu cihazdan "
                             "çıkmaz; istemezseniz kutunun işaretini kaldırın.")
            : QStringLiteral("Ekran görüntüsü alınamadı. Öneri görüntüsüz kaydedilir."));
    renew_->setText(taking_ ? QStringLiteral("Alınıyor…") : QStringLiteral("Yenile"));
    renew_->setEnabled(!taking_);
    styleButton(renew_, false, true);
}

// The labels are built anew each time. With 8 notes the heading reads "(son 5 / 8)" and the first
// five of the repository's list are shown.
void TasarimSeridi::refreshNotes() {
    clearLayout(notes_);
    const QList<TasarimNotu> notes = TasarimNotuRepository::instance().ekranIcin(routeKey());
    QString heading = QStringLiteral("Bu ekranla ilgili öneriler");
    if (notes.size() > kShownNotes) heading += QStringLiteral(" (son 5 / %1)").arg(notes.size());
    heading_->setText(heading + QLatin1Char(':'));
    if (notes.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("Bu ekran için henüz öneri yok."), panel_);
        none->setObjectName("tasarim-oneri-yok");
        notes_->addWidget(none);
        return;
    }
    for (const TasarimNotu& n : notes.mid(0, kShownNotes)) {
        auto* l = new QLabel(noteLine(n), panel_);
        l->setObjectName(QStringLiteral("tasarim-not-") + n.kod());
        l->setTextFormat(Qt::RichText);
        l->setWordWrap(true);
        notes_->addWidget(l);
    }
}

// Moving to another screen drops the old messages. An empty draft closes the panel and forgets the
// picture; a draft with text stays open and gets a picture of the new screen, since the old one no
// longer fits.
void TasarimSeridi::setRouteName(const QString& routeName) {
    if (routeName == routeName_) return;
    routeName_ = routeName;
    error_.clear();
    result_.reset();
    if (text_->toPlainText().trimmed().isEmpty()) {
        open_ = false;
        enlarged_ = false;
        preview_.reset();
        // A capture still waiting sees a different number and gives up, so it can't put back the
        // picture just dropped.
        ++request_;
        taking_ = false;
    } else if (open_ && include_) {
        takePreview();
    }
    refresh();
}

void TasarimSeridi::openPanel() {
    open_ = true;
    result_.reset();
    error_.clear();
    if (include_) takePreview();
    refresh();
    QPointer<TasarimSeridi> self(this);
    // The focus is set a little later and only if the strip is still shown by then.
    QTimer::singleShot(50, this, [self] {
        if (self && self->isVisible()) self->text_->setFocus();
    });
}

// Serves both "Kapat" and "Vazgeç". The text and the chosen type are kept, so a draft is there
// again when the panel opens.
void TasarimSeridi::closePanel() {
    ++request_;
    open_ = false;
    enlarged_ = false;
    taking_ = false;
    refresh();
}

// Unticking drops the picture at once and makes a waiting capture outdated; ticking asks for a new
// one. Both ways end in refresh(), the second through takePreview().
void TasarimSeridi::setInclude(bool include) {
    include_ = include;
    if (!include) {
        ++request_;
        preview_.reset();
        taking_ = false;
        enlarged_ = false;
        refresh();
    } else {
        takePreview();
    }
}

// Each call outdates the earlier ones. If request 4 is waiting and closePanel() raises the number
// to 5, the timer finds 4 and returns. The previous picture stays visible until the new result
// replaces it, and a failed capture replaces it with none.
void TasarimSeridi::takePreview() {
    const int request = ++request_;
    taking_ = true;
    refresh();
    QPointer<TasarimSeridi> self(this);
    ClockTimer::singleShot(kPreviewDelayMs, this, [self, request] {
        if (!self || !self->isVisible() || self->request_ != request) return;
        std::optional<QByteArray> shot;
        try {
            // An unset callback or an exception leaves the shot empty, which is treated as having
            // no picture, not as an error.
            if (self->capture_) shot = self->capture_();
        } catch (const std::exception& e) {
            qInfo().noquote() << QStringLiteral("Ekran görüntüsü alınamadı: ") + userText(e);
        }
        // The callback is supplied from outside, so the strip's existence and the request number
        // are checked again before its members are changed.
        if (!self || !self->isVisible() || self->request_ != request) return;
        self->preview_ = shot;
        self->taking_ = false;
        self->refresh();
    });
}

void TasarimSeridi::send() {
    // Ctrl+Enter reaches this method without the button, so disabling the button isn't enough to
    // stop a second send.
    if (sending_) return;
    const QString text = text_->toPlainText().trimmed();
    // Measured after trimming: "  abc  " has 3 characters and is refused. The text stays and the
    // field gets the focus.
    if (text.size() < 5) {
        error_ = QStringLiteral("En az 5 karakter yazın.");
        refresh();
        text_->setFocus();
        return;
    }
    const QSize size = window()->size();
    error_.clear();
    result_.reset();
    sending_ = true;
    refresh();
    QString ending;
    try {
        std::optional<QByteArray> shot;
        if (include_) {
            // The picture the user saw in the preview is the one stored. Only when there is none
            // is one more capture tried, and its failure doesn't stop the note.
            shot = preview_;
            if (!shot) {
                try {
                    if (capture_) shot = capture_();
                } catch (const std::exception& e) {
                    // The note goes without a picture; the ending below says so.
                    qInfo().noquote() << QStringLiteral("Ekran görüntüsü alınamadı: ") + userText(e);
                }
            }
            if (!shot) ending = QStringLiteral(" Ekran görüntüsü alınamadı; öneri görüntüsüz kaydedildi.");
        }
        TasarimNotuRepository::Yeni yeni;
        yeni.ekran = screenName_ ? screenName_() : QString();
        yeni.goruntu = shot;
        const QString user = displayNameOfUser();
        // Without a login the field stays unset, which differs from an empty name.
        if (AuthController::instance().currentUser()) yeni.kullanici = user;
        yeni.metin = text;
        yeni.pencere = QStringLiteral("%1×%2").arg(size.width()).arg(size.height());
        yeni.rota = routeKey();
        yeni.tur = tur_;
        const TasarimNotu note = TasarimNotuRepository::instance().ekle(yeni);
        // The picture may have been given but not written; the message then says so.
        if (shot && !shot->isEmpty() && !note.goruntuVar)
            ending = QStringLiteral(" Ekran görüntüsü alınamadı; öneri görüntüsüz kaydedildi.");
        // The draft is cleared only once ekle() has returned. If it throws, text and preview
        // remain and the user can send again.
        text_->clear();
        result_ = note.kod() +
                  QStringLiteral(
                      " kaydedildi — bu cihazda; Ayarlar › Tasarım Geri Bildirimleri'nden görülür ve iş "
                      "listesine alınır.") +
                  ending;
        preview_.reset();
        enlarged_ = false;
    } catch (const std::exception& e) {
        // Removes one leading word with its colon from the message, so "Error: disk dolu" is shown
        // as "disk dolu".
        static const QRegularExpression prefix(QStringLiteral("^\\w+: "));
        error_ = userText(e).replace(prefix, QString());
    }
    // Reached after success and after a caught error alike, so the controls locked by sending_ are
    // freed in both cases.
    sending_ = false;
    refresh();
}

// Enter, on the main keys or the keypad, sends when held with Ctrl or Meta; returning true keeps
// the line break out of the text. Enter alone passes through and starts a new line. On macOS Qt
// reports Command as Control and the Control key as Meta, so either works there.
bool TasarimSeridi::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
            send();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace davo
