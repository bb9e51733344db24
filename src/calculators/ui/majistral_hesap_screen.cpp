/*
 * Lets a pharmacist price a compounded preparation from a stored tariff and shows the price broken
 * down line by line. Field and checkbox callbacks copy input into members, and hesapla reads those
 * members, not the widgets, so the page can be torn down and rebuilt without losing what was
 * typed. buildContent lays out the page and calls buildQuantity, buildRows and showState, which
 * can later refresh their own areas alone. Edits to amounts or options drop the shown result until
 * the next calculation. Returning from the tariff entry with a change rereads the tariff and
 * rebuilds the page.
 */
#include "calculators/ui/majistral_hesap_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

#include "calculators/calculator_catalog.h"
#include "calculators/ui/calc_kit.h"
#include "calculators/ui/majistral_tarife_giris_screen.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"

namespace davo {

namespace {

// Takes items from the front until none are left. Widgets are deleted through the event loop
// because a rebuild can run inside a signal of a widget being removed: the remove button of a row
// ends up here through buildRows. Until that deletion happens they would still be painted, so they
// are hidden first.
void emptyLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            emptyLayout(inner);
            delete inner;
            delete item;
            continue;
        }
        delete item;
    }
}

// The returned row has no parent yet, so the caller has to add it to the card's layout. The icon
// and text are already children of the card.
QHBoxLayout* iconTitle(QWidget* card, const QString& icon, const QColor& iconColor, const QString& title,
                       const QColor& textColor) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(calcIcon(icon, iconColor, 22, card), 0, Qt::AlignTop);
    auto* text = calcLine(title, card, 14, QFont::DemiBold);
    kit::setTextColor(text, textColor);
    row->addWidget(text, 1);
    return row;
}

}  // namespace

// The tariff is read in the initialiser list because buildContent, called from the body, decides
// from it which page to show.
MajistralHesapScreen::MajistralHesapScreen(QWidget* parent)
    : ScreenPage(QStringLiteral("Majistral Fiyat Hesabı"), parent),
      tarife_(MajistralTarifeRepository::read()) {
    setObjectName("majistral-hesap-screen");
    QToolButton* edit =
        appBar()->addIconButton(QStringLiteral("price_change"), QStringLiteral("Tarife tutarlarını düzenle"),
                                QStringLiteral("majistral-tarife-duzenle"));
    connect(edit, &QToolButton::clicked, this, [this] { tarifeyiAc(); });
    appBar()->addAction(makeRelatedNotesButton(QStringLiteral("majistral tarife"), width() < 600));
    // The rebuilt part lives in its own container, so buildContent can empty it while the sources
    // card below stays in place. The layout has to be installed here, since buildContent fetches
    // it from content_ and casts it to QVBoxLayout.
    content_ = new QWidget(body());
    new QVBoxLayout(content_);
    content_->layout()->setContentsMargins(0, 0, 0, 0);
    column()->addWidget(content_);
    column()->addWidget(new CalcSourcesCard(calculatorInfo(CalculatorId::majistral).sources, body()));
    column()->addStretch(1);
    buildContent();
    // Colours and tinted icons are picked while widgets are built, so a theme change needs a full
    // rebuild. Inputs, selection and result come back from the members.
    whenThemeChanges(this, [this] { buildContent(); });
}

// Keeps the tariff's own order and leaves out entries that are not filled in; the type list in
// buildContent offers just these.
QList<MajistralPreparat> MajistralHesapScreen::dolular() const {
    QList<MajistralPreparat> list;
    for (const MajistralPreparat& p : tarife_.preparatlar)
        if (p.dolu()) list.append(p);
    return list;
}

// Called after an input changes, so that a price never stays up beside inputs it was not computed
// from. It does nothing while fields are being filled, or when there is no result to remove.
void MajistralHesapScreen::clearResult() {
    if (building_ || !result_) return;
    result_.reset();
    showState();
}

