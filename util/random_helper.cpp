/*
 * Draws the game's random values from one shared source, which is created on first use unless
 * SetSeed or SetSource installed one before. The float helpers scale the result of Range01 and,
 * where rounding could land on an excluded bound, step back inside it. Shuffle instead asks the
 * source for integers directly. Since all helpers consume the same sequence, changing the number
 * or order of draws in one of them changes what later calls receive from a fixed seed.
 */
#include "util/random_helper.h"

#include <chrono>
#include <cmath>
#include <random>

#include "engine/core/math/mathf.h"

namespace {

// The default source. The raw generator output for a seed is fixed by the C++ standard, but the
// integer distribution is not, so NextInt may give other values with another standard library.
class MersenneSource final : public RandomSource {
public:
    explicit MersenneSource(uint64_t seed) : gen_(seed) {}
    double NextDouble() override {
        // 53 random bits scaled by 2^-53: never 1, unlike generate_canonical on some libraries.
        return static_cast<double>(gen_() >> 11) * 0x1.0p-53;
    }
    int NextInt(int n) override {
        // The distribution needs a non-empty range. This path leaves the generator where it was.
        if (n <= 1) return 0;
        return std::uniform_int_distribution<int>(0, n - 1)(gen_);
    }

private:
    std::mt19937_64 gen_;
};

// A function-local static is built on the first call, so it is ready even for code that runs
// during static initialisation. The reference lets the setters replace the pointer itself.
std::unique_ptr<RandomSource>& Shared() {
    static std::unique_ptr<RandomSource> source;
    return source;
}

// The largest float on the near side of `bound` when coming from `from`.
float Inside(float bound, float from) {
    return std::nextafter(bound, from);
}

}  // namespace

RandomSource& RandomHelper::Source() {
    auto& s = Shared();
    // Also true after SetSource was given a null pointer, so the next draw falls back to a clock
    // seed. The returned reference is valid only until the source is replaced.
    if (!s) {
        // Seeded with the millisecond part of the clock: a fresh start begins
        // with one of 1000 sequences, as the game always has.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count() %
                        1000;
        s = std::make_unique<MersenneSource>(static_cast<uint64_t>(ms));
    }
    return *s;
}

void RandomHelper::SetSeed(int seed) {
    // Negative seeds are valid and distinct: -1 becomes 2^64 - 1.
    Shared() = std::make_unique<MersenneSource>(static_cast<uint64_t>(static_cast<int64_t>(seed)));
}

void RandomHelper::SetSource(std::unique_ptr<RandomSource> source) {
    Shared() = std::move(source);
}

float RandomHelper::Range01() {
    float r = static_cast<float>(Source().NextDouble());
    // A double just below 1 narrows to 1.0f; the range stays half-open.
    if (!(r < 1.0f)) r = Inside(1.0f, 0.0f);
    // Reached with a negative value only if a source breaks its contract. NaN has already been
    // replaced, because the negated test above catches it too.
    if (!(r >= 0.0f)) r = 0.0f;
    return r;
}

float RandomHelper::Range(float minInclude, float maxExclude) {
    // Reversed bounds work as well: from 5 to 2, r = 0.5 gives 3.5, and 2 is the excluded end.
    // Even with r below 1 the float sum can round onto that end, hence one check for each
    // direction.
    const float v = minInclude + (maxExclude - minInclude) * Range01();
    if (maxExclude > minInclude && v >= maxExclude) return Inside(maxExclude, minInclude);
    if (maxExclude < minInclude && v <= maxExclude) return Inside(maxExclude, minInclude);
    return v;
}

float RandomHelper::Range0ToMax(float maxExclude) {
    const float v = Range01() * maxExclude;
    if (maxExclude > 0.0f && v >= maxExclude) return Inside(maxExclude, 0.0f);
    if (maxExclude < 0.0f && v <= maxExclude) return Inside(maxExclude, 0.0f);
    return v;
}

float RandomHelper::RangeMinuseXToPluseX(float XNumber) {
    // With XNumber 3 and r = 0.25 this is 3 - 6 * 0.25 = 1.5. The far end -XNumber is the excluded
    // one, so the checks below step back from it.
    const float v = XNumber - 2.0f * XNumber * Range01();
    if (XNumber > 0.0f && v <= -XNumber) return Inside(-XNumber, XNumber);
    if (XNumber < 0.0f && v >= -XNumber) return Inside(-XNumber, XNumber);
    return v;
}

int RandomHelper::RangeInt(int minInclude, int maxInclude) {
    // The extra 1 gives the top value an interval as wide as the others: for 1 to 6 the draw lies
    // in [1, 7), and 6.99 floors to 6.
    const float top = static_cast<float>(maxInclude) + 1.0f;
    const double v = std::floor(static_cast<double>(Range(static_cast<float>(minInclude), top)));
    // Large bounds lose precision as floats; the result still stays inside.
    const int lo = minInclude < maxInclude ? minInclude : maxInclude;
    const int hi = minInclude < maxInclude ? maxInclude : minInclude;
    // Compared as doubles, which hold every int exactly, so the final cast only sees a value
    // strictly between the two bounds.
    if (v <= static_cast<double>(lo)) return lo;
    if (v >= static_cast<double>(hi)) return hi;
    return static_cast<int>(v);
}

int RandomHelper::RandIndex(int MumberCount) {
    // A negative count has no index; 0, as for an empty collection.
    if (MumberCount <= 0) return 0;
    // The draw is not negative, so the cast rounds down: 5 members and r = 0.79 give 3.95, index
    // 3.
    const int i = static_cast<int>(Range(0.0f, static_cast<float>(MumberCount)));
    return i < MumberCount ? (i < 0 ? 0 : i) : MumberCount - 1;
}

