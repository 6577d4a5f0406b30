#pragma once
// Vectors of doubles for the receiver tiles: the lane-wise arithmetic of GCC's vector
// extensions and branch-free exp, log10 and atan that agree with the C library's to a few
// units in the last place. Every function takes vectors of any width (Width<N>); the tiles
// pick the widest the machine has, and every width gives the same results.
#include <cmath>
#include <cstddef>
#include <cstdint>

// Every function on vectors is inlined into its caller: a vector passed to a function
// built for another instruction set would not arrive whole. So the ABI note about vector
// arguments does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#define APX_VECTOR_INLINE [[gnu::always_inline]] inline

namespace apx::compute::simd {

// N doubles, the lane masks their comparisons give, and N floats.
template <int N>
struct Width {
    typedef double V __attribute__((vector_size(N * sizeof(double))));
    typedef int64_t Mask __attribute__((vector_size(N * sizeof(int64_t))));
    typedef float Floats __attribute__((vector_size(N * sizeof(float))));
};

template <class V>
using MaskOf = decltype(V{} < V{});
template <class V>
inline constexpr int kLanesOf = static_cast<int>(sizeof(V) / sizeof(double));

template <class V>
APX_VECTOR_INLINE V splat(double x) {
    return V{} + x;
}

// Each lane of a where the mask is set, else of b.
template <class V>
APX_VECTOR_INLINE V select(MaskOf<V> m, V a, V b) {
    return m ? a : b;
}

template <class V>
APX_VECTOR_INLINE V sqrtOf(V x) {
    V r;
    for (int i = 0; i < kLanesOf<V>; ++i) r[i] = std::sqrt(x[i]);
    return r;
}
// Whether the mask is set in any lane.
template <class M>
APX_VECTOR_INLINE bool any(M m) {
    int64_t all = 0;
    for (std::size_t i = 0; i < sizeof(M) / sizeof(int64_t); ++i) all |= m[i];
    return all != 0;
}
// Whether every lane holds the same value.
template <class M>
APX_VECTOR_INLINE bool allEqual(M m) {
    for (std::size_t i = 1; i < sizeof(M) / sizeof(int64_t); ++i)
        if (m[i] != m[0]) return false;
    return true;
}
template <class V>
APX_VECTOR_INLINE V maxOf(V a, V b) {
    return select(a < b, b, a);
}
template <class V>
APX_VECTOR_INLINE V absOf(V x) {
    return select(x < 0, -x, x);
}

namespace detail {

// Copied rather than std::bit_cast, which the undefined-behaviour sanitizer mistakes on
// vectors; the copy compiles to nothing.
template <class V>
APX_VECTOR_INLINE MaskOf<V> bitsOf(V x) {
    MaskOf<V> b;
    __builtin_memcpy(&b, &x, sizeof b);
    return b;
}
template <class V>
APX_VECTOR_INLINE V fromBits(MaskOf<V> b) {
    V x;
    __builtin_memcpy(&x, &b, sizeof x);
    return x;
}

// Integers below 2^51 in size, as doubles and back, through the spacing of 1 between
// 2^52 and 2^53.
inline constexpr double kShift = 0x1.8p52;
template <class V>
APX_VECTOR_INLINE V toDouble(MaskOf<V> n) {
    return fromBits<V>(n + bitsOf(splat<V>(kShift))) - kShift;
}

// A polynomial with coefficients from the highest power down, by Estrin's scheme: pairs of
// terms, then pairs of pairs, so that few of its operations wait on each other.
template <class V, std::size_t N>
APX_VECTOR_INLINE V polynomial(V x, const double (&c)[N]) {
    V terms[N];
    for (std::size_t k = 0; k < N; ++k) terms[k] = splat<V>(c[N - 1 - k]);
    V power = x;
    for (std::size_t n = N; n > 1; n = (n + 1) / 2) {
        for (std::size_t k = 0; k < n / 2; ++k) terms[k] = terms[2 * k] + terms[2 * k + 1] * power;
        if (n % 2) terms[n / 2] = terms[n - 1];
        power = power * power;
    }
    return terms[0];
}

// log(m) for m in [sqrt(2)/2, sqrt(2)), in the form of the classic fdlibm log.
template <class V>
APX_VECTOR_INLINE V logOfReduced(V m) {
    static constexpr double kLg[] = {1.479819860511658591e-01, 1.531383769920937332e-01,
                                     1.818357216161805012e-01, 2.222219843214978396e-01,
                                     2.857142874366239149e-01, 3.999999999940941908e-01,
                                     6.666666666666735130e-01};
    const V f = m - 1.0;
    const V s = f / (2.0 + f);
    const V z = s * s;
    const V r = z * polynomial(z, kLg);
    const V hfsq = 0.5 * f * f;
    return f - (hfsq - s * (hfsq + r));
}

}  // namespace detail

// e^x for |x| up to 708 (the callers' levels and attenuations stay far inside); beyond,
// infinity above and 0 below, without subnormal results.
template <class V>
APX_VECTOR_INLINE V expOf(V x) {
    using namespace detail;
    static constexpr double kLn2Hi = 0x1.62e42fee00000p-1;
    static constexpr double kLn2Lo = 0x1.a39ef35793c76p-33;
    // 1/13! ... 1/0!: |r| <= ln2 / 2 leaves a remainder below 1e-17.
    // clang-format off
    static constexpr double kTaylor[] = {
        1.0 / 6227020800.0, 1.0 / 479001600.0, 1.0 / 39916800.0, 1.0 / 3628800.0,
        1.0 / 362880.0,     1.0 / 40320.0,     1.0 / 5040.0,     1.0 / 720.0,
        1.0 / 120.0,        1.0 / 24.0,        1.0 / 6.0,        0.5,
        1.0,                1.0};
    // clang-format on
    const V clamped = select(x > 709.0, splat<V>(709.0), select(x < -708.0, splat<V>(-708.0), x));
    const V t = clamped * 0x1.71547652b82fep0 + kShift;  // log2(e)
    const V n = t - kShift;                              // the nearest integer
    const V r = (clamped - n * kLn2Hi) - n * kLn2Lo;
    const V p = polynomial(r, kTaylor);
    const V scaled = fromBits<V>(bitsOf(p) + ((bitsOf(t) - bitsOf(splat<V>(kShift))) << 52));
    V result = select(x > 709.78, splat<V>(HUGE_VAL), scaled);
    result = select(x < -708.39, splat<V>(0.0), result);
    return select(x != x, x, result);
}

// log10(x) for positive normal x (distances and sums of squares: the callers never pass
// others).
template <class V>
APX_VECTOR_INLINE V log10Of(V x) {
    using namespace detail;
    using Mask = MaskOf<V>;
    static constexpr double kLog10Of2Hi = 3.01029995663611771306e-01;
    static constexpr double kLog10Of2Lo = 3.69423907715893078616e-13;
    static constexpr double kInvLn10 = 4.34294481903251816668e-01;
    const Mask bits = bitsOf(x);
    Mask exponent = (bits >> 52) - 1023;
    V m = fromBits<V>((bits & 0x000FFFFFFFFFFFFF) | 0x3FF0000000000000);
    const Mask high = m > 1.4142135623730951;
    m = select(high, m * 0.5, m);
    exponent -= high;  // the mask is -1 where set
    const V e = toDouble<V>(exponent);
    return e * kLog10Of2Hi + (e * kLog10Of2Lo + kInvLn10 * logOfReduced(m));
}

// atan(x), after Cephes: three ranges, each with its own reduction, and a rational
// function on the reduced argument.
template <class V>
APX_VECTOR_INLINE V atanOf(V x) {
    using namespace detail;
    using Mask = MaskOf<V>;
    static constexpr double kP[] = {-8.750608600031904122785e-1, -1.615753718733365076637e1,
                                    -7.500855792314704667340e1, -1.228866684490136173410e2,
                                    -6.485021904942025371773e1};
    static constexpr double kQ[] = {1.0,
                                    2.485846490142306297962e1,
                                    1.650270098316988542046e2,
                                    4.328810604912902668951e2,
                                    4.853903996359136964868e2,
                                    1.945506571482613964425e2};
    static constexpr double kTan3PiOver8 = 2.41421356237309504880;
    static constexpr double kMoreBits = 6.123233995736765886130e-17;
    static constexpr double kHalfPi = 1.57079632679489661923;
    static constexpr double kQuarterPi = 0.78539816339744830962;
    const Mask negative = x < 0;
    const V a = absOf(x);
    const Mask large = a > kTan3PiOver8;
    const Mask middle = (a > 0.66) & ~large;
    // -1 / a, (a - 1) / (a + 1) or a itself (a / 1), with one division.
    const V numerator = select(large, splat<V>(-1.0), select(middle, a - 1.0, a));
    const V denominator = select(large, a, select(middle, a + 1.0, splat<V>(1.0)));
    const V reduced = numerator / denominator;
    const V base =
        select(large, splat<V>(kHalfPi), select(middle, splat<V>(kQuarterPi), splat<V>(0.0)));
    const V extra = select(large, splat<V>(kMoreBits),
                           select(middle, splat<V>(0.5 * kMoreBits), splat<V>(0.0)));
    const V z = reduced * reduced;
    V w = z * polynomial(z, kP) / polynomial(z, kQ);
    w = reduced * w + reduced;
    const V y = base + (w + extra);
    return select(negative, -y, y);
}

}  // namespace apx::compute::simd

#pragma GCC diagnostic pop
