#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace murv {

namespace detail {

// A node's links (as many as its levels) follow it in the same allocation, so most nodes carry
// one or two pointers rather than twelve. The level count may sit in the value's tail padding.
template <typename K, typename V, typename KeyOf>
struct alignas(alignof(void*)) SkipNode {
    [[no_unique_address]] V value;
    std::uint8_t levels;
    const K& key() const { return KeyOf{}(value); }
    SkipNode** next() { return reinterpret_cast<SkipNode**>(this + 1); }
};

template <typename K, typename V>
struct alignas(alignof(void*)) SkipNode<K, V, void> {
    K key;
    V value;
    std::uint8_t levels;
    SkipNode** next() { return reinterpret_cast<SkipNode**>(this + 1); }
};

}  // namespace detail

// Ordered map of a box's keys, a skip list of at most 12 levels. Iteration walks level 0 and is
// live: it sees entries as they are when it reaches them. When the values carry their own keys
// (KeyOf gives a value's key), a node holds the key only once.
template <typename K, typename V, typename Compare, typename KeyOf = void>
class IndexableSkipList {
public:
    static constexpr int maxHeight = 12;

    using Node = detail::SkipNode<K, V, KeyOf>;

    class Iterator {
    public:
        explicit Iterator(Node* n) : node_(n) {}
        Node& operator*() const { return *node_; }
        Node* operator->() const { return node_; }
        Iterator& operator++() {
            node_ = node_->next()[0];
            return *this;
        }
        bool operator==(const Iterator& o) const { return node_ == o.node_; }
        bool operator!=(const Iterator& o) const { return node_ != o.node_; }

    private:
        Node* node_;
    };

    explicit IndexableSkipList(Compare compare = Compare(), std::uint64_t seed = 0x9E3779B97F4A7C15ull)
        : compare_(std::move(compare)), random_(seed ? seed : 1) {
        tails_.fill(head_.data());
    }
    ~IndexableSkipList() { clear(); }
    IndexableSkipList(const IndexableSkipList&) = delete;
    IndexableSkipList& operator=(const IndexableSkipList&) = delete;

    std::size_t length() const { return length_; }
    int height() const { return height_; }

    Iterator begin() const { return Iterator(head_[0]); }
    Iterator end() const { return Iterator(nullptr); }

    // The value stored under the key, or null.
    V* get(const K& key) const {
        Node* n = findNode(key);
        return n ? &n->value : nullptr;
    }

    // Puts the value under the key (which must be the value's own); gives the value it
    // replaced, if any, and where the stored value now lives (it stays there until the key is
    // removed).
    std::optional<V> insert(const K& key, V value, V** stored = nullptr) {
        std::array<Node**, maxHeight> update{};
        Node* candidate = nullptr;
        const Node* last = lastNode();
        if (last && compare_(keyOf(last), key) < 0) {
            // Past the end, as when a file written in key order is loaded: the links to change
            // are the last ones on each level, with no walk from the top.
            update = tails_;
        } else {
            candidate = lastBefore(key, update);
        }
        if (candidate && compare_(keyOf(candidate), key) == 0) {
            std::optional<V> previous(std::move(candidate->value));
            candidate->value = std::move(value);
            if (stored) *stored = &candidate->value;
            return previous;
        }
        int k = 0;
        while (k < maxHeight - 1 && coinSaysGoOn()) ++k;
        if (k >= height_) {
            k = height_;
            update[k] = head_.data();
            ++height_;
        }
        Node* node = makeNode(key, std::move(value), k + 1);
        for (int level = 0; level <= k; ++level) {
            node->next()[level] = update[level][level];
            update[level][level] = node;
            if (!node->next()[level]) tails_[level] = node->next();
        }
        ++length_;
        if (stored) *stored = &node->value;
        return std::nullopt;
    }

    // Removes the key; gives the removed value, if there was one.
    std::optional<V> remove(const K& key) {
        std::array<Node**, maxHeight> update{};
        Node* node = lastBefore(key, update);
        if (!node || compare_(keyOf(node), key) != 0) return std::nullopt;
        for (int level = 0; level < node->levels; ++level) {
            if (update[level][level] == node) update[level][level] = node->next()[level];
            if (tails_[level] == node->next()) tails_[level] = update[level];
        }
        if (node->levels == height_ && height_ > 1 && head_[height_ - 1] == nullptr) --height_;
        std::optional<V> removed(std::move(node->value));
        freeNode(node);
        --length_;
        return removed;
    }

