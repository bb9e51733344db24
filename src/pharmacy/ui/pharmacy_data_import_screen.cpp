/*
 * Draws the import screen as three steps and moves files through them: pick() reads chosen files
 * into picked_, apply() hands the ready ones to the shared PharmacyImportJob, and transferDone()
 * takes the outcome back. The widgets keep no state of their own. Handlers change the members and
 * call build(), which empties the column and draws it again from those members and the stored
 * datasets. Picking and transferring share busy_, so neither starts while the other is under way.
 * The job can outlive the screen, so a new visit looks for a running transfer and waits for it.
 */
#include "pharmacy/ui/pharmacy_data_import_screen.h"

#include <qcoro/qcorofuture.h>

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/user_text.h"
#include "pharmacy/pharmacy_import_job.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_picker.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/segmented_choice.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/tap_card.h"
#include "utils/clock.h"
#include "utils/platform/allocator.h"
#include "utils/platform/pick_single_file.h"
#include "utils/run_heavy.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// Files above this size are read and recognised on a worker, so the window keeps painting.
constexpr qint64 kWorkerBytes = 1024 * 1024;

// Base for the labels here. With factor 1.0 and weight -1 the font is left alone; changing either
// one sets a relative font, so small() can scale the size while its weight stays at -1.
QLabel* text(const QString& value, QWidget* parent, const char* role = nullptr, double factor = 1.0,
             int weight = -1) {
    auto* l = new QLabel(value, parent);
    l->setWordWrap(true);
    // File names and error messages come from outside. Under QLabel's default automatic format, a
    // value that looks like markup would be rendered as rich text instead of being shown as
    // written.
    l->setTextFormat(Qt::PlainText);
    if (role) setRole(l, role);
    if (factor != 1.0 || weight >= 0) setRelativeFont(l, FontStyle(factor, weight));
    return l;
}

QLabel* small(const QString& value, QWidget* parent, const char* role = "muted") {
    return text(value, parent, role, 0.93);
}

// The role also decides the icon colour: "filled" takes onPrimary, to show on the filled
// background, and other roles take primary. The colour is fixed when the icon is made, so a theme
// change needs a rebuild to reach it.
QPushButton* button(const QString& label, const QString& iconName, const char* role, const QString& key,
                    QWidget* parent) {
    auto* b = new QPushButton(label, parent);
    b->setObjectName(key);
    setRole(b, role);
    if (!iconName.isEmpty()) {
        const ColorScheme& s = currentTheme().scheme;
        b->setIcon(MaterialIcons::icon(
            iconName, QLatin1String(role) == QLatin1String("filled") ? s.onPrimary : s.primary, 18));
    }
    return b;
}

// Makes only the look of the button. The caller connects it and disables it while busy_ is set.
QToolButton* deleteButton(const QString& key, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(key);
    b->setToolTip(QStringLiteral("Sil"));
    b->setAutoRaise(true);
    b->setIcon(MaterialIcons::icon(QStringLiteral("delete_outline"), currentTheme().scheme.error, 22));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Decides which picks need a sales period. A further sales kind has to be added here, or
// hasSales() would overlook it: the dates would not be asked for and apply() would not check their
// order.
bool isSalesKind(PharmacyDataKind kind) {
    return kind == PharmacyDataKind::SalesAll || kind == PharmacyDataKind::SalesRx ||
           kind == PharmacyDataKind::SalesRetail;
}

QString titles(const QList<PharmacyDataNeed>& needs) {
    QStringList out;
    for (const PharmacyDataNeed& n : needs) out << n.title;
    return out.join(QStringLiteral(", "));
}

// Can return several datasets, since one kind may be stored more than once; the order of the
// store's list is kept.
QList<PharmacyDataset> ofKind(const QList<PharmacyDataset>& stored, PharmacyDataKind kind) {
    QList<PharmacyDataset> out;
    for (const PharmacyDataset& d : stored)
        if (d.kind == kind) out << d;
    return out;
}

// Data already in memory counts before the path. With neither, or with a path that does not exist,
// the size is 0, which is not above kWorkerBytes. The test is strict: a file of exactly 1,048,576
// bytes is still on the small side.
qint64 sizeOf(const PickedFile& f) {
    if (f.data) return f.data->size();
    return f.path ? QFileInfo(*f.path).size() : 0;
}

}  // namespace

