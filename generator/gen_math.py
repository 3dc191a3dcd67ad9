#!/usr/bin/env python3
"""Prints the constant tables of generator/gen_math.cpp (run with mpmath installed).

Every value is exact to far beyond double-double precision; a double-double (hi, lo) is the
value rounded to nearest twice (hi, then the remainder)."""
from mpmath import mp, mpf, exp, log, sin, cos, atan, pi, floor, ldexp, frexp, nint

mp.prec = 2000


def rn(v):
    """Round an mpf to the nearest double (exponent range of normal doubles only)."""
    m, e = frexp(v)  # v = m * 2**e, 0.5 <= |m| < 1
    return float(ldexp(nint(ldexp(m, 53)), e - 53))


def trunc_bits(v, bits):
    m, e = frexp(v)
    return float(ldexp(floor(ldexp(m, bits)), e - bits))


def dd(v):
    hi = rn(v)
    return hi, rn(v - mpf(hi))


def hx(d):
    return float(d).hex()


def emit_dd_table(name, values, comment):
    print(f"// {comment}")
    print(f"constexpr DD {name}[{len(values)}] = {{")
    for v in values:
        hi, lo = dd(v)
        print(f"    {{{hx(hi)}, {hx(lo)}}},")
    print("};")


def main():
    ln2 = log(2)
    # exp: x = k ln2/64 + r
    l1 = trunc_bits(ln2 / 64, 35)
    l2 = rn(ln2 / 64 - mpf(l1))
    l3 = rn(ln2 / 64 - mpf(l1) - mpf(l2))
    print(f"constexpr double kInvLn2Over64 = {hx(rn(64 / ln2))};")
    print(f"constexpr double kLn2Over64Hi = {hx(l1)};  // 35 bits: k * this is exact")
    print(f"constexpr double kLn2Over64Mid = {hx(l2)};")
    print(f"constexpr double kLn2Over64Lo = {hx(l3)};")
    emit_dd_table("kExp2Table", [mpf(2) ** (mpf(j) / 64) for j in range(64)], "2^(j/64), j = 0..63")

    # log: e ln2 + log(c) + log1p(z)
    h1 = trunc_bits(ln2, 42)
    h2 = rn(ln2 - mpf(h1))
    h3 = rn(ln2 - mpf(h1) - mpf(h2))
    print(f"constexpr double kLn2Hi = {hx(h1)};  // 42 bits: e * this is exact")
    print(f"constexpr double kLn2Mid = {hx(h2)};")
    print(f"constexpr double kLn2Lo = {hx(h3)};")
    lo_j = int(nint((mp.sqrt(0.5) - 1) * 128))
    hi_j = int(nint((mp.sqrt(2) - 1) * 128))
    print(f"constexpr int kLogTableFirst = {lo_j};")
    inv = [rn(1 / (1 + mpf(j) / 128)) for j in range(lo_j, hi_j + 1)]
    print(f"// 1/(1 + j/128) rounded, j = {lo_j}..{hi_j}")
    print(f"constexpr double kLogInvTable[{len(inv)}] = {{")
    for v in inv:
        print(f"    {hx(v)},")
    print("};")
    emit_dd_table("kLogTable", [-log(mpf(v)) for v in inv], "-log of kLogInvTable's entries")

    # sin, cos
    emit_dd_table("kSinTable", [sin(mpf(j) / 64) for j in range(52)], "sin(j/64), j = 0..51")
    emit_dd_table("kCosTable", [cos(mpf(j) / 64) for j in range(52)], "cos(j/64), j = 0..51")
    emit_dd_table("kAtanTable", [atan(mpf(j) / 64) for j in range(65)], "atan(j/64), j = 0..64")

    for name, v in [("kPiDD", pi), ("kPiOver2DD", pi / 2), ("kPiOver4DD", pi / 4)]:
        hi, lo = dd(v)
        print(f"constexpr DD {name} = {{{hx(hi)}, {hx(lo)}}};")
    p1 = trunc_bits(pi / 2, 33)
    p2 = rn(pi / 2 - mpf(p1))
    p3 = rn(pi / 2 - mpf(p1) - mpf(p2))
    print(f"constexpr double kTwoOverPi = {hx(rn(2 / pi))};")
    print(f"constexpr double kPiOver2Hi = {hx(p1)};  // 33 bits: k * this is exact for k < 2^20")
    print(f"constexpr double kPiOver2Mid = {hx(p2)};")
    print(f"constexpr double kPiOver2Lo = {hx(p3)};")

    words = 20
    bits = int(floor(ldexp(2 / pi, 64 * words)))
    print(f"// The bits of 2/pi after the binary point, 64 at a time, most significant first.")
    print(f"constexpr std::uint64_t kTwoOverPiBits[{words}] = {{")
    for i in range(words):
        w = (bits >> (64 * (words - 1 - i))) & ((1 << 64) - 1)
        print(f"    0x{w:016x}ull,")
    print("};")


main()
