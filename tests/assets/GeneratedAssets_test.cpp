// The generated placeholder content: every picture and sound the game asks for by
// resource path must exist after a build and decode, and the car pictures must be usable
// as quiz questions (one distinct picture per car, nothing written into the file).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"

namespace {

// Two asset roots, both paths handed in as macros at build time. Pictures and sounds are looked up
// under this one. The tables, scenes and prefabs that say which resources must exist are read from
// kSource.
const std::string kGenerated = VORNA_GENERATED_ASSETS;
const std::string kSource = VORNA_SOURCE_ASSETS;

// ---- Reading tables and files -------------------------------------------------------------

std::vector<std::string> SplitCsv(const std::string& line) {
    // Starts with one empty field so that out.back() is valid from the first character. An empty
    // line therefore gives one empty field, not none.
    std::vector<std::string> out(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one literal quote, and the extra ++i skips
            // its twin. The line a,"b,""c""",d splits into a, then b,"c", then d.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                out.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                out.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            // A comma outside quotes opens the next field at once, so a trailing comma leaves an
            // empty last field and the column positions still match the header.
            out.emplace_back();
        } else if (c != '\r') {
            out.back() += c;
        }
    }
    return out;
}

// One column of a shipped table; empty when the table or the column is missing.
std::vector<std::string> Column(const std::string& table, const std::string& name) {
    std::ifstream in(kSource + "/tables/" + table);
    std::string line;
    std::vector<std::string> values;
    if (!std::getline(in, line)) return values;
    auto header = SplitCsv(line);
    auto it = std::find(header.begin(), header.end(), name);
    if (it == header.end()) return values;
    size_t col = static_cast<size_t>(it - header.begin());
    while (std::getline(in, line)) {
        auto f = SplitCsv(line);
        // Rows too short to reach the column and rows with an empty cell are skipped, so the
        // result can have fewer entries than the table has rows. Its positions must not be matched
        // with those of another column.
        if (col < f.size() && !f[col].empty()) values.push_back(f[col]);
    }
    return values;
}

// The non-empty lines of a text file, with the carriage return of a CRLF line end removed. A
// missing file gives an empty list, so no paths are added for it.
std::vector<std::string> Lines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

// The whole file in memory. A file that cannot be opened gives an empty vector, which LoadWav
// turns down by its size check.
std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A decoded picture, four bytes per pixel (red, green, blue, alpha), row after row from the top
// without padding. At() does no bounds check, so x must be in 0..w-1 and y in 0..h-1. In an 800
// wide picture, At(8, 200) points at byte (200 * 800 + 8) * 4 = 640032. The pointer is valid only
// while rgba is neither resized nor destroyed.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
    }
};

// Decoded the way the game decodes pictures.
std::optional<Picture> LoadPicture(const std::string& path) {
    auto tex = vorna::Resources::Decode(path);
    if (!tex) return std::nullopt;
    return Picture{tex->width, tex->height, tex->rgba};
}

// Chunk types of a PNG file, in order.
std::vector<std::string> PngChunks(const std::vector<uint8_t>& b) {
    std::vector<std::string> types;
    // The first chunk follows the 8-byte signature. Each chunk is a 4-byte length, a 4-byte type,
    // the data and a 4-byte checksum, hence 12 bytes besides the data. The header chunk holds 13
    // bytes, so the walk goes from 8 to 33.
    for (size_t pos = 8; pos + 12 <= b.size();) {
        uint32_t len =
            (uint32_t{b[pos]} << 24) | (uint32_t{b[pos + 1]} << 16) | (uint32_t{b[pos + 2]} << 8) | b[pos + 3];
        types.emplace_back(reinterpret_cast<const char*>(&b[pos + 4]), 4);
        pos += 12 + len;
    }
    return types;
}

// Chunk names of a WebP (RIFF) file, in order.
std::vector<std::string> WebpChunks(const std::vector<uint8_t>& b) {
    std::vector<std::string> names;
    // The first chunk follows 12 bytes: RIFF, the file size and WEBP. Lengths here are
    // little-endian, unlike those of PNG and JPEG.
    for (size_t pos = 12; pos + 8 <= b.size();) {
        names.emplace_back(reinterpret_cast<const char*>(&b[pos]), 4);
        size_t len =
            size_t{b[pos + 4]} | (size_t{b[pos + 5]} << 8) | (size_t{b[pos + 6]} << 16) | (size_t{b[pos + 7]} << 24);
        // RIFF chunks start at even offsets, and the padding byte is not counted in the length: a
        // chunk of 5 bytes takes 8 + 5 + 1 = 14. Without the padding every later name would be
        // read one byte off.
        pos += 8 + len + (len & 1);
    }
    return names;
}

