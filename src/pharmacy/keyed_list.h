#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <algorithm>

namespace davo {

// Records by a text key, kept in the order their keys first appear; T names its key field.
template <typename T, QString T::*Key>
class KeyedList {
public:
    T& at(const QString& key) {
        const auto it = index_.constFind(key);
        if (it != index_.constEnd()) return items_[*it];
        index_.insert(key, items_.size());
        T item;
        item.*Key = key;
        items_ << item;
        return items_.last();
    }
    T* find(const QString& key) {
        const auto it = index_.constFind(key);
        return it == index_.constEnd() ? nullptr : &items_[*it];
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
    QHash<QString, qsizetype> index_;
    QList<T> items_;
};

}  // namespace davo