    void clear() {
        Node* n = head_[0];
        while (n) {
            Node* next = n->next()[0];
            freeNode(n);
            n = next;
        }
        head_.fill(nullptr);
        tails_.fill(head_.data());
        height_ = 1;
        length_ = 0;
        blocks_.clear();
        blockNext_ = nullptr;
        blockLeft_ = 0;
        freeLists_.fill(nullptr);
    }

private:
    // Nodes come from blocks the list owns and go back to a free list of their height, so that
    // loading a large box makes a few block allocations instead of one per entry.
    static std::size_t nodeSize(int levels) {
        return sizeof(Node) + static_cast<std::size_t>(levels) * sizeof(Node*);
    }
    static const K& keyOf(const Node* node) {
        if constexpr (std::is_void_v<KeyOf>) {
            return node->key;
        } else {
            return node->key();
        }
    }
    Node* makeNode(const K& key, V&& value, int levels) {
        void* memory = takeMemory(levels);
        Node* node;
        try {
            if constexpr (std::is_void_v<KeyOf>) {
                node = new (memory) Node{key, std::move(value), static_cast<std::uint8_t>(levels)};
            } else {
                node = new (memory) Node{std::move(value), static_cast<std::uint8_t>(levels)};
            }
        } catch (...) {
            giveMemory(memory, levels);
            throw;
        }
        for (int i = 0; i < levels; ++i) node->next()[i] = nullptr;
        return node;
    }
    void freeNode(Node* node) {
        const int levels = node->levels;
        node->~Node();
        giveMemory(node, levels);
    }
    void* takeMemory(int levels) {
        void*& free = freeLists_[static_cast<std::size_t>(levels - 1)];
        if (free) {
            void* memory = free;
            free = *static_cast<void**>(memory);
            return memory;
        }
        const std::size_t size = nodeSize(levels);
        if (blockLeft_ < size) {
            constexpr std::size_t blockSize = 64 * 1024;
            static_assert(sizeof(Block) == blockSize);
            blocks_.push_back(std::unique_ptr<Block>(new Block));  // not zeroed: every node is built in place
            blockNext_ = blocks_.back()->bytes;
            blockLeft_ = blockSize;
        }
        void* memory = blockNext_;
        blockNext_ += size;
        blockLeft_ -= size;
        return memory;
    }
    void giveMemory(void* memory, int levels) {
        void*& free = freeLists_[static_cast<std::size_t>(levels - 1)];
        *static_cast<void**>(memory) = free;
        free = memory;
    }

    // The node whose links start at `links`, which follow it in its allocation.
    static const Node* nodeOf(Node* const* links) {
        return reinterpret_cast<const Node*>(reinterpret_cast<const char*>(links) - sizeof(Node));
    }
    const Node* lastNode() const { return tails_[0] == head_.data() ? nullptr : nodeOf(tails_[0]); }

    // Walks down from the top level; `update` gets the links to change on each level. Gives the
    // first node not before the key (the only candidate for an equal key).
    Node* lastBefore(const K& key, std::array<Node**, maxHeight>& update) {
        Node** links = head_.data();
        for (int level = height_ - 1; level >= 0; --level) {
            while (links[level] && compare_(keyOf(links[level]), key) < 0) links = links[level]->next();
            update[level] = links;
        }
        return links[0];
    }

    Node* findNode(const K& key) const {
        Node* const* links = head_.data();
        for (int level = height_ - 1; level >= 0; --level) {
            while (links[level] && compare_(keyOf(links[level]), key) < 0) links = links[level]->next();
        }
        Node* candidate = links[0];
        return candidate && compare_(keyOf(candidate), key) == 0 ? candidate : nullptr;
    }

    bool coinSaysGoOn() {
        // xorshift64: a plain generator is enough for drawing levels. One node in four goes up
        // a level: searches take hardly longer than with one in two, and nodes carry fewer links.
        random_ ^= random_ << 13;
        random_ ^= random_ >> 7;
        random_ ^= random_ << 17;
        return (random_ & 3) == 0;
    }

    static_assert(sizeof(Node) % alignof(Node*) == 0, "links follow the node");
    static_assert(alignof(Node) == alignof(Node*), "nodes are packed one after another in a block");

    Compare compare_;
    std::array<Node*, maxHeight> head_{};
    // Per level, the links of its last node (the head's when the level is empty).
    std::array<Node**, maxHeight> tails_{};
    int height_ = 1;
    std::size_t length_ = 0;
    std::uint64_t random_;
    struct Block {
        alignas(alignof(std::max_align_t)) unsigned char bytes[64 * 1024];
    };
    std::vector<std::unique_ptr<Block>> blocks_;
    unsigned char* blockNext_ = nullptr;
    std::size_t blockLeft_ = 0;
    std::array<void*, maxHeight> freeLists_{};
};

}  // namespace murv
