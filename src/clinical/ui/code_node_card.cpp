/*
 * Builds the card for one classification code, either from information handed in or, for a menu
 * node, by looking everything up itself. The card is a scroll area whose body is composed in one
 * pass: a framed head with code, tree, title and path, then the drug and note lists, or an
 * explanatory text when there is nothing to list. Colours are written into the widgets while
 * building, so a theme change builds a new body and swaps it in. The ICD-11 address is a separate
 * view that hides itself when its repository knows no id for the code.
 */
#include "clinical/ui/code_node_card.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "clinical/icd11_uri.h"
#include "drugs/drug_search_source.h"
#include "drugs/paid_drug_repository.h"
#include "kb/content_repository.h"
#include "kb/menu_repository.h"
#include "kb/ui/arama_sonuc_paneli.h"
#include "kb/ui/kb_openers.h"
#include "kb/ui/list_card.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/themed_icon.h"
#include "utils/safe_links.h"

namespace davo {

namespace {

// Plain text is forced because QLabel would otherwise guess, and a title containing something like
// "<b>" could be taken for markup.
QLabel* textLabel(const QString& text, QWidget* parent, double factor, int weight = -1) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    setRelativeFont(label, {factor, weight});
    return label;
}

// Puts the ATC code first and adds the trimmed substance when there is one, for example "C07AB02 ·
// metoprolol".
QString drugSubtitle(const PaidDrug& drug) {
    QStringList parts;
    parts << drug.atc.value_or(QString());
    const QString substance = drug.activeSubstance.value_or(QString()).trimmed();
    if (!substance.isEmpty()) parts << substance;
    return parts.join(QStringLiteral(" · "));
}

}  // namespace