void MajistralHesapScreen::buildContent() {
    // Setting text on a new field can fire its change callback, which calls clearResult. Without
    // this flag a theme change could wipe a valid result. The rollback restores the earlier value
    // on each way out, including the early return below.
    const QScopedValueRollback<bool> filling(building_, true);
    auto* col = static_cast<QVBoxLayout*>(content_->layout());
    emptyLayout(col);
    // These layouts belong to widgets that were just scheduled for deletion. They must be null
    // before the empty-tariff branch returns, because buildQuantity, buildRows and showState use
    // null to tell that their area is not on the page.
    quantityHolder_ = rowsHolder_ = resultArea_ = nullptr;
    const ColorScheme& s = currentTheme().scheme;
    // With no tariff there is nothing to calculate from, so the page shows just the prompt and a
    // button to the entry screen. The three area pointers stay null in this state.
    if (tarife_.bos()) {
        QFrame* card = kit::filledCard(content_, QStringLiteral("majistral-tarife-yok"), s.errorContainer);
        auto* c = new QVBoxLayout(card);
        c->setContentsMargins(16, 16, 16, 16);
        c->addLayout(iconTitle(card, QStringLiteral("price_change"), s.onErrorContainer,
                               QStringLiteral("Önce tarife tutarlarını girin"), s.onErrorContainer));
        auto* text = calcLine(
            QStringLiteral(
                "Majistral Tarife'yi TEB hazırlar, TİTCK onaylar; tutarları programla dağıtmak TEB'in "
                "ürününü çoğaltmak olurdu. Güncel tarifeden yalnız kullandığınız preparat türlerinin "
                "tutarlarını bir kez girin — sonra hesap kendiliğinden çalışır."),
            card, 13);
        kit::setTextColor(text, s.onErrorContainer);
        c->addWidget(text);
        auto* go = new QPushButton(MaterialIcons::icon(QStringLiteral("edit"), s.onPrimary, 18),
                                   QStringLiteral("Tarife tutarlarını gir"), card);
        go->setObjectName("majistral-tarife-gir");
        setRole(go, "filled");
        connect(go, &QPushButton::clicked, this, [this] { tarifeyiAc(); });
        c->addWidget(go, 0, Qt::AlignLeft);
        col->addWidget(card);
        return;
    }

    QFrame* warn = kit::filledCard(content_, QStringLiteral("majistral-uyari"), s.surfaceContainerHighest);
    auto* w = new QVBoxLayout(warn);
    w->setContentsMargins(16, 16, 16, 16);
    w->addLayout(iconTitle(warn, QStringLiteral("warning_amber"), s.onTertiaryContainer,
                           QStringLiteral("Bu hesap SATIŞ fiyatını verir, SGK'nın ödeyeceği bedeli vermez"),
                           s.onSurface));
    w->addWidget(calcLine(
        QStringLiteral(
            "İki ayrı tarife vardır: Majistral Tarife (TEB hazırlar, TİTCK onaylar — eczanenin satış "
            "fiyatı) ve Eczanelerde Üretilen İlaçlar İçin Tarife (Medula; Sağlık Hizmetleri "
            "Fiyatlandırma Komisyonu belirler — SGK'nın ödeyeceği bedel). Aradaki fark hastadan "
            "\"fiyat farkı\" olarak alınır. SUT 4.1.4: majistralde en fazla 10 günlük tedavi bedeli "
            "ödenir (raporlu ve doz/formül açıksa 3 aylık) ve reçetede GÜNLÜK DOZ zorunludur."),
        warn, 12.5));
    col->addWidget(warn);

    col->addWidget(calcLine(QStringLiteral("Preparat türü"), content_, 15, QFont::DemiBold));
    auto* combo = new QComboBox(content_);
    combo->setObjectName("majistral-preparat");
    combo->setPlaceholderText(QStringLiteral("Seçin"));
    combo->setMaximumWidth(520);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(20);
    for (const MajistralPreparat& p : dolular()) combo->addItem(p.ad, p.id);
    // findData gives -1 for an id that is not in the list, which shows the placeholder just as
    // having no selection does. This runs before the signal is connected, so restoring the choice
    // does not trigger the handler that discards the result.
    combo->setCurrentIndex(secim_ ? combo->findData(*secim_) : -1);
    // The quantity field is rebuilt because its label and helper text depend on the unit of the
    // chosen type. The combo box itself is left alone, so the handler can safely read the id from
    // it.
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo](int i) {
        secim_ = i < 0 ? std::nullopt : std::optional(combo->itemData(i).toString());
        result_.reset();
        buildQuantity();
        showState();
    });
    col->addWidget(combo);

    auto* quantity = new QWidget(content_);
    quantityHolder_ = new QVBoxLayout(quantity);
    quantityHolder_->setContentsMargins(0, 0, 0, 0);
    col->addWidget(quantity);
    buildQuantity();

    auto* head = new QHBoxLayout;
    head->addWidget(calcLine(QStringLiteral("Hammaddeler"), content_, 15, QFont::DemiBold), 1);
    auto* add = new QToolButton(content_);
    add->setObjectName("majistral-hammadde-ekle");
    add->setToolTip(QStringLiteral("Hammadde ekle"));
    add->setIcon(MaterialIcons::icon(QStringLiteral("add_circle"), s.primary, 22));
    add->setAutoRaise(true);
    // A new row starts with empty texts and its weighing fee ticked, as Satir's defaults set it.
    // buildRows then redraws the whole list, which also gives the first row a remove button once
    // there are two.
    connect(add, &QToolButton::clicked, this, [this] {
        satirlar_.append(Satir{});
        buildRows();
    });
    head->addWidget(add);
    col->addLayout(head);
    col->addWidget(calcNote(QStringLiteral("Hammadde bedeli tarifede YOKTUR: kendi alış fiyatınızı girin."),
                            content_, 12));
    auto* rows = new QWidget(content_);
    rowsHolder_ = new QVBoxLayout(rows);
    rowsHolder_->setContentsMargins(0, 0, 0, 0);
    col->addWidget(rows);
    buildRows();

    // The value pointer refers to a member of the screen, so it stays valid for as long as the
    // field's callback can run. The callback stores the text first and then clears the result.
    const auto numberField = [this](const QString& label, const QString& helper, const QString& key,
                                    QString* value) {
        auto* f = new CalcNumberField({label,
                                       {},
                                       helper,
                                       nullptr,
                                       true,
                                       [this] { hesapla(); },
                                       [this, value](const QString& t) {
                                           *value = t;
                                           clearResult();
                                       },
                                       key},
                                      content_);
        f->setMaximumWidth(520);
        f->input()->setValidator(majistralAmountValidator(f->input()));
        f->input()->setText(*value);
        return f;
    };
    col->addWidget(numberField(QStringLiteral("Terkibe giren hazır ilaç (müstahzar) bedeli (TL)"), {},
                               QStringLiteral("majistral-mustahzar"), &mustahzar_));
    col->addWidget(numberField(
        QStringLiteral("Ambalaj bedeli (TL)"),
        QStringLiteral("Tarifedeki ambalaj kaleminin tutarı (şişe, merhem kutusu, kilitli torba…)."),
        QStringLiteral("majistral-ambalaj"), &ambalaj_));

    // The box is set before its signal is connected, so showing the saved state does not count as
    // a change by the user. The flag pointer refers to a screen member, which outlives the box.
    const auto toggle = [this, col](const QString& label, const QString& line, const QString& key,
                                    bool* flag) {
        auto* box = new QCheckBox(label, content_);
        box->setObjectName(key);
        box->setChecked(*flag);
        connect(box, &QCheckBox::toggled, this, [this, flag](bool on) {
            *flag = on;
            clearResult();
        });
        col->addWidget(box, 0, Qt::AlignLeft);
        col->addWidget(calcNote(line, content_, 12));
    };
    toggle(QStringLiteral("Steril hazırlama"),
           QStringLiteral("Tarifedeki steril ek ücreti eklenir (") + majistralTl(tarife_.sterilizasyon) +
               QStringLiteral(" TL)."),
           QStringLiteral("majistral-steril"), &steril_);
    toggle(QStringLiteral("Nöbet"),
           QStringLiteral("KDV'li tutar ") + majistralTl(tarife_.nobetCarpani) +
               QStringLiteral(" ile çarpılır."),
           QStringLiteral("majistral-nobet"), &nobet_);

    auto* submit = new CalcSubmitButton([this] { hesapla(); });
    submit->setParent(content_);
    submit->setObjectName("majistral-hesapla");
    col->addWidget(submit, 0, Qt::AlignLeft);

    auto* area = new QWidget(content_);
    resultArea_ = new QVBoxLayout(area);
    resultArea_->setContentsMargins(0, 0, 0, 0);
    col->addWidget(area);
    // Draws again whatever result or error was kept, so a rebuild caused by a theme change ends
    // with the same outcome on screen.
    showState();
}

