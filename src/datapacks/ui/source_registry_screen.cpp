/*
 * Lists the content sources with their counts, dates and review statuses, followed by the sources
 * of the drug list if its metadata is available. The constructors fix entries_ and drugMeta_ for
 * the life of the screen. rebuild() draws everything from these two and is repeated when the theme
 * changes, without reading the repositories again.
 */
#include "datapacks/ui/source_registry_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "drugs/paid_drug_repository.h"
#include "kb/content_repository.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// Plain format keeps source names and other data from being read as markup. Wrapping is on by
// default here, and callers that need a single line turn it off again.
QLabel* label(const QString& text, const char* key, QWidget* parent, const FontStyle& font = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(key));
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    setRelativeFont(l, font);
    return l;
}

// The fallback words fill the date's place in the sentence that entryCard() builds, so an entry
// without a date still gets a complete line.
QString dateText(const std::optional<QDate>& date) {
    return date ? formatDateShort(*date) : QStringLiteral("tarih yok");
}

QWidget* chip(const QString& text, QWidget* parent) {
    const ColorScheme& s = currentTheme().scheme;
    return kit::pill(text, {s.onErrorContainer, s.errorContainer, {}, 6, 1, 6, FontStyle(0.75, QFont::Bold)},
                     parent, QStringLiteral("kaynak-cip"));
}

// Builds one card: the source name with at most one chip, a line with item count and newest date,
// and a label for each review status.
QWidget* entryCard(const SourceEntry& entry, QWidget* parent) {
    QFrame* card = kit::card(parent, "kaynak-karti");
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(4);

    auto* head = new QHBoxLayout();
    head->setSpacing(8);
    head->addWidget(label(entry.source, "kaynak-adi", card, {1.0, QFont::Bold}), 1);
    // Undated is tested first, so an entry with both flags set shows only the undated chip.
    if (entry.isUndated)
        head->addWidget(chip(QStringLiteral("TARİHSİZ"), card), 0, Qt::AlignTop);
    else if (entry.isStale)
        head->addWidget(chip(QStringLiteral("ESKİ"), card), 0, Qt::AlignTop);
    col->addLayout(head);

    QLabel* line = label(
        QStringLiteral("%1 içerik · kaynak tarihi: %2").arg(entry.itemCount).arg(dateText(entry.newestDate)),
        "kaynak-satiri", card, {0.9});
    setRole(line, "muted");
    col->addWidget(line);

    auto* statuses = new QWidget(card);
    auto* flow = new FlowLayout(statuses, 12, 2);
    // Each status becomes a label such as "resmi: 3". The flow layout moves labels to a new line
    // when the card is too narrow for all of them.
    for (const auto& [status, count] : entry.statusCounts) {
        QLabel* s =
            label(SourceRegistryScreen::statusLabel(status) + QStringLiteral(": ") + QString::number(count),
                  "kaynak-durum", statuses, {0.85, QFont::DemiBold});
        // label() switched wrapping on; here the layout should move a whole label to the next line
        // rather than break its text.
        s->setWordWrap(false);
        kit::setTextColor(s, currentTheme().scheme.primary);
        flow->addWidget(s);
    }
    col->addWidget(statuses);
    return card;
}

}  // namespace

namespace {
// Opened before start-up has loaded the drug list, the screen waits for it rather than showing no
// drug sources.
std::optional<PaidDrugMeta> loadedDrugMeta() {
    // Loading has to come before meta() is read. The result may still be empty, and rebuild() then
    // leaves the drug part out.
    PaidDrugRepository::instance().ensureLoaded();
    return PaidDrugRepository::instance().meta();
}
}  // namespace

// Reads both repositories once and passes the results to the other constructor, which can also be
// called directly with prepared data.
SourceRegistryScreen::SourceRegistryScreen(QWidget* parent)
    : SourceRegistryScreen(buildSourceRegistry(*ContentRepository::all()), loadedDrugMeta(), parent) {}

