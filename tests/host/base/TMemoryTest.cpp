/*
 * Checks a growable byte buffer: edits in the middle, the state without storage, copying and
 * moving, and growth over many appends.
 */
#include "host/base/TMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using host::TMemory;

// Passes the size explicitly, so zero bytes in the buffer would be compared too.
static std::string Bytes(const TMemory& m)
{
    return std::string(reinterpret_cast<const char*>(m.Data()), m.Size());
}

TEST(TMemoryTest, InsertsAndDeletesInTheMiddle)
{
    TMemory m;
    m.Append("abef", 4);
    m.Insert(2, "cd", 2);
    EXPECT_EQ(Bytes(m), "abcdef");
    m.Delete(1, 3);
    EXPECT_EQ(Bytes(m), "aef");
    // Position 3 equals the size, so this insertion is an append.
    m.Insert(3, "!", 1);
    EXPECT_EQ(Bytes(m), "aef!");
}

TEST(TMemoryTest, ABufferWithoutStorageOpensAndDeletesNothing)
{
    // No storage is made for nothing: the sanitized build checks that no call reaches the byte
    // functions with the missing storage.
    TMemory m;
    m.Open(0, 0);
    m.Delete(0, 0);
    m.Insert(0, "", 0);
    EXPECT_EQ(m.Size(), 0u);
    EXPECT_EQ(m.Data(), nullptr);
    // Open makes a gap of two bytes at position 0 and returns its address for the caller to fill.
    std::memcpy(m.Open(0, 2), "xy", 2);
    EXPECT_EQ(Bytes(m), "xy");
}

TEST(TMemoryTest, CopiesAreIndependent)
{
    TMemory a;
    a.Append("hello", 5);
    TMemory b = a;
    b.Data()[0] = 'j';
    EXPECT_EQ(Bytes(a), "hello");
    EXPECT_EQ(Bytes(b), "jello");
    TMemory c = std::move(b);
    EXPECT_EQ(Bytes(c), "jello");
    // The moved-from buffer is left empty, so it no longer shares storage with c.
    EXPECT_EQ(b.Size(), 0u);
}

TEST(TMemoryTest, GrowsThroughManyAppends)
{
    TMemory m;
    for (int i = 0; i < 100000; ++i)
        m.AppendI32(i);
    ASSERT_EQ(m.Size(), 400000u);
    int32_t last;
    // 100000 appends of 4 bytes end at 400000, so the last value starts at 399996. Copying it out
    // avoids any demand on alignment.
    std::memcpy(&last, m.Data() + m.Size() - 4, 4);
    EXPECT_EQ(last, 99999);
    m.Free();
    EXPECT_EQ(m.Capacity(), 0u);
}
