#pragma once
// A development key: A saves the rectangle (capx, capy, capwidth, capheight)
// of the rendered screen (pixels, origin at the bottom left) as a PNG named
// after the time since start, in the game's data folder.
#include <string>

#include "engine/core/component.h"
#include "engine/render/texture.h"

class ScreenShot : public engine::Behaviour {
public:
    int capx = 0;
    int capy = 0;
    int capwidth = 700;
    int capheight = 500;

    /// The part of the rectangle on a `screenWidth` x `screenHeight` screen
    /// (zero width or height when none of it is).
    [[nodiscard]] static engine::RectInt ClipToScreen(const engine::RectInt& area, int screenWidth,
                                                      int screenHeight);
    /// `<seconds>.png` inside the data folder; empty (with a log line) when
    /// there is no data folder or the name would leave it.
    [[nodiscard]] static std::string ShotPath(const std::string& dataPath, float seconds);
    /// Reads the rectangle from the screen now and writes the file; the path
    /// written, or empty (with a log line) when nothing was written.
    std::string Capture() const;

    void Update() override;
    static void Describe(engine::TypeInfo& info);
};
