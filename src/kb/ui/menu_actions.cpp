/*
 * Carries out the additions and tile actions of a menu screen. showAddOptions turns the choice
 * made in a sheet into a value string, and add maps that string to a prompt and a repository
 * write, to addDocument, or to a form screen pushed on the navigator. After a successful write, or
 * once a pushed form closes, reloadHost runs the callback the screen passed in. The value strings
 * are the contract between the entry table, menuAddOptions and the branches of add. The free
 * functions at the end supply the labels and values of the tile menus.
 */
#include "kb/ui/menu_actions.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/document_store.h"
#include "core/user_text.h"
#include "kb/content_repository.h"
#include "kb/menu_opening.h"
#include "kb/menu_repository.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/bottom_sheet.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/navigator.h"
#include "ui/kit/prompt_dialogs.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/mask_home_dir.h"

namespace davo {

namespace {

// One row of the add sheet. `value` is matched against menuAddOptions and handed to add, while
// `key` becomes the object name of the row's button; the two differ, as in "note" and "add-note".
struct AddEntry {
    QString value;
    QString icon;
    QString title;
    QString subtitle;
    QString key;
};

// The table's order is the order of the rows in the sheet. A new entry also needs a branch in add,
// which ignores values it does not know.
const QList<AddEntry>& addEntries() {
    static const QList<AddEntry> entries{
        {"menu", "create_new_folder", QStringLiteral("Alt Menü Ekle"), {}, "add-menu"},
        {"note", "notes", QStringLiteral("Not Ekle"), {}, "add-note"},
        {"link", "link", QStringLiteral("Link Ekle"), {}, "add-link"},
        {"document", "description", QStringLiteral("Belge Ekle"), {}, "add-document"},
        {"library", "menu_book", QStringLiteral("Kaynak Ekle"),
         QStringLiteral("Kitap, tez, kılavuz, makale ya da proje künyesi"), "add-library-resource"},
        {"case", "gavel", QStringLiteral("Dava Kaydı Ekle"),
         QStringLiteral("Künye, özet, gerekçe ve karar belgesi"), "add-legal-case"},
    };
    return entries;
}

// A missing text and one made of spaces count alike, so neither prompt result leads to a write.
// Callers may dereference the text once this returned false.
bool blank(const std::optional<QString>& text) {
    return !text || text->trimmed().isEmpty();
}

}  // namespace

// Returns a reference to one shared function object, so assigning to it replaces the picker for
// every later call in the process.
MenuActions::FilePicker& MenuActions::filePicker() {
    static FilePicker picker = [](QWidget* context) -> std::optional<QString> {
        const QString path = QFileDialog::getOpenFileName(context);
        // Qt returns a null string when the dialog is cancelled; it becomes nullopt here, which
        // addDocument takes as a silent stop.
        if (path.isEmpty()) return std::nullopt;
        return path;
    };
    return picker;
}

// The host is also the QObject parent, so these actions are destroyed together with the screen
// they serve.
MenuActions::MenuActions(QWidget* host, std::optional<QString> nodeId, std::function<void()> reload,
                         OpenItem openItem)
    : QObject(host),
      host_(host),
      nodeId_(std::move(nodeId)),
      reload_(std::move(reload)),
      openItem_(std::move(openItem)) {}

void MenuActions::reloadHost() {
    if (host_ && reload_) reload_();
}

void MenuActions::showAddOptions() {
    if (!host_) return;
    const QStringList offered = menuAddOptions(nodeId_);
    BottomSheet sheet(host_, QStringLiteral("Ekle"));
    sheet.setObjectName("menu-add-sheet");
    QStringList values;
    for (const AddEntry& e : addEntries()) {
        if (!offered.contains(e.value)) continue;
        // The index counts the rows offered, not the table's entries. If just "menu" and "library"
        // are offered, "library" gets index 1, the sheet ends with kChoiceBase + 1, and
        // values.value(1) gives "library" back.
        const int index = int(values.size());
        values << e.value;
        QString text = e.title;
        if (!e.subtitle.isEmpty()) text += QStringLiteral("\n") + e.subtitle;
        auto* row = new QPushButton(MaterialIcons::icon(e.icon, currentTheme().scheme.primary), text, &sheet);
        row->setObjectName(e.key);
        // Push buttons in a dialog are auto-default in Qt, which would let Enter choose a row that
        // was not meant.
        row->setAutoDefault(false);
        setRole(row, "textButton");
        row->setStyleSheet(QStringLiteral("text-align: left;"));
        connect(row, &QPushButton::clicked, &sheet,
                [&sheet, index] { sheet.done(BottomSheet::kChoiceBase + index); });
        sheet.content()->addWidget(row);
    }
    const int result = DialogSeam::exec(sheet);
    // Results below kChoiceBase are not row choices, so a sheet closed without one adds nothing.
    if (result < BottomSheet::kChoiceBase || !host_) return;
    add(values.value(result - BottomSheet::kChoiceBase));
}

// Notes, links and documents need a node to belong to: without nodeId_ their branches are skipped
// and nothing happens. A menu is passed on with the optional id as it is, and the two form screens
// do not receive the node.
void MenuActions::add(const QString& value) {
    if (!host_) return;
    if (value == u"menu") {
        const auto title = promptText(host_, QString(), QStringLiteral("Yeni Alt Menü"));
        if (blank(title)) return;
        // The reload depends on guardedWrite returning true, so a failed write leaves the screen
        // as it was.
        if (guardedWrite(
                host_, [&] { MenuRepository::addNode(nodeId_, title->trimmed()); },
                QStringLiteral("Alt menü eklenemedi")))
            reloadHost();
    } else if (value == u"note" && nodeId_) {
        const auto title = promptText(host_, QString(), QStringLiteral("Not Başlığı"));
        if (blank(title)) return;
        // The note is created with its title and an empty text.
        if (guardedWrite(
                host_, [&] { ContentRepository::addNote(*nodeId_, title->trimmed(), QString()); },
                QStringLiteral("Not eklenemedi")))
            reloadHost();
    } else if (value == u"link" && nodeId_) {
        const auto fields = promptTwoFields(host_);
        // Both fields are required; a cancelled prompt or a blank in either one ends the addition
        // without a message.
        if (!fields || fields->first.trimmed().isEmpty() || fields->second.trimmed().isEmpty()) return;
        // Stored as typed; the address is checked when the link is opened.
        if (guardedWrite(
                host_,
                [&] {
                    ContentRepository::addLink(*nodeId_, fields->first.trimmed(), fields->second.trimmed());
                },
                QStringLiteral("Link eklenemedi")))
            reloadHost();
    } else if (value == u"document" && nodeId_) {
        addDocument();
    } else if (value == u"library" || value == u"case") {
        Navigator* nav = Navigator::of(host_);
        if (!nav) return;
        const QString key =
            value == u"library" ? QStringLiteral("library-resource-form") : QStringLiteral("legal-case-form");
        // The reload follows the closing of the form whatever happened in it, since the callback
        // takes no result.
        whenClosed(nav->push(ModuleScreens::make(key)), this, [this] { reloadHost(); });
    }
}

// Dereferences nodeId_ without testing it, so a caller must have done so, as add does.
void MenuActions::addDocument() {
    const std::optional<QString> path = filePicker()(host_);
    if (!path) return;
    SnackBarHost* host = SnackBarHost::of(host_);
    try {
        QFile file(*path);
        // Thrown rather than shown here, so that an unreadable file takes the same road to the
        // snack bar as the other failures below.
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("Dosya okunamadı: %1").arg(file.errorString()).toStdString());
        const QByteArray bytes = file.readAll();
        const QString name = QFileInfo(*path).fileName();
        // The bytes are stored first because the content item refers to them by the id that put
        // returns.
        const QString id = DocumentStore::put(bytes, name);
        // The file name without its folders serves for both name arguments: "/a/b/rapor.pdf" gives
        // "rapor.pdf" twice.
        ContentRepository::addDocument(*nodeId_, name, id, name);
        reloadHost();
    } catch (const std::invalid_argument& e) {
        // Shown without the "Belge eklenemedi" prefix. This handler has to stay ahead of the
        // catch-all, which would otherwise take these exceptions too.
        if (host && host_) host->show(userText(e));
    } catch (...) {
        if (host && host_)
            host->show(QStringLiteral("Belge eklenemedi: ") +
                       maskHomeDir(userText(std::current_exception())));
    }
}

