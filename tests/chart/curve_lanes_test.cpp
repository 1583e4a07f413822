/*
 * Holds the lane kernels for window sums, squared deviations, marker search and smoothing chains
 * to the results of plain loops written out in the tests. A seeded random walk supplies the input,
 * a reference is worked out from it one bar at a time, and the kernel then runs once for each lane
 * set the machine offers. Numeric results are compared as raw bytes, so a kernel may regroup its
 * work across windows but not the order of additions inside one. Lane sets that are not available
 * are skipped without a failure.
 */
#include "chart/curve_lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// kBest takes the same checks as the named sets, so whichever set it resolves to must give the
// same bits.
const VZLanes kEveryLanes[] = {VZLanes::kPlain, VZLanes::kSse, VZLanes::kAvx2, VZLanes::kAvx512,
                               VZLanes::kBest};

// Used for failure messages only. An enumerator without a case of its own is printed as "best".
const char* LanesName(VZLanes lanes) {
  switch (lanes) {
    case VZLanes::kPlain:
      return "plain";
    case VZLanes::kSse:
      return "sse";
    case VZLanes::kAvx2:
      return "avx2";
    case VZLanes::kAvx512:
      return "avx512";
    default:
      return "best";
  }
}

// Bit for bit: a difference in the last place is a different value on the chart.
template <class T>
void LanesExpectSameBits(const std::vector<T>& actual, const std::vector<T>& expected,
                         const std::string& what) {
  // A size mismatch leaves this helper before the loop could index past the shorter vector; the
  // calling test carries on.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  // Bytes are compared because == would take 0.0 and -0.0 as equal and a NaN as different from
  // itself.
  for (size_t j = 0; j < actual.size(); ++j)
    EXPECT_EQ(std::memcmp(&actual[j], &expected[j], sizeof(T)), 0)
        << what << " at " << j << ": " << actual[j] << " vs " << expected[j];
}

// Prices of a random walk with values of every size, where the order of additions shows in the last bits.
template <class T>
std::vector<T> Walk(int size) {
  // The fixed seed repeats the same sequence on each call, so a shorter walk is the beginning of a
  // longer one.
  std::mt19937 random(11);
  std::uniform_real_distribution<double> step(-0.7, 0.7);
  std::vector<T> out;
  double price = 17.3;
  for (int i = 0; i < size; ++i) {
    price += step(random);
    // Bars 5, 102, 199 and so on are lifted by 1e7 while the walk itself goes on unlifted. Near
    // 1e7 a float moves in steps of 1, so a sum that takes its terms in another order rounds
    // differently.
    out.push_back(static_cast<T>(i % 97 == 5 ? 1e7 + price : price));
  }
  return out;
}

// The reference: each window starts again from zero and adds oldest to newest in T. A running sum
// that adds the new bar and subtracts the old one would round differently. v needs at least n +
// count - 1 values.
template <class T>
std::vector<T> BarByBarSums(const std::vector<T>& v, int n, int count) {
  std::vector<T> out(static_cast<size_t>(count));
  for (int j = 0; j < count; ++j) {
    T sum = 0;
    for (int k = 0; k < n; ++k) sum += v[static_cast<size_t>(j + k)];
    out[static_cast<size_t>(j)] = sum;
  }
  return out;
}

// n is the window length, count the number of windows, each starting one bar after the last.
struct Shape {
  int n;
  int count;
};
// Counts below, at and past the lane groups, and their remainders.
const Shape kShapes[] = {{1, 1},   {5, 7},    {5, 8},   {10, 31}, {20, 32},
                         {30, 33}, {30, 240}, {1, 241}, {64, 100}};

template <class T>
void CheckSums() {
  for (VZLanes lanes : kEveryLanes) {
    if (!VZLanesAvailable(lanes)) continue;
    for (const Shape& s : kShapes) {
      // One value more than the windows reach: with n 5 and count 7 the last window covers indexes
      // 6 to 10, and the walk has 12 values.
      const std::vector<T> v = Walk<T>(s.n + s.count);
      std::vector<T> sums(static_cast<size_t>(s.count));
      VZWindowSums(v.data(), s.n, s.count, sums.data(), lanes);
      LanesExpectSameBits(
          sums, BarByBarSums(v, s.n, s.count),
          std::string(LanesName(lanes)) + " n " + std::to_string(s.n) + " count " + std::to_string(s.count));
    }
  }
}

TEST(CurveLanes, WindowSumsAddEachWindowInItsOwnOrder) {
  CheckSums<float>();
  CheckSums<double>();
}

TEST(CurveLanes, WindowsStartingTogetherShareTheirAdditionsAndKeepTheirBits) {
  // Each set is in ascending order, so its last length is the longest and sizes the input below.
  const std::vector<std::vector<int>> lengthSets{{5, 10, 20, 30}, {1}, {3, 64}, {2, 7, 8, 9, 33}};
  for (VZLanes lanes : kEveryLanes) {
    if (!VZLanesAvailable(lanes)) continue;
    for (const std::vector<int>& lengths : lengthSets) {
      for (int count : {1, 15, 16, 17, 64, 65, 240}) {
        const std::vector<float> v = Walk<float>(lengths.back() + count);
        std::vector<std::vector<float>> sums(lengths.size(), std::vector<float>(static_cast<size_t>(count)));
        // The pointers go into the vectors of sums, which must not be resized until the results
        // are compared.
        std::vector<float*> out;
        for (auto& s : sums) out.push_back(s.data());
        VZWindowPrefixSums(v.data(), lengths.data(), static_cast<int>(lengths.size()), count, out.data(),
                           lanes);
        for (size_t i = 0; i < lengths.size(); ++i)
          LanesExpectSameBits(sums[i], BarByBarSums(v, lengths[i], count),
                              std::string(LanesName(lanes)) + " length " + std::to_string(lengths[i]) +
                                  " count " + std::to_string(count));
      }
    }
  }
}

