/*
 * Lists stock items by expiry level and provides the form that adds or edits one of them. In the
 * list, the tiles, the search box and the history switch only change filter_, query_ and history_;
 * rebuild() then reads the repository and redraws the counts and rows from that state. Row actions
 * write through guardedWrite and rebuild after a successful write, while opening the form rebuilds
 * when it closes. The form keeps the edited record in item_, lets lookup() overwrite fields from a
 * scanned code, and writes back in save(). Both screens take the time from Clock, the form
 * receiving it as a constructor argument.
 */
#include "business/ui/expiry_screens.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "business/expiry_lookup.h"
#include "catalogue/tool_keys.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/form_saver.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/register_card.h"
#include "ui/kit/forms/register_kit.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/text_form_field.h"
#include "utils/clock.h"
#include "utils/tr_date.h"
#include "utils/tr_number.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

// In `c`: the theme's status colours for text, its fills for a disc under a white icon.
QColor levelColor(ExpiryLevel level, const StatusColors& c) {
    // The ok level leaves the switch and shares the final return, which also gives the function a
    // result for a value outside the enum.
    switch (level) {
        case ExpiryLevel::expired:
            return c.danger;
        case ExpiryLevel::within30:
            return c.warn;
        case ExpiryLevel::within90:
            return c.caution;
        case ExpiryLevel::ok:
            break;
    }
    return c.ok;
}

// Ties a counter tile to the level that colours it and the filter it switches on; key is also the
// base of the object names, so "stat-30" gives its number label the name "stat-30-count".
struct Tile {
    const char* key;
    const char* label;
    ExpiryLevel level;
    ExpiryScreen::Filter filter;
};

// The order matters: paintTiles() uses one index for this table, for tiles_ and tileCounts_, and
// for its own array of counts. A new tile needs its count at the same position there.
const Tile kTiles[] = {
    {"stat-expired", "SKT dolmuş", ExpiryLevel::expired, ExpiryScreen::Filter::expired},
    {"stat-30", "30 gün içinde", ExpiryLevel::within30, ExpiryScreen::Filter::soon30},
    {"stat-90", "90 gün içinde", ExpiryLevel::within90, ExpiryScreen::Filter::soon90},
};

// The bands do not overlap. An item at level within30 passes all and soon30 but not soon90, so the
// 90-day filter shows just the items beyond the 30-day band.
bool passes(ExpiryScreen::Filter filter, ExpiryLevel level) {
    switch (filter) {
        case ExpiryScreen::Filter::all:
            return true;
        case ExpiryScreen::Filter::expired:
            return level == ExpiryLevel::expired;
        case ExpiryScreen::Filter::soon30:
            return level == ExpiryLevel::within30;
        case ExpiryScreen::Filter::soon90:
            return level == ExpiryLevel::within90;
    }
    return true;
}

// Builds a style sheet colour from the channels of c and a separate alpha; the alpha of c itself
// is ignored. Red 200, green 40, blue 40 with 0.22 gives "rgba(200,40,40,0.22)".
QString rgba(const QColor& c, double alpha) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

// The keys the screen's widgets carry: a text field's input and error line take the field's key.
TextFormField* field(const QString& key, const QString& label, const QString& text, TextValidator validator,
                     QWidget* parent) {
    auto* f = new TextFormField(key, label, text, std::move(validator), parent);
    f->input()->setObjectName(key);
    return f;
}

}  // namespace

// ---- list ----