// Marker bytes of a JPEG file's header segments, up to the picture data.
std::vector<int> JpegMarkers(const std::vector<uint8_t>& b) {
    std::vector<int> markers;
    // Starts after the 2-byte start-of-image marker, which has no length. The walk ends at the
    // first position that does not hold a marker.
    for (size_t pos = 2; pos + 4 <= b.size() && b[pos] == 0xFF;) {
        int m = b[pos + 1];
        markers.push_back(m);
        if (m == 0xDA) break;  // start of scan: pixels follow
        // A segment's length counts its own two bytes but not the two marker bytes. A segment of
        // length 16 at position 2 is thus followed by the next one at 20.
        pos += 2 + ((size_t{b[pos + 2]} << 8) | b[pos + 3]);
    }
    return markers;
}

// The parts of a wave file the tests look at. The samples of all channels are interleaved in one
// list, so the playing time is samples.size() / (rate * channels). The numbers stay 0 when the
// file has no fmt chunk.
struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Walks the RIFF chunks and keeps the format and the samples, ignoring every other chunk. Gives
// nothing for a file that is missing, is not a wave, is cut short or has no data chunk. Samples
// are read as 16-bit values whatever the fmt chunk says, so a caller has to check format and bits
// itself.
std::optional<Wav> LoadWav(const std::string& path) {
    auto b = Bytes(path);
    auto u32 = [&](size_t p) {
        return uint32_t{b[p]} | (uint32_t{b[p + 1]} << 8) | (uint32_t{b[p + 2]} << 16) | (uint32_t{b[p + 3]} << 24);
    };
    auto u16 = [&](size_t p) { return static_cast<int>(b[p] | (b[p + 1] << 8)); };
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
        return std::nullopt;
    }
    Wav w;
    bool haveData = false;
    for (size_t pos = 12; pos + 8 <= b.size();) {
        std::string id(b.begin() + static_cast<long>(pos), b.begin() + static_cast<long>(pos) + 4);
        size_t len = u32(pos + 4);
        size_t body = pos + 8;
        // A chunk that claims more bytes than the file has means a truncated file. It is refused
        // here, before the reads below could run past the end of b.
        if (body + len > b.size()) return std::nullopt;
        if (id == "fmt " && len >= 16) {
            w.format = u16(body);
            w.channels = u16(body + 2);
            w.rate = static_cast<int>(u32(body + 4));
            w.bits = u16(body + 14);
        } else if (id == "data") {
            // Two bytes make one signed sample. The condition i + 1 < len leaves out a lone last
            // byte when the length is odd.
            for (size_t i = 0; i + 1 < len; i += 2) w.samples.push_back(static_cast<int16_t>(u16(body + i)));
            haveData = true;
        }
        pos = body + len + (len & 1);
    }
    if (!haveData) return std::nullopt;
    return w;
}

// ---- The resources the game names -----------------------------------------------------------

const std::vector<std::string> kTintedIcons = {
    "back", "settings", "sound_on", "sound_off",   "music", "shop",     "star",  "trophy", "lock",
    "play", "close",    "info",     "leaderboard", "video", "gift",     "heart", "check",  "cross",
    "hint", "home",     "restart",  "flag",        "clock", "fuel_can", "cards", "crown",  "user"};

// File names below sounds/, without extension. The sound test compares the samples of all of them,
// so even names as close as Button_click, ButtonClick and Button need sounds of their own.
const std::vector<std::string> kClips = {"Music_1", "Button_click", "ButtonClick", "Button", "Start",
                                         "Choose",  "Correct",      "Wrong",       "Coin",   "Purchase",
                                         "NoMoney", "Whoosh_3",     "gearUp",      "gearBad"};

// The id is appended as it is, so the folder must end with a slash. Going into a set, an id that
// several tables share gives one path and is tested once.
void AddIds(std::set<std::string>& out, const std::string& folder, const std::vector<std::string>& ids) {
    for (const auto& id : ids) out.insert(folder + id);
}

// The numbers from first to last as text, both ends included: Range(1, 969) has 969 entries and
// Range(0, 35) has 36. Empty when from is greater than to.
std::vector<std::string> Range(int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) v.push_back(std::to_string(i));
    return v;
}

