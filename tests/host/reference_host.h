// The reference host: the test host built on the host core. It calls the
// plug-in exactly as the host does and adds what the tests need: argument
// slots that hold only a pointer to their descriptor (so a plug-in that reads
// a slot as a descriptor sees nonsense), host bytes of every descriptor set
// to a pattern the plug-in must leave alone, fresh results filled with a
// poison pattern, host faults on request, and a record of each call's
// service requests and printed text.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core.h"

namespace kestrix_host {

// The plug-in's path: $KESTRIX_LIBRARY, else the one this build made.
std::string default_library_path();

class plugin {
public:
    explicit plugin(std::string path = default_library_path());

    // arg_count is args.size(); results has max(result_count, 1) descriptors.
    call_result call(const std::vector<value> &args, int result_count = 1);
    call_result call(std::initializer_list<value> args, int result_count = 1) {
        return call(std::vector<value>(args), result_count);
    }

    void set_print_service(bool present) { print_service_ = present; }
    // lp_solve's lines as it writes them (for a print service that returns).
    void print_as_written(bool on) { core_.print_as_written(on); }
    // Host faults: from now on every call leaves from inside its nth
    // alloc_value or print_text (counted from 1; 0 never), as a host that runs
    // out of memory or is interrupted does. The call then fails with the
    // error name "host".
    void fail_alloc_at(int n) { fail_alloc_at_ = n; }
    void fail_print_at(int n) { fail_print_at_ = n; }
    // Runs inside every alloc_value and print_text of the calls that follow
    // (not of the calls it makes itself), as a host whose services call back
    // into the plug-in does; an empty function for none.
    void run_inside_services(std::function<void()> hook) { inside_services_ = std::move(hook); }
    // How often the last call asked for each service.
    int last_alloc_count() const { return last_alloc_count_; }
    int last_print_count() const { return last_print_count_; }
    void set_print_to_stdout(bool on) { print_to_stdout_ = on; }
    std::string take_printed();

    void load() { core_.load(); }
    void unload() { core_.unload(); }  // the plug-in's unload notice runs
    bool loaded() const { return core_.loaded(); }
    void *symbol(const char *name) const { return core_.symbol(name); }

private:
    core core_;
    bool print_service_ = true;
    int fail_alloc_at_ = 0;
    int fail_print_at_ = 0;
    std::function<void()> inside_services_;
    int last_alloc_count_ = 0;
    int last_print_count_ = 0;
    bool print_to_stdout_ = false;
    std::string printed_;
};

}  // namespace kestrix_host
