/*
 * Writes menu records to their box and keeps the repository's memory copy in step with it. Release
 * fills that copy from the open box, then builds a read-only view and hands MainBoxes a pointer to
 * it, while the object stays owned here. A full-box section gets two hooks: one withdraws the
 * view, the other reads the box into memory again and puts the view back. The view holds no
 * records itself, so its reads go through MenuRepository.
 */
#include "kb/menu_store.h"

#include <memory>

#include "core/box_catalogue.h"
#include "core/store_box_handle.h"
#include "kb/content_revision.h"
#include "kb/menu_node.h"
#include "kb/menu_repository.h"
#include "murv/util/murv_error.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

QString boxName() {
    return QString::fromLatin1(MenuStore::kBoxName);
}

StoreBoxHandle& handle() {
    // Built on first use, so it does not depend on the order in which statics of other files are
    // set up.
    static StoreBoxHandle h{boxName(), &shouldCompactBox};
    return h;
}

// Made at release; answers for the menu box while the store serves from memory.
std::unique_ptr<MenuBoxView>& view() {
    static std::unique_ptr<MenuBoxView> v;
    return v;
}

}  // namespace

bool MenuStore::isReleased() {
    return handle().isReleased();
}

bool MenuStore::servesFromMemory() {
    return handle().servesFromMemory();
}

void MenuStore::release() {
    // Memory is filled before the view is published, because the view answers from MenuRepository.
    handle().release([](DataBox& box) {
        MenuRepository::reloadFrom(box);
        view() = std::make_unique<MenuBoxView>(box.path());
        MainBoxes::setMenuView(view().get());
    });
}

void MenuStore::write(const QString& id, const QVariantMap& map) {
    // Refused before the disk is touched, so disk and memory cannot part over a bad map.
    MenuNode::fromMap(map);
    const bool inMemory = servesFromMemory();
    // If the put throws, neither the revision nor the memory copy has changed, since both are
    // touched after it.
    handle().target().put(id, map);
    ContentRevision::bump();
    if (inMemory) MenuRepository::applyWrite(id, map);
}

namespace {

void reloadMenus(DataBox& box) {
    // The destructor puts the view back even when reloadFrom throws. Without a release view() is
    // empty and the pointer set is null.
    struct ViewBack {
        ~ViewBack() { MainBoxes::setMenuView(view().get()); }
    } viewBack;
    ContentRevision::bump();
    MenuRepository::reloadFrom(box);
}

// While a section runs the menu box is the one opened in full.
void dropMenuView() {
    MainBoxes::setMenuView(nullptr);
}

}  // namespace

void MenuStore::withFullBox(const std::function<void()>& job) {
    handle().section(job, &reloadMenus, &dropMenuView);
}

bool MenuStore::enterFullBox() {
    return handle().enterSection(&dropMenuView);
}

// `entered` is the result of enterFullBox; together the two halves pass the handle the same hooks
// as withFullBox.
void MenuStore::leaveFullBox(bool entered, std::exception_ptr jobError) {
    handle().leaveSection(entered, &reloadMenus, jobError);
}

void MenuStore::resetForTests() {
    handle().reset();
    // Withdrawn before the view is destroyed, so MainBoxes is not left with a pointer to a freed
    // object.
    MainBoxes::setMenuView(nullptr);
    view().reset();
}

QString MenuBoxView::name() const {
    return boxName();
}

int MenuBoxView::length() const {
    return MenuRepository::storedCount();
}

bool MenuBoxView::containsKey(const QVariant& key) const {
    return key.typeId() == QMetaType::QString && MenuRepository::storedRecord(key.toString()).has_value();
}

QVariantList MenuBoxView::keys() const {
    QVariantList out;
    for (const QString& id : MenuRepository::storedIds()) out << id;
    return out;
}

QVariant MenuBoxView::get(const QVariant& key, const QVariant& defaultValue) const {
    if (key.typeId() != QMetaType::QString) return defaultValue;
    const auto record = MenuRepository::storedRecord(key.toString());
    return record ? QVariant(*record) : defaultValue;
}

QVariantList MenuBoxView::values() const {
    QVariantList out;
    // Relies on storedRecord having a value for each id from storedIds, as the optional is
    // dereferenced directly.
    for (const QString& id : MenuRepository::storedIds()) out << QVariant(*MenuRepository::storedRecord(id));
    return out;
}

void MenuBoxView::forEachValue(const std::function<void(const QVariant& value)>& visit) const {
    for (const QString& id : MenuRepository::storedIds()) visit(QVariant(*MenuRepository::storedRecord(id)));
}

QVariantMap MenuBoxView::toMap() const {
    QVariantMap out;
    for (const QString& id : MenuRepository::storedIds()) out.insert(id, *MenuRepository::storedRecord(id));
    return out;
}

QString MenuBoxView::refusalMessage(const QString& operation) {
    return QStringLiteral(
               "Menü kutusu bellekten bırakıldı; bu işlem (%1) salt okunur görünümde yok. Yazmak için "
               "MenuStore.write / deleteAll, toplu iş için ContentStore.withFullBox kullanın.")
        .arg(operation);
}

void MenuBoxView::refuse(const char* operation) {
    throw murv::MurvError(refusalMessage(QString::fromLatin1(operation)).toStdString());
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] {
    MenuStore::resetForTests();
    MainBoxes::setMenuView(nullptr);
});
}  // namespace

}  // namespace davo
