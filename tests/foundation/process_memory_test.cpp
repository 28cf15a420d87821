#include "foundation/process_memory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

// Seen from outside, so the compiler cannot drop a block that is only filled and freed.
void *volatile g_kept = nullptr;

char *filled_block(std::size_t bytes, int value)
{
    auto *block = static_cast<char *>(std::malloc(bytes));
    std::memset(block, value, bytes);
    g_kept = block;
    return block;
}

// Counted from the page tables themselves: the kernel's running total in "status"
// may lag behind by many pages.
long resident_kib()
{
    FILE *status = std::fopen("/proc/self/smaps_rollup", "r");
    if (!status)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "Rss:", 4) == 0)
            kib = std::atol(line + 4);
    std::fclose(status);
    return kib;
}

// Runs in a child of its own, so the setting reaches no other test. A large picture is freed first,
// which is what teaches the library to keep blocks of that size; a smaller one that
// follows must still leave the process's memory when it is freed.
[[noreturn]] void free_a_picture_after_a_larger_one(bool policy)
{
    if (policy)
        ProcessMemory::give_back_large_blocks();
    const std::size_t large = 8u << 20, picture = 3u << 20;
    std::free(filled_block(large, 1));
    char *second = filled_block(picture, 2);
    const long holding = resident_kib();
    // Something small allocated after it, as a page would, keeps it from being
    // the heap's last block, which the library would give back anyway.
    void *after = std::malloc(64);
    g_kept = after;
    std::free(second);
    const long freed = resident_kib();
    std::free(after);
    _exit(holding > 0 && holding - freed >= long(picture / 1024) * 3 / 4 ? 0 : 1);
}

// Runs in a child of its own. A thread fills many small blocks and frees them, but
// for one made last, which keeps them from being the top of its heap, then ends.
// What it freed leaves the process's memory only when given back.
[[noreturn]] void free_small_blocks_on_a_thread_that_ends(bool give_back)
{
    const std::size_t count = 8192, bytes = 1024;
    std::thread([&] {
        std::vector<char *> blocks;
        blocks.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            blocks.push_back(filled_block(bytes, 3));
        g_kept = std::malloc(4096);
        for (char *block : blocks)
            std::free(block);
    }).join();
    const long holding = resident_kib();
    if (give_back)
        ProcessMemory::give_back_freed();
    const long after = resident_kib();
    _exit(holding > 0 && holding - after >= long(count * bytes / 1024) / 2 ? 0 : 1);
}

// The size of the readable and writable mapping that holds `address`; 0 if none.
unsigned long writable_mapping_around(const void *address)
{
    FILE *maps = std::fopen("/proc/self/maps", "r");
    if (!maps)
        return 0;
    const auto at = reinterpret_cast<unsigned long>(address);
    char line[512];
    unsigned long size = 0;
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long from = 0, to = 0;
        char perms[8] = {};
        if (std::sscanf(line, "%lx-%lx %7s", &from, &to, perms) == 3 && from <= at && at < to &&
            std::strncmp(perms, "rw", 2) == 0)
            size = to - from;
    }
    std::fclose(maps);
    return size;
}

// Runs in a child of its own. A new thread, with a heap of its own, fills a mebibyte
// in small blocks, as opening a store does; its heap's writable part must not grow
// on the way when grown ahead, and growing it ahead must leave nothing allocated.
[[noreturn]] void fill_a_thread_heap(bool grown_ahead)
{
    ProcessMemory::give_back_large_blocks();
    bool kept_size = false, nothing_held = false;
    std::thread([&] {
        void *first = std::malloc(64);
        g_kept = first;
        const long before = resident_kib();
        if (grown_ahead)
            ProcessMemory::grow_thread_heap(1536 * 1024);
        nothing_held = resident_kib() - before < 256;
        const unsigned long writable = writable_mapping_around(first);
        std::vector<char *> blocks;
        for (int i = 0; i < 1024; ++i)
            blocks.push_back(filled_block(1024, 4));
        kept_size = writable > 0 && writable_mapping_around(first) == writable;
        for (char *block : blocks)
            std::free(block);
        std::free(first);
    }).join();
    _exit(kept_size && nothing_held ? 0 : 1);
}

} // namespace

TEST(ProcessMemoryDeathTest, AThreadHeapGrownAheadTakesSmallBlocksWithoutGrowing)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "only the GNU C library's thread heaps grow in steps";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(fill_a_thread_heap(true), testing::ExitedWithCode(0), "");
    // Not grown ahead, the heap grows on the way: without this the check above would
    // prove nothing.
    EXPECT_EXIT(fill_a_thread_heap(false), testing::ExitedWithCode(1), "");
}

TEST(ProcessMemoryDeathTest, WhatAnEndedThreadFreedLeavesTheProcessWhenGivenBack)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "only the GNU C library keeps it";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(free_small_blocks_on_a_thread_that_ends(true), testing::ExitedWithCode(0), "");
    // Not given back, it stays: without this the check above would prove nothing.
    EXPECT_EXIT(free_small_blocks_on_a_thread_that_ends(false), testing::ExitedWithCode(1), "");
}

TEST(ProcessMemoryDeathTest, AFreedPictureLeavesTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(free_a_picture_after_a_larger_one(true), testing::ExitedWithCode(0), "");
}

// The same child without the policy keeps the picture's memory: without this the
// test above would prove nothing on a library that behaves differently.
TEST(ProcessMemoryDeathTest, WithoutThePolicyTheLibraryKeepsIt)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the policy is only needed with the GNU C library";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(free_a_picture_after_a_larger_one(false), testing::ExitedWithCode(1), "");
}
