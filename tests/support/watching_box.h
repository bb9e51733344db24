/*
 * Stands between the code under test and a working box, so a test can see or disturb the traffic
 * while the data stays real. Calls go straight on to the inner box, with counters and hooks run on
 * the way.
 */
#pragma once

#include <QVariant>
#include <functional>
#include <stdexcept>

#include "core/box_store.h"

namespace davo {

// Passes everything to a real box and lets a test watch it: counts writes and compactions, can
// refuse puts, and can run a step after each read.
class WatchingBox : public DataBox {
public:
    // Held by reference and not owned: the inner box must outlive this one.
    explicit WatchingBox(DataBox& inner) : inner_(inner) {}
    int writes = 0;
    int compactions = 0;
    bool failPuts = false;
    std::function<void(const QVariant& key)> afterGet;
    std::function<void()> onFlush;

    QString name() const override { return inner_.name(); }
    QString path() const override { return inner_.path(); }
    bool isOpen() const override { return inner_.isOpen(); }
    bool isLazy() const override { return inner_.isLazy(); }
    int length() const override { return inner_.length(); }
    bool containsKey(const QVariant& k) const override { return inner_.containsKey(k); }
    QVariantList keys() const override { return inner_.keys(); }
    QVariant get(const QVariant& k, const QVariant& d = {}) const override {
        const QVariant v = inner_.get(k, d);
        // The value is already read, so a hook that changes the box here does not alter what this
        // call returns.
        if (afterGet) afterGet(k);
        return v;
    }
    QVariantList values() const override { return inner_.values(); }
    void put(const QVariant& k, const QVariant& v) override {
        // Thrown before the count and before the inner box is reached, so a refused put changes
        // neither.
        if (failPuts) throw std::runtime_error("disk full");
        ++writes;
        inner_.put(k, v);
    }
    void putAll(const QList<std::pair<QVariant, QVariant>>& e) override {
        if (failPuts) throw std::runtime_error("disk full");
        // One call is one write, whatever the number of pairs.
        ++writes;
        inner_.putAll(e);
    }
    void remove(const QVariant& k) override {
        ++writes;
        inner_.remove(k);
    }
    // removeAll and clear pass through without raising writes.
    void removeAll(const QVariantList& k) override { inner_.removeAll(k); }
    int clear() override { return inner_.clear(); }
    void compact() override {
        ++compactions;
        inner_.compact();
    }
    void flush() override {
        // Runs first: a hook that throws keeps the inner flush from happening.
        if (onFlush) onFlush();
        inner_.flush();
    }
    void close() override { inner_.close(); }
    void deleteFromDisk() override { inner_.deleteFromDisk(); }

private:
    DataBox& inner_;
};

}  // namespace davo
