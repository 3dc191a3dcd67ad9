// Portable transcendental functions for the generator (see gen_math.h): one implementation in
// plain IEEE double arithmetic, so every build rounds every step the same way. Each function
// reduces its argument with tables, evaluates in double-double (about 2^-75 relative error or
// better) and rounds once at the end, which gives the correctly rounded result except for inputs
// within that error of a rounding boundary.
//
// [SECTION] double-double arithmetic   [SECTION] tables (generator/gen_math.py prints them)
// [SECTION] rounding test   [SECTION] exp, log, pow   [SECTION] sin, cos, tan   [SECTION] atan, atan2
// [SECTION] bounded approximations
#include "generator/gen_math.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "generator/float_bits.h"

namespace orvane::gen::math {
namespace {

// ---- [SECTION] double-double arithmetic ----
// A value hi + lo with |lo| <= ulp(hi)/2. The error-free transformations below rely on
// round-to-nearest double arithmetic without fused multiply-adds (-ffp-contract=off).

struct DD {
    double hi, lo;
};

inline DD TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// Requires |a| >= |b| (or a == 0).
inline DD FastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// Exact product by splitting each factor into 26-bit halves; |a|, |b| below 2^995.
inline DD TwoProd(double a, double b) {
    const double p = a * b;
    const double ca = 134217729.0 * a;
    const double ah = ca - (ca - a);
    const double al = a - ah;
    const double cb = 134217729.0 * b;
    const double bh = cb - (cb - b);
    const double bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

inline DD Add(DD a, DD b) {
    const DD s = TwoSum(a.hi, b.hi);
    return TwoSum(s.hi, s.lo + (a.lo + b.lo));
}

inline DD AddD(DD a, double b) {
    const DD s = TwoSum(a.hi, b);
    return TwoSum(s.hi, s.lo + a.lo);
}

inline DD Neg(DD a) { return {-a.hi, -a.lo}; }

inline DD Mul(DD a, DD b) {
    const DD p = TwoProd(a.hi, b.hi);
    return FastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline DD MulD(DD a, double b) {
    const DD p = TwoProd(a.hi, b);
    return FastTwoSum(p.hi, p.lo + a.lo * b);
}

inline DD Div(DD a, DD b) {
    const double q1 = a.hi / b.hi;
    const DD rem = Add(a, Neg(MulD(b, q1)));
    return FastTwoSum(q1, rem.hi / b.hi);
}

// The square of a double-double, to about 2^-104.
inline DD Square(DD a) {
    const DD p = TwoProd(a.hi, a.hi);
    return FastTwoSum(p.hi, p.lo + 2.0 * a.hi * a.lo);
}

inline double Round(DD a) { return a.hi + a.lo; }

using bits::BitsOf;
using bits::FromBits;
using bits::RoundToInt;

// 2^k for -1022 <= k <= 1023.
inline double Pow2(int k) { return FromBits(std::uint64_t(k + 1023) << 52); }

inline double Abs(double x) { return FromBits(BitsOf(x) & ~(std::uint64_t(1) << 63)); }
inline double CopySign(double mag, double sign) {
    return FromBits((BitsOf(mag) & ~(std::uint64_t(1) << 63)) | (BitsOf(sign) & (std::uint64_t(1) << 63)));
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr DD kThird = {0x1.5555555555555p-2, 0x1.5555555555555p-56};
constexpr DD kSixth = {0x1.5555555555555p-3, 0x1.5555555555555p-57};

// ---- [SECTION] tables (generator/gen_math.py prints them) ----
constexpr double kInvLn2Over64 = 0x1.71547652b82fep+6;
constexpr double kLn2Over64Hi = 0x1.62e42fef80000p-7;  // 35 bits: k * this is exact
constexpr double kLn2Over64Mid = 0x1.1cf79abc9e3b4p-42;
constexpr double kLn2Over64Lo = -0x1.9ff0342542fc3p-96;
// 2^(j/64), j = 0..63
constexpr DD kExp2Table[64] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.02c9a3e778061p+0, -0x1.19083535b085dp-56},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0874518759bc8p+0, 0x1.186be4bb284ffp-57},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.0e3ec32d3d1a2p+0, 0x1.03a1727c57b53p-59},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.1429aaea92de0p+0, -0x1.32fbf9af1369ep-54},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.1a35beb6fcb75p+0, 0x1.e5b4c7b4968e4p-55},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.2063b88628cd6p+0, 0x1.dc775814a8495p-55},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.26b4565e27cddp+0, 0x1.2bd339940e9d9p-55},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.2d285a6e4030bp+0, 0x1.0024754db41d5p-54},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.33c08b26416ffp+0, 0x1.32721843659a6p-54},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.3a7db34e59ff7p+0, -0x1.5e436d661f5e3p-56},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.4160a21f72e2ap+0, -0x1.ef3691c309278p-58},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80d0p-59},
    {0x1.486a2b5c13cd0p+0, 0x1.3c1a3b69062f0p-56},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.4f9b2769d2ca7p+0, -0x1.4b309d25957e3p-54},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.56f4736b527dap+0, 0x1.9bb2c011d93adp-54},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.5e76f15ad2148p+0, 0x1.ba6f93080e65ep-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.6623882552225p+0, -0x1.bb60987591c34p-54},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
    {0x1.6dfb23c651a2fp+0, -0x1.bbe3a683c88abp-57},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},
    {0x1.75feb564267c9p+0, -0x1.0245957316dd3p-54},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},
    {0x1.7e2f336cf4e62p+0, 0x1.05d02ba15797ep-56},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},
    {0x1.868d99b4492edp+0, -0x1.fc6f89bd4f6bap-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},
    {0x1.8f1ae99157736p+0, 0x1.5cc13a2e3976cp-55},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},
    {0x1.97d829fde4e50p+0, -0x1.d185b7c1b85d1p-54},
    {0x1.9c49182a3f090p+0, 0x1.c7c46b071f2bep-56},
    {0x1.a0c667b5de565p+0, -0x1.359495d1cd533p-54},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.a9e6b5579fdbfp+0, 0x1.0fac90ef7fd31p-54},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},
    {0x1.b33a2b84f15fbp+0, -0x1.2805e3084d708p-57},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},
    {0x1.bcc1e904bc1d2p+0, 0x1.23dd07a2d9e84p-55},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},
    {0x1.c67f12e57d14bp+0, 0x1.2884dff483cadp-54},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},
    {0x1.d072d4a07897cp+0, -0x1.cbc3743797a9cp-54},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},
    {0x1.da9e603db3285p+0, 0x1.c2300696db532p-54},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.e502ee78b3ff6p+0, 0x1.39e8980a9cc8fp-55},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.efa1bee615a27p+0, 0x1.dc7f486a4b6b0p-54},
    {0x1.f50765b6e4540p+0, 0x1.9d3e12dd8a18bp-54},
    {0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55},
};
constexpr double kLn2Hi = 0x1.62e42fefa3800p-1;  // 42 bits: e * this is exact
constexpr double kLn2Mid = 0x1.ef35793c76730p-45;
constexpr double kLn2Lo = 0x1.f97b57a079a19p-103;
constexpr int kLogTableFirst = -37;
// 1/(1 + j/128) rounded, j = -37..53
constexpr double kLogInvTable[91] = {
    0x1.6816816816817p+0,
    0x1.642c8590b2164p+0,
    0x1.6058160581606p+0,
    0x1.5c9882b931057p+0,
    0x1.58ed2308158edp+0,
    0x1.5555555555555p+0,
    0x1.51d07eae2f815p+0,
    0x1.4e5e0a72f0539p+0,
    0x1.4afd6a052bf5bp+0,
    0x1.47ae147ae147bp+0,
    0x1.446f86562d9fbp+0,
    0x1.4141414141414p+0,
    0x1.3e22cbce4a902p+0,
    0x1.3b13b13b13b14p+0,
    0x1.3813813813814p+0,
    0x1.3521cfb2b78c1p+0,
    0x1.323e34a2b10bfp+0,
    0x1.2f684bda12f68p+0,
    0x1.2c9fb4d812ca0p+0,
    0x1.29e4129e4129ep+0,
    0x1.27350b8812735p+0,
    0x1.2492492492492p+0,
    0x1.21fb78121fb78p+0,
    0x1.1f7047dc11f70p+0,
    0x1.1cf06ada2811dp+0,
    0x1.1a7b9611a7b96p+0,
    0x1.1811811811812p+0,
    0x1.15b1e5f75270dp+0,
    0x1.135c81135c811p+0,
    0x1.1111111111111p+0,
    0x1.0ecf56be69c90p+0,
    0x1.0c9714fbcda3bp+0,
    0x1.0a6810a6810a7p+0,
    0x1.0842108421084p+0,
    0x1.0624dd2f1a9fcp+0,
    0x1.0410410410410p+0,
    0x1.0204081020408p+0,
    0x1.0000000000000p+0,
    0x1.fc07f01fc07f0p-1,
    0x1.f81f81f81f820p-1,
    0x1.f44659e4a4271p-1,
    0x1.f07c1f07c1f08p-1,
    0x1.ecc07b301ecc0p-1,
    0x1.e9131abf0b767p-1,
    0x1.e573ac901e574p-1,
    0x1.e1e1e1e1e1e1ep-1,
    0x1.de5d6e3f8868ap-1,
    0x1.dae6076b981dbp-1,
    0x1.d77b654b82c34p-1,
    0x1.d41d41d41d41dp-1,
    0x1.d0cb58f6ec074p-1,
    0x1.cd85689039b0bp-1,
    0x1.ca4b3055ee191p-1,
    0x1.c71c71c71c71cp-1,
    0x1.c3f8f01c3f8f0p-1,
    0x1.c0e070381c0e0p-1,
    0x1.bdd2b899406f7p-1,
    0x1.bacf914c1bad0p-1,
    0x1.b7d6c3dda338bp-1,
    0x1.b4e81b4e81b4fp-1,
    0x1.b2036406c80d9p-1,
    0x1.af286bca1af28p-1,
    0x1.ac5701ac5701bp-1,
    0x1.a98ef606a63bep-1,
    0x1.a6d01a6d01a6dp-1,
    0x1.a41a41a41a41ap-1,
    0x1.a16d3f97a4b02p-1,
    0x1.9ec8e951033d9p-1,
    0x1.9c2d14ee4a102p-1,
    0x1.999999999999ap-1,
    0x1.970e4f80cb872p-1,
    0x1.948b0fcd6e9e0p-1,
    0x1.920fb49d0e229p-1,
    0x1.8f9c18f9c18fap-1,
    0x1.8d3018d3018d3p-1,
    0x1.8acb90f6bf3aap-1,
    0x1.886e5f0abb04ap-1,
    0x1.8618618618618p-1,
    0x1.83c977ab2beddp-1,
    0x1.8181818181818p-1,
    0x1.7f405fd017f40p-1,
    0x1.7d05f417d05f4p-1,
    0x1.7ad2208e0ecc3p-1,
    0x1.78a4c8178a4c8p-1,
    0x1.767dce434a9b1p-1,
    0x1.745d1745d1746p-1,
    0x1.724287f46debcp-1,
    0x1.702e05c0b8170p-1,
    0x1.6e1f76b4337c7p-1,
    0x1.6c16c16c16c17p-1,
    0x1.6a13cd1537290p-1,
};
// -log of kLogInvTable's entries
constexpr DD kLogTable[91] = {
    {-0x1.5d5bddf595f31p-2, -0x1.d5f75b9a23ae4p-59},
    {-0x1.522ae0738a3d7p-2, -0x1.3840b263acb43p-56},
    {-0x1.4718dc271c41cp-2, -0x1.d8fb4c14c56eep-56},
    {-0x1.3c25277333183p-2, -0x1.152d81af5713ap-56},
    {-0x1.314f1e1d35ce3p-2, -0x1.22966f61a3c23p-56},
    {-0x1.269621134db91p-2, -0x1.e0efadd9db02ap-56},
    {-0x1.1bf99635a6b95p-2, 0x1.e9575c2124912p-56},
    {-0x1.1178e8227e47ap-2, -0x1.b8ce2d07f1cb7p-56},
    {-0x1.07138604d5864p-2, 0x1.24e912b16ec8bp-60},
    {-0x1.f991c6cb3b37ap-3, -0x1.ecca0cdf30143p-58},
    {-0x1.e530effe71013p-3, 0x1.f7627ef82f3f0p-57},
    {-0x1.d1037f2655e7bp-3, 0x1.3f3adb7b71cbcp-58},
    {-0x1.bd087383bd8aap-3, 0x1.1165504ad749ep-59},
    {-0x1.a93ed3c8ad9e5p-3, -0x1.bcafa9de97202p-57},
    {-0x1.95a5adcf70182p-3, -0x1.8a16283fdbd1cp-57},
    {-0x1.823c16551a3c0p-3, -0x1.6dcd318f4187ep-57},
    {-0x1.6f0128b756ab9p-3, 0x1.37967087859b9p-59},
    {-0x1.5bf406b543db0p-3, 0x1.1f5b44c0df7f7p-61},
    {-0x1.4913d8333b563p-3, 0x1.0d5604930f137p-58},
    {-0x1.365fcb0159014p-3, -0x1.bea08d2dca256p-57},
    {-0x1.23d712a49c201p-3, -0x1.51c7e9efae297p-57},
    {-0x1.1178e8227e47ap-3, 0x1.0e63a5f01c693p-58},
    {-0x1.fe89139dbd565p-4, 0x1.ac9f4215f9394p-58},
    {-0x1.da7276384469ep-4, -0x1.401fa71733017p-58},
    {-0x1.b6ac88dad5b1dp-4, 0x1.002bf768e52d0p-58},
    {-0x1.9335e5d594988p-4, 0x1.478a85704ccb7p-58},
    {-0x1.700d30aeac0e8p-4, -0x1.a36a677b4c8b2p-59},
    {-0x1.4d3115d207eacp-4, -0x1.da7d0b1e10b2fp-60},
    {-0x1.2aa04a44717a1p-4, -0x1.aea2c72d05c08p-58},
    {-0x1.08598b59e3a06p-4, 0x1.dd7009902bf32p-58},
    {-0x1.ccb73cdddb2d0p-5, 0x1.e48fb0500efd5p-59},
    {-0x1.894aa149fb34bp-5, 0x1.2ba0b44cfaee5p-59},
    {-0x1.466aed42de3f9p-5, 0x1.9badefe942718p-60},
    {-0x1.0415d89e74440p-5, -0x1.c05cf1d753621p-59},
    {-0x1.8492528c8cac5p-6, 0x1.d192d0619fa68p-60},
    {-0x1.0205658935837p-6, -0x1.27c8e8416e717p-60},
    {-0x1.010157588de69p-7, -0x1.46662d417cecep-62},
    {0x0.0p+0, 0x0.0p+0},
    {0x1.fe02a6b106799p-8, -0x1.e44b7e3711e7fp-67},
    {0x1.fc0a8b0fc03c4p-7, -0x1.83092c5964281p-62},
    {0x1.7b91b07d5b126p-6, -0x1.6d80ab38e9430p-62},
    {0x1.f829b0e7832f8p-6, 0x1.33e3f04f1ef25p-60},
    {0x1.39e87b9febd68p-5, -0x1.5bfa937f551b7p-59},
    {0x1.77458f632dcffp-5, 0x1.8d3ca87b92968p-63},
    {0x1.b42dd711971b9p-5, 0x1.0a34531f67db5p-59},
    {0x1.f0a30c01162a8p-5, 0x1.85f325c5bbacdp-59},
    {0x1.16536eea37ae3p-4, 0x1.2189705cf74cap-58},
    {0x1.341d7961bd1d0p-4, -0x1.3599f227becbbp-58},
    {0x1.51b073f06183cp-4, -0x1.5b61c65e5741ap-58},
    {0x1.6f0d28ae56b4ep-4, -0x1.20db323097324p-59},
    {0x1.8c345d6319b23p-4, -0x1.294d2f5668495p-58},
    {0x1.a926d3a4ad562p-4, -0x1.d7a16eab1e2adp-59},
    {0x1.c5e548f5bc743p-4, 0x1.2eb0bf7c0b0d9p-59},
    {0x1.e27076e2af2eap-4, -0x1.61578001e015ap-60},
    {0x1.fec9131dbeabcp-4, -0x1.5746b9981b36cp-58},
    {0x1.0d77e7cd08e5bp-3, 0x1.9a5dc5e9030adp-57},
    {0x1.1b72ad52f67a2p-3, -0x1.fbe7ee5c69946p-57},
    {0x1.29552f81ff521p-3, 0x1.301771c407dc0p-57},
    {0x1.371fc201e8f75p-3, 0x1.e6cb62af18a02p-62},
    {0x1.44d2b6ccb7d1cp-3, 0x1.7d3d950f87e23p-59},
    {0x1.526e5e3a1b438p-3, -0x1.546ff8a470d3ap-57},
    {0x1.5ff3070a793d6p-3, -0x1.bc60efafc6f6cp-58},
    {0x1.6d60fe719d21bp-3, 0x1.d551d97132e87p-57},
    {0x1.7ab890210d907p-3, -0x1.1072534a57e7dp-57},
    {0x1.87fa06520c911p-3, -0x1.9f7fdbfa08d9ap-57},
    {0x1.9525a9cf456b6p-3, -0x1.26fb3e2b1d1dap-57},
    {0x1.a23bc1fe2b561p-3, 0x1.24dc46c1ea664p-57},
    {0x1.af3c94e80bff3p-3, 0x1.a3398064df33ep-57},
    {0x1.bc286742d8cd4p-3, 0x1.cfce744870f57p-58},
    {0x1.c8ff7c79a9a20p-3, -0x1.4f689f8434011p-57},
    {0x1.d5c216b4fbb94p-3, -0x1.a37794d03657dp-58},
    {0x1.e27076e2af2e8p-3, -0x1.61578001e015ep-59},
    {0x1.ef0adcbdc5935p-3, 0x1.e8637950dc20dp-57},
    {0x1.fb9186d5e3e29p-3, 0x1.355519b0de535p-57},
    {0x1.0402594b4d041p-2, -0x1.08ec217a5022dp-57},
    {0x1.0a324e27390e2p-2, 0x1.bdcfde8061c03p-56},
    {0x1.1058bf9ae4ad4p-2, 0x1.3f415699663ecp-63},
    {0x1.1675cababa60fp-2, 0x1.ce63eab883727p-61},
    {0x1.1c898c16999fbp-2, 0x1.9f1a39d500e3cp-56},
    {0x1.22941fbcf7966p-2, -0x1.dbd7ac258a2bdp-58},
    {0x1.2895a13de86a4p-2, 0x1.7ad24c13f040fp-56},
    {0x1.2e8e2bae11d31p-2, -0x1.1e99b72bd7bf2p-57},
    {0x1.347dd9a987d56p-2, -0x1.16ea62c048cfbp-56},
    {0x1.3a64c556945eap-2, 0x1.cbcd735d03424p-60},
    {0x1.404308686a7e4p-2, -0x1.f79f6c1059cdbp-57},
    {0x1.4618bc21c5ec2p-2, -0x1.7a42642661c62p-61},
    {0x1.4be5f957778a1p-2, -0x1.4b366b609027ap-58},
    {0x1.51aad872df82ep-2, -0x1.d8db0a7cc1543p-56},
    {0x1.5767717455a6cp-2, -0x1.fb2a49af933e8p-57},
    {0x1.5d1bdbf5809cap-2, -0x1.7dc9c7c23801fp-56},
    {0x1.62c82f2b9c796p-2, -0x1.090a0dd59fe35p-58},
};
// sin(j/64), j = 0..51
constexpr DD kSinTable[52] = {
    {0x0.0p+0, 0x0.0p+0},
    {0x1.fffaaaaeeeed5p-7, -0x1.2ab639a9f0776p-63},
    {0x1.ffeaaaeeee86fp-6, -0x1.cd406fb224ae2p-60},
    {0x1.7fdc01032fba9p-5, -0x1.599bdf46e997ap-59},
    {0x1.ffaaaeeed4edbp-5, -0x1.2d16d32684b69p-59},
    {0x1.3facb12d1755bp-4, -0x1.921915299468bp-58},
    {0x1.7f701032550e4p-4, 0x1.afc2d1800501ap-60},
    {0x1.bf1b78568391dp-4, 0x1.e91841dea4cc8p-58},
    {0x1.feaaeee86ee36p-4, -0x1.afcb2bcc6f03bp-59},
    {0x1.1f0d3d7afceafp-3, -0x1.6ef95099769a5p-57},
    {0x1.3eb312c5d66cbp-3, 0x1.47d666b66cb91p-57},
    {0x1.5e44fcfa126f3p-3, -0x1.6f443063f89b6p-57},
    {0x1.7dc102fbaf2b5p-3, 0x1.5ab50e23c97c3p-59},
    {0x1.9d252d0cec312p-3, 0x1.9c43d80b1137dp-58},
    {0x1.bc6f84edc6199p-3, 0x1.9c1a56a7b0cabp-57},
    {0x1.db9e15fb5a5d0p-3, -0x1.32e20d6cc6fc2p-57},
    {0x1.faaeed4f31577p-3, -0x1.15d88508e32b8p-57},
    {0x1.0cd00cef36436p-2, -0x1.9fb0a0c93e2b4p-56},
    {0x1.1c37d64c6b876p-2, 0x1.46076fe0dcff4p-56},
    {0x1.2b8ddc43eb49fp-2, 0x1.1553899f2d807p-57},
    {0x1.3ad129769d3d8p-2, 0x1.03d550487839ap-63},
    {0x1.4a00c9b0f3d20p-2, 0x1.823ba6bb08eadp-56},
    {0x1.591bc9fa2f597p-2, 0x1.7c74bac3fe0cbp-57},
    {0x1.682138a38d7f7p-2, -0x1.d889202444aadp-56},
    {0x1.7710255764214p-2, -0x1.6ead7314bb6cep-57},
    {0x1.85e7a12826949p-2, 0x1.8a40e9b5face0p-56},
    {0x1.94a6be9f546c5p-2, -0x1.69ce13e683f58p-56},
    {0x1.a34c91cc50ccap-2, -0x1.a310e3b50cecdp-58},
    {0x1.b1d8305321617p-2, -0x1.ae242cb99f519p-56},
    {0x1.c048b17b140a3p-2, 0x1.19fe6757e9fa7p-57},
    {0x1.ce9d2e3d4a51fp-2, -0x1.2fc8a12dae298p-57},
    {0x1.dcd4c15329c9ap-2, 0x1.0d4c6e171fd9ap-56},
    {0x1.eaee8744b05f0p-2, -0x1.789b43c9b027dp-58},
    {0x1.f8e99e76abc97p-2, 0x1.9d950af2d00a3p-58},
    {0x1.0362939c69955p-1, -0x1.2d8cd78397b01p-55},
    {0x1.0a4021e9e1001p-1, -0x1.6f643a13914f6p-55},
    {0x1.110d0c4b69c3bp-1, 0x1.d918998809981p-55},
    {0x1.17c8e5f2eedb0p-1, 0x1.35e57102e2488p-57},
    {0x1.1e7343236574cp-1, 0x1.22a3fa4f41d5ap-56},
    {0x1.250bb93788bbbp-1, 0x1.ea3d02457bccep-56},
    {0x1.2b91dea88421ep-1, -0x1.fa371db216ab0p-55},
    {0x1.32054b148bc4fp-1, 0x1.f6b42095a135bp-55},
    {0x1.386597456282bp-1, -0x1.10fada93b07a8p-56},
    {0x1.3eb25d36cd53ap-1, -0x1.be570e1570fc0p-58},
    {0x1.44eb381cf386bp-1, -0x1.3ed6c1e6a5505p-55},
    {0x1.4b0fc46aab761p-1, 0x1.0da05738cc59cp-61},
    {0x1.511f9fd7b351cp-1, -0x1.5c0e861c48831p-55},
    {0x1.571a6966d59b3p-1, 0x1.c843b4d0fb197p-58},
    {0x1.5cffc16bf8f0dp-1, 0x1.96cb370eb578ap-55},
    {0x1.62cf49921ac79p-1, -0x1.edd9855b6241ap-55},
    {0x1.6888a4e134b2fp-1, -0x1.6b7d37644d5e6p-55},
    {0x1.6e2b77c40bde1p-1, -0x1.0e729857fad53p-56},
};
// cos(j/64), j = 0..51
constexpr DD kCosTable[52] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.fff000155549fp-1, 0x1.28a28a03a5ef3p-55},
    {0x1.ffc00155527d3p-1, -0x1.3b54492d89b5bp-55},
    {0x1.ff7006bfdf99fp-1, -0x1.8b3b560648d5fp-56},
    {0x1.ff0015549f4d3p-1, 0x1.328387b99426fp-55},
    {0x1.fe7034129ef6fp-1, -0x1.cbf4337c96f97p-57},
    {0x1.fdc06bf7e6b9bp-1, 0x1.31902b535f8dbp-55},
    {0x1.fcf0c800e99b1p-1, 0x1.ea3d786d186acp-57},
    {0x1.fc015527d5bd3p-1, 0x1.b68f35094efb8p-55},
    {0x1.faf22263c4bd3p-1, -0x1.52ace133a2769p-58},
    {0x1.f9c340a7cc428p-1, 0x1.c5b6b063b7462p-55},
    {0x1.f874c2e1eecf6p-1, -0x1.c6514e1332b16p-55},
    {0x1.f706bdf9ece1cp-1, -0x1.698c80c36dcb4p-55},
    {0x1.f57948cff6797p-1, 0x1.e3a0d3e03b1d4p-57},
    {0x1.f3cc7c3b3d16ep-1, -0x1.21a3ad28a3494p-57},
    {0x1.f20073086649fp-1, 0x1.b940416c1984bp-56},
    {0x1.f01549f7deea1p-1, 0x1.d3c1e99e5cafdp-55},
    {0x1.ee0b1fbc0f11cp-1, -0x1.bfd2380bbc3b1p-59},
    {0x1.ebe214f76efa8p-1, -0x1.02f9f12ba543ep-55},
    {0x1.e99a4c3a7cd83p-1, -0x1.2264b1bc53ce8p-55},
    {0x1.e733ea0193d40p-1, -0x1.6428b3546ce13p-55},
    {0x1.e4af14b2a449cp-1, -0x1.68ca02e8a6833p-55},
    {0x1.e20bf49acd6c1p-1, -0x1.660aec7ef636bp-58},
    {0x1.df4ab3ebd875ep-1, -0x1.e2d8a7e6736c4p-55},
    {0x1.dc6b7eb995912p-1, 0x1.4b364776dcd35p-58},
    {0x1.d96e82f71a9dcp-1, 0x1.ff61bd5d2039dp-55},
    {0x1.d653f073e4040p-1, -0x1.76236434bec37p-55},
    {0x1.d31bf8d8d7c06p-1, 0x1.e60dd3089cbddp-56},
    {0x1.cfc6cfa52ad9fp-1, 0x1.8b5b5508f2a0dp-55},
    {0x1.cc54aa2b2972ep-1, 0x1.4ee162ba83a98p-57},
    {0x1.c8c5bf8ce1a84p-1, 0x1.ab3d1a1590123p-56},
    {0x1.c51a48b8b175ep-1, -0x1.1bbb43b9aa880p-57},
    {0x1.c1528065b7d50p-1, -0x1.892111312e828p-55},
    {0x1.bd6ea310294f5p-1, 0x1.31bbcc88c109dp-56},
    {0x1.b96eeef58840ep-1, 0x1.45a3cc78fade0p-58},
    {0x1.b553a410c104ep-1, 0x1.8ff7947027a15p-58},
    {0x1.b11d04162a4c6p-1, 0x1.1dd561efbc0c2p-56},
    {0x1.accb526f69de5p-1, 0x1.8fb6a8dd6b6ccp-55},
    {0x1.a85ed4373e02dp-1, 0x1.9be06385ec792p-57},
    {0x1.a3d7d0352bdcfp-1, -0x1.68dbaeca19669p-55},
    {0x1.9f368ed912f85p-1, -0x1.1d200c5791606p-55},
    {0x1.9a7b5a36a6514p-1, 0x1.722cfcc9fa7a9p-55},
    {0x1.95a67e00cb1fdp-1, -0x1.0befda21f862dp-55},
    {0x1.90b84784ddaf7p-1, -0x1.0feb10ab93b87p-56},
    {0x1.8bb105a5dc900p-1, 0x1.863e03e9474c1p-55},
    {0x1.869108d77a6c6p-1, 0x1.338ffe2bfe9ddp-56},
    {0x1.8158a31916d5dp-1, -0x1.de8b90b8228dep-57},
    {0x1.7c0827f09e54fp-1, -0x1.c73d6d72aee68p-57},
    {0x1.769fec655211fp-1, -0x1.827d5cf8c68c5p-57},
    {0x1.712046fa77678p-1, 0x1.425b0a5029c81p-55},
    {0x1.6b898fa9efb5dp-1, 0x1.15ac786ccf4b2p-56},
    {0x1.65dc1fdeb8cbap-1, -0x1.97c1b47337c77p-58},
};
// atan(j/64), j = 0..64
constexpr DD kAtanTable[65] = {
    {0x0.0p+0, 0x0.0p+0},
    {0x1.fff555bbb729bp-7, -0x1.220c39d4dff50p-61},
    {0x1.ffd55bba97625p-6, -0x1.5ec431444912cp-60},
    {0x1.7fb818430da2ap-5, -0x1.86ef8f794f105p-63},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.3f59f0e7c559dp-4, 0x1.ac4ce285df847p-58},
    {0x1.7ee182602f10fp-4, -0x1.cfb654c0c3d98p-58},
    {0x1.be39ebe6f07c3p-4, 0x1.f7b8f29a05987p-58},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.1e1fafb043727p-3, -0x1.b485914dacf8cp-59},
    {0x1.3d6eee8c6626cp-3, 0x1.61a3b0ce9281bp-57},
    {0x1.5c9811e3ec26ap-3, -0x1.054ab2c010f3dp-58},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.9a6a8e96c8626p-3, 0x1.cf601e7b4348ep-59},
    {0x1.b90d7529260a2p-3, 0x1.17b10d2e0e5abp-61},
    {0x1.d77d5df205736p-3, 0x1.c648d1534597ep-57},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.09dc597d86362p-2, 0x1.62e47390cb865p-56},
    {0x1.18bf5a30bf178p-2, 0x1.30ca4748b1bf9p-57},
    {0x1.278372057ef46p-2, -0x1.077cdd36dfc81p-56},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.44aa436c2af0ap-2, -0x1.5d5e43c55b3bap-56},
    {0x1.530ad9951cd4ap-2, -0x1.2566480884082p-57},
    {0x1.614840309cfe2p-2, -0x1.a725715711f00p-56},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.7d5604b63b3f7p-2, 0x1.69c885c2b249ap-56},
    {0x1.8b24d394a1b25p-2, 0x1.b6d0ba3748fa8p-56},
    {0x1.98cd5454d6b18p-2, 0x1.9e6c988fd0a77p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.b3a911da65c6cp-2, 0x1.ae187b1ca5040p-56},
    {0x1.c0db4c94ec9f0p-2, -0x1.cc1ce70934c34p-56},
    {0x1.cde53432c1351p-2, -0x1.a2cfa4418f1adp-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.e77eb7f175a34p-2, 0x1.0e53dc1bf3435p-56},
    {0x1.f40dd0b541418p-2, -0x1.a3992dc382a23p-57},
    {0x1.0039c73c1a40cp-1, -0x1.b32c949c9d593p-55},
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
    {0x1.0c6145b5b43dap-1, 0x1.974fa13b5404fp-58},
    {0x1.1255d9bfbd2a9p-1, -0x1.2bdaee1c0ee35p-58},
    {0x1.1835a88be7c13p-1, 0x1.c621cec00c301p-55},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.23b71e2cc9e6ap-1, 0x1.c421c9f38224ep-57},
    {0x1.2958e59308e31p-1, -0x1.09e73b0c6c087p-56},
    {0x1.2ee628406cbcap-1, 0x1.c5d5e9ff0cf8dp-55},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.39c391cd4171ap-1, -0x1.2304331d8bf46p-55},
    {0x1.3f13fb89e96f4p-1, 0x1.ecf8b492644f0p-56},
    {0x1.445065b795b56p-1, -0x1.f76d0163f79c8p-56},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.4e8de5bb6ec04p-1, 0x1.4a33dbeb3796cp-55},
    {0x1.538f57b89061fp-1, -0x1.1bb74abda520cp-55},
    {0x1.587d81f732fbbp-1, -0x1.5e5c9d8c5a950p-56},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.6220d115d7b8ep-1, -0x1.2b785350ee8c1p-57},
    {0x1.66d663923e087p-1, -0x1.6ea6febe8bbbap-56},
    {0x1.6b798920b3d99p-1, -0x1.a80386188c50ep-55},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.748978fba8e0fp-1, 0x1.7b2a6165884a1p-59},
    {0x1.78f6bbd5d315ep-1, 0x1.406a089803740p-55},
    {0x1.7d528289fa093p-1, 0x1.560821e2f3aa9p-55},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.85d69576cc2c5p-1, 0x1.6b66e7fc8b8c3p-57},
    {0x1.89ff5ff57f1f8p-1, -0x1.55b9a5e177a1bp-55},
    {0x1.8e17aa99cc05ep-1, -0x1.ec182ab042f61p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};