// The sales period starts as the current year so far: opened on 15 May 2024 it runs from 1 January
// 2024 to 15 May 2024. The stored datasets decide which source is shown first. page_ and column_
// have to be set before build() runs, since it draws into them.
PharmacyDataImportScreen::PharmacyDataImportScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("pharmacy-data-import-screen");
    const QDate today = Clock::today();
    from_ = QDate(today.year(), 1, 1);
    to_ = today;
    backup_ = opensOnBackup(repository_.datasets());
    page_ = new ScreenPage(QStringLiteral("Eczane Verisi Yükle"), this, 16, 760);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page_);
    column_ = page_->column();
    column_->setSpacing(12);
    // Icons and the step circles carry colours read when they were made, so a new theme needs new
    // widgets, not just a repaint.
    whenThemeChanges(this, [this] { build(); });
    // A transfer started from an earlier visit is still running: this visit waits for it.
    if (PharmacyImportJob::instance().running()) {
        // Set before the build() below, so the first drawing already has its controls disabled and
        // shows the progress bar.
        busy_ = true;
        followTransfer();
    }
    build();
}

// The rows, the loaded count, the missing list and the split into listed and other data all start
// from this choice, so changing backup_ and rebuilding moves them together.
const QList<PharmacyDataNeed>& PharmacyDataImportScreen::needs() const {
    return backup_ ? backupNeeds() : excelNeeds();
}

int PharmacyDataImportScreen::readyCount() const {
    return int(
        std::count_if(picked_.cbegin(), picked_.cend(), [](const PharmacyPick& p) { return p.ready(); }));
}

// ready() is tested before parsed is read; a pick that failed has an error to show instead of a
// parsed kind.
bool PharmacyDataImportScreen::hasSales() const {
    return std::any_of(picked_.cbegin(), picked_.cend(),
                       [](const PharmacyPick& p) { return p.ready() && isSalesKind(p.parsed->kind); });
}

// Returns the first ready pick of the kind, or null. The pointer leads into picked_, so it must
// not be kept beyond the next change of that list; needRow() uses it at once.
const PharmacyPick* PharmacyDataImportScreen::pickedFor(PharmacyDataKind kind) const {
    for (const PharmacyPick& p : picked_)
        if (p.ready() && p.parsed->kind == kind) return &p;
    return nullptr;
}

// Drops the picks and the last result, because both belong to the source being left. Stored
// datasets are not touched.
void PharmacyDataImportScreen::setSource(bool backup) {
    backup_ = backup;
    picked_.clear();
    result_.reset();
    build();
}

// Redraws the whole column, so a pointer to a widget inside it must not be kept across a call.
// Call it after changing a member the steps show.
void PharmacyDataImportScreen::build() {
    clearLayout(column_);
    QList<PharmacyDataset> stored;
    try {
        // If the store cannot be read, the error line goes on top and stored stays empty. The
        // steps are still drawn below it, with their needs shown as not loaded.
        stored = repository_.datasets();
    } catch (const std::exception& e) {
        column_->addWidget(
            text(QStringLiteral("Eczane verisi okunamadı: ") + userText(e), this, "errorText"));
    }
    column_->addWidget(step(1, QStringLiteral("Veri kaynağını seçin"), sourceStep()));
    // Counts needs and not datasets: a kind stored for three periods adds 1. With four of ten
    // needs stored, the title reads "4 / 10 yüklü".
    int loaded = 0;
    for (const PharmacyDataNeed& n : needs())
        if (!ofKind(stored, n.kind).isEmpty()) ++loaded;
    column_->addWidget(
        step(2, QStringLiteral("Dosyaları seçin  ·  %1 / %2 yüklü").arg(loaded).arg(needs().size()),
             filesStep(stored)));
    column_->addWidget(step(3, QStringLiteral("Aktarın"), transferStep(stored)));
    // otherStored() returns null when there is nothing to list, and then no empty card is added.
    if (QWidget* other = otherStored(stored)) column_->addWidget(other);
    column_->addStretch(1);
}

