/*
 * Carries the runner from launch to death. ShootStart turns the upgrade levels into life, speed
 * and jump stock and must run before the distance counters mean anything. Update handles what
 * belongs to frames, the tap and the probe for year markers, while FixedUpdate spends life and
 * moves the body by JumpVector during a jump and by MoveVector otherwise. They share upSign as the
 * vertical direction: 1 rises, -1 sinks, 0 holds the height. Once life is spent the runner sinks
 * to yMin, where MoveVector calls Die, which pays the points and announces the next screen.
 */
#include "game/life_player.h"

#include <fmt/format.h>
#include <cmath>

#include "core/auto_destroy.h"
#include "core/compment_helper.h"
#include "core/resource_helper.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/layer_mask.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/eat_item.h"
#include "game/event_dispacher.h"
#include "game/game_event_str.h"
#include "game/game_model.h"
#include "game/level_info_config.h"
#include "game/level_road_creator.h"
#include "game/player_info.h"
#include "game/run_observer.h"
#include "game/run_sounds.h"
#include "game/v_camera_change.h"
#include "game/year.h"
#include "ui/ui_press.h"

using engine::Vector3;

engine::Ref<LifePlayer> LifePlayer::instance;

namespace {

constexpr const char* kShower = "Level/prefab/Shower";
constexpr const char* kEndMarker = "prefabs/end";
constexpr const char* kDeathSmoke = "fx/SmokeCircleBright";
constexpr const char* kItemEffect = "fx/DestroyIt/res/fx/yingyang";
constexpr const char* kWallEffect = "fx/DestroyIt/res/fx/DefaultLargeParticle";
constexpr const char* kModelPrefix = "prefabs/characters/boy";
constexpr float kShowerAhead = 20.0f;
constexpr float kEffectLifetime = 5.0f;
constexpr float kModelFadeOutLife = 2.0f;

/// An effect instance at a world position, optionally under a parent, with a lifetime.
engine::SceneObject* CreateEffect(const char* path, Vector3 at, engine::Transform* parent) {
    engine::SceneObject* fx = ResourceHelper::LoadRes(path);
    if (!fx) return nullptr;
    if (parent) fx->transform()->SetParent(parent, true);
    // Set after the parent, so that `at` holds as a world position in both cases.
    fx->transform()->SetPosition(at);
    AutoDestroy::SetAutoDestroy(fx, kEffectLifetime);
    return fx;
}

}  // namespace

int LifePlayer::GetSlot() const {
    const float z = transform()->position().z;
    // Floor rounds a position behind the start down to a negative slot, which the next line turns
    // into 0.
    const int n = static_cast<int>(std::floor((z - StartPos.z) / kSlotLength));
    return n < 0 ? 0 : n;
}

int LifePlayer::GetYear() const {
    return GetSlot() / kSlotsPerYear;
}

int LifePlayer::GetMonth() const {
    const int m = GetSlot() % kSlotsPerYear;
    // The remainder starts at 0, so the first slot of a year gives month 0. Slots past the twelfth
    // all count as month 12.
    return m > 12 ? 12 : m;
}

float LifePlayer::GetJumpRate() const {
    const float whole = std::floor(jumpTimeMin + jumpTimePluse);
    if (whole <= 0.0f) return 0.0f;  // a launch stock below one jump would divide by zero
    // Both sides are floored so that the rate moves in whole jumps: 2.6 left of a launch stock of
    // 5.2 gives 2 / 5 = 0.4.
    return std::floor(jumpTime) / whole;
}

// Adds up the entries of the levels reached, and levels past the end of the list repeat the last
// entry: with {1, 2, 3}, level 2 gives 3 and level 5 gives 1 + 2 + 3 + 3 + 3 = 12.
float LifePlayer::GetNumByLevel(int level, const std::vector<float>& list) {
    if (list.empty() || level <= 0) return 0.0f;
    float sum = 0.0f;
    for (int i = 1; i <= level; ++i) {
        const size_t at =
            static_cast<size_t>(i - 1) < list.size() ? static_cast<size_t>(i - 1) : list.size() - 1;
        sum += list[at];
    }
    return sum;
}

