// Products, point mapping and inversion run inside every mouse move and frame; they must not touch
// the heap. This binary replaces the global allocation functions with counting ones.

#include "geometry/C3DMatrix.h"
#include "geometry/C3DVector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so it is ready before any dynamic initialiser allocates. It is atomic
// because any thread may allocate, and relaxed order is enough for a mere count.
std::atomic<long> g_allocations{0};

// Asks for one byte when the size is zero, because malloc(0) may return null and that would be
// taken for exhausted memory. The ordinary forms of new must throw on failure and not return null.
void* CountedAllocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return CountedAllocate(size);
}
void* operator new[](std::size_t size) {
    return CountedAllocate(size);
}
// Does its own counting instead of calling CountedAllocate: that one throws on failure, which
// would end the program inside a noexcept function, whereas this form reports failure by returning
// null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
// All replaced forms of new take their memory from malloc, so each form of delete has to hand it
// back with free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// The compiler may choose the sized forms for a delete, so they are replaced too; free has no use
// for the size.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Keeps results alive so that the work is not optimised away.
volatile double g_sink = 0.0;

// Takes the difference of a process-wide counter, so an allocation by another thread during the
// call would be counted as well. The work is a plain function pointer, so making the call needs no
// heap itself.
long AllocationsDuring(void (*work)()) {
    const long before = g_allocations.load();
    work();
    return g_allocations.load() - before;
}

TEST(GeometryHeap, TheCounterSeesAllocations) {
    // Without this the test below could not fail.
    EXPECT_GE(AllocationsDuring([] {
                  int* p = new int(3);
                  g_sink = *p;
                  delete p;
              }),
              1);
}

TEST(GeometryHeap, ProductsMappingAndInversionAllocateNothing) {
    struct Case {
        const char* name;
        void (*work)();
    };
    // Static storage lets the lambdas use these arrays without capturing them, which keeps them
    // convertible to function pointers. Elements 3, 7, 11 and 15 are 0, 0, 0, 1 in the affine
    // matrix but not in the general one.
    static const double general[16] = {2, 1, 0, 0.1, 0, 3, 1, 0.2, 1, 0, 4, 0.3, 5, 6, 7, 2};
    static const double affine[16] = {0, 2, 0, 0, -1, 0, 0, 0, 0, 0, 3, 0, 4, 5, 6, 1};
    const Case cases[] = {
        {"vector algebra",
         [] {
             C3DVector a(1, 2, 3);
             C3DPoint b(4, 5, 6);
             C3DVector c = (a + b - a * 2.0) / 3.0;
             c -= a.Cross(b);
             c *= 2.0;
             c /= 5.0;
             c.Normalize();
             g_sink = c.Dot(a) + c.Length() + (c.IsZero() ? 1 : 0) + (c.IsPerpendicular(a) ? 1 : 0);
         }},
        {"products",
         [] {
             const C3DMatrix g(general);
             const C3DMatrix a(affine);
             const C3DMatrix t(C3DVector(1, 2, 3));
             C3DMatrix r = g * a * t * C3DMatrix(1) * C3DMatrix();
             r *= g;
             r *= t;
             g_sink = r.m_dElem[5];
         }},
        {"point mapping",
         [] {
             const C3DMatrix a(affine);
             const C3DMatrix t(C3DVector(1, 2, 3));
             C3DVector p(1, 2, 3);
             p = a.Transform(p) + t.Transform(p) + p * a;
             a.TransformInPlace(p);
             p *= t;
             g_sink = p.m_dX;
         }},
        {"inversion",
         [] {
             const C3DMatrix g(general);
             const C3DMatrix t(C3DVector(1, 2, 3));
             // Sixteen zeros form a matrix without an inverse, so the path for that case is
             // measured too. Only its allocations matter here, not its result.
             const double singular[16] = {};
             g_sink = g.Inverse().m_dElem[0] + t.Inverse().m_dElem[12] + C3DMatrix(singular).Inverse().m_dElem[0];
         }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AllocationsDuring(c.work), 0) << c.name;
    }
}

}  // namespace
