#pragma once

/// Static timing values (seconds) for skip buttons.
struct GameConfig {
    static inline float skipButtonHideTimeEasyFive = 5.0f;
    static inline float skipButtonHideTimeEasyAfter = 5.0f;
    static inline float skipButtonHideTimeNormal = 60.0f;
};
