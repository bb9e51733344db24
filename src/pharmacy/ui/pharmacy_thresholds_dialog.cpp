/*
 * Builds a form for the pharmacy's warning thresholds, runs it and hands back the entered values.
 * A fixed table drives the form: each row becomes one text field with a muted hint below it,
 * prefilled from the current settings. The row's key ties the steps together, as it picks the
 * starting text, identifies the field and labels the entered text when the set is turned back into
 * settings. Nothing is stored here, so keeping the result is up to the caller.
 */
#include "pharmacy/ui/pharmacy_thresholds_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "pharmacy/pharmacy_analysis_summary.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/text_form_field.h"

namespace davo {

namespace {

// The key goes to pharmacyThresholdText() and comes back to pharmacySettingsFromTexts(), so both
// must know it. It is read as Latin-1 and stays plain ASCII, while label and hint are read as
// UTF-8 for their Turkish letters.
struct Threshold {
    const char* key;
    const char* label;
    const char* hint;
};

// In the order of pharmacyThresholdKeys().
const Threshold kThresholds[] = {
    {"overStockMonths", "Fazla stok (ay)", "Stok bu kadar aylık satıştan fazlaysa fazla stok sayılır."},
    {"expiryMonths", "Miad uyarısı (ay)", "Miadı bu kadar ay içinde dolan kutular uyarıya girer."},
    {"reconcileGapPct", "Mutabakat farkı (%)", "Fark, eldeki stoğun bu yüzdesini aşarsa uyarılır."},
    {"dueSpikeFactor", "Vade yığılması (kat)",
     "Bir ayın vadesi gelen alımı, aylık ortalamanın bu katını aşarsa uyarılır."},
    {"abcA", "A sınıfı sınırı (%)", "Cironun ilk bu kadarını getiren ürünler A sınıfıdır."},
    {"abcB", "B sınıfı sınırı (%)", "A'dan sonra bu yüzdeye kadar olanlar B, kalanı C."},
    {"dataReminderDays", "Veri hatırlatması (gün)",
     "Son veri yüklemesi bu kadar günden eskiyse yeni Botanik yedeği hatırlatılır. 0 yazarsanız kapanır."},
};

}  // namespace

std::optional<PharmacySettings> askPharmacyThresholds(QWidget* parent, const PharmacySettings& current) {
    DialogFrame dialog(parent, QStringLiteral("Uyarı eşikleri"));
    dialog.setObjectName("pharmacy-thresholds-dialog");
    auto* scroll = new QScrollArea(&dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setFixedWidth(420);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    QMap<QString, TextFormField*> fields;
    for (const Threshold& t : kThresholds) {
        const QString key = QString::fromLatin1(t.key);
        auto* field = new TextFormField(key, QString::fromUtf8(t.label), pharmacyThresholdText(current, key),
                                        {}, content);
        field->input()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        auto* hint = new QLabel(QString::fromUtf8(t.hint), field);
        hint->setObjectName("f-" + key + "-ipucu");
        hint->setWordWrap(true);
        setRole(hint, "muted");
        // The smaller font has to be set before the height limit below, which is measured from the
        // label's font.
        setRelativeFont(hint, FontStyle(0.85));
        // At most two lines.
        hint->setMaximumHeight(2 * hint->fontMetrics().lineSpacing() + 2);
        field->layout()->addWidget(hint);
        col->addWidget(field);
        fields.insert(key, field);
    }
    scroll->setWidget(content);
    // The extra width leaves room for the vertical scroll bar beside the fixed content; with the
    // horizontal bar off, a cut right edge could not be scrolled to.
    scroll->setFixedWidth(420 + 16);
    // Content 300 high asks for 300; content 700 high asks for 480 and scrolls.
    scroll->setMinimumHeight(std::min(480, content->sizeHint().height()));
    dialog.content()->addWidget(scroll);
    dialog.addCancelButton();
    dialog.addFilledButton(QStringLiteral("Kaydet"));
    // The fields belong to the dialog, so their texts are read below while it still exists.
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return std::nullopt;
    QMap<QString, QString> texts;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        texts.insert(it.key(), it.value()->text());
    return pharmacySettingsFromTexts(texts);
}

}  // namespace davo