// Runs both from buildContent and alone when another type is chosen. In the first case the nested
// rollback restores true, so the outer build stays guarded to its end.
void MajistralHesapScreen::buildQuantity() {
    const QScopedValueRollback<bool> filling(building_, true);
    if (!quantityHolder_) return;
    emptyLayout(quantityHolder_);
    // The entry is looked up by id in the current tariff. If nothing is selected or the id is
    // gone, the field falls back to the plain Miktar label with no helper text.
    const std::optional<MajistralPreparat> p = secim_ ? tarife_.preparat(*secim_) : std::nullopt;
    QString label = QStringLiteral("Miktar");
    QString helper;
    if (p && p->birim == MajistralBirim::adet) label = QStringLiteral("Adet");
    if (p && p->birim == MajistralBirim::gram) {
        label = QStringLiteral("Toplam miktar (gram)");
        // The helper describes the labour steps, so it is left empty when the gram type has no
        // upper limit above zero.
        if (p->ustLimit > 0)
            helper = majistralTl(p->ustLimit) + QStringLiteral(" g'a kadar temel işçilik; üstünde her ") +
                     majistralTl(p->bolunmusMiktar) + QStringLiteral(" g tam blok için ilave ücret.");
    }
    auto* f = new CalcNumberField({label,
                                   {},
                                   helper,
                                   nullptr,
                                   true,
                                   [this] { hesapla(); },
                                   [this](const QString& t) {
                                       miktar_ = t;
                                       clearResult();
                                   },
                                   QStringLiteral("majistral-miktar")},
                                  quantityHolder_->parentWidget());
    f->setMaximumWidth(520);
    f->input()->setValidator(majistralAmountValidator(f->input()));
    // The typed quantity is kept when the type changes: 30 entered as a piece count appears again
    // as 30 under the gram label.
    f->input()->setText(miktar_);
    quantityHolder_->addWidget(f);
}