constexpr DD kPiDD = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr DD kPiOver2DD = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr DD kPiOver4DD = {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55};
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kPiOver2Hi = 0x1.921fb54400000p+0;  // 33 bits: k * this is exact for k < 2^20
constexpr double kPiOver2Mid = 0x1.0b4611a626331p-34;
constexpr double kPiOver2Lo = 0x1.1701b839a2520p-88;
// The bits of 2/pi after the binary point, 64 at a time, most significant first.
constexpr std::uint64_t kTwoOverPiBits[20] = {
    0xa2f9836e4e441529ull,
    0xfc2757d1f534ddc0ull,
    0xdb6295993c439041ull,
    0xfe5163abdebbc561ull,
    0xb7246e3a424dd2e0ull,
    0x06492eea09d1921cull,
    0xfe1deb1cb129a73eull,
    0xe88235f52ebb4484ull,
    0xe99c7026b45f7e41ull,
    0x3991d639835339f4ull,
    0x9c845f8bbdf9283bull,
    0x1ff897ffde05980full,
    0xef2f118b5a0a6d1full,
    0x6d367ecf27cb09b7ull,
    0x4f463f669e5fea2dull,
    0x7527bac7ebe5f17bull,
    0x3d0739f78a5292eaull,
    0x6bfb5fb11f8d5d08ull,
    0x56033046fc7b6babull,
    0xf0cfbc209af4361dull,
};

