// Collection cards: the car in a framed window, the frame telling the rarity:
// 0-11 common (steel), 12-23 rare (violet), 24-35 legendary (gold).
#include <algorithm>
#include <cmath>

#include "Families.h"
#include "Hash.h"
#include "Output.h"

namespace gen {

namespace {

constexpr int kW = 600, kH = 400, kCards = 36;
constexpr float kInset = 18;
// The frame takes 18 pixels on each side, so the window is 564 by 364.
constexpr int kWinW = kW - 2 * static_cast<int>(kInset), kWinH = kH - 2 * static_cast<int>(kInset);
// Measured from the window's top edge, not the card's: Card adds kInset, which puts the wheels at
// y 308 of the card.
constexpr float kWinGround = 290;

enum class Rarity { Common, Rare, Legendary };

Rarity RarityOf(int card) { return card < 12 ? Rarity::Common : card < 24 ? Rarity::Rare : Rarity::Legendary; }

Canvas Card(int card, const CarFacts& facts) {
    Rarity rarity = RarityOf(card);
    // One stream serves the whole card, so the order of draws matters: backdrop, slice of the
    // scene, then the sparks of a legendary card. A draw added earlier changes everything after
    // it.
    Rng rng(facts.seed ^ 0xCA4Dull);
    Canvas c(kW, kH);
    Color hi, lo;
    switch (rarity) {
        case Rarity::Common:
            hi = Hex(0x8FA9C0), lo = Hex(0x34495E);
            break;
        case Rarity::Rare:
            hi = Hex(0xC390E0), lo = Hex(0x4A235A);
            break;
        case Rarity::Legendary:
            hi = Hex(0xFFE79A), lo = Hex(0xA8720A);
            break;
    }
    Path outer;
    outer.RoundRect(0, 0, kW, kH, 28);
    c.Fill(outer, Paint::Linear({0, 0}, {kW, kH}, {{0.0f, hi}, {0.5f, lo}, {0.75f, Mix(hi, lo, 0.3f)}, {1.0f, lo}}));

    // The window: a backdrop drawn for the card size, then the car.
    int variant = rng.Below(BackdropCount());
    Canvas scene = Backdrop(variant, kWinW, kWinH, kWinGround, rng.Next());
    Canvas placed(kW, kH);
    {
        // Copy the window-sized backdrop into place.
        Path all;
        all.Rect(kInset, kInset, kWinW, kWinH);
        placed.Fill(all, Paint::Func([&scene](float x, float y) {
                        // Card coordinates become window coordinates by taking off the inset. The
                        // clamp keeps border pixels readable: x = 582 gives 564, one past the last
                        // column, and is pulled back to 563.
                        int sx = std::clamp(static_cast<int>(x - kInset), 0, kWinW - 1),
                            sy = std::clamp(static_cast<int>(y - kInset), 0, kWinH - 1);
                        return scene.Get(sx, sy);
                    }));
    }
    if (rarity != Rarity::Common) {
        Color glow = rarity == Rarity::Rare ? Hex(0xD9A6FF) : Hex(0xFFE08A);
        Vec2 centre{kW * 0.5f, kInset + kWinGround - 90};
        placed.FillAll(
            Paint::Radial(centre, 300, {{0.0f, WithAlpha(glow, 0.55f)}, {1.0f, WithAlpha(glow, 0.0f)}}, 0.7f));
        if (rarity == Rarity::Legendary) {
            Path rays;
            for (int i = 0; i < 18; ++i) {
                float a = 2 * kPi * static_cast<float>(i) / 18.0f;
                Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
                // Each ray is a triangle 120 wide at distance 500, about 14 degrees, and they
                // start 20 degrees apart, so gaps of about 6 degrees stay between them.
                rays.Polygon({centre, centre + d * 500 + n * 60, centre + d * 500 - n * 60});
            }
            placed.Fill(
                rays, Paint::Radial(centre, 420, {{0.0f, WithAlpha(kWhite, 0.35f)}, {1.0f, WithAlpha(kWhite, 0.0f)}}));
        }
    }
    CarPlacement where;
    where.cx = kW * 0.5f;
    where.groundY = kInset + kWinGround;
    where.maxLength = 470;
    where.maxHeight = 190;
    where.maxPixelsPerMeter = 120;
    DrawCarShadow(placed, facts, where, 0.8f);
    Canvas car(kW, kH);
    DrawCar(car, facts, where);
    placed.Composite(car);
    if (rarity == Rarity::Legendary) {
        Path sparks;
        for (int i = 0; i < 14; ++i) {
            // The limit of 0.55 of the card height keeps the sparks at y 40 to 220, above the
            // wheels.
            float x = rng.Range(40, kW - 40), y = rng.Range(40, kH * 0.55f), r = rng.Range(5, 12);
            sparks.Star(x, y, r, r * 0.2f, 4);
        }
        placed.Fill(sparks, WithAlpha(kWhite, 0.9f));
    }
    // Scene, glow and car were drawn without regard to the rounded window; this mask trims them
    // all at once when they are copied onto the frame.
    Mask window = c.MakeMask(Path().RoundRect(kInset, kInset, kWinW, kWinH, 18));
    c.FillAll(Paint::Func([&placed](float x, float y) { return placed.Get(static_cast<int>(x), static_cast<int>(y)); }),
              1.0f, &window);
    // A thin dark line round the window, then the rarity gems on the frame.
    c.Fill(Path()
               .RoundRect(kInset, kInset, kWinW, kWinH, 18)
               .RoundRect(kInset + 2, kInset + 2, kWinW - 4, kWinH - 4, 16, true),
           WithAlpha(kBlack, 0.45f));
    int gems = rarity == Rarity::Common ? 1 : rarity == Rarity::Rare ? 2 : 3;
    for (int g = 0; g < gems; ++g) {
        // Centres the row whatever its length: three gems stand at x 274, 300 and 326, a single
        // one at 300. The y of 391 is the middle of the lower frame strip.
        float x = kW * 0.5f + (static_cast<float>(g) - static_cast<float>(gems - 1) * 0.5f) * 26,
              y = kH - kInset * 0.5f;
        Path gem;
        gem.Polygon({{x, y - 8}, {x + 7, y}, {x, y + 8}, {x - 7, y}});
        c.Fill(gem, Lighten(hi, 0.5f));
    }
    // Gloss across the upper half of the card.
    Mask cardMask = c.MakeMask(outer);
    // The slanted sheen starts at the card's square corners, so the mask of the outer shape is
    // needed to keep it off the transparent rounded ones.
    c.Fill(Path().Polygon({{0, 0}, {kW * 0.55f, 0}, {kW * 0.3f, kH}, {0, kH}}), WithAlpha(kWhite, 1.0f), 0.06f,
           &cardMask);
    return c;
}

}  // namespace

void AddCollectionJobs(Jobs& jobs, const Tables& tables) {
    // Size and ground must stay the same as in Card's call to Backdrop, or the backdrops prepared
    // here are not the ones the jobs ask for.
    PrepareBackdrops(kWinW, kWinH, kWinGround);
    for (int card = 0; card < kCards; ++card) {
        CarFacts facts;
        const NamedRow* row = nullptr;
        for (const auto& r : tables.cards) {
            // There is no early exit, so of several rows with the same id the last one counts.
            if (r.id == card) row = &r;
        }
        if (row) {
            facts = FactsForName(tables, row->name, row->year, 0, "card:" + std::to_string(card) + ":");
        } else {
            // A card without a row gets a car made up from its number alone, so it comes out the
            // same on every run. Power is set before the body, because GuessBody has no name to go
            // by here.
            facts.seed = Mix64(uint64_t{0xCA4D0000} + static_cast<uint64_t>(card));
            Rng rng(facts.seed);
            facts.year = 1955 + rng.Below(68);
            facts.hp = 150 + rng.Below(600);
            facts.body = GuessBody("", facts.hp, facts.seed);
        }
        // This overrules the guess just made, while a car named in the table keeps its own body.
        if (RarityOf(card) == Rarity::Legendary && !row) facts.body = Body::Supercar;
        // Card number and facts are captured by value, since both are gone from this loop by the
        // time the job runs.
        jobs.push_back({"images/collection_cars/" + std::to_string(card) + ".png",
                        [card, facts](const std::string& full) { return WritePng(full, Card(card, facts), true); }, 4});
    }
}

}  // namespace gen
