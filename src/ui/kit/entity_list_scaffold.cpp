/*
 * Builds the searchable list screen and the parts it is made from. refresh is the hub: a changed
 * query, a changed theme and new records all lead to it, and it rebuilds the rows from the indexes
 * shownIndexes gives. A row's edit and delete entries start coroutines that await the operation
 * and then call reload, through which the owner can hand in new records. The screen may be gone by
 * then, so they watch it with a QPointer. The base constructor leaves the first refresh to the
 * derived one, as refresh calls pure virtual methods.
 */
#include "ui/kit/entity_list_scaffold.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/user_text.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/confirm_dialogs.h"
#include "ui/kit/floating_button.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/themed_icon.h"
#include "utils/mask_home_dir.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

// Makes what both floating buttons share; the callers add text, width and placement. The screen is
// the connection's context, so onClick is not called once the screen is gone.
QToolButton* floatingButton(QWidget* screen, const QString& key, const QString& icon,
                            std::function<void()> onClick) {
    auto* button = new QToolButton(screen);
    button->setObjectName(key);
    setRole(button, "fab");
    button->setFixedHeight(56);
    setThemedIcon(button, icon, Ink::Fab, 24);
    QObject::connect(button, &QToolButton::clicked, screen, std::move(onClick));
    return button;
}

}  // namespace

QToolButton* floatingAddButton(QWidget* screen, const QString& key, const QString& tooltip,
                               std::function<void()> onClick) {
    QToolButton* add = floatingButton(screen, key, QStringLiteral("add"), std::move(onClick));
    add->setToolTip(tooltip);
    add->setFixedWidth(56);
    new FloatingButtonPlacement(screen, add);
    add->raise();
    return add;
}

QToolButton* floatingTextButton(QWidget* screen, const QString& key, const QString& icon, const QString& text,
                                std::function<void()> onClick, int minWidth) {
    QToolButton* button = floatingButton(screen, key, icon, std::move(onClick));
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Measured after the text and style are set, since both change the hint. With a minWidth of
    // 140, a hint of 100 gives 140 and a hint of 130 gives 154.
    if (minWidth > 0) button->setMinimumWidth(qMax(button->sizeHint().width() + 24, minWidth));
    button->adjustSize();
    new FloatingButtonPlacement(screen, button);
    button->raise();
    return button;
}

// Puts the size into a look with the default icon and no rim, so both overloads build the field in
// one place.
QLineEdit* listSearchField(const QString& key, const QString& hint, QWidget* parent, int iconSize) {
    SearchFieldLook look;
    look.iconSize = iconSize;
    return listSearchField(key, hint, parent, look);
}

QLineEdit* listSearchField(const QString& key, const QString& hint, QWidget* parent,
                           const SearchFieldLook& look) {
    auto* search = new QLineEdit(parent);
    search->setObjectName(key);
    search->setPlaceholderText(hint);
    search->setClearButtonEnabled(true);
    QAction* icon = search->addAction(QIcon(), QLineEdit::LeadingPosition);
    // Holds look by value, because it runs again at theme changes, long after the caller's look
    // may be gone.
    const auto paint = [search, icon, look] {
        const ColorScheme& s = currentTheme().scheme;
        icon->setIcon(
            MaterialIcons::icon(look.icon, look.rimPadding ? s.outline : s.onSurfaceVariant, look.iconSize));
        // The outline colour is written into the sheet as text, so a rimmed field needs a new
        // sheet for each theme.
        if (look.rimPadding)
            search->setStyleSheet(
                QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 12px; padding: %2px; }")
                    .arg(s.outline.name())
                    .arg(*look.rimPadding));
    };
    paint();
    whenThemeChanges(search, paint);
    return search;
}

EntityRowActions::EntityRowActions(std::function<void()> onEdit, std::function<void()> onDelete,
                                   QList<EntityRowAction> extras, QWidget* parent)
    : QToolButton(parent) {
    setObjectName("satir-menu");
    setToolTip(QStringLiteral("Diğer"));
    setIcon(MaterialIcons::icon("more_vert", currentTheme().scheme.onSurfaceVariant));
    setIconSize(QSize(22, 22));
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    auto* menu = new QMenu(this);
    // An empty function leaves its entry out; the extras stay between edit and delete.
    if (onEdit) menu->addAction(QStringLiteral("Düzenle"), this, std::move(onEdit));
    for (EntityRowAction& extra : extras) menu->addAction(extra.label, this, std::move(extra.onSelected));
    if (onDelete) menu->addAction(QStringLiteral("Sil"), this, std::move(onDelete));
    setMenu(menu);
    if (menu->actions().isEmpty()) {
        // The zero size still holds if the code that builds the row shows the button again.
        setFixedSize(0, 0);
        hide();
    }
}

QStringList EntityRowActions::entries() const {
    QStringList labels;
    for (QAction* a : menu()->actions()) labels << a->text();
    return labels;
}

// With two entries of the same label, the first one runs.
bool EntityRowActions::choose(const QString& label) {
    for (QAction* a : menu()->actions()) {
        if (a->text() == label) {
            a->trigger();
            return true;
        }
    }
    return false;
}

