/*
 * Computes window sums, nested window sums, squared deviations, a search for two values and
 * smoothing recurrences over columns of numbers, several results at a time in vector registers.
 * Each public function passes the requested width through Resolved, then switches to a kernel
 * template instantiated for that vector size. The window kernels work through blocks of kGroups
 * vectors and leave the remainder to the plain loop, which is also the whole algorithm where no
 * vectors are used. Within a lane the additions run in the same order as in the plain loop. Apart
 * from the best width, found once, no state is kept between calls.
 */
#include "chart/curve_lanes.h"

#include <cstring>

// The wide vectors are only ever passed inside the AVX2 functions they are inlined into, never across
// an ABI boundary.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace {

#if defined(__x86_64__) || defined(__i386__)
// Guards the wide types, the target functions and their switch cases together. On other processors
// VZLanesAvailable refuses the vector widths, so every request ends in the plain loops.
#define VZ_LANES_X86 1
#endif

typedef float F4 __attribute__((vector_size(16)));
typedef double D2 __attribute__((vector_size(16)));
#ifdef VZ_LANES_X86
typedef float F8 __attribute__((vector_size(32)));
typedef double D4 __attribute__((vector_size(32)));
typedef float F16 __attribute__((vector_size(64)));
typedef double D8 __attribute__((vector_size(64)));
#endif

// Enough windows in flight that the lanes' additions, each waiting on its own previous one, fill the
// adder.
constexpr int kGroups = 4;

