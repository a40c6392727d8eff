// Stands in for the advertising controller while the game has none: a component of that
// class name that counts what it is asked to show. Installed only when the class is free.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace vorna::test {

class AdsProbe : public Component {
public:
    static inline int interstitials = 0;
    static inline int rewarded = 0;

    static const TypeInfo* Info() {
        static TypeInfo info = [] {
            TypeInfo t;
            t.name = "AppodealManager";
            t.operations.push_back({"ShowInterstitial", OperationArg::Kind::None,
                                    [](Component&, const OperationArg&) { ++interstitials; }});
            t.operations.push_back(
                {"ShowRewarded", OperationArg::Kind::None, [](Component&, const OperationArg&) { ++rewarded; }});
            t.operations.push_back({"HideBanner", OperationArg::Kind::None, [](Component&, const OperationArg&) {}});
            return t;
        }();
        return &info;
    }
    const TypeInfo* Type() const override { return Info(); }

    // Puts a probe in the open scene; false when the real controller exists in this build.
    static bool Install(World& world) {
        static const bool ours = [] {
            if (TypeRegistry::Get().Find("AppodealManager")) return false;
            TypeRegistry::Get().Add(Info());
            return true;
        }();
        if (!ours) return false;
        interstitials = rewarded = 0;
        world.CreateObject("AdsProbe")->AddComponent<AdsProbe>();
        return true;
    }
};

}  // namespace vorna::test
