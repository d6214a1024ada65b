/*
 * Follows the reference counts that the smart pointer keeps on an object with its own counter. The
 * pointer calls Reference and Release on that object, which deletes itself when the count reaches
 * zero, and a counter in the test records each deletion.
 */
#include "host/base/TRefPtr.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace host;

namespace {

/// Counts its references and notes when it is freed.
class TCounted {
public:
    explicit TCounted(int& frees) : m_frees(frees) {}
    ~TCounted() { ++m_frees; }
    void Reference() { ++Count; }
    static void Release(TCounted* object)
    {
        if (--object->Count == 0)
            delete object;
    }
    // Starts at zero, so the 1 seen after MakeRef is the reference held by the pointer it returns.
    int Count = 0;

private:
    // Refers to the test's own variable, which must outlive the object because the destructor
    // writes to it.
    int& m_frees;
};

} // namespace

TEST(TRefPtrTest, TheLastHolderFreesTheObject)
{
    int frees = 0;
    {
        TRefPtr<TCounted> first = MakeRef<TCounted>(frees);
        ASSERT_EQ(first->Count, 1);
        TRefPtr<TCounted> second = first;
        EXPECT_EQ(first->Count, 2);
        EXPECT_TRUE(first == second);
        TRefPtr<TCounted> third = std::move(second);
        EXPECT_FALSE(second);
        EXPECT_EQ(first->Count, 2) << "a move hands the reference over";
        first.Reset();
        EXPECT_EQ(frees, 0);
        EXPECT_EQ(third->Count, 1);
    }
    EXPECT_EQ(frees, 1);
}

TEST(TRefPtrTest, AssignmentReleasesTheOldObjectAndSurvivesSelfAssignment)
{
    int frees = 0;
    TRefPtr<TCounted> a = MakeRef<TCounted>(frees);
    TRefPtr<TCounted> b = MakeRef<TCounted>(frees);
    const TRefPtr<TCounted>& same = a;
    // The object has a single holder, so releasing the old value before referencing the new one
    // would delete it here.
    a = same;
    EXPECT_EQ(a->Count, 1);
    EXPECT_EQ(frees, 0);
    a = b;
    EXPECT_EQ(frees, 1) << "a's first object had no other holder";
    EXPECT_EQ(b->Count, 2);
    std::vector<TRefPtr<TCounted>> many(100, b);
    // b, a and the 100 copies in the vector make 102.
    EXPECT_EQ(b->Count, 102);
    many.clear();
    a = TRefPtr<TCounted>();
    EXPECT_EQ(b->Count, 1);
    b = TRefPtr<TCounted>();
    EXPECT_EQ(frees, 2);
}
