// The name index over the command table: a chained hash table (ELF hash)
// whose bucket count comes from a fixed list of primes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct index_node {
    std::string name;
    int32_t row;
    index_node *next_in_bucket;
    index_node *next_in_order;
};

struct command_index {
    std::vector<index_node *> buckets;
    uint32_t bucket_count;
    index_node *first_node;
    index_node *last_node;
};

uint32_t index_hash(const char *name, uint32_t bucket_count);
command_index *index_create(uint32_t size_hint);
index_node *index_add(command_index *index, const char *name, int32_t row);
index_node *index_find(const command_index *index, const char *name);
void index_free(command_index *index);
