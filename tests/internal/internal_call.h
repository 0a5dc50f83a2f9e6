// Runs library routines inside a hand-made call record, as the entry would.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gateway/gateway.h"

// Argument slots whose descriptors point into test-owned storage.
struct internal_call {
    std::vector<std::vector<unsigned char>> storage;
    std::vector<value_descriptor> descriptors;
    std::vector<value_descriptor *> slots;  // padded to 32 bytes below
    std::vector<unsigned char> slot_bytes;
    std::string printed;

    template <typename T>
    void add(int rows, int cols, int type, const std::vector<T> &elements) {
        storage.emplace_back(reinterpret_cast<const unsigned char *>(elements.data()),
                             reinterpret_cast<const unsigned char *>(elements.data() + elements.size()));
        value_descriptor d{};
        d.rows = rows;
        d.cols = cols;
        d.type = type;
        descriptors.push_back(d);
    }
    void add_text(int rows, int cols, const std::string &column_major) {
        add(rows, cols, VT_CHAR, std::vector<char>(column_major.begin(), column_major.end()));
    }

    // Makes the arguments current, as the entry does before a handler runs.
    void begin() {
        slot_bytes.assign(descriptors.size() * KESTRIX_SLOT_SIZE + 1, 0);
        for (std::size_t k = 0; k < descriptors.size(); ++k) {
            descriptors[k].data = storage[k].data();
            value_descriptor *d = &descriptors[k];
            std::memcpy(slot_bytes.data() + k * KESTRIX_SLOT_SIZE, &d, sizeof d);
        }
        call = call_record{};
        call.arg_count = static_cast<int32_t>(descriptors.size());
        call.result_count = 1;
        call.args = slot_bytes.data();
        call.resolve_arg = [](void *slot) {
            value_descriptor *d;
            std::memcpy(&d, slot, sizeof d);
            return d;
        };
    }
};

// The message a routine failed with, or "" when it returned.
template <typename F>
std::string failure_of(F &&routine) {
    try {
        routine();
    } catch (const call_failed &) {
        return msg_buf;
    }
    return "";
}
