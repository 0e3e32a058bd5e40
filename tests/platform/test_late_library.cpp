// Libraries opened when first wanted: a real one binds its functions, and
// a missing library or function is an answer naming it, never a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/late_library.h"

using hs::LateLibrary;

TEST(LateLibrary, BindsARealLibrarysFunctionsOnceFromAnyThread) {
    LateLibrary libm("libm.so.6");
    std::vector<std::thread> threads;
    // Sized before any thread starts, so each thread writes its own slot and no slot moves under a
    // reference.
    std::vector<double (*)(double)> found(4, nullptr);
    for (std::size_t i = 0; i < found.size(); ++i)
        threads.emplace_back([&, i] {
            std::string why;
            EXPECT_TRUE(libm.bind(found[i], "cos", why)) << why;
        });
    // Joined before found is read, which would otherwise race with the writes; the ASSERT below
    // may also return early, and destroying a joinable thread ends the process.
    for (auto& t : threads) t.join();
    for (auto* f : found) {
        ASSERT_NE(f, nullptr);
        EXPECT_DOUBLE_EQ(f(0.0), 1.0);
        EXPECT_EQ(f, found[0]);
    }
}

TEST(LateLibrary, AMissingLibraryOrFunctionIsSaidByName) {
    LateLibrary none("libhomesteps-none.so.9");
    std::string why;
    // Starts non-null, so the null check below shows that a failed bind clears the pointer.
    void (*f)() = reinterpret_cast<void (*)()>(1);
    EXPECT_FALSE(none.bind(f, "anything", why));
    EXPECT_EQ(f, nullptr);
    EXPECT_NE(why.find("cannot load libhomesteps-none.so.9"), std::string::npos) << why;
    std::string again;
    EXPECT_FALSE(none.open(again));
    // Compares only the leading part, so bind's message may run on after the text open gives.
    EXPECT_EQ(again, why.substr(0, again.size())) << "the same answer the second time";

    LateLibrary libm("libm.so.6");
    std::string missing;
    EXPECT_FALSE(libm.bind(f, "homesteps_no_such_function", missing));
    EXPECT_EQ(missing, "libm.so.6 has no homesteps_no_such_function");
}
