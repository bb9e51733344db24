/*
 * Builds the directory of chambers and the agenda's chamber tab, both on top of the news card. In
 * the directory the search text drives everything: each change runs rebuildList, which refills the
 * list with cards from chamberCard and shows or hides the own chamber's block. The cards know
 * nothing of the screen; they report clicks through the two callbacks, which lead to open and
 * copy. The tab shows only the own chamber's news, or a hint when there is no own chamber, and
 * pushes the directory on request.
 */
#include "agenda/ui/chambers_screen.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include "agenda/ui/agenda_widgets.h"
#include "agenda/ui/chamber_news_card.h"
#include "catalogue/tool_keys.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/chip.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/themed_icon.h"
#include "utils/safe_links.h"

namespace davo {

namespace {

// Takes the message on show away so that the new one is seen at once.
void replaceSnack(const QWidget* from, const QString& text, int durationMs) {
    // A widget without a host has nothing to hide, so the null case goes straight on to showing
    // the message.
    if (SnackBarHost* host = SnackBarHost::of(from)) host->hideCurrent();
    showSnackBar(from, text, durationMs);
}

}  // namespace

// Both callbacks and the chamber are copied into the click handlers, so the arguments need not
// outlive this call. Whatever the callbacks themselves capture must live as long as the card.
QWidget* chamberCard(QWidget* parent, const Chamber& chamber, const std::function<void(const QString&)>& open,
                     const std::function<void(const Chamber&)>& copy, bool own) {
    using namespace agenda_ui;
    // Static, so the pattern is built once and not for every card of a long list.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Runs of blanks become one hyphen: a chamber named "A  B" gets the key "oda-kart-A-B". The
    // own chamber's card has a fixed key, which keeps it apart from the same chamber's card in the
    // list.
    const QString key =
        own ? QStringLiteral("oda-kendi")
            : QStringLiteral("oda-kart-") + chamber.name.trimmed().replace(blanks, QStringLiteral("-"));
    // The card takes its colours from the theme's roles: a change of theme only repaints it.
    QFrame* card = kit::rimmedCard(parent, key, own);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(14, 10, 8, 10);
    col->setSpacing(4);

    auto* top = new QHBoxLayout();
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(line(card, chamber.name, true, 1.0, QStringLiteral("oda-ad")));
    texts->addWidget(
        line(card, chamber.provinces.join(QStringLiteral(", ")), false, 0.9, QStringLiteral("oda-iller")));
    if (!chamber.president.isEmpty()) {
        QLabel* president = line(card, chamber.president, false, 0.9, QStringLiteral("oda-baskan"));
        // Starts from the label's present font, so that only the slant changes and the size set by
        // line stays.
        QFont f = president->font();
        f.setItalic(true);
        president->setFont(f);
        texts->addWidget(president);
    }
    top->addLayout(texts, 1);
    auto* copyButton = new QToolButton(card);
    copyButton->setObjectName("oda-kopyala");
    copyButton->setToolTip(QStringLiteral("Bilgileri kopyala"));
    setThemedIcon(copyButton, QStringLiteral("content_copy"), own ? Ink::OnPrimaryContainer : Ink::OnSurface,
                  16);
    copyButton->setAutoRaise(true);
    QObject::connect(copyButton, &QToolButton::clicked, card, [copy, chamber] { copy(chamber); });
    top->addWidget(copyButton, 0, Qt::AlignTop);
    col->addLayout(top);

    if (!chamber.address.isEmpty())
        col->addWidget(line(card, chamber.address, false, 0.9, QStringLiteral("oda-adres")));

    // One contact chip: its object name, icon, visible text and the address handed to `open`. The
    // visible text and the address differ, as with a phone number and its tel link.
    struct Action {
        QString key, icon, label, address;
    };
    QList<Action> actions;
    if (!chamber.phone.isEmpty())
        actions << Action{"oda-tel", "phone", chamber.phone, chamberTelLink(chamber.phone)};
    if (!chamber.email.isEmpty())
        actions << Action{"oda-eposta", "email", QStringLiteral("E-posta"),
                          QStringLiteral("mailto:") + chamber.email};
    if (!chamber.web.isEmpty())
        actions << Action{"oda-web", "language", QStringLiteral("Web sitesi"), chamber.web};
    // Without contact details no host is made, which would otherwise leave an empty strip at the
    // foot of the card.
    if (!actions.isEmpty()) {
        auto* chipsHost = new QWidget(card);
        auto* chips = new FlowLayout(chipsHost, 6, 6);
        chips->setContentsMargins(0, 4, 0, 0);
        for (const Action& a : actions) {
            auto* chip = new Chip(a.label, a.icon, chipsHost);
            chip->setObjectName(a.key);
            // Copied because the list of actions is gone by the time a chip is clicked.
            const QString address = a.address;
            QObject::connect(chip, &Chip::clicked, card, [open, address] { open(address); });
            chips->addWidget(chip);
        }
        col->addWidget(chipsHost);
    }
    return card;
}

ChambersScreen::ChambersScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("chambers-screen");
    QVBoxLayout* column = ScreenPage::fill(this, QString(tool_keys::kChambers), 900);
    column->setSpacing(8);

    search_ = listSearchField(QStringLiteral("oda-ara"), QStringLiteral("Oda ya da il adı (ör. Bayburt)"),
                              this, 18);
    column->addWidget(search_);