ExpiryScreen::ExpiryScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("expiry-screen");
    auto* page = new ScreenPage(QString(tool_keys::kExpiry), this, 16, 900);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
    QToolButton* copy = page->appBar()->addIconButton(
        QStringLiteral("content_copy"), QStringLiteral("Listeyi kopyala"), QStringLiteral("exp-copy"));
    connect(copy, &QToolButton::clicked, this, [this] { copyList(); });
    QVBoxLayout* col = page->column();

    auto* tileRow = new QHBoxLayout;
    tileRow->setSpacing(8);
    for (const Tile& t : kTiles) {
        auto* tile = new QPushButton(page->body());
        tile->setObjectName(QString::fromLatin1(t.key));
        tile->setCursor(Qt::PointingHandCursor);
        tile->setMinimumHeight(76);
        auto* inner = new QVBoxLayout(tile);
        inner->setContentsMargins(8, 8, 8, 8);
        inner->setSpacing(2);
        auto* count = new QLabel(QStringLiteral("0"), tile);
        count->setObjectName(QString::fromLatin1(t.key) + QStringLiteral("-count"));
        count->setAlignment(Qt::AlignCenter);
        // The labels lie on top of the button and would otherwise take the mouse events; letting
        // them through makes the whole tile clickable.
        count->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* label = new QLabel(QString::fromUtf8(t.label), tile);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(count);
        inner->addWidget(label);
        const Filter filter = t.filter;
        connect(tile, &QPushButton::clicked, this, [this, filter] { tapTile(filter); });
        tileRow->addWidget(tile, 1);
        tiles_ << tile;
        tileCounts_ << count;
    }
    col->addLayout(tileRow);

    total_ = new QLabel(page->body());
    total_->setObjectName("exp-total");
    setRole(total_, "muted");
    col->addWidget(total_);

    search_ = new QLineEdit(page->body());
    search_->setObjectName("exp-search");
    search_->setPlaceholderText(QStringLiteral("Ürün, lot, barkod veya raf ara"));
    search_->setClearButtonEnabled(true);
    // textChanged fires for typing, for the clear button and for text set from code, so query_
    // stays equal to the box.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        query_ = text;
        rebuild();
    });
    col->addWidget(search_);

    historySwitch_ = new QCheckBox(QStringLiteral("Stoktan çıkanları göster (geçmiş)"), page->body());
    historySwitch_->setObjectName("exp-history");
    // This handler is where switching the box changes history_. tapTile() bypasses it by blocking
    // signals and sets history_ itself.
    connect(historySwitch_, &QCheckBox::toggled, this, [this](bool on) {
        history_ = on;
        rebuild();
    });
    col->addWidget(historySwitch_);

    rows_ = new QVBoxLayout;
    rows_->setSpacing(8);
    col->addLayout(rows_);

    auto* note = new QLabel(
        QStringLiteral("SKT \"AA/YYYY\" olarak girilir ve o ayın son gününe kadar geçerli sayılır. "
                       "Bu liste yalnızca sizin bilginiz içindir; ürünün gerçek etiketi esastır."),
        page->body());
    note->setObjectName("exp-footnote");
    note->setWordWrap(true);
    setRole(note, "muted");
    QFont small = note->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    note->setFont(small);
    col->addWidget(note);
    col->addSpacing(72);  // room for the add button
    col->addStretch(1);

    add_ = floatingAddButton(this, QStringLiteral("exp-add"), QStringLiteral("Ürün ekle"),
                             [this] { openForm(std::nullopt); });
    // Tile style sheets, count colours and avatar fills are computed from the current theme while
    // drawing, so a theme change needs a full redraw.
    whenThemeChanges(this, [this] { rebuild(); });
    // The first draw comes last because rebuild() uses the tiles, total_, search_, rows_ and add_,
    // which are plain pointers without a default value.
    rebuild();
}

// Tapping the tile of the active filter clears it: with filter_ at soon30, another tap on that
// tile gives all, while a tap on the expired tile gives expired. The checkbox is unticked with its
// signals blocked, as its handler would otherwise run an extra rebuild() with the old filter.
void ExpiryScreen::tapTile(Filter filter) {
    history_ = false;
    historySwitch_->blockSignals(true);
    historySwitch_->setChecked(false);
    historySwitch_->blockSignals(false);
    filter_ = filter_ == filter ? Filter::all : filter;
    rebuild();
}

// Goes through the checkbox so that box and history_ cannot drift apart. The toggled handler does
// the rebuild; if the box already has the wanted state, no signal is sent and nothing is redrawn.
void ExpiryScreen::setHistoryShown(bool shown) {
    historySwitch_->setChecked(shown);
}

void ExpiryScreen::paintTiles(const ExpiryCounts& counts) {
    // Must stay in the order of kTiles, since the loop below picks the count by tile index.
    const int values[] = {counts.expired, counts.within30, counts.within90};
    for (int i = 0; i < tiles_.size(); ++i) {
        const QColor c = levelColor(kTiles[i].level, currentTheme().status);
        // History ignores the level filter, so no tile is marked as current while it is shown,
        // even though filter_ keeps its value.
        const bool current = !history_ && filter_ == kTiles[i].filter;
        tiles_[i]->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border: %2; border-radius: 12px; }")
                .arg(rgba(c, current ? 0.22 : 0.08), current ? QStringLiteral("2px solid ") + c.name()
                                                             : QStringLiteral("1px solid transparent")));
        tileCounts_[i]->setText(QString::number(values[i]));
        QFont f = tileCounts_[i]->font();
        f.setBold(true);
        // The size is taken from the application's default font, not from the label. Doubling the
        // label's own size would grow it at each rebuild: 10 points would become 20, then 40.
        f.setPointSizeF(QFont().pointSizeF() * 2.0);
        tileCounts_[i]->setFont(f);
        kit::setTextColor(tileCounts_[i], c);
    }
}