// ---- [SECTION] rounding test ----
// Every function first tries a fast evaluation: a sum hi + lo with a bound on its absolute
// error. When hi + lo rounds to the same double at both ends of the bound, that double is the
// correctly rounded result; otherwise (rarely) the slower double-double evaluation decides.
// Both paths round the same value, so results never depend on which one ran.

struct Approx {
    double hi, lo, bound;  // value hi + lo, |error| <= bound
};

inline bool RoundsSafely(const Approx& a, double& out) {
    const double up = a.hi + (a.lo + a.bound);
    const double down = a.hi + (a.lo - a.bound);
    if (up != down) return false;
    out = up;
    return true;
}

// ---- [SECTION] exp, log, pow ----

constexpr double kExpOverflow = 0x1.62e42fefa39efp+9;    // above: exp overflows (709.78...)
constexpr double kExpUnderflow = -0x1.74910d52d3051p+9;  // below: exp is under half the least subnormal

// x = k ln2/64 + r with |r| <= ln2/128; exp(x) = 2^(k/64) exp(r).
struct ExpSplit {
    double kd;
    int j, scale;  // k = 64 scale + j
    double a;      // x - k * kLn2Over64Hi, exact
};

ExpSplit SplitExp(double xh) {
    ExpSplit s;
    s.kd = RoundToInt(xh * kInvLn2Over64);
    const int k = int(s.kd);
    s.j = k & 63;
    s.scale = (k - s.j) / 64;
    s.a = xh - s.kd * kLn2Over64Hi;  // exact: k * hi has at most 53 bits, then Sterbenz
    return s;
}

