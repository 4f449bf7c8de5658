#pragma once
// Sets the text of the UI text on a scene object.
#include <optional>
#include <string>

namespace engine {
class SceneObject;
}

class TextHelper {
public:
    /// Does nothing when no text is given, the object is missing or it carries no UI text.
    static void ChangeText(engine::SceneObject* textObject,
                           const std::optional<std::string>& TextStrToChange);
};
