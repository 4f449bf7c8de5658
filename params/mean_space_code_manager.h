#pragma once
// Hands out meaning-space codes by name, from 1 upwards; codes are never
// reused while the process runs, and the manager outlives scene changes.
#include <string>
#include <unordered_map>

#include "engine/core/component.h"

class MeanSpaceCodeManager : public engine::Behaviour {
public:
    std::unordered_map<std::string, int> meanSpaceCodeData;
    int meanCodeNext = 1;

    /// The manager; on first use a scene object carrying it is created.
    static MeanSpaceCodeManager* instance();

    /// The name's code, handing out the next one when the name is new.
    int RegisterMeanSpaceCode(const std::string& meanName);
    /// The name's code, or -1 when it is not registered.
    [[nodiscard]] int GetMeanSpaceCode(const std::string& meanName) const;
    static int RegisterSpaceCode(const std::string& meanName) {
        return instance()->RegisterMeanSpaceCode(meanName);
    }
    static int GetSpaceCode(const std::string& meanName) { return instance()->GetMeanSpaceCode(meanName); }

    void Start() override;
    static void Describe(engine::TypeInfo& info);

private:
    static inline engine::Ref<MeanSpaceCodeManager> _instance;
};