// Fast: exp(r) = 1 + r + r^2 (1/2 + r/6 + ... + r^4/6!) in double around an exact T r.
// Error below 2^-64 of the result (the truncation r^7/7! is 2^-65), plus `extraRel` relative.
Approx ExpFast(const ExpSplit& s, double xl, double extraRel) {
    const DD r = TwoSum(s.a, xl - s.kd * kLn2Over64Mid);
    const double rh = r.hi;
    const double poly = (((rh * (1.0 / 720) + 1.0 / 120) * rh + 1.0 / 24) * rh + 1.0 / 6) * rh + 0.5;
    const double q = r.lo + rh * rh * poly;
    const DD t = kExp2Table[s.j];
    const DD m = TwoProd(t.hi, rh);
    const DD sum = FastTwoSum(t.hi, m.hi);
    const double lo = sum.lo + (t.lo + m.lo + t.hi * q + t.lo * rh);
    return {sum.hi, lo, sum.hi * (0x1p-63 + extraRel)};
}

// Accurate: expm1(r) = r + r^2/2 + r^3 (1/6 + r/24 + ... + r^5/8!), the first two terms in
// double-double and the cubic tail in double: 2^-78 of the result, truncation 2^-86.
double ExpAccurate(const ExpSplit& s, double xl) {
    const DD p = TwoProd(s.kd, kLn2Over64Mid);
    const DD d = TwoSum(s.a, -p.hi);
    const DD r = TwoSum(d.hi, d.lo + ((xl - p.lo) - s.kd * kLn2Over64Lo));
    const double rh = r.hi;
    const double tail = (((((rh * (1.0 / 40320) + 1.0 / 5040) * rh + 1.0 / 720) * rh + 1.0 / 120) * rh + 1.0 / 24) * rh +
                         1.0 / 6) *
                        (rh * rh * rh);
    const DD r2 = Square(r);
    const DD em1 = AddD(Add(r, DD{0.5 * r2.hi, 0.5 * r2.lo}), tail);
    const DD t = kExp2Table[s.j];
    return Round(Add(t, Mul(t, em1)));
}

