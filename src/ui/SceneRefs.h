// The small steps controllers take on objects their scene set up, each doing nothing when
// the scene left that reference empty.
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"

namespace vorna {

inline void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->SetActive(shown);
}

inline void Trigger(const Ref<Animator>& animator, const std::string& trigger) {
    if (Animator* a = animator.get()) a->SetTrigger(trigger);
}

inline void SetText(const Ref<Text>& text, const std::string& value) {
    if (Text* t = text.get()) t->text = value;
}

}  // namespace vorna