// Picture resource paths without extension, as the scenes and controllers load them.
std::set<std::string> PicturePaths() {
    std::set<std::string> p;
    // Cars: every id a table shows a picture for; without the tables, the ladder's 969.
    auto cars = Column("cars.csv", "id");
    AddIds(p, "images/level_1/", cars.empty() ? Range(1, 969) : cars);
    // The other tables may show cars that cars.csv does not list. The set merges those listed in
    // both.
    AddIds(p, "images/level_1/", Column("models.csv", "id"));
    AddIds(p, "images/level_1/", Column("compare_power.csv", "id"));
    AddIds(p, "images/level_1/", Column("compare_acceleration.csv", "img"));
    auto laps = Column("compare_nurburgring.csv", "id");
    AddIds(p, "images/level_2/", laps.empty() ? Range(1, 90) : laps);
    AddIds(p, "images/car_logos/", Range(1, 55));
    // Logos 1 to 55 are required in any case. The table can only add to them, unlike the car ids
    // above, where the range is used only when the table gives nothing.
    AddIds(p, "images/car_logos/", Column("logos.csv", "id"));
    AddIds(p, "images/collection_cars/", Range(0, 35));
    AddIds(p, "images/flags/", Lines(kSource + "/tables/flag_codes.txt"));
    AddIds(p, "images/flags/", Column("opponents.csv", "country"));
    p.insert("images/flags/WW");
    for (const char* icon :
         {"gas", "dollar", "Slider_knob", "Slider_knob_white", "circle_orange", "circle_white", "mask-square"}) {
        p.insert(std::string("images/icons/") + icon);
    }
    AddIds(p, "images/icons/", kTintedIcons);
    for (const char* bg : {"bg", "bg-2", "bg-3", "bg-4", "mask_2", "mask_4"}) p.insert(std::string("images/bg/") + bg);
    for (int i = 0; i <= 5; ++i) p.insert("images/masks/mask_" + std::to_string(i));
    for (const char* ui :
         {"panel", "button", "pill", "circle", "hex", "card", "shadow", "gradient_v", "glow", "spark"}) {
        p.insert(std::string("images/ui/") + ui);
    }
    return p;
}

// The generated file of a resource, under the first extension the game's loader tries
// that exists; empty when there is none.
std::string File(const std::string& resource) {
    // The order matters when a resource exists in two formats: a PNG left beside the WebP of a car
    // is the one found, and the format test then reports that car.
    for (const char* ext : {".png", ".jpg", ".jpeg", ".webp"}) {
        std::string f = kGenerated + "/" + resource + ext;
        if (std::filesystem::exists(f)) return f;
    }
    return {};
}

// The tests gather their problems and report them together, so one run shows everything that is
// wrong. At most 25 are printed, but the count in front is the full one.
std::string Report(const std::vector<std::string>& problems) {
    std::ostringstream os;
    os << problems.size() << " problem(s):";
    for (size_t i = 0; i < problems.size() && i < 25; ++i) os << "\n  " << problems[i];
    return os.str();
}

// ---- Every named resource -------------------------------------------------------------------

TEST(GeneratedAssets, EveryPicturePathResolvesToADecodablePicture) {
    auto paths = PicturePaths();
    // The fallback ranges alone give 969 + 90 car paths, so this holds even without tables. It
    // catches a table that yields only a handful of ids, which would let the loop below pass after
    // looking at very little.
    ASSERT_GT(paths.size(), 1000u) << "far fewer resources than the game names";
    std::vector<std::string> problems;
    for (const auto& r : paths) {
        // Looked up before decoding so that a picture that is missing and one that is damaged give
        // different messages.
        if (File(r).empty()) {
            problems.push_back(r + ": no file");
            continue;
        }
        auto pic = LoadPicture(File(r));
        if (!pic || pic->w < 16 || pic->h < 16) problems.push_back(r + ": does not decode as a picture");
    }
    EXPECT_TRUE(problems.empty()) << Report(problems);
}

TEST(GeneratedAssets, EveryPathTheScenesAndPrefabsNameResolves) {
    // Layouts name sprites and clips directly; each must be found where the game looks,
    // generated or shipped, under any extension the loader accepts.
    const std::regex literal("\"((images|sounds)/[A-Za-z0-9_./-]+)\"");
    std::vector<std::string> problems;
    int named = 0;
    for (const char* folder : {"scenes", "prefabs"}) {
        // With an error code the directory iterator does not throw on a folder that does not
        // exist. It equals the end iterator and the loop has no rounds.
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(kSource + "/" + folder, ec)) {
            if (entry.path().extension() != ".json") continue;
            auto bytes = Bytes(entry.path().string());
            std::string text(bytes.begin(), bytes.end());
            // The match iterator keeps references into text and to the expression, so both must
            // outlive this loop. Group 1 is the path without its quotes.
            for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
                std::string r = (*it)[1];
                if (r.back() == '/') continue;  // a folder the code appends an id to
                ++named;
                bool sound = r.rfind("sounds/", 0) == 0;
                std::vector<std::string> exts = sound ? std::vector<std::string>{".wav", ".ogg", ".mp3"}
                                                      : std::vector<std::string>{".png", ".jpg", ".jpeg", ".webp"};
                bool found = false;
                // One hit under either root and any extension is enough, because a layout may name
                // a shipped file as well as a generated one.
                for (const auto& root : {kGenerated, kSource}) {
                    for (const auto& e : exts) found = found || std::filesystem::exists(root + "/" + r + e);
                }
                if (!found) problems.push_back(entry.path().filename().string() + " names " + r + ", which is nowhere");
            }
        }
    }
    // Without a single name found the test would pass without having checked anything, so it is
    // shown as skipped instead.
    if (named == 0) GTEST_SKIP() << "no scene or prefab names a resource yet";
    EXPECT_TRUE(problems.empty()) << Report(problems);
}