void ExpiryScreen::rebuild() {
    // One reading of the clock serves the counts, the filter and the row texts. Separate readings
    // around midnight could count an item in one level and list it in another.
    const QDateTime now = Clock::now();
    const ExpiryCounts counts = repository_.counts(now);
    // The counts come from the repository before filter and search are applied, so the tiles and
    // the total line keep their numbers while the list below narrows.
    paintTiles(counts);
    total_->setText(QStringLiteral("Stokta %1 kayıt · %2 adet").arg(counts.items).arg(counts.quantity));

    clearLayout(rows_);
    // Query and item text go through the same folding, which is what makes them comparable; an
    // empty result switches the search off.
    const QString folded = foldSearch(query_);
    QList<ExpiryItem> shown;
    for (const ExpiryItem& item : history_ ? repository_.resolved() : repository_.active()) {
        // The level filter applies to active stock only. The search below narrows both active
        // stock and history.
        if (!history_ && !passes(filter_, item.level(now))) continue;
        if (!folded.isEmpty()) {
            // Name, lot, barcode and shelf are joined into one text, so a single query can match
            // in whichever of them contains it.
            const QString text =
                foldSearch(QStringList{item.name, item.lot, item.barcode, item.location}.join(' '));
            if (!text.contains(folded)) continue;
        }
        shown << item;
    }
    QWidget* host = search_->parentWidget();
    for (const ExpiryItem& item : shown) rows_->addWidget(row(item, now, host));
    if (shown.isEmpty()) {
        auto* empty = new QLabel(
            history_ ? QStringLiteral("Geçmiş kayıt yok.") : QStringLiteral("Gösterilecek kayıt yok."), host);
        empty->setObjectName("exp-empty");
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(24, 24, 24, 24);
        setRole(empty, "muted");
        rows_->addWidget(empty);
    }
    // Puts the floating button back on top of the page after the rows have been redrawn.
    add_->raise();
}

QWidget* ExpiryScreen::row(const ExpiryItem& item, const QDateTime& now, QWidget* parent) {
    // The item itself decides how its row looks, not the history_ switch. A resolved item gets an
    // empty tap handler and no menu, which makes its row read-only.
    const bool inHistory = item.resolution.has_value();
    auto* card = new RegisterCard(
        QStringLiteral("exp-") + item.id,
        inHistory ? std::function<void()>() : std::function<void()>([this, item] { openForm(item); }),
        parent);
    const QColor color = levelColor(item.level(now), currentTheme().statusFill);
    card->setAvatar(inHistory ? QStringLiteral("inventory_2") : QStringLiteral("event_busy"), color);
    card->setTitle(item.name);
    QStringList parts{QStringLiteral("SKT ") + item.monthText()};
    // A resolved row shows why and when the item left stock, falling back to the date it was added
    // if no resolution date is stored. An active row shows the time left instead.
    if (inHistory)
        parts << expiryResolutionLabel(*item.resolution)
              << formatDateShort(item.resolvedAt.value_or(item.addedAt));
    else
        parts << expiryDaysLeftText(item.daysLeft(now));
    parts << QStringLiteral("%1 adet").arg(item.quantity);
    // Empty parts are skipped so that no stray separators appear. With quantity 3, lot A1 and no
    // shelf, the line ends in "3 adet · Lot A1".
    if (!item.lot.isEmpty()) parts << QStringLiteral("Lot ") + item.lot;
    if (!item.location.isEmpty()) parts << item.location;
    card->addLine(parts.join(QStringLiteral(" · ")), QStringLiteral("exp-line"));
    if (!inHistory) {
        QList<EntityRowAction> actions;
        // Offers one menu entry per known resolution. Each handler copies the item and the key,
        // because the loop variable is gone by the time the entry is chosen.
        for (const ExpiryResolution& r : expiryResolutions())
            actions << EntityRowAction{r.label, [this, item, key = r.key] { resolveItem(item, key); }};
        actions << EntityRowAction{QStringLiteral("Kaydı sil"), [this, item] { deleteItem(item); }};
        auto* menu = new EntityRowActions({}, {}, actions, card);
        menu->setObjectName(QStringLiteral("exp-menu-") + item.id);
        card->addTrailing(menu);
    }
    return card;
}

// Only the time is passed on, so the copied text does not depend on the filter, search or history
// switch set on screen.
void ExpiryScreen::copyList() {
    QGuiApplication::clipboard()->setText(repository_.summaryText(Clock::now()));
    showSnackBar(this, QStringLiteral("Stok listesi kopyalandı."));
}

