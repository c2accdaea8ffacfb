#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>

#include "game/core/SecureRandom.h"

// A masked flag: stores 1 or 0 plus a random offset, and the offset. Copies are
// independent objects; use SecureRef<SecureBool> to share one.
class SecureBool {
public:
    using value_type = bool;
    using storage_type = std::int32_t;

    SecureBool() { Write(false); }
    SecureBool(bool value) { Write(value); } // implicit: conversion from bool
    // Only a real bool converts; an int or pointer turning into a flag is a bug.
    template <class T>
    requires(!std::same_as<T, bool>) SecureBool(T)
    = delete;

    bool Value() const { return _value != _randomValue; }
    void SetValue(bool value) { Write(value); }
    operator bool() const { return Value(); }
    bool operator!() const { return !Value(); }

    std::string ToString() const { return Value() ? "True" : "False"; }
    int GetHashCode() const { return Value() ? 1 : 0; }
    bool Equals(const SecureBool& other) const { return Value() == other.Value(); }

    storage_type StoredValue() const { return _value; }
    storage_type StoredOffset() const { return _randomValue; }

    friend bool operator==(const SecureBool& a, const SecureBool& b) {
        return a.Value() == b.Value();
    }
    friend bool operator==(const SecureBool& a, bool b) { return a.Value() == b; }

private:
    void Write(bool v) {
        _randomValue = SecureRandom::Next();
        _value =
            static_cast<storage_type>(static_cast<std::uint32_t>(_randomValue) + (v ? 1u : 0u));
    }

    storage_type _value{};
    storage_type _randomValue{};
};

template <> struct std::hash<SecureBool> {
    std::size_t operator()(const SecureBool& v) const noexcept {
        return static_cast<std::size_t>(v.GetHashCode());
    }
};
