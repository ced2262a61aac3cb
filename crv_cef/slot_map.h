// A map that hands out keys (index, generation) for its entries; a key of a
// removed entry never finds a later entry that reuses its slot.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/fatal.h"

namespace crv::cef {

// Equality compares both fields, so two keys for the same slot differ once the slot has been
// reused.
struct SlotKey {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool operator==(const SlotKey&) const = default;
};

// Erased slots stay in `m_slots` and wait in `m_free`. For example, the first insert returns {0,
// 0}; erasing it raises the generation to 1, the next insert returns {0, 1}, and `find({0, 0})`
// gives null.
template <typename T>
class SlotMap {
public:
    // `m_slots` grows only when no slot is free, so it never exceeds this count and each index
    // fits in 32 bits.
    static constexpr std::uint64_t kMaxEntries = 0xFFFFFFFEULL;

    SlotKey insert(T value) {
        if (m_live >= kMaxEntries) {
            fatal("slot map full");
        }
        ++m_live;
        if (!m_free.empty()) {
            const std::uint32_t index = m_free.back();
            m_free.pop_back();
            Slot& slot = m_slots[index];
            slot.value = std::move(value);
            return {index, slot.generation};
        }
        m_slots.push_back(Slot{std::move(value), 0});
        return {static_cast<std::uint32_t>(m_slots.size() - 1), 0};
    }

    // The pointer goes into the vector's storage: a later `insert` may move it, and erasing the
    // entry ends it.
    T* find(SlotKey key) {
        if (key.index >= m_slots.size()) {
            return nullptr;
        }
        Slot& slot = m_slots[key.index];
        return slot.generation == key.generation && slot.value ? &*slot.value : nullptr;
    }

    bool erase(SlotKey key) {
        if (find(key) == nullptr) {
            return false;
        }
        Slot& slot = m_slots[key.index];
        slot.value.reset();
        ++slot.generation;
        m_free.push_back(key.index);
        --m_live;
        return true;
    }

    void clear() {
        // Slots already empty make `erase` return false, so no index enters `m_free` twice.
        // Generations survive, which keeps old keys stale.
        for (std::uint32_t i = 0; i < m_slots.size(); ++i) {
            erase({i, m_slots[i].generation});
        }
    }

    std::uint64_t size() const { return m_live; }

private:
    struct Slot {
        std::optional<T> value;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free;
    std::uint64_t m_live = 0;
};

}  // namespace crv::cef
