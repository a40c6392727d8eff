// The card a quiz scene shows instead of a question it could not prepare (data that yields
// no question, a missing table): nothing can be answered or charged, and its one control
// leads back to the menu. Every quiz scene holds one (prefab "QuestionUnavailable").
#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/TypeRegistry.h"

namespace vorna {

class QuestionUnavailable : public Component {
    VORNA_COMPONENT(QuestionUnavailable)
public:
    Ref<GameObject> panel;
    Ref<Animator> anim;

    void Awake() override;
    void Show();
    bool shown() const;

    // The question controller of the open scene gave up: show the scene's card (logged
    // as an error when the scene has none).
    static void ShowOnLive();
};

}  // namespace vorna
