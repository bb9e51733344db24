/*
 * Presents the Turkish Pharmacopoeia index in two places: a card on a drug's page and a searchable
 * list with a detail sheet. The card looks up the active substance once, when it is built, and its
 * button pushes the list with the first matched term already in the search field. In the list, the
 * search text and the kind chips both lead to refresh(), which replaces sonuclar_ and rebuilds the
 * rows in the same order. A row number is therefore also an index into sonuclar_, which ayrinti()
 * relies on. The delegate draws from the item data that refresh() stores.
 */
#include "drugs/ui/turk_farmakopesi_screen.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "drugs/ui/drug_card_kit.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/bottom_sheet.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/segmented_choice.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/themed_icon.h"

namespace davo {

namespace {

// Caps the records the card shows for one match: a match with six records shows its first four.
constexpr int kShownPerMatch = 4;
// Both roles are written by refresh() and read by ResultDelegate::paint(). They lie above
// Qt::UserRole so that they cannot collide with Qt's own roles.
constexpr int kSubtitleRole = Qt::UserRole + 1;
constexpr int kKindRole = Qt::UserRole + 2;

QString sourceLine() {
    return QString::fromUtf8(kTurkFarmakopesiDizinAdi) + QStringLiteral(" (") + turkFarmakopesiSitesi() +
           QStringLiteral(")");
}

QString sampleNote() {
    return QStringLiteral(
        "Örnek veri: bu sürümdeki dizin yalnız birkaç kayıt içeriyor; numarası ve sayfası boş "
        "kayıtlar yalnız adıyla verildi.");
}

// A result: the name, the Latin name and number beneath it, the kind at the end.
class ResultDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Two text lines plus 18 px, of which 16 are the 8 px margins paint() takes at top and bottom;
    // a line spacing of 17 gives 52. The index is ignored, which the list's uniform item sizes
    // depend on.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        const QFontMetrics fm(option.font);
        return {0, fm.lineSpacing() * 2 + 18};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // The style draws the row's background and states; with the text left in, it would also
        // paint the name beneath the one drawn by hand below.
        o.text.clear();
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        const AppTheme& t = currentTheme();
        const QRect r = option.rect.adjusted(16, 8, -16, -8);
        p->save();
        const QString kind = index.data(kKindRole).toString();
        int kindWidth = 0;
        if (!kind.isEmpty()) {
            QFont f = option.font;
            f.setPointSizeF(f.pointSizeF() * 0.85);
            p->setFont(f);
            // Measured in the reduced font, plus a 12 px gap. In a row 400 px wide, r is 368; a
            // kind 60 px wide makes kindWidth 72 and leaves 296 for the names. Without a kind it
            // stays 0.
            kindWidth = QFontMetrics(f).horizontalAdvance(kind) + 12;
            p->setPen(t.scheme.primary);
            p->drawText(r, Qt::AlignRight | Qt::AlignVCenter, kind);
        }
        const QRect text = r.adjusted(0, 0, -kindWidth, 0);
        QFont title = option.font;
        title.setWeight(QFont::DemiBold);
        p->setFont(title);
        p->setPen(t.palette.color(QPalette::Text));
        const QFontMetrics fm(title);
        // The name takes the upper half of the rectangle and the subtitle the lower half. Both are
        // elided to the width left beside the kind, so they never run into it.
        p->drawText(text.adjusted(0, 0, 0, -text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
        p->setFont(option.font);
        p->setPen(drugMuted());
        p->drawText(text.adjusted(0, text.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(option.font)
                        .elidedText(index.data(kSubtitleRole).toString(), Qt::ElideRight, text.width()));
        // Uses option.rect rather than the padded rectangle, so the separator spans the whole row.
        p->setPen(t.scheme.outlineVariant);
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        p->restore();
    }
};

// One record of the card: its names, number, first place printed and source.
QWidget* recordRow(const TfKayit& k, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName("tf-kayit");
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 4, 0, 4);
    col->setSpacing(1);
    // The label is rich text, so the names are escaped; a "<" or "&" in one would otherwise be
    // read as markup.
    QString name = QStringLiteral("<b>") + k.ad().toHtmlEscaped() + QStringLiteral("</b>");
    if (!k.latince.isEmpty())
        name += QStringLiteral("&nbsp;&nbsp;<i>") + k.latince.toHtmlEscaped() + QStringLiteral("</i>");
    QLabel* title = drugText(name, box, 13.5);
    title->setTextFormat(Qt::RichText);
    title->setWordWrap(true);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    col->addWidget(title);
    QStringList lines;
    if (!k.tfNo.isEmpty()) lines << k.tfNo;
    // Just the first place fits this short form; the detail sheet lists all of them.
    if (!k.yayinYerleri.isEmpty()) lines << yayinYeriKisa(k.yayinYerleri.first());
    if (!k.kaynakAdi().isEmpty()) lines << QStringLiteral("Kaynak: ") + k.kaynakAdi();
    for (const QString& line : lines) {
        QLabel* l = drugText(line, box, 12, -1, drugMuted());
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        col->addWidget(l);
    }
    return box;
}

}  // namespace

// The substance is not kept and nothing here is updated later, so a different product needs a new
// section.
TurkFarmakopesiSection::TurkFarmakopesiSection(const std::optional<QString>& etkenMadde, QWidget* parent)
    : QFrame(parent) {
    QVBoxLayout* column = setUpDrugCard(this, QStringLiteral("ilac-turk-farmakopesi"), 6);
    const QList<TfIlacEslesmesi> matches = turkFarmakopesiFor(etkenMadde);
    // The frame is already set up, so a card without matches is an empty, hidden widget. The
    // return also guarantees that matches.first() below has an element.
    if (matches.isEmpty()) {
        setVisible(false);
        return;
    }
    column->addWidget(drugCardTitle(QStringLiteral("Türk Farmakopesi"), this));
    for (const TfIlacEslesmesi& m : matches) {
        // Stays empty for a match of any other sort, and then no note label is added.
        QString note;
        if (m.eslesme == TfEslesme::hidrat)
            note = QStringLiteral("«") + m.arama +
                   QStringLiteral("» su içeriği farklı yazılmış monografla eşleşti.");
        else if (m.eslesme == TfEslesme::tuz)
            note = QStringLiteral("«") + m.arama +
                   QStringLiteral(
                       "» tuz ya da hidrat yazımı farklı monograflarla eşleşti — ürünün etkin maddesini "
                       "kontrol edin.");
        if (!note.isEmpty()) {
            QLabel* l = drugText(note, this, 12, -1, currentTheme().status.warn);
            l->setObjectName("tf-not");
            l->setWordWrap(true);
            column->addWidget(l);
        }
        // Bounded by both the list and the cap: two records give two rows, six give four.
        for (int i = 0; i < m.kayitlar.size() && i < kShownPerMatch; ++i)
            column->addWidget(recordRow(m.kayitlar[i], this));
    }
    QLabel* closing = drugText(
        QString::fromUtf8(kTurkFarmakopesiDizinAdi) + QStringLiteral(" (") + turkFarmakopesiSitesi() +
            QStringLiteral(") · Alındığı tarih: ") + QString::fromUtf8(kTurkFarmakopesiTarihi) +
            QStringLiteral(
                ". Monograf metni telif kapsamında olduğu için uygulamada yoktur; farmakopenizde cilt ve "
                "sayfadan açın.") +
            (kTurkFarmakopesiOrnek ? QStringLiteral("\n") + sampleNote() : QString()),
        this, 11, -1, drugMuted(), true);
    closing->setObjectName("tf-kaynak");
    closing->setWordWrap(true);
    column->addWidget(closing);
    auto* open = new QPushButton(QStringLiteral("Farmakope dizininde ara"), this);
    open->setObjectName("tf-dizinde-ara");
    setRole(open, "textButton");
    setThemedIcon(open, QStringLiteral("menu_book"), Ink::Primary, 18);
    // Copied out because matches ends with the constructor while the click comes later. With
    // several matched substances, the button searches for the first.
    const QString first = matches.first().arama;
    connect(open, &QPushButton::clicked, this, [this, first] {
        // The navigator is looked up at the click, not at construction, when the card may not yet
        // sit inside one. Without a navigator the click does nothing.
        if (Navigator* nav = Navigator::of(this)) nav->push(new TurkFarmakopesiScreen(first));
    });
    column->addWidget(open, 0, Qt::AlignLeft);
}

// The widget pointers have no initial values, so refresh() may run only after all the widgets it
// touches have been created; that is why it is the last step here.
TurkFarmakopesiScreen::TurkFarmakopesiScreen(const std::optional<QString>& ilkArama, QWidget* parent)
    : QWidget(parent) {
    setObjectName("turk-farmakopesi-screen");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new AppBar(QStringLiteral("Türk Farmakopesi Dizini"), this));

