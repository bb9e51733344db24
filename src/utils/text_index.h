#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace davo {

// Numbers texts 0, 1, 2 ... in the order they are first added and finds the number of a text.
// Built for tables of a hundred thousand keys looked up once per row of millions: the slots hold
// a part of each text's hash beside its number, and the texts are copied one after another into
// one block, so a lookup reads two compact arrays instead of scattered string blocks and a table
// of that size stays in the processor's cache.
class TextIndex {
public:
    // The number of `text`, or -1 when it was never added.
    qsizetype find(QStringView text) const;
    // The number of `text`; a new text is added with the next number, and `added` tells which.
    qsizetype insert(QStringView text, bool* added = nullptr);
    qsizetype size() const { return qsizetype(starts_.size()) - 1; }
    bool isEmpty() const { return size() == 0; }
    // The text numbered `i`.
    QStringView text(qsizetype i) const {
        return QStringView(chars_.data() + starts_[size_t(i)], starts_[size_t(i) + 1] - starts_[size_t(i)]);
    }
    void reserve(qsizetype texts);

    // Inserts keyOf(0) ... keyOf(n - 1) in this order and writes the number of each to
    // numbers[i]: the same as n calls of insert, but the slots and texts of the coming keys are
    // asked from memory ahead of their turn, so that a table larger than the processor's cache
    // does not stall every lookup. keyOf(i) gives a QString or QStringView and is called twice.
    template <typename KeyOf>
    void insertAll(qsizetype n, const KeyOf& keyOf, std::int32_t* numbers) {
        constexpr qsizetype kBlock = 256;
        constexpr qsizetype kAhead = 8;
        std::size_t hashes[kBlock];
        for (qsizetype from = 0; from < n; from += kBlock) {
            const qsizetype count = std::min(kBlock, n - from);
            // A block's keys are hashed first, while their texts are fresh in the cache.
            for (qsizetype j = 0; j < count; ++j) hashes[j] = hashOf(keyOf(from + j));
            for (qsizetype j = 0; j < count && j < kAhead; ++j) prefetchSlot(hashes[j]);
            for (qsizetype j = 0; j < count; ++j) {
                if (j + kAhead < count) prefetchSlot(hashes[j + kAhead]);
                if (j + kAhead / 2 < count) prefetchText(hashes[j + kAhead / 2]);
                numbers[from + j] = std::int32_t(insertHashed(keyOf(from + j), hashes[j], nullptr));
            }
        }
    }

private:
    // Where its text lies is kept beside the number, so a hit reads the slot and the text only.
    struct Slot {
        std::uint32_t tag = 0;
        std::int32_t number = -1;  // -1: empty
        std::uint32_t start = 0;
        std::uint32_t length = 0;
    };

    static std::size_t hashOf(QStringView text);
    // The slot that holds `text`, or the empty one where it would go.
    std::size_t slotOf(QStringView text, std::size_t hash) const;
    qsizetype insertHashed(QStringView text, std::size_t hash, bool* added);
    void prefetchSlot(std::size_t hash) const;
    // The text of the first slot a hash leads to, when that slot is taken.
    void prefetchText(std::size_t hash) const;
    void grow(std::size_t slotCount);

    std::vector<Slot> slots_;
    std::vector<char16_t> chars_;
    std::vector<qsizetype> starts_{0};  // text i is chars_[starts_[i], starts_[i + 1])
};

}  // namespace davo
