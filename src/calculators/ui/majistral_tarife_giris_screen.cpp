/*
 * Lets the user type tariff amounts and stores them through MajistralTarifeRepository. The
 * constructor reads the stored tariff into tarife_, fills the fields from it and files the five
 * inputs of each preparation type in amounts_ under the type's id. kaydet() reads the inputs back
 * in the same order, writes the new tariff and closes the page; temizle() asks first, then clears
 * the store and closes. Typing alone writes nothing, and a failed write leaves the page open with
 * the typed text in place.
 */
#include "calculators/ui/majistral_tarife_giris_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "calculators/ui/calc_kit.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/save_error.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/unsaved_input.h"

namespace davo {

namespace {

// Exactly 0 shows as an empty field.
QString yaz(double v) {
    return v == 0 ? QString() : majistralTl(v);
}

}  // namespace

// The pattern limits the characters, not the shape of the number: an empty field matches, and so
// does "1.2,". Turning the text into a value is left to majistralOku() when saving. A minus sign
// cannot be typed.
QValidator* majistralAmountValidator(QObject* parent) {
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), parent);
}

// Puts a labelled number field into the given layout but returns only its inner line edit, which
// is what kaydet() reads. Code that needs the whole field, label included, has to climb up from
// the line edit.
QLineEdit* MajistralTarifeGirisScreen::amountField(const QString& label, const QString& helper,
                                                   const QString& key, double value, QWidget* parent,
                                                   QLayout* into) {
    auto* field = new CalcNumberField({label, {}, helper, nullptr, true, {}, {}, key}, parent);
    field->setMaximumWidth(520);
    field->input()->setValidator(majistralAmountValidator(field->input()));
    field->input()->setText(yaz(value));
    into->addWidget(field);
    return field->input();
}