TEST(GeneratedAssets, EverySoundClipIsAPcmWaveWithSound) {
    std::vector<std::string> problems;
    std::set<std::vector<int16_t>> seen;
    for (const auto& name : kClips) {
        auto w = LoadWav(kGenerated + "/sounds/" + name + ".wav");
        if (!w) {
            problems.push_back(name + ": missing or not a wave file");
            continue;
        }
        // Format 1 in the fmt chunk is plain PCM. A file without that chunk has all of these at 0
        // and is reported here too.
        if (w->format != 1 || w->bits != 16 || (w->rate != 44100 && w->rate != 22050) || w->channels < 1) {
            problems.push_back(name + ": not 16-bit PCM at 44100 or 22050 Hz");
        }
        int peak = 0;
        // Widened to int first, because the magnitude of -32768 does not fit into 16 bits.
        for (int16_t s : w->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        // Dividing by rate times channels turns interleaved samples into seconds: 44100 samples in
        // mono at 22050 Hz last 2 s. The lower bound of 1 avoids a division by zero when the file
        // gave no rate.
        double seconds = static_cast<double>(w->samples.size()) / std::max(1, w->rate * w->channels);
        if (peak < 3000) problems.push_back(name + ": silent");
        // The music is left out here, since its length has limits of its own in the next test.
        if (name != "Music_1" && (seconds < 0.03 || seconds > 3)) problems.push_back(name + ": not a short effect");
        // The whole sample list is the key, so only clips equal in every sample count as the same
        // sound.
        if (!seen.insert(w->samples).second) problems.push_back(name + ": the same sound as another clip");
    }
    EXPECT_TRUE(problems.empty()) << Report(problems);
}

TEST(GeneratedAssets, MusicIsLongAndLoopsWithoutAClick) {
    auto w = LoadWav(kGenerated + "/sounds/Music_1.wav");
    ASSERT_TRUE(w);
    // Required for the steps below: with more channels, neighbouring entries would belong to
    // different channels and their difference would say nothing about a click.
    ASSERT_EQ(w->channels, 1);
    const auto& s = w->samples;
    double seconds = static_cast<double>(s.size()) / w->rate;
    EXPECT_GE(seconds, 15.0);
    EXPECT_LE(seconds, 40.0);
    // The jump from the last sample back to the first must look like any step inside.
    std::vector<int> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    // Puts the step that 99 % of the others do not exceed at its sorted place without sorting the
    // rest. The percentile is used and not the largest step, so that a few hard attacks inside the
    // music do not excuse a jump at the seam.
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
    int p99 = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(s.front() - s.back()), p99) << "a click where the music starts over";
}

// ---- Pictures that are quiz questions --------------------------------------------------------

struct Thumb {
    std::string name;
    std::vector<float> v;
};

// A 32x20 average of the picture, enough to tell two cars apart.
Thumb Thumbnail(const std::string& name, const Picture& p) {
    constexpr int tw = 32, th = 20;
    Thumb t{name, std::vector<float>(tw * th * 3, 0.0f)};
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) {
            const uint8_t* px = p.At(x, y);
            // Integer scaling picks the cell: in an 800x500 picture the pixel (799, 499) gives
            // column 799 * 32 / 800 = 31 and row 499 * 20 / 500 = 19, the last cell. The factor 3
            // makes room for the three colours; alpha is ignored.
            size_t cell = static_cast<size_t>((y * th / p.h) * tw + (x * tw / p.w)) * 3;
            for (size_t c = 0; c < 3; ++c) t.v[cell + c] += px[c];
        }
    }
    // One divisor serves all cells because 800x500 divides evenly into 32x20: each cell covers 25
    // * 25 = 625 pixels. A picture size that does not divide evenly would need a count per cell,
    // as PerceptualHash keeps.
    float n = static_cast<float>(p.w / tw) * static_cast<float>(p.h / th);
    for (float& f : t.v) f /= n;
    return t;
}

// The mean absolute difference per cell and colour, in levels of 0 to 255, with 0 for equal
// thumbnails. Both must come from Thumbnail, so that they have the same length.
float Distance(const Thumb& a, const Thumb& b) {
    float d = 0;
    for (size_t i = 0; i < a.v.size(); ++i) d += std::fabs(a.v[i] - b.v[i]);
    return d / static_cast<float>(a.v.size());
}

// The parameter is a folder prefix, ending with a slash, that selects the pictures from
// PicturePaths().
class CarPictures : public ::testing::TestWithParam<const char*> {};

