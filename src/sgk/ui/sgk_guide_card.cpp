/*
 * Tells the user what to do next in the SGK reconciliation and, when unfolded, explains the whole
 * procedure in numbered steps. sgkNextStep picks one step from four counts, and the constructor
 * stores the result in step_ and builds all widgets from it, the folded explanation included. A
 * click on the head or on the arrow button goes through toggle, which flips open_, shows or hides
 * the explanation and repaints. paint sets everything that depends on the theme, on step_ or on
 * open_. The counts are read only at construction, so new counts need a new card.
 */
#include "sgk/ui/sgk_guide_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "sgk/ui/sgk_form_parts.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"

namespace davo {

// The checks follow the order of the work, and the first that applies wins, because a later step
// makes no sense before the earlier ones are done. With 5 invoices, no payments and 2 invoices
// needing Medula, the answer is still to fetch the bank statement; once payments exist, the same
// counts give the Medula step with "2" in its title. None means that nothing is left to do.
std::optional<SgkNextStep> sgkNextStep(int invoiceCount, int paymentCount, int needingMedulaCount,
                                       int unbalancedCount) {
    if (invoiceCount == 0)
        return SgkNextStep{QStringLiteral("download"), QStringLiteral("Faturalarınızı indirin"),
                           QStringLiteral("e-Fatura portalınızdan SGK faturalarının PDF'ini bilgisayara "
                                          "indirin. Tek dosyada birden çok fatura olabilir; hepsi birden "
                                          "okunur.")};
    if (paymentCount == 0)
        return SgkNextStep{QStringLiteral("account_balance"), QStringLiteral("Banka ekstrenizi indirin"),
                           QStringLiteral("SGK ödemelerinin göründüğü hesabın ekstresini PDF olarak indirin. "
                                          "Havale açıklamasındaki fatura numarasıyla ödemeler kendiliğinden "
                                          "eşleşir.")};
    // Comes before the differences: for these invoices it can't yet be told whether the amount
    // paid is right.
    if (needingMedulaCount > 0)
        return SgkNextStep{
            QStringLiteral("help"),
            QStringLiteral("%1 fatura için Medula detayı gerekiyor").arg(needingMedulaCount),
            QStringLiteral(
                "Bu faturalara ödeme gelmiş ama tutarın doğru olup olmadığı fatura PDF'inden "
                "anlaşılamıyor: katılım payının elden/aylıktan ayrımı yalnız Medula'da var. İlgili "
                "faturaya dokunup açılan forma girin.")};
    if (unbalancedCount > 0)
        return SgkNextStep{QStringLiteral("error"),
                           QStringLiteral("%1 faturada fark var").arg(unbalancedCount),
                           QStringLiteral("Beklenen tutarla gelen tutar tutmuyor. Medula'da o faturanın "
                                          "kesinti listesine bakın: vergi borcu mahsubu, reçete kesintisi ya "
                                          "da iade olabilir.")};
    return std::nullopt;
}

namespace {

// Plain UTF-8 literals, turned into QString only when a row is built, so the table needs no work
// at program start.
struct Step {
    const char* title;
    const char* text;
};

// The order here is the numbering on screen: the constructor counts while it walks the table, so a
// step inserted in the middle renumbers those after it.
const Step kSteps[] = {
    {"Fatura PDF'i",
     "e-Fatura portalından indirin. Fatura numarası, dönem, grup, reçete adedi ve tutarların tamamı "
     "buradan okunur."},
    {"Banka ekstresi",
     "SGK havaleleri fatura numarası taşır, kendiliğinden eşleşir. Ay sonu katılım payı ödemeleri "
     "numarasızdır; onları dönem dönem siz işaretlersiniz."},
    {"Medula detayı — yalnız gerekirse",
     "Medula toplu dışa aktarma vermiyor, her fatura tek tek açılıyor. Bu yüzden yalnız farkı kapanmayan "
     "faturada girin. Girmeniz gereken: katılım payının elden/aylıktan ayrımı ve \"Son Ödenecek Tutar\"."},
    {"Vergi kesintiniz var mı?",
     "Kurum ödeme öncesi vergi borcu sorgular ve varsa mahsup eder. Medula'daki \"Muhasebe Kesinti "
     "Listesi\"nde görünür; Medula formunda kesinti bölümüne girin."},
};

QLabel* wrapped(const QString& text, QWidget* parent, const QString& key) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// One numbered step: the number on a small filled circle, a bold title and its text.
QWidget* stepRow(int number, const Step& step, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("sgk-rehber-adim-%1").arg(number));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* badge = new QLabel(QString::number(number), row);
    badge->setAlignment(Qt::AlignCenter);
    // The side of 22 goes with the radius of 11 in the style sheet below: half the side makes the
    // square a circle. A change to one needs the other changed too.
    badge->setFixedSize(22, 22);
    setRelativeFont(badge, {0.85, QFont::Bold});
    auto paintBadge = [badge] {
        const ColorScheme& s = currentTheme().scheme;
        badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 11px;")
                                 .arg(s.primary.name(), s.onPrimary.name()));
    };
    paintBadge();
    // Each badge looks after its own colours, as the card's paint does not reach into the step
    // rows.
    whenThemeChanges(badge, paintBadge);
    layout->addWidget(badge, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout();
    col->setSpacing(2);
    // Title and text have the same object names in each step; what tells them apart is the row
    // around them, such as "sgk-rehber-adim-2".
    QLabel* title = wrapped(QString::fromUtf8(step.title), row, QStringLiteral("sgk-rehber-adim-baslik"));
    setRelativeFont(title, {1.0, QFont::Bold});
    col->addWidget(title);
    col->addWidget(wrapped(QString::fromUtf8(step.text), row, QStringLiteral("sgk-rehber-adim-metin")));
    layout->addLayout(col, 1);
    return row;
}

}  // namespace