// Wraps a step's content in a numbered card. The content is made as a child of the screen and
// moved under the card here, so from then on the card owns it and deletes it with itself.
QWidget* PharmacyDataImportScreen::step(int number, const QString& title, QWidget* content) {
    QFrame* card = kit::card(this, QStringLiteral("pharmacy-import-step-%1").arg(number));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 14, 16, 14);
    col->setSpacing(10);
    auto* head = new QHBoxLayout();
    auto* circle = new QLabel(QString::number(number), card);
    const ColorScheme& s = currentTheme().scheme;
    circle->setFixedSize(26, 26);
    circle->setAlignment(Qt::AlignCenter);
    // The radius of 13 is half of the fixed 26 pixels, which turns the square label into a circle;
    // change both together.
    circle->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:13px;font-weight:bold;")
                              .arg(s.primary.name(), s.onPrimary.name()));
    auto* heading = text(title, card, nullptr, 1.1, QFont::Bold);
    heading->setObjectName(QStringLiteral("pharmacy-import-step-%1-title").arg(number));
    head->addWidget(circle);
    head->addWidget(heading, 1);
    col->addLayout(head);
    content->setParent(card);
    col->addWidget(content);
    return card;
}

QWidget* PharmacyDataImportScreen::sourceStep() {
    auto* box = new QWidget(this);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    // The order of the labels matters: index 0 is the backup and 1 the Excel reports, both in the
    // initial selection and in the handler's index == 0.
    auto* choice = new SegmentedChoice(QStringLiteral("pharmacy-import-source"),
                                       {QStringLiteral("Botanik yedeği"), QStringLiteral("Excel raporları")},
                                       backup_ ? 0 : 1, false, box);
    choice->setEnabled(!busy_);
    choice->onChosen([this](int index) {
        // Rebuilding destroys the chooser; leave its handler first.
        QMetaObject::invokeMethod(
            this, [this, index] { setSource(index == 0); }, Qt::QueuedConnection);
    });
    col->addWidget(choice, 0, Qt::AlignLeft);
    col->addWidget(small(
        backup_ ? QStringLiteral(
                      "Önerilen yol. Botanik yedeğinden (.bak) üretilen on dosya İndirilenler › "
                      "DAVO-eczane-verisi klasöründe durur. Bütün analizler bu dosyalardan çıkar; yıllar, "
                      "nakit/kart, takas, miad ve stok mutabakatı yalnız bu yolda vardır. Dosyalarda hasta "
                      "ve doktor bilgisi yoktur.")
                : QStringLiteral(
                      "Botanik'te raporu açıp Excel'e aktarın. Bu yol yalnız tek bir dönemin toplamlarını "
                      "verir; yıl karşılaştırma, nakit/kart, takas ve miad çıkmaz. Yedek dosyaları "
                      "yüklüyse Excel satış raporları kullanılmaz."),
        box));
    return box;
}