// Rebuilds the whole list because each row's callbacks hold its index. With three rows, removing
// index 1 moves the last row to index 1, while its old callbacks would still use 2, past the end
// of the list.
void MajistralHesapScreen::buildRows() {
    const QScopedValueRollback<bool> filling(building_, true);
    if (!rowsHolder_) return;
    emptyLayout(rowsHolder_);
    QWidget* parent = rowsHolder_->parentWidget();
    const ColorScheme& s = currentTheme().scheme;
    for (int i = 0; i < satirlar_.size(); ++i) {
        const QString n = QString::number(i);
        auto* row = new QWidget(parent);
        auto* v = new QVBoxLayout(row);
        v->setContentsMargins(0, 0, 0, 0);
        auto* h = new QHBoxLayout;
        // The member pointer lets one helper build the name, quantity and price fields. The change
        // callback captures the index and member pointer by value, since it runs long after this
        // loop has ended.
        const auto field = [&](const QString& label, const QString& key, QString Satir::*member,
                               bool number) {
            auto* f = new CalcNumberField({label,
                                           {},
                                           {},
                                           nullptr,
                                           number,
                                           [this] { hesapla(); },
                                           [this, i, member, number](const QString& t) {
                                               satirlar_[i].*member = t;
                                               if (number) clearResult();
                                           },
                                           key + n},
                                          row);
            if (number) f->input()->setValidator(majistralAmountValidator(f->input()));
            f->input()->setText(satirlar_[i].*member);
            return f;
        };
        h->addWidget(field(QStringLiteral("Hammadde"), QStringLiteral("majistral-hm-ad-"), &Satir::ad, false),
                     4);
        h->addWidget(
            field(QStringLiteral("Miktar"), QStringLiteral("majistral-hm-miktar-"), &Satir::miktar, true), 2);
        h->addWidget(
            field(QStringLiteral("Birim fiyat"), QStringLiteral("majistral-hm-fiyat-"), &Satir::fiyat, true),
            3);
        // A single remaining row gets no remove button, so the list cannot be emptied from the
        // page and there is a row to type into.
        if (satirlar_.size() >= 2) {
            auto* remove = new QToolButton(row);
            remove->setObjectName(QStringLiteral("majistral-hm-kaldir-") + n);
            remove->setToolTip(QStringLiteral("Satırı kaldır"));
            remove->setIcon(MaterialIcons::icon(QStringLiteral("remove_circle"), s.error, 22));
            remove->setAutoRaise(true);
            // The removed row may have been part of the sum, so the result goes as well. The rows
            // are rebuilt before control returns, which gives the remaining ones fresh indexes.
            connect(remove, &QToolButton::clicked, this, [this, i] {
                satirlar_.removeAt(i);
                result_.reset();
                buildRows();
                showState();
            });
            h->addWidget(remove, 0, Qt::AlignBottom);
        }
        v->addLayout(h);
        auto* tick = new QCheckBox(QStringLiteral("Tartı ücreti eklensin (") +
                                       majistralTl(tarife_.tartiUcreti) + QStringLiteral(" TL)"),
                                   row);
        tick->setObjectName(QStringLiteral("majistral-hm-tarti-") + n);
        setCalcFont(tick, 12);
        // Set before the connection below, so rebuilding a row does not write the state back or
        // clear the result.
        tick->setChecked(satirlar_[i].tarti);
        connect(tick, &QCheckBox::toggled, this, [this, i](bool on) {
            satirlar_[i].tarti = on;
            clearResult();
        });
        v->addWidget(tick);
        rowsHolder_->addWidget(row);
    }
}

