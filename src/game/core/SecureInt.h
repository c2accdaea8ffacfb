/*
 * Stores numbers as a masked value beside its offset and brings the plain value back only while an
 * operation runs. SecureNumber does the storing, and SecureTraits supplies what differs by type:
 * how to draw an offset, mask, unmask, calculate, print and hash. Reading the plain value goes
 * through Value, which unmasks the two fields; writing goes through Write, which draws an offset
 * and then masks. An operator therefore unmasks its operands, calculates on plain values and masks
 * the result again.
 */
#pragma once
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>

#include "game/core/SecureRandom.h"

// Masked numbers: the plain value never sits in memory as such. Each object keeps
// the value plus a random offset and the offset itself; every write of a plain
// value draws a new offset from SecureRandom. Copies are independent objects; use
// SecureRef (SecureRef.h) where several holders must see the same object change.
//
// Integral members wrap around on overflow (as two's complement) and never trap:
// division by zero gives 0 and the most negative value divided by -1 gives itself.

namespace secure_detail {

// The unsigned type that the wrapping helpers calculate in, at least as wide as unsigned int.
// Without it a 16-bit operand would be promoted to signed int, and 65535 * 65535 would overflow
// that, which is undefined; unsigned arithmetic wraps instead.
template <class I> using Wide = std::make_unsigned_t<std::common_type_t<I, unsigned>>;

// Adds modulo the width of I: for 8 bits, 250 + 10 = 260 in the wide type, and the cast back
// leaves 4.
template <class I> constexpr I WrapAdd(I a, I b) {
    return static_cast<I>(static_cast<Wide<I>>(a) + static_cast<Wide<I>>(b));
}
template <class I> constexpr I WrapSub(I a, I b) {
    return static_cast<I>(static_cast<Wide<I>>(a) - static_cast<Wide<I>>(b));
}
template <class I> constexpr I WrapMul(I a, I b) {
    return static_cast<I>(static_cast<Wide<I>>(a) * static_cast<Wide<I>>(b));
}
template <class I> constexpr I SafeDiv(I a, I b) {
    if (b == 0)
        return 0;
    if constexpr (std::is_signed_v<I>) {
        // The quotient would be one above the maximum, which is undefined behaviour in C++ and
        // traps on common processors. Unsigned types have no such pair, so the test is compiled
        // for signed ones only.
        if (a == std::numeric_limits<I>::min() && b == -1)
            return a;
    }
    return static_cast<I>(a / b);
}

// Integral members: the offset is the generator's plain draw cut to the storage width.
template <class Plain, class Storage, bool Step> struct IntegralTraits {
    using StorageType = Storage;
    // Whether SecureNumber offers ++ and -- for this type.
    static constexpr bool hasStep = Step;
    static Storage DrawOffset() { return static_cast<Storage>(SecureRandom::Next()); }
    // Wrapping makes the round trip exact for every offset. With 8 bits, 200 masked by 100 is
    // stored as 300 - 256 = 44, and Unmask takes 44 - 100 = -56, which wraps back to 200.
    static Storage Mask(Plain v, Storage r) { return WrapAdd(static_cast<Storage>(v), r); }
    static Plain Unmask(Storage value, Storage r) { return static_cast<Plain>(WrapSub(value, r)); }
    // The operands are cast to Storage first, so char16_t is calculated as a 16-bit integer and
    // the result cast back.
    static Plain Add(Plain a, Plain b) { return Plain(WrapAdd<Storage>(Storage(a), Storage(b))); }
    static Plain Sub(Plain a, Plain b) { return Plain(WrapSub<Storage>(Storage(a), Storage(b))); }
    static Plain Mul(Plain a, Plain b) { return Plain(WrapMul<Storage>(Storage(a), Storage(b))); }
    static Plain Div(Plain a, Plain b) { return Plain(SafeDiv<Storage>(Storage(a), Storage(b))); }
};

// Shortest text that reads back as the same value, or "NaN", "Infinity" or "-Infinity". `single`
// says that v began as a float.
std::string FloatText(double v, bool single);
// UTF-8 text of one UTF-16 unit, one to three bytes long.
std::string CharText(char16_t c);

// Floating members: the offset is a whole number in [-1024, 1024).
template <class F> struct FloatTraits {
    using StorageType = F;
    static constexpr bool hasStep = true;
    static F DrawOffset() { return static_cast<F>(SecureRandom::Range(-1024, 1024)); }
    static F Mask(F v, F r) { return v + r; }
    static F Unmask(F value, F r) { return value - r; }
    static F Add(F a, F b) { return a + b; }
    static F Sub(F a, F b) { return a - b; }
    static F Mul(F a, F b) { return a * b; }
    // Unlike the integral members, a zero divisor is not caught here: IEEE arithmetic gives an
    // infinity or NaN. Both survive masking, since adding or subtracting a finite offset leaves
    // them as they are.
    static F Div(F a, F b) { return a / b; }
    static std::string Text(F v) { return FloatText(v, std::is_same_v<F, float>); }
    static int Hash(F v) {
        if (v == F(0))
            return 0; // +0 and -0 are equal, so they must hash alike
        return static_cast<int>(std::hash<F>{}(v));
    }
};

} // namespace secure_detail