void LifePlayer::Awake() {
    instance = engine::Ref<LifePlayer>(this);
    cams = engine::Ref<VCameraChange>(gameObject()->GetComponent<VCameraChange>());
    if (VCameraChange* c = cams.get()) c->ChangeCamera(0);
    // Hidden and still until the belly launches it.
    gameObject()->SetActive(false);
}

void LifePlayer::Start() {
    if (engine::SceneObject* s = ResourceHelper::LoadRes(kShower)) {
        const Vector3 p = transform()->position();
        s->transform()->SetParent(transform(), true);
        s->transform()->SetPosition(Vector3(p.x, p.y, p.z + kShowerAhead));
        // Kept so that Die can hide it.
        shower = engine::Ref<engine::SceneObject>(s);
    }
}

void LifePlayer::ShootStart(float shootRate) {
    // Taken at launch because GetSlot, and with it the year and month, counts from here.
    StartPos = transform()->position();
    // This reports OnModel, so an observer hears of the first model before it hears of the launch.
    CreateType(1);
    int timeLevel = 0, speedLevel = 0, jumpLevel = 0;
    if (PlayerInfo* info = PlayerInfo::instance.get()) {
        timeLevel = info->timeLevel;
        speedLevel = info->speedLevel;
        jumpLevel = info->jumpLevel;
    } else {
        engine::log::Warn("LifePlayer: no progression record; launching without upgrades");
    }
    timePluse = GetNumByLevel(timeLevel, timePerLevel);
    // The launch rate scales base and upgrade time together: a base of 10, an upgrade of 4 and a
    // rate of 0.5 give 7. Speed and jump stock are not scaled.
    liveTime.ResetCoolTime((timePluse + timeMin) * shootRate, 0.0f);
    moveSpeedPluseMax = GetNumByLevel(speedLevel, moveSPeedPerlevel);
    // The speed bonus starts at nothing; MoveVector builds it up step by step to the maximum set
    // above.
    moveSpeedPluse = 0.0f;
    moveSPeed = moveSPeedMin;
    jumpTimePluse = GetNumByLevel(jumpLevel, jumpTimePerLevel);
    jumpTime = jumpTimePluse + jumpTimeMin;
    if (VCameraChange* c = cams.get()) c->ChangeCamera(1);
    // Comes last so that the observer finds the launch values already set.
    if (RunObserver* o = RunObserver::Current()) o->OnLaunch(*this, shootRate);
}

void LifePlayer::Update() {
    YearProbe();
    TryTap();
}

void LifePlayer::YearProbe() {
    static const std::string kYearLayer = "year";
    // The mask limits the ray to the layer of the year markers, so the road or an item underfoot
    // does not stop it.
    const int mask = engine::LayerMask::GetMask(kYearLayer);
    if (!engine::Physics::Raycast(transform()->position(), Vector3(0.0f, -1.0f, 0.0f), hit, kProbeLength,
                                  mask))
        return;
    engine::Collider* col = hit.collider.get();
    if (!col) return;
    col->SetEnabled(false);  // this marker is never counted again
    const year* marker = col->gameObject()->GetComponent<year>();
    LevelInfoConfig* flow = LevelInfoConfig::instance.get();
    // The collider is already off at this point, so a faulty marker warns once and not on every
    // frame the runner spends above it.
    if (!marker || !flow || !flow->levelPrefabs) {
        engine::log::Warn("LifePlayer: year probe hit {} without a year number or catalogue", col->name());
        return;
    }
    const int type = flow->levelPrefabs->GetModelType(marker->yearNum);
    // Years without a model change give -1 and keep the current model.
    if (type >= 0 && type != showingModelType) CreateType(type);
}

