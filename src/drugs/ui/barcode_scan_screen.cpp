/*
 * Turns a barcode, typed by hand or sent by a scanner that acts as a keyboard, into the matching
 * product's detail screen. Enter in the field and the search button run the same lookup, which
 * reads and empties the field, asks the drug repository, and then either pushes a screen on the
 * navigator or shows the error line. The constructor has the repository loaded before a lookup can
 * run.
 */
#include "drugs/ui/barcode_scan_screen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/badge_service.h"
#include "drugs/paid_drug_repository.h"
#include "drugs/ui/drug_card_kit.h"
#include "drugs/ui/paid_drug_detail_screen.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/themed_icon.h"

namespace davo {

namespace {
constexpr char16_t kGroupSeparator = 0x1D;
}

// QLineEdit ignores control characters that arrive as key presses, so the separator is put in with
// insert, at the cursor. The early return keeps the base class from handling the same key again.
void ScannerField::keyPressEvent(QKeyEvent* event) {
    if (event->text() == QString(QChar(kGroupSeparator))) {
        insert(event->text());
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

BarcodeScanScreen::BarcodeScanScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("barcode-scan-screen");
    recordBadge(BadgeAction::useTool, QStringLiteral("barkod"));
    PaidDrugRepository::instance().ensureLoaded();

    QVBoxLayout* col = ScreenPage::fill(this, QStringLiteral("Barkod Okut"), 640);
    col->setSpacing(14);
    QLabel* icon = kit::iconLabel(this, QStringLiteral("qr_code_scanner"), Ink::Primary, 72);
    col->addWidget(icon, 0, Qt::AlignHCenter);

    auto* caption = new QLabel(QStringLiteral("Barkod (USB okuyucuyla okutun ya da yazın)"), this);
    col->addWidget(caption);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    field_ = new ScannerField(this);
    field_->setObjectName("barcode-input");
    field_->setAccessibleName(caption->text());
    field_->setInputMethodHints(Qt::ImhPreferNumbers);
    field_->setMinimumHeight(40);
    caption->setBuddy(field_);
    row->addWidget(field_, 1);
    auto* search = new QToolButton(this);
    search->setObjectName("barcode-search");
    search->setToolTip(QStringLiteral("Ara"));
    setThemedIcon(search, QStringLiteral("search"), Ink::Primary, 22);
    row->addWidget(search);
    col->addLayout(row);

    col->addWidget(
        bodyText(QStringLiteral("EAN-13 barkod ve İTS karekodu (GS1) tanınır. USB barkod okuyucu klavye gibi "
                                "yazar; okutunca ilaç kartı açılır."),
                 this));
    error_ = drugText(QString(), this, 14, QFont::Bold, currentTheme().scheme.error);
    error_->setObjectName("barcode-error");
    error_->setWordWrap(true);
    error_->hide();
    col->addWidget(error_);
    col->addStretch(1);

    connect(field_, &QLineEdit::returnPressed, this, &BarcodeScanScreen::lookup);
    connect(search, &QToolButton::clicked, this, &BarcodeScanScreen::lookup);
    whenThemeChanges(this, [this] { setTextColor(error_, currentTheme().scheme.error); });
}

QString BarcodeScanScreen::errorText() const {
    // isHidden asks about the label itself, so the message is returned even while the whole screen
    // is not on display.
    return error_->isHidden() ? QString() : error_->text();
}

void BarcodeScanScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Focus is set once the event loop runs again, after the show event is done; with the field as
    // context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, field_, [f = field_] { f->setFocus(Qt::OtherFocusReason); });
}

void BarcodeScanScreen::lookup() {
    const QString code = field_->text().trimmed();
    if (code.isEmpty()) return;
    const std::optional<PaidDrug> drug = PaidDrugRepository::instance().lookupBarcode(code);
    // The code is already copied, so the field is emptied on both outcomes; otherwise the next
    // scan would be added to this one.
    field_->clear();
    if (!drug) {
        error_->setText(QStringLiteral("\"") + code +
                        QStringLiteral("\" barkodu İlaç Veritabanı'nda bulunamadı."));
        error_->show();
        field_->setFocus(Qt::OtherFocusReason);
        return;
    }
    error_->clear();
    error_->hide();
    if (Navigator* nav = Navigator::of(this)) nav->push(new PaidDrugDetailScreen(*drug));
}

}  // namespace davo