// y * 2^scale. Subnormal results round twice (in y and here): they never reach a pixel.
double ScaleExp(double y, int scale) {
    if (scale > 1023) return y * Pow2(scale - 1) * 2.0;
    if (scale < -1022) return y * Pow2(scale + 600) * Pow2(-600);
    return y * Pow2(scale);
}

// exp(xh + xl) for kExpUnderflow <= xh <= kExpOverflow, |xl| tiny beside xh; extraRel is the
// relative error of xh + xl itself.
double ExpCore(double xh, double xl, double extraRel) {
    const ExpSplit s = SplitExp(xh);
    double y;
    if (!RoundsSafely(ExpFast(s, xl, extraRel), y)) y = ExpAccurate(s, xl);
    return ScaleExp(y, s.scale);
}

// x = 2^e m with m in (1/sqrt2, sqrt2], m = c (1 + z) with c from a table of 1 + j/128 (exactly:
// z = m / c - 1 = m * inv - 1 as an exact double-double), |z| < 2^-7.4.
struct LogSplit {
    int e, j;
    DD z;
};

LogSplit SplitLog(double x) {
    LogSplit s;
    s.e = 0;
    if (x < 0x1p-1022) {  // subnormal: make it normal first
        x *= 0x1p54;
        s.e -= 54;
    }
    const std::uint64_t bits = BitsOf(x);
    s.e += int(bits >> 52) - 1023;
    double m = FromBits((bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1023) << 52));
    if (m > 0x1.6a09e667f3bcdp+0) {
        m *= 0.5;
        s.e += 1;
    }
    s.j = int(RoundToInt((m - 1.0) * 128.0)) - kLogTableFirst;
    const DD p = TwoProd(m, kLogInvTable[s.j]);
    s.z = TwoSum(p.hi - 1.0, p.lo);  // p.hi - 1 is exact: p.hi is within 2^-7 of 1
    return s;
}

// Fast: log1p(z) = zh - zh^2/2 + zh^3 (1/3 - zh/4 + ... + zh^6/9) + zl/(1 + zh); the square
// exact, the tail in double. Error about 2^-67 |z| plus 2^-100 of the large terms.
Approx LogFast(const LogSplit& s) {
    const double zh = s.z.hi, zl = s.z.lo;
    const DD z2 = TwoProd(zh, zh);
    const double tail =
        ((((((zh * (1.0 / 9) - 1.0 / 8) * zh + 1.0 / 7) * zh - 1.0 / 6) * zh + 1.0 / 5) * zh - 1.0 / 4) * zh + 1.0 / 3) *
        (zh * z2.hi);
    const double ed = double(s.e);
    const DD c = kLogTable[s.j];
    const DD s1 = TwoSum(ed * kLn2Hi, c.hi);  // e * hi is exact (42-bit constant)
    const DD s2 = TwoSum(s1.hi, zh);
    const DD s3 = TwoSum(s2.hi, -0.5 * z2.hi);
    const double lo = s1.lo + s2.lo + s3.lo +
                      (ed * kLn2Mid + c.lo + zl * (1.0 - zh + z2.hi) - 0.5 * z2.lo + tail);
    const double big = Abs(ed * kLn2Hi) + Abs(c.hi);
    return {s3.hi, lo, Abs(zh) * 0x1p-66 + big * 0x1p-98};
}

// Accurate: the first three terms of log1p in double-double, the tail to z^11 in double:
// absolute error about 2^-85, relative 2^-100 away from 1.
DD LogAccurate(const LogSplit& s) {
    const DD z = s.z;
    const double zh = z.hi;
    const double tail =
        (((((((zh * (1.0 / 11) - 1.0 / 10) * zh + 1.0 / 9) * zh - 1.0 / 8) * zh + 1.0 / 7) * zh - 1.0 / 6) * zh +
          1.0 / 5) *
             zh -
         1.0 / 4) *
        (zh * zh * zh * zh);
    const DD z2 = Square(z);
    const DD z3 = MulD(z2, zh);
    DD lg = Add(z, DD{-0.5 * z2.hi, -0.5 * z2.lo});
    lg = Add(lg, Mul(z3, kThird));
    lg = AddD(lg, tail);

    const double ed = double(s.e);
    const DD mid = TwoProd(ed, kLn2Mid);
    const DD eln2 = FastTwoSum(ed * kLn2Hi, mid.hi);
    const DD eLog2 = FastTwoSum(eln2.hi, eln2.lo + (mid.lo + ed * kLn2Lo));
    return Add(Add(eLog2, kLogTable[s.j]), lg);
}