void LifePlayer::TryTap() {
    // A tap on a control (the speaker button) is not a jump.
    if (!engine::Input::GetMouseButtonDown(0) || IsPressOnUiControl()) return;
    RunObserver* observer = RunObserver::Current();
    // The stock can be fractional, and a jump needs a whole unit: 0.8 left is refused. Refused
    // taps are still reported, with false.
    if (isJumping || liveTime.IsColdDown() || jumpTime < 1.0f) {
        if (observer) observer->OnTap(*this, false);
        return;
    }
    isJumping = true;
    upSign = 1.0f;
    jumpTime -= 1.0f;
    RunSounds::Play(RunSounds::jump);
    // The observer and the jump bar are told after the stock has gone down, so they read the new
    // value.
    if (observer) observer->OnTap(*this, true);
    GameEvent::send(GameEventStr::flushJumpBarUI);
}

void LifePlayer::FixedUpdate() {
    liveTime.Update(kStepLife);
    // Set again on every step once life is spent, which overrides a rise or a hover and brings the
    // runner down even in the middle of a jump.
    if (liveTime.IsColdDown()) upSign = -1.0f;
    const Vector3 v = isJumping ? JumpVector() : MoveVector();
    // MoveVector may just have called Die, so the flag is tested after the vector is worked out
    // and not before.
    if (dead_) return;
    const Vector3 p = transform()->position();
    transform()->SetPosition(Vector3(p.x + v.x, p.y + v.y, p.z + v.z));
}

Vector3 LifePlayer::MoveVector() {
    const Vector3 p = transform()->position();
    if (p.y <= yMin) {
        Die(p);
        return Vector3::zero();
    }
    if (moveSpeedPluse < moveSpeedPluseMax) {
        moveSpeedPluse += moveSPeedMinuse;
        // Caps the last step: a bonus of 0.09 growing by 0.02 towards 0.1 ends at 0.1, not 0.11.
        if (moveSpeedPluse > moveSpeedPluseMax) moveSpeedPluse = moveSpeedPluseMax;
    }
    if (liveTime.IsColdDown()) {
        // Changes the stored base speed, so the effect compounds over the steps: a factor of 0.9
        // would take 0.1 to 0.09 and then to 0.081. The bonus is left alone, and ShootStart sets
        // the base again.
        moveSPeed *= kSinkSpeedKeep;
        return Vector3(0.0f, -jumpSpeedDOWN, moveSPeed + moveSpeedPluse);
    }
    const float speed = moveSPeed + moveSpeedPluse;
    if (upSign > 0.0f) {
        // The height is tested before the move, so the climb can end above yMax by less than one
        // jumpSpeedUP.
        if (p.y < yMax) return Vector3(0.0f, jumpSpeedUP, speed);
        upSign = 0.0f;
    } else if (upSign < 0.0f) {
        if (p.y > yMin) return Vector3(0.0f, -jumpSpeedDOWN, speed);
        upSign = 0.0f;
    }
    return Vector3(0.0f, 0.0f, speed);
}

Vector3 LifePlayer::JumpVector() {
    const Vector3 p = transform()->position();
    const float speed = moveSPeed + moveSpeedPluse;
    // upSign is still 1 while hovering, so this test must come before the rising branch or the
    // runner would keep climbing. With a count of 3, three level steps follow and the third sets
    // the fall, which begins on the next step.
    if (upSign > 0.0f && jumpWaitFrame > 0) {
        jumpWaitFrame -= 1;
        if (jumpWaitFrame == 0) upSign = -1.0f;
        return Vector3(0.0f, 0.0f, speed);
    }
    if (upSign > 0.0f) {
        if (p.y >= yMax + yJump) jumpWaitFrame = kHoverSteps;
        return Vector3(0.0f, jumpSpeedUP, speed);  // the step that detects the top still rises
    }
    // The jump ends at yMax or less than one jumpSpeedDOWN below it. Clearing isJumping hands
    // movement back to MoveVector and lets the next tap through.
    if (p.y <= yMax) {
        upSign = 0.0f;
        isJumping = false;
        return Vector3(0.0f, 0.0f, speed);
    }
    return upSign < 0.0f ? Vector3(0.0f, -jumpSpeedDOWN, speed) : Vector3(0.0f, 0.0f, speed);
}