// Without an item the form starts a new record, with one it edits that record. The list is rebuilt
// when the form closes, whether or not anything was saved.
void ExpiryScreen::openForm(const std::optional<ExpiryItem>& item) {
    if (Navigator* nav = Navigator::of(this))
        whenClosed(nav->push(new ExpiryFormScreen(item, Clock::now())), this, [this] { rebuild(); });
}

void ExpiryScreen::resolveItem(const ExpiryItem& item, const QString& key) {
    // exec() runs an event loop of its own, in which this screen can go away. The QPointer turns
    // null in that case and is tested before repository_ is used.
    QPointer<ExpiryScreen> self(this);
    DialogFrame dialog(this, expiryResolutionLabel(key) + QLatin1Char('?'));
    auto* text = new QLabel(QStringLiteral("\u201C%1\u201D (%2 adet) stoktan çıkarılır; geçmişte görünür.")
                                .arg(item.name)
                                .arg(item.quantity),
                            &dialog);
    text->setWordWrap(true);
    dialog.content()->addWidget(text);
    dialog.addCancelButton(QStringLiteral("Vazgeç"));
    dialog.addFilledButton(QStringLiteral("Onayla"))->setObjectName("exp-confirm");
    if (DialogSeam::exec(dialog) != QDialog::Accepted || !self) return;
    // Rebuilds only after a successful write; on failure the rows stay as they were.
    if (guardedWrite(this, [&] { repository_.resolve(item.id, key); })) rebuild();
}

void ExpiryScreen::deleteItem(const ExpiryItem& item) {
    if (guardedWrite(
            this, [&] { repository_.remove(item.id); }, QStringLiteral("Silinemedi")))
        rebuild();
}

// ---- form ----

ExpiryFormScreen::ExpiryFormScreen(const std::optional<ExpiryItem>& item, const QDateTime& today,
                                   QWidget* parent)
    : QWidget(parent), item_(item) {
    setObjectName("expiry-form");
    QVBoxLayout* col = ScreenPage::fill(
        this, item_ ? QStringLiteral("Kaydı Düzenle") : QStringLiteral("SKT Kaydı Ekle"), 720);
    QWidget* host = col->parentWidget();

    barcode_ = field(QStringLiteral("exp-barcode"), QStringLiteral("Barkod / İTS karekodu (isteğe bağlı)"),
                     item_ ? item_->barcode : QString(), {}, host);
    auto* lookupButton = new QToolButton(host);
    lookupButton->setObjectName("exp-lookup");
    lookupButton->setToolTip(QStringLiteral("İlaç Veritabanı'nda ara"));
    lookupButton->setAutoRaise(true);
    lookupButton->setIcon(MaterialIcons::icon(QStringLiteral("search"), currentTheme().scheme.primary, 24));
    lookupButton->setIconSize(QSize(24, 24));
    connect(lookupButton, &QToolButton::clicked, this, [this] { lookup(); });
    // Enter in the barcode field does the same as the search button, which suits scanners that end
    // a code with Enter.
    connect(barcode_->input(), &QLineEdit::returnPressed, this, [this] { lookup(); });
    auto* barcodeRow = new QHBoxLayout;
    barcodeRow->addWidget(barcode_, 1);
    barcodeRow->addWidget(lookupButton, 0, Qt::AlignVCenter);
    col->addLayout(barcodeRow);
    status_ = new QLabel(
        QStringLiteral("Kutunun karekodunu okutun: ilaç adı, SKT ve parti numarası kendiliğinden dolar."),
        host);
    status_->setObjectName("exp-status");
    status_->setWordWrap(true);
    setRole(status_, "muted");
    col->addWidget(status_);

    name_ = field(
        QStringLiteral("exp-name"), QStringLiteral("Ürün adı"), item_ ? item_->name : QString(),
        [](const QString& v) -> std::optional<QString> {
            // Spaces at the ends do not count, in line with save(), which trims the name: " A "
            // has length 1 and is refused.
            if (v.trimmed().size() < 2) return QStringLiteral("Ürün adı en az 2 karakter olmalı.");
            return std::nullopt;
        },
        host);
    col->addWidget(name_);

    // A new record starts at the current month and year, an existing one at its own.
    const int month = item_ ? item_->month : today.date().month();
    const int year = item_ ? item_->year : today.date().year();
    month_ = new QComboBox(host);
    month_->setObjectName("exp-month");
    // The text is padded to two digits, but the item data is the plain number. March shows as "03"
    // and is found and read back as 3.
    for (int m = 1; m <= 12; ++m) month_->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')), m);
    month_->setCurrentIndex(month_->findData(month));
    year_ = new QComboBox(host);
    year_->setObjectName("exp-year");
    // Offers ten years starting with last year: in 2025 that is 2024 to 2033. A stored year
    // outside that range, such as 2021, is appended at the end; otherwise findData() would return
    // -1 and the box would show no selection.
    const int first = today.date().year() - 1;
    for (int y = first; y <= first + 9; ++y) year_->addItem(QString::number(y), y);
    if (year < first || year > first + 9) year_->addItem(QString::number(year), year);
    year_->setCurrentIndex(year_->findData(year));
    auto* monthYear = new QHBoxLayout;
    monthYear->addWidget(labelled(QStringLiteral("SKT ay"), month_, host), 1);
    monthYear->addWidget(labelled(QStringLiteral("SKT yıl"), year_, host), 1);
    col->addLayout(monthYear);

    quantity_ = field(
        QStringLiteral("exp-quantity"), QStringLiteral("Adet"), QString::number(item_ ? item_->quantity : 1),
        [](const QString& v) -> std::optional<QString> {
            // Text that does not read as a whole number yields no value and is refused just like 0
            // or 100001.
            const std::optional<int> n = readWholeNumber(v);
            if (!n || *n < 1 || *n > 100000) return QStringLiteral("Adet 1 ile 100000 arasında olmalı.");
            return std::nullopt;
        },
        host);
    quantity_->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    lot_ = field(QStringLiteral("exp-lot"), QStringLiteral("Lot / seri no"), item_ ? item_->lot : QString(),
                 {}, host);
    auto* quantityLot = new QHBoxLayout;
    quantityLot->addWidget(quantity_, 1);
    quantityLot->addWidget(lot_, 1);
    col->addLayout(quantityLot);

    location_ = field(QStringLiteral("exp-location"), QStringLiteral("Raf / konum"),
                      item_ ? item_->location : QString(), {}, host);
    col->addWidget(location_);
    note_ = new NoteField(QStringLiteral("exp-note"), QStringLiteral("Not"), item_ ? item_->note : QString(),
                          host);
    col->addWidget(note_);

    auto* saveButton = new QPushButton(QStringLiteral("Kaydet"), host);
    saveButton->setObjectName("exp-save");
    setRole(saveButton, "filled");
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    saver_ = new FormSaver(this, saveButton);
    col->addWidget(saveButton);
    col->addStretch(1);
}