bool IsInteger(double y) { return Floor(y) == y; }
// For an integer y: whether it is odd (every double of 2^53 or more is even).
bool IsOddInteger(double y) {
    const double a = Abs(y);
    return a < 0x1p53 && IsInteger(y) && Floor(a * 0.5) * 2.0 != a;
}

}  // namespace

double Exp(double x) {
    if (x != x) return x + x;
    if (x > kExpOverflow) return kInf;
    if (x < kExpUnderflow) return 0.0;
    if (Abs(x) < 0x1p-54) return 1.0 + x;
    return ExpCore(x, 0.0, 0.0);
}

double Log(double x) {
    if (x != x) return x + x;
    if (x < 0.0) return kNaN;
    if (x == 0.0) return -kInf;
    if (x == kInf) return x;
    const LogSplit s = SplitLog(x);
    double y;
    if (RoundsSafely(LogFast(s), y)) return y;
    return Round(LogAccurate(s));
}

// The C library's rules for the special cases, then exp(y log|x|).
double Pow(double x, double y) {
    if (y == 0.0 || x == 1.0) return 1.0;
    if (x != x || y != y) return x + y;
    if (y == 1.0) return x;
    if (y == 2.0) return x * x;
    if (y == -1.0) return 1.0 / x;
    const double ax = Abs(x), ay = Abs(y);
    const bool odd = IsOddInteger(y);
    if (ay == kInf) {
        if (ax == 1.0) return 1.0;
        return (ax > 1.0) == (y > 0.0) ? kInf : 0.0;
    }
    if (x == 0.0 || ax == kInf) {
        // Zero and infinity: the magnitude follows y's sign, the sign x's when y is an odd integer.
        const double mag = (x == 0.0) == (y < 0.0) ? kInf : 0.0;
        return odd ? CopySign(mag, x) : mag;
    }
    if (x < 0.0 && !IsInteger(y)) return kNaN;
    const double sign = (x < 0.0 && odd) ? -1.0 : 1.0;
    if (ax == 1.0) return sign;  // x = -1 with an integer y (y may be too large to multiply out)

    const LogSplit s = SplitLog(ax);
    const Approx lf = LogFast(s);
    const double estimate = y * lf.hi;
    if (estimate > kExpOverflow + 1.0) return sign * kInf;
    if (estimate < kExpUnderflow - 1.0) return sign * 0.0;

    // Fast: y log|x| to about 2^-66 |y| (the fast logarithm's bound), then the fast exp.
    const DD p = TwoProd(y, lf.hi);
    DD ylog = FastTwoSum(p.hi, p.lo + y * lf.lo);
    if (ylog.hi > kExpOverflow) return sign * kInf;
    if (ylog.hi < kExpUnderflow) return sign * 0.0;
    const ExpSplit es = SplitExp(ylog.hi);
    double result;
    if (!RoundsSafely(ExpFast(es, ylog.lo, Abs(y) * lf.bound + Abs(ylog.hi) * 0x1p-100), result)) {
        // Accurate: the same in double-double throughout.
        const DD lg = LogAccurate(s);
        const DD pa = TwoProd(y, lg.hi);
        ylog = FastTwoSum(pa.hi, pa.lo + y * lg.lo);
        if (ylog.hi > kExpOverflow) return sign * kInf;
        if (ylog.hi < kExpUnderflow) return sign * 0.0;
        const ExpSplit ea = SplitExp(ylog.hi);
        return sign * ScaleExp(ExpAccurate(ea, ylog.lo), ea.scale);
    }
    return sign * ScaleExp(result, es.scale);
}

// ---- [SECTION] sin, cos, tan ----
namespace {

// Payne-Hanek reduction for |x| >= 2^20 pi/2: x 2/pi modulo 4 from a 192-bit window of the bits
// of 2/pi, multiplied exactly in integers. Returns the quadrant; r = remainder times pi/2.
int ReduceLarge(double x, DD& r) {
    const std::uint64_t bits = BitsOf(Abs(x));
    const std::uint64_t mant = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int e = int(bits >> 52) - 1075;  // |x| = mant * 2^e, e >= -32 here

    // Bits i of 2/pi (1 = first after the point) with i <= e - 2 add multiples of 4: skip them.
    const int first = e - 1 > 1 ? e - 1 : 1;
    auto window = [](int bit) {  // 64 bits of 2/pi from bit number `bit` on
        const int idx = bit - 1;
        const int w = idx / 64, off = idx % 64;
        return off == 0 ? kTwoOverPiBits[w] : (kTwoOverPiBits[w] << off) | (kTwoOverPiBits[w + 1] >> (64 - off));
    };
    const std::uint64_t w0 = window(first), w1 = window(first + 64), w2 = window(first + 128);

    // prod = mant * (w0 w1 w2), 256 bits in p[3] (high) .. p[0]; it carries `shift` fraction bits.
    __extension__ typedef unsigned __int128 U128;
    std::uint64_t p[4];
    U128 t = U128(mant) * w2;
    p[0] = std::uint64_t(t);
    t = U128(mant) * w1 + (t >> 64);
    p[1] = std::uint64_t(t);
    t = U128(mant) * w0 + (t >> 64);
    p[2] = std::uint64_t(t);
    p[3] = std::uint64_t(t >> 64);
    const int shift = first + 191 - e;  // 192 .. 224
    auto bitsAt = [&p](int low) {       // the 64 bits of prod from bit `low` up (low >= 0)
        const int w = low / 64, off = low % 64;
        const std::uint64_t lo = p[w] >> off;
        const std::uint64_t hi = (off != 0 && w + 1 < 4) ? p[w + 1] << (64 - off) : 0;
        return lo | hi;
    };
    int quadrant = int(bitsAt(shift) & 3);
    U128 frac = (U128(bitsAt(shift - 64)) << 64) | bitsAt(shift - 128);  // fraction * 2^128
    bool negative = false;
    if (frac >> 127) {  // fraction >= 1/2: take the next quadrant and a negative remainder
        frac = -frac;
        negative = true;
        quadrant = (quadrant + 1) & 3;
    }
    // The 127-bit fraction in three exactly representable pieces.
    const double a = double(std::uint64_t(frac >> 75)) * 0x1p-53;
    const double b = double(std::uint64_t(frac >> 22) & ((std::uint64_t(1) << 53) - 1)) * 0x1p-106;
    const double c = double(std::uint64_t(frac) & ((std::uint64_t(1) << 22) - 1)) * 0x1p-128;
    const DD f = AddD(TwoSum(a, b), c);
    r = Mul(f, kPiOver2DD);
    if (negative) r = Neg(r);
    if (x < 0.0) {
        r = Neg(r);
        quadrant = (4 - quadrant) & 3;
    }
    return quadrant;
}

// x = q pi/2 + r with |r| <= pi/4 (a hair more after rounding), r to about 2^-110 absolute;
// returns q mod 4.
int ReducePiOver2(double x, DD& r) {
    const double ax = Abs(x);
    if (ax < 0x1.921fb54442d18p-1) {
        r = {x, 0.0};
        return 0;
    }
    if (ax < 0x1.921fb54442d18p+20) {
        const double kd = RoundToInt(x * kTwoOverPi);
        const double a = x - kd * kPiOver2Hi;  // exact: |k| <= 2^20 and a 33-bit constant, Sterbenz
        const DD p = TwoProd(kd, kPiOver2Mid);
        const DD s = TwoSum(a, -p.hi);
        r = TwoSum(s.hi, s.lo - (p.lo + kd * kPiOver2Lo));
        return int(std::int64_t(kd) & 3);
    }
    return ReduceLarge(x, r);
}

// r = j/64 + t with |t| <= 1/128 (t exact as a double-double); sin and cos of r come from the
// addition formulas with tabled sin(j/64), cos(j/64) and short series for t.
struct SinCosSplit {
    bool negative;  // r < 0: the split is of -r
    int j;
    DD t;
};

SinCosSplit SplitSinCos(DD r) {
    SinCosSplit s;
    s.negative = r.hi < 0.0;
    if (s.negative) r = Neg(r);
    s.j = int(r.hi * 64.0 + 0.5);
    if (s.j > 51) s.j = 51;
    s.t = TwoSum(r.hi - double(s.j) * (1.0 / 64), r.lo);  // the subtraction is exact
    return s;
}

// Fast: the series' small parts in double; error below 2^-63 of the result, plus the
// reduction's 2^-105. Computes sin r (wantCos false) or cos r.
Approx SinCosFast(const SinCosSplit& s, bool wantCos) {
    const double th = s.t.hi, tl = s.t.lo;
    const double t2 = th * th;
    // sin t = th + sinSmall, cos t = 1 + cosSmall
    const double sinSmall =
        tl + th * t2 * (((t2 * (1.0 / 362880) - 1.0 / 5040) * t2 + 1.0 / 120) * t2 - 1.0 / 6);
    const double cosSmall = -th * tl + t2 * ((((t2 * (1.0 / 40320) - 1.0 / 720) * t2 + 1.0 / 24) * t2) - 0.5);
    Approx a;
    if (s.j == 0) {
        a = wantCos ? Approx{1.0, cosSmall, 0.0} : Approx{th, sinSmall, 0.0};
    } else if (!wantCos) {
        const DD sj = kSinTable[s.j], cj = kCosTable[s.j];
        const DD m = TwoProd(cj.hi, th);
        const DD sum = TwoSum(sj.hi, m.hi);
        a = {sum.hi, sum.lo + (m.lo + sj.lo + sj.hi * cosSmall + cj.hi * sinSmall + cj.lo * th), 0.0};
    } else {
        const DD sj = kSinTable[s.j], cj = kCosTable[s.j];
        const DD m = TwoProd(sj.hi, th);
        const DD sum = FastTwoSum(cj.hi, -m.hi);
        a = {sum.hi, sum.lo + (-m.lo + cj.lo + cj.hi * cosSmall - sj.hi * sinSmall - sj.lo * th), 0.0};
    }
    a.bound = Abs(a.hi) * 0x1p-63 + 0x1p-105;
    if (s.negative && !wantCos) {
        a.hi = -a.hi;
        a.lo = -a.lo;
    }
    return a;
}

// Accurate: the series' first terms in double-double, about 2^-85 of each result.
void SinCosAccurate(const SinCosSplit& s, DD& sinR, DD& cosR) {
    const DD t = s.t;
    const double th = t.hi;
    const DD t2 = Square(t);
    const double t2h = t2.hi;

    // sin t = t - t^3/6 + t^5 (1/5! - t^2/7! + t^4/9! - t^6/11!)
    const double sinTail =
        (((-t2h * (1.0 / 39916800) + 1.0 / 362880) * t2h - 1.0 / 5040) * t2h + 1.0 / 120) * (t2h * t2h * th);
    const DD sinT = AddD(Add(t, Neg(Mul(MulD(t2, th), kSixth))), sinTail);
    // cos t = 1 - t^2/2 + t^4 (1/4! - t^2/6! + t^4/8! - t^6/10!)
    const double cosTail =
        (((-t2h * (1.0 / 3628800) + 1.0 / 40320) * t2h - 1.0 / 720) * t2h + 1.0 / 24) * (t2h * t2h);
    const DD cosT = AddD(Add(DD{1.0, 0.0}, DD{-0.5 * t2.hi, -0.5 * t2.lo}), cosTail);

    if (s.j == 0) {
        sinR = sinT;
        cosR = cosT;
    } else {
        const DD sj = kSinTable[s.j], cj = kCosTable[s.j];
        sinR = Add(Mul(sj, cosT), Mul(cj, sinT));
        cosR = Add(Mul(cj, cosT), Neg(Mul(sj, sinT)));
    }
    if (s.negative) sinR = Neg(sinR);
}

// Which of sin(r), cos(r) and with which sign gives the function in quadrant q.
enum class Trig { kSin, kCos };

double SinOrCos(double x, Trig f) {
    DD r;
    const int q = ReducePiOver2(x, r);
    // sin: q = 0 sin r, 1 cos r, 2 -sin r, 3 -cos r; cos is sin shifted by one quadrant.
    const int k = (f == Trig::kSin ? q : q + 1) & 3;
    const bool useCos = (k & 1) != 0;
    const double sign = (k & 2) ? -1.0 : 1.0;
    const SinCosSplit s = SplitSinCos(r);
    double y;
    if (RoundsSafely(SinCosFast(s, useCos), y)) return sign * y;
    DD sinD, cosD;
    SinCosAccurate(s, sinD, cosD);
    return sign * Round(useCos ? cosD : sinD);
}

}  // namespace