void LifePlayer::Die(Vector3 p) {
    if (dead_) return;
    // Set before anything else, so a second call returns at once and the points are paid once.
    dead_ = true;
    if (RunObserver* o = RunObserver::Current()) o->OnDeath(*this);
    SetEnabled(false);
    if (engine::SceneObject* s = shower.get()) s->SetActive(false);

    if (engine::SceneObject* end = ResourceHelper::LoadRes(kEndMarker)) {
        // Hung beside the runner and not under a year root, so that HideAll below does not hide it
        // with the road.
        end->transform()->SetParent(transform()->parent(), true);
        end->transform()->SetPosition(Vector3(p.x, 0.06f, p.z - 0.7f));
    }

    engine::SceneObject* model = modelObj.get();
    Vector3 modelPos = p;
    if (model) {
        engine::Transform* mt = model->transform();
        Vector3 e = mt->localEulerAngles();
        e.x = -90.0f;
        mt->SetLocalEulerAngles(e);
        // World minus local position takes the offset given in CreateType out again, as long as
        // the runner is neither turned nor scaled. At a runner x of 0 and an offset of 0.2, d.x is
        // 0.2 - 0.2 = 0, so models with different offsets end up in the same place.
        const Vector3 d = mt->position() - mt->localPosition();
        mt->SetPosition(Vector3(d.x + 0.08f, 0.1312545f + 0.05f, d.z - 0.27f));
        modelPos = mt->position();
    }
    if (LevelRoadCreator* road = LevelRoadCreator::instance.get()) road->HideAll();
    if (VCameraChange* c = cams.get()) c->ChangeCamera(2);
    if (model)
        if (auto* anim = model->GetComponentInChildren<engine::Animator>()) anim->Play("Dead", 0, 0.0f);
    // Without a model, modelPos is still the runner's position.
    CreateEffect(kDeathSmoke, Vector3(modelPos.x, modelPos.y + 0.3f, modelPos.z), nullptr);
    RunSounds::Play(RunSounds::death);

    if (PlayerInfo* info = PlayerInfo::instance.get()) {
        info->AddGen(getGen());
    } else {
        engine::log::Error("LifePlayer: no progression record; {} gen points not paid", getGen());
    }
    // Both events follow the payment, so that listeners find the new total.
    GameEvent::send(GameEventStr::flushPlayerData);
    GameEvent::send(GameEventStr::ShowNextUI);
}

// The type is written with two digits, so type 3 loads "prefabs/characters/boy03".
void LifePlayer::CreateType(int vType) {
    if (engine::SceneObject* old = modelObj.get()) {
        AutoDestroy::SetAutoDestroy(old, kModelFadeOutLife);
        CompmentHelper::GetOrAddCompment<GameModel>(old)->FadeOut();
        // The old model lives on while it fades, but it is let go here so that modelObj does not
        // point at it if the new one fails to load.
        modelObj.reset();
    }
    // The type is recorded only once its model is there: a type without a template
    // is not reported as shown.
    engine::SceneObject* model = ResourceHelper::LoadRes(fmt::format("{}{:02d}", kModelPrefix, vType));
    if (!model) return;
    model->transform()->SetParent(transform(), false);
    Vector3 offset = Vector3::zero();
    if (PlayerInfo* info = PlayerInfo::instance.get()) {
        // Types count from 1 and the list from 0, so type 2 takes modelOffset[1]. A type outside
        // the list keeps the zero offset.
        if (vType >= 1 && static_cast<size_t>(vType) <= info->modelOffset.size()) {
            offset = info->modelOffset[static_cast<size_t>(vType - 1)];
        } else {
            engine::log::Warn("LifePlayer: no model offset for type {}", vType);
        }
    }
    model->transform()->SetLocalPosition(offset);
    modelObj = engine::Ref<engine::SceneObject>(model);
    CompmentHelper::GetOrAddCompment<GameModel>(model)->FadeIn();
    modelType = vType;
    showingModelType = vType;
    if (RunObserver* o = RunObserver::Current()) o->OnModel(*this, vType);
}

void LifePlayer::EatItem(::EatItem* vitem) {
    // An item of the type already shown changes nothing, which avoids fading the same model out
    // and in.
    if (vitem && vitem->itemType != showingModelType) CreateType(vitem->itemType);
}

