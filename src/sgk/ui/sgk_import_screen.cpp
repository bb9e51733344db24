/*
 * Compares SGK invoices and bank transfers with the stored records and writes the differences once
 * the user confirms. Data enters either through the constructor or through pickAndParse(), which
 * reads a file on a worker; both routes fill invoices_ and payments_ and end in
 * previewAgainstStore(). build() draws the whole screen from the member state, so a change to
 * busy_, error_, source_ or preview_ becomes visible only when build() runs again, usually through
 * setBusy(). apply() walks the rows of preview_ and not the parsed lists, so the preview has to
 * match what was read last.
 */
#include "sgk/ui/sgk_import_screen.h"

#include <qcoro/qcorofuture.h>

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include "core/user_text.h"
#include "sgk/sgk_import_file.h"
#include "sgk/ui/sgk_form_parts.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/money_format.h"
#include "utils/pdf_text.h"
#include "utils/platform/pick_single_file.h"
#include "utils/run_heavy.h"
#include "utils/tr_date.h"
#include "utils/xlsx_book.h"

namespace davo {

namespace {

// Transfers listed one by one; the rest are counted in a closing line.
constexpr int kShownPayments = 40;

const QString kTitlePick = QStringLiteral("PDF'ten İçe Aktar");
const QString kTitleConfirm = QStringLiteral("Aktarımı Onayla");

// The chosen file's bytes, read on the worker.
SgkImportRead readPicked(PickedFile file) {
    // A picked file carries either its bytes or a path, and bytes win when both are present. With
    // neither, the path becomes an empty string, the open fails and the exception below is thrown.
    // It runs away from the window's thread, so it must not touch any widget; it reports trouble
    // by throwing.
    QByteArray bytes;
    if (file.data) {
        bytes = *file.data;
    } else {
        QFile f(file.path.value_or(QString()));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("%1 okunamadı: %2").arg(file.name, f.errorString()).toStdString());
        bytes = f.readAll();
    }
    return readSgkImportFile({file.name, bytes});
}

// The skip case leaves the switch instead of returning, so the closing return serves it and any
// value outside the enum. Without a default branch, a compiler can warn when a new action is added
// and not handled here; actionColor() is built the same way and should change together with this.
QString actionWord(SgkImportAction action) {
    switch (action) {
        case SgkImportAction::add:
            return QStringLiteral("yeni");
        case SgkImportAction::update:
            return QStringLiteral("güncellenecek");
        case SgkImportAction::skip:
            break;
    }
    return QStringLiteral("aynı");
}

QColor actionColor(SgkImportAction action) {
    switch (action) {
        case SgkImportAction::add:
            return currentTheme().status.ok;
        case SgkImportAction::update:
            return currentTheme().status.warn;
        case SgkImportAction::skip:
            break;
    }
    return currentTheme().mutedText;
}

// "Yeni fatura  3": one line of the summary, shown only for a count above 0.
void summaryLine(QVBoxLayout* col, QWidget* box, const QString& key, const QString& label, int count,
                 const QColor& color) {
    // Returning before anything is added keeps the layout's item count at zero, and build() relies
    // on that count to decide whether the summary card is worth showing.
    if (count <= 0) return;
    auto* row = new QHBoxLayout();
    row->addWidget(sgkLabel(label, box, key + "-etiket", 1.0, -1, color), 1);
    row->addWidget(sgkLabel(QString::number(count), box, key, 1.0, QFont::Bold, color));
    col->addLayout(row);
}

// The index goes into the object names, so row 0 becomes "sgk-import-fatura-0" with children such
// as "sgk-import-fatura-0-no". The names stay unique within one build, but the same invoice may
// get another index after the next preview.
QWidget* invoiceRow(const SgkInvoiceImportRow& row, int index, QWidget* parent) {
    const QString key = QStringLiteral("sgk-import-fatura-%1").arg(index);
    QFrame* card = sgkCard(key, parent);
    auto* line = new QHBoxLayout();
    line->setSpacing(12);
    auto* left = new QVBoxLayout();
    left->setSpacing(2);
    left->addWidget(sgkLabel(row.parsed.invoiceNo, card, key + "-no", 1.0, QFont::DemiBold));
    // An invoice whose period could not be read shows "?" in its place, so with 120 prescriptions
    // the line starts with "? · " and ends with "120 reçete".
    QLabel* detail = sgkMutedText(
        row.parsed.period.value_or(QStringLiteral("?")) + QStringLiteral(" · ") + row.parsed.groupText +
            QStringLiteral(" · ") + QString::number(row.parsed.prescriptionCount) + QStringLiteral(" reçete"),
        card, 0.85);
    detail->setObjectName(key + "-ayrinti");
    detail->setWordWrap(true);
    left->addWidget(detail);
    line->addLayout(left, 1);
    auto* right = new QVBoxLayout();
    right->setSpacing(2);
    right->addWidget(
        sgkLabel(formatMoneyDisplay(row.parsed.totalPayable), card, key + "-tutar", 1.0, QFont::Bold), 0,
        Qt::AlignRight);
    right->addWidget(sgkLabel(actionWord(row.action), card, key + "-islem", 0.85, QFont::DemiBold,
                              actionColor(row.action)),
                     0, Qt::AlignRight);
    line->addLayout(right);
    // The cast is unchecked: it holds only as long as sgkCard() gives its card a QVBoxLayout. The
    // other rows and cards of this screen depend on the same thing.
    static_cast<QVBoxLayout*>(card->layout())->addLayout(line);
    return card;
}

QWidget* paymentRow(const SgkPaymentImportRow& row, int index, QWidget* parent) {
    const QString key = QStringLiteral("sgk-import-odeme-%1").arg(index);
    // A transfer that will be skipped is greyed and marked "zaten var" instead of getting an
    // action word as invoices do. An invalid QColor() is passed for the others, which leaves the
    // colour choice to sgkLabel().
    const bool skipped = row.action == SgkImportAction::skip;
    const QColor muted = currentTheme().mutedText;
    QFrame* card = sgkCard(key, parent);
    auto* line = new QHBoxLayout();
    line->setSpacing(12);
    QString text = formatDateShort(row.parsed.date) + QStringLiteral(" · ") +
                   row.parsed.invoiceNo.value_or(QStringLiteral("fatura no yok"));
    // The text grows by optional parts. A new transfer without invoice number but with receipt 771
    // reads as date, "fatura no yok", "dekont 771"; a skipped one gets "zaten var" at the end.
    if (row.parsed.receiptNo) text += QStringLiteral(" · dekont ") + *row.parsed.receiptNo;
    if (skipped) text += QStringLiteral(" · zaten var");
    QLabel* label = sgkLabel(text, card, key + "-metin", 0.95, -1, skipped ? muted : QColor());
    label->setWordWrap(true);
    line->addWidget(label, 1);
    line->addWidget(sgkLabel(formatMoneyDisplay(row.parsed.amount), card, key + "-tutar", 0.95,
                             QFont::DemiBold, skipped ? muted : QColor()));
    static_cast<QVBoxLayout*>(card->layout())->addLayout(line);
    // The statement's own description is kept out of the row to save room and can be read by
    // hovering over the card.
    card->setToolTip(row.parsed.description);
    return card;
}

}  // namespace

