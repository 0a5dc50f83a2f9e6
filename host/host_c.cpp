// The C interface over the reference host: copies the caller's values in,
// makes the call through plugin::call (so the raise is caught by the host's
// own setjmp), and hands back an outcome that owns copies of the results.
#include "host_c.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "reference_host.h"

struct khost {
    kestrix_host::plugin plugin;
};

namespace {

struct outcome_storage : khost_outcome {
    kestrix_host::call_result result;
    std::string printed;
    std::string error;
    std::vector<value_descriptor> descriptors;
};

// A descriptor the host can copy: known type, sizes that are not negative,
// data wherever there are elements.
bool well_formed(const value_descriptor &d) {
    if (d.rows < 0 || d.cols < 0 || kestrix_host::element_size(d.type) == 0) return false;
    return d.data || static_cast<long long>(d.rows) * d.cols == 0;
}

void publish(outcome_storage &s) {
    khost_outcome &o = s;
    o.failed = s.result.ok() ? 0 : 1;
    o.error_name = s.result.error_name.c_str();
    o.error = s.error.c_str();
    o.printed = s.printed.c_str();
    s.descriptors.resize(s.result.results.size());
    for (std::size_t k = 0; k < s.result.results.size(); ++k) {
        const kestrix_host::value &v = s.result.results[k];
        value_descriptor &d = s.descriptors[k];
        d = value_descriptor{};
        d.rows = v.rows();
        d.cols = v.cols();
        d.type = v.type();
        d.data = const_cast<void *>(v.data());
    }
    o.result_count = static_cast<int32_t>(s.descriptors.size());
    o.results = s.descriptors.data();
}

}  // namespace

extern "C" khost *khost_open(const char *path, char *error, size_t error_size) {
    try {
        return new khost{kestrix_host::plugin(path ? std::string(path)
                                                   : kestrix_host::default_library_path())};
    } catch (const std::exception &e) {
        if (error && error_size) std::snprintf(error, error_size, "%s", e.what());
        return nullptr;
    }
}

extern "C" void khost_close(khost *host) { delete host; }

extern "C" khost_outcome *khost_call(khost *host, int32_t arg_count, const value_descriptor *args,
                                     int32_t result_count) {
    std::unique_ptr<outcome_storage> storage(new (std::nothrow) outcome_storage{});
    if (!storage) return nullptr;
    try {
        std::vector<kestrix_host::value> values;
        for (int32_t k = 0; k < arg_count; ++k) {
            if (!well_formed(args[k]))
                throw std::invalid_argument("argument " + std::to_string(k) +
                                            " is not a well-formed value");
            values.push_back(kestrix_host::value::of_descriptor(args[k]));
        }
        storage->result = host->plugin.call(values, result_count);
        storage->error = storage->result.error;
    } catch (const std::exception &e) {
        storage->result = kestrix_host::call_result{};
        storage->result.status = kestrix_host::call_status::host_failed;
        storage->result.error_name = "host";
        storage->error = e.what();
    }
    storage->printed = host->plugin.take_printed();
    publish(*storage);
    return storage.release();
}

extern "C" void khost_release(khost_outcome *outcome) {
    delete static_cast<outcome_storage *>(outcome);
}