    auto openAction = [this](const QString& address) { open(address); };
    auto copyAction = [this](const Chamber& c) { copy(c); };
    // The own chamber is asked for once, here. Its block stands outside list_, so typing in the
    // search never rebuilds it and the news card keeps what it has loaded.
    if (const std::optional<Chamber> own = ownChamber()) {
        ownBlock_ = new QWidget(this);
        ownBlock_->setObjectName("oda-kendi-bolum");
        auto* ownCol = new QVBoxLayout(ownBlock_);
        ownCol->setContentsMargins(0, 0, 0, 0);
        ownCol->setSpacing(8);
        ownCol->addWidget(new SectionHeader(QStringLiteral("KENDİ ODANIZ"), ownBlock_));
        ownCol->addWidget(chamberCard(ownBlock_, *own, openAction, copyAction, true));
        // The directory shows only 5 entries to leave room for the list below; the chamber tab
        // shows up to 20.
        ownCol->addWidget(new ChamberNewsCard(*own, openAction, 5, ownBlock_));
        column->addWidget(ownBlock_);
    }

    auto* listHost = new QWidget(this);
    list_ = new QVBoxLayout(listHost);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(8);
    column->addWidget(listHost);

    QLabel* source = agenda_ui::line(
        this,
        QStringLiteral(
            "Kaynak: Türk Eczacıları Birliği — Bölge Eczacı Odaları · 25.09.2026\n60 oda, 81 il. Bir oda "
            "birden çok ile bakabilir. Başkan adları TEB kayıtlarında çoğunlukla girilmemiştir."),
        false, 0.8, QStringLiteral("oda-kaynak"));
    setRole(source, "muted");
    column->addSpacing(8);
    column->addWidget(source);
    QLabel* contact = agenda_ui::line(this, QStringLiteral("İletişim bilgileri bu sürümde yer almıyor."),
                                      false, 0.8, QStringLiteral("oda-iletisim-yok"));
    setRole(contact, "muted");
    column->addWidget(contact);
    column->addStretch(1);

    connect(search_, &QLineEdit::textChanged, this, &ChambersScreen::rebuildList);
    // No text has changed yet, so the first filling needs its own call. It must come after
    // search_, list_ and the own block are set, as rebuildList uses all three.
    rebuildList();
}

void ChambersScreen::rebuildList() {
    clearLayout(list_);
    // A search of blanks alone counts as no search here. The block is hidden and not deleted; when
    // it returns, the news card gets a show event but does not load again for the same chamber.
    if (ownBlock_) ownBlock_->setVisible(search_->text().trimmed().isEmpty());
    const QList<Chamber> found = searchChambers(search_->text());
    // There is no early return: with nothing found the loop below simply adds no card.
    if (found.isEmpty()) {
        QLabel* none =
            agenda_ui::line(this, QStringLiteral("Eşleşen oda yok."), false, 1.0, QStringLiteral("oda-bos"));
        none->setAlignment(Qt::AlignCenter);
        list_->addWidget(none);
    }
    auto openAction = [this](const QString& address) { open(address); };
    auto copyAction = [this](const Chamber& c) { copy(c); };
    // Passes false for every card, so the own chamber, when it is among those found, appears here
    // as an ordinary card.
    for (const Chamber& c : found) list_->addWidget(chamberCard(this, c, openAction, copyAction, false));
}

void ChambersScreen::open(const QString& address) {
    // Serves tel, mailto and web addresses alike, so the message speaks of a link in general.
    if (!openExternal(address, true)) replaceSnack(this, QStringLiteral("Bağlantı açılamadı."), 4000);
}

void ChambersScreen::copy(const Chamber& chamber) {
    QGuiApplication::clipboard()->setText(chamberCopyText(chamber));
    // The confirmation stays for 2 seconds, half as long as the failure message in open.
    replaceSnack(this, QStringLiteral("Oda bilgileri kopyalandı"), 2000);
}

ChamberNewsTab::ChamberNewsTab(QWidget* parent) : QWidget(parent) {
    setObjectName("gundem-oda");
    QVBoxLayout* column = agenda_ui::scrollingColumn(this);
    // Decided once at construction: a tab already built keeps its news card or its hint even if
    // the profile changes later.
    if (const std::optional<Chamber> own = ownChamber()) {
        column->addWidget(new ChamberNewsCard(
            *own,
            [this](const QString& address) {
                if (!openExternal(address)) replaceSnack(this, QStringLiteral("Bağlantı açılamadı."), 4000);
            },
            20, this));
    } else {
        QLabel* hint = agenda_ui::line(
            this,
            QStringLiteral(
                "Odanızın haberlerini görmek için üyelik profilinizde ilinizin kayıtlı olması gerekir."),
            false, 1.0, QStringLiteral("gundem-oda-il-yok"));
        setRole(hint, "muted");
        column->addWidget(hint);
    }
    auto* guide = new QPushButton(QStringLiteral("Bölge Eczacı Odaları rehberi"), this);
    guide->setObjectName("gundem-oda-rehber");
    guide->setIcon(MaterialIcons::icon("apartment", currentTheme().scheme.primary, 18));
    setRole(guide, "textButton");
    connect(guide, &QPushButton::clicked, this, [this] {
        // The directory is created on each click and without a parent, and only when a navigator
        // is there to receive it; otherwise the click does nothing.
        if (Navigator* nav = Navigator::of(this)) nav->push(new ChambersScreen);
    });
    auto* row = new QHBoxLayout();
    row->addWidget(guide);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
}

}  // namespace davo