// Lists a row for each need, then the button for picking several files at once, then the picks
// that no row can show: files that failed to read and files of a kind outside the chosen source's
// list.
QWidget* PharmacyDataImportScreen::filesStep(const QList<PharmacyDataset>& stored) {
    auto* box = new QWidget(this);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(
        small(backup_ ? QStringLiteral("\"Hepsini seç\" ile klasördeki on dosyayı birlikte işaretleyin. "
                                       "Tek bir dosyayı yenilemek için satırına dokunun.")
                      : QStringLiteral("Elinizdeki raporları birlikte seçin ya da satıra dokunarak tek tek "
                                       "ekleyin. Dosya adı önemli değil; rapor başlığından tanınır."),
              box));
    for (const PharmacyDataNeed& n : needs()) col->addWidget(needRow(n, ofKind(stored, n.kind)));

    auto* pickAll =
        button(backup_ ? QStringLiteral("Hepsini seç (DAVO-eczane-verisi klasörü)")
                       : QStringLiteral("Dosyaları seç"),
               QStringLiteral("folder_open"), "outlined", QStringLiteral("pharmacy-import-pick"), box);
    pickAll->setEnabled(!busy_);
    connect(pickAll, &QPushButton::clicked, this, [this] { pick(); });
    col->addWidget(pickAll, 0, Qt::AlignLeft);
    if (busy_) {
        auto* progress = new QProgressBar(box);
        progress->setObjectName("pharmacy-import-progress");
        // A range of 0 to 0 makes Qt show a moving bar without a percentage, as no progress figure
        // reaches this screen.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setMaximumHeight(6);
        col->addWidget(progress);
    }

    const ColorScheme& s = currentTheme().scheme;
    int errors = 0;
    int extras = 0;
    QSet<int> listed;
    for (const PharmacyDataNeed& n : needs()) listed.insert(int(n.kind));
    for (const PharmacyPick& p : picked_) {
        const bool error = !p.ready();
        // A ready pick of a listed kind already appears in its need's row, so it is not repeated
        // here. A failed pick gets past this test without its parsed data being read.
        if (!error && listed.contains(int(p.parsed->kind))) continue;
        auto* row = new QWidget(box);
        // Errors and extras are numbered apart. Picks that are failed, extra, failed in that order
        // become error-0, extra-0 and error-1.
        row->setObjectName(error ? QStringLiteral("pharmacy-import-error-%1").arg(errors++)
                                 : QStringLiteral("pharmacy-import-extra-%1").arg(extras++));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 4, 0, 4);
        h->addWidget(kit::iconLabel(row, error ? QStringLiteral("error_outline") : QStringLiteral("add"),
                                    error ? s.error : s.primary, 20),
                     0, Qt::AlignTop);
        auto* v = new QVBoxLayout();
        v->setSpacing(2);
        v->addWidget(text(p.name, row));
        v->addWidget(small(error ? p.error.value_or(QString())
                                 : QStringLiteral("%1 · %2 satır · bu listenin dışında, yine de aktarılır")
                                       .arg(kindLabel(p.parsed->kind))
                                       .arg(p.parsed->rowCount()),
                           row, error ? "errorText" : "muted"));
        h->addLayout(v, 1);
        col->addWidget(row);
    }
    return box;
}

