/*
 * Swings a needle over a bar image and turns the colour beneath it into a shot strength.
 * FixedUpdate advances MoveRate and places the needle from its rate; GetRateColor maps a rate to a
 * pixel column by the same formula, so picture and motion agree as long as one image pixel equals
 * one unit of anchored x. ComputeRateColor falls back to the last listed colour, and getColorRate
 * looks up the strength.
 */
#include "game/shoot_bar_ui.h"

#include <cmath>
#include <cstdio>

#include "engine/core/type_info_impl.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/event_dispacher.h"
#include "game/game_event_str.h"
#include "ui/sprite_helper.h"
#include "util/random_helper.h"

engine::Ref<ShootBarUI> ShootBarUI::instance;

void colorAndRate::Describe(engine::TypeInfo& info) {
    info.Field("c", &colorAndRate::c);
    info.Field("rate", &colorAndRate::rate);
}

// The tolerance is tiny: one channel off by 0.001 gives 1e-6 and already counts as different, so
// zone colours must match the picture's pixels almost exactly.
bool ShootBarUI::SameColor(const engine::Color& a, const engine::Color& b) {
    const double dr = static_cast<double>(a.r) - b.r;
    const double dg = static_cast<double>(a.g) - b.g;
    const double db = static_cast<double>(a.b) - b.b;
    const double da = static_cast<double>(a.a) - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10;
}

void ShootBarUI::Awake() {
    instance = engine::Ref<ShootBarUI>(this);
    // Seeds the fallback with a listed colour, so a first sample off the zones yields that zone's
    // strength instead of the 0.5 default.
    if (!crList.empty()) lastColor = crList.front().c;
}

void ShootBarUI::Start() {
    RandImage();
    // Scales the configured speed once; ReStartGame leaves it alone, since repeating it would slow
    // the needle with every run.
    MoveRate.rateSpeed *= 0.8f;
    GameEvent::addListener(GameEventStr::ReStartGame, engine::Ref<engine::Object>(this),
                           [this] { ReStartGame(); });
}

void ShootBarUI::ReStartGame() {
    gameObject()->SetActive(true);
    // Undoes StopMove, which disables the behaviour.
    SetEnabled(true);
    RandImage();
}

void ShootBarUI::RandImage() {
    engine::SceneObject* bg = shootBG.get();
    if (!bg) return;
    char path[16];
    std::snprintf(path, sizeof path, "ui/tiao%02d", RandomHelper::RangeInt(1, 5));
    SpriteHelper::ChangeTextrue(path, bg->GetComponent<engine::Image>());
}

void ShootBarUI::FixedUpdate() {
    MoveRate.AddRate();
    engine::SceneObject* needle = zhen.get();
    if (!needle) return;
    if (auto* rt = needle->GetComponent<engine::RectTransform>()) {
        engine::Vector2 p = rt->anchoredPosition();
        p.x = zhenMin + (zhenMax - zhenMin) * MoveRate.rateNow;
        rt->SetAnchoredPosition(p);
    }
}

engine::Color ShootBarUI::GetRateColor(float rate) const {
    engine::SceneObject* bg = shootBG.get();
    engine::Image* img = bg ? bg->GetComponent<engine::Image>() : nullptr;
    engine::Texture2D* tex = img && img->sprite ? img->sprite->texture() : nullptr;
    if (!tex) return engine::Color(0, 0, 0, 0);
    // With the default limits, rate 0.5 gives 20 + 930 * 0.5 = 485, the needle's x as well as the
    // column.
    const int x = static_cast<int>(std::floor(zhenMin + (zhenMax - zhenMin) * rate));
    return tex->GetPixel(x, tex->height() / 2);
}

bool ShootBarUI::IsRateColor(const engine::Color& c) const {
    for (const auto& z : crList)
        if (SameColor(z.c, c)) return true;
    return false;
}

engine::Color ShootBarUI::ComputeRateColor(float rate) {
    const engine::Color c = GetRateColor(rate);
    if (IsRateColor(c)) {
        lastColor = c;
        return c;
    }
    return lastColor;
}

float ShootBarUI::getColorRate(const engine::Color& c) const {
    for (const auto& z : crList)
        if (SameColor(z.c, c)) return z.rate;
    return 0.5f;
}

void ShootBarUI::Describe(engine::TypeInfo& info) {
    info.Field("shootBG", &ShootBarUI::shootBG);
    info.Field("zhen", &ShootBarUI::zhen);
    info.Field("zhenMin", &ShootBarUI::zhenMin);
    info.Field("zhenMax", &ShootBarUI::zhenMax);
    info.Field("MoveRate", &ShootBarUI::MoveRate);
    info.Field("crList", &ShootBarUI::crList);
    info.Field("lastcolor", &ShootBarUI::lastcolor);
    info.Field("lastColor", &ShootBarUI::lastColor);
}