// Windows start at any element, so the address is rarely a multiple of the vector size; memcpy
// allows that where dereferencing a vector pointer would not. Forced inlining, here and in the
// kernels, lets the code be generated with the instruction set of the calling target function.
template <class V, class T>
[[gnu::always_inline]] inline V Load(const T* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class V, class T>
[[gnu::always_inline]] inline void Store(T* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}

// Vector size over element size: F8 gives 32 / 4 = 8 lanes, D4 gives 32 / 8 = 4.
template <class V>
constexpr int LanesOf() {
  return static_cast<int>(sizeof(V) / sizeof(decltype(V{}[0])));
}

// Here count is the number of windows, not of values, so v must hold count + n - 1 of them. Each
// window is added up afresh rather than slid along from the one before, so rounding errors do not
// carry over from window to window.
template <class T>
void PlainSums(const T* v, int n, int from, int count, T* sums) {
  for (int j = from; j < count; ++j) {
    T sum = 0;
    for (int k = 0; k < n; ++k) sum += v[j + k];
    sums[j] = sum;
  }
}

// Puts neighbouring windows in neighbouring lanes. With F8 and count 110, blocks of 32 cover
// windows 0 to 95, one single vector covers 96 to 103, and PlainSums does the last 6. No load
// reaches past v[count + n - 2], the last value the plain loop reads.
template <class V, class T>
[[gnu::always_inline]] inline void LaneSums(const T* v, int n, int count, T* sums) {
  constexpr int kLanes = LanesOf<V>();
  constexpr int kStep = kLanes * kGroups;
  int j = 0;
  for (; j + kStep <= count; j += kStep) {
    V acc[kGroups] = {};
    for (int k = 0; k < n; ++k) {
      // Lane l of group g belongs to window j + g * kLanes + l; raising k moves all these windows
      // on by one value.
      for (int g = 0; g < kGroups; ++g) acc[g] += Load<V>(v + j + g * kLanes + k);
    }
    for (int g = 0; g < kGroups; ++g) Store(sums + j + g * kLanes, acc[g]);
  }
  for (; j + kLanes <= count; j += kLanes) {
    V acc = {};
    for (int k = 0; k < n; ++k) acc += Load<V>(v + j + k);
    Store(sums + j, acc);
  }
  PlainSums(v, n, j, count, sums);
}

// The running sum is carried from one length to the next, so lengths must ascend: a later, shorter
// one would receive the longer sum. For 5, 10 and 20 a start costs 20 additions instead of 35.
template <class T>
void PlainPrefixSums(const T* v, const int* lengths, int m, int from, int count, T* const* sums) {
  for (int j = from; j < count; ++j) {
    T sum = 0;
    int k = 0;
    for (int i = 0; i < m; ++i) {
      for (; k < lengths[i]; ++k) sum += v[j + k];
      sums[i][j] = sum;
    }
  }
}

// Same carrying as in PlainPrefixSums, with k and the accumulators kept across the lengths; each
// length stores a copy of the sums reached so far.
template <class V, class T>
[[gnu::always_inline]] inline void LanePrefixSums(const T* v, const int* lengths, int m, int count,
                                                  T* const* sums) {
  constexpr int kLanes = LanesOf<V>();
  constexpr int kStep = kLanes * kGroups;
  int j = 0;
  for (; j + kStep <= count; j += kStep) {
    V acc[kGroups] = {};
    int k = 0;
    for (int i = 0; i < m; ++i) {
      for (; k < lengths[i]; ++k) {
        for (int g = 0; g < kGroups; ++g) acc[g] += Load<V>(v + j + g * kLanes + k);
      }
      for (int g = 0; g < kGroups; ++g) Store(sums[i] + j + g * kLanes, acc[g]);
    }
  }
  for (; j + kLanes <= count; j += kLanes) {
    V acc = {};
    int k = 0;
    for (int i = 0; i < m; ++i) {
      for (; k < lengths[i]; ++k) acc += Load<V>(v + j + k);
      Store(sums[i] + j, acc);
    }
  }
  PlainPrefixSums(v, lengths, m, j, count, sums);
}

// Exact comparison: a NaN in the column or as a or b matches nothing, and an empty range gives
// false.
bool PlainAnyEqual(const double* v, int from, int n, double a, double b) {
  bool any = false;
  for (int k = from; k < n; ++k) any |= v[k] == a || v[k] == b;
  return any;
}

// Every value looked at, the lanes' matches gathered without a branch; the caller's columns are short.
template <class V>
[[gnu::always_inline]] inline bool LaneAnyEqual(const double* v, int n, double a, double b) {
  constexpr int kLanes = LanesOf<V>();
  constexpr int kStep = kLanes * kGroups;
  using Mask = decltype(V{} == V{});
  // Adding a scalar to a zero vector copies it into every lane.
  const V as = V{} + a, bs = V{} + b;
  Mask found[kGroups] = {};
  int k = 0;
  for (; k + kStep <= n; k += kStep) {
    for (int g = 0; g < kGroups; ++g) {
      const V x = Load<V>(v + k + g * kLanes);
      // A vector comparison yields an integer mask per lane, all ones on a match, so the masks can
      // be gathered with a bitwise or.
      found[g] |= (x == as) | (x == bs);
    }
  }
  for (; k + kLanes <= n; k += kLanes) {
    const V x = Load<V>(v + k);
    found[0] |= (x == as) | (x == bs);
  }
  for (int g = 1; g < kGroups; ++g) found[0] |= found[g];
  bool any = false;
  for (int l = 0; l < kLanes; ++l) any |= found[0][l] != 0;
  return any || PlainAnyEqual(v, k, n, a, b);
}

// Gives the plain sum of squares about means[j], not divided by n: values 1, 2, 3 with mean 2 give
// 1 + 0 + 1 = 2.
void PlainSquares(const double* v, int n, int from, int count, const double* means, double* squares) {
  for (int j = from; j < count; ++j) {
    double sum = 0;
    for (int k = 0; k < n; ++k) {
      const double deviation = v[j + k] - means[j];
      sum += deviation * deviation;
    }
    squares[j] = sum;
  }
}

// There is no single-vector stage here, so up to kStep - 1 windows go to the plain loop: with D4
// and count 40, 32 run in lanes and 8 in PlainSquares.
template <class V>
[[gnu::always_inline]] inline void LaneSquares(const double* v, int n, int count, const double* means,
                                               double* squares) {
  constexpr int kLanes = LanesOf<V>();
  constexpr int kStep = kLanes * kGroups;
  int j = 0;
  for (; j + kStep <= count; j += kStep) {
    V acc[kGroups] = {};
    V mean[kGroups];
    for (int g = 0; g < kGroups; ++g) mean[g] = Load<V>(means + j + g * kLanes);
    for (int k = 0; k < n; ++k) {
      for (int g = 0; g < kGroups; ++g) {
        const V deviation = Load<V>(v + j + g * kLanes + k) - mean[g];
        acc[g] += deviation * deviation;
      }
    }
    for (int g = 0; g < kGroups; ++g) Store(squares + j + g * kLanes, acc[g]);
  }
  PlainSquares(v, n, j, count, means, squares);
}

// Four independent chains fed by the same rises and falls. With keep 5 and divisor 6, an up of 1
// and a rise of 7 give (1 * 5 + 7) / 6 = 2. The last state stays in up and down, so another call
// can continue from it. Either output may be null; otherwise chain l of step s lands at 4 * s + l.
void PlainChains(double up[4], double down[4], const double keep[4], const double divisor[4],
                 const double* rises, const double* falls, int steps, double* upsOut, double* downsOut) {
  for (int s = 0; s < steps; ++s) {
    for (int l = 0; l < 4; ++l) {
      up[l] = (up[l] * keep[l] + rises[s]) / divisor[l];
      down[l] = (down[l] * keep[l] + falls[s]) / divisor[l];
    }
    if (upsOut) std::memcpy(upsOut + 4 * s, up, 4 * sizeof(double));
    if (downsOut) std::memcpy(downsOut + 4 * s, down, 4 * sizeof(double));
  }
}

// Each step needs the result of the one before, so the lanes hold the four chains rather than
// successive steps.
template <class V>
[[gnu::always_inline]] inline void LaneChains(double up[4], double down[4], const double keep[4],
                                              const double divisor[4], const double* rises,
                                              const double* falls, int steps, double* upsOut,
                                              double* downsOut) {
  constexpr int kLanes = LanesOf<V>();
  // Two vectors with D2, one with D4. An eight-lane type would make this 0, so it cannot be used
  // here.
  constexpr int kVectors = 4 / kLanes;
  V u[kVectors], d[kVectors], k[kVectors], n[kVectors];
  for (int i = 0; i < kVectors; ++i) {
    u[i] = Load<V>(up + i * kLanes);
    d[i] = Load<V>(down + i * kLanes);
    k[i] = Load<V>(keep + i * kLanes);
    n[i] = Load<V>(divisor + i * kLanes);
  }
  for (int s = 0; s < steps; ++s) {
    const V rise = V{} + rises[s];
    const V fall = V{} + falls[s];
    for (int i = 0; i < kVectors; ++i) {
      u[i] = (u[i] * k[i] + rise) / n[i];
      d[i] = (d[i] * k[i] + fall) / n[i];
      if (upsOut) Store(upsOut + 4 * s + i * kLanes, u[i]);
      if (downsOut) Store(downsOut + 4 * s + i * kLanes, d[i]);
    }
  }
  // The state lived in registers during the loop; without this the caller's arrays would keep
  // their starting values.
  for (int i = 0; i < kVectors; ++i) {
    Store(up + i * kLanes, u[i]);
    Store(down + i * kLanes, d[i]);
  }
}

#ifdef VZ_LANES_X86
// Only AVX2 itself: with fused multiply-add the products and sums would round once instead of twice.
__attribute__((target("avx2"))) void Avx2Sums(const float* v, int n, int count, float* sums) {
  LaneSums<F8>(v, n, count, sums);
}
// Overloading on the element type lets the Sums template use one name for float and double.
__attribute__((target("avx2"))) void Avx2Sums(const double* v, int n, int count, double* sums) {
  LaneSums<D4>(v, n, count, sums);
}
__attribute__((target("avx2"))) void Avx2PrefixSums(const float* v, const int* lengths, int m, int count,
                                                    float* const* sums) {
  LanePrefixSums<F8>(v, lengths, m, count, sums);
}
__attribute__((target("avx2"))) void Avx2Squares(const double* v, int n, int count, const double* means,
                                                 double* squares) {
  LaneSquares<D4>(v, n, count, means, squares);
}
__attribute__((target("avx2"))) bool Avx2AnyEqual(const double* v, int n, double a, double b) {
  return LaneAnyEqual<D4>(v, n, a, b);
}
__attribute__((target("avx2"))) void Avx2Chains(double up[4], double down[4], const double keep[4],
                                                const double divisor[4], const double* rises,
                                                const double* falls, int steps, double* upsOut,
                                                double* downsOut) {
  LaneChains<D4>(up, down, keep, divisor, rises, falls, steps, upsOut, downsOut);
}

// The window sums on 512-bit registers; the chains stay on AVX2 (four lanes are all they fill).
__attribute__((target("avx512f"))) void Avx512Sums(const float* v, int n, int count, float* sums) {
  LaneSums<F16>(v, n, count, sums);
}
__attribute__((target("avx512f"))) void Avx512Sums(const double* v, int n, int count, double* sums) {
  LaneSums<D8>(v, n, count, sums);
}
__attribute__((target("avx512f"))) void Avx512PrefixSums(const float* v, const int* lengths, int m, int count,
                                                         float* const* sums) {
  LanePrefixSums<F16>(v, lengths, m, count, sums);
}
__attribute__((target("avx512f"))) void Avx512Squares(const double* v, int n, int count, const double* means,
                                                      double* squares) {
  LaneSquares<D8>(v, n, count, means, squares);
}
__attribute__((target("avx512f"))) bool Avx512AnyEqual(const double* v, int n, double a, double b) {
  return LaneAnyEqual<D8>(v, n, a, b);
}
#endif

// An explicit width the processor lacks falls to the plain loops, not to the next narrower
// vectors: kAvx512 on a machine with only AVX2 runs plain.
VZLanes Resolved(VZLanes lanes) {
  if (lanes != VZLanes::kBest) return VZLanesAvailable(lanes) ? lanes : VZLanes::kPlain;
  // AVX2 even where AVX-512 runs: a chart's lines are a few hundred values, too short to pay for the
  // 512-bit unit waking up and the core's clock dropping each time (several times slower on a Xeon).
  static const VZLanes best = VZLanesAvailable(VZLanes::kAvx2)  ? VZLanes::kAvx2
                              : VZLanesAvailable(VZLanes::kSse) ? VZLanes::kSse
                                                                : VZLanes::kPlain;
  return best;
}

// The 16-byte kernels are called without a wrapper function, so Sums needs a map from element type
// to vector type.
template <class T>
struct SseOf;
template <>
struct SseOf<float> {
  using Type = F4;
};
template <>
struct SseOf<double> {
  using Type = D2;
};

template <class T>
void Sums(const T* v, int n, int count, T* sums, VZLanes lanes) {
  switch (Resolved(lanes)) {
#ifdef VZ_LANES_X86
    case VZLanes::kAvx512:
      return Avx512Sums(v, n, count, sums);
    case VZLanes::kAvx2:
      return Avx2Sums(v, n, count, sums);
    case VZLanes::kSse:
      return LaneSums<typename SseOf<T>::Type>(v, n, count, sums);
#endif
    default:
      return PlainSums(v, n, 0, count, sums);
  }
}

}  // namespace

