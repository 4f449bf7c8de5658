#pragma once
// The one shared source of randomness of the game and the toolkit. Float
// draws are single precision: the generator's double in [0, 1) is narrowed to
// a float r first. Float ranges include the lower end and exclude the upper;
// `RangeInt` includes both. Results never leave their ranges, whatever the
// rounding of the float arithmetic. Main thread only; not locked.
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/math/color.h"
#include "engine/core/math/vector2.h"
#include "engine/core/math/vector3.h"

/// The two draws the helpers are built on.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    /// Uniform in [0, 1).
    virtual double NextDouble() = 0;
    /// Uniform in [0, n) for n > 0.
    virtual int NextInt(int n) = 0;
};

class RandomHelper {
public:
    /// Replaces the shared generator by a new one seeded with `seed`.
    static void SetSeed(int seed);
    /// Replaces the shared generator by any source (tests script draws this way).
    static void SetSource(std::unique_ptr<RandomSource> source);

    /// r, in [0, 1).
    static float Range01();
    /// [minInclude, maxExclude).
    static float Range(float minInclude, float maxExclude);
    /// [0, maxExclude).
    static float Range0ToMax(float maxExclude);
    /// (-XNumber, +XNumber]: r = 0 gives +XNumber.
    static float RangeMinuseXToPluseX(float XNumber);
    /// [minInclude, maxInclude], both inclusive.
    static int RangeInt(int minInclude, int maxInclude);
    /// An index in [0, MumberCount - 1]; 0 when there is nothing to index.
    static int RandIndex(int MumberCount);
    /// True when r < trueRate: rate 0 never, rate 1 always.
    static bool GetRandomBool(float trueRate);
    static bool RandomBool(float TrueRate) { return GetRandomBool(TrueRate); }
    /// +1 when r > 0.5, otherwise -1.
    static float GetRandomSign();
    /// Opaque colour of three successive draws (r, g, b).
    static engine::Color RandColor();
    /// Unit vector drawn in the square [-1, 1)^2, x first.
    static engine::Vector2 GetRandDir();
    /// Unit vector drawn in the cube [-1, 1)^3, x, y, z (not uniform over the sphere).
    static engine::Vector3 GetRandDir3D();
    static engine::Vector2 GetRandPos(engine::Vector2 vAreaMinPos, engine::Vector2 vAreaMaxPos);
    /// The point at `Length` from `StartPos` at an angle drawn in [from, to)
    /// degrees; 0 points along +y, angles grow counter-clockwise.
    static engine::Vector2 GetRandomRoundPosWithAngel(engine::Vector2 StartPos, float Length,
                                                      float vDegreeFrom, float vDegreeTo);
    static engine::Vector2 GetRandomRoundPos(engine::Vector2 StartPos, float Length) {
        return GetRandomRoundPosWithAngel(StartPos, Length, 0.0f, 360.0f);
    }

    /// One pass: each position i swaps with j drawn over the whole range.
    static void Shuffle(std::span<int> numbers);
    /// As `Shuffle`, drawing j with `RandIndex` and skipping j == i.
    template <class T>
    static void ShuffleT(std::vector<T>& numbers);
    /// Every integer of [FromInclude, ToInclude] once, in random order.
    static std::vector<int> CreateRandIntArray(int FromInclude, int ToInclude);
    /// `needCount` distinct indices below `MumberCount` in draw order; all of
    /// them in order, unshuffled, when there are fewer than asked for.
    static std::vector<int> RandIndexByNeedCount(int MumberCount, int needCount);
    /// Takes up to `Num` random elements out of `FromList`.
    template <class T>
    static std::vector<T> RandGetElement(std::vector<T>& FromList, int Num);
    /// Takes one random element out of a non-empty list (std::out_of_range when empty).
    template <class T>
    static T RandExtract(std::vector<T>& FromList);
    /// Weighted value choice over pairs (weight, value); 0 with fewer than 2
    /// entries or all weights 0. A trailing weight without a value is ignored.
    static int GetRandomItemInList(const std::vector<int>& ItemList) { return GetRandomItem(ItemList); }
    static int GetRandomItem(std::span<const int> ItemList);
    /// Weighted index choice; -1 for an empty array, 0 when all weights are 0.
    static int GetIndexByRateArray(std::span<const int> RateArray);

private:
    static RandomSource& Source();
};

template <class T>
void RandomHelper::ShuffleT(std::vector<T>& numbers) {
    const int n = static_cast<int>(numbers.size());
    for (int i = 0; i < n; ++i) {
        const int j = RandIndex(n);
        if (j != i) std::swap(numbers[static_cast<size_t>(i)], numbers[static_cast<size_t>(j)]);
    }
}

template <class T>
std::vector<T> RandomHelper::RandGetElement(std::vector<T>& FromList, int Num) {
    std::vector<T> out;
    for (int k = 0; k < Num && !FromList.empty(); ++k) {
        const auto at = static_cast<size_t>(RandIndex(static_cast<int>(FromList.size())));
        out.push_back(std::move(FromList[at]));
        FromList.erase(FromList.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return out;
}

template <class T>
T RandomHelper::RandExtract(std::vector<T>& FromList) {
    if (FromList.empty()) throw std::out_of_range("RandExtract: the list is empty");
    const auto at = static_cast<size_t>(RandIndex(static_cast<int>(FromList.size())));
    T value = std::move(FromList[at]);
    FromList.erase(FromList.begin() + static_cast<std::ptrdiff_t>(at));
    return value;
}
