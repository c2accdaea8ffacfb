/*
 * Wraps a masked object in a shared pointer, so that several holders can watch one number or flag
 * change. Reads and in-place changes are passed on to the object, while arithmetic puts its result
 * into a new one. Comparison and hashing use the plain value, not the identity of the object.
 * Operators that the wrapped type lacks are missing from the handle too.
 */
#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <string>

#include "game/core/SecureBool.h"
#include "game/core/SecureInt.h"

// A shared handle to one masked object. Holders that copy the handle share the
// object: ++, -- and SetValue through any of them are seen by all. Building a
// handle from a plain value, or assigning a plain value to it, makes a new object,
// as do the arithmetic operators; the operands stay unchanged.
template <class S> class SecureRef {
public:
    using value_type = typename S::value_type;

    SecureRef() : obj_(std::make_shared<S>()) {}
    SecureRef(value_type value) : obj_(std::make_shared<S>(value)) {} // implicit
    // Explicit because it breaks the link: the new handle owns a copy and does not follow later
    // changes to the original.
    explicit SecureRef(const S& copy) : obj_(std::make_shared<S>(copy)) {}

    value_type Value() const { return obj_->Value(); }
    // Const because the handle itself stays the same; a const SecureRef still permits changes to
    // the shared object.
    void SetValue(value_type value) const { obj_->SetValue(value); }
    operator value_type() const { return obj_->Value(); }

    S& operator*() const { return *obj_; }
    S* operator->() const { return obj_.get(); }
    // Tests identity, where == and Equals test the value: two handles built separately from 5 are
    // equal but not the same object.
    bool SameObject(const SecureRef& other) const { return obj_ == other.obj_; }

    // The requires clause drops the operator where S has none, so SecureCharRef still compiles,
    // without ++ and --.
    const SecureRef& operator++() const requires requires(S& s) { ++s; }
    {
        ++*obj_;
        return *this;
    }
    const SecureRef& operator--() const requires requires(S& s) { --s; }
    {
        --*obj_;
        return *this;
    }
    // Returns this handle after the change, as the postfix form of SecureNumber does, so the old
    // value is not available from the expression.
    const SecureRef& operator++(int) const requires requires(S& s) { ++s; }
    { return ++*this; }
    const SecureRef& operator--(int) const requires requires(S& s) { --s; }
    { return --*this; }

    std::string ToString() const { return obj_->ToString(); }
    int GetHashCode() const { return obj_->GetHashCode(); }
    bool Equals(const SecureRef& other) const { return obj_->Equals(*other.obj_); }

    friend bool operator==(const SecureRef& a, const SecureRef& b) { return *a.obj_ == *b.obj_; }
    friend bool operator==(const SecureRef& a, value_type b) { return a.Value() == b; }

// Each form exists only if S has the operator and it returns S. The result is copied into a new
// object: with a at 2 and b at 3, a + b is a handle to a separate 5, and other holders of a still
// see 2.
#define SECURE_REF_OP(op)                                                                          \
    friend SecureRef operator op(const SecureRef& a,                                               \
                                 const SecureRef& b) requires requires(const S& s) {               \
        { s op s } -> std::same_as<S>;                                                             \
    }                                                                                              \
    { return SecureRef(*a.obj_ op * b.obj_); }                                                     \
    friend SecureRef operator op(const SecureRef& a,                                               \
                                 value_type b) requires requires(const S& s, value_type v) {       \
        { s op v } -> std::same_as<S>;                                                             \
    }                                                                                              \
    { return SecureRef(*a.obj_ op b); }                                                            \
    friend SecureRef operator op(value_type a,                                                     \
                                 const SecureRef& b) requires requires(const S& s, value_type v) { \
        { v op s } -> std::same_as<S>;                                                             \
    }                                                                                              \
    { return SecureRef(a op * b.obj_); }
    SECURE_REF_OP(+)
    SECURE_REF_OP(-)
    SECURE_REF_OP(*)
    SECURE_REF_OP(/)
#undef SECURE_REF_OP

private:
    // Filled by every constructor, so the members dereference it unchecked. A moved-from handle
    // holds null and must be assigned again before its value is used.
    std::shared_ptr<S> obj_;
};

using SecureIntRef = SecureRef<SecureInt>;
using SecureBoolRef = SecureRef<SecureBool>;
using SecureLongRef = SecureRef<SecureLong>;
using SecureFloatRef = SecureRef<SecureFloat>;
using SecureDoubleRef = SecureRef<SecureDouble>;
using SecureByteRef = SecureRef<SecureByte>;
using SecureCharRef = SecureRef<SecureChar>;

// Follows the current value, so an object must not change through any handle while one of them is
// a key in an unordered container.
template <class S> struct std::hash<SecureRef<S>> {
    std::size_t operator()(const SecureRef<S>& v) const noexcept {
        return static_cast<std::size_t>(static_cast<unsigned>(v.GetHashCode()));
    }
};