// Works from the stored texts and flags, so it can be called from the button, from a field or from
// outside the class. Each path ends in showState, which replaces the previous outcome.
void MajistralHesapScreen::hesapla() {
    if (!secim_) {
        error_ = QStringLiteral("Preparat türü seçin.");
        // An older price must not stay beside the message, because showState draws both when both
        // are set.
        result_.reset();
        showState();
        return;
    }
    // The values are matched to the fields by position, so their order must follow the declaration
    // of MajistralGirdi. The empty braces hold the place of the ingredient list, which the loop
    // below fills.
    MajistralGirdi g{
        *secim_, majistralOku(miktar_), {}, majistralOku(mustahzar_), majistralOku(ambalaj_), steril_,
        nobet_};
    for (const Satir& r : satirlar_) {
        const double miktar = majistralOku(r.miktar);
        // A row is skipped when it has no name and no positive quantity, even if a price was typed
        // or its weighing box is ticked. A nameless row with quantity 5 is kept, and so is a named
        // row with quantity 0. Writing the test as a negation also treats a NaN quantity as not
        // positive.
        if (r.ad.trimmed().isEmpty() && !(miktar > 0)) continue;
        g.hammaddeler.append({miktar, majistralOku(r.fiyat), r.tarti});
    }
    takeOutcome(majistralHesapla(tarife_, g), error_, result_);
    showState();
}

// Empties the area before drawing, so it can be called after any change of state. It returns early
// when the page shows the empty-tariff prompt, which has no result area.
void MajistralHesapScreen::showState() {
    if (!resultArea_) return;
    emptyLayout(resultArea_);
    if (error_) {
        auto* box = new CalcErrorBox(*error_, false);
        resultArea_->addWidget(box);
    }
    if (result_) resultArea_->addWidget(resultCard(*result_));
}

