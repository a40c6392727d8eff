// A minimal SDL program for the window benchmark: it opens the window the game opens and
// clears it every frame ("minimal"), or also draws one small picture and one triangle through
// the game's blending ("drawing"), which pages in the driver's shader compiler. It links SDL
// alone, so the game's gap over it includes what loading the game's other libraries costs.
#include <SDL2/SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "../ChildReport.h"

using namespace vorna::bench;

int main() {
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* w = SDL_CreateWindow("Vorna", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ChildWidth(),
                                     ChildWidth() * 16 / 9, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!w || !r) return 2;
    const bool drawing =
        std::getenv("VORNA_BENCH_CHILD") && std::strcmp(std::getenv("VORNA_BENCH_CHILD"), "drawing") == 0;
    const SDL_BlendMode pm =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
    std::vector<std::uint32_t> px(64 * 64, 0xFF8040C0u);
    SDL_UpdateTexture(t, nullptr, px.data(), 64 * 4);
    SDL_SetTextureBlendMode(t, pm);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    const SDL_Vertex tri[3] = {{{10, 10}, {255, 255, 255, 255}, {0, 0}},
                               {{200, 10}, {255, 255, 255, 255}, {1, 0}},
                               {{10, 200}, {200, 200, 200, 200}, {0, 1}}};
    ReportLater(drawing ? "drawing" : "minimal");
    for (bool run = true; run;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) run = false;
        SDL_SetRenderDrawColor(r, 12, 12, 16, 255);
        SDL_RenderClear(r);
        if (drawing) {
            SDL_SetRenderDrawBlendMode(r, pm);
            SDL_RenderGeometry(r, t, tri, 3, nullptr, 0);
            SDL_RenderGeometry(r, nullptr, tri, 3, nullptr, 0);
        }
        SDL_RenderPresent(r);
        SDL_Delay(16);
    }
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