// Asks the running processor, not the build. kBest is always available because Resolved can end at
// kPlain.
bool VZLanesAvailable(VZLanes lanes) {
  switch (lanes) {
    case VZLanes::kBest:
    case VZLanes::kPlain:
      return true;
#ifdef VZ_LANES_X86
    case VZLanes::kSse:
      return __builtin_cpu_supports("sse2");
    case VZLanes::kAvx2:
      return __builtin_cpu_supports("avx2");
    case VZLanes::kAvx512:
      return __builtin_cpu_supports("avx512f");
#endif
    default:
      return false;
  }
}

// For every full window of 20 over 250 values, pass count 250 - 20 + 1 = 231; sums needs room for
// count results.
void VZWindowSums(const float* v, int n, int count, float* sums, VZLanes lanes) {
  Sums(v, n, count, sums, lanes);
}

void VZWindowSums(const double* v, int n, int count, double* sums, VZLanes lanes) {
  Sums(v, n, count, sums, lanes);
}

// Needs lengths in ascending order, m result arrays of count entries each, and count + lengths[m -
// 1] - 1 values in v.
void VZWindowPrefixSums(const float* v, const int* lengths, int m, int count, float* const* sums,
                        VZLanes lanes) {
  switch (Resolved(lanes)) {
#ifdef VZ_LANES_X86
    case VZLanes::kAvx512:
      return Avx512PrefixSums(v, lengths, m, count, sums);
    case VZLanes::kAvx2:
      return Avx2PrefixSums(v, lengths, m, count, sums);
    case VZLanes::kSse:
      return LanePrefixSums<F4>(v, lengths, m, count, sums);
#endif
    default:
      return PlainPrefixSums(v, lengths, m, 0, count, sums);
  }
}

