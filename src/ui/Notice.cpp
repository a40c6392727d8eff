/*
 * Say fills and shows the panel, then schedules Hide; a refused scene load takes the same path.
 */
#include "ui/Notice.h"

#include "engine/core/Log.h"
#include "engine/locale/Localization.h"
#include "engine/scene/World.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(Notice, Component) {
    t.Field("panel", &Notice::panel).Field("text", &Notice::text).Field("seconds", &Notice::seconds);
    t.Op("Hide", &Notice::Hide);
}

void Notice::Awake() { Show(panel, false); }

void Notice::OnSceneLoadRefused(const std::string& /*scene*/) { Say(kScreenRefused); }

void Notice::Say(const std::string& phrase) {
    SetText(text, Localization::Get(phrase));
    Show(panel, true);
    // Without this, the timer of an earlier message would cut the new one short.
    if (hide_) StopSequence(hide_);
    hide_ = Invoke(
        [this] {
            // Cleared first, so a later Say does not try to stop a sequence that has already run.
            hide_ = 0;
            Hide();
        },
        seconds);
}

void Notice::Hide() { Show(panel, false); }

void Notice::SayOnLive(const std::string& phrase) {
    World* w = World::current();
    if (Notice* n = w ? w->FindObjectOfType<Notice>() : nullptr)
        n->Say(phrase);
    else
        Log::Warning("No notice in this scene for \"" + phrase + "\"");
}

}  // namespace vorna
