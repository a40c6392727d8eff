/*
 * Keeps a fallback card hidden from Awake until a controller calls the static ShowOnLive, which
 * looks the card up in the current world and opens it.
 */
#include "quiz/QuestionUnavailable.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(QuestionUnavailable, Component) {
    t.Field("panel", &QuestionUnavailable::panel).Field("anim", &QuestionUnavailable::anim);
    t.Op("Show", &QuestionUnavailable::Show);
}

// The qualifier is needed because the member Show hides the free function of that name.
void QuestionUnavailable::Awake() { vorna::Show(panel, false); }

void QuestionUnavailable::Show() {
    vorna::Show(panel, true);
    Trigger(anim, "show");
}

bool QuestionUnavailable::shown() const {
    const GameObject* p = panel.get();
    // An inactive parent also counts as not shown.
    return p && p->activeInHierarchy();
}

void QuestionUnavailable::ShowOnLive() {
    World* w = World::current();
    if (auto* card = w ? w->FindObjectOfType<QuestionUnavailable>() : nullptr)
        card->Show();
    else
        Log::Error("No QuestionUnavailable card in scene \"" + (w ? w->sceneName() : std::string()) + "\"");
}

}  // namespace vorna