TEST_P(CarPictures, AreOpaque800x500AndDifferentForEveryCar) {
    std::string folder = GetParam();
    std::vector<Thumb> thumbs;
    std::vector<std::string> problems;
    for (const auto& r : PicturePaths()) {
        if (r.rfind(folder, 0) != 0) continue;
        auto pic = LoadPicture(File(r));
        if (!pic) continue;  // reported by the path test
        if (pic->w != 800 || pic->h != 500) problems.push_back(r + ": not 800x500");
        // Opacity is sampled at two opposite corners, not at every pixel.
        if (pic->At(0, 0)[3] != 255 || pic->At(799, 499)[3] != 255) problems.push_back(r + ": not opaque");
        thumbs.push_back(Thumbnail(r, *pic));
    }
    // The lap folder has 90 pictures when its ids come from the fallback range. The bound also
    // keeps the comparison below from passing on an almost empty list.
    ASSERT_GE(thumbs.size(), 90u);
    // Two cars whose pictures differ by less than one level in 255 on average would be
    // the same question twice.
    for (size_t i = 0; i < thumbs.size(); ++i) {
        // Starting at i + 1 compares each pair once and no picture with itself: 90 pictures make
        // 4005 pairs.
        for (size_t j = i + 1; j < thumbs.size(); ++j) {
            if (Distance(thumbs[i], thumbs[j]) < 1.0f)
                problems.push_back(thumbs[i].name + " looks like " + thumbs[j].name);
        }
    }
    EXPECT_TRUE(problems.empty()) << Report(problems);
}

// Runs the test once per folder, so it compares cars only within one folder. Pairs across the two
// are covered by NoTwoCarPicturesAreNearDuplicates.
INSTANTIATE_TEST_SUITE_P(GeneratedAssets, CarPictures, ::testing::Values("images/level_1/", "images/level_2/"));

// A perceptual hash of one channel (DCT of a 32x32 thumbnail, the 8x8 lowest frequencies
// but the mean, each above or below their median): pictures a player would call the same
// picture, one shifted or blurred a little, hash alike, whatever their exact pixels.
uint64_t PerceptualHash(const Picture& p, double wr, double wg, double wb) {
    constexpr int n = 32;
    // Pixels are counted per cell because 500 rows do not divide evenly by 32. Rows 0 to 15 fall
    // into the first row of cells and rows 32 to 46 into the third, so cells of an 800 wide
    // picture hold 25 * 16 = 400 or 25 * 15 = 375 pixels.
    std::vector<double> grey(n * n, 0.0), count(n * n, 0.0);
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) {
            const uint8_t* px = p.At(x, y);
            size_t cell = static_cast<size_t>((y * n / p.h) * n + (x * n / p.w));
            grey[cell] += wr * px[0] + wg * px[1] + wb * px[2];
            count[cell] += 1;
        }
    }
    // The lower bound of 1 covers pictures smaller than 32 pixels a side, where some cells receive
    // no pixel and stay 0.
    for (size_t i = 0; i < grey.size(); ++i) grey[i] /= std::max(1.0, count[i]);
    // One pass of a cosine transform along the rows or the columns, keeping only the 8 lowest
    // frequencies. No scale factors are applied: the hash only asks which values lie above the
    // median.
    auto dct = [&](const std::vector<double>& in, bool rows) {
        std::vector<double> out(n * n, 0.0);
        for (int a = 0; a < n; ++a) {
            for (int k = 0; k < 8; ++k) {
                double sum = 0;
                for (int i = 0; i < n; ++i) {
                    double v = rows ? in[static_cast<size_t>(a * n + i)] : in[static_cast<size_t>(i * n + a)];
                    sum += v * std::cos(M_PI * (i + 0.5) * k / n);
                }
                if (rows) {
                    out[static_cast<size_t>(a * n + k)] = sum;
                } else {
                    out[static_cast<size_t>(k * n + a)] = sum;
                }
            }
        }
        return out;
    };
    // Rows first, then the columns of that result, which together make the two-dimensional
    // transform. Frequency (u, v) ends up at v * n + u, with only the top left 8x8 corner in use.
    auto freq = dct(dct(grey, true), false);
    std::vector<double> low;
    for (int v = 0; v < 8; ++v) {
        for (int u = 0; u < 8; ++u) {
            // Leaves out (0, 0), the sum over the whole picture, which says how bright it is and
            // not what it shows. That leaves 63 values, hence 63 bits.
            if (u + v > 0) low.push_back(freq[static_cast<size_t>(v * n + u)]);
        }
    }
    // A copy, because nth_element reorders its input, while low has to keep its order: bit i of
    // the hash must mean the same frequency in every picture.
    std::vector<double> sorted = low;
    std::nth_element(sorted.begin(), sorted.begin() + 31, sorted.end());
    // Index 31 is the middle of 63 values. Comparing with the picture's own median makes the bits
    // independent of contrast: multiplying all pixels by one positive factor scales the values and
    // the median alike.
    double median = sorted[31];
    uint64_t h = 0;
    for (size_t i = 0; i < low.size(); ++i) {
        if (low[i] > median) h |= uint64_t{1} << i;
    }
    return h;
}

