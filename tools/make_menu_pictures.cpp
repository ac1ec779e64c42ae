// Writes the program folder's two sample pictures at build time, the pictures the transition
// preview of the effects page plays between:
//   0.jpg  a lake at sunset: sky gradient with clouds, sun, two mountain ridges, a forest
//          edge, a sailboat, a rippled reflection, a pier and grass;
//   1.jpg  a city at night: stars, moon, a ribbon of light, a skyline with lit windows, a
//          chequered floor running to the horizon, a shaded sphere and a pyramid.
// Both are 1024 x 768 (4:3), drawn here sample by sample (2 x 2 samples a pixel) and saved as
// JPEG by the image kit.
// Usage: make_menu_pictures <menu_pic folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/image/image_file.h"
#include "platform/image/raster.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kJpegQuality = 92;

struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Rgb operator*(Rgb a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}
Rgb Mix(Rgb a, Rgb b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
float Fract(float x) {
    return x - std::floor(x);
}

// A fixed pseudo-random value in 0..1 for a lattice point: the pictures are the same on
// every build.
float Hash(int x, int y, int seed = 0) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

float ValueNoise(float x, float y, int seed) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = SmoothStep(0, 1, x - static_cast<float>(ix));
    const float fy = SmoothStep(0, 1, y - static_cast<float>(iy));
    const float top = Hash(ix, iy, seed) + (Hash(ix + 1, iy, seed) - Hash(ix, iy, seed)) * fx;
    const float bottom = Hash(ix, iy + 1, seed) + (Hash(ix + 1, iy + 1, seed) - Hash(ix, iy + 1, seed)) * fx;
    return top + (bottom - top) * fy;
}