// An engaged optional selects the confirm mode even when its list is empty, because withInvoices_
// looks only at whether a value was passed. The mode is const and decides the title, whether the
// file picker is drawn and how the source line reads.
SgkImportScreen::SgkImportScreen(std::optional<QList<ParsedInvoice>> parsedInvoices,
                                 const QString& sourceLabel, QWidget* parent)
    : QWidget(parent), withInvoices_(parsedInvoices.has_value()) {
    setObjectName("sgk-import-screen");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* page = new ScreenPage(withInvoices_ ? kTitleConfirm : kTitlePick, this, 16, 760);
    outer->addWidget(page, 1);
    column_ = page->column();
    column_->setSpacing(10);

    // The apply button stays in sight below however long the preview grows.
    auto* bar = new QWidget(this);
    bar->setObjectName("sgk-import-alt");
    QVBoxLayout* barCol = centredColumn(bar, 760, 12);
    // The button sits outside column_, so clearLayout() in build() does not remove it. It has to
    // exist before the first build(), which sets its text, icon and enabled state.
    apply_ = new QPushButton(bar);
    apply_->setObjectName("aktar");
    setRole(apply_, "filled");
    apply_->setMinimumHeight(44);
    connect(apply_, &QPushButton::clicked, this, &SgkImportScreen::apply);
    barCol->addWidget(apply_);
    outer->addWidget(bar);

    if (withInvoices_) {
        source_ = sourceLabel;
        invoices_ = std::move(*parsedInvoices);
        // A store that cannot be read must not throw out of the constructor. The screen still
        // opens, with the error box and, since preview_ stays empty, a disabled apply button.
        try {
            previewAgainstStore();
        } catch (const std::exception& e) {
            error_ = userText(e);
        }
    }
    // Colours and pixmaps are fixed into the widgets when they are made, so a theme change needs a
    // full rebuild and not just a repaint.
    whenThemeChanges(this, [this] { build(); });
    build();
}

