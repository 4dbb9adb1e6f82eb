/*
 * Checks the Windows-style global memory calls by following handles through allocation, locking,
 * unlocking and freeing, including handles that must be refused.
 */
#include "platform/global_memory.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GlobalMemory, FixedBlockIsItsOwnAddressAndZeroedOnRequest)
{
    // The count is compared with this starting value, so blocks already live elsewhere do not
    // matter.
    const int before = platform::global_block_count();
    HGLOBAL h = GlobalAlloc(GPTR, 64);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalLock(h), h);
    const unsigned char* p = static_cast<unsigned char*>(h);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(p[i], 0) << i;
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(platform::global_block_count(), before + 1);
    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(platform::global_block_count(), before);
}

TEST(GlobalMemory, MoveableBlockCountsLocks)
{
    HGLOBAL h = GlobalAlloc(GHND, 16);
    ASSERT_NE(h, nullptr);
    void* a = GlobalLock(h);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, h);
    // Seven letters plus the terminating zero, which the string comparison after relocking relies
    // on.
    std::memcpy(a, "quorvel", 8);
    void* b = GlobalLock(h);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(GlobalUnlock(h));   // one lock left
    EXPECT_FALSE(GlobalUnlock(h));  // none left
    EXPECT_STREQ(static_cast<char*>(GlobalLock(h)), "quorvel");
    // Balances the lock taken inside the comparison above, so the block is freed with no locks
    // held.
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, UnknownHandlesAreRefused)
{
    int local = 0;
    EXPECT_EQ(GlobalLock(&local), nullptr);
    // GlobalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(&local), &local);
    HGLOBAL h = GlobalAlloc(GMEM_FIXED, 8);
    ASSERT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalFree(h), h);  // freed twice
    EXPECT_EQ(GlobalAlloc(0x8000, 8), nullptr);  // flags it does not know
}
