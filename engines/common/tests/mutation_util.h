#pragma once
// Random damage for the corruption tests: copies of a valid file cut short, with bytes
// changed anywhere, or with the bytes changed where its counts and lengths lie (the ones a
// reader sizes its work by), so that mutations reach those often.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace mutation {

class Mutator {
public:
    explicit Mutator(uint32_t seed) : rng_(seed) {}

    // A number from 0 to n - 1.
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
    char byte() { return static_cast<char>(pick(256)); }

    // One damaged copy of `bytes`; `hot` lists the offsets of its counts and lengths.
    std::string mutate(std::string bytes, const std::vector<size_t>& hot) {
        switch (pick(5)) {
            case 0:  // cut anywhere
                bytes.resize(pick(bytes.size() + 1));
                break;
            case 1:  // a few bytes changed anywhere
                for (size_t i = 0, n = 1 + pick(8); i < n; ++i) bytes[pick(bytes.size())] = byte();
                break;
            case 2:  // counts and lengths changed
            case 3:
                for (size_t i = 0, n = 1 + pick(3); i < n; ++i)
                    bytes[hot[pick(hot.size())]] = byte();
                break;
            default:  // a count changed and the file cut
                bytes[hot[pick(hot.size())]] = byte();
                bytes.resize(pick(bytes.size() + 1));
                break;
        }
        return bytes;
    }

private:
    std::mt19937 rng_;
};

}  // namespace mutation
