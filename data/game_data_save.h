#pragma once
// Typed values over the engine's settings store: booleans, arrays, vectors
// and quaternions, each kept as plain integer, float or string entries under
// keys made of the caller's key and a fixed suffix. The entry keys and value
// forms are a persisted format; data written by one version must read back
// in the next, so they never change.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector2.h"
#include "engine/core/math/vector3.h"

class GameDataSave {
public:
    /// "True"/"False" under K + "Bool".
    static void SetBool(const std::string& key, bool value);
    /// "true" or "false" in any case, blanks around ignored; anything else (or nothing) is false.
    static bool GetBool(const std::string& key);
    static void SetString(const std::string& key, const std::string& value);
    /// "" when missing.
    static std::string GetString(const std::string& key);
    static void SetFloat(const std::string& key, float value);
    /// 0 when missing.
    static float GetFloat(const std::string& key);
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int vDef);

    /// Elements under K + "IntArray" + i (i = 0, 1, ...), then the count under K + "IntArray".
    static void SetIntArray(const std::string& key, const std::vector<int>& value);
    /// Count 0 or missing reads as ONE element, 0; a missing element reads as 0.
    static std::vector<int> GetIntArray(const std::string& key);
    static void SetFloatArray(const std::string& key, const std::vector<float>& value);
    static std::vector<float> GetFloatArray(const std::string& key);
    static void SetStringArray(const std::string& key, const std::vector<std::string>& value);
    /// Count 0 or missing reads as one element that holds no string; a
    /// missing element of a stored array reads as "".
    static std::vector<std::optional<std::string>> GetStringArray(const std::string& key);

    /// K + "Vector2X", K + "Vector2Y".
    static void SetVector2(const std::string& key, engine::Vector2 value);
    static engine::Vector2 GetVector2(const std::string& key);
    /// K + "Vector3X", "Vector3Y", "Vector3Z".
    static void SetVector3(const std::string& key, engine::Vector3 value);
    static engine::Vector3 GetVector3(const std::string& key);
    /// K + "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW"; never
    /// stored reads as (0, 0, 0, 0), not the identity.
    static void SetQuaternion(const std::string& key, engine::Quaternion value);
    static engine::Quaternion GetQuaternion(const std::string& key);

    /// Most elements an array read returns; a larger count can only be a
    /// damaged store, and is cut there with a log line.
    static constexpr int kMaxArrayRead = 1 << 20;
};