TEST(GeneratedAssets, NoTwoCarPicturesAreNearDuplicates) {
    // Both car folders together: a car of the lap table is often a car of the general one
    // too, and the two pictures may come up in one models question. Brightness and the two
    // colour differences are hashed: a red car and a blue one on the same road share a grey
    // hash but are not the same picture.
    struct Hashed {
        std::string name;
        uint64_t y, cb, cr;
    };
    auto hash = [](const Picture& p) {
        return Hashed{"", PerceptualHash(p, 0.299, 0.587, 0.114), PerceptualHash(p, -0.169, -0.331, 0.5),
                      PerceptualHash(p, 0.5, -0.419, -0.081)};
    };
    auto distance = [](const Hashed& a, const Hashed& b) {
        // Counts the differing bits over the three hashes, from 0 for alike to 189. A pair must
        // therefore agree in shape and in colour to come out close.
        return std::popcount(a.y ^ b.y) + std::popcount(a.cb ^ b.cb) + std::popcount(a.cr ^ b.cr);
    };
    std::vector<Hashed> all;
    for (const auto& r : PicturePaths()) {
        if (r.rfind("images/level_1/", 0) != 0 && r.rfind("images/level_2/", 0) != 0) continue;
        auto pic = LoadPicture(File(r));
        if (pic) {
            all.push_back(hash(*pic));
            all.back().name = r;
        }
    }
    ASSERT_GE(all.size(), 1000u);
    // Of 189 bits, unrelated pictures differ in about half. A copy moved by a pixel and 1 %
    // brighter, which nobody could tell from the original, stays within 6 (checked below on
    // the first pictures: the cars seen from the front corner, with more edges, move the
    // hash most); the two closest cars of the tables, of one body, colour, scene and
    // viewpoint, differing in wheels, trim and face, are 8 bits apart. A pair within 6 bits
    // is as close as such a copy.
    constexpr int kNearDuplicate = 6;
    // Tests the threshold itself before it is used: if a slightly moved copy ended up further away
    // than kNearDuplicate, finding no close pair below would prove little.
    int worstCopy = 0;
    for (int id = 1; id <= 24; ++id) {
        auto pic = LoadPicture(File("images/level_1/" + std::to_string(id)));
        ASSERT_TRUE(pic) << id;
        Picture moved = *pic;
        for (int y = 0; y < pic->h; ++y) {
            for (int x = 0; x < pic->w; ++x) {
                // Reads one pixel to the left, which moves the picture right by one. The first
                // column has no left neighbour and repeats itself.
                const uint8_t* from = pic->At(std::max(0, x - 1), y);
                uint8_t* to =
                    &moved.rgba[(static_cast<size_t>(y) * static_cast<size_t>(pic->w) + static_cast<size_t>(x)) * 4];
                // Integer arithmetic: 200 becomes 202, while values below 100 stay as they are, as
                // 99 * 101 / 100 is 99. The cap keeps 255, which would become 257, from wrapping
                // round to a dark value. Alpha keeps the value copied from the original.
                for (int c = 0; c < 3; ++c) to[c] = static_cast<uint8_t>(std::min(255, from[c] * 101 / 100));
            }
        }
        worstCopy = std::max(worstCopy, distance(hash(*pic), hash(moved)));
    }
    EXPECT_LE(worstCopy, kNearDuplicate) << "the hash does not see a moved copy as the same picture";
    std::printf("a moved copy is up to %d bits away\n", worstCopy);
    // Starts at the largest possible distance. The closest pair is tracked apart from the problems
    // so that it is printed in a passing run too and shows how much room is left above the
    // threshold.
    int closest = 189;
    std::string closestPair;
    std::vector<std::string> problems;
    for (size_t i = 0; i < all.size(); ++i) {
        for (size_t j = i + 1; j < all.size(); ++j) {
            int d = distance(all[i], all[j]);
            if (d < closest) closest = d, closestPair = all[i].name + " and " + all[j].name;
            if (d <= kNearDuplicate) {
                problems.push_back(all[i].name + " and " + all[j].name + " hash " + std::to_string(d) + " bits apart");
            }
        }
    }
    std::printf("the closest two car pictures are %d bits apart: %s\n", closest, closestPair.c_str());
    EXPECT_TRUE(problems.empty()) << Report(problems);
}

TEST(GeneratedAssets, CarPicturesAreWebpAndTransparentPicturesPng) {
    // Car pictures have no transparency and are most of the download: lossy WebP keeps it
    // small. Logos, cards and shapes need their alpha.
    std::vector<std::string> problems;
    for (const auto& r : PicturePaths()) {
        std::string f = File(r);
        if (f.empty()) continue;
        bool car = r.rfind("images/level_1/", 0) == 0 || r.rfind("images/level_2/", 0) == 0;
        // The length is checked first because size() is unsigned: subtracting 5 from a shorter
        // name would give a huge position, and compare would throw.
        bool webp = f.size() > 5 && f.compare(f.size() - 5, 5, ".webp") == 0;
        bool png = f.size() > 4 && f.compare(f.size() - 4, 4, ".png") == 0;
        if (car ? !webp : !png)
            problems.push_back(r + (car ? ": a car picture that is not WebP" : ": not a PNG, so no transparency"));
    }
    EXPECT_TRUE(problems.empty()) << Report(problems);
}