// One need as a tappable row. The first case that fits sets its state: a ready pick, then stored
// data, then missing but required, then missing and optional. A kind both stored and picked
// therefore shows the pick, with a note that the old data will be replaced.
QWidget* PharmacyDataImportScreen::needRow(const PharmacyDataNeed& need,
                                           const QList<PharmacyDataset>& stored) {
    auto* card = new TapCard(this);
    card->setObjectName(QStringLiteral("pharmacy-import-need-") + kindName(need.kind));
    card->setEnabled(!busy_);
    const ColorScheme& s = currentTheme().scheme;
    auto* h = new QHBoxLayout(card);
    h->setContentsMargins(10, 8, 6, 8);
    const PharmacyPick* picked = pickedFor(need.kind);
    QString mark;
    QColor markColor;
    QString status;
    const char* statusRole = "muted";
    if (picked) {
        mark = QStringLiteral("radio_button_checked");
        markColor = s.primary;
        status = QStringLiteral("seçildi: %1 · %2 satır").arg(picked->name).arg(picked->parsed->rowCount());
        if (!stored.isEmpty()) status += QStringLiteral(" · eskisinin yerine geçecek");
        statusRole = "primaryText";
    } else if (!stored.isEmpty()) {
        mark = QStringLiteral("check_circle");
        markColor = currentTheme().status.ok;
        status = loadedText(stored);
    } else if (need.required) {
        mark = QStringLiteral("error");
        markColor = s.error;
        status = QStringLiteral("eksik · gerekli");
        statusRole = "errorText";
    } else {
        mark = QStringLiteral("radio_button_unchecked");
        markColor = s.outline;
        status = QStringLiteral("eksik · isteğe bağlı");
    }
    auto* v = new QVBoxLayout();
    v->setSpacing(2);
    auto* titleRow = new QHBoxLayout();
    titleRow->addWidget(text(need.title, card, nullptr, 1.0, QFont::DemiBold));
    titleRow->addSpacing(8);
    titleRow->addWidget(small(need.source, card), 1);
    v->addLayout(titleRow);
    v->addWidget(small(need.use, card));
    auto* statusLine = new QHBoxLayout();
    statusLine->setSpacing(4);
    statusLine->addWidget(kit::iconLabel(card, mark, markColor, 16));
    auto* statusText = small(status, card, statusRole);
    statusText->setObjectName(QStringLiteral("pharmacy-import-status-") + kindName(need.kind));
    statusLine->addWidget(statusText, 1);
    v->addLayout(statusLine);
    h->addLayout(v, 1);
    // Depends on the stored data alone, so the delete button is there even while the status line
    // speaks of a new pick.
    if (!stored.isEmpty()) {
        auto* del = deleteButton(QStringLiteral("pharmacy-import-delete-") + kindName(need.kind), card);
        del->setEnabled(!busy_);
        // stored is captured by value because the parameter is gone when the click comes. It holds
        // the datasets of this kind, so one confirmation deletes them together.
        connect(del, &QToolButton::clicked, this,
                [this, stored, title = need.title] { remove(stored, title); });
        h->addWidget(del, 0, Qt::AlignVCenter);
    }
    // Passing the need marks this as a pick for a single row, which changes the dialog title and
    // how mergePicks() is called.
    connect(card, &QPushButton::clicked, this, [this, need] { pick(need); });
    return card;
}