QString ExpiryFormScreen::statusText() const {
    return status_->text();
}

// Overwrites only the fields for which the lookup returned a value and leaves the others as typed.
// If there is no result at all, the form and its status line stay unchanged. Nothing is stored
// until save().
void ExpiryFormScreen::lookup() {
    const std::optional<ExpiryLookup> found = lookupExpiryCode(barcode_->text(), lot_->text());
    if (!found) return;
    if (found->barcode) barcode_->setText(*found->barcode);
    // Year and month are applied only as a pair, so a found year is never combined with a month
    // from elsewhere. A year not yet in the box is added first, because findData() could not
    // select it otherwise.
    if (found->year && found->month) {
        if (year_->findData(*found->year) < 0) year_->addItem(QString::number(*found->year), *found->year);
        year_->setCurrentIndex(year_->findData(*found->year));
        month_->setCurrentIndex(month_->findData(*found->month));
    }
    if (found->lot) lot_->setText(*found->lot);
    if (found->name) name_->setText(*found->name);
    status_->setText(found->status);
    setRole(status_, "primaryText");
}

// Name and quantity are the fields with rules, so they are the ones validated; the rest may be
// empty.
void ExpiryFormScreen::save() {
    if (!validateFields({name_, quantity_})) return;
    const int year = year_->currentData().toInt();
    const int month = month_->currentData().toInt();
    // Editing starts from a copy of item_, so whatever is not assigned below, such as the id and
    // the resolution, is kept.
    ExpiryItem item = item_ ? *item_ : repository_.newItem(name_->text().trimmed(), year, month);
    item.name = name_->text().trimmed();
    item.barcode = barcode_->text().trimmed();
    item.lot = lot_->text().trimmed();
    item.location = location_->text().trimmed();
    item.note = note_->text().trimmed();
    // The validator has already limited the number to 1 to 100000, so the fallback 0 is there only
    // to unwrap the optional.
    item.quantity = readWholeNumber(quantity_->text()).value_or(0);
    item.year = year;
    item.month = month;
    // A failed write ends here with the form still open and item_ unchanged. Only after success
    // does item_ take the stored record, so a further save would edit it and not create another.
    if (!saver_->save([&] { repository_.save(item); })) return;
    item_ = item;
    saver_->leave();
}

}  // namespace davo
