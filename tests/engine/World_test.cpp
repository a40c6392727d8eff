/*
 * Steps a World by hand and checks when components get their lifecycle calls, when scene changes
 * and destructions take effect, and what lookups return in between. Recorder components append
 * strings such as "A.Awake" to the fixture's journal, so call order is checked by comparing lists.
 * Objects are either built detached and handed over through InstallScene, or created directly in
 * the world. Raw pointers are taken before ownership moves away, and Ref handles watch objects
 * that are expected to disappear.
 */
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Time.h"

namespace vorna {
namespace {
using test::MakeObject;
using test::Recorder;
using test::StepFrames;

class WorldTest : public ::testing::Test {
protected:
    // The clock is static, so time stepped by an earlier test would otherwise carry over into this
    // one.
    void SetUp() override { Time::Reset(); }
    World world;
    std::vector<std::string> journal;
};

TEST_F(WorldTest, SceneStartRunsFirstPhaseOfAllBeforeSecondPhaseInSceneOrder) {
    std::vector<std::unique_ptr<GameObject>> roots;
    auto a = MakeObject("A");
    a->AddComponent<Recorder>(&journal);
    auto child = MakeObject("A1");
    child->AddComponent<Recorder>(&journal);
    a->AddChild(std::move(child));
    auto b = MakeObject("B");
    b->AddComponent<Recorder>(&journal);
    roots.push_back(std::move(a));
    roots.push_back(std::move(b));
    world.InstallScene("S", std::move(roots));
    // No Step has run yet: InstallScene itself makes all these calls. Awake and OnEnable run as a
    // pair for each object, parent before child and child before the next root, and Start follows
    // only when the whole scene has had both.
    EXPECT_EQ(journal, (std::vector<std::string>{"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "B.Awake",
                                                 "B.OnEnable", "A.Start", "A1.Start", "B.Start"}));
}

TEST_F(WorldTest, InactiveObjectRunsItsFirstPhaseWhenFirstActivated) {
    std::vector<std::unique_ptr<GameObject>> roots;
    auto a = MakeObject("Hidden");
    // Updates are journaled only on request. They are switched on here so that the empty journal
    // below also proves that no Update ran while hidden.
    a->AddComponent<Recorder>(&journal)->logUpdates = true;
    a->SetActive(false);
    GameObject* hidden = a.get();
    roots.push_back(std::move(a));
    world.InstallScene("S", std::move(roots));
    StepFrames(world, 2);
    EXPECT_TRUE(journal.empty());
    hidden->SetActive(true);
    // SetActive makes both calls before it returns. Start is left for the next Step, where it
    // comes just before the first Update.
    EXPECT_EQ(journal, (std::vector<std::string>{"Hidden.Awake", "Hidden.OnEnable"}));
    world.Step(1.0 / 60);
    EXPECT_EQ(journal, (std::vector<std::string>{"Hidden.Awake", "Hidden.OnEnable", "Hidden.Start", "Hidden.Update"}));
    hidden->SetActive(false);
    hidden->SetActive(true);  // a second activation does not run the first phase again
    EXPECT_EQ(journal.back(), "Hidden.OnEnable");
    // The last entry alone would not show a repeated Awake earlier in the journal, so the entries
    // are counted.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Hidden.Awake"), 1);
}

// Asks for a scene change mid-frame; the rest of the frame must still run.
class Loader : public Component {
public:
    void Update() override {
        // Only the first update asks, so later frames would not request the scene again.
        if (!asked) TheWorld().RequestLoad("Next");
        asked = true;
    }
    bool asked = false;
};

class Counter : public Component {
public:
    void Update() override { ++updates; }
    int updates = 0;
};

TEST_F(WorldTest, SceneChangeHappensAtEndOfFrameAndKeepsSurvivors) {
    // Stands in for real scene data: any name yields one root, so "Next" gives "NextRoot".
    // Returning true reports a successful build.
    world.SetSceneBuilder([](std::string_view name, std::vector<std::unique_ptr<GameObject>>& roots, std::string&) {
        auto o = MakeObject(std::string(name) + "Root");
        roots.push_back(std::move(o));
        return true;
    });
    std::vector<std::unique_ptr<GameObject>> roots;
    auto loader = MakeObject("Loader");
    loader->AddComponent<Loader>();
    auto after = MakeObject("After");
    Counter* counter = after->AddComponent<Counter>();
    auto kept = MakeObject("Kept");
    Recorder* keptRec = kept->AddComponent<Recorder>(&journal);
    auto gone = MakeObject("Gone");
    gone->AddComponent<Recorder>(&journal);
    GameObject* keptObj = kept.get();
    // A Ref tests false once its target is destroyed, which a raw pointer could not tell.
    Ref<GameObject> goneRef(gone.get());
    Ref<Counter> counterRef(counter);
    roots.push_back(std::move(loader));
    roots.push_back(std::move(after));
    roots.push_back(std::move(kept));
    roots.push_back(std::move(gone));
    world.InstallScene("First", std::move(roots));
    world.DontDestroyOnLoad(keptObj);
    // Installing the scene has already journaled the startup calls of both recorders. They are
    // dropped so that the journal holds only what the scene change causes.
    journal.clear();

    // The request made in Loader's Update is carried out before this same Step returns.
    world.Step(1.0 / 60);
    EXPECT_EQ(world.sceneName(), "Next");
    EXPECT_FALSE(counterRef);  // destroyed with its scene, after its update of that frame ran
    EXPECT_FALSE(goneRef);
    // Gone is disabled before it is destroyed. Kept adds no entry at all: it is neither disabled
    // nor started a second time by the move to the new scene.
    EXPECT_EQ(journal, (std::vector<std::string>{"Gone.OnDisable", "Gone.OnDestroy"}));
    ASSERT_EQ(world.keptRoots().size(), 1u);
    EXPECT_EQ(world.keptRoots()[0].get(), keptObj);
    EXPECT_TRUE(keptRec->isActiveAndEnabled());
    EXPECT_NE(world.Find("NextRoot"), nullptr);
    EXPECT_EQ(world.Find("Kept"), keptObj);
}

TEST_F(WorldTest, FailedLoadKeepsTheOpenScene) {
    // A builder that returns false refuses the scene, and the text it leaves in its last argument
    // reaches the caller of LoadScene.
    world.SetSceneBuilder([](std::string_view, std::vector<std::unique_ptr<GameObject>>&, std::string& e) {
        e = "broken";
        return false;
    });
    std::vector<std::unique_ptr<GameObject>> roots;
    roots.push_back(MakeObject("Stay"));
    world.InstallScene("Open", std::move(roots));
    std::string error;
    // Unlike RequestLoad, LoadScene tries the change at once, so the result can be checked without
    // a Step.
    EXPECT_FALSE(world.LoadScene("Missing", &error));
    EXPECT_EQ(error, "broken");
    EXPECT_EQ(world.sceneName(), "Open");
    EXPECT_NE(world.Find("Stay"), nullptr);
}

class Single : public Component {
public:
    // Shared by all instances and longer lived than any world. As a Ref it reads empty after the
    // instance is destroyed instead of dangling.
    static inline Ref<Single> instance;
    // Awake runs in scene order, so the earlier root claims the slot and a later one finds it
    // taken.
    void Awake() override { isInstance = ClaimSingleInstance(this, instance); }
    bool isInstance = false;
};

TEST_F(WorldTest, SecondSingleInstanceDestroysItsOwnObjectAndDestroyedInstanceReadsEmpty) {
    // The static slot outlasts a single test, so anything left from an earlier run is cleared
    // first.
    Single::instance.reset();
    std::vector<std::unique_ptr<GameObject>> roots;
    auto first = MakeObject("First");
    Single* one = first->AddComponent<Single>();
    auto second = MakeObject("Second");
    second->AddComponent<Single>();
    roots.push_back(std::move(first));
    roots.push_back(std::move(second));
    world.InstallScene("S", std::move(roots));
    world.Step(1.0 / 60);
    EXPECT_EQ(Single::instance.get(), one);
    // The second argument includes inactive objects, so null means the object is gone and not just
    // switched off.
    EXPECT_EQ(world.Find("Second", true), nullptr);
    world.Destroy(one->gameObject());
    EXPECT_EQ(Single::instance.get(), one);  // destruction waits for the end of the frame
    world.Step(1.0 / 60);
    EXPECT_FALSE(Single::instance);
}

// Lookups are remembered per object: a component added or destroyed later must show.
TEST_F(WorldTest, ComponentLookupsFollowAddingAndDestroying) {
    GameObject* o = world.CreateObject("Thing");
    EXPECT_EQ(o->GetComponent<Counter>(), nullptr);
    // Both misses are asked for before the component exists. If a miss stayed remembered, the
    // lookups after AddComponent would still return null.
    EXPECT_EQ(o->GetComponent<Component>(), nullptr);
    Counter* counter = o->AddComponent<Counter>();
    EXPECT_EQ(o->GetComponent<Counter>(), counter);
    EXPECT_EQ(o->GetComponent<Component>(), counter) << "found as its base too";
    EXPECT_EQ(static_cast<const GameObject*>(o)->GetComponent<const Counter>(), counter);
    Recorder* recorder = o->AddComponent<Recorder>(&journal);
    EXPECT_EQ(o->GetComponent<Recorder>(), recorder);
    // A lookup by base class gives the first match in the order of adding, so the later Recorder
    // does not replace the Counter.
    EXPECT_EQ(o->GetComponent<Component>(), counter) << "still the first";
    world.Destroy(counter);
    EXPECT_EQ(o->GetComponent<Counter>(), counter) << "until the end of the frame";
    world.Step(1.0 / 60);
    EXPECT_EQ(o->GetComponent<Counter>(), nullptr);
    // With the Counter gone, the base lookup must move on to the next match rather than return the
    // remembered pointer.
    EXPECT_EQ(o->GetComponent<Component>(), recorder);
}

// Whether an object is active in the hierarchy is remembered between changes; every
// change above it, and every move to another parent, must show at once.
TEST_F(WorldTest, ActiveInHierarchyFollowsEveryChangeAbove) {
    GameObject* root = world.CreateObject("Root");
    GameObject* mid = world.CreateObject("Mid", root);
    GameObject* leaf = world.CreateObject("Leaf", mid);
    GameObject* off = world.CreateObject("Off");
    off->SetActive(false);
    // Reading the state here lets it be remembered, so the checks below would catch a stale value.
    EXPECT_TRUE(leaf->activeInHierarchy());
    root->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_FALSE(mid->activeInHierarchy());
    root->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
    // The leaf's own switch is untouched; only the new parent makes it inactive in the hierarchy.
    leaf->SetParent(off);
    EXPECT_FALSE(leaf->activeInHierarchy()) << "moved under an inactive parent";
    leaf->SetParent(nullptr);
    EXPECT_TRUE(leaf->activeInHierarchy()) << "a root of its own";
    leaf->SetParent(mid);
    mid->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    // Switching off a middle object affects what is below it, not its parent.
    EXPECT_TRUE(root->activeInHierarchy());
}

TEST_F(WorldTest, DestroyAfterDelay) {
    GameObject* o = world.CreateObject("Effect");
    Ref<GameObject> ref(o);
    world.Destroy(o, 0.5f);
    // With frames of 1/60 s, 29 frames come to about 0.483 s, short of the delay, and the
    // thirtieth reaches 0.5 s.
    StepFrames(world, 29);
    EXPECT_TRUE(ref);
    StepFrames(world, 1);
    EXPECT_FALSE(ref);
}

TEST_F(WorldTest, FindsByNamePathTagAndClass) {
    std::vector<std::unique_ptr<GameObject>> roots;
    auto canvas = MakeObject("Canvas");
    auto panel = MakeObject("Panel");
    auto ok = MakeObject("Ok");
    ok->tag = "FxPoint";
    ok->AddComponent<Counter>();
    panel->AddChild(std::move(ok));
    auto hidden = MakeObject("Hidden");
    hidden->SetActive(false);
    panel->AddChild(std::move(hidden));
    canvas->AddChild(std::move(panel));
    roots.push_back(std::move(canvas));
    world.InstallScene("S", std::move(roots));
    ASSERT_NE(world.Find("Canvas/Panel/Ok"), nullptr);
    // A bare name is found at any depth, while a name with slashes is followed from the root down.
    EXPECT_EQ(world.Find("Ok"), world.Find("Canvas/Panel/Ok"));
    EXPECT_EQ(world.Find("Hidden"), nullptr);
    EXPECT_NE(world.Find("Hidden", true), nullptr);
    EXPECT_EQ(world.FindWithTag("FxPoint").size(), 1u);
    EXPECT_NE(world.FindObjectOfType<Counter>(), nullptr);
    // A path whose last part is missing gives null, not the deepest object that did match.
    EXPECT_EQ(world.Find("Canvas/Nope"), nullptr);
}

}  // namespace
}  // namespace vorna
