#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>

namespace murv::detail {

// A text inside a sixteen-byte cell, as keys and values keep it. Byte 0 is the owner's (a
// value's kind, a key's tag). Up to 14 bytes stay in the cell itself (byte 1 their count, the
// text from byte 2); a longer one lives in a block shared by every copy of the cell, as texts
// are never changed once made: byte 1 is then `shared`, bytes 4..7 the length and bytes 8..15
// point to the block, which holds its reference count and the bytes. Most keys and field
// names fit in the cell, so a decoded record needs no allocation for them.
struct TextCell {
    static constexpr std::size_t inlineMax = 14;
    static constexpr unsigned char shared = 0xFF;

    struct Block {
        std::atomic<std::uint32_t> refs;
        char* bytes() { return reinterpret_cast<char*>(this + 1); }
    };

    static void put(unsigned char* cell, std::string_view text) {
        if (text.size() <= inlineMax) {
            cell[1] = static_cast<unsigned char>(text.size());
            if (!text.empty()) std::memcpy(cell + 2, text.data(), text.size());
            return;
        }
        if (text.size() > UINT32_MAX) throw std::length_error("Text too long.");
        auto* block = new (::operator new(sizeof(Block) + text.size())) Block{{1}};
        std::memcpy(block->bytes(), text.data(), text.size());
        const auto length = static_cast<std::uint32_t>(text.size());
        cell[1] = shared;
        std::memcpy(cell + 4, &length, sizeof length);
        std::memcpy(cell + 8, &block, sizeof block);
    }

    static std::string_view get(const unsigned char* cell) {
        if (cell[1] != shared) return {reinterpret_cast<const char*>(cell + 2), cell[1]};
        std::uint32_t length;
        std::memcpy(&length, cell + 4, sizeof length);
        return {blockOf(cell)->bytes(), length};
    }

    static void retain(const unsigned char* cell) {
        if (cell[1] == shared) blockOf(cell)->refs.fetch_add(1, std::memory_order_relaxed);
    }

    static void release(const unsigned char* cell) {
        if (cell[1] != shared) return;
        Block* block = blockOf(cell);
        if (block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            block->~Block();
            ::operator delete(block);
        }
    }

private:
    static Block* blockOf(const unsigned char* cell) {
        Block* block;
        std::memcpy(&block, cell + 8, sizeof block);
        return block;
    }
};

}  // namespace murv::detail
