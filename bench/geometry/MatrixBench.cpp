// Cost of the matrix operations the camera and the view run in every mouse move and frame, for the
// kinds of matrix the classification flags distinguish: the identity, a translation, an affine
// matrix (rotation and translation), the same with a homogeneous weight other than 1, and a
// projective matrix (a perspective projection after a rotation and a translation, as the camera
// composes them; points are not mapped through such a matrix, which is an early exit).

#include "geometry/C3DMatrix.h"
#include "geometry/C3DVector.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

enum Kind { kIdentity, kTranslation, kAffine, kWeighted, kProjective };

C3DMatrix MakeMatrix(Kind kind) {
    const double a = 0.4;
    const double affine[16] = {std::cos(a), std::sin(a), 0, 0, -std::sin(a), std::cos(a), 0, 0, 0, 0, 1, 0, 2, 3, -4, 1};
    switch (kind) {
    case kIdentity:
        return C3DMatrix(1);
    case kTranslation:
        return C3DMatrix(C3DVector(1.5, -2.0, 3.25));
    case kAffine:
        return C3DMatrix(affine);
    case kWeighted: {
        double weighted[16];
        for (int i = 0; i < 16; ++i) {
            weighted[i] = affine[i];
        }
        weighted[15] = 2.0;
        return C3DMatrix(weighted);
    }
    case kProjective:
        break;
    }
    const double frustum[16] = {1.5, 0, 0, 0, 0, 2.0, 0, 0, 0.1, 0.2, -1.2, -1, 0, 0, -2.2, 0};
    return C3DMatrix(C3DVector(-1, 2, -3)) * C3DMatrix(affine) * C3DMatrix(frustum);
}

const char* Name(Kind kind) {
    switch (kind) {
    case kIdentity:
        return "identity";
    case kTranslation:
        return "translation";
    case kAffine:
        return "affine";
    case kWeighted:
        return "affine, weight 2";
    case kProjective:
        return "projective";
    }
    return "";
}

void Product(benchmark::State& state) {
    const Kind kind = static_cast<Kind>(state.range(0));
    const C3DMatrix a = MakeMatrix(kind);
    const C3DMatrix b = MakeMatrix(kind);
    for (auto _ : state) {
        benchmark::DoNotOptimize(&a);
        C3DMatrix r = a * b;
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(Name(kind));
}

void Transform(benchmark::State& state) {
    const Kind kind = static_cast<Kind>(state.range(0));
    const C3DMatrix m = MakeMatrix(kind);
    C3DVector p(0.3, -1.2, 2.5);
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        C3DVector q = m.Transform(p);
        benchmark::DoNotOptimize(q);
    }
    state.SetLabel(Name(kind));
}

void TransformInPlace(benchmark::State& state) {
    const Kind kind = static_cast<Kind>(state.range(0));
    const C3DMatrix m = MakeMatrix(kind);
    for (auto _ : state) {
        C3DVector p(0.3, -1.2, 2.5);
        benchmark::DoNotOptimize(p);
        m.TransformInPlace(p);
        benchmark::DoNotOptimize(p);
    }
    state.SetLabel(Name(kind));
}

void Inverse(benchmark::State& state) {
    const Kind kind = static_cast<Kind>(state.range(0));
    const C3DMatrix m = MakeMatrix(kind);
    for (auto _ : state) {
        benchmark::DoNotOptimize(&m);
        C3DMatrix r = m.Inverse();
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(Name(kind));
}

#define ZC_ALL_KINDS Arg(kIdentity)->Arg(kTranslation)->Arg(kAffine)->Arg(kWeighted)->Arg(kProjective)
BENCHMARK(Product)->ZC_ALL_KINDS;
BENCHMARK(Transform)->ZC_ALL_KINDS;
BENCHMARK(TransformInPlace)->ZC_ALL_KINDS;
BENCHMARK(Inverse)->ZC_ALL_KINDS;

}  // namespace
