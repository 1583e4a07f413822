// Window sums of the chart arithmetic, several consecutive windows at once: one window per vector lane,
// each lane adding its window's values in the window's own order from +0, so every sum is bit for bit the
// one a bar-by-bar loop gives (no reassociation, no running sum, no fused multiply-add: the file is built
// without contraction). AVX2 where the processor has it, SSE otherwise, a plain loop elsewhere; AVX-512
// only when asked for, as the lanes a test asks for can be forced.
#pragma once

enum class VZLanes { kBest, kPlain, kSse, kAvx2, kAvx512 };

// Whether the processor runs the lanes asked for (kBest and kPlain always).
bool VZLanesAvailable(VZLanes lanes);

// sums[j] = v[j] + v[j + 1] + ... + v[j + n - 1], added in that order from 0, for j in 0 .. count - 1.
void VZWindowSums(const float* v, int n, int count, float* sums, VZLanes lanes = VZLanes::kBest);
void VZWindowSums(const double* v, int n, int count, double* sums, VZLanes lanes = VZLanes::kBest);

// The sums of windows of several lengths that start together, in one pass: for lengths[0] < lengths[1] < ...
// < lengths[m - 1] and j in 0 .. count - 1, sums[i][j] = v[j] + ... + v[j + lengths[i] - 1], added in that
// order from 0. A shorter window's sum is the longer one's on its way, so each is the one VZWindowSums gives.
void VZWindowPrefixSums(const float* v, const int* lengths, int m, int count, float* const* sums,
                        VZLanes lanes = VZLanes::kBest);

// Whether any of v[0] .. v[n - 1] equals a or b.
bool VZAnyEqual(const double* v, int n, double a, double b, VZLanes lanes = VZLanes::kBest);

// squares[j] = the sum in order of (v[j + k] - means[j])², k in 0 .. n - 1.
void VZWindowSquaredDeviations(const double* v, int n, int count, const double* means, double* squares,
                               VZLanes lanes = VZLanes::kBest);

// Up to four smoothing chains side by side, one a lane: for every step s in 0 .. steps - 1,
// up[l] = (up[l] * keep[l] + rises[s]) / divisor[l] and the same of down[l] with falls[s]; the states
// after each step land in upsOut / downsOut (4 a step) when given. Lanes without a chain carry keep 0 and
// divisor 1.
void VZSmoothingChains(double up[4], double down[4], const double keep[4], const double divisor[4],
                       const double* rises, const double* falls, int steps, double* upsOut, double* downsOut,
                       VZLanes lanes = VZLanes::kBest);