void MenuActions::onMenuAction(const QString&, const MenuNode&) {
    // Renaming, recolouring, publishing and deleting menus have no behaviour in this program.
}

void MenuActions::onItemAction(const QString& action, const ContentItem& item) {
    // The second argument is OpenItem's forceEdit, so the item opens for editing rather than
    // reading.
    if (action == u"edit" && openItem_) openItem_(item, true);
    // Deleting items has no behaviour in this program.
}

QList<std::pair<QString, QString>> menuTileActions(const MenuNode& node, bool admin) {
    QList<std::pair<QString, QString>> out;
    if (admin) {
        out.append({QStringLiteral("Yeniden Adlandır"), QStringLiteral("rename")});
        out.append({QStringLiteral("Rengi Değiştir"), QStringLiteral("color")});
        // The label follows the node's present state, but the value is "publish" both ways, so a
        // handler must look at isPublished to tell the direction.
        out.append({node.isPublished ? QStringLiteral("Yayından Kaldır") : QStringLiteral("Yayına Al"),
                    QStringLiteral("publish")});
    }
    out.append({QStringLiteral("Sil"), QStringLiteral("delete")});
    return out;
}

// The values, not the labels, are what onItemAction compares, so labels can be reworded freely.
QList<std::pair<QString, QString>> itemTileActions() {
    return {{QStringLiteral("Düzenle"), QStringLiteral("edit")},
            {QStringLiteral("Sil"), QStringLiteral("delete")}};
}

}  // namespace davo
