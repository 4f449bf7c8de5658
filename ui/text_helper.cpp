/*
 * Writes a string into an object's Text component; an empty string clears the text, while an
 * absent one leaves it alone.
 */
#include "ui/text_helper.h"

#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"

void TextHelper::ChangeText(engine::SceneObject* textObject,
                            const std::optional<std::string>& TextStrToChange) {
    if (!TextStrToChange || !textObject) return;
    if (auto* text = textObject->GetComponent<engine::Text>()) text->text = *TextStrToChange;
}
