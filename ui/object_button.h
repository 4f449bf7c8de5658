#pragma once
// A 2D sprite with a collider used as a button: pressed, normal and grey
// images, an optional press scale, and down, up and click callbacks. The
// engine reports presses on its collider (OnMouseDown / Up / UpAsButton).
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"

class ObjectButton : public engine::Behaviour {
public:
    std::string normalPath;
    std::string clickDownPath;
    std::string GrayPath;
    engine::Ref<engine::SpriteRenderer> spr;
    std::function<void()> clickcall;
    std::function<void()> mouseDownCall;
    std::function<void()> mouseUpCall;
    bool IsScaleType = false;
    float scaleRate = 1.2f;

    /// Enables or disables the 2D box collider, then greys the button when disabled.
    void SetClickEnable(bool v);
    /// Shows `GrayPath` (true) or `normalPath` (false); an empty path leaves the image.
    void SetGray(bool IsGray);
    void AddClick(std::function<void()> vcall) { clickcall = std::move(vcall); }
    void AddDownUp(std::function<void()> vDownCall, std::function<void()> vUpCall) {
        mouseDownCall = std::move(vDownCall);
        mouseUpCall = std::move(vUpCall);
    }

    void Start() override;
    void OnMouseDown() override;
    void OnMouseUp() override;
    void OnMouseUpAsButton() override;
    static void Describe(engine::TypeInfo& info);

    /// Installs the binder that lets `CompmentHelper::SetButtonCall` reach
    /// this button (its click callback is replaced, not added to).
    static void InstallButtonBinder();

private:
    void ShowImage(const std::string& path);
    void Release();
};
