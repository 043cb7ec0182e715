/*
 * Checks the tables C3DUtility::MakeCircleTable fills, first against written-out values for small
 * counts of either sign, then for exact equality with std::sin and std::cos at larger counts.
 */
#include "geometry/C3DUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

TEST(C3DUtilityCircleTable, SamplesTheCircleInTheDirectionOfTheSign) {
    struct Case {
        int n;
        std::vector<double> sines;
        std::vector<double> cosines;
    };
    // Each table has |n| + 1 entries, so n = 0 still yields one, (0, 1). Going from 4 to -4 flips
    // only the sines.
    const Case cases[] = {
        {4, {0, 1, 0, -1, 0}, {1, 0, -1, 0, 1}},
        {-4, {0, -1, 0, 1, 0}, {1, 0, -1, 0, 1}},
        {0, {0}, {1}},
        {1, {0, 0}, {1, 1}},
        {-1, {0, 0}, {1, 1}},
        {2, {0, 0, 0}, {1, -1, 1}},
        {3, {0, std::sqrt(3.0) / 2, -std::sqrt(3.0) / 2, 0}, {1, -0.5, -0.5, 1}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<double[]> sines;
        std::unique_ptr<double[]> cosines;
        ASSERT_TRUE(C3DUtility::MakeCircleTable(sines, cosines, c.n)) << "n = " << c.n;
        for (std::size_t i = 0; i < c.sines.size(); ++i) {
            // The tolerance is needed because rounded angles miss exact zeros: for n = 2, std::sin
            // at half a turn gives about 1.2e-16.
            EXPECT_NEAR(sines[i], c.sines[i], 1e-15) << "n = " << c.n << ", sine " << i;
            EXPECT_NEAR(cosines[i], c.cosines[i], 1e-15) << "n = " << c.n << ", cosine " << i;
        }
        // The closing entry repeats the first exactly.
        const std::size_t last = c.sines.size() - 1;
        EXPECT_EQ(sines[last], 0.0) << "n = " << c.n;
        EXPECT_EQ(cosines[last], 1.0) << "n = " << c.n;
    }
}

TEST(C3DUtilityCircleTable, EntriesAreSinesAndCosinesOfEqualSteps) {
    for (int n : {-20, -10, 7, 30, 60}) {
        std::unique_ptr<double[]> sines;
        std::unique_ptr<double[]> cosines;
        ASSERT_TRUE(C3DUtility::MakeCircleTable(sines, cosines, n));
        const int size = std::abs(n);
        // Dividing by the signed n makes the step negative for n = -20, about -0.314.
        const double step = 6.283185307179586 / n;
        for (int i = 0; i < size; ++i) {
            // Exact comparison: summing the step repeatedly instead of multiplying by i could
            // differ in the last bits and fail.
            EXPECT_EQ(sines[i], std::sin(i * step)) << "n = " << n << ", i = " << i;
            EXPECT_EQ(cosines[i], std::cos(i * step)) << "n = " << n << ", i = " << i;
        }
        EXPECT_EQ(sines[size], sines[0]);
        EXPECT_EQ(cosines[size], cosines[0]);
    }
}

}  // namespace
