#pragma once
#include <boost/multiprecision/cpp_dec_float.hpp>

#include "game/core/SecureInt.h"

// A decimal number with 28 significant digits, exact for the sums of decimal
// fractions that money-like values need.
using Decimal = boost::multiprecision::number<boost::multiprecision::cpp_dec_float<28>,
                                              boost::multiprecision::et_off>;

template <> struct SecureTraits<Decimal> {
    using StorageType = Decimal;
    static constexpr bool hasStep = true;
    static Decimal DrawOffset() { return Decimal(SecureRandom::Range(-1024, 1024)); }
    static Decimal Mask(const Decimal& v, const Decimal& r) { return v + r; }
    static Decimal Unmask(const Decimal& value, const Decimal& r) { return value - r; }
    static Decimal Add(const Decimal& a, const Decimal& b) { return a + b; }
    static Decimal Sub(const Decimal& a, const Decimal& b) { return a - b; }
    static Decimal Mul(const Decimal& a, const Decimal& b) { return a * b; }
    // A zero divisor gives 0 instead of an infinity, which a decimal cannot hold.
    static Decimal Div(const Decimal& a, const Decimal& b) { return b == 0 ? Decimal(0) : a / b; }
    static std::string Text(const Decimal& v) { return v.str(28, std::ios_base::fmtflags(0)); }
    static int Hash(const Decimal& v) {
        return static_cast<int>(std::hash<std::string>{}(Text(v)));
    }
};

using SecureDecimal = SecureNumber<Decimal>;
