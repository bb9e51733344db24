#pragma once

#include <QString>
#include <QVariantMap>
#include <exception>
#include <functional>

#include "core/box_store.h"

namespace davo {

// The box "menu_nodes". After release the menu repository keeps the memory copy, writes go first
// to a lazily opened box and then into memory, and MainBoxes::menu() answers with a read-only view.
class MenuStore {
public:
    static constexpr const char* kBoxName = "menu_nodes";

    // Start-up step, after the content store's release.
    static void release();
    static bool isReleased();
    // Released and outside a full-box section.
    static bool servesFromMemory();

    // Stores one node map under the id. A map that does not read back as a node is refused
    // before anything is written.
    static void write(const QString& id, const QVariantMap& map);
    // Runs the job with "menu_nodes" open in full; used by ContentStore::withFullBox.
    static void withFullBox(const std::function<void()>& job);
    // The halves of withFullBox around an asynchronous job (ContentStore::withFullBoxTask).
    static bool enterFullBox();
    static void leaveFullBox(bool entered, std::exception_ptr jobError);

    static void resetForTests();
};

// Read-only view over the memory copy of the menu tree. Reads answer from memory; every change
// is refused with a message that names the way to write.
class MenuBoxView : public DataBox {
public:
    explicit MenuBoxView(QString releasedPath) : path_(std::move(releasedPath)) {}

    QString name() const override;
    QString path() const override { return path_; }
    bool isOpen() const override { return true; }
    bool isLazy() const override { return false; }
    int length() const override;
    bool containsKey(const QVariant& key) const override;
    QVariantList keys() const override;
    QVariant get(const QVariant& key, const QVariant& defaultValue = {}) const override;
    QVariantList values() const override;
    void forEachValue(const std::function<void(const QVariant& value)>& visit) const override;
    QVariantMap toMap() const;

    void put(const QVariant&, const QVariant&) override { refuse("put"); }
    void putAll(const QList<std::pair<QVariant, QVariant>>&) override { refuse("putAll"); }
    void remove(const QVariant&) override { refuse("delete"); }
    void removeAll(const QVariantList&) override { refuse("deleteAll"); }
    int clear() override { refuse("clear"); }
    void compact() override { refuse("compact"); }
    void flush() override { refuse("flush"); }
    void close() override { refuse("close"); }
    void deleteFromDisk() override { refuse("deleteFromDisk"); }

    static QString refusalMessage(const QString& operation);

private:
    [[noreturn]] static void refuse(const char* operation);
    QString path_;
};

}  // namespace davo
