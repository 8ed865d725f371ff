#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/tween/inline_function.h"

namespace {

using engine::InlineFunction;

// A capture that counts live copies, so leaks and double destruction both show.
struct Tracked {
    explicit Tracked(int* alive) : alive(alive) { ++*alive; }
    Tracked(Tracked&& other) noexcept : alive(other.alive) { ++*alive; }
    Tracked(const Tracked& other) : alive(other.alive) { ++*alive; }
    ~Tracked() { --*alive; }
    int* alive;
};

using Fitting = decltype([bytes = std::array<char, engine::kInlineFunctionCapacity>{}] {
    (void)bytes;
});
using TooLarge = decltype([bytes = std::array<char, engine::kInlineFunctionCapacity + 1>{}] {
    (void)bytes;
});
static_assert(std::is_constructible_v<InlineFunction<void()>, Fitting>);
static_assert(!std::is_constructible_v<InlineFunction<void()>, TooLarge>,
              "captures past the inline buffer must not compile");
static_assert(!std::is_constructible_v<InlineFunction<void()>, int>);
static_assert(!std::is_copy_constructible_v<InlineFunction<void()>>);

TEST(TweenInlineFunctionTest, CallsWithItsArgumentsAndReturnsTheResult) {
    InlineFunction<std::string(const std::string&, int)> repeat =
        [suffix = std::string("!")](const std::string& text, int times) {
            std::string out;
            for (int i = 0; i < times; ++i)
                out += text;
            return out + suffix;
        };
    EXPECT_EQ(repeat("ab", 3), "ababab!");
}

TEST(TweenInlineFunctionTest, MovesAndReplacementsKeepExactlyOneLiveCapture) {
    int alive = 0;
    int calls = 0;
    {
        InlineFunction<void()> first = [tracked = Tracked(&alive), &calls] { ++calls; };
        EXPECT_EQ(alive, 1);
        InlineFunction<void()> second = std::move(first);
        EXPECT_FALSE(first);
        EXPECT_EQ(alive, 1);
        second();
        first = std::move(second);
        first();
        EXPECT_EQ(alive, 1);
        first = [tracked = Tracked(&alive)] {};
        EXPECT_EQ(alive, 1) << "the replaced capture was destroyed";
        first = nullptr;
        EXPECT_EQ(alive, 0);
        first = [tracked = Tracked(&alive)] {};
    }
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(calls, 2);
}

TEST(TweenInlineFunctionTest, EmptyAndNullFunctionsDoNothingWhenCalled) {
    InlineFunction<void(int)> empty;
    void (*none)(int) = nullptr;
    InlineFunction<void(int)> fromNull = none;
    EXPECT_FALSE(empty);
    EXPECT_FALSE(fromNull);
    empty(1);
    fromNull(2);
}

}  // namespace
