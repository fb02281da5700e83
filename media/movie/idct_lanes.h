// The transform's pass on a register of 32-bit lanes, one column (or row) a lane, written once
// for every register width. A routine's instruction set is fixed where it is written, so this
// file is included once per set, inside that set's own namespace (it has no include guard for
// that reason), after the set has declared:
//   MOVIE_LANES          the attribute its routines are compiled with (empty for the baseline);
//   V                    its register;
//   Add, Sub, And (V, V) lane by lane;
//   Mul(V, int k)        the low 32 bits of each lane times k, for 0 <= k < 2^15;
//   Splat(int)           a register holding the value in every lane;
//   ShiftRight<N>(V)     each lane shifted right by N, keeping its sign.
// A pass whose inputs stay below 2^20 in magnitude keeps every step inside 32 bits (the
// largest, 362 (a - c), is below 1448 x 2^20 < 2^31), so it gives the 64-bit result.

// (z + 128) / 256 truncated toward zero, and (z + 128) >> 8.
MOVIE_LANES inline V Div(V z)
{
  z = Add(z, Splat(128));
  return ShiftRight<8>(Add(z, And(ShiftRight<31>(z), Splat(255))));
}
MOVIE_LANES inline V Shr(V z) { return ShiftRight<8>(Add(z, Splat(128))); }

// The first pass rounds 362 (a - c) by shifting, the second by dividing.
template <bool First>
MOVIE_LANES inline void Pass(const V* x, V* y)
{
  const V a = Add(x[1], x[7]), b = Sub(x[1], x[7]), c = Add(x[5], x[3]), d = Sub(x[5], x[3]), s = Add(a, c);
  const V t1 = Sub(Div(Sub(Mul(b, 473), Mul(d, 196))), s);
  const V ac = Mul(Sub(a, c), 362);
  const V t2 = Sub(t1, First ? Shr(ac) : Div(ac));
  const V e = Add(x[2], x[6]), f = Add(x[0], x[4]), g = Sub(x[0], x[4]);
  const V t3 = Sub(Div(Mul(Sub(x[2], x[6]), 362)), e);
  const V p = Add(f, e), r = Sub(f, e), h = Add(t3, g), k = Sub(g, t3);
  const V t4 = Sub(Splat(0), Add(t2, Div(Add(Mul(b, 196), Mul(d, 473)))));
  y[0] = Add(p, s);
  y[1] = Add(h, t1);
  y[2] = Sub(k, t2);
  y[3] = Sub(r, t4);
  y[4] = Add(r, t4);
  y[5] = Add(k, t2);
  y[6] = Sub(h, t1);
  y[7] = Sub(p, s);
}