// Asks for the period only when a ready pick holds sales, then shows one status line, the transfer
// button and, after a success, the way back to the analysis.
QWidget* PharmacyDataImportScreen::transferStep(const QList<PharmacyDataset>& stored) {
    auto* box = new QWidget(this);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    if (hasSales()) {
        col->addWidget(
            text(QStringLiteral("Satış raporları hangi döneme ait?"), box, nullptr, 1.0, QFont::DemiBold));
        col->addWidget(
            small(QStringLiteral("Raporun içinde tarih yok; Botanik'te raporu alırken seçtiğiniz aralığı "
                                 "girin."),
                  box));
        auto* dates = new QHBoxLayout();
        auto* start =
            button(QStringLiteral("Başlangıç: ") + formatDateShort(from_.startOfDay()),
                   QStringLiteral("calendar_today"), "outlined", QStringLiteral("pharmacy-import-from"), box);
        auto* end =
            button(QStringLiteral("Bitiş: ") + formatDateShort(to_.startOfDay()),
                   QStringLiteral("calendar_today"), "outlined", QStringLiteral("pharmacy-import-to"), box);
        connect(start, &QPushButton::clicked, this, [this] { pickDate(true); });
        connect(end, &QPushButton::clicked, this, [this] { pickDate(false); });
        dates->addWidget(start);
        dates->addWidget(end);
        dates->addStretch(1);
        col->addLayout(dates);
    }

    const int ready = readyCount();
    const QList<PharmacyDataNeed> missing = missingRequired(needs(), stored, picked_);
    QLabel* status = nullptr;
    // The branches run from the most to the least specific. Ready picks with nothing missing match
    // none of them: status stays null and the button's own count says enough. While result_ is set
    // picked_ is empty, because transferDone() clears the picks and pick() resets result_ before
    // adding new ones.
    if (result_) {
        auto* row = new QHBoxLayout();
        row->addWidget(kit::iconLabel(box, QStringLiteral("check_circle"), currentTheme().status.ok, 20), 0,
                       Qt::AlignTop);
        status = text(
            *result_ + (missing.isEmpty() ? QStringLiteral(" Gerekli veriler tamam; analize dönebilirsiniz.")
                                          : QStringLiteral(" Hâlâ eksik: ") + titles(missing) + u'.'),
            box);
        row->addWidget(status, 1);
        col->addLayout(row);
    } else if (ready > 0 && !missing.isEmpty()) {
        status = small(QStringLiteral("Seçmediğiniz gerekli veriler: ") + titles(missing) +
                           QStringLiteral(". Aktarabilirsiniz; ilgili tablolar eksik kalır."),
                       box, "errorText");
    } else if (ready == 0 && !missing.isEmpty()) {
        status = small(QStringLiteral("Önce 2. adımda dosya seçin. Gerekli olup eksik kalanlar: ") +
                           titles(missing) + u'.',
                       box);
    } else if (ready == 0) {
        status = small(
            QStringLiteral("Gerekli veriler yüklü. Yenilemek istediğiniz dosyaları 2. adımda seçin."), box);
    }
    if (status) {
        status->setObjectName("pharmacy-import-status");
        // The result's label already sits in the row beside its icon; adding it here as well would
        // pull it out of that row.
        if (!result_) col->addWidget(status);
    }

    auto* transfer = button(
        ready > 0 ? QStringLiteral("%1 dosyayı aktar").arg(ready) : QStringLiteral("Aktarılacak dosya yok"),
        QStringLiteral("download_done"), "filled", QStringLiteral("pharmacy-import-apply"), box);
    // Failed picks do not count: with three picks of which one failed, the button offers two
    // files. With none ready it stays disabled.
    transfer->setEnabled(ready > 0 && !busy_);
    connect(transfer, &QPushButton::clicked, this, &PharmacyDataImportScreen::apply);
    col->addWidget(transfer, 0, Qt::AlignLeft);
    if (result_) {
        auto* back = button(QStringLiteral("Analize dön"), QStringLiteral("insights"), "outlined",
                            QStringLiteral("pharmacy-import-back"), box);
        // Leaves with true as the result of the screen. The navigator is looked up at the time of
        // the click, and without one nothing happens.
        connect(back, &QPushButton::clicked, this, [this] {
            if (Navigator* nav = Navigator::of(this)) nav->popScreen(this, true);
        });
        col->addWidget(back, 0, Qt::AlignLeft);
    }
    return box;
}

// Collects stored datasets whose kind the chosen source does not list, so they can still be seen
// and deleted. The content depends on backup_: a dataset can move between this card and the rows
// above when the source is switched.
QWidget* PharmacyDataImportScreen::otherStored(const QList<PharmacyDataset>& stored) {
    QSet<int> listed;
    for (const PharmacyDataNeed& n : needs()) listed.insert(int(n.kind));
    QList<PharmacyDataset> others;
    for (const PharmacyDataset& d : stored)
        if (!listed.contains(int(d.kind))) others << d;
    if (others.isEmpty()) return nullptr;
    QFrame* card = kit::card(this, "pharmacy-import-others");
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 14, 16, 14);
    col->addWidget(
        text(QStringLiteral("Bu listenin dışında yüklü veriler"), card, nullptr, 1.05, QFont::Bold));
    for (const PharmacyDataset& d : others) {
        auto* row = new QWidget(card);
        row->setObjectName(QStringLiteral("pharmacy-import-other-") + d.key);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 4, 0, 4);
        auto* v = new QVBoxLayout();
        v->setSpacing(2);
        v->addWidget(text(kindLabel(d.kind), row));
        v->addWidget(small(loadedText({d}), row));
        h->addLayout(v, 1);
        auto* del = deleteButton(QStringLiteral("pharmacy-import-delete-") + d.key, row);
        del->setEnabled(!busy_);
        // Deletes this one dataset, unlike the button in a need's row, which takes the whole kind.
        // Two datasets of one kind therefore get separate rows here, named by their keys.
        connect(del, &QToolButton::clicked, this, [this, d] { remove({d}, kindLabel(d.kind)); });
        h->addWidget(del);
        col->addWidget(row);
    }
    return card;
}

