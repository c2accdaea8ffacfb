/*
 * Checks that closures posted to the queue run inside Drain(), in posting order and exactly once.
 * One test posts from within a running closure, the other from eight threads while the test thread
 * drains.
 */
#include "services/http/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(MainThreadQueueTest, PostsFromADrainWaitForTheNextDrain) {
    http::MainThreadQueue queue;
    std::vector<int> order;
    queue.Post([&] {
        order.push_back(1);
        queue.Post([&] { order.push_back(3); });
    });
    queue.Post([&] { order.push_back(2); });
    queue.Post(nullptr); // ignored
    // The count covers the two closures queued when the drain began; the null post and the nested
    // one are not in it.
    EXPECT_EQ(queue.Drain(), 2u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.Pending(), 1u);
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(queue.WaitFor(std::chrono::milliseconds(1)));
}

TEST(MainThreadQueueTest, PostsRacingTheDrainAreNeitherLostNorRunTwice) {
    http::MainThreadQueue queue;
    constexpr int kThreads = 8;
    constexpr int kPosts = 5000;
    std::vector<int> seen(kThreads * kPosts, 0);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            for (int i = 0; i < kPosts; ++i) {
                // Each closure owns one slot, e.g. t = 2, i = 7 gives 10007. Plain ints suffice
                // because closures run only on the draining thread.
                queue.Post([&seen, n = t * kPosts + i] { ++seen[n]; });
            }
        });
    }
    std::size_t ran = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ran < seen.size() && std::chrono::steady_clock::now() < deadline) {
        queue.WaitFor(std::chrono::milliseconds(10));
        ran += queue.Drain();
    }
    for (auto& th : threads) {
        th.join();
    }
    ran += queue.Drain();
    EXPECT_EQ(ran, seen.size());
    for (std::size_t n = 0; n < seen.size(); ++n) {
        ASSERT_EQ(seen[n], 1) << "closure " << n;
    }
}

} // namespace
