#pragma once
// An animator controller: parameters, clips and layers of states with
// conditional transitions, loaded from a JSON resource of kind "animator":
//
//   { "kind": "animator",
//     "parameters": [ {"name": "AnimationType", "type": "Int", "default": 1}, {"name": "Hit", "type":
//     "Trigger"} ], "clips": [ { "name": "Run", "length": 1, "loop": true,
//                  "curves": [ {"path": "Body", "property": "localPosition",
//                               "keys": [ {"time": 0, "value": [0,0,0]}, {"time": 0.5, "value": [0,1,0]} ]}
//                               ],
//                  "events": [ {"time": 0.25, "functionName": "Step", "intParameter": 1} ] } ],
//     "layers": [ { "name": "Base Layer", "defaultState": "Idle", "weight": 1,
//                   "states": [ {"name": "Idle", "clip": "Run", "speed": 1, "tag": "",
//                                "behaviours": ["SomeStateHook", {"type": "Other", "field": 1}]} ],
//                   "transitions": [ {"from": "Idle", "to": "Run", "hasExitTime": false, "exitTime": 1,
//                                     "duration": 0.1, "offset": 0,
//                                     "conditions": [ {"parameter": "AnimationType", "mode": "Equals",
//                                     "threshold": 2} ]} ],
//                   "anyStateTransitions": [ ...same without "from"... ] } ] }
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/asset.h"

namespace engine {

class StateMachineBehaviour;

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    int nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    int parameterIndex = -1;
    float threshold = 0.0f;
};

struct AnimatorStateTransition {
    int destination = -1;  ///< state index in the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  ///< normalised time of the source state
    float duration = 0.0f;  ///< seconds of cross-fade
    float offset = 0.0f;    ///< normalised start time in the destination
};

struct AnimatorState {
    std::string name;
    std::string tag;
    int nameHash = 0;
    int fullPathHash = 0;
    int tagHash = 0;
    AnimationClip* clip = nullptr;  ///< owned by the controller; null: an empty state
    float speed = 1.0f;
    std::vector<AnimatorStateTransition> transitions;
    /// Prototypes; each animator makes its own instances.
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
};

struct AnimatorControllerLayer {
    std::string name;
    float defaultWeight = 1.0f;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;
    [[nodiscard]] int FindState(const std::string& nameOrPath) const;
    [[nodiscard]] int FindState(int hash) const;
};

class AnimatorController : public Asset {
public:
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;

    /// The controller's clips, in the order they were declared.
    [[nodiscard]] std::vector<AnimationClip*> animationClips() const;
    [[nodiscard]] AnimationClip* FindClip(const std::string& clipName) const;
    [[nodiscard]] int FindParameter(const std::string& paramName) const;
    [[nodiscard]] int FindParameter(int hash) const;
    /// Adds a clip made in code (owned by the controller).
    AnimationClip* AddClip(std::unique_ptr<AnimationClip> clip);

    /// Parses a controller document; null with `error` naming the JSON path when it is malformed.
    static std::unique_ptr<AnimatorController> FromJson(const nlohmann::json& doc, const std::string& name,
                                                        std::string& error);
    static std::unique_ptr<AnimatorController> FromJsonText(const std::string& text, const std::string& name,
                                                            std::string& error);

private:
    std::vector<std::unique_ptr<AnimationClip>> clips_;
};

}  // namespace engine
