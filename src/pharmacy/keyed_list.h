#pragma once

#include <QList>
#include <QString>
#include <algorithm>

#include "utils/text_index.h"

namespace davo {

// Records by a text key, kept in the order their keys first appear; T names its key field.
template <typename T, QString T::*Key>
class KeyedList {
public:
    T& at(const QString& key) {
        bool added = false;
        const qsizetype i = index_.insert(key, &added);
        if (!added) return items_[i];
        T item;
        item.*Key = key;
        items_ << item;
        return items_.last();
    }
    T* find(const QString& key) {
        const qsizetype i = index_.find(key);
        return i < 0 ? nullptr : &items_[i];
    }
    const QList<T>& inOrder() const { return items_; }
    // Stable, so equal values keep the order of first appearance.
    template <typename Less>
    QList<T> sorted(Less less) const {
        QList<T> out = items_;
        std::stable_sort(out.begin(), out.end(), less);
        return out;
    }
    QList<T> byKey() const {
        return sorted([](const T& a, const T& b) { return a.*Key < b.*Key; });
    }

private:
    TextIndex index_;
    QList<T> items_;
};

}  // namespace davo