TEST(GeneratedAssets, UserPicturesReplaceGeneratedOnesInEitherFormat) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    fs::path user = fs::temp_directory_path() / ("vorna-user-assets-" + std::to_string(::getpid()));
    fs::create_directories(user / "images/level_1");
    fs::copy_file(File("images/car_logos/1"), user / "images/level_1/17.png");
    // Car pictures are generated as WebP, so this is a WebP file under a .jpg name. Loading it
    // below works only if the decoder goes by the content and not by the extension.
    fs::copy_file(File("images/level_1/1"), user / "images/level_1/18.jpg");
    // The user's folder comes first and has to win over the generated one, even though the
    // generated 17 and 18 exist as well.
    vorna::Resources::SetSearchPath({user, kGenerated});
    struct Case {
        const char* resource;
        fs::path expected;
    };
    // The third case has no user picture, so the search has to go on to the generated folder.
    for (const Case& c : {Case{"images/level_1/17", user / "images/level_1/17.png"},
                          Case{"images/level_1/18", user / "images/level_1/18.jpg"},
                          Case{"images/level_1/19", fs::path(kGenerated) / "images/level_1/19.webp"}}) {
        auto found = vorna::Resources::Locate(c.resource, {".png", ".jpg", ".jpeg", ".webp"});
        ASSERT_TRUE(found) << c.resource;
        EXPECT_EQ(*found, c.expected) << c.resource;
        // Finding the path is not enough: the replacement must also decode to pixels through the
        // loader.
        auto sprite = vorna::Resources::TryLoadSprite(c.resource);
        ASSERT_NE(sprite.picture(), nullptr) << c.resource;
        EXPECT_NE(sprite.picture()->Pixels(), nullptr) << c.resource;
    }
    EXPECT_EQ(vorna::Resources::TryLoadSprite("images/level_1/19").picture()->width(), 800);
    // The search path and the cache belong to the whole process, so both are reset before the
    // folder is deleted, lest other tests look for pictures there.
    vorna::Resources::SetSearchPath({});
    vorna::Resources::ClearCache();
    fs::remove_all(user);
}

TEST(GeneratedAssets, PicturesCarryNoText) {
    // A PNG text chunk, a JPEG comment or an EXIF or XMP block naming the car or brand
    // would hand the answer to anyone who looks.
    std::vector<std::string> problems;
    for (const auto& r : PicturePaths()) {
        std::string f = File(r);
        if (f.empty()) continue;
        auto bytes = Bytes(f);
        if (f.size() > 4 && f.compare(f.size() - 4, 4, ".png") == 0) {
            for (const auto& type : PngChunks(bytes)) {
                // These are the three text chunks of PNG: plain, compressed and international.
                if (type == "tEXt" || type == "zTXt" || type == "iTXt")
                    problems.push_back(r + ": has a " + type + " chunk");
            }
        } else if (f.compare(f.size() - 5, 5, ".webp") == 0) {
            for (const auto& name : WebpChunks(bytes)) {
                // Chunk names are always four characters, so XMP is compared with its trailing
                // space.
                if (name == "EXIF" || name == "XMP ") problems.push_back(r + ": has an " + name + " chunk");
            }
        } else {
            for (int m : JpegMarkers(bytes)) {
                // 0xFE is the comment segment and 0xE1 to 0xEF are application segments, where
                // EXIF and XMP are kept. 0xE0 is allowed, being the ordinary JFIF header.
                if (m == 0xFE || (m >= 0xE1 && m <= 0xEF))
                    problems.push_back(r + ": has a comment or metadata segment");
            }
        }
    }
    EXPECT_TRUE(problems.empty()) << Report(problems);
}

TEST(GeneratedAssets, LogosAreDistinctEmblemsOnTransparency) {
    std::set<std::vector<uint8_t>> seen;
    std::vector<std::string> problems;
    for (const auto& r : PicturePaths()) {
        if (r.rfind("images/car_logos/", 0) != 0) continue;
        auto pic = LoadPicture(File(r));
        if (!pic) continue;
        if (pic->w != 512 || pic->h != 512) problems.push_back(r + ": not 512x512");
        // A pixel close to the corner stands for the background, so an emblem must not reach that
        // far out.
        if (pic->At(2, 2)[3] != 0) problems.push_back(r + ": background is not transparent");
        // Compares the decoded pixels, not the files, so two logos that differ only in how they
        // were compressed still count as the same. A difference in one pixel is enough to pass.
        if (!seen.insert(pic->rgba).second) problems.push_back(r + ": the same emblem as another logo");
    }
    EXPECT_TRUE(problems.empty()) << Report(problems);
}

// ---- Shapes the renderer tints or masks with --------------------------------------------------