MajistralTarifeGirisScreen::MajistralTarifeGirisScreen(QWidget* parent)
    : ScreenPage(QStringLiteral("Majistral Tarife (kendi girişiniz)"), parent),
      tarife_(MajistralTarifeRepository::read()) {
    setObjectName("majistral-tarife-giris-screen");
    UnsavedInput::track(this);  // saves from its own button, as a form does
    appBar()->addIconButton(QStringLiteral("delete"), QStringLiteral("Girilen tutarları sil"),
                            QStringLiteral("tarife-temizle"));
    appBar()->addIconButton(QStringLiteral("check"), QStringLiteral("Kaydet"),
                            QStringLiteral("tarife-kaydet"));
    // The bar buttons are found again by the names given above. The strings must match, since
    // findChild() returns null for an unknown name and the button would then do nothing.
    connect(findChild<QToolButton*>("tarife-temizle"), &QToolButton::clicked, this, [this] { temizle(); });
    connect(findChild<QToolButton*>("tarife-kaydet"), &QToolButton::clicked, this, [this] { kaydet(); });
    const ColorScheme& s = currentTheme().scheme;
    QWidget* b = body();

    auto* info = new CalcResultCard(std::nullopt, 1, 8);
    info->setParent(b);
    auto* top = new QHBoxLayout;
    top->addWidget(calcIcon(QStringLiteral("info"), s.primary, 22, info));
    top->addWidget(calcLine(QStringLiteral("Tutarları neden siz giriyorsunuz?"), info, 14, QFont::DemiBold),
                   1);
    info->column()->addLayout(top);
    info->column()->addWidget(calcLine(
        QStringLiteral(
            "Majistral Tarife'yi Türk Eczacıları Birliği hazırlar, TİTCK/Sağlık Bakanlığı onaylar "
            "(6197 sayılı Kanun m.39). Tutarları programa gömüp dağıtmak TEB'in ürününü çoğaltmak "
            "olurdu. Bu yüzden güncel tarifeden yalnız KULLANDIĞINIZ preparat türlerinin tutarlarını "
            "bir kez girin; tarife değiştiğinde (en son 29.08.2026 Resmî Gazete kararıyla %40 artış) "
            "burayı güncellemeniz yeter, programı güncellemeniz gerekmez."),
        info, 13));
    info->column()->addWidget(calcLine(
        QStringLiteral("Boş bıraktığınız türler hesaplayıcıda görünmez. Hammadde bedeli tarifede yoktur; onu "
                       "her hesapta kendi alış fiyatınızdan girersiniz."),
        info, 13));
    column()->addWidget(info);

    column()->addWidget(kit::heading(QStringLiteral("Tarife tarihi"), b, 15.0 / 14.0));
    auto* date = new CalcNumberField(
        {{},
         QStringLiteral("ör. 29.08.2026"),
         QStringLiteral("Her hesabın altında gösterilir; eski tarifeyle hesaplanan fiyat güncel sanılmasın."),
         nullptr,
         false,
         {},
         {},
         QStringLiteral("tarife-tarih")},
        b);
    // The same width limit as in amountField(), so the date lines up with the amounts below it.
    date->setMaximumWidth(520);
    tarih_ = date->input();
    // The date is kept and shown as typed text; this page does not parse it. A tariff without a
    // date gives an empty field.
    tarih_->setText(tarife_.tarih.value_or(QString()));
    column()->addWidget(date);

    column()->addWidget(kit::heading(QStringLiteral("Genel değerler"), b, 15.0 / 14.0));
    steril_ = amountField(QStringLiteral("Steril hazırlama ek ücreti (TL)"), {},
                          QStringLiteral("tarife-steril"), tarife_.sterilizasyon, b, column());
    tarti_ = amountField(QStringLiteral("Tartı ücreti (TL, tartılı her hammadde için)"), {},
                         QStringLiteral("tarife-tarti"), tarife_.tartiUcreti, b, column());
    // The rate is stored as a fraction and edited as a percentage: 0.10 appears as 10, and
    // kaydet() divides by 100 again. Both places must change together.
    kdv_ = amountField(
        QStringLiteral("KDV oranı (%)"),
        QStringLiteral("Reçeteli majistral ilaçta %10 (ilaç KDV'si); kozmetik amaçlı preparatta %20."),
        QStringLiteral("tarife-kdv"), tarife_.kdvOrani * 100, b, column());
    nobet_ = amountField(QStringLiteral("Nöbet çarpanı (ör. 1,5 = %50 fazla)"), {},
                         QStringLiteral("tarife-nobet"), tarife_.nobetCarpani, b, column());

    column()->addWidget(kit::heading(QStringLiteral("Preparat türleri"), b, 15.0 / 14.0));
    column()->addWidget(
        calcNote(QStringLiteral("Yalnız kullandığınız türleri doldurun. Gram esaslı türlerde üst "
                                "limitin üstünde her TAM blok için ilave ücret eklenir."),
                 b, 12));

    // Makes one folding card for each type in the tariff. The list itself is fixed here: the user
    // fills in amounts but cannot add or remove a type.
    for (const MajistralPreparat& p : tarife_.preparatlar) {
        const bool gram = p.birim == MajistralBirim::gram;
        auto* card = new QFrame(b);
        card->setObjectName(QStringLiteral("tarife-p-") + p.id);
        // The selector carries the card's own name, so the border is not repeated on the frames
        // and labels inside it; QLabel is a QFrame too.
        card->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 10px; }")
                                .arg(card->objectName(), calcCss(s.outlineVariant)));
        auto* cardColumn = new QVBoxLayout(card);
        auto* header = new QPushButton(card);
        header->setObjectName(QStringLiteral("tarife-p-baslik-") + p.id);
        header->setFlat(true);
        // The checked state of the header is the open state of the card, passed on through toggled
        // below.
        header->setCheckable(true);
        header->setCursor(Qt::PointingHandCursor);
        header->setStyleSheet(QStringLiteral("text-align: left; padding: 4px;"));
        auto* headerRow = new QVBoxLayout(header);
        headerRow->setContentsMargins(8, 4, 8, 4);
        headerRow->addWidget(calcLine(p.ad, header, 14, QFont::Medium));
        auto* unit =
            calcLine(gram ? QStringLiteral("Gram esaslı") : QStringLiteral("Adet esaslı"), header, 12);
        headerRow->addWidget(unit);
        // The labels lie on top of the header button and would otherwise take the clicks meant for
        // it.
        for (QLabel* l : header->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A push button's own size hint does not count the labels in its layout, so the height for
        // the two lines of text is set explicitly.
        header->setMinimumHeight(52);
        cardColumn->addWidget(header);
        auto* fields = new QWidget(card);
        auto* fieldColumn = new QVBoxLayout(fields);
        fieldColumn->setContentsMargins(8, 0, 8, 8);
        const QString k = QStringLiteral("tarife-") + p.id;
        // The position in this list is the only link between an input and its meaning, as kaydet()
        // reads it by index 0 to 4. A new field belongs at the end, or the indices there and in
        // the hiding loop below must be moved as well.
        QList<QLineEdit*> holders;
        holders.append(amountField(
            gram ? QStringLiteral("Temel işçilik (TL)") : QStringLiteral("Adet başına işçilik (TL)"), {},
            k + "-tutar", p.tutar, fields, fieldColumn));
        holders.append(amountField(QStringLiteral("Bu miktara kadar (gram)"), {}, k + "-limit", p.ustLimit,
                                   fields, fieldColumn));
        holders.append(amountField(QStringLiteral("İlave blok miktarı (gram)"), {}, k + "-blokmiktar",
                                   p.bolunmusMiktar, fields, fieldColumn));
        holders.append(amountField(QStringLiteral("İlave blok ücreti (TL)"), {}, k + "-bloktutar",
                                   p.bolunmusTutar, fields, fieldColumn));
        holders.append(
            amountField(QStringLiteral("Genel gider payı (TL)"), {}, k + "-ggp", p.ggp, fields, fieldColumn));
        // Indices 1 to 3 are the limit, the block size and the block fee. Leaving these inputs in
        // the list keeps the indices equal for both kinds of type and lets kaydet() write the
        // stored values back.
        if (!gram)  // the block fields keep their values but are not shown
            for (int i = 1; i <= 3; ++i)
                for (QWidget* w = holders[i]; w; w = w->parentWidget())
                    if (auto* field = qobject_cast<CalcNumberField*>(w)) {
                        // The climb from the line edit stops at the first enclosing
                        // CalcNumberField. Hiding that, rather than the line edit, takes the label
                        // away too.
                        field->hide();
                        break;
                    }
        amounts_.insert(p.id, holders);
        // Hidden to match the header, which starts unchecked. If the two began out of step, the
        // first click would not change what is shown.
        fields->hide();
        cardColumn->addWidget(fields);
        connect(header, &QPushButton::toggled, fields, &QWidget::setVisible);
        column()->addWidget(card);
    }

    auto* save = new QPushButton(MaterialIcons::icon(QStringLiteral("check"), s.onPrimary, 18),
                                 QStringLiteral("Kaydet"), b);
    save->setObjectName("tarife-kaydet-buton");
    setRole(save, "filled");
    connect(save, &QPushButton::clicked, this, [this] { kaydet(); });
    column()->addWidget(save, 0, Qt::AlignLeft);
    column()->addStretch(1);
}

