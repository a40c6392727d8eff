// Laying out a wrapped paragraph, as a popup's text is laid out once per change: the line
// breaks come from ICU's rules; the unwrapped run shows what the rest of the layout costs.
#include <benchmark/benchmark.h>

#include "engine/render/TextLayout.h"

namespace vorna {
namespace {

const std::u32string kJapanese =
    U"車に関する問題に答えてコインを集め、レベルを上げよう。不正解のたびに燃料が1つ減ります。";
const std::u32string kGerman =
    U"Beantworte Fragen zu Autos, sammle Münzen und steige Level für Level auf. Jede falsche Antwort kostet "
    U"eine Einheit Kraftstoff.";

void LayOut(benchmark::State& state, const std::u32string& text, bool wrap) {
    FontLibrary fonts;
    TextStyle st;
    st.pixelSize = 40;
    st.minPixelSize = 20;  // best fit: several sizes tried, the breaks found once
    st.boxWidth = 420;
    st.boxHeight = 300;
    st.wrap = wrap;
    LayOutText(fonts, text, st);  // glyphs cached before timing
    for (auto _ : state) benchmark::DoNotOptimize(LayOutText(fonts, text, st));
}

void BM_WrapJapanese(benchmark::State& s) { LayOut(s, kJapanese, true); }
void BM_WrapGerman(benchmark::State& s) { LayOut(s, kGerman, true); }
void BM_NoWrapJapanese(benchmark::State& s) { LayOut(s, kJapanese, false); }

BENCHMARK(BM_WrapJapanese)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WrapGerman)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoWrapJapanese)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vorna