// The amounts come from the result, but the VAT rate and tariff date are read from tarife_. The
// two agree only while the result was computed from the tariff now loaded, which is why tarifeyiAc
// discards the result after rereading. The card has no parent until showState adds it to the
// layout.
QWidget* MajistralHesapScreen::resultCard(const MajistralSonuc& r) {
    const ColorScheme& s = currentTheme().scheme;
    auto* card = new CalcResultCard(std::nullopt, 1.5, 8);
    card->setObjectName("majistral-sonuc");
    card->column()->addWidget(calcLine(QStringLiteral("Fiyat dökümü"), card, 16, QFont::DemiBold));
    // The label also becomes part of the amount's key, so changing a caption changes the key by
    // which that line is found.
    const auto line = [&](const QString& label, double amount, const QString& second = {}) {
        auto* row = new QHBoxLayout;
        auto* left = new QVBoxLayout;
        left->setSpacing(0);
        left->addWidget(calcLine(label, card, 14));
        if (!second.isEmpty()) {
            auto* sub = calcLine(second, card, 11);
            kit::setTextColor(sub, s.onSurfaceVariant);
            left->addWidget(sub);
        }
        row->addLayout(left, 1);
        auto* value = calcLine(majistralTl(amount) + QStringLiteral(" TL"), card, 14, -1,
                               QStringLiteral("majistral-satir-") + label);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(value);
        card->column()->addLayout(row);
    };
    const auto divider = [&] { card->column()->addWidget(kit::divider(card)); };
    // With two extra blocks the smaller second line reads "2 ilave blok dahil"; with none the text
    // is empty and the second line is left out.
    line(QStringLiteral("İşçilik"), r.iscilik,
         r.ilaveBlok >= 1 ? QString::number(r.ilaveBlok) + QStringLiteral(" ilave blok dahil") : QString());
    line(QStringLiteral("Genel gider payı"), r.ggp);
    // From here to the packaging line, parts that cost nothing are left out. Labour, overhead,
    // subtotal and VAT are shown even when they are zero.
    if (r.hammadde > 0) line(QStringLiteral("Hammadde"), r.hammadde);
    if (r.tarti > 0) line(QStringLiteral("Tartı ücreti"), r.tarti);
    if (r.mustahzar > 0) line(QStringLiteral("Müstahzar"), r.mustahzar);
    if (r.steril > 0) line(QStringLiteral("Steril hazırlama"), r.steril);
    if (r.ambalaj > 0) line(QStringLiteral("Ambalaj"), r.ambalaj);
    divider();
    line(QStringLiteral("Ara toplam"), r.araToplam);
    // The rate is stored as a fraction, so 0.10 is multiplied by 100 and shown as 10.
    line(QStringLiteral("KDV (%") + majistralTl(tarife_.kdvOrani * 100) + QChar(')'), r.kdv);
    if (r.nobetFarki > 0) line(QStringLiteral("Nöbet farkı"), r.nobetFarki);
    divider();
    auto* total = new QHBoxLayout;
    total->addWidget(calcLine(QStringLiteral("GENEL TOPLAM"), card, 14, QFont::Bold), 1);
    auto* sum = calcLine(majistralTl(r.genelToplam) + QStringLiteral(" TL"), card, 14, QFont::Bold,
                         QStringLiteral("majistral-genel-toplam"));
    kit::setTextColor(sum, s.primary);
    sum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total->addWidget(sum);
    card->column()->addLayout(total);
    auto* note = calcNote(
        tarife_.tarih
            ? QStringLiteral("Kullanılan tarife: ") + *tarife_.tarih + QStringLiteral(" (kendi girişiniz).")
            : QStringLiteral("Kullanılan tarife: tarih girilmemiş — güncel olduğundan "
                             "emin olun."),
        card, 12);
    note->setObjectName("majistral-tarife-notu");
    card->column()->addWidget(note);
    return card;
}

// Opens the entry screen and returns at once; the rest happens in the callback when that screen
// finishes. Without a navigator around this page the call does nothing.
void MajistralHesapScreen::tarifeyiAc() {
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    // The watcher is a child of the screen and the screen is also the connection's context, so
    // closing the page early ends both and the callback cannot run on a destroyed object.
    auto* watcher = new QFutureWatcher<QVariant>(this);
    QPointer<MajistralHesapScreen> self(this);
    connect(watcher, &QFutureWatcher<QVariant>::finished, this, [this, watcher] {
        watcher->deleteLater();
        // The count is checked first because a future can finish without a value, and reading a
        // result then would be invalid. Anything other than true leaves the tariff, the inputs and
        // the shown result untouched.
        if (watcher->future().resultCount() == 0 || watcher->future().result() != QVariant(true)) return;
        tarife_ = MajistralTarifeRepository::read();
        if (secim_) {
            const std::optional<MajistralPreparat> p = tarife_.preparat(*secim_);
            // The type may have been removed or emptied in the entry screen. The list would then
            // show no choice, while hesapla would still calculate with the old id if it were kept.
            if (!p || !p->dolu()) secim_.reset();
        }
        // This price came from the previous tariff, so it is dropped before the rebuild draws the
        // state again. Typed quantities, ingredient rows and checkboxes are kept.
        result_.reset();
        buildContent();
    });
    // The future is set after the connection is made, so a finish signal cannot be missed.
    watcher->setFuture(nav->push(new MajistralTarifeGirisScreen));
}

}  // namespace davo
