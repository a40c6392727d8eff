/*
 * Checks how effects are spawned from a template and how particle bursts live and die. The fixture
 * builds one canvas whose turned and scaled panel holds an inactive template and a marker, and
 * installs it in a world; the tests copy or spawn objects, step the world where time matters and
 * look at what the copies carry, where they are and whether they still exist. The cloner set on
 * Effects outlives a test, so it is cleared before and after each one.
 */
#include "engine/anim/Effects.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

namespace vorna {
namespace {

constexpr double kDt = 0.05;

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the random parts of a burst repeat from run to run.
        Random::Seed(7);
        Effects::SetCloner(nullptr);
        // A canvas with a turned, scaled panel holding an inactive spark template and a
        // marker the effect is to appear at.
        auto canvas = std::make_unique<GameObject>("Canvas");
        canvas->AddComponent<Canvas>();
        auto panel = std::make_unique<GameObject>("Panel");
        panel->rect().anchoredPosition = {-200, 300};
        panel->rect().sizeDelta = {600, 400};
        // The turn and the factor of 2 make world and local offsets differ, so a copy placed
        // without converting between them would miss the marker.
        panel->rect().localEulerAngles = {0, 0, 30};
        panel->rect().localScale = {2, 2, 1};
        auto fx = std::make_unique<GameObject>("fx_sparks");
        fx->SetActive(false);
        fx->rect().sizeDelta = {50, 50};
        fx->AddComponent<Image>()->color = {1, 0, 0, 1};
        auto* burst = fx->AddComponent<ParticleBurst>();
        burst->count = 5;
        auto label = std::make_unique<GameObject>("Label");
        label->AddComponent<Text>()->text = "+10";
        fx->AddChild(std::move(label));
        auto point = std::make_unique<GameObject>("fx_point");
        point->rect().anchoredPosition = {120, -40};
        // These plain pointers stay valid when the tree is moved into the world, because only the
        // owning unique_ptrs move, not the objects.
        templ = panel->AddChild(std::move(fx));
        marker = panel->AddChild(std::move(point));
        canvas->AddChild(std::move(panel));
        std::vector<std::unique_ptr<GameObject>> roots;
        roots.push_back(std::move(canvas));
        world.InstallScene("T", std::move(roots));
    }
    // One test's cloner captures a local counter by reference; it must not be left set once that
    // test has ended.
    void TearDown() override { Effects::SetCloner(nullptr); }
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5); i < n; ++i) world.Step(kDt);
    }

    World world;
    GameObject* templ = nullptr;
    GameObject* marker = nullptr;
};

void ExpectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-2);
    EXPECT_NEAR(a.y, b.y, 1e-2);
}

TEST_F(EffectsTest, CopyIsPlacedAtAWorldPointBesideItsTemplateAndRemovedAfterItsLifetime) {
    const Vec2 at = Effects::WorldPosition(*marker);
    GameObject* copy = Effects::Spawn(*templ, at, 2.f, Vec3{0, 180, 0});
    ASSERT_NE(copy, nullptr);
    // Held through a Ref, which reads false once the object is destroyed, while `copy` itself
    // would dangle.
    Ref<GameObject> ref(copy);
    EXPECT_EQ(copy->parent(), templ->parent());  // drawn in the template's canvas
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_FALSE(templ->activeSelf());
    ExpectNear(Effects::WorldPosition(*copy), at);
    EXPECT_EQ(copy->rect().localEulerAngles, (Vec3{0, 180, 0}));
    EXPECT_EQ(copy->GetComponent<Image>()->color, (Color{1, 0, 0, 1}));
    ASSERT_NE(copy->FindChild("Label"), nullptr);
    EXPECT_EQ(copy->FindChild("Label")->GetComponent<Text>()->text, "+10");

    // 1.9 s is inside the 2 s lifetime; the next 0.15 s brings it to 2.05 and the copy must be
    // gone.
    Run(1.9);
    EXPECT_TRUE(ref);
    Run(0.15);
    EXPECT_FALSE(ref);
    EXPECT_NE(world.Find("Canvas/Panel/fx_sparks", true), nullptr);  // the template stays
}

TEST_F(EffectsTest, CopyGoesUnderAGivenParentKeepingItsWorldPoint) {
    const Vec2 at{700, 1500};
    GameObject* holder = world.CreateObject("fxGear", world.Find("Canvas"));
    holder->rect().anchoredPosition = {-300, 10};
    holder->rect().localScale = {0.5f, 0.5f, 1};
    GameObject* copy = Effects::Spawn(*templ, at, 1.f, {}, holder);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), holder);
    ExpectNear(Effects::WorldPosition(*copy), at);

    // By local position, and as a root.
    GameObject* local = Effects::Spawn(*templ, holder, Vec2{40, -20}, 1.f);
    EXPECT_EQ(local->parent(), holder);
    EXPECT_FLOAT_EQ(local->rect().localPosition().x, 40);
    EXPECT_FLOAT_EQ(local->rect().localPosition().y, -20);
    GameObject* root = Effects::Spawn(*templ, nullptr, Vec2{0, 0}, -1);
    EXPECT_EQ(root->parent(), nullptr);
    // Local 0, 0 without a parent lies at half the reference size, so root positions are measured
    // from the centre.
    ExpectNear(Effects::WorldPosition(*root), RectTransform::kReferenceSize * 0.5f);
    // Outlasts the two 1 s copies. The path below names a root, so the template under Panel cannot
    // be what is found.
    Run(2);
    EXPECT_NE(world.Find("fx_sparks"), nullptr);  // a negative lifetime keeps it
}