    auto* head = new QWidget(this);
    auto* headCol = new QVBoxLayout(head);
    headCol->setContentsMargins(12, 12, 12, 4);
    headCol->setSpacing(8);
    // The initial text is set before textChanged is connected, so it starts no search of its own;
    // the refresh() at the end performs the first one.
    search_ = new QLineEdit(ilkArama.value_or(QString()), head);
    search_->setObjectName("tf-ara");
    search_->setPlaceholderText(QStringLiteral("Türkçe, İngilizce ya da Latince ad; TF numarası"));
    search_->setAccessibleName(search_->placeholderText());
    search_->setMinimumHeight(40);
    QAction* icon = search_->addAction(QIcon(), QLineEdit::LeadingPosition);
    clear_ = search_->addAction(QIcon(), QLineEdit::TrailingPosition);
    clear_->setObjectName("tf-temizle");
    clear_->setToolTip(QStringLiteral("Temizle"));
    // Clearing changes the text, so the list follows through textChanged without a call to
    // refresh() here.
    connect(clear_, &QAction::triggered, search_, &QLineEdit::clear);
    // The colour is part of the icon, so both icons are made anew for each theme. The local
    // pointer icon is captured by value because the lambda outlives the constructor; the action
    // itself belongs to search_.
    auto paintIcons = [this, icon] {
        const QColor c = currentTheme().scheme.onSurfaceVariant;
        icon->setIcon(MaterialIcons::icon(QStringLiteral("search"), c, 20));
        clear_->setIcon(MaterialIcons::icon(QStringLiteral("close"), c, 20));
    };
    paintIcons();
    whenThemeChanges(this, paintIcons);
    headCol->addWidget(search_);

