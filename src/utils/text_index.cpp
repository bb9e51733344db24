/*
 * Gives each distinct text a number through an open-addressing hash table. Slots point into one
 * shared run of characters, and a text's place in the list of starts is its number. Both find and
 * insert search through slotOf, which relies on insertHashed growing the table before it fills up.
 * Texts are not removed one by one, so a number stays valid.
 */
#include "utils/text_index.h"

#include <QHashFunctions>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace davo {

namespace {

// Slots are found by the hash's low bits and told apart by its high ones.
std::uint32_t tagOf(std::size_t hash) {
    return std::uint32_t(std::uint64_t(hash) >> 32) ^ std::uint32_t(hash);
}

// At most seven slots in ten are taken, so a search ends after a few slots while the table stays
// small enough for the cache.
bool roomFor(std::size_t texts, std::size_t slotCount) {
    return texts * 10 <= slotCount * 7;
}

}  // namespace

std::size_t TextIndex::hashOf(QStringView text) {
    // The seed is fixed because grow hashes the stored texts again and must reach the values that
    // find and insert use.
    return qHash(text, 0);
}

void TextIndex::prefetchSlot(std::size_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

void TextIndex::prefetchText(std::size_t hash) const {
    if (slots_.empty()) return;
    // This reads the slot itself, so insertAll asks for the slot four keys earlier than for the
    // text.
    const Slot& slot = slots_[hash & (slots_.size() - 1)];
    if (slot.number >= 0) __builtin_prefetch(chars_.data() + slot.start);
}

std::size_t TextIndex::slotOf(QStringView text, std::size_t hash) const {
    // Needs a non-empty table. The slot count is a power of two, so the mask wraps the search
    // round to slot 0.
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = tagOf(hash);
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.number < 0) return at;
        if (slot.tag != tag || qsizetype(slot.length) != text.size()) continue;
        if (std::memcmp(chars_.data() + slot.start, text.utf16(), size_t(slot.length) * sizeof(char16_t)) ==
            0)
            return at;
    }
}

qsizetype TextIndex::find(QStringView text) const {
    if (slots_.empty()) return -1;
    return slots_[slotOf(text, hashOf(text))].number;
}

qsizetype TextIndex::insert(QStringView text, bool* added) {
    return insertHashed(text, hashOf(text), added);
}

qsizetype TextIndex::insertHashed(QStringView text, std::size_t hash, bool* added) {
    // Growing comes first because it rebuilds the slots and would invalidate the reference taken
    // below. With 16 slots the 12th text triggers it: 120 > 112.
    if (!roomFor(size_t(size()) + 1, slots_.size())) grow(slots_.empty() ? 16 : slots_.size() * 2);
    Slot& slot = slots_[slotOf(text, hash)];
    if (added) *added = slot.number < 0;
    if (slot.number >= 0) return slot.number;
    // Slots keep starts in 32 bits and numbers as int32, so the limits are checked before the new
    // text is written anywhere.
    if (chars_.size() + size_t(text.size()) > UINT32_MAX || size() >= INT32_MAX)
        throw std::length_error("Text index full.");
    slot = Slot{tagOf(hash), std::int32_t(size()), std::uint32_t(chars_.size()), std::uint32_t(text.size())};
    chars_.insert(chars_.end(), text.utf16(), text.utf16() + text.size());
    starts_.push_back(qsizetype(chars_.size()));
    return slot.number;
}

void TextIndex::reserve(qsizetype texts) {
    starts_.reserve(size_t(texts) + 1);
    std::size_t slotCount = 16;
    while (!roomFor(size_t(texts), slotCount)) slotCount *= 2;
    if (slotCount > slots_.size()) grow(slotCount);
}

void TextIndex::grow(std::size_t slotCount) {
    slots_.assign(slotCount, Slot{});
    const std::size_t mask = slotCount - 1;
    // The stored texts are distinct, so each takes the first empty slot without being compared.
    for (qsizetype i = 0; i < size(); ++i) {
        const std::size_t hash = hashOf(text(i));
        std::size_t at = hash & mask;
        while (slots_[at].number >= 0) at = (at + 1) & mask;
        slots_[at] = Slot{tagOf(hash), std::int32_t(i), std::uint32_t(starts_[size_t(i)]),
                          std::uint32_t(starts_[size_t(i) + 1] - starts_[size_t(i)])};
    }
}

}  // namespace davo