double Sin(double x) {
    if (Abs(x) < 0x1p-26) return x;  // sin x rounds to x (keeps -0)
    if (x - x != 0.0) return kNaN;   // infinity or NaN
    return SinOrCos(x, Trig::kSin);
}

double Cos(double x) {
    if (Abs(x) < 0x1p-27) return 1.0;
    if (x - x != 0.0) return kNaN;
    return SinOrCos(x, Trig::kCos);
}

void SinCos(double x, double& sine, double& cosine) {
    // Outside the shared path (tiny, infinite or not a number) each takes its own special case.
    if (Abs(x) < 0x1p-26 || x - x != 0.0) {
        sine = Sin(x);
        cosine = Cos(x);
        return;
    }
    DD r;
    const int q = ReducePiOver2(x, r);
    const SinCosSplit s = SplitSinCos(r);
    // As SinOrCos for each: sin takes quadrant q, cos quadrant q + 1.
    double result[2];
    bool settled[2];
    for (int f = 0; f < 2; ++f) {
        const int k = (q + f) & 3;
        const double sign = (k & 2) ? -1.0 : 1.0;
        double y = 0.0;
        settled[f] = RoundsSafely(SinCosFast(s, (k & 1) != 0), y);
        result[f] = sign * y;
    }
    if (!settled[0] || !settled[1]) {
        DD sinD, cosD;
        SinCosAccurate(s, sinD, cosD);
        for (int f = 0; f < 2; ++f) {
            if (settled[f]) continue;
            const int k = (q + f) & 3;
            result[f] = ((k & 2) ? -1.0 : 1.0) * Round((k & 1) != 0 ? cosD : sinD);
        }
    }
    sine = result[0];
    cosine = result[1];
}

double Tan(double x) {
    if (Abs(x) < 0x1p-27) return x;
    if (x - x != 0.0) return kNaN;
    DD r;
    const int q = ReducePiOver2(x, r);
    const SinCosSplit s = SplitSinCos(r);
    const Approx sinA = SinCosFast(s, false), cosA = SinCosFast(s, true);
    // tan = sin/cos, or -cos/sin in odd quadrants: n/d with an exact remainder.
    // Normalised first: cos t = 1 + (-t^2/2 ...) is not, and the correction is first-order only.
    const DD n = (q & 1) ? FastTwoSum(cosA.hi, cosA.lo) : FastTwoSum(sinA.hi, sinA.lo);
    const DD d = (q & 1) ? FastTwoSum(sinA.hi, sinA.lo) : FastTwoSum(cosA.hi, cosA.lo);
    const double qh = n.hi / d.hi;
    const DD p = TwoProd(qh, d.hi);
    const double ql = (((n.hi - p.hi) - p.lo) + n.lo - qh * d.lo) / d.hi;
    const Approx quotient = {qh, ql, Abs(qh) * 0x1p-61 + 0x1p-1000};
    double y;
    if (RoundsSafely(quotient, y)) return (q & 1) ? -y : y;
    DD sinD, cosD;
    SinCosAccurate(s, sinD, cosD);
    return (q & 1) ? -Round(Div(cosD, sinD)) : Round(Div(sinD, cosD));
}