// Runs in stages: mark the screen busy, show the dialog, read the files one after another, then
// merge them into picked_ in one go. The parameter is taken by value so that it stays in the
// coroutine's frame across the waits, when the caller's copy may be gone.
QCoro::Task<void> PharmacyDataImportScreen::pick(std::optional<PharmacyDataNeed> only) {
    if (busy_) co_return;
    // The screen can be destroyed while the dialog is open or a file is being read. self turns
    // null then, and has to be tested before a member is used again.
    QPointer<PharmacyDataImportScreen> self(this);
    // Set and drawn before the dialog opens, so a second tap finds the controls disabled. The ways
    // out below that still have a screen must clear it again, or the screen would stay locked.
    busy_ = true;
    result_.reset();
    build();
    std::optional<QList<PickedFile>> files;
    try {
        FilePickOptions options;
        options.type = FilePickType::custom;
        options.allowedExtensions = {QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("csv")};
        options.dialogTitle = only ? only->source + QStringLiteral(" dosyasını seçin")
                                   : QStringLiteral("Listedeki dosyaların hepsini birlikte seçin");
        files = pickFiles(options);
    } catch (const std::exception& e) {
        // The dialog itself failed: the screen stays usable and says why.
        if (self) {
            busy_ = false;
            build();
            showSnackBar(this, QStringLiteral("Dosya seçilemedi: ") + userText(e));
            Q_EMIT pickFinished();
        }
        co_return;
    }
    // Picks gather in a local list, so a rebuild during the reading, such as after a theme change,
    // still draws the old picks and not half of the new ones.
    QList<PharmacyPick> fresh;
    if (files) {
        for (const PickedFile& f : *files) {
            // Reading and recognising a large workbook takes seconds; a worker keeps the window alive.
            QFuture<PharmacyPick> reading = runHeavy(&readPharmacyPick, f, sizeOf(f) > kWorkerBytes);
            PharmacyPick p = co_await reading;
            // Tested after each wait. When the screen is gone the remaining files are not read,
            // and pickFinished is not emitted.
            if (!self) co_return;
            fresh.append(std::move(p));
        }
    }
    if (!self) co_return;
    // Reading a large workbook held several times its rows while it ran.
    if (!fresh.isEmpty()) returnFreedMemorySoon();
    busy_ = false;
    // A cancelled dialog leaves the earlier picks as they were. The last argument tells
    // mergePicks() whether the files came from a single row or from the button for several.
    if (files && !files->isEmpty()) picked_ = mergePicks(picked_, fresh, only.has_value());
    build();
    // Emitted after busy_ is cleared and the column redrawn, so a listener sees the finished
    // state, also after a cancel.
    Q_EMIT pickFinished();
}

// Changes from_ when start is true and to_ otherwise; a cancelled picker changes nothing. The
// order of the two dates is left to apply(), so the user can move them one at a time.
void PharmacyDataImportScreen::pickDate(bool start) {
    const QDate today = Clock::today();
    // The qualified name is needed, since the plain one would find this member function. The
    // choice runs from 1 January 2010 to the end of next year, so during 2024 up to 31 December
    // 2025.
    const std::optional<QDate> chosen =
        davo::pickDate(this, start ? from_ : to_, QDate(2010, 1, 1), QDate(today.year() + 1, 12, 31));
    if (!chosen) return;
    (start ? from_ : to_) = *chosen;
    build();
}