TEST(CurveLanes, SquaredDeviationsAddInTheWindowsOrder) {
  for (VZLanes lanes : kEveryLanes) {
    if (!VZLanesAvailable(lanes)) continue;
    for (const Shape& s : kShapes) {
      const std::vector<double> v = Walk<double>(s.n + s.count);
      std::vector<double> means = BarByBarSums(v, s.n, s.count);
      // The means are an input of the kernel, so both sides use these same values and only the
      // deviations are under test.
      for (double& m : means) m /= s.n;
      std::vector<double> expected(static_cast<size_t>(s.count)), squares(static_cast<size_t>(s.count));
      for (int j = 0; j < s.count; ++j) {
        double sum = 0;
        for (int k = 0; k < s.n; ++k) {
          const double deviation = v[static_cast<size_t>(j + k)] - means[static_cast<size_t>(j)];
          sum += deviation * deviation;
        }
        expected[static_cast<size_t>(j)] = sum;
      }
      VZWindowSquaredDeviations(v.data(), s.n, s.count, means.data(), squares.data(), lanes);
      LanesExpectSameBits(squares, expected, std::string(LanesName(lanes)) + " n " + std::to_string(s.n));
    }
  }
}

// Each marker found wherever it sits: the first value, inside a lane group, the last of the groups, the
// values past them; a NaN or a near value is no marker.
TEST(CurveLanes, AnyEqualFindsAMarkerAtEveryPlace) {
  constexpr double kMarkerA = 2147483648.0, kMarkerB = 4294967295.0;
  struct Case {
    int size;
    int at;  // -1: no marker
    double marker;
    bool found;
  };
  // Both markers are whole numbers a double holds exactly, so exact equality can find them. The
  // nextafter case is the closest double below kMarkerA and must not match.
  const Case cases[] = {{0, -1, kMarkerA, false},        {1, 0, kMarkerA, true},
                        {1, 0, kMarkerB, true},          {31, -1, kMarkerA, false},
                        {32, 0, kMarkerB, true},         {32, 13, kMarkerA, true},
                        {32, 31, kMarkerB, true},        {33, 32, kMarkerA, true},
                        {47, 46, kMarkerB, true},        {240, 239, kMarkerA, true},
                        {240, 120, std::nan(""), false}, {240, 7, std::nextafter(kMarkerA, 0.0), false}};
  for (VZLanes lanes : kEveryLanes) {
    if (!VZLanesAvailable(lanes)) continue;
    for (const Case& c : cases) {
      std::vector<double> v = Walk<double>(c.size);
      // With at -1 the walk stays as it is; its values remain near 1e7 at most, far below both
      // markers.
      if (c.at >= 0) v[static_cast<size_t>(c.at)] = c.marker;
      EXPECT_EQ(VZAnyEqual(v.data(), c.size, kMarkerA, kMarkerB, lanes), c.found)
          << LanesName(lanes) << " size " << c.size << " at " << c.at;
    }
  }
}

TEST(CurveLanes, SmoothingChainsStepLikeOneChainAtATime) {
  const std::vector<double> rises = Walk<double>(300), falls = Walk<double>(301);
  // Each chain steps as (previous * keep + input) / divisor. Chain 0 going from 1.5 with an input
  // of 18 gives (1.5 * 5 + 18) / 6 = 4.25. The fourth chain, with keep 0 and divisor 1, passes its
  // input through.
  const double keep[4] = {5, 11, 23, 0}, divisor[4] = {6, 12, 24, 1};
  for (VZLanes lanes : kEveryLanes) {
    if (!VZLanesAvailable(lanes)) continue;
    double up[4] = {1.5, 2.5, 3.5, 0}, down[4] = {0.5, 0.25, 4, 0};
    // The outputs lie step by step, four chains together: chain l of step s is at s * 4 + l.
    std::vector<double> ups(300 * 4), downs(300 * 4), expectedUps, expectedDowns;
    double u[4], d[4];
    std::memcpy(u, up, sizeof u);
    std::memcpy(d, down, sizeof d);
    for (int s = 0; s < 300; ++s) {
      for (int l = 0; l < 4; ++l) {
        u[l] = (u[l] * keep[l] + rises[static_cast<size_t>(s)]) / divisor[l];
        d[l] = (d[l] * keep[l] + falls[static_cast<size_t>(s)]) / divisor[l];
        expectedUps.push_back(u[l]);
        expectedDowns.push_back(d[l]);
      }
    }
    // In two parts, as the visible bars follow the hidden history.
    VZSmoothingChains(up, down, keep, divisor, rises.data(), falls.data(), 120, ups.data(), downs.data(),
                      lanes);
    // up and down still hold the state after step 119, so this call continues the chains. Inputs
    // move on by 120 values, outputs by 120 * 4 = 480.
    VZSmoothingChains(up, down, keep, divisor, rises.data() + 120, falls.data() + 120, 180,
                      ups.data() + 120 * 4, downs.data() + 120 * 4, lanes);
    LanesExpectSameBits(ups, expectedUps, LanesName(lanes));
    LanesExpectSameBits(downs, expectedDowns, LanesName(lanes));
    // The caller's up array must end at the state after step 299, ready for a further call.
    EXPECT_EQ(std::memcmp(up, u, sizeof u), 0) << LanesName(lanes);
  }
}

}  // namespace
