// Per-call bump allocation for the syntax tree.
//
// Every node of one expansion lives in one Arena and is freed with it, so
// trees of any depth are released without recursion. Only trivially
// destructible types may live here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace qv {

class Arena {
public:
    Arena() = default;
    // The first block is sized from an estimate of what the parse needs, so
    // that a large input does not go through a series of doubling blocks.
    explicit Arena(std::size_t first_block) : next_block_(first_block < 4096 ? 4096 : first_block) {}
    Arena(const Arena &) = delete;
    Arena &operator=(const Arena &) = delete;
    ~Arena() {
        while (blocks_ != nullptr) {
            Block *prev = blocks_->prev;
            ::operator delete(blocks_);
            blocks_ = prev;
        }
    }

    void *allocate(std::size_t size, std::size_t align) {
        std::uintptr_t p = (reinterpret_cast<std::uintptr_t>(cur_) + align - 1) & ~(align - 1);
        if (cur_ == nullptr || p + size > reinterpret_cast<std::uintptr_t>(end_)) {
            grow(size + align);
            p = (reinterpret_cast<std::uintptr_t>(cur_) + align - 1) & ~(align - 1);
        }
        cur_ = reinterpret_cast<char *>(p + size);
        return reinterpret_cast<void *>(p);
    }

    template <class T, class... Args>
    T *make(Args &&...args) {
        static_assert(std::is_trivially_destructible_v<T>, "arena values are never destroyed");
        return new (allocate(sizeof(T), alignof(T))) T{std::forward<Args>(args)...};
    }

private:
    void grow(std::size_t at_least) {
        std::size_t size = next_block_;
        while (size < at_least) size *= 2;
        if (next_block_ < (std::size_t{1} << 24)) next_block_ *= 2;
        auto *block = static_cast<Block *>(::operator new(sizeof(Block) + size));
        block->prev = blocks_;
        blocks_ = block;
        cur_ = reinterpret_cast<char *>(block + 1);
        end_ = cur_ + size;
    }

    // Blocks form a list through a header in front of their storage; a
    // vector of owning pointers would cost every file <memory> and <vector>.
    struct alignas(std::max_align_t) Block {
        Block *prev;
    };

    Block *blocks_ = nullptr;
    char *cur_ = nullptr;
    char *end_ = nullptr;
    std::size_t next_block_ = 4096;
};

// A growable array in an arena. Growing abandons the old storage, which the
// arena reclaims at the end of the call; the amortised cost stays constant.
template <class T>
class Seq {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    void push(Arena &arena, const T &value) {
        if (len_ == cap_) {
            // Most lists hold one element (a path's segment, a call's
            // argument): room for one first, then for four.
            std::uint32_t cap = cap_ == 0 ? 1 : cap_ == 1 ? 4 : cap_ * 2;
            T *data = static_cast<T *>(arena.allocate(sizeof(T) * cap, alignof(T)));
            if (len_) std::memcpy(static_cast<void *>(data), data_, sizeof(T) * len_);
            data_ = data;
            cap_ = cap;
        }
        data_[len_++] = value;
    }

    std::uint32_t size() const { return len_; }
    bool empty() const { return len_ == 0; }
    const T &operator[](std::uint32_t i) const { return data_[i]; }
    T &operator[](std::uint32_t i) { return data_[i]; }
    const T &back() const { return data_[len_ - 1]; }
    T &back() { return data_[len_ - 1]; }
    const T *begin() const { return data_; }
    const T *end() const { return data_ + len_; }

private:
    T *data_ = nullptr;
    std::uint32_t len_ = 0;
    std::uint32_t cap_ = 0;
};

} // namespace qv