void SgkImportScreen::previewAgainstStore() {
    QList<SgkPayment> storedPayments;
    QSet<QString> receipts;
    // Stored payments and their receipt numbers are loaded only when transfers were read; a run
    // with invoices alone, such as the confirm mode, skips that query. Empty receipt numbers are
    // left out of the set, otherwise all transfers lacking one would look like the same receipt.
    if (!payments_.isEmpty()) {
        storedPayments = repo_.payments();
        for (const SgkPayment& p : storedPayments)
            if (p.receiptNo && !p.receiptNo->isEmpty()) receipts.insert(*p.receiptNo);
    }
    // preview_ is assigned only after the store reads and the comparison have succeeded. If one of
    // them throws, the previous preview is still in place, and each caller decides whether to keep
    // or drop it.
    preview_ = buildSgkImportPreview(repo_.invoices(), invoices_, payments_, receipts, storedPayments);
}

// Setting the flag and rebuilding belong together: the pick button, the progress bar and the apply
// button all read busy_ in build().
void SgkImportScreen::setBusy(bool busy) {
    busy_ = busy;
    build();
}

void SgkImportScreen::build() {
    // Everything in the column is thrown away and made anew, so no pointer to a widget created
    // below may be kept across calls. What has to survive a rebuild belongs in a member.
    clearLayout(column_);
    QWidget* host = column_->parentWidget();
    const AppTheme& theme = currentTheme();

    if (!withInvoices_) {
        QFrame* card = sgkCard(QStringLiteral("sgk-import-bilgi"), host);
        auto* head = new QHBoxLayout();
        head->setSpacing(10);
        auto* icon = new QLabel(card);
        icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("picture_as_pdf"), theme.scheme.primary, 24,
                                              devicePixelRatioF()));
        head->addWidget(icon);
        head->addWidget(sgkLabel(QStringLiteral("Hangi dosyalar?"), card, QString(), 1.05, QFont::Bold), 1);
        auto* col = static_cast<QVBoxLayout*>(card->layout());
        col->addLayout(head);
        QLabel* lines = sgkLabel(
            QStringLiteral("• SGK fatura PDF'i — dönemin bütün faturaları tek dosyada olabilir.\n"
                           "• Banka ekstresi PDF'i — SGK'dan gelen havaleler alınır, ötekilere dokunulmaz.\n"
                           "• Fatura listesi (Excel .xlsx ya da CSV) — e-fatura portalından indirdiğiniz "
                           "dosyayı doğrudan seçebilirsiniz. Eski biçim .xls için Excel'de \"CSV olarak "
                           "kaydet\" gerekir.\n\n"
                           "Dosya okunduktan sonra ne yapılacağı gösterilir; siz onaylamadan hiçbir şey "
                           "kaydedilmez."),
            card, QStringLiteral("sgk-import-bilgi-metin"), 0.95);
        lines->setWordWrap(true);
        col->addWidget(lines);
        column_->addWidget(card);

        // busy_ also covers saving, but apply() runs only with a preview, so "Okunuyor…" does not
        // appear then. Picking a second file while an older preview is on screen keeps the normal
        // caption too, with the button disabled.
        auto* pick = new QPushButton(busy_ && !preview_ ? QStringLiteral("Okunuyor…")
                                                        : QStringLiteral("Dosya seç (PDF, Excel veya CSV)"),
                                     host);
        pick->setObjectName("pdf-sec");
        setRole(pick, "outlined");
        pick->setIcon(MaterialIcons::icon(QStringLiteral("folder_open"), theme.scheme.primary, 18));
        pick->setEnabled(!busy_);
        pick->setMinimumHeight(40);
        connect(pick, &QPushButton::clicked, this, [this] { pickAndParse(); });
        column_->addWidget(pick);
        if (busy_) {
            auto* progress = new QProgressBar(host);
            progress->setObjectName("sgk-import-ilerleme");
            // A range of 0 to 0 puts QProgressBar into its indeterminate mode, as the worker
            // reports no progress to show.
            progress->setRange(0, 0);
            progress->setTextVisible(false);
            progress->setMaximumHeight(4);
            column_->addWidget(progress);
        }
    }

    if (source_) {
        QLabel* source =
            sgkMutedText(withInvoices_ ? QStringLiteral("Kaynak: ") + *source_ : *source_, host, 0.85);
        source->setObjectName("sgk-import-kaynak");
        source->setWordWrap(true);
        column_->addWidget(source);
    }

    if (error_) {
        auto* box = new QFrame(host);
        box->setObjectName("sgk-import-hata");
        box->setAttribute(Qt::WA_StyledBackground);
        // The rule is bound to the object name so that the background and rounded corners stay on
        // the box and are not inherited by the label, which is a QFrame as well.
        box->setStyleSheet(QStringLiteral("QFrame#sgk-import-hata { background: %1; border-radius: 10px; }")
                               .arg(theme.scheme.errorContainer.name()));
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(14, 10, 14, 10);
        QLabel* text = sgkLabel(*error_, box, QStringLiteral("sgk-import-hata-metin"), 0.95, -1,
                                theme.scheme.onErrorContainer);
        text->setWordWrap(true);
        col->addWidget(text);
        column_->addWidget(box);
    }

    if (preview_) {
        QFrame* summary = sgkCard(QStringLiteral("sgk-import-ozet"), host);
        auto* col = static_cast<QVBoxLayout*>(summary->layout());
        summaryLine(col, summary, QStringLiteral("ozet-yeni-fatura"), QStringLiteral("Yeni fatura"),
                    preview_->invoicesToAdd(), currentTheme().status.ok);
        summaryLine(col, summary, QStringLiteral("ozet-guncellenecek-fatura"),
                    QStringLiteral("Güncellenecek fatura"), preview_->invoicesToUpdate(),
                    currentTheme().status.warn);
        summaryLine(col, summary, QStringLiteral("ozet-yeni-hareket"), QStringLiteral("Yeni banka hareketi"),
                    preview_->paymentsToAdd(), currentTheme().status.ok);
        summaryLine(col, summary, QStringLiteral("ozet-atlanacak"), QStringLiteral("Zaten var, atlanacak"),
                    preview_->paymentsSkipped(), theme.mutedText);
        // With nothing to count (every invoice unchanged) the box would be an empty strip.
        if (col->count() > 0)
            column_->addWidget(summary);
        else
            delete summary;

        if (!preview_->invoiceRows.isEmpty()) {
            column_->addSpacing(8);
            column_->addWidget(kit::heading(QStringLiteral("Faturalar"), host, 1.05,
                                            QStringLiteral("sgk-import-faturalar")));
            for (int i = 0; i < preview_->invoiceRows.size(); ++i)
                column_->addWidget(invoiceRow(preview_->invoiceRows[i], i, host));
        }
        if (!preview_->paymentRows.isEmpty()) {
            column_->addSpacing(8);
            column_->addWidget(kit::heading(QStringLiteral("Banka hareketleri"), host, 1.05,
                                            QStringLiteral("sgk-import-hareketler")));
            // The limit only concerns drawing. With 55 transfers, 40 rows are built and the
            // closing line says "… ve 15 hareket daha", yet apply() goes through all 55. With
            // exactly 40 there is no closing line.
            const int shown = std::min<int>(kShownPayments, preview_->paymentRows.size());
            for (int i = 0; i < shown; ++i) column_->addWidget(paymentRow(preview_->paymentRows[i], i, host));
            if (preview_->paymentRows.size() > kShownPayments) {
                QLabel* more = sgkMutedText(
                    QStringLiteral("… ve %1 hareket daha").arg(preview_->paymentRows.size() - kShownPayments),
                    host, 0.9);
                more->setObjectName("sgk-import-diger-hareketler");
                column_->addWidget(more);
            }
        }
    }
    column_->addStretch(1);

    // No preview and a preview without changes both give 0, which disables the button and changes
    // its caption. With 12 changes it reads "12 kaydı aktar".
    const int changes = preview_ ? preview_->changeCount() : 0;
    apply_->setText(changes > 0 ? QStringLiteral("%1 kaydı aktar").arg(changes)
                                : QStringLiteral("Aktarılacak yeni kayıt yok"));
    apply_->setEnabled(!busy_ && changes > 0);
    apply_->setIcon(MaterialIcons::icon(QStringLiteral("done"), theme.scheme.onPrimary, 18));
}