EntityListScaffoldBase::EntityListScaffoldBase(const Texts& texts, const QList<QWidget*>& actions,
                                               QWidget* header, QWidget* parent)
    : QWidget(parent), texts_(texts) {
    setObjectName("entity-list");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    bar_ = new AppBar(texts.title, this);
    for (QWidget* a : actions) bar_->addAction(a);
    col->addWidget(bar_);
    if (header) col->addWidget(header);

    searchRow_ = new QWidget(this);
    auto* searchLayout = new QVBoxLayout(searchRow_);
    searchLayout->setContentsMargins(12, 12, 12, 0);
    search_ = listSearchField(QStringLiteral("liste-arama"), texts.searchHint, searchRow_);
    searchLayout->addWidget(search_);
    col->addWidget(searchRow_);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        query_ = text;
        refresh();
    });

    empty_ = new QLabel(this);
    empty_->setObjectName("liste-bos");
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    empty_->setContentsMargins(32, 32, 32, 32);
    setRole(empty_, "muted");
    // The empty text and the list take the same place: refresh shows one and hides the other.
    col->addWidget(empty_, 1);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("liste");
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* rowsHost = new QWidget(scroll_);
    rowsLayout_ = new QVBoxLayout(rowsHost);
    // The bottom margin lets the last row scroll clear of the add button, whose 56 px and 16 px
    // from the edge take up 72 of the 80.
    rowsLayout_->setContentsMargins(12, 12, 12, 80);
    rowsLayout_->setSpacing(8);
    // Stays the last item of the layout and takes the spare height, so a few rows keep to the top.
    rowsLayout_->addStretch(1);
    scroll_->setWidget(rowsHost);
    col->addWidget(scroll_, 1);

    add_ = floatingAddButton(this, QStringLiteral("liste-ekle"), texts.addTooltip, [this] { runAdd(); });
    // The rows are built again: their menus and whatever the row builder coloured.
    whenThemeChanges(this, [this] { refresh(); });
}

// Setting the text the field already holds emits no textChanged, so the rows are not rebuilt then.
void EntityListScaffoldBase::setQuery(const QString& query) {
    search_->setText(query);  // textChanged refreshes
    query_ = query;
}

// Query and record text go through the same searchLower, so they compare alike. A query of blanks
// trims to an empty key and shows every record. The indexes hold only until the records change.
QList<int> EntityListScaffoldBase::shownIndexes() const {
    QList<int> shown;
    const QString key = searchLower(query_.trimmed());
    for (int i = 0; i < itemCount(); ++i)
        if (key.isEmpty() || searchLower(searchTextAt(i)).contains(key)) shown << i;
    return shown;
}

void EntityListScaffoldBase::refresh() {
    // Rows taken out of or shown into a visible list each lay it out again; hidden, the list is
    // laid out once when it shows again.
    QWidget* rowsHost = scroll_->widget();
    rowsHost->hide();
    // Old rows leave the tree at once (a menu of one may still be running); deleted later.
    for (QWidget* row : rowWidgets_) retireWidget(row);
    rowWidgets_.clear();

    // Goes by the number of records, not of matches: a query that finds nothing must stay
    // editable.
    searchRow_->setVisible(itemCount() > 0);
    const QList<int> shown = shownIndexes();
    if (shown.isEmpty()) {
        empty_->setText(query_.trimmed().isEmpty() ? texts_.emptyText
                                                   : QStringLiteral("Aramanıza uyan kayıt yok."));
        empty_->show();
        scroll_->hide();
    } else {
        empty_->hide();
        scroll_->show();
    }
    for (int i : shown) {
        // The index is used only while the row is built; what the menu runs later works on this
        // bound copy.
        const BoundRecord record = bindRecord(i);
        std::function<void()> edit, remove;
        if (record.edit) edit = [this, op = record.edit] { runEdit(op); };
        if (record.remove) remove = [this, record] { runDelete(record); };
        auto* actions = new EntityRowActions(edit, remove, extraActionsAt(i), rowsHost);
        QWidget* row = buildRow(i, actions);
        row->setParent(rowsHost);
        // Goes in before the closing stretch: with two rows present the count is 3, so the third
        // row is inserted at 2.
        rowsLayout_->insertWidget(rowsLayout_->count() - 1, row);
        // setParent hides a widget, so the row has to be shown explicitly.
        row->show();
        rowWidgets_ << row;
        // A row that did not place the menu still owns it, so it goes with the row.
        if (actions->parentWidget() == rowsHost) actions->setParent(row);
    }
    rowsHost->show();
    add_->raise();
}

QCoro::Task<void> EntityListScaffoldBase::runAdd() {
    // The operation can outlast the screen, and reload may be called only on a living one.
    QPointer<EntityListScaffoldBase> self(this);
    co_await addOperation();
    if (self) self->reload();
}

// Takes the operation by value, into the coroutine's frame: a refresh during the wait retires the
// row whose menu held the original.
QCoro::Task<void> EntityListScaffoldBase::runEdit(std::function<QCoro::Task<void>()> edit) {
    QPointer<EntityListScaffoldBase> self(this);
    co_await edit();
    if (self) self->reload();
}

QCoro::Task<void> EntityListScaffoldBase::runDelete(BoundRecord record) {
    const QString label = record.label();
    QPointer<EntityListScaffoldBase> self(this);
    // The screen may also go away while the question is open, so self is tested before this is
    // used again.
    if (!showDeleteConfirm(this, label, record.deleteNote()) || !self) co_return;
    // Looked up before the wait, while this is surely valid. A failure can then be shown even if
    // the screen has closed, as long as the host still lives.
    QPointer<SnackBarHost> host = SnackBarHost::of(this);
    std::exception_ptr failure;
    try {
        co_await record.remove();
        if (self) self->reload();
    } catch (...) {
        failure = std::current_exception();
    }
    // Both texts go in with a single arg call, so a "%2" inside the label is left as it is.
    if (failure && host)
        host->show(QStringLiteral("\"%1\" silinemedi: %2").arg(label, maskHomeDir(userText(failure))));
}

}  // namespace davo