Icd11AddressView::Icd11AddressView(const QString& code, QWidget* parent) : QWidget(parent) {
    setObjectName("code-node-address");
    Icd11UriRepository::instance().ensureLoaded();
    const std::optional<QString> id = Icd11UriRepository::instance().ek(code);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(4);
    // Without an id the view stays hidden and empty, so a caller can add it to a layout without
    // first asking whether the code has an address.
    if (!id) {
        setVisible(false);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        return;
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(textLabel(QStringLiteral("URI  "), this, 0.95, QFont::Bold), 0, Qt::AlignTop);
    QLabel* uri = textLabel(icd11Uri(*id), this, 0.95);
    uri->setObjectName("code-node-uri");
    uri->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(uri, 1);
    column->addLayout(row);
    auto* open = new QPushButton(QStringLiteral("DSÖ ICD-11 tarayıcısında aç"), this);
    open->setObjectName("code-node-uri-open");
    setRole(open, "textButton");
    setThemedIcon(open, QStringLiteral("open_in_new"), Ink::Primary, 18);
    // The click handler takes a copy of the address, since the id is a local that ends with the
    // constructor.
    const QString address = icd11TarayiciBaglantisi(*id);
    // A refused or failed launch is not reported.
    connect(open, &QPushButton::clicked, this, [address] { openExternal(address); });
    column->addWidget(open, 0, Qt::AlignLeft);
    QLabel* licence = textLabel(
        QStringLiteral("ICD-11, World Health Organization (WHO) 2019 · CC BY-ND 3.0 IGO"), this, 0.8);
    licence->setObjectName("code-node-licence");
    setRole(licence, "muted");
    column->addWidget(licence);
}

CodeNodeCard::CodeNodeCard(CodeNodeInfo info, QWidget* parent) : QScrollArea(parent), info_(std::move(info)) {
    setObjectName("code-node-card");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    build();
    // Colours from the scheme are fixed in style sheets and list cards when these are made, so a
    // theme change needs the body built anew.
    whenThemeChanges(this, [this] { build(); });
}

// Composes a complete new body from info_ and exchanges it for the old one only at the end. It can
// therefore run any number of times; info_ is only read here.
void CodeNodeCard::build() {
    const ColorScheme& s = currentTheme().scheme;
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 12, 0, 16);
    column->setSpacing(0);

    auto* frame = new QFrame(body);
    frame->setObjectName("code-node-frame");
    // The selector names this one frame. QLabel derives from QFrame, so a bare QFrame rule would
    // draw the border round each label inside as well.
    frame->setStyleSheet(
        QStringLiteral("QFrame#code-node-frame { border: 1px solid %1; border-radius: 12px; }")
            .arg(s.primary.name()));
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(16, 14, 16, 14);
    inner->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    QLabel* badge = textLabel(info_.code, frame, 0.95, QFont::Bold);
    badge->setObjectName("code-node-code");
    // Undoes the wrapping that textLabel switches on, so that the code stays on one line inside
    // its pill.
    badge->setWordWrap(false);
    kit::stylePill(badge, {s.onPrimary, s.primary, {}, 6, 2, 8, std::nullopt});
    top->addWidget(badge);
    QLabel* tree = textLabel(codeTreeName(info_.tree), frame, 0.9, QFont::DemiBold);
    tree->setObjectName("code-node-tree");
    top->addWidget(tree);
    top->addStretch(1);
    inner->addLayout(top);
    QLabel* name = textLabel(info_.title, frame, 1.35, QFont::Bold);
    name->setObjectName("code-node-name");
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    inner->addWidget(name);
    if (!info_.path.isEmpty()) {
        QLabel* path = textLabel(info_.path.join(QStringLiteral(" › ")), frame, 0.9);
        path->setObjectName("code-node-path");
        setRole(path, "muted");
        inner->addWidget(path);
    }
    if (info_.tree == CodeTree::icd11) inner->addWidget(new Icd11AddressView(info_.code, frame));
    auto* framed = new QHBoxLayout;
    framed->setContentsMargins(16, 0, 16, 8);
    framed->addWidget(frame);
    column->addLayout(framed);

    if (!info_.drugs.isEmpty()) {
        column->addWidget(listSectionHeader(
            QStringLiteral("Bu ATC grubundaki ilaçlar (%1)").arg(info_.drugs.size()), body));
        // Counts the cards of this section only; the notes below start again from 0.
        int position = 0;
        for (const PaidDrug& drug : std::as_const(info_.drugs)) {
            auto* card = new ListCard(
                {QStringLiteral("medication"), s.primary, drug.name, drugSubtitle(drug), nullptr, nullptr,
                 [this, drug] {
                     // The handler holds its own copy of the drug and looks for the navigator at
                     // the moment of the click, when the card is in its final place in the window.
                     // Without a navigator the click does nothing.
                     if (Navigator* nav = Navigator::of(this))
                         nav->push(SearchDrugScreens::card()(toSearchDrug(drug)));
                 },
                 position++},
                body);
            card->setObjectName(QStringLiteral("code-node-drug-") + drug.barcode);
            column->addWidget(card);
        }
    }
    if (!info_.notes.isEmpty()) {
        column->addWidget(
            listSectionHeader(QStringLiteral("Bu kodu anan notlar (%1)").arg(info_.notes.size()), body));
        int position = 0;
        for (const ContentItem& note : std::as_const(info_.notes)) {
            auto* card =
                new ListCard({QStringLiteral("article"), s.primary, note.title, QString(), nullptr, nullptr,
                              [this, note] {
                                  openContentItem(this, note, false, {info_.code, info_.title});
                              },
                              position++},
                             body);
            card->setObjectName(QStringLiteral("code-node-note-") + note.id);
            column->addWidget(card);
        }
    }
    if (!info_.hasAnything()) {
        auto* empty = new QWidget(body);
        empty->setObjectName("code-node-empty");
        auto* row = new QHBoxLayout(empty);
        row->setContentsMargins(20, 16, 20, 0);
        row->setSpacing(10);
        QLabel* icon = kit::iconLabel(empty, QStringLiteral("info_outline"), Ink::OnSurfaceVariant, 22);
        row->addWidget(icon, 0, Qt::AlignTop);
        QLabel* text =
            textLabel(QStringLiteral("Bu kod için uygulamada başka bir kayıt bulunamadı. Kod listeleri "
                                     "referans amaçlıdır; bu kodun altında ayrıca bir not tutulmuyor."),
                      empty, 0.95);
        text->setObjectName("code-node-empty-text");
        setRole(text, "muted");
        row->addWidget(text, 1);
        column->addWidget(empty);
    }
    column->addStretch(1);
    // QScrollArea::setWidget deletes the widget it replaces at once. Taking the old body out first
    // and deleting it later lets an event still running in one of its children finish.
    QWidget* old = takeWidget();
    setWidget(body);
    if (old) {
        old->hide();
        old->deleteLater();
    }
}

// Does the whole lookup synchronously and returns a card without a parent, which the caller must
// place in a layout or delete. An unknown node, a node the builder makes nothing of and an
// exception from any of the repositories all end in nullptr, so the caller has one case to handle.
QWidget* codeNodeCardForMenu(const QString& nodeId) {
    try {
        const std::optional<MenuNode> node = MenuRepository::findById(nodeId);
        if (!node) return nullptr;
        PaidDrugRepository::instance().ensureLoaded();
        std::optional<CodeNodeInfo> info =
            buildCodeNodeInfo(*ContentRepository::all(), PaidDrugRepository::instance().drugs(), false,
                              *MenuRepository::all(), *node);
        if (!info) return nullptr;
        return new CodeNodeCard(std::move(*info));
    } catch (...) {
        return nullptr;  // the menu then shows its empty text
    }
}

}  // namespace davo
