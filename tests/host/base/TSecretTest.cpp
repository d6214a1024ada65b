/*
 * Checks that a secret stays in one fixed buffer and that bytes it no longer holds are overwritten
 * with zeros. The tests read the buffer beyond the secret's current size, up to its capacity,
 * since that is where remains of an earlier value would show.
 */
#include "host/base/TSecret.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <type_traits>

using namespace host;

namespace {

bool AllZero(const char* bytes, size_t size)
{
    return std::all_of(bytes, bytes + size, [](char c) { return c == 0; });
}

} // namespace

// The bytes live inside the object: nothing the secret does can move them to the heap and leave a
// copy behind, and a copy of the object cannot be made by accident.
static_assert(sizeof(TSecret) >= TSecret::Capacity);
static_assert(!std::is_copy_constructible_v<TSecret> && !std::is_copy_assignable_v<TSecret>);
// The bytes lie inside the object, so a move would have to copy them just as a copy does.
static_assert(!std::is_move_constructible_v<TSecret> && !std::is_move_assignable_v<TSecret>);

TEST(TSecretTest, KeepsItsBytesInOnePlace)
{
    TSecret secret;
    const char* const place = secret.Data();
    ASSERT_TRUE(secret.Assign("court"));
    EXPECT_EQ(secret.View(), "court");
    const std::string longest(TSecret::Capacity, 'k');
    ASSERT_TRUE(secret.Assign(longest));
    EXPECT_EQ(secret.View(), longest);
    EXPECT_EQ(secret.Data(), place) << "a longer secret reuses the same buffer";
    // The source lies inside the secret's own buffer, so wiping before copying would leave four
    // zero bytes in place of "kkkk".
    ASSERT_TRUE(secret.Assign(secret.View().substr(3, 4)));
    EXPECT_EQ(secret.View(), "kkkk");
    EXPECT_EQ(secret.Data(), place);
}

TEST(TSecretTest, RefusesWhatDoesNotFitAndKeepsNothing)
{
    TSecret secret;
    ASSERT_TRUE(secret.Assign("ancien"));
    // One byte over the capacity is refused whole: nothing is cut to fit, and the earlier secret
    // is wiped as well.
    EXPECT_FALSE(secret.Assign(std::string(TSecret::Capacity + 1, 'x')));
    EXPECT_TRUE(secret.Empty());
    EXPECT_TRUE(AllZero(secret.Data(), TSecret::Capacity));
}

TEST(TSecretTest, WipesWhatItNoLongerHolds)
{
    TSecret secret;
    ASSERT_TRUE(secret.Assign("mot de passe"));
    ASSERT_TRUE(secret.Assign("clé"));
    EXPECT_EQ(secret.View(), "clé");
    // "mot de passe" takes 12 bytes and "clé" takes 4 in UTF-8, so 8 bytes of the old value must
    // be cleared.
    EXPECT_TRUE(AllZero(secret.Data() + secret.Size(), TSecret::Capacity - secret.Size()))
        << "the tail of the longer secret is wiped";
    secret.Clear();
    EXPECT_TRUE(secret.Empty());
    EXPECT_TRUE(AllZero(secret.Data(), TSecret::Capacity));
}

TEST(TSecretTest, WipesItsBytesWhenDestroyed)
{
    // The test owns this storage, so the bytes can still be inspected after the object has been
    // destroyed. A wipe just before an object's end is one that a compiler may drop as a dead
    // store.
    alignas(TSecret) unsigned char storage[sizeof(TSecret)];
    auto* secret = new (storage) TSecret();
    ASSERT_TRUE(secret->Assign(std::string(TSecret::Capacity, 's')));
    secret->~TSecret();
    // Looks for the secret's letter and not for zeros, because the object's other bytes may hold
    // anything.
    EXPECT_TRUE(
        std::none_of(std::begin(storage), std::end(storage), [](unsigned char c) { return c == 's'; }));
}
