#include "engine/core/type_info_impl.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_world.h"
#include "engine/ui/widgets.h"

namespace engine {

void RectTransform::Describe(TypeInfo& info) {
    info.Field("anchorMin", &RectTransform::anchorMin_);
    info.Field("anchorMax", &RectTransform::anchorMax_);
    info.Field("pivot", &RectTransform::pivot_);
    info.Field("anchoredPosition", &RectTransform::anchoredPosition_);
    info.Field("sizeDelta", &RectTransform::sizeDelta_);
}

void Canvas::Describe(TypeInfo& info) {
    info.Field("enabled", &Canvas::enabled_);
    info.Field("renderMode", &Canvas::renderMode);
    info.Field("sortingOrder", &Canvas::sortingOrder);
    info.Field("overrideSorting", &Canvas::overrideSorting);
    info.Field("pixelPerfect", &Canvas::pixelPerfect);
    info.Field("worldCamera", &Canvas::worldCamera);
    info.Field("planeDistance", &Canvas::planeDistance);
}

void CanvasScaler::Describe(TypeInfo& info) {
    info.Field("enabled", &CanvasScaler::enabled_);
    info.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    info.Field("scaleFactor", &CanvasScaler::scaleFactor);
    info.Field("referenceResolution", &CanvasScaler::referenceResolution);
    info.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    info.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    info.Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

void CanvasGroup::Describe(TypeInfo& info) {
    info.Field("enabled", &CanvasGroup::enabled_);
    info.Field("alpha", &CanvasGroup::alpha);
    info.Field("interactable", &CanvasGroup::interactable);
    info.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    info.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void RectMask2D::Describe(TypeInfo& info) {
    info.Field("enabled", &RectMask2D::enabled_);
}

void Graphic::DescribeGraphic(TypeInfo& info) {
    info.Field("enabled", &Graphic::enabled_);
    info.Field("color", &Graphic::color);
    info.Field("raycastTarget", &Graphic::raycastTarget);
    info.Field("material", &Graphic::material);
}

void Image::Describe(TypeInfo& info) {
    DescribeGraphic(info);
    info.Field("sprite", &Image::sprite);
    // "type" names the component in templates, so the image type goes by another name.
    info.Field("imageType", &Image::type);
    info.Field("fillMethod", &Image::fillMethod);
    info.Field("fillOrigin", &Image::fillOrigin);
    info.Field("fillAmount", &Image::fillAmount_);
    info.Field("fillClockwise", &Image::fillClockwise);
    info.Field("fillCenter", &Image::fillCenter);
    info.Field("preserveAspect", &Image::preserveAspect);
}

void RawImage::Describe(TypeInfo& info) {
    DescribeGraphic(info);
    info.Field("texture", &RawImage::texture);
    info.Field("uvRect", &RawImage::uvRect);
}

void Text::Describe(TypeInfo& info) {
    DescribeGraphic(info);
    info.Field("text", &Text::text);
    info.Field("font", &Text::font);
    info.Field("fontSize", &Text::fontSize);
    info.Field("fontStyle", &Text::fontStyle);
    info.Field("lineSpacing", &Text::lineSpacing);
    info.Field("supportRichText", &Text::supportRichText);
    info.Field("alignment", &Text::alignment);
    info.Field("alignByGeometry", &Text::alignByGeometry);
    info.Field("horizontalOverflow", &Text::horizontalOverflow);
    info.Field("verticalOverflow", &Text::verticalOverflow);
    info.Field("resizeTextForBestFit", &Text::resizeTextForBestFit);
    info.Field("resizeTextMinSize", &Text::resizeTextMinSize);
    info.Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
}

void Selectable::DescribeSelectable(TypeInfo& info) {
    info.Field("enabled", &Selectable::enabled_);
    info.Field("interactable", &Selectable::interactable);
    info.Field("targetGraphic", &Selectable::targetGraphic);
}

void Button::Describe(TypeInfo& info) {
    DescribeSelectable(info);
    info.Field("onClick", &Button::onClick);
    info.Method("Press", &Button::Press);
}

void Toggle::Describe(TypeInfo& info) {
    DescribeSelectable(info);
    info.Field("isOn", &Toggle::isOn_);
    info.Field("graphic", &Toggle::graphic);
}

void Slider::Describe(TypeInfo& info) {
    DescribeSelectable(info);
    info.Field("minValue", &Slider::minValue);
    info.Field("maxValue", &Slider::maxValue);
    info.Field("wholeNumbers", &Slider::wholeNumbers);
    info.Field("value", &Slider::value_);
    info.Field("direction", &Slider::direction);
    info.Field("fillRect", &Slider::fillRect);
    info.Field("handleRect", &Slider::handleRect);
}

void ScrollRect::Describe(TypeInfo& info) {
    info.Field("enabled", &ScrollRect::enabled_);
    info.Field("content", &ScrollRect::content);
    info.Field("viewport", &ScrollRect::viewport);
    info.Field("horizontal", &ScrollRect::horizontal);
    info.Field("vertical", &ScrollRect::vertical);
    info.Field("movementType", &ScrollRect::movementType);
    info.Field("elasticity", &ScrollRect::elasticity);
    info.Field("inertia", &ScrollRect::inertia);
    info.Field("decelerationRate", &ScrollRect::decelerationRate);
    info.Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

void AnimatedButton::Describe(TypeInfo& info) {
    info.Field("enabled", &AnimatedButton::enabled_);
    info.Field("interactable", &AnimatedButton::interactable);
    info.Field("pressedScale", &AnimatedButton::pressedScale);
    info.Field("duration", &AnimatedButton::duration);
    info.Field("onClick", &AnimatedButton::onClick);
}

void EventSystem::Describe(TypeInfo& info) {
    info.Field("enabled", &EventSystem::enabled_);
    info.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
    info.Field("sendNavigationEvents", &EventSystem::sendNavigationEvents);
}

void RegisterUiTypes() {
    RegisterEnum<RenderMode>({{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                              {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                              {"WorldSpace", RenderMode::WorldSpace}});
    RegisterEnum<CanvasScaler::ScaleMode>(
        {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
         {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize},
         {"ConstantPhysicalSize", CanvasScaler::ScaleMode::ConstantPhysicalSize}});
    RegisterEnum<CanvasScaler::ScreenMatchMode>(
        {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
         {"Expand", CanvasScaler::ScreenMatchMode::Expand},
         {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}});
    RegisterEnum<Image::Type>({{"Simple", Image::Type::Simple},
                               {"Sliced", Image::Type::Sliced},
                               {"Tiled", Image::Type::Tiled},
                               {"Filled", Image::Type::Filled}});
    RegisterEnum<Image::FillMethod>({{"Horizontal", Image::FillMethod::Horizontal},
                                     {"Vertical", Image::FillMethod::Vertical},
                                     {"Radial90", Image::FillMethod::Radial90},
                                     {"Radial180", Image::FillMethod::Radial180},
                                     {"Radial360", Image::FillMethod::Radial360}});
    RegisterEnum<HorizontalWrapMode>(
        {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
    RegisterEnum<VerticalWrapMode>(
        {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});
    RegisterEnum<Slider::Direction>({{"LeftToRight", Slider::Direction::LeftToRight},
                                     {"RightToLeft", Slider::Direction::RightToLeft},
                                     {"BottomToTop", Slider::Direction::BottomToTop},
                                     {"TopToBottom", Slider::Direction::TopToBottom}});
    RegisterEnum<ScrollRect::MovementType>({{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                            {"Elastic", ScrollRect::MovementType::Elastic},
                                            {"Clamped", ScrollRect::MovementType::Clamped}});

    TypeRegistry::Register<RectTransform>("RectTransform");
    TypeRegistry::Register<Canvas>("Canvas");
    TypeRegistry::Register<CanvasScaler>("CanvasScaler");
    TypeRegistry::Register<CanvasGroup>("CanvasGroup");
    TypeRegistry::Register<RectMask2D>("RectMask2D");
    TypeRegistry::Register<Image>("Image");
    TypeRegistry::Register<RawImage>("RawImage");
    TypeRegistry::Register<Text>("Text");
    TypeRegistry::Register<Button>("Button");
    TypeRegistry::Register<Toggle>("Toggle");
    TypeRegistry::Register<Slider>("Slider");
    TypeRegistry::Register<ScrollRect>("ScrollRect");
    TypeRegistry::Register<AnimatedButton>("AnimatedButton");
    TypeRegistry::Register<EventSystem>("EventSystem");
}

}  // namespace engine
