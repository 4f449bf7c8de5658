#pragma once
// The static screen and camera configuration of 2D scenes, designed at
// 720 x 1280. Camera fitting overwrites the screen sizes, their halves,
// `MouseDragMoveRate` and `CameraSize` at start; the position helpers read
// `SCREEN_HEIGHT` and `CameraSize` afresh on every call.
//
// Header-only on purpose: the position helpers of util/ read it, and util/
// sits below data/ in the link order, so this must not need data's library.
#include <string_view>

struct AppConfig {
    static inline bool DEBUGGING = false;
    static constexpr int MANUAL_WIDTH = 720;
    static constexpr int MANUAL_HEIGHT = 1280;
    /// Design sizes used in computations.
    static inline int DESIGN_SCREEN_WIDTH = 720;
    static inline int DESIGN_SCREEN_HEIGHT = 1280;
    /// The design height as a float.
    static constexpr float DesinSize = 1280.0f;
    /// Orthographic size of the main camera: half the visible height in world units.
    static inline float CameraSize = 6.4f;
    /// Shorter and longer screen side in pixels, and their halves.
    static inline int SCREEN_WIDTH = 720;
    static inline int SCREEN_HEIGHT = 1280;
    static inline int SCREEN_WIDTH_HALF = 360;
    static inline int SCREEN_HEIGHT_HALF = 640;
    /// Folder of the config tables.
    static constexpr std::string_view FOLDER_DATACONFIG = "GameConfigData/";
    /// Design height / longer screen side.
    static inline float MouseDragMoveRate = 1.0f;

    /// Every changeable value back to its value at start (a fresh engine, tests).
    static void Reset() {
        DEBUGGING = false;
        DESIGN_SCREEN_WIDTH = 720;
        DESIGN_SCREEN_HEIGHT = 1280;
        CameraSize = 6.4f;
        SCREEN_WIDTH = 720;
        SCREEN_HEIGHT = 1280;
        SCREEN_WIDTH_HALF = 360;
        SCREEN_HEIGHT_HALF = 640;
        MouseDragMoveRate = 1.0f;
    }
};
