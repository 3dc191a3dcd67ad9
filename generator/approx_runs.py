#!/usr/bin/env python3
"""Prints the constant tables of generator/approx_runs.h (run with mpmath installed).

Each value is the double nearest the exact one."""
from mpmath import mp, mpf, log, floor, ldexp, frexp, nint

mp.prec = 300


def rn(v):
    """Round an mpf to the nearest double (exponent range of normal doubles only)."""
    m, e = frexp(v)
    return float(ldexp(nint(ldexp(m, 53)), e - 53))


def trunc_bits(v, bits):
    m, e = frexp(v)
    return float(ldexp(floor(ldexp(m, bits)), e - bits))


def hx(d):
    return float(d).hex()


def emit(name, values, comment):
    print(f"// {comment}")
    print(f"inline constexpr double {name}[{len(values)}] = {{")
    for i in range(0, len(values), 3):
        print("    " + " ".join(f"{hx(v)}," for v in values[i:i + 3]))
    print("};")


def main():
    ln2 = log(2)
    h1 = trunc_bits(ln2, 42)
    print(f"inline constexpr double kLn2Hi = {hx(h1)};  // 42 bits: k * this is exact")
    print(f"inline constexpr double kLn2Lo = {hx(rn(ln2 - mpf(h1)))};")
    inv = [rn(1 / (1 + mpf(j) / 128)) for j in range(129)]
    emit("kLogInv", inv, "1/(1 + j/128) rounded, j = 0..128")
    emit("kLogOfInv", [-log(mpf(v)) for v in inv], "-log of kLogInv's entries")
    l1 = trunc_bits(ln2 / 64, 35)
    print(f"inline constexpr double kInvLn2Over64 = {hx(rn(64 / ln2))};")
    print(f"inline constexpr double kLn2Over64Hi = {hx(l1)};  // 35 bits: i * this is exact")
    print(f"inline constexpr double kLn2Over64Lo = {hx(rn(ln2 / 64 - mpf(l1)))};")
    emit("kExp2", [mpf(2) ** (mpf(j) / 64) for j in range(64)], "2^(j/64), j = 0..63")


main()