// ---- [SECTION] atan, atan2 ----
namespace {

// y = c + d with c = j/64: atan y = atan c + atan t with t = (y - c)/(1 + y c), |t| < 2^-7.
// The quotient t is formed as an exact-remainder double-double in both paths.
struct AtanSplit {
    int j;
    DD t;
};

AtanSplit SplitAtan(DD y) {
    AtanSplit s;
    s.j = int(y.hi * 64.0 + 0.5);
    s.t = y;
    if (s.j != 0) {
        const double c = double(s.j) * (1.0 / 64);
        const DD num = TwoSum(y.hi - c, y.lo);  // the subtraction is exact
        const DD yc = TwoProd(y.hi, c);
        const DD den = AddD(DD{yc.hi, yc.lo + y.lo * c}, 1.0);
        s.t = Div(num, den);
    }
    return s;
}

// Fast: atan t = th + (tl (1 - t^2) + th^3 (-1/3 + th^2/5 - ... - th^8/11)) in double.
Approx AtanFast(const AtanSplit& s) {
    const double th = s.t.hi, t2 = th * th;
    const double small =
        s.t.lo * (1.0 - t2) +
        th * t2 * ((((((-t2 * (1.0 / 11) + 1.0 / 9) * t2 - 1.0 / 7) * t2) + 1.0 / 5) * t2) - 1.0 / 3);
    const DD a = kAtanTable[s.j];
    const DD sum = TwoSum(a.hi, th);
    return {sum.hi, sum.lo + (a.lo + small), Abs(sum.hi) * 0x1p-66};
}

// Accurate: t - t^3/3 in double-double, the tail to t^15 in double.
DD AtanAccurate(const AtanSplit& s) {
    const DD t = s.t;
    const DD t2 = Square(t);
    const double q = t2.hi;
    const double tail =
        (((((-q * (1.0 / 15) + 1.0 / 13) * q - 1.0 / 11) * q + 1.0 / 9) * q - 1.0 / 7) * q + 1.0 / 5) * (q * q * t.hi);
    const DD a = AddD(Add(t, Neg(Mul(MulD(t2, t.hi), kThird))), tail);
    return Add(kAtanTable[s.j], a);
}

// n / d as a double-double, for 0 < n <= d with d between 2^-900 and 2^900 and n/d >= 2^-60.
DD Quotient(double n, double d) {
    const double q1 = n / d;
    const DD p = TwoProd(q1, d);
    const double rem = (n - p.hi) - p.lo;  // exact: p.hi is within an ulp of n
    return FastTwoSum(q1, rem / d);
}

// base - a (base a double-double constant or zero), keeping the error bound.
Approx SubtractFrom(DD base, const Approx& a) {
    const DD s = TwoSum(base.hi, -a.hi);
    return {s.hi, s.lo + (base.lo - a.lo), a.bound + Abs(s.hi) * 0x1p-100};
}

// atan of q in [0, 1], then pi/2 - that when `steep`, then pi - that when `left`: the angle of
// the point (1, q) turned into the right octant.
double AtanOctant(DD q, bool steep, bool left) {
    const AtanSplit s = SplitAtan(q);
    Approx a = AtanFast(s);
    if (steep) a = SubtractFrom(kPiOver2DD, a);
    if (left) a = SubtractFrom(kPiDD, a);
    double y;
    if (RoundsSafely(a, y)) return y;
    DD d = AtanAccurate(s);
    if (steep) d = Add(kPiOver2DD, Neg(d));
    if (left) d = Add(kPiDD, Neg(d));
    return Round(d);
}

}  // namespace

double Atan(double x) {
    if (x != x) return x + x;
    const double ax = Abs(x);
    if (ax < 0x1p-27) return x;
    if (ax > 0x1p60) return CopySign(kPiOver2DD.hi, x);
    // atan x = pi/2 - atan(1/x) above 1
    const double y = ax <= 1.0 ? AtanOctant(DD{ax, 0.0}, false, false) : AtanOctant(Quotient(1.0, ax), true, false);
    return CopySign(y, x);
}

double Atan2(double y, double x) {
    if (x != x || y != y) return x + y;
    const double ax = Abs(x), ay = Abs(y);
    const bool left = x < 0.0 || (x == 0.0 && BitsOf(x) >> 63);  // x negative or -0
    if (ay == 0.0) return CopySign(left ? kPiDD.hi : 0.0, y);
    if (ax == 0.0) return CopySign(kPiOver2DD.hi, y);
    if (ay == kInf) {
        if (ax == kInf) return CopySign(left ? Round(MulD(kPiOver4DD, 3.0)) : kPiOver4DD.hi, y);
        return CopySign(kPiOver2DD.hi, y);
    }
    if (ax == kInf) return CopySign(left ? kPiDD.hi : 0.0, y);

    // The angle from the nearer axis: atan(small/large) in [0, pi/4].
    const bool steep = ay > ax;
    double n = steep ? ax : ay, d = steep ? ay : ax;
    if (d > 0x1p900) {  // scaling by a power of two keeps the quotient
        n *= 0x1p-200;
        d *= 0x1p-200;
    } else if (d < 0x1p-900) {
        n *= 0x1p200;
        d *= 0x1p200;
    }
    if (n < d * 0x1p-60) {
        // atan q = q to 2^-120: the quotient is the angle from the axis.
        const double q = n / d;
        if (!steep && !left) return CopySign(q, y);
        DD a = {q, 0.0};
        if (steep) a = Add(kPiOver2DD, Neg(a));
        if (left) a = Add(kPiDD, Neg(a));
        return CopySign(Round(a), y);
    }
    return CopySign(AtanOctant(Quotient(n, d), steep, left), y);
}

}  // namespace orvane::gen::math

// ---- [SECTION] bounded approximations ----
// Plain double arithmetic with short argument reductions and series. The bounds stated in
// gen_math.h hold with room to spare: each result below comes within about 2^-50 (relative where
// stated) of the exact value; the tests check 2^-49 over sweeps of the ranges.
namespace orvane::gen::math {

bool SinCosApprox(double x, double& sine, double& cosine) {
    if (!(Abs(x) <= 1048576.0)) return false;
    // x = k pi/2 + r, |r| <= pi/4 (and a hair): k * hi is exact for |k| < 2^20 and x - k * hi
    // is exact; the rest of pi/2 costs under 2^-53 (the low part, under 2^20 * 2^-88, is left).
    const double kd = RoundToInt(x * kTwoOverPi);
    const double r = (x - kd * kPiOver2Hi) - kd * kPiOver2Mid;
    const double r2 = r * r;
    // Series to r^17 and r^16: their next terms are below 2^-54 for |r| <= 0.79.
    const double s = r + r * r2 * (-1.0 / 6 + r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 +
                                  r2 * (-1.0 / 39916800 + r2 * (1.0 / 6227020800.0 + r2 * (-1.0 / 1307674368000.0 +
                                  r2 * (1.0 / 355687428096000.0))))))));
    const double c = 1.0 + r2 * (-0.5 + r2 * (1.0 / 24 + r2 * (-1.0 / 720 + r2 * (1.0 / 40320 + r2 * (-1.0 / 3628800 +
                                  r2 * (1.0 / 479001600.0 + r2 * (-1.0 / 87178291200.0 + r2 * (1.0 / 20922789888000.0))))))));
    switch (std::int64_t(kd) & 3) {
        case 0: sine = s, cosine = c; break;
        case 1: sine = c, cosine = -s; break;
        case 2: sine = -s, cosine = -c; break;
        default: sine = -c, cosine = s; break;
    }
    return true;
}

bool PowApprox(double x, double y, double& power) {
    if (!(x >= 0x1p-60 && x <= 1.0) || y != y) return false;
    // log x = k ln 2 + log m, m in (sqrt(1/2), sqrt 2], log m = 2 atanh t with t = (m - 1)/(m + 1),
    // |t| <= 0.172: the series to t^21 leaves under 2^-56 of it.
    const std::uint64_t bits = BitsOf(x);
    int k = int(bits >> 52) - 1023;
    double m = FromBits((bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1023) << 52));
    if (m > 0x1.6a09e667f3bcdp+0) {
        m *= 0.5;
        k += 1;
    }
    const double t = (m - 1.0) / (m + 1.0);
    const double t2 = t * t;
    const double atanh = t + t * t2 * (1.0 / 3 + t2 * (1.0 / 5 + t2 * (1.0 / 7 + t2 * (1.0 / 9 + t2 * (1.0 / 11 +
                             t2 * (1.0 / 13 + t2 * (1.0 / 15 + t2 * (1.0 / 17 + t2 * (1.0 / 19 + t2 * (1.0 / 21))))))))));
    const double lg = double(k) * kLn2Hi + (double(k) * kLn2Mid + 2.0 * atanh);
    const double z = y * lg;
    if (!(Abs(z) <= 700.0)) return false;
    // exp z = 2^j e^r, z = j ln 2 + r, |r| <= 0.35: the series to r^14 leaves under 2^-60.
    const double jd = RoundToInt(z * 0x1.71547652b82fep+0);
    const double r = (z - jd * kLn2Hi) - jd * kLn2Mid;
    const double e = 1.0 + r * (1.0 + r * (1.0 / 2 + r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120 + r * (1.0 / 720 +
                         r * (1.0 / 5040 + r * (1.0 / 40320 + r * (1.0 / 362880 + r * (1.0 / 3628800 +
                         r * (1.0 / 39916800 + r * (1.0 / 479001600.0 + r * (1.0 / 6227020800.0 + r * (1.0 / 87178291200.0))))))))))))));
    power = e * Pow2(int(jd));
    return true;
}

}  // namespace orvane::gen::math