void LifePlayer::HandleContact(engine::Collider* other) {
    if (!other || !other->gameObject()) return;
    engine::SceneObject* obj = other->gameObject();
    const Vector3 p = transform()->position();
    if (obj->CompareTag("item")) {
        if (obj->destroyPending()) return;  // already taken through another collider this step
        CreateEffect(kItemEffect, p, transform());
        RunSounds::Play(RunSounds::eat);
        // Not capped at the launch stock, so GetJumpRate can go above 1.
        jumpTime += 1.0f;
        if (RunObserver* o = RunObserver::Current()) o->OnItem(*this);
        GameEvent::send(GameEventStr::flushJumpBarUI);
        // The tagged collider may sit on a child of the pickup, so the parent is destroyed when
        // there is one. Items must therefore not hang directly under a container they share.
        engine::SceneObject* pickup = obj->parent() ? obj->parent() : obj;
        engine::Engine::Get().Destroy(pickup);
    } else if (obj->CompareTag("wall")) {
        if (!other->enabled()) return;  // met once already
        engine::log::Debug("wall={}", obj->name);
        // Marks the wall as met, so further contacts stop at the test above and cost nothing.
        other->SetEnabled(false);
        liveTime.Update(kWallLife);
        // Cuts the bonus only; the base speed stays, and MoveVector builds the bonus up again
        // towards its maximum.
        if (moveSpeedPluse > 0.0f) moveSpeedPluse *= kWallBonusKeep;
        if (RunObserver* o = RunObserver::Current()) o->OnWall(*this, obj->name);
        // Has no parent, so it stays at the point of impact, while the item effect travels with
        // the runner.
        CreateEffect(kWallEffect, Vector3(p.x, p.y, p.z + 0.9f), nullptr);
        RunSounds::Play(RunSounds::wall);
        engine::Engine::Get().Destroy(obj);
    }
}

// Tuning values and the state of the run are both registered; dead_ and the probe's hit are not.
void LifePlayer::Describe(engine::TypeInfo& info) {
    info.Field("modelType", &LifePlayer::modelType);
    info.Field("showingModelType", &LifePlayer::showingModelType);
    info.Field("modelObj", &LifePlayer::modelObj);
    info.Field("timeMin", &LifePlayer::timeMin);
    info.Field("timePerLevel", &LifePlayer::timePerLevel);
    info.Field("timePluse", &LifePlayer::timePluse);
    info.Field("liveTime", &LifePlayer::liveTime);
    info.Field("moveSPeed", &LifePlayer::moveSPeed);
    info.Field("moveSPeedMin", &LifePlayer::moveSPeedMin);
    info.Field("moveSPeedPerlevel", &LifePlayer::moveSPeedPerlevel);
    info.Field("moveSPeedMinuse", &LifePlayer::moveSPeedMinuse);
    info.Field("moveSpeedPluse", &LifePlayer::moveSpeedPluse);
    info.Field("moveSpeedPluseMax", &LifePlayer::moveSpeedPluseMax);
    info.Field("jumpTime", &LifePlayer::jumpTime);
    info.Field("jumpTimeMin", &LifePlayer::jumpTimeMin);
    info.Field("jumpTimePerLevel", &LifePlayer::jumpTimePerLevel);
    info.Field("jumpTimePluse", &LifePlayer::jumpTimePluse);
    info.Field("yJump", &LifePlayer::yJump);
    info.Field("yMax", &LifePlayer::yMax);
    info.Field("yMin", &LifePlayer::yMin);
    info.Field("jumpSpeedUP", &LifePlayer::jumpSpeedUP);
    info.Field("jumpSpeedDOWN", &LifePlayer::jumpSpeedDOWN);
    info.Field("upSign", &LifePlayer::upSign);
    info.Field("isJumping", &LifePlayer::isJumping);
    info.Field("cams", &LifePlayer::cams);
    info.Field("shower", &LifePlayer::shower);
    info.Field("gainExp", &LifePlayer::gainExp);
    info.Field("gainExpPerMonth", &LifePlayer::gainExpPerMonth);
    info.Field("StartPos", &LifePlayer::StartPos);
    info.Field("jumpWaitFrame", &LifePlayer::jumpWaitFrame);
}
