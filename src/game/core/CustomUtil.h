#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <utility>

// Small helpers shared by the game's code.
class CustomUtil {
public:
    CustomUtil() = delete;

    // Shuffles a random-access list in place (Fisher-Yates from the end), with a
    // generator of its own that is seeded once from the system's entropy, so two
    // shuffles in quick succession differ and the game's own random draws (which
    // tests pin) are left untouched.
    template <class List> static void Shuffle(List& list) { Shuffle(list, Generator()); }

    // The same with a caller's generator.
    template <class List, class URBG> static void Shuffle(List& list, URBG&& generator) {
        using std::begin, std::end;
        auto first = begin(list);
        std::size_t n = static_cast<std::size_t>(std::distance(first, end(list)));
        while (n > 1) {
            std::uniform_int_distribution<std::size_t> pick(0, n - 1);
            std::size_t k = pick(generator);
            --n;
            using std::swap;
            swap(first[static_cast<std::ptrdiff_t>(k)], first[static_cast<std::ptrdiff_t>(n)]);
        }
    }

    // Replaces every `what` in `text`, left to right; a replacement is not searched again.
    static void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
        if (what.empty())
            return;
        for (std::size_t at = text.find(what); at != std::string::npos;
             at = text.find(what, at + with.size()))
            text.replace(at, what.size(), with);
    }

    // "{0:n0}": digits grouped by thousands with commas, no decimals.
    static std::string FormatGrouped(long long value) {
        const unsigned long long magnitude = value < 0
                                                 ? 0ULL - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
        std::string digits = std::to_string(magnitude);
        for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
            digits.insert(static_cast<std::size_t>(at), ",");
        return value < 0 ? "-" + digits : digits;
    }

    // Fixes this thread's shuffle seed, for a tool that must replay a run exactly (the
    // screenshot tour); the game never calls it.
    static void Seed(std::uint64_t seed) { Generator().seed(seed); }

private:
    static std::mt19937_64& Generator();
};