// content_ must be set before rebuild() uses it. It belongs to its own host widget, so clearing it
// leaves the page's stretch in place.
SourceRegistryScreen::SourceRegistryScreen(QList<SourceEntry> entries, std::optional<PaidDrugMeta> drugMeta,
                                           QWidget* parent)
    : QWidget(parent), entries_(std::move(entries)), drugMeta_(std::move(drugMeta)) {
    setObjectName("source-registry-screen");
    QVBoxLayout* column = ScreenPage::fill(this, QStringLiteral("Kaynak Kayıt Defteri"), 900);
    auto* host = new QWidget(this);
    content_ = new QVBoxLayout(host);
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(8);
    column->addWidget(host);
    column->addStretch(1);
    rebuild();
    // Chips and counts paint with the theme's colours themselves.
    whenThemeChanges(this, [this] { rebuild(); });
}

// Turns the stored status code into the word shown, for example "dogrulanmadi" into
// "doğrulanmadı". An empty or unknown code becomes "durum yok", so a new code needs its own line
// here to be told apart.
QString SourceRegistryScreen::statusLabel(const QString& status) {
    if (status == QLatin1String("resmi")) return QStringLiteral("resmi");
    if (status == QLatin1String("derleme")) return QStringLiteral("derleme");
    if (status == QLatin1String("dogrulanmadi")) return QStringLiteral("doğrulanmadı");
    return QStringLiteral("durum yok");
}

void SourceRegistryScreen::rebuild() {
    clearLayout(content_);
    QWidget* host = content_->parentWidget();

    // An entry counts once even if both flags are set. Ten sources with two stale and one undated
    // read "10 kaynak · 3 tanesi eski ya da tarihsiz".
    int oldOrUndated = 0;
    for (const SourceEntry& e : std::as_const(entries_))
        if (e.isStale || e.isUndated) ++oldOrUndated;
    content_->addWidget(label(
        QStringLiteral("%1 kaynak · %2 tanesi eski ya da tarihsiz").arg(entries_.size()).arg(oldOrUndated),
        "kaynak-ozet", host, {1.0, QFont::Bold}));
    // The 18 months are fixed text. isStale arrives already decided in the entries, so this
    // sentence has to be kept in step with the rule that sets it.
    QLabel* note =
        label(QStringLiteral("Sağlık içeriğinde güncellik önemlidir; \"eski\" işareti kaynak tarihi "
                             "18 aydan önceyi gösterir."),
              "kaynak-aciklama", host, {0.85});
    setRole(note, "muted");
    content_->addWidget(note);
    content_->addSpacing(4);

    for (const SourceEntry& e : std::as_const(entries_)) content_->addWidget(entryCard(e, host));

    // Without drug metadata the screen ends after the content sources. The optional is
    // dereferenced below, so this test has to stay ahead of the drug section.
    if (!drugMeta_) return;
    content_->addSpacing(12);
    content_->addWidget(label(QStringLiteral("İlaç Veritabanı kaynakları"), "ilac-kaynaklari-baslik", host,
                              {1.0, QFont::Bold}));
    // One row per source, with its name above and its description in muted text below, in the
    // order the metadata holds them.
    for (const auto& [name, info] : std::as_const(drugMeta_->sources)) {
        auto* row = new QWidget(host);
        row->setObjectName("ilac-kaynagi");
        auto* rowCol = new QVBoxLayout(row);
        rowCol->setContentsMargins(4, 2, 4, 2);
        rowCol->setSpacing(0);
        rowCol->addWidget(label(name, "ilac-kaynagi-adi", row, {0.95, QFont::DemiBold}));
        QLabel* sub = label(info, "ilac-kaynagi-bilgi", row, {0.85});
        setRole(sub, "muted");
        rowCol->addWidget(sub);
        content_->addWidget(row);
    }
    // builtAt is appended as the metadata gives it, without the date formatting that the content
    // sources go through.
    QLabel* built = label(QStringLiteral("Liste hazırlanma tarihi: ") + drugMeta_->builtAt,
                          "ilac-liste-tarihi", host, {0.85});
    setRole(built, "muted");
    content_->addWidget(built);
}

}  // namespace davo