void PharmacyDataImportScreen::apply() {
    if (busy_ || readyCount() == 0) return;
    // Only sales use the check: without a sales pick the dates are not even shown and must not
    // block the transfer. Equal dates pass, as a period of one day.
    if (hasSales() && to_ < from_) {
        showSnackBar(this, QStringLiteral("Dönem bitişi başlangıçtan önce olamaz."), 4000);
        return;
    }
    PharmacyImportJob& job = PharmacyImportJob::instance();
    // The job is shared across visits, so it is asked as well as busy_, which knows only about
    // this screen.
    if (job.running()) return;
    // Parsed data and names are copied, and picked_ is left whole, so a failed transfer can be
    // tried again without picking the files anew.
    QList<PharmacyImportJob::File> files;
    for (const PharmacyPick& p : picked_)
        if (p.ready()) files.append({*p.parsed, p.name});
    busy_ = true;
    build();
    // Connect before starting, so that the finished signal cannot come before there is a listener
    // for it.
    followTransfer();
    job.start(std::move(files), from_.startOfDay(), to_.startOfDay());
}

// The transfer runs on when the screen is left: then its end is told on the window's snack bar.
void PharmacyDataImportScreen::followTransfer() {
    PharmacyImportJob& job = PharmacyImportJob::instance();
    QPointer<PharmacyDataImportScreen> self(this);
    // This connection ends with the screen, which is its receiver. Being single-shot, it also goes
    // after one transfer; otherwise a second transfer from the same screen would call
    // transferDone() twice.
    connect(
        &job, &PharmacyImportJob::finished, this,
        [this](int saved, const std::optional<QString>& error) { transferDone(saved, error); },
        Qt::SingleShotConnection);
    // The receiver is the window's snack bar host, so this connection can outlast the screen. Both
    // listeners hear the signal while the screen lives.
    if (QPointer<SnackBarHost> host = SnackBarHost::of(this))
        connect(
            &job, &PharmacyImportJob::finished, host,
            [host, self](int saved, const std::optional<QString>& error) {
                // While the screen exists, transferDone() reports the outcome and this listener
                // keeps quiet, so it is not told twice.
                if (self || !host) return;
                host->show(error ? QStringLiteral("Kaydedilemedi: ") + *error
                                 : QStringLiteral("%1 dosya aktarıldı.").arg(saved));
            },
            Qt::SingleShotConnection);
}

// Ends the busy state in either case. Only a success clears the picks and sets result_, which
// brings up the button back to the analysis; saved = 3 gives "3 dosya aktarıldı."
void PharmacyDataImportScreen::transferDone(int saved, const std::optional<QString>& error) {
    busy_ = false;
    if (error) {
        // The files saved so far stay saved; the picks stay for another try. Shown unmasked.
        build();
        showSnackBar(this, QStringLiteral("Kaydedilemedi: ") + *error);
        return;
    }
    picked_.clear();
    result_ = QStringLiteral("%1 dosya aktarıldı.").arg(saved);
    build();
}

// Asks first, then deletes the datasets key by key; label only names them in the question.
void PharmacyDataImportScreen::remove(const QList<PharmacyDataset>& datasets, const QString& label) {
    DialogFrame dialog(this, QStringLiteral("Veri silinsin mi?"));
    dialog.setObjectName("pharmacy-import-delete-dialog");
    dialog.content()->addWidget(
        text(label + QStringLiteral(" verisi silinecek. Dosyayı yeniden yükleyerek geri getirebilirsiniz."),
             &dialog));
    dialog.addCancelButton(QStringLiteral("Vazgeç"))->setObjectName("pharmacy-import-delete-cancel");
    dialog.addFilledButton(QStringLiteral("Sil"))->setObjectName("pharmacy-import-delete-confirm");
    QPointer<PharmacyDataImportScreen> self(this);
    // The screen may have gone while the dialog was open, so self is tested before the repository
    // or build() is used.
    if (DialogSeam::exec(dialog) != QDialog::Accepted || !self) return;
    try {
        // If one deletion throws, the keys after it are not tried and those before it stay
        // deleted. The build() below runs in that case too, and reads the store again to show what
        // is left.
        for (const PharmacyDataset& d : datasets) repository_.deleteKey(d.key);
    } catch (const std::exception& e) {
        showSnackBar(this, QStringLiteral("Silinemedi: ") + userText(e));
    }
    build();
}

}  // namespace davo
