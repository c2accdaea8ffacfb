/*
 * Exercises the masked value types, which hold a plain value as value plus offset together with
 * the offset, and undo the sum on reading. The offsets come from SecureRandom's source, which is
 * shared static state. Tests that need known offsets put a ScriptedSecureRandom in place first,
 * and its destructor resets the source when the scope ends; the others run on the default source.
 * Beyond masking itself, the tests pin down wrapping arithmetic, copies against shared handles,
 * use as map keys, text output and the rounding that an offset brings to floats.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <unordered_map>

#include "ScriptedSecureRandom.h"
#include "game/core/SecureDecimal.h"
#include "game/core/SecureRef.h"

namespace {

// The stored pair is value+offset and offset, never the plain value, and the
// plain value is recovered exactly, including where value+offset wraps around.
TEST(SecureValues, StoresValuePlusOffsetAndReadsBackExactly) {
    struct Case {
        int value;
        int offset;
        int storedValue;
    };
    // The expected sum wraps modulo 2^32: INT_MAX + 2147483646 is 4294967293, which read as a
    // 32-bit int is -3.
    const Case cases[] = {
        {7, 1000, 1007},           {0, 2147483646, 2147483646},
        {INT_MAX, 2147483646, -3}, // wraps past the top
        {INT_MIN, 5, INT_MIN + 5}, {-1, 2147483646, 2147483645},
    };
    for (const auto& c : cases) {
        // The script must be installed before v exists, because the constructor already draws an
        // offset.
        ScriptedSecureRandom rnd({c.offset});
        SecureInt v(c.value);
        EXPECT_EQ(v.StoredOffset(), c.offset) << c.value;
        EXPECT_EQ(v.StoredValue(), c.storedValue) << c.value;
        EXPECT_EQ(v.Value(), c.value);
        EXPECT_EQ(static_cast<int>(v), c.value);
    }
}

TEST(SecureValues, EveryWriteDrawsANewOffsetAndReadsDrawNone) {
    ScriptedSecureRandom rnd({10, 20, 30, 40, 50});
    SecureInt v(3);
    EXPECT_EQ(v.StoredOffset(), 10);
    (void)v.Value();
    (void)v.ToString();
    (void)v.GetHashCode();
    // Value, ToString and GetHashCode added no draws, so the count still shows the constructor's
    // single one.
    EXPECT_EQ(rnd.Calls(), 1);

    // Writing the value it already holds still takes a new offset: 3 + 20 = 23.
    v.SetValue(3);
    EXPECT_EQ(v.StoredOffset(), 20);
    EXPECT_EQ(v.StoredValue(), 23);
    ++v;
    EXPECT_EQ(v.StoredOffset(), 30);
    EXPECT_EQ(v.Value(), 4);
    SecureInt sum = v + v; // one write for the result, none for the operands
    EXPECT_EQ(sum.StoredOffset(), 40);
    EXPECT_EQ(v.StoredOffset(), 30);
    // Construction, SetValue, the increment and the sum make four draws, so the fifth scripted
    // offset, 50, is left over.
    EXPECT_EQ(rnd.Calls(), 4);
}

// Masking draws from its own stream, so it never shifts the game's pinned draws.
TEST(SecureValues, MaskingLeavesTheGameRandomSourceAlone) {
    // Two draws are recorded and the seed is set again, so the same sequence replays with masked
    // writes placed between its first and second number.
    engine::Random::InitState(99);
    const int first = engine::Random::Range(0, 1000000);
    const int second = engine::Random::Range(0, 1000000);
    engine::Random::InitState(99);
    EXPECT_EQ(engine::Random::Range(0, 1000000), first);
    SecureInt counter(5);
    ++counter;
    SecureFloat scale(1.5f);
    SecureBool flag(true);
    (void)(counter + SecureInt(1));
    // Had a masked write taken a number from engine::Random, this draw would be further along the
    // sequence and miss the recorded second one.
    EXPECT_EQ(engine::Random::Range(0, 1000000), second);
}

TEST(SecureValues, DefaultSourceGivesOffsetsInTheirRanges) {
    // A null source selects the default generator, so the ranges below are those of real offsets
    // and not of a script.
    SecureRandom::SetSource(nullptr);
    std::set<int> intOffsets;
    bool sawNegativeFloatOffset = false, sawPositiveFloatOffset = false;
    for (int i = 0; i < 2000; ++i) {
        SecureInt v(42);
        ASSERT_GE(v.StoredOffset(), 0);
        ASSERT_LE(v.StoredOffset(), 2147483646);
        intOffsets.insert(v.StoredOffset());

        SecureFloat f(1.5f);
        float r = f.StoredOffset();
        // Float offsets must be whole numbers from -1024 to 1023, both ends included.
        ASSERT_EQ(r, std::floor(r));
        ASSERT_GE(r, -1024.0f);
        ASSERT_LE(r, 1023.0f);
        sawNegativeFloatOffset |= r < 0;
        sawPositiveFloatOffset |= r > 0;
    }
    // 2000 draws from about 2^31 possible offsets should hardly ever repeat, so allowing up to
    // nine repeats keeps the test steady.
    EXPECT_GT(intOffsets.size(), 1990u); // a fresh offset per write, as a rule
    EXPECT_TRUE(sawNegativeFloatOffset);
    EXPECT_TRUE(sawPositiveFloatOffset);
}

// Results are widened to long long so that one table can hold int, long, byte and char cases.
TEST(SecureValues, IntegralArithmeticWrapsWithoutTrapping) {
    struct Case {
        const char* what;
        long long got;
        long long want;
    };
    SecureInt maxInt(INT_MAX), minInt(INT_MIN);
    SecureLong maxLong(LLONG_MAX);
    SecureByte b255(255), b0(0), b200(200);
    SecureChar cMax(u'\xFFFF');
    // Results keep the low bits of the type's width: byte 255 + 255 = 510 leaves 254, and char
    // ffff * ffff = FFFE0001 leaves 1. INT_MIN / -1 would be 2147483648, which wraps back to
    // INT_MIN; plain C++ leaves that division and division by zero undefined, so the types must
    // handle both themselves. Bytes divide unsigned: 200 / 3 is 66, whereas 200 read as a signed
    // byte would be -56.
    const Case cases[] = {
        {"int max ++", (++SecureInt(INT_MAX)).Value(), INT_MIN},
        {"int min --", (--SecureInt(INT_MIN)).Value(), INT_MAX},
        {"int max + 1", (maxInt + 1).Value(), INT_MIN},
        {"int min - 1", (minInt - 1).Value(), INT_MAX},
        {"int 65536 * 65536", (SecureInt(65536) * SecureInt(65536)).Value(), 0},
        {"int min / -1", (minInt / -1).Value(), INT_MIN},
        {"int -7 / 2 truncates", (SecureInt(-7) / 2).Value(), -3},
        {"int / 0", (SecureInt(5) / 0).Value(), 0},
        {"long max + 1", (maxLong + 1).Value(), LLONG_MIN},
        {"byte 255 ++", (++SecureByte(255)).Value(), 0},
        {"byte 0 --", (--SecureByte(0)).Value(), 255},
        {"byte 255 + 255", (b255 + b255).Value(), 254},
        {"byte 0 - 1", (b0 - SecureByte(1)).Value(), 255},
        {"byte 200 / 3 unsigned", (b200 / SecureByte(3)).Value(), 66},
        {"byte / 0", (b200 / SecureByte(0)).Value(), 0},
        {"char ffff + 1", static_cast<long long>((cMax + SecureChar(u'\x0001')).Value()), 0},
        {"char ffff * ffff", static_cast<long long>((cMax * cMax).Value()), 1},
        {"char ffff / 2 unsigned", static_cast<long long>((cMax / SecureChar(u'\x0002')).Value()),
         0x7FFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(SecureValues, OperatorsLeaveOperandsAndStepsChangeTheObjectItself) {
    SecureInt a(10), b(3);
    SecureInt sum = a + b, diff = a - b, prod = a * b, quot = a / b;
    EXPECT_EQ(sum.Value(), 13);
    EXPECT_EQ(diff.Value(), 7);
    EXPECT_EQ(prod.Value(), 30);
    EXPECT_EQ(quot.Value(), 3);
    EXPECT_EQ(a.Value(), 10);
    EXPECT_EQ(b.Value(), 3);

    SecureInt& same = ++a;
    EXPECT_EQ(&same, &a);
    EXPECT_EQ(a.Value(), 11);
    // Unlike the usual C++ postfix operator, this gives no copy of the old value: code that reads
    // the result of a-- sees 10, not 11.
    SecureInt& again = a--; // the postfix form also returns the changed object
    EXPECT_EQ(&again, &a);
    EXPECT_EQ(a.Value(), 10);
}

TEST(SecureValues, SharedHandleShowsChangesToEveryHolder) {
    SecureIntRef first = 5;
    SecureIntRef second = first; // the same object
    ++second;
    EXPECT_EQ(first.Value(), 6);
    // SetValue writes into the shared object, so second sees 9. Assigning a plain int, as further
    // down, rebinds one handle instead.
    first.SetValue(9);
    EXPECT_EQ(second.Value(), 9);
    second--;
    EXPECT_EQ(first.Value(), 8);
    EXPECT_TRUE(first.SameObject(second));

    SecureIntRef sum = first + second; // a new object; operands untouched
    EXPECT_EQ(sum.Value(), 16);
    EXPECT_FALSE(sum.SameObject(first));
    EXPECT_EQ(first.Value(), 8);

    first = 3; // conversion from int makes a new object; the other holder keeps the old one
    EXPECT_FALSE(first.SameObject(second));
    EXPECT_EQ(first.Value(), 3);
    EXPECT_EQ(second.Value(), 8);

    // A plain masked value is copied, not shared.
    SecureInt plain(1);
    SecureInt copy = plain;
    ++copy;
    EXPECT_EQ(plain.Value(), 1);

    SecureBoolRef flag = false;
    SecureBoolRef alias = flag;
    alias.SetValue(true);
    EXPECT_TRUE(flag.Value());
}

TEST(SecureValues, EqualPlainValuesAreTheSameKey) {
    // With these offsets a stores 107 and b stores 907, so comparing stored values would tell two
    // equal sevens apart.
    ScriptedSecureRandom rnd({100, 900, 5, 77});
    SecureInt a(7), b(7);
    ASSERT_NE(a.StoredValue(), b.StoredValue());
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a.Equals(b));
    // The hash of a masked int is the plain number itself, which keeps the offset out of it.
    EXPECT_EQ(a.GetHashCode(), 7);
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_TRUE(a == 7);
    EXPECT_TRUE(7 == a);
    EXPECT_TRUE(a != SecureInt(8));

    // Both lookups build a new key object. They reach one entry because hash and equality use the
    // plain value, giving 2 + 1 = 3.
    std::unordered_map<SecureInt, int> owned;
    owned[SecureInt(105)] = 2;
    owned[SecureInt(105)] += 1;
    EXPECT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned.at(SecureInt(105)), 3);

    // Handles are keyed by value as well, not by identity: the two SecureIntRef(4) are separate
    // objects and still match.
    std::unordered_map<SecureIntRef, int> byRef;
    byRef[SecureIntRef(4)] = 1;
    EXPECT_EQ(byRef.count(SecureIntRef(4)), 1u);

    // Floats: +0 and -0 are equal, so they must hash alike.
    EXPECT_TRUE(SecureFloat(0.0f) == SecureFloat(-0.0f));
    EXPECT_EQ(SecureFloat(0.0f).GetHashCode(), SecureFloat(-0.0f).GetHashCode());
}

TEST(SecureValues, TextOfEachMember) {
    // A tenth has no exact binary form, so three of them added as doubles print
    // 0.30000000000000004; the decimal sum must be exactly 0.3.
    SecureDecimal tenth(Decimal("0.1"));
    // Chars come out as UTF-8, so U+00E9 takes two bytes and U+D55C three. The float samples 1.5
    // and -2.25 are exact in binary and survive a whole-number offset without rounding.
    const std::pair<std::string, std::string> cases[] = {
        {SecureInt(-5).ToString(), "-5"},
        {SecureInt(INT_MIN).ToString(), "-2147483648"},
        {SecureLong(9000000000LL).ToString(), "9000000000"},
        {SecureByte(255).ToString(), "255"},
        {SecureChar(u'A').ToString(), "A"},
        {SecureChar(u'\xE9').ToString(), "\xC3\xA9"},
        {SecureChar(u'\xD55C').ToString(), "\xED\x95\x9C"},
        {SecureFloat(1.5f).ToString(), "1.5"},
        {SecureDouble(-2.25).ToString(), "-2.25"},
        {(tenth + tenth + tenth).ToString(), "0.3"},
        {SecureBool(true).ToString(), "True"},
        {SecureBool(false).ToString(), "False"},
    };
    for (const auto& [got, want] : cases)
        EXPECT_EQ(got, want);
}

TEST(SecureValues, BoolMasksAndNegatesToAPlainValue) {
    // The first offset is the top of the range. The second shows that false counts as 0, since the
    // stored value is then the offset 12 alone.
    ScriptedSecureRandom rnd({2147483646, 12});
    SecureBool yes(true);
    EXPECT_EQ(yes.StoredOffset(), 2147483646);
    EXPECT_TRUE(yes.Value());
    bool negated = !yes;
    EXPECT_FALSE(negated);
    SecureBool no(false);
    EXPECT_EQ(no.StoredValue(), 12);
    EXPECT_FALSE(no);
    EXPECT_TRUE(!no);
    EXPECT_TRUE(no == false);
    EXPECT_FALSE(yes == no);
    // The temporary gets the repeated last offset, 12, while yes holds 2147483646, so equal hashes
    // show that the offset plays no part.
    EXPECT_EQ(yes.GetHashCode(), SecureBool(true).GetHashCode());
}

TEST(SecureValues, FloatingMembersReadBackWithinOffsetError) {
    // The default source gives varied offsets, and 200 rounds per value sample the rounding error
    // across their range.
    SecureRandom::SetSource(nullptr);
    for (float v : {0.1f, -3.75f, 12345.678f, 1e-3f}) {
        for (int i = 0; i < 200; ++i) {
            SecureFloat f(v);
            // Just below 1024 neighbouring floats lie about 6e-5 apart, so 0.1 loses low digits
            // once a large offset is added. Doubles there are about 1e-13 apart, hence the much
            // tighter bound below.
            ASSERT_NEAR(f.Value(), v, 2e-4f) << v;
            SecureDouble d(v);
            ASSERT_NEAR(d.Value(), static_cast<double>(v), 1e-12) << v;
        }
    }
    // A decimal keeps decimal fractions exact through the offset.
    ScriptedSecureRandom rnd({-1024, 1023});
    // 19.99 is masked here with -1024, giving -1004.01, and in the comparison with 1023, giving
    // 1042.99. Both must come back as exactly 19.99, so no tolerance is used.
    SecureDecimal price(Decimal("19.99"));
    EXPECT_TRUE(price == SecureDecimal(Decimal("19.99")));
    EXPECT_EQ(price.Value(), Decimal("19.99"));
    // Division by zero gives zero for decimals too, as it does for the integer types.
    EXPECT_TRUE(SecureDecimal(Decimal(1)) / SecureDecimal(Decimal(0)) == SecureDecimal(Decimal(0)));
}

} // namespace