QCoro::Task<void> SgkImportScreen::pickAndParse() {
    if (busy_) co_return;
    // The screen can be destroyed while the file dialog is open or the worker is reading. After
    // each of these points self has to be checked before any member is touched, or the coroutine
    // would write into a deleted object.
    QPointer<SgkImportScreen> self(this);
    error_.reset();
    setBusy(true);
    std::optional<PickedFile> file;
    try {
        FilePickOptions options;
        options.type = FilePickType::custom;
        options.allowedExtensions = {QStringLiteral("pdf"), QStringLiteral("csv"), QStringLiteral("xlsx")};
        file = pickSingleFile(options);
    } catch (const std::exception& e) {
        if (!self) co_return;
        error_ = QStringLiteral("Dosya seçilemedi: ") + userText(e);
        setBusy(false);
        Q_EMIT readFinished();
        co_return;
    }
    if (!self) co_return;
    // Cancelling the dialog is no error: the preview and source of an earlier pick stay as they
    // were, and only the old error text is gone.
    if (!file) {
        setBusy(false);
        Q_EMIT readFinished();
        co_return;
    }
    const QString name = file->name;
    // Dozens of pages take a while to read; a worker keeps the window painting.
    QFuture<SgkImportRead> reading = runHeavy(&readPicked, *file, true);
    std::optional<SgkImportRead> read;
    try {
        // Handlers are tried in order, so the two specific types come before std::exception to
        // keep their own message. None of them returns; a failed read leaves read empty, and the
        // code goes on to the common ending with any older preview still shown.
        read = co_await reading;
    } catch (const PdfTextException& e) {
        if (self) error_ = e.message();
    } catch (const XlsxException& e) {
        if (self) error_ = e.message();
    } catch (const std::exception& e) {
        if (self) error_ = userText(e);
    }
    if (!self) co_return;
    if (read) {
        source_ = name;
        // A readable file with no records clears the earlier lists and preview, so that apply()
        // cannot store rows from the previous file under the new file's name.
        if (read->invoices.isEmpty() && read->payments.isEmpty()) {
            preview_.reset();
            invoices_.clear();
            payments_.clear();
            error_ = sgkNothingReadMessage(read->kind);
        } else {
            // The new lists replace the old ones, so a second pick does not add to the first.
            invoices_ = std::move(read->invoices);
            payments_ = std::move(read->payments);
            try {
                previewAgainstStore();
            } catch (const std::exception& e) {
                // The old preview was built from the previous file and would no longer match
                // invoices_ and payments_, so it is dropped when the comparison fails.
                preview_.reset();
                error_ = userText(e);
            }
        }
    }
    setBusy(false);
    // Emitted after setBusy(false), so a listener finds isBusy() false and the result in place. A
    // call turned away because the screen was busy emits nothing.
    Q_EMIT readFinished();
}