// Four octaves of value noise, 0..1.
float Fbm(float x, float y, int seed) {
    float sum = 0, amplitude = 0.5f;
    for (int octave = 0; octave < 4; ++octave) {
        sum += amplitude * ValueNoise(x, y, seed + octave);
        x *= 2.03f, y *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum / 0.9375f;
}

// Which side of the edge a -> b the point lies on.
float Edge(float ax, float ay, float bx, float by, float px, float py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

bool InTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
    const float d1 = Edge(ax, ay, bx, by, px, py), d2 = Edge(bx, by, cx, cy, px, py),
                d3 = Edge(cx, cy, ax, ay, px, py);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

float Distance(float x, float y, float cx, float cy) {
    return std::hypot(x - cx, y - cy);
}

// --- Scene 0: a lake at sunset ---

constexpr float kLakeHorizon = 476.0f;
constexpr float kSunX = 840.0f, kSunY = 262.0f, kSunRadius = 50.0f;

Rgb SunsetSky(float x, float y) {
    const Rgb top{0.10f, 0.16f, 0.42f}, middle{0.80f, 0.42f, 0.40f}, horizon{1.00f, 0.78f, 0.46f};
    const float v = y / kLakeHorizon;
    Rgb sky = v < 0.6f ? Mix(top, middle, v / 0.6f) : Mix(middle, horizon, (v - 0.6f) / 0.4f);
    // Clouds: stretched noise, thinning towards the horizon.
    const float cloud =
        SmoothStep(0.55f, 0.75f, Fbm(x / 170.0f, y / 45.0f, 11)) * (1.0f - SmoothStep(120, 330, y));
    sky = Mix(sky, Rgb{1.0f, 0.80f, 0.78f} * (0.75f + 0.25f * v), cloud * 0.85f);
    const float d = Distance(x, y, kSunX, kSunY);
    sky = sky + Rgb{1.0f, 0.55f, 0.25f} * (0.55f * std::exp(-d / 110.0f));
    if (d < kSunRadius) sky = Mix(sky, Rgb{1.0f, 0.96f, 0.78f}, SmoothStep(kSunRadius, kSunRadius - 1.5f, d));
    return sky;
}

// The sky, the mountains and the forest edge above the lake's horizon.
Rgb SunsetLand(float x, float y) {
    Rgb c = SunsetSky(x, y);
    const float far = 330.0f + 38.0f * std::sin(x * 0.006f + 1.0f) + 24.0f * std::sin(x * 0.017f) +
                      9.0f * std::sin(x * 0.043f + 2.0f);
    if (y > far) {
        const Rgb rock =
            Mix(Rgb{0.33f, 0.27f, 0.48f}, Rgb{0.52f, 0.38f, 0.52f}, Fbm(x / 40.0f, y / 40.0f, 3));
        c = Mix(rock, c, 0.35f * SmoothStep(far + 90.0f, far, y));
    }
    float near = 440.0f + 22.0f * std::sin(x * 0.004f + 2.0f) + 11.0f * std::sin(x * 0.023f + 0.5f);
    if (x < 460.0f) near -= 20.0f * (1.0f - std::abs(Fract(x / 13.0f) - 0.5f) * 2.0f);  // fir tops
    if (y > near) {
        const float shade = 0.75f + 0.25f * Fbm(x / 9.0f, y / 9.0f, 5);
        c = Rgb{0.09f, 0.22f, 0.13f} * shade;
    }
    return c;
}

Rgb SunsetScene(float x, float y) {
    Rgb c;
    if (y < kLakeHorizon) {
        c = SunsetLand(x, y);
    } else {
        // The reflection, wobbling more towards the viewer, with glints on the ripples.
        const float depth = y - kLakeHorizon;
        const float wobble = (2.0f + depth * 0.03f) * std::sin(y * 0.45f + std::sin(x * 0.02f) * 2.0f);
        const float mirrored = std::max(0.0f, 2.0f * kLakeHorizon - y - 1.0f);
        c = Mix(SunsetLand(x + wobble, mirrored), Rgb{0.10f, 0.20f, 0.35f}, 0.30f + depth * 0.0012f);
        const float ripple = std::sin(y * 1.3f + std::sin(x * 0.05f) * 2.5f + x * 0.01f);
        c = c + Rgb{0.35f, 0.25f, 0.12f} * SmoothStep(0.92f, 1.0f, ripple);
    }
    // A sailboat on the lake.
    if (InTriangle(x, y, 307, 470, 307, 552, 356, 552)) c = Rgb{0.96f, 0.94f, 0.88f};
    if (InTriangle(x, y, 302, 492, 302, 552, 268, 552)) c = Rgb{0.93f, 0.80f, 0.55f};
    if (x >= 303 && x <= 306 && y >= 462 && y <= 560) c = Rgb{0.30f, 0.20f, 0.12f};
    if (y >= 556 && y <= 572 && InTriangle(x, y, 250, 556, 366, 556, 346, 572)) c = Rgb{0.45f, 0.16f, 0.10f};
    if (y >= 556 && y <= 572 && InTriangle(x, y, 250, 556, 346, 572, 268, 572)) c = Rgb{0.45f, 0.16f, 0.10f};
    // A pier of planks from the right, on posts.
    if (x > 740 && y > 598 && y < 628) {
        const float plank = Fract((x - 740.0f) / 14.0f);
        c = plank < 0.12f ? Rgb{0.18f, 0.11f, 0.06f}
                          : Rgb{0.55f, 0.38f, 0.22f} * (0.8f + 0.2f * Fbm(x / 3.0f, y / 30.0f, 7));
    }
    if (x > 740 && y >= 628 && y < 700 && Fract((x - 748.0f) / 64.0f) < 0.09f) c = Rgb{0.22f, 0.14f, 0.08f};
    // Grass along the shore: fine blades, and a few flowers.
    const float shore = 700.0f + 14.0f * std::sin(x * 0.011f) + 8.0f * std::sin(x * 0.037f);
    const float blade = 18.0f * (0.5f + 0.5f * std::sin(x * 1.9f + 3.0f * std::sin(x * 0.23f)));
    if (y > shore - blade) {
        const float tone = 0.5f + 0.5f * std::sin(x * 2.7f + std::sin(x * 0.9f) * 2.0f);
        c = Mix(Rgb{0.10f, 0.30f, 0.08f}, Rgb{0.35f, 0.55f, 0.15f}, tone * (1.0f - (y - shore) / 80.0f));
        const int cx = static_cast<int>(x / 23.0f), cy = static_cast<int>(y / 23.0f);
        if (Hash(cx, cy, 9) < 0.3f) {
            const float fx = (static_cast<float>(cx) + 0.5f) * 23.0f,
                        fy = (static_cast<float>(cy) + 0.5f) * 23.0f;
            if (fy > shore && Distance(x, y, fx, fy) < 3.5f)
                c = Hash(cx, cy, 10) < 0.5f ? Rgb{0.95f, 0.85f, 0.20f} : Rgb{0.90f, 0.30f, 0.45f};
        }
    }
    return c;
}

// --- Scene 1: a city at night ---

constexpr float kCityGround = 540.0f;
constexpr int kBuildings = 19;

struct Building {
    float left, right, top;
    int seed;
};

Building BuildingAt(int i) {
    const float width = 38.0f + 52.0f * Hash(i, 1, 20);
    const float left = static_cast<float>(i) * 56.0f - 20.0f + 10.0f * Hash(i, 2, 20);
    return {left, left + width, kCityGround - 110.0f - 230.0f * Hash(i, 3, 20), i};
}

Rgb NightSky(float x, float y) {
    Rgb c = Mix(Rgb{0.04f, 0.02f, 0.16f}, Rgb{0.04f, 0.30f, 0.36f},
                (y / kCityGround) * 0.8f + (x / kWidth) * 0.2f);
    // Stars, one at most in each 18-pixel cell.
    const int cx = static_cast<int>(x / 18.0f), cy = static_cast<int>(y / 18.0f);
    if (Hash(cx, cy, 30) < 0.16f) {
        const float sx = (static_cast<float>(cx) + Hash(cx, cy, 31)) * 18.0f;
        const float sy = (static_cast<float>(cy) + Hash(cx, cy, 32)) * 18.0f;
        c = c + Rgb{0.9f, 0.9f, 1.0f} * std::exp(-Distance(x, y, sx, sy) * 1.6f);
    }
    // A ribbon of light.
    const float band = 190.0f + 45.0f * std::sin(x * 0.006f) + 15.0f * std::sin(x * 0.021f + 1.0f);
    const float streaks = 0.55f + 0.45f * std::sin(x * 0.11f + std::sin(x * 0.017f) * 4.0f);
    c = c + Rgb{0.10f, 0.75f, 0.45f} * (0.55f * streaks * std::exp(-std::pow((y - band) / 28.0f, 2.0f)));
    // The moon, lit from the left, with craters.
    const float mx = 230.0f, my = 150.0f, mr = 78.0f;
    const float d = Distance(x, y, mx, my);
    c = c + Rgb{0.30f, 0.30f, 0.35f} * (0.6f * std::exp(-std::max(0.0f, d - mr) / 40.0f));
    if (d < mr + 1.0f) {
        float lit = 1.0f - 0.55f * SmoothStep(-30.0f, 70.0f, x - mx);
        const float craters[5][3] = {
            {205, 125, 14}, {255, 170, 19}, {240, 110, 8}, {195, 180, 10}, {268, 132, 7}};
        for (const auto& k : craters)
            if (Distance(x, y, k[0], k[1]) < k[2]) lit *= 0.82f;
        c = Mix(c, Rgb{0.95f, 0.93f, 0.84f} * lit, SmoothStep(mr + 1.0f, mr - 0.5f, d));
    }
    return c;
}

Rgb CityScene(float x, float y) {
    Rgb c;
    if (y < kCityGround) {
        c = NightSky(x, y);
        for (int i = 0; i < kBuildings; ++i) {
            const Building b = BuildingAt(i);
            if (x < b.left || x >= b.right) continue;
            const bool mast =
                Hash(i, 4, 20) < 0.3f && std::abs(x - (b.left + b.right) * 0.5f) < 1.5f && y > b.top - 40.0f;
            if (y < b.top && !mast) continue;
            c = Rgb{0.07f, 0.08f, 0.13f} * (0.8f + 0.4f * Hash(i, 5, 20));
            if (mast && y < b.top) {
                if (y < b.top - 36.0f) c = Rgb{1.0f, 0.2f, 0.2f};
                continue;
            }
            // Windows: 6 x 8 pixels every 11 x 15, lit or dark by chance.
            const float wx = x - b.left - 5.0f, wy = y - b.top - 8.0f;
            if (wx >= 0 && wy >= 0 && x < b.right - 5.0f && Fract(wx / 11.0f) < 6.0f / 11.0f &&
                Fract(wy / 15.0f) < 8.0f / 15.0f) {
                const int col = static_cast<int>(wx / 11.0f), row = static_cast<int>(wy / 15.0f);
                c = Hash(col, row, 40 + b.seed) < 0.45f ? Rgb{1.0f, 0.84f, 0.45f} : Rgb{0.13f, 0.15f, 0.24f};
            }
        }
    } else {
        // A chequered floor in perspective, fading into haze at the horizon.
        const float depth = y - kCityGround + 0.5f;
        const float u = (x - 512.0f) / depth * 40.0f, v = 4000.0f / depth;
        const bool odd =
            (static_cast<int>(std::floor(u / 60.0f)) + static_cast<int>(std::floor(v / 60.0f))) & 1;
        const Rgb tile = odd ? Rgb{0.78f, 0.16f, 0.56f} : Rgb{0.10f, 0.55f, 0.66f};
        c = Mix(Rgb{0.10f, 0.28f, 0.34f}, tile, SmoothStep(0.0f, 90.0f, depth));
        // The sphere's shadow.
        const float sx = (x - 790.0f) / 120.0f, sy = (y - 712.0f) / 22.0f;
        if (sx * sx + sy * sy < 1.0f) c = c * (0.45f + 0.55f * (sx * sx + sy * sy));
    }
    // A pyramid with a lit and a shaded face.
    if (InTriangle(x, y, 560, 560, 470, 700, 585, 712)) c = Rgb{0.92f, 0.70f, 0.30f};
    if (InTriangle(x, y, 560, 560, 585, 712, 650, 690)) c = Rgb{0.50f, 0.32f, 0.14f};
    // A shaded sphere with a highlight.
    const float r = 92.0f, dx = (x - 790.0f) / r, dy = (y - 610.0f) / r;
    const float rr = dx * dx + dy * dy;
    if (rr < 1.0f) {
        const float nz = std::sqrt(1.0f - rr);
        const float lambert = std::max(0.0f, -0.45f * dx - 0.55f * dy + 0.70f * nz);
        const float specular = std::pow(std::max(0.0f, -0.30f * dx - 0.40f * dy + 0.87f * nz), 40.0f);
        const float stripes = 0.85f + 0.15f * std::sin((dy + 0.3f * dx) * 25.0f);
        Rgb ball = Rgb{0.95f, 0.55f, 0.12f} * ((0.15f + 0.85f * lambert) * stripes) + Rgb{1, 1, 1} * specular;
        c = Mix(c, ball, SmoothStep(1.0f, 0.97f, rr));
    }
    return c;
}

// Draws a scene with 2 x 2 samples a pixel.
template <class Scene>
image::Raster Draw(Scene scene) {
    image::Raster r = image::Raster::Create(kWidth, kHeight, image::PixelFormat::kBgr24);
    if (r.IsEmpty()) return r;
    constexpr float kOffsets[2] = {0.25f, 0.75f};
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* p = r.Row(y);
        for (int x = 0; x < kWidth; ++x, p += 3) {
            Rgb sum;
            for (float oy : kOffsets)
                for (float ox : kOffsets)
                    sum = sum + scene(static_cast<float>(x) + ox, static_cast<float>(y) + oy);
            auto byte = [](float v) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(v * 0.25f, 0.0f, 1.0f) * 255.0f));
            };
            p[0] = byte(sum.b);
            p[1] = byte(sum.g);
            p[2] = byte(sum.r);
        }
    }
    return r;
}

bool Save(const image::Raster& picture, const std::filesystem::path& path) {
    std::string error;
    image::SaveOptions options;
    options.jpegQuality = kJpegQuality;
    if (picture.IsEmpty() ||
        !image::SaveImage(picture, path.string(), image::kImageTypeJpeg, options, &error)) {
        std::fprintf(stderr, "make_menu_pictures: cannot write %s: %s\n", path.c_str(),
                     picture.IsEmpty() ? "out of memory" : error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_menu_pictures <menu_pic folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "make_menu_pictures: cannot make %s: %s\n", folder.c_str(),
                     ec.message().c_str());
        return 1;
    }
    const bool ok = Save(Draw(SunsetScene), folder / "0.jpg") && Save(Draw(CityScene), folder / "1.jpg");
    return ok ? 0 : 1;
}
