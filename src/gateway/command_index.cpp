/*
 * Maps command names to table rows through a chained hash table whose bucket count is fixed at
 * creation. Each node sits on two lists: its bucket's chain, which lookup walks, and one list in
 * insertion order, which index_free walks to delete the nodes. Adding looks the name up first, so
 * a name occurs once.
 */
#include "command_index.h"

#include <cstring>

namespace {

constexpr uint32_t bucket_sizes[] = {
    29,      229,     883,     1671,    2791,    4801,    8629,    10007,   15289,
    25303,   34843,   65269,   99709,   129403,  147673,  166669,  201403,  222163,
    242729,  261431,  303491,  320237,  402761,  501131,  602309,  701507,  800999,
    900551,  1000619, 1100837, 1200359, 1300021, 1400017, 1500007, 1750009, 2000003,
    2500009, 3000017, 4000037, 5000011, 6000011, 7000003, 8000009, 9000011, 9999991};
constexpr int bucket_size_count = sizeof bucket_sizes / sizeof bucket_sizes[0];
constexpr uint32_t smallest_size_hint = 5000;

}  // namespace

// Clearing the top four bits after each character keeps h below 2^28, so the next shift loses
// nothing. "ab" gives 97 * 16 + 98 = 1650.
uint32_t index_hash(const char *name, uint32_t bucket_count) {
    uint32_t h = 0;
    for (const char *p = name; *p; ++p) {
        // Characters count as signed 8-bit values widened to 32 bits.
        h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
        uint32_t g = h & 0xF0000000u;
        if (g != 0) {
            h ^= g >> 24;
            h ^= g;
        }
    }
    return h % bucket_count;
}

command_index *index_create(uint32_t size_hint) {
    uint32_t n = size_hint < smallest_size_hint ? smallest_size_hint : size_hint;
    // The largest size stands when no smaller one exceeds n. A hint of 0 becomes 5000 and picks
    // 8629.
    uint32_t bucket_count = bucket_sizes[bucket_size_count - 1];
    for (int i = 0; i < bucket_size_count - 1; ++i) {
        if (bucket_sizes[i] > n) {
            bucket_count = bucket_sizes[i];
            break;
        }
    }
    auto *index = new command_index{};
    index->buckets.assign(bucket_count, nullptr);
    index->bucket_count = bucket_count;
    return index;
}

index_node *index_find(const command_index *index, const char *name) {
    for (index_node *node = index->buckets[index_hash(name, index->bucket_count)]; node;
         node = node->next_in_bucket) {
        if (std::strcmp(node->name.c_str(), name) == 0) return node;
    }
    return nullptr;
}

index_node *index_add(command_index *index, const char *name, int32_t row) {
    // A repeated name keeps its first row; the new one is ignored.
    if (index_node *existing = index_find(index, name)) return existing;
    auto node = std::make_unique<index_node>(index_node{name, row, nullptr, nullptr});
    index_node *&head = index->buckets[index_hash(name, index->bucket_count)];
    node->next_in_bucket = head;
    head = node.get();
    if (index->last_node)
        index->last_node->next_in_order = node.get();
    else
        index->first_node = node.get();
    index->last_node = node.get();
    return node.release();
}

void index_free(command_index *index) {
    for (index_node *node = index->first_node; node;) {
        // Read the link before the delete destroys it.
        index_node *next = node->next_in_order;
        delete node;
        node = next;
    }
    delete index;
}