void SgkImportScreen::apply() {
    // The method is public, so it repeats the conditions that disable the button rather than
    // trusting the click.
    if (!preview_ || busy_ || preview_->changeCount() == 0) return;
    setBusy(true);
    int invoices = 0;
    int payments = 0;
    try {
        // Rows are saved one at a time, invoices first, without a transaction around them here. If
        // the third save throws, the first two remain stored.
        for (const SgkInvoiceImportRow& row : preview_->invoiceRows) {
            if (row.action == SgkImportAction::skip) continue;
            repo_.saveInvoice(toSgkInvoice(row.parsed, row.existing));
            ++invoices;
        }
        for (const SgkPaymentImportRow& row : preview_->paymentRows) {
            if (row.action == SgkImportAction::skip) continue;
            repo_.savePayment(toSgkPayment(row.parsed));
            ++payments;
        }
    } catch (const std::exception& e) {
        // What was saved stays; the preview is read again so it shows what is left to do.
        showSaveError(this, userText(e));
        // The store has just failed and may fail again on reading. This inner try keeps that
        // second exception from leaving the slot.
        try {
            previewAgainstStore();
        } catch (const std::exception&) {
            // The store cannot be read either: the old preview stays; the message above says why.
        }
        setBusy(false);
        return;
    }
    showSnackBar(this, QStringLiteral("%1 fatura, %2 banka hareketi aktarıldı.").arg(invoices).arg(payments));
    // busy_ stays set on success because the screen is about to go; the value true tells the
    // opener that records were written.
    if (Navigator* nav = Navigator::of(this)) nav->popScreen(this, true);
}

}  // namespace davo