    QStringList labels{QStringLiteral("Tümü")};
    for (const TfTurBilgisi& b : tfTurleri()) labels << b.etiket;
    kinds_ = new SegmentedChoice(QStringLiteral("tf-tur"), labels, 0, true, head);
    kinds_->onChosen([this](int index) {
        // Chip 0 is "Tümü" and leaves tur_ empty; the others are shifted by one, so chip 2 stands
        // for tfTurleri().at(1). The labels above must keep the order of tfTurleri().
        tur_ = index == 0 ? std::nullopt : std::optional<TfTur>(tfTurleri().at(index - 1).tur);
        refresh();
    });
    // The chips scroll sideways when the window is narrower than their row.
    auto* chips = new QScrollArea(head);
    chips->setObjectName("tf-turler");
    chips->setFrameShape(QFrame::NoFrame);
    chips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chips->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The chips keep their natural width instead of being squeezed to the viewport, which is what
    // makes them scroll.
    chips->setWidgetResizable(false);
    chips->setWidget(kinds_);
    // Room for the scroll bar is reserved from the start, so its appearance neither covers the
    // chips nor moves the widgets below.
    chips->setFixedHeight(kinds_->sizeHint().height() + chips->horizontalScrollBar()->sizeHint().height());
    // With widgetResizable off, the scroll area does not size its widget, so the chips must take
    // their own size here.
    kinds_->adjustSize();
    headCol->addWidget(chips);

    status_ = new QLabel(head);
    status_->setObjectName("tf-durum");
    status_->setWordWrap(true);
    setRole(status_, "muted");
    setRelativeFont(status_, {11.0 / 14.0});
    headCol->addWidget(status_);
    if (kTurkFarmakopesiOrnek) {
        QLabel* sample = new QLabel(sampleNote(), head);
        sample->setObjectName("tf-ornek");
        sample->setWordWrap(true);
        setRole(sample, "muted");
        setRelativeFont(sample, {11.0 / 14.0, QFont::DemiBold});
        headCol->addWidget(sample);
    }
    col->addWidget(head);

    list_ = new QListWidget(this);
    list_->setObjectName("tf-sonuclar");
    list_->setFrameShape(QFrame::NoFrame);
    list_->setItemDelegate(new ResultDelegate(list_));
    // Lets the view measure one row and reuse the result, which suits a long list. It holds as
    // long as sizeHint() gives the same height for every row.
    list_->setUniformItemSizes(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click still emits itemClicked; it just leaves no row highlighted behind the sheet.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ayrinti(list_->row(item)); });
    col->addWidget(list_, 1);
    empty_ = new QLabel(QStringLiteral("Eşleşen kayıt yok."), this);
    empty_->setObjectName("tf-bos");
    empty_->setAlignment(Qt::AlignCenter);
    setRole(empty_, "muted");
    col->addWidget(empty_, 1);

    // Each change of the text searches at once, without a pause.
    connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });
    refresh();
}