bool RandomHelper::GetRandomBool(float trueRate) {
    return Range01() < trueRate;
}

float RandomHelper::GetRandomSign() {
    return Range01() > 0.5f ? 1.0f : -1.0f;
}

engine::Color RandomHelper::RandColor() {
    const float r = Range(0.0f, 1.0f);
    const float g = Range(0.0f, 1.0f);
    const float b = Range(0.0f, 1.0f);
    return {r, g, b, 1.0f};
}

engine::Vector2 RandomHelper::GetRandDir() {
    // Separate statements fix the order x, then y; inside one constructor call the compiler could
    // evaluate the draws in either order. The corners of the square lie further out than its
    // sides, so diagonal directions are more likely.
    const float x = Range(-1.0f, 1.0f);
    const float y = Range(-1.0f, 1.0f);
    return engine::Vector2(x, y).normalized();
}

engine::Vector3 RandomHelper::GetRandDir3D() {
    const float x = Range(-1.0f, 1.0f);
    const float y = Range(-1.0f, 1.0f);
    const float z = Range(-1.0f, 1.0f);
    return engine::Vector3(x, y, z).normalized();
}

engine::Vector2 RandomHelper::GetRandPos(engine::Vector2 vAreaMinPos, engine::Vector2 vAreaMaxPos) {
    const float x = Range(vAreaMinPos.x, vAreaMaxPos.x);
    const float y = Range(vAreaMinPos.y, vAreaMaxPos.y);
    return {x, y};
}

engine::Vector2 RandomHelper::GetRandomRoundPosWithAngel(engine::Vector2 StartPos, float Length,
                                                         float vDegreeFrom, float vDegreeTo) {
    const float a = Range(vDegreeFrom, vDegreeTo) * engine::Mathf::Deg2Rad;
    // The minus on the sine makes angles grow counter-clockwise: 90 degrees and length 2 from the
    // origin give about (-2, 0).
    return {StartPos.x - Length * std::sin(a), StartPos.y + Length * std::cos(a)};
}

void RandomHelper::Shuffle(std::span<int> numbers) {
    const int n = static_cast<int>(numbers.size());
    for (int i = 0; i < n; ++i) {
        // One draw is used for each position, even when j equals i. ShuffleT draws through
        // RandIndex instead, so the same seed can give the two a different order.
        int j = Source().NextInt(n);
        if (j < 0 || j >= n) j = 0;  // a scripted source out of contract
        std::swap(numbers[static_cast<size_t>(i)], numbers[static_cast<size_t>(j)]);
    }
}

std::vector<int> RandomHelper::CreateRandIntArray(int FromInclude, int ToInclude) {
    std::vector<int> ordered;
    // The 64-bit counter lets the loop end when ToInclude is the largest int. If FromInclude is
    // greater, the result is empty.
    for (int64_t v = FromInclude; v <= ToInclude; ++v)
        ordered.push_back(static_cast<int>(v));
    std::vector<int> out;
    out.reserve(ordered.size());
    while (!ordered.empty()) {
        const int count = static_cast<int>(ordered.size());
        // Picks from what is left, so no value repeats: from {1, 2, 3}, r = 0.5 gives position 1,
        // takes 2 and leaves {1, 3}.
        int at = static_cast<int>(static_cast<float>(count) * Range01());
        if (at >= count) at = count - 1;
        out.push_back(ordered[static_cast<size_t>(at)]);
        ordered.erase(ordered.begin() + at);
    }
    return out;
}

std::vector<int> RandomHelper::RandIndexByNeedCount(int MumberCount, int needCount) {
    std::vector<int> out;
    if (MumberCount <= 0) return out;
    std::vector<int> ordered;
    ordered.reserve(static_cast<size_t>(MumberCount));
    for (int i = 0; i < MumberCount; ++i)
        ordered.push_back(i);
    // Only a smaller count returns here, without a draw; an equal count goes through the loop and
    // comes out in random order.
    if (MumberCount < needCount) return ordered;
    for (int k = 0; k < needCount; ++k) {
        const int at = RandIndex(static_cast<int>(ordered.size()));
        out.push_back(ordered[static_cast<size_t>(at)]);
        ordered.erase(ordered.begin() + at);
    }
    return out;
}

int RandomHelper::GetRandomItem(std::span<const int> ItemList) {
    if (ItemList.size() < 2) return 0;
    const size_t pairs = ItemList.size() / 2;
    // 64 bits, so that adding large int weights does not overflow.
    int64_t total = 0;
    for (size_t p = 0; p < pairs; ++p)
        total += ItemList[2 * p];
    const float x = Range01() * static_cast<float>(total);
    int64_t running = 0;
    for (size_t p = 0; p < pairs; ++p) {
        running += ItemList[2 * p];
        // For the pairs (1, 10) and (3, 20), r = 0.25 gives x = 1; the running sum 1 is not
        // greater, 4 is, so the value is 20. The strict test keeps a zero weight from being
        // chosen.
        if (static_cast<float>(running) > x) return ItemList[2 * p + 1];
    }
    return 0;
}

int RandomHelper::GetIndexByRateArray(std::span<const int> RateArray) {
    float sum = 0.0f;
    for (int w : RateArray)
        sum += static_cast<float>(w);
    const float x = sum * Range01();
    float running = 0.0f;
    for (size_t i = 0; i < RateArray.size(); ++i) {
        running += static_cast<float>(RateArray[i]);
        // Unlike GetRandomItem, equality counts: for weights {1, 3}, x = 1 gives index 0. With
        // weights of zero or more the last running sum equals the total, so some index matches.
        if (running >= x) return static_cast<int>(i);
    }
    return -1;
}
