// kestrix.dll as only Windows has it: FreeLibrary's teardown, the entry's call
// model, the C runtime's heap that the plug-in shares with its host, and the
// test bridge's translation of lp_solve's callbacks, on which the suite's runs
// rest.
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#define WIN32  // lp_solve's headers choose their Windows call model by it
#include <lpsolve/lp_lib.h>

#include "command_reference.h"
#include "test_bridge.h"
#include "test_support.h"

namespace {

using dll = plugin_test;

TEST_F(dll, freeing_the_library_deletes_its_models_and_a_new_load_starts_afresh) {
    int before = test_bridge::open_models();
    make_model(1, 1);
    make_model(2, 2);
    EXPECT_EQ(test_bridge::open_models(), before + 2);
    host.unload();
    EXPECT_EQ(test_bridge::open_models(), before);

    host.load();
    EXPECT_EQ(make_model(1, 1), 0);
    EXPECT_EQ(make_model(1, 1), 1);
    EXPECT_EQ(test_bridge::open_models(), before + 2);
    // The fixture frees these with the plug-in; main checks they are gone.
}

// ---- the entry's call model: the C one, whose caller pops the arguments.
// A host may not notice an entry that pops them itself (the standard call
// model) where its call site restores the stack from its frame, as every
// call site with setjmp does: here the stack is measured around a call.

void allocate_value(value_descriptor *d) {
    std::size_t bytes = static_cast<std::size_t>(d->rows) * d->cols * kestrix_host::element_size(d->type);
    d->data = std::malloc(bytes ? bytes : 1);
}
void free_value(value_descriptor *d) {
    std::free(d->data);
    d->data = nullptr;
}
void no_raise(const char *, const char *) { std::abort(); }

// Pushes the entry's nine arguments the C way, last first, and calls it;
// answers how many bytes of them it popped itself.
int bytes_the_entry_pops(void *entry, const uint32_t (&arguments)[9]) {
    int popped;
    asm volatile(
        "movl %%esp, %%esi\n\t"
        "pushl 32(%%edi)\n\t"
        "pushl 28(%%edi)\n\t"
        "pushl 24(%%edi)\n\t"
        "pushl 20(%%edi)\n\t"
        "pushl 16(%%edi)\n\t"
        "pushl 12(%%edi)\n\t"
        "pushl 8(%%edi)\n\t"
        "pushl 4(%%edi)\n\t"
        "pushl (%%edi)\n\t"
        "call *%%ebx\n\t"
        "movl %%esp, %%eax\n\t"
        "subl %%esi, %%eax\n\t"
        "addl $36, %%eax\n\t"
        "movl %%esi, %%esp"
        : "=a"(popped)
        : "b"(entry), "D"(arguments)
        : "ecx", "edx", "esi", "memory", "cc");
    return popped;
}

TEST_F(dll, the_entry_leaves_the_arguments_for_the_caller_to_pop) {
    value_descriptor result{};
    auto address = [](auto pointer) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)); };
    // No arguments and no print service: the usage comes back as result 0.
    const uint32_t arguments[9] = {0, 1, address(&result), 0, 0, address(&allocate_value), address(&free_value),
                                   address(&no_raise), 0};
    EXPECT_EQ(bytes_the_entry_pops(host.symbol("kestrix"), arguments), 0);
    ASSERT_EQ(result.type, VT_CHAR);
    const std::string usage = reference::usage();
    ASSERT_GE(static_cast<std::size_t>(result.cols), usage.size());
    EXPECT_EQ(std::string(static_cast<const char *>(result.data), usage.size()), usage);
    free_value(&result);
}

// Bytes in use on the C runtime's heap, which kestrix.dll allocates from too.
std::size_t heap_in_use() {
    _HEAPINFO block{};
    std::size_t bytes = 0;
    while (_heapwalk(&block) == _HEAPOK)
        if (block._useflag == _USEDENTRY) bytes += block._size;
    return bytes;
}

// The vector is refused after result 0 was made: the plug-in's C++ exception
// unwinds its frames inside the DLL, then raise_error leaves by longjmp.
TEST_F(dll, a_refused_call_leaves_the_heap_and_the_model_as_they_were) {
    double h = make_model(0, 2);
    ok({"set_obj_fn", h, std::vector<double>{3, 5}});
    const std::vector<value> refused = {"set_obj_fn", h, std::vector<double>{1, 2, 3}};
    EXPECT_EQ(host.call(refused).error, "invalid vector.");  // the host's buffers have grown to it

    std::size_t before = heap_in_use();
    bool raised = host.call(refused).error == "invalid vector.";
    std::size_t after = heap_in_use();
    EXPECT_TRUE(raised);
    EXPECT_EQ(after, before);
    EXPECT_EQ(reals({"get_obj_fn", h}), (std::vector<double>{3, 5}));
}

// ---- the bridge's callbacks that kestrix.dll does not install itself

// A function of lpsolve55.dll, typed by lp_lib.h's NAME_func.
#define SOLVER(name) test_bridge::function<name##_func *>(#name)

int WINAPI count_abort_polls(lprec *, void *polls) { return ++*static_cast<int *>(polls); }

void WINAPI count_messages(lprec *, void *count, int message) {
    *static_cast<int *>(count) += message == MSG_INVERT ? 1 : 1000;
}

lprec *product_mix() {
    lprec *lp = SOLVER(make_lp)(0, 2);
    SOLVER(set_verbose)(lp, NEUTRAL);
    SOLVER(str_set_obj_fn)(lp, const_cast<char *>("3 5"));
    SOLVER(set_maxim)(lp);
    SOLVER(str_add_constraint)(lp, const_cast<char *>("3 2"), LE, 18);
    return lp;
}

TEST(bridge, passes_on_abort_and_message_callbacks) {
    int polls = 0, messages = 0;
    lprec *lp = product_mix();
    SOLVER(put_abortfunc)(lp, count_abort_polls, &polls);
    EXPECT_EQ(SOLVER(solve)(lp), USERABORT);
    EXPECT_GE(polls, 1);
    SOLVER(delete_lp)(lp);

    lp = product_mix();
    SOLVER(put_msgfunc)(lp, count_messages, &messages, MSG_INVERT);
    EXPECT_EQ(SOLVER(solve)(lp), OPTIMAL);
    EXPECT_EQ(SOLVER(get_objective)(lp), 45);
    EXPECT_GE(messages, 1);
    EXPECT_LT(messages, 1000);
    SOLVER(delete_lp)(lp);
}

}  // namespace
