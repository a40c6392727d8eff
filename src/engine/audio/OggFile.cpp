// Ogg Vorbis clips, decoded whole into 16-bit samples like a WAV's.
#include <SDL.h>
// The header's unused static callback tables would warn in every build.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "engine/audio/AudioBackend.h"

namespace vorna {

bool ClipData::DecodeOgg() {
    OggVorbis_File ogg;
    if (ov_fopen(file.string().c_str(), &ogg) != 0) return false;
    const vorbis_info* info = ov_info(&ogg, -1);
    bool ok = info && info->channels > 0 && info->rate > 0;
    if (ok) {
        rate = static_cast<int>(info->rate);
        channels = info->channels;
        format = AUDIO_S16SYS;
        const ogg_int64_t frames = ov_pcm_total(&ogg, -1);
        if (frames > 0) pcm.reserve(static_cast<std::size_t>(frames) * 2 * static_cast<std::size_t>(channels));
    }
    char buffer[4096];
    int link = 0;
    while (ok) {
        const long got = ov_read(&ogg, buffer, sizeof buffer, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &link);
        if (got == 0) break;
        if (got == OV_HOLE) continue;  // a damaged page: what follows still plays
        if (got < 0) {
            ok = false;
            break;
        }
        // A chained file whose next part has another layout would play as noise.
        const vorbis_info* part = ov_info(&ogg, link);
        if (!part || part->channels != channels || part->rate != rate) {
            ok = false;
            break;
        }
        pcm.insert(pcm.end(), buffer, buffer + got);
    }
    ov_clear(&ogg);
    const std::size_t frameBytes = 2 * static_cast<std::size_t>(channels);
    if (!ok || pcm.size() < frameBytes) {
        DropSamples();
        seconds = 0;
        return false;
    }
    seconds = static_cast<double>(pcm.size() / frameBytes) / rate;
    return true;
}

}  // namespace vorna