TEST_F(EffectsTest, TheLoadersClonerIsUsedAndTheKnownCopyIsTheFallback) {
    int asked = 0;
    Effects::SetCloner([&](const GameObject& t) -> std::unique_ptr<GameObject> {
        ++asked;
        if (t.name != "fx_sparks") return nullptr;  // e.g. built in code, no data to copy
        auto o = std::make_unique<GameObject>("from data");
        o->AddComponent<Image>();
        return o;
    });
    GameObject* a = Effects::Spawn(*templ, {0, 0}, 1.f);
    EXPECT_EQ(a->name, "from data");
    GameObject* b = Effects::Spawn(*marker, {0, 0}, 1.f);
    EXPECT_EQ(b->name, "fx_point");
    // Asked for both spawns; the null answer for the marker leads to a copy made by Effects
    // instead of a failed spawn.
    EXPECT_EQ(asked, 2);
}

TEST_F(EffectsTest, KnownCopyCarriesLayoutComponentsAndAnimatorButNotLiveSparks) {
    auto built = std::make_unique<GameObject>("Src");
    built->rect().sizeDelta = {33, 44};
    built->rect().pivot = {0, 1};
    auto* img = built->AddComponent<Image>();
    img->fillAmount = 0.25f;
    img->raycastTarget = false;
    built->AddComponent<CanvasGroup>()->alpha = 0.5f;
    built->AddComponent<Text>()->SetEnabled(false);
    built->AddComponent<Animator>()->states.push_back({});
    built->GetComponent<Animator>()->states.back().name = "only";
    built->AddComponent<ParticleBurst>()->count = 3;
    // Adopting it into the world makes the burst start at once, giving the 3 children counted
    // below.
    GameObject* src = world.Adopt(std::move(built), world.Find("Canvas"));
    // Live, so its sparks are children now.
    ASSERT_EQ(src->children().size(), 3u);

    auto copy = Effects::CopyKnown(*src);
    EXPECT_EQ(copy->rect().sizeDelta, (Vec2{33, 44}));
    EXPECT_EQ(copy->rect().pivot, (Vec2{0, 1}));
    EXPECT_FLOAT_EQ(copy->GetComponent<Image>()->fillAmount, 0.25f);
    EXPECT_FALSE(copy->GetComponent<Image>()->raycastTarget);
    EXPECT_FLOAT_EQ(copy->GetComponent<CanvasGroup>()->alpha, 0.5f);
    EXPECT_FALSE(copy->GetComponent<Text>()->enabled());
    ASSERT_NE(copy->GetComponent<Animator>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Animator>()->states.at(0).name, "only");
    EXPECT_EQ(copy->GetComponent<ParticleBurst>()->count, 3);
    EXPECT_TRUE(copy->children().empty());
}

TEST_F(EffectsTest, ParticlesFlyFadeShrinkAndVanish) {
    GameObject* copy = Effects::Spawn(*templ, {540, 960}, 5.f);
    auto* burst = copy->GetComponent<ParticleBurst>();
    ASSERT_EQ(burst->liveParticles(), 5);
    std::vector<GameObject*> sparks = burst->particleObjects();
    // The plain pointers are used just while the sparks live; after they vanish only the refs may
    // be read.
    std::vector<Ref<GameObject>> refs(sparks.begin(), sparks.end());
    for (GameObject* s : sparks) {
        EXPECT_EQ(s->parent(), copy);
        auto* img = s->GetComponent<Image>();
        ASSERT_NE(img, nullptr);
        EXPECT_FALSE(img->raycastTarget);
        EXPECT_FLOAT_EQ(img->color.a, 1);
    }
    // They are drawn: the interface walk meets them.
    int drawn = 0;
    for (auto& n : UiTree::Build(world))
        if (burst->IsParticle(n.object)) ++drawn;
    EXPECT_EQ(drawn, 5);

    Run(0.3);
    for (GameObject* s : sparks) {
        EXPECT_LT(s->GetComponent<Image>()->color.a, 0.9f);
        EXPECT_LT(s->rect().localScale.x, 1);
        EXPECT_NE(s->rect().anchoredPosition, (Vec2{0, 0}));
    }
    // That makes 1.5 s in all, while the copy lives for 5, so the sparks end by their own
    // lifetimes and not with their parent.
    Run(1.2);  // every life is at most lifetime + jitter
    for (auto& r : refs) EXPECT_FALSE(r);
    EXPECT_EQ(burst->liveParticles(), 0);

    // Enabled again, it bursts again.
    copy->SetActive(false);
    copy->SetActive(true);
    EXPECT_EQ(burst->liveParticles(), 5);
}

TEST_F(EffectsTest, ParticlesFallUnderGravity) {
    // Set on the template before Spawn, because the copy takes its settings from there. With no
    // spread the spark goes straight up, which is why x must stay at 0.
    auto* burst = templ->GetComponent<ParticleBurst>();
    burst->spread = 0;
    burst->direction = 90;
    burst->speed = {400, 400};
    burst->gravity = {0, -4000};
    burst->lifetime = 2;
    burst->lifetimeJitter = 0;
    GameObject* copy = Effects::Spawn(*templ, {540, 960}, 5.f);
    GameObject* spark = copy->GetComponent<ParticleBurst>()->particleObjects().at(0);
    Run(0.05);
    const float rising = spark->rect().anchoredPosition.y;
    EXPECT_GT(rising, 0);
    // Constant acceleration puts the spark near 15 after 0.05 s (20 up, 5 lost) and near -385
    // after 0.55 s (220 up, 605 lost), so the fall is far beyond rounding.
    Run(0.5);
    EXPECT_LT(spark->rect().anchoredPosition.y, rising);
    EXPECT_NEAR(spark->rect().anchoredPosition.x, 0, 1e-3);
}

}  // namespace
}  // namespace vorna
