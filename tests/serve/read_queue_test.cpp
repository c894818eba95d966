// The queue between the requests and the workers: who gets in, and what is dropped.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "serve/read_queue.h"

namespace readout::serve {
namespace {

std::shared_ptr<ReadJob> jobDueIn(std::chrono::milliseconds time) {
    auto job = std::make_shared<ReadJob>();
    job->deadline = Clock::now() + time;
    return job;
}

constexpr std::chrono::seconds later(60);

TEST(ReadQueue, HoldsItsCapacityBesidesOneForEachWaitingWorker) {
    ReadQueue queue(2);
    EXPECT_TRUE(queue.offer(jobDueIn(later)));
    EXPECT_TRUE(queue.offer(jobDueIn(later)));
    EXPECT_FALSE(queue.offer(jobDueIn(later)));
    ASSERT_NE(queue.take().job, nullptr);
    EXPECT_TRUE(queue.offer(jobDueIn(later)));
    EXPECT_FALSE(queue.offer(jobDueIn(later)));

    // With no room to wait, a job gets in only while a worker waits for one.
    ReadQueue none(0);
    EXPECT_FALSE(none.offer(jobDueIn(later)));
    std::thread worker([&] { EXPECT_NE(none.take().job, nullptr); });
    while (!none.offer(jobDueIn(later))) std::this_thread::yield();
    worker.join();
    EXPECT_FALSE(none.offer(jobDueIn(later)));
}

TEST(ReadQueue, AJobPastItsDeadlineMakesRoomForANewOne) {
    ReadQueue queue(1);
    const auto stale = jobDueIn(std::chrono::milliseconds(1));
    EXPECT_TRUE(queue.offer(stale));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto fresh = jobDueIn(later);
    EXPECT_TRUE(queue.offer(fresh));
    EXPECT_EQ(queue.take().job, fresh);
}

// A dispatcher waiting for a job learns of its worker's socket hanging up, and the job stays for another.
TEST(ReadQueue, AWaitingTakerLearnsOfItsWatchedSocketHangingUp) {
    ReadQueue queue(1);
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    std::thread closer([&] {
        for (;;) {
            const std::lock_guard<std::mutex> lock(queue.mutex);
            if (queue.idleTakers > 0) break;
        }
        ::close(ends[1]);
    });
    const Taken gone = queue.take(ends[0]);
    closer.join();
    EXPECT_TRUE(gone.hungUp);
    EXPECT_EQ(gone.job, nullptr);
    const auto job = jobDueIn(later);
    ASSERT_TRUE(queue.offer(job));
    const Taken taken = queue.take();
    EXPECT_FALSE(taken.hungUp);
    EXPECT_EQ(taken.job, job);
    ::close(ends[0]);
}

TEST(ReadQueue, ClosingWakesEveryWaitingWorkerAndRefusesMore) {
    ReadQueue queue(4);
    std::thread first([&] { EXPECT_EQ(queue.take().job, nullptr); });
    std::thread second([&] { EXPECT_EQ(queue.take().job, nullptr); });
    queue.close();
    first.join();
    second.join();
    EXPECT_FALSE(queue.offer(jobDueIn(later)));
}

}  // namespace
}  // namespace readout::serve