// Declared without a body, so a SecureNumber of a type that has no specialization fails to
// compile. A new masked type needs StorageType, hasStep, DrawOffset, Mask, Unmask, the four
// arithmetic functions, Text and Hash, as SecureDecimal.h shows.
template <class Plain> struct SecureTraits;

template <>
struct SecureTraits<std::int32_t>
    : secure_detail::IntegralTraits<std::int32_t, std::int32_t, true> {
    static std::string Text(std::int32_t v) { return std::to_string(v); }
    static int Hash(std::int32_t v) { return v; }
};
template <>
struct SecureTraits<std::int64_t>
    : secure_detail::IntegralTraits<std::int64_t, std::int64_t, true> {
    static std::string Text(std::int64_t v) { return std::to_string(v); }
    static int Hash(std::int64_t v) {
        // Folds the upper half into the lower so that both affect the hash: 2^32 + 5 gives 5 ^ 1 =
        // 4, and -1 gives 0.
        return static_cast<int>(static_cast<std::uint32_t>(v) ^
                                static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
    }
};
template <>
struct SecureTraits<std::uint8_t>
    : secure_detail::IntegralTraits<std::uint8_t, std::uint8_t, true> {
    static std::string Text(std::uint8_t v) { return std::to_string(unsigned(v)); }
    static int Hash(std::uint8_t v) { return v; }
};
// Step is false, so ++ and -- on a masked character are rejected at compile time.
template <>
struct SecureTraits<char16_t> : secure_detail::IntegralTraits<char16_t, std::uint16_t, false> {
    static std::string Text(char16_t v) { return secure_detail::CharText(v); }
    // Repeats the 16 bits in both halves of the int: 0x41 gives 0x00410041.
    static int Hash(char16_t v) { return int(v) | (int(v) << 16); }
};
template <> struct SecureTraits<float> : secure_detail::FloatTraits<float> {};
template <> struct SecureTraits<double> : secure_detail::FloatTraits<double> {};

// The implicit copy operations take over both fields, so a copy has the same offset as its source
// until its next write. Assigning a plain value builds a temporary through the implicit
// constructor and copies that, which brings a new offset.
template <class Plain> class SecureNumber {
    using Traits = SecureTraits<Plain>;

public:
    using value_type = Plain;
    using storage_type = typename Traits::StorageType;

    // Goes through Write instead of relying on the zeroed fields, so that a default object also
    // gets a drawn offset.
    SecureNumber() { Write(Plain{}); }
    SecureNumber(const Plain& value) { Write(value); } // implicit: conversion from the plain type

    Plain Value() const { return Traits::Unmask(_value, _randomValue); }
    void SetValue(const Plain& value) { Write(value); }
    operator Plain() const { return Value(); }

    // Both forms change this object and return it (not a copy of the old value).
    SecureNumber& operator++() requires Traits::hasStep {
        Write(Traits::Add(Value(), Plain(1)));
        return *this;
    }
    SecureNumber& operator--() requires Traits::hasStep {
        Write(Traits::Sub(Value(), Plain(1)));
        return *this;
    }
    SecureNumber& operator++(int) requires Traits::hasStep { return ++*this; }
    SecureNumber& operator--(int) requires Traits::hasStep { return --*this; }

    std::string ToString() const { return Traits::Text(Value()); }
    int GetHashCode() const { return Traits::Hash(Value()); }
    // Compares unmasked values, because two objects with the same number usually differ in both
    // stored fields.
    bool Equals(const SecureNumber& other) const { return Value() == other.Value(); }

    // The masked state, for diagnostics and tests.
    storage_type StoredValue() const { return _value; }
    storage_type StoredOffset() const { return _randomValue; }

    // Plain operands of another arithmetic type (an int literal with a SecureLong or
    // SecureByte, say) convert to the member's type instead of being ambiguous.
    template <class U>
    static constexpr bool kOperand =
        std::is_arithmetic_v<U> && !std::is_same_v<U, bool> && !std::is_same_v<U, Plain> &&
        (std::is_integral_v<U> || std::is_floating_point_v<Plain>);

// Defines one operator for each operand pairing: two masked numbers, a masked and a plain one in
// either order, and a masked one with another arithmetic type in either order. kOperand admits
// integers to every member but floating operands only to float and double members, so these
// templates never cut off a fraction. The operand is converted before the calculation: a
// SecureByte of 10 plus the literal 300 adds 44 and gives 54.
#define SECURE_NUMBER_OP(op, fn)                                                                   \
    friend SecureNumber operator op(const SecureNumber& a, const SecureNumber& b) {                \
        return SecureNumber(Traits::fn(a.Value(), b.Value()));                                     \
    }                                                                                              \
    friend SecureNumber operator op(const SecureNumber& a, const Plain& b) {                       \
        return SecureNumber(Traits::fn(a.Value(), b));                                             \
    }                                                                                              \
    friend SecureNumber operator op(const Plain& a, const SecureNumber& b) {                       \
        return SecureNumber(Traits::fn(a, b.Value()));                                             \
    }                                                                                              \
    template <class U>                                                                             \
    requires kOperand<U>                                                                           \
    friend SecureNumber operator op(const SecureNumber& a, U b) {                                  \
        return SecureNumber(Traits::fn(a.Value(), static_cast<Plain>(b)));                         \
    }                                                                                              \
    template <class U>                                                                             \
    requires kOperand<U>                                                                           \
    friend SecureNumber operator op(U a, const SecureNumber& b) {                                  \
        return SecureNumber(Traits::fn(static_cast<Plain>(a), b.Value()));                         \
    }
    SECURE_NUMBER_OP(+, Add)
    SECURE_NUMBER_OP(-, Sub)
    SECURE_NUMBER_OP(*, Mul)
    SECURE_NUMBER_OP(/, Div)
#undef SECURE_NUMBER_OP

    friend bool operator==(const SecureNumber& a, const SecureNumber& b) {
        // C++20 derives != and the swapped operand order from the == overloads, so neither is
        // written out.
        return a.Value() == b.Value();
    }
    friend bool operator==(const SecureNumber& a, const Plain& b) {
        return a.Value() == b;
    }
    template <class U>
    requires kOperand<U>
    friend bool operator==(const SecureNumber& a, U b) {
        return a.Value() == static_cast<Plain>(b);
    }

private:
    // The one place that sets the fields. The offset must be drawn first, because Mask uses it: 5
    // with the offset 1000 is stored as 1005 beside 1000.
    void Write(const Plain& v) {
        _randomValue = Traits::DrawOffset();
        _value = Traits::Mask(v, _randomValue);
    }

    // The two fields only mean something together; changing one alone changes the plain value.
    storage_type _value{};
    storage_type _randomValue{};
};

using SecureInt = SecureNumber<std::int32_t>;
using SecureLong = SecureNumber<std::int64_t>;
using SecureByte = SecureNumber<std::uint8_t>;
using SecureChar = SecureNumber<char16_t>;
using SecureFloat = SecureNumber<float>;
using SecureDouble = SecureNumber<double>;

// Lets masked numbers serve as keys in unordered containers. The hash comes from the plain value,
// so equal numbers hash alike whatever their offsets.
template <class Plain> struct std::hash<SecureNumber<Plain>> {
    std::size_t operator()(const SecureNumber<Plain>& v) const noexcept {
        // The step through unsigned prevents sign extension: a hash code of -1 becomes 4294967295
        // where size_t has 64 bits.
        return static_cast<std::size_t>(static_cast<unsigned>(v.GetHashCode()));
    }
};