SgkGuideCard::SgkGuideCard(int invoiceCount, int paymentCount, int needingMedulaCount, int unbalancedCount,
                           QWidget* parent)
    : QFrame(parent), step_(sgkNextStep(invoiceCount, paymentCount, needingMedulaCount, unbalancedCount)) {
    // The style sheet in paint selects the card by this name, so the two have to stay the same.
    setObjectName("sgk-rehber");
    setAttribute(Qt::WA_StyledBackground);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 8, 12);
    col->setSpacing(10);

    head_ = new QWidget(this);
    head_->setObjectName("sgk-rehber-bas");
    head_->setCursor(Qt::PointingHandCursor);
    // The head is a plain widget without a clicked signal, so its mouse events are watched here.
    // The labels in it don't handle the mouse, and a click on the text passes up to the head.
    head_->installEventFilter(this);
    auto* row = new QHBoxLayout(head_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    icon_ = new QLabel(head_);
    icon_->setObjectName("sgk-rehber-ikon");
    row->addWidget(icon_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    // Without a step the card stays visible and says that all is in order, rather than
    // disappearing.
    title_ = wrapped(step_ ? step_->title : QStringLiteral("Her şey yerinde"), head_,
                     QStringLiteral("sgk-rehber-baslik"));
    setRelativeFont(title_, {1.0, QFont::Bold});
    text_ = wrapped(step_ ? step_->text : QStringLiteral("Faturalar, ödemeler ve mutabakat güncel."), head_,
                    QStringLiteral("sgk-rehber-metin"));
    texts->addWidget(title_);
    texts->addWidget(text_);
    row->addLayout(texts, 1);
    fold_ = new QToolButton(head_);
    fold_->setObjectName("sgk-rehber-ac");
    fold_->setAutoRaise(true);
    fold_->setIconSize(QSize(22, 22));
    connect(fold_, &QToolButton::clicked, this, &SgkGuideCard::toggle);
    row->addWidget(fold_, 0, Qt::AlignTop);
    col->addWidget(head_);

    explanation_ = new QWidget(this);
    explanation_->setObjectName("sgk-rehber-aciklama");
    auto* steps = new QVBoxLayout(explanation_);
    steps->setContentsMargins(0, 0, 6, 0);
    steps->setSpacing(10);
    steps->addWidget(kit::divider(explanation_));
    int number = 0;
    // The number is raised before use, so the first step gets 1.
    for (const Step& step : kSteps) steps->addWidget(stepRow(++number, step, explanation_));
    QLabel* closing = sgkMutedText(
        QStringLiteral(
            "İade edilen reçete tutarı kayıp değildir: iade tamamlanınca ayrıca ödenir. Kurum "
            "incelemeyi bitirmeden ödediyse tutar avanstır; sonradan kesinti çıkarsa yasal faiziyle "
            "geri alınır."),
        explanation_, 0.85);
    closing->setObjectName("sgk-rehber-not");
    steps->addWidget(closing);
    // The explanation starts folded; toggle is what brings it up.
    explanation_->hide();
    col->addWidget(explanation_);

    // Comes last because paint uses the icon, both texts and the arrow button, all of which must
    // exist by then.
    paint();
    whenThemeChanges(this, [this] { paint(); });
}

void SgkGuideCard::toggle() {
    // The flag changes first, since both the visibility and the arrow drawn by paint are taken
    // from it.
    open_ = !open_;
    explanation_->setVisible(open_);
    paint();
}

bool SgkGuideCard::eventFilter(QObject* watched, QEvent* event) {
    // Acts on the release of the left button only. The arrow button handles its own mouse events,
    // so a click on it reaches toggle through its signal and not a second time through here. The
    // explanation lies outside the head, so clicks in it don't fold the card.
    if (watched == head_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        toggle();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void SgkGuideCard::paint() {
    const AppTheme& t = currentTheme();
    const ColorScheme& s = t.scheme;
    const QColor background = step_ ? s.primaryContainer : s.surfaceContainerLow;
    // The selector names the card because its labels are QFrames as well; a bare QFrame rule would
    // paint the background and round corners on each of them.
    setStyleSheet(
        QStringLiteral("QFrame#sgk-rehber { background: %1; border-radius: 16px; }").arg(background.name()));
    const QString iconName = step_ ? step_->icon : QStringLiteral("check_circle");
    const QColor iconColor = step_ ? s.primary : currentTheme().status.ok;
    // A pixmap can't be asked for its icon or colour, so both are also kept as properties on the
    // label.
    icon_->setProperty("iconName", iconName);
    icon_->setProperty("iconColor", iconColor);
    icon_->setPixmap(MaterialIcons::pixmap(iconName, iconColor, 28, devicePixelRatioF()));
    // The text colour follows the same test as the background, so each surface gets the text
    // colour that belongs to it; change the two together.
    const QColor fg = step_ ? s.onPrimaryContainer : s.onSurface;
    kit::setTextColor(title_, fg);
    kit::setTextColor(text_, fg);
    // The arrow and its tooltip name what the next click does: while open it points up and offers
    // to close.
    fold_->setIcon(MaterialIcons::icon(open_ ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                       s.onSurfaceVariant, 22));
    fold_->setToolTip(open_ ? QStringLiteral("Kapat") : QStringLiteral("Nasıl çalışır?"));
}

}  // namespace davo