// The means must be ready beforehand, one per window, taken over the same n values.
void VZWindowSquaredDeviations(const double* v, int n, int count, const double* means, double* squares,
                               VZLanes lanes) {
  switch (Resolved(lanes)) {
#ifdef VZ_LANES_X86
    case VZLanes::kAvx512:
      return Avx512Squares(v, n, count, means, squares);
    case VZLanes::kAvx2:
      return Avx2Squares(v, n, count, means, squares);
    case VZLanes::kSse:
      return LaneSquares<D2>(v, n, count, means, squares);
#endif
    default:
      return PlainSquares(v, n, 0, count, means, squares);
  }
}

bool VZAnyEqual(const double* v, int n, double a, double b, VZLanes lanes) {
  switch (Resolved(lanes)) {
#ifdef VZ_LANES_X86
    case VZLanes::kAvx512:
      return Avx512AnyEqual(v, n, a, b);
    case VZLanes::kAvx2:
      return Avx2AnyEqual(v, n, a, b);
    case VZLanes::kSse:
      return LaneAnyEqual<D2>(v, n, a, b);
#endif
    default:
      return PlainAnyEqual(v, 0, n, a, b);
  }
}

void VZSmoothingChains(double up[4], double down[4], const double keep[4], const double divisor[4],
                       const double* rises, const double* falls, int steps, double* upsOut, double* downsOut,
                       VZLanes lanes) {
  switch (Resolved(lanes)) {
#ifdef VZ_LANES_X86
    // Both widths share the four-lane kernel; processors with AVX-512F also have AVX2.
    case VZLanes::kAvx512:
    case VZLanes::kAvx2:
      return Avx2Chains(up, down, keep, divisor, rises, falls, steps, upsOut, downsOut);
    case VZLanes::kSse:
      return LaneChains<D2>(up, down, keep, divisor, rises, falls, steps, upsOut, downsOut);
#endif
    default:
      return PlainChains(up, down, keep, divisor, rises, falls, steps, upsOut, downsOut);
  }
}