TEST(GeneratedAssets, TintedShapesAreWhiteOnTransparency) {
    std::vector<std::string> names;
    for (const auto& icon : kTintedIcons) names.push_back("images/icons/" + icon);
    for (int i = 0; i <= 5; ++i) names.push_back("images/masks/mask_" + std::to_string(i));
    for (const char* n :
         {"images/bg/mask_2", "images/bg/mask_4", "images/icons/Slider_knob_white", "images/icons/circle_white",
          "images/ui/panel", "images/ui/button", "images/ui/pill", "images/ui/circle", "images/ui/hex",
          "images/ui/card", "images/ui/gradient_v", "images/ui/glow", "images/ui/spark"}) {
        names.push_back(n);
    }
    std::vector<std::string> problems;
    for (const auto& r : names) {
        auto pic = LoadPicture(File(r));
        if (!pic) {
            problems.push_back(r + ": missing");
            continue;
        }
        int covered = 0, transparent = 0;
        bool white = true;
        for (int y = 0; y < pic->h; ++y) {
            for (int x = 0; x < pic->w; ++x) {
                const uint8_t* px = pic->At(x, y);
                if (px[3] == 0) ++transparent;
                // Colour is judged only where alpha is above 16, as the colour of an almost
                // invisible edge pixel hardly shows. Pixels with alpha from 1 to 16 count neither
                // as covered nor as transparent.
                if (px[3] > 16) {
                    ++covered;
                    if (px[0] < 250 || px[1] < 250 || px[2] < 250) white = false;
                }
            }
        }
        if (!white) problems.push_back(r + ": has colour, so a tint would be wrong");
        if (covered == 0) problems.push_back(r + ": empty");
        bool uiShape = r.rfind("images/ui/", 0) == 0;  // these may fill their whole frame
        if (!uiShape && transparent == 0) problems.push_back(r + ": no transparent area to mask with");
    }
    EXPECT_TRUE(problems.empty()) << Report(problems);
}

TEST(GeneratedAssets, SquareMaskIsAPlainOpaqueWindow) {
    auto pic = LoadPicture(File("images/icons/mask-square"));
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->w, pic->h);
    // Covers the alpha bytes along with the colours, so each pixel must be white and fully opaque.
    // The ASSERT stops at the first wrong byte instead of printing a failure for every one.
    for (size_t i = 0; i < pic->rgba.size(); ++i) ASSERT_EQ(pic->rgba[i], 255) << "at byte " << i;
}

TEST(GeneratedAssets, FlagsHaveTheFlagShape) {
    std::vector<std::string> problems;
    for (const auto& r : PicturePaths()) {
        if (r.rfind("images/flags/", 0) != 0) continue;
        auto pic = LoadPicture(File(r));
        // A flag that is missing or does not decode is passed over here, since the path test
        // already reports it.
        if (pic && (pic->w != 300 || pic->h != 200)) problems.push_back(r + ": not 300x200");
    }
    EXPECT_TRUE(problems.empty()) << Report(problems);
}

TEST(GeneratedAssets, BackgroundsArePortrait) {
    for (const char* bg : {"bg", "bg-2", "bg-3", "bg-4"}) {
        auto pic = LoadPicture(File(std::string("images/bg/") + bg));
        ASSERT_TRUE(pic) << bg;
        EXPECT_EQ(pic->w, 1080) << bg;
        EXPECT_EQ(pic->h, 1920) << bg;
    }
}

TEST(GeneratedAssets, CardFramesShowTheRarity) {
    // 0-11 common, 12-23 rare, 24-35 legendary: the frame's colour says which.
    struct Case {
        int from, to;
        const char* rarity;
    };
    for (const Case& c : {Case{0, 11, "common"}, Case{12, 23, "rare"}, Case{24, 35, "legendary"}}) {
        // Three groups of 12 cards, which together cover the 36 ids that PicturePaths() lists for
        // this folder.
        for (int card = c.from; card <= c.to; ++card) {
            auto pic = LoadPicture(File("images/collection_cars/" + std::to_string(card)));
            ASSERT_TRUE(pic) << card;
            ASSERT_EQ(pic->w, 600);
            ASSERT_EQ(pic->h, 400);
            const uint8_t* px = pic->At(8, pic->h / 2);  // on the frame, left edge
            int r = px[0], g = px[1], b = px[2];
            // The order of the questions matters: purple often has more blue than red, so rare
            // must be asked before common. A frame of 200,160,60 is legendary as 200 > 100 and 160
            // > 60; 150,60,200 is rare as both red and blue exceed 80; 80,120,200 fails both and
            // is common because blue exceeds red.
            std::string seen = r > b + 40 && g > b          ? "legendary"
                               : (r > g + 20 && b > g + 20) ? "rare"
                               : b > r                      ? "common"
                                                            : "?";
            EXPECT_EQ(seen, c.rarity) << "card " << card << " frame " << r << "," << g << "," << b;
        }
    }
}

}  // namespace