// Reads both the search text and tur_, so a change to either keeps the other in force. Callers set
// tur_ first.
void TurkFarmakopesiScreen::refresh() {
    clear_->setVisible(!search_->text().isEmpty());
    // Replaced in the same call as the rows, so the two cannot differ when a click arrives.
    sonuclar_ = turkFarmakopesiAra(search_->text(), tur_);
    status_->setText(
        QString::number(sonuclar_.size()) + QStringLiteral(" kayıt · ") + sourceLine() +
        QStringLiteral(" · Alındığı tarih: ") + QString::fromUtf8(kTurkFarmakopesiTarihi) +
        QStringLiteral(". Monograf metni telif kapsamındadır, uygulamada yoktur. ") +
        QStringLiteral("TİTCK sitesindeki Ek 7.4 dizini Ek 7.3'ün kopyası olduğundan Ek 7.4'te ilk "
                       "kez yayımlanan monograflar bu listede yer almaz. TF 2023 dizini "
                       "yayımlanmamıştır."));
    list_->clear();
    for (const TfKayit& k : sonuclar_) {
        // Passing list_ appends the item and hands over its ownership; list_->clear() above
        // deleted the previous ones.
        auto* item = new QListWidgetItem(k.ad(), list_);
        QStringList sub;
        if (!k.latince.isEmpty()) sub << k.latince;
        if (!k.tfNo.isEmpty()) sub << k.tfNo;
        // A missing part leaves no stray separator; with both missing the second line is blank.
        item->setData(kSubtitleRole, sub.join(QStringLiteral(" · ")));
        // Monographs carry no kind label, so paint() gives their names the full width.
        item->setData(kKindRole, k.tur == TfTur::monograf ? QString() : tfTurEtiketi(k.tur));
    }
    list_->setVisible(!sonuclar_.isEmpty());
    empty_->setVisible(sonuclar_.isEmpty());
}

void TurkFarmakopesiScreen::ayrinti(int row) {
    // Guards the public entry point: row may come from a caller as well as from a click.
    if (row < 0 || row >= sonuclar_.size()) return;
    // A copy, so the open sheet does not depend on sonuclar_, which a refresh() would replace.
    const TfKayit k = sonuclar_[row];
    BottomSheet sheet(this, QString());
    sheet.setObjectName("tf-ayrinti");
    QVBoxLayout* content = sheet.content();
    auto* handle = new QFrame(&sheet);
    handle->setFixedSize(36, 4);
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                              .arg(currentTheme().scheme.onSurfaceVariant.name()));
    content->addWidget(handle, 0, Qt::AlignHCenter);
    QLabel* name = drugText(k.ad(), &sheet, 20, QFont::Bold);
    name->setObjectName("tf-ayrinti-ad");
    name->setWordWrap(true);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    content->addWidget(name);
    // The copy handler checks this before using the screen: if the screen is gone, the value is
    // still copied and just the message is dropped.
    QPointer<TurkFarmakopesiScreen> self(this);
    // Adds a labelled row, or nothing for an empty value, so the sheet has no blank fields. The
    // reference captures are fine because addRow is called only within this function; the click
    // handler inside copies label and value, as it outlives the call.
    auto addRow = [&](const QString& key, const QString& label, const QString& value, bool copy) {
        if (value.isEmpty()) return;
        auto* row = new QWidget(&sheet);
        row->setObjectName(QStringLiteral("tf-satir-") + key);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 4, 0, 4);
        QLabel* l = drugText(label, row, 13, -1, drugMuted());
        // Every row has its own layout, so a fixed label width is what lines the values up in a
        // column.
        l->setFixedWidth(130);
        h->addWidget(l, 0, Qt::AlignTop);
        QLabel* v = drugText(value, row, 13);
        v->setObjectName(QStringLiteral("tf-deger-") + key);
        v->setWordWrap(true);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        h->addWidget(v, 1);
        if (copy) {
            auto* button = new QPushButton(row);
            button->setObjectName("tf-kopyala");
            button->setToolTip(QStringLiteral("Kopyala"));
            // In a dialog, Qt lets Enter press an auto-default button, which would copy by
            // accident.
            button->setAutoDefault(false);
            setRole(button, "textButton");
            setThemedIcon(button, QStringLiteral("content_copy"), Ink::Primary, 18);
            connect(button, &QPushButton::clicked, row, [self, label, value] {
                QGuiApplication::clipboard()->setText(value);
                if (self) showSnackBar(self, label + QStringLiteral(" kopyalandı"));
            });
            h->addWidget(button, 0, Qt::AlignTop);
        }
        content->addWidget(row);
    };
    addRow(QStringLiteral("tur"), QStringLiteral("Tür"), tfTurEtiketi(k.tur), false);
    addRow(QStringLiteral("ingilizce"), QStringLiteral("İngilizce"), k.ingilizce, false);
    addRow(QStringLiteral("latince"), QStringLiteral("Latince"), k.latince, false);
    addRow(QStringLiteral("tfno"), QStringLiteral("TF numarası"), k.tfNo, true);
    addRow(QStringLiteral("kaynak"), QStringLiteral("Kaynak"), k.kaynakAdi(), false);
    // One place per line; an empty list joins to an empty string, so the row is left out.
    addRow(QStringLiteral("yer"), QStringLiteral("Yayımlandığı yer"), k.yayinYerleri.join(QLatin1Char('\n')),
           false);
    // The sheet lives on the stack, and its rows and buttons go with it when this function
    // returns.
    DialogSeam::exec(sheet);
}

}  // namespace davo
