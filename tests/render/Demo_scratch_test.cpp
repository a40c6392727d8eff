/*
 * Draws one scene that holds many drawing features at once and saves it as pictures to be looked
 * at by eye. Small pixel functions make the sprites, which are placed with plain colours and texts
 * on the 1080 x 1920 canvas; the scene is then installed and rendered at two sizes. Only the
 * writing of the files is asserted, so a picture that looks wrong does not fail the test. The file
 * names are fixed, so each run replaces the pictures of the last.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "fixtures/render/SceneKit.h"
#include "engine/ui/Selectable.h"
using namespace vorna;
using namespace vorna::scenekit;
TEST(Demo, Write) {
    Scene s;
    auto grad = MakeSprite("bg", 270, 480, [](int x, int y) { return Rgba{x * 255 / 270, 40, y * 255 / 480, 255}; });
    auto checker = MakeSprite("ck", 64, 64, [](int x, int y) { return ((x / 8 + y / 8) % 2) ? Rgba{255, 255, 255, 255} : Rgba{200, 30, 30, 255}; });
    // The edge is softened through alpha alone: opaque up to radius 60, clear from 62, and at 61
    // it is (62 - 61) * 127 = 127. The colour stays white throughout, so a tint applies evenly.
    auto circle = MakeSprite("ci", 128, 128, [](int x, int y) { float dx = float(x) - 63.5f, dy = float(y) - 63.5f; float d = std::sqrt(dx*dx+dy*dy); int a = d < 60 ? 255 : (d < 62 ? int((62-d)*127) : 0); return Rgba{255, 255, 255, a}; });
    auto halves = MakeSprite("hv", 64, 32, [](int x, int) { return x < 32 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255}; });
    Image* bg = s.AddImage("bg", {540, 960}, {1080, 1920}, Color::White()); bg->sprite = grad;
    Image* a = s.AddImage("tint", {200, 1700}, {300, 200}, Color(1, 0.5f, 0, 1)); a->cornerRadius = 40;
    Image* h = s.AddImage("hfill", {600, 1700}, {400, 80}, Color(0, 1, 0, 1)); h->filled = true; h->fillAmount = 0.5f;
    Image* r = s.AddImage("radial", {900, 1700}, {250, 250}, Color(1, 1, 0, 1)); r->sprite = circle; r->filled = true; r->fillMethod = FillMethod::Radial360; r->fillAmount = 0.7f;
    Image* rot = s.AddImage("rot", {250, 1300}, {300, 300}, Color::White()); rot->sprite = checker; rot->gameObject()->rect().localEulerAngles = {0, 0, 30};
    // A half turn about y mirrors the picture, which puts blue on the left; the unturned copy just
    // below is there to compare.
    Image* mir = s.AddImage("mir", {700, 1350}, {256, 128}, Color::White()); mir->sprite = halves; mir->gameObject()->rect().localEulerAngles = {0, 180, 0};
    Image* mir2 = s.AddImage("mir2", {700, 1200}, {256, 128}, Color::White()); mir2->sprite = halves;
    Image* m = s.AddImage("mask", {300, 800}, {400, 400}, Color::White()); m->sprite = circle; m->gameObject()->AddComponent<Mask>();
    // Centred on the mask and 600 wide against its 400, so 100 units on each side have to be cut
    // off, along with whatever lies outside the circle.
    Image* inner = s.AddImage("inner", {0, 0}, {600, 300}, Color::White(), m->gameObject()); inner->sprite = checker;
    Text* t1 = s.AddText("en", {760, 900}, {560, 300}, "Which car is faster? A quick brown fox jumps over the lazy dog", 52);
    t1->color = Color(1, 1, 1, 1); t1->outline = Color(0, 0, 0, 1);
    Text* t2 = s.AddText("ru", {540, 500}, {1000, 150}, "Какой автомобиль быстрее? Съешь ещё этих мягких булок", 48); t2->bold = true;
    Text* t3 = s.AddText("ja", {540, 300}, {900, 200}, "この車のメーカーはどこですか？日本語の文章を折り返して表示します。", 56);
    t3->alignment = TextAlign::UpperLeft; t3->color = Color(1, 0.9f, 0.3f, 1);
    Text* t4 = s.AddText("fit", {540, 120}, {600, 80}, "Best fit shrinks this long sentence to fit", 80); t4->bestFit = true; t4->minSize = 10; t4->wrap = false;
    s.Install();
    auto fb = s.Render(1080, 1920);
    std::string err;
    ASSERT_TRUE(Renderer::SavePng(fb, "/tmp/demo_1080.png", &err)) << err;
    // The height limits the scale here, 900 / 1920 = 0.469, so the canvas is about 506 pixels wide
    // with bars of about 147 at each side.
    auto fb2 = s.Render(800, 900);
    ASSERT_TRUE(Renderer::SavePng(fb2, "/tmp/demo_wide.png", &err)) << err;
}