// Builds the complete new tariff before writing, so the stored tariff and tarife_ are not touched
// while the fields are being read.
void MajistralTarifeGirisScreen::kaydet() {
    const QString date = tarih_->text().trimmed();
    const double nobet = majistralOku(nobet_->text());
    QList<MajistralPreparat> types;
    // The loop variable is a copy on purpose: the five amounts are overwritten, the other members
    // such as id, ad and birim carry over, and tarife_ stays as it was in case the write fails.
    for (MajistralPreparat p : tarife_.preparatlar) {
        // value() returns a temporary list, which the const reference keeps alive for this pass.
        // The constructor filled amounts_ from the same types, so each id has its five inputs.
        const QList<QLineEdit*>& h = amounts_.value(p.id);
        p.tutar = majistralOku(h[0]->text());
        p.ustLimit = majistralOku(h[1]->text());
        p.bolunmusMiktar = majistralOku(h[2]->text());
        p.bolunmusTutar = majistralOku(h[3]->text());
        p.ggp = majistralOku(h[4]->text());
        types.append(p);
    }
    // The percentage becomes a fraction again, so 20 is passed on as 0.20. A night-duty multiplier
    // read as 0 is replaced by 1.5, since multiplying by 0 would wipe out the price.
    const MajistralTarife yeni = tarife_.copyWith(
        {types, date.isEmpty() ? std::nullopt : std::optional(date), majistralOku(kdv_->text()) / 100,
         nobet == 0 ? 1.5 : nobet, majistralOku(steril_->text()), majistralOku(tarti_->text())});
    QPointer<MajistralTarifeGirisScreen> self(this);
    if (!guardedWrite(
            this, [&] { MajistralTarifeRepository::write(yeni); }, QStringLiteral("Tarife kaydedilemedi")))
        return;
    // Should the page be destroyed before guardedWrite() returns, the members below no longer
    // exist; the QPointer is null in that case.
    if (!self) return;
    // Taken over only after a successful write, so tarife_ keeps matching what is stored.
    tarife_ = yeni;
    if (SnackBarHost* host = SnackBarHost::of(this))
        host->show(yeni.bos() ? QStringLiteral("Kaydedildi (henüz hiç tutar girilmedi).")
                              : QStringLiteral("Tarife kaydedildi."));
    // Closing comes last, because the snack bar host is looked up from this widget while it is
    // still in place. Without a navigator the page simply stays open.
    if (Navigator* nav = Navigator::of(this)) nav->popScreen(this, true);
}

// Clears the store after a confirmation. The fields and tarife_ are not reset, because the page
// closes afterwards and a new one reads the store again.
void MajistralTarifeGirisScreen::temizle() {
    DialogFrame dialog(window(), QStringLiteral("Girilen tutarlar silinsin mi?"));
    dialog.setObjectName("tarife-temizle-dialog");
    dialog.content()->addWidget(calcLine(
        QStringLiteral("Tüm tarife tutarları silinir; hesaplayıcı yeniden tarife isteyecek."), &dialog, 14));
    dialog.addCancelButton(QStringLiteral("Vazgeç"));
    dialog.addFilledButton(QStringLiteral("Sil"));
    QPointer<MajistralTarifeGirisScreen> self(this);
    // The page may have gone while the dialog was open, so the pointer is checked along with the
    // answer before this is used again.
    if (DialogSeam::exec(dialog) != QDialog::Accepted || !self) return;
    if (!guardedWrite(
            this, [] { MajistralTarifeRepository::clear(); }, QStringLiteral("Tutarlar silinemedi")))
        return;
    if (Navigator* nav = Navigator::of(this)) nav->popScreen(this, true);
}

}  // namespace davo
