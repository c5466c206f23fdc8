#include "resident/realtime/listing_signature.h"

namespace orv {

namespace {

uint64_t Fnv(std::string_view bytes, uint64_t h = 14695981039346656037ull) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A strong 64-bit finaliser, so that the order-free sum below does not let entries cancel.
uint64_t Mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return x;
}

} // namespace

void ListingSignature::Add(std::string_view name, uint64_t size, uint64_t writeTime,
                           uint32_t attributes) {
    uint64_t h = Fnv(name);
    h = Mix(h ^ Mix(size + 0x9e3779b97f4a7c15ull));
    h = Mix(h ^ Mix(writeTime));
    h = Mix(h ^ attributes);
    sum_ += h;
    mixed_ ^= Mix(h + 0x632be59bd9b4e019ull);
    ++count_;
}

} // namespace orv
