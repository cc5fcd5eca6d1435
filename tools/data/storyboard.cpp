// The storyboard: the title picture (block 12), the pages whose pieces appear line by line (blocks 13, 14,
// 16, 17), the speech bubbles of the dialogue (block 15) and its cast (blocks 18 to 21). The tale: zorbi,
// a blob that lives in a palette, dreams of being in a demo, asks around, is sent to qirsa and joins.
// Inside each piece's rectangle only colour 0 and the piece's own palette range appear.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "characters.h"
#include "data_set.h"
#include "lettering.h"

namespace gen {
namespace {

constexpr int kWidth = 320, kHeight = 200;

// Copies a piece, composed on its own, into a picture at (x, y).
void stamp(IndexedImage& image, const IndexedImage& piece, int x, int y) {
    for (int py = 0; py < piece.height; ++py) {
        for (int px = 0; px < piece.width; ++px) image.at(x + px, y + py) = piece.at(px, py);
    }
}

// The storyboard's type: one display face at these sizes (pixels) only.
constexpr int kSmallType = 13, kBodyType = 18, kLargeType = 28, kHugeType = 40;

// The colours of a piece: one hue from dark to bright for its letters and drawings, and a dark ink for their
// outlines, together a run of the palette.
struct Ink {
    Ramp ramp;
    int outline;
};

// Fills first..first+count-1 with a piece's colours (the ramp, then the outline ink) and returns them.
Ink setInk(std::array<uint8_t, 768>& pal, int first, int count, Rgb dark, Rgb mid, Rgb bright, Rgb outline) {
    setRamp(pal, first, count - 1, {{0.0f, dark}, {0.55f, mid}, {1.0f, bright}});
    setColor(pal, first + count - 1, outline);
    return {{first, count - 1}, first + count - 1};
}

// A shade that is the same everywhere.
PixelFunction flatShade(float shade) {
    return [shade](float, float) { return shade; };
}

// Columns added between letters: at the small size the dots of an ellipsis would run together, so a line
// with one is set a pixel looser.
int letterSpacing(const std::string& line, int size) {
    return size <= kSmallType && line.find("..") != std::string::npos ? 1 : 0;
}

// Letters of a line in the display face, left end at x and baseline on row y, filled flat with the ramp's
// brightest entry (or the one nearest `shade`) and outlined. Throws when a letter or its outline would leave
// the piece, so that a line too long for its piece fails the build instead of being cut.
void letter(IndexedImage& piece, TextRenderer& text, const std::string& line, int size, int x, int y,
            const Ink& ink, float shade = 1.0f) {
    TextMask mask = text.render(line, Face::Display, size, letterSpacing(line, size));
    const int ox = x, oy = y - mask.baseline;
    for (int my = 0; my < mask.height; ++my) {
        for (int mx = 0; mx < mask.width; ++mx) {
            int px = ox + mx, py = oy + my;
            bool roomForOutline = px >= 1 && py >= 1 && px + 1 < piece.width && py + 1 < piece.height;
            if (mask.at(mx, my) >= 0.5f && !roomForOutline) {
                throw std::runtime_error("storyboard: \"" + line + "\" does not fit its piece");
            }
        }
    }
    // Letters take one entry of the ramp, undithered: the shade rounded to the nearest entry.
    const float steps = static_cast<float>(ink.ramp.count - 1);
    const float level = steps > 0 ? std::round(shade * steps) / steps : 0.0f;
    drawShape(
        piece, ox, oy, ox + mask.width, oy + mask.height,
        [&](float px, float py) {
            return 0.5f - mask.at(static_cast<int>(px) - ox, static_cast<int>(py) - oy);
        },
        ink.ramp, flatShade(level), ink.outline);
}

// The width of a line's ink in the display face.
int inkWidth(TextRenderer& text, const std::string& line, int size) {
    return text.render(line, Face::Display, size, letterSpacing(line, size)).width;
}

// Paints a shape anywhere in a piece (drawShape over the whole piece).
void drawOn(IndexedImage& piece, const PixelFunction& sdf, Ramp ramp, const PixelFunction& shade,
            int outline = -1) {
    drawShape(piece, 0, 0, piece.width, piece.height, sdf, ramp, shade, outline);
}

// A four-pointed sparkle of radius r at (cx, cy): inside where (|dx| / r)^0.6 + (|dy| / r)^0.6 < 1.
PixelFunction sparkle(float cx, float cy, float r) {
    return [=](float x, float y) {
        return std::pow(std::fabs(x - cx) / r, 0.6f) + std::pow(std::fabs(y - cy) / r, 0.6f) - 1.0f;
    };
}

// Shading of a ball lit from the upper left: 1 at the highlight, about 0.3 at the far rim.
PixelFunction ballShade(float cx, float cy, float r) {
    return [=](float x, float y) {
        float d = std::hypot(x - (cx - 0.35f * r), y - (cy - 0.4f * r)) / (1.5f * r);
        return clamp01(1.0f - 0.75f * d);
    };
}

// A leaf 10 pixels long and 4 wide about (cx, cy), its axis turned by `angle` (radians) from the
// horizontal: the lens where two circles overlap (negative inside).
float leaf(float x, float y, float cx, float cy, float angle) {
    constexpr float kHalfLength = 5.0f, kHalfWidth = 2.0f;
    constexpr float kRadius = (kHalfLength * kHalfLength + kHalfWidth * kHalfWidth) / (2.0f * kHalfWidth);
    float c = std::cos(angle), s = std::sin(angle);
    float u = (x - cx) * c + (y - cy) * s, v = -(x - cx) * s + (y - cy) * c;
    return std::max(sdCircle(u, v, 0.0f, kRadius - kHalfWidth, kRadius),
                    sdCircle(u, v, 0.0f, kHalfWidth - kRadius, kRadius));
}

// A small blob with two dots for eyes, sitting on row `ground`, r pixels wide on each side.
void littleBlob(IndexedImage& piece, float cx, float ground, float r, const Ink& ink) {
    float cy = ground - 0.75f * r;
    auto body = [=](float x, float y) { return sdEllipse(x, y, cx, cy, r, 0.78f * r); };
    drawOn(piece, body, ink.ramp, ballShade(cx, cy, r), ink.outline);
    for (float side : {-1.0f, 1.0f}) {
        float ex = cx + side * 0.32f * r, ey = cy - 0.12f * r;
        drawOn(
            piece, [=](float x, float y) { return sdEllipse(x, y, ex, ey, 1.0f, 1.6f); }, {ink.outline, 1},
            flatShade(0.0f));
    }
}

// A field of small stars in a ramp, drawn where the picture is still 0.
void sprinkleStars(IndexedImage& image, Ramp ramp, int count, uint32_t seed, int x0, int y0, int x1, int y1) {
    for (int i = 0; i < count; ++i) {
        int x = x0 + static_cast<int>(hash01(static_cast<uint32_t>(i), seed) * static_cast<float>(x1 - x0));
        int y =
            y0 + static_cast<int>(hash01(static_cast<uint32_t>(i), seed + 1) * static_cast<float>(y1 - y0));
        float brightness = hash01(static_cast<uint32_t>(i), seed + 2);
        if (x < 0 || y < 0 || x >= image.width || y >= image.height || image.at(x, y) != 0) continue;
        image.at(x, y) = static_cast<uint8_t>(ramp.first + static_cast<int>(brightness * (ramp.count - 1)));
        if (brightness > 0.8f) {
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                int sx = x + dx, sy = y + dy;
                if (sx >= 0 && sy >= 0 && sx < image.width && sy < image.height && image.at(sx, sy) == 0) {
                    image.at(sx, sy) = static_cast<uint8_t>(ramp.first + (ramp.count - 1) / 2);
                }
            }
        }
    }
}

// Block 12: the title picture, a night on a hill with zorbi looking up at the moon.
IndexedImage titlePicture(TextRenderer& text) {
    IndexedImage image(kWidth, kHeight);
    auto& pal = image.palette;
    setRamp(pal, 0, 48, {{0.0f, {1, 1, 8}}, {0.6f, {10, 4, 24}}, {1.0f, {30, 10, 30}}});
    setRamp(pal, 48, 32, {{0.0f, {30, 30, 40}}, {1.0f, {63, 62, 52}}});
    setRamp(pal, 80, 48, {{0.0f, {0, 2, 4}}, {0.7f, {4, 14, 18}}, {1.0f, {10, 26, 26}}});
    setRamp(pal, 128, 24, {{0.0f, {4, 14, 2}}, {0.6f, {20, 44, 8}}, {1.0f, {52, 63, 30}}});
    setRamp(pal, 152, 8, {{0.0f, {40, 40, 44}}, {1.0f, {63, 63, 63}}});
    setRamp(pal, 160, 8, {{0.0f, {0, 0, 2}}, {1.0f, {8, 6, 14}}});
    setRamp(pal, 168, 16, {{0.0f, {30, 4, 14}}, {1.0f, {63, 30, 40}}});
    setRamp(pal, 192, 48, {{0.0f, {30, 8, 2}}, {0.5f, {60, 36, 4}}, {1.0f, {63, 63, 40}}});
    setColor(pal, 250, {3, 1, 8});
    setColor(pal, 251, {1, 0, 4});
    // Sky.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            float t = static_cast<float>(y) / 199.0f;
            float glow =
                std::exp(-std::hypot(static_cast<float>(x) - 240.0f, static_cast<float>(y) - 60.0f) / 90.0f);
            image.at(x, y) = static_cast<uint8_t>(ditherLevel(0.15f + 0.6f * t + 0.4f * glow, 48, x, y));
        }
    }
    // Moon with craters and a clean edge.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            float fx = static_cast<float>(x), fy = static_cast<float>(y);
            float d = sdCircle(fx, fy, 240.0f, 60.0f, 26.0f);
            float crater = tileFbm(fx, fy, 256, 16, 3, 121);
            float shade = clamp01(0.75f + 0.25f * crater - 0.3f * clamp01((fx - 225.0f) / 50.0f));
            paint(image, x, y, {48, 32}, shade, d < 0.0f ? 1.0f : 0.0f);
        }
    }
    // Stars on the sky only.
    IndexedImage stars(kWidth, kHeight);
    sprinkleStars(stars, {48, 32}, 160, 122, 0, 0, kWidth, 130);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            bool onMoon = sdCircle(static_cast<float>(x), static_cast<float>(y), 240.0f, 60.0f, 30.0f) < 0;
            if (stars.at(x, y) != 0 && !onMoon) image.at(x, y) = stars.at(x, y);
        }
    }
    // Two rows of hills.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            float fx = static_cast<float>(x), fy = static_cast<float>(y);
            float back =
                130.0f + 14.0f * std::sin(fx * 0.021f + 1.0f) + 8.0f * tileFbm(fx, 0, 256, 8, 3, 123);
            float front = 168.0f - 26.0f * std::exp(-std::pow((fx - 100.0f) / 70.0f, 2.0f)) +
                          4.0f * tileFbm(fx, 3, 256, 16, 2, 124);
            if (fy > back) paint(image, x, y, {80, 48}, 0.25f + 0.3f * (1.0f - (fy - back) / 70.0f), 1.0f);
            if (fy > front)
                paint(image, x, y, {80, 48}, 0.55f + 0.4f * clamp01((fy - front) / 40.0f) * 0.2f, 1.0f);
        }
    }
    CharacterRamps zorbiRamps{{128, 24}, {152, 8}, {160, 8}, {168, 16}};
    drawCharacter(image, Character::Zorbi, 100.0f, 120.0f, 24.0f, zorbiRamps);
    LetterStyle title{{192, 48}, 251, 250, 1.0f, 0.3f};
    paintTextCentred(image, text, "the tale of", Face::Display, kBodyType, 90, 12, title);
    paintTextCentred(image, text, "zorbi", Face::Display, kHugeType, 90, 34, title);
    return image;
}

// Block 14: page one ("once upon a time ...") and the fill-in of zorbi's introduction.
IndexedImage pageOnce(TextRenderer& text) {
    IndexedImage image(kWidth, kHeight);
    auto& pal = image.palette;
    Ink sky = setInk(pal, 1, 15, {10, 20, 40}, {30, 50, 63}, {60, 63, 63}, {2, 2, 10});
    Ink moon = setInk(pal, 16, 16, {30, 16, 4}, {58, 44, 16}, {63, 63, 50}, {6, 2, 2});
    Ink paints = setInk(pal, 32, 32, {20, 6, 30}, {63, 24, 40}, {63, 58, 20}, {4, 0, 8});
    Ink leaf = setInk(pal, 64, 16, {6, 30, 6}, {26, 58, 20}, {56, 63, 48}, {0, 6, 0});

    // "once", large, with a sparkle before it.
    IndexedImage once(90, 25);
    letter(once, text, "once", kLargeType, 22, 20, sky);
    drawOn(once, sparkle(11.0f, 12.0f, 8.0f), sky.ramp, flatShade(0.8f), sky.outline);
    stamp(image, once, 220, 15);

    // "upon a time," under a crescent moon between stars.
    IndexedImage night(160, 60);
    int words = inkWidth(text, "upon a time,", kBodyType);
    letter(night, text, "upon a time,", kBodyType, (160 - words) / 2, 52, moon);
    auto crescent = [](float x, float y) {
        return std::max(sdCircle(x, y, 80.0f, 17.0f, 13.0f), -sdCircle(x, y, 87.0f, 12.0f, 11.5f));
    };
    drawOn(night, crescent, moon.ramp, ballShade(76.0f, 14.0f, 13.0f), moon.outline);
    const float stars[][3] = {{30, 12, 5},  {126, 8, 6},    {46, 28, 3},
                              {112, 27, 3}, {14, 30, 2.5f}, {146, 24, 2.5f}};
    for (const auto& star : stars) {
        drawOn(night, sparkle(star[0] + 0.5f, star[1] + 0.5f, star[2]), moon.ramp, flatShade(0.9f),
               moon.outline);
    }
    stamp(image, night, 160, 50);

    // "in a tiny palette" beside a painter's palette with four blobs of paint.
    IndexedImage tiny(175, 25);
    letter(tiny, text, "in a tiny palette", kBodyType, 45, 19, paints);
    auto board = [](float x, float y) {
        return std::max(sdEllipse(x, y, 20.0f, 13.0f, 17.0f, 10.0f), -sdCircle(x, y, 27.0f, 17.0f, 3.0f));
    };
    drawOn(tiny, board, paints.ramp, flatShade(0.55f), paints.outline);
    const float dabs[][3] = {
        {9.5f, 11.5f, 0.15f}, {16.5f, 8.5f, 0.4f}, {24.5f, 9.5f, 0.7f}, {14.5f, 17.5f, 0.95f}};
    for (const auto& dab : dabs) {
        drawOn(
            tiny, [&](float x, float y) { return sdCircle(x, y, dab[0], dab[1], 2.7f); }, paints.ramp,
            flatShade(dab[2]), paints.outline);
    }
    stamp(image, tiny, 135, 115);

    // "lived a blob of colour." with the blob itself at its end.
    IndexedImage lived(245, 30);
    int livedWidth = inkWidth(text, "lived a blob of colour.", kBodyType);
    letter(lived, text, "lived a blob of colour.", kBodyType, 245 - livedWidth - 36, 21, paints);
    littleBlob(lived, 226.0f, 27.0f, 13.0f, paints);
    stamp(image, lived, 65, 150);

    // Beside zorbi's portrait (up to x = 168 on the screen): its name, and a small hello under it.
    IndexedImage name(180, 25);
    int nameWidth = inkWidth(text, "this is zorbi.", kBodyType);
    letter(name, text, "this is zorbi.", kBodyType, 180 - nameWidth - 10, 19, leaf);
    stamp(image, name, 0, 0);
    IndexedImage hello(85, 20);
    int helloWidth = inkWidth(text, "(hello!)", kSmallType);
    letter(hello, text, "(hello!)", kSmallType, 85 - helloWidth - 10, 14, leaf, 0.8f);
    stamp(image, hello, 0, 25);
    return image;
}

// Block 17: the dream, in three growing lines, with a dream cloud and a screen showing a demo.
IndexedImage pageDream(TextRenderer& text) {
    IndexedImage image(kWidth, kHeight);
    auto& pal = image.palette;
    Ink night = setInk(pal, 32, 16, {16, 16, 34}, {40, 42, 60}, {63, 63, 63}, {2, 2, 8});
    Ink gold = setInk(pal, 48, 16, {36, 20, 4}, {60, 44, 10}, {63, 63, 40}, {8, 2, 0});
    Ink red = setInk(pal, 64, 16, {12, 2, 20}, {63, 20, 24}, {63, 58, 50}, {6, 0, 4});

    // "zorbi had a dream:" and a dream cloud that two small bubbles lead to.
    IndexedImage had(210, 25);
    letter(had, text, "zorbi had a dream:", kBodyType, 4, 19, night);
    auto cloud = [](float x, float y) {
        float d = std::min({sdCircle(x, y, 177.0f, 14.5f, 7.0f), sdCircle(x, y, 188.0f, 10.5f, 8.5f),
                            sdCircle(x, y, 199.0f, 14.5f, 7.0f)});
        return std::max(d, y - 20.5f);
    };
    drawOn(
        had, cloud, night.ramp, [](float, float y) { return 1.0f - (y - 3.0f) / 40.0f; }, night.outline);
    for (auto [bx, by, br] : {std::tuple{156.5f, 17.5f, 1.6f}, std::tuple{163.5f, 14.5f, 2.4f}}) {
        drawOn(
            had, [=](float x, float y) { return sdCircle(x, y, bx, by, br); }, night.ramp, flatShade(0.9f),
            night.outline);
    }
    stamp(image, had, 0, 0);

    // "to be in", larger.
    IndexedImage toBe(110, 34);
    letter(toBe, text, "to be in", kLargeType, 8, 26, gold);
    stamp(image, toBe, 0, 28);

    // "a demo!", huge, and a little monitor with a wave on its screen.
    IndexedImage demo(220, 51);
    letter(demo, text, "a demo!", kHugeType, 8, 38, red);
    auto casing = [](float x, float y) { return sdBox(x, y, 183.0f, 22.0f, 25.0f, 18.0f, 4.0f); };
    auto stand = [](float x, float y) {
        return std::min(sdBox(x, y, 183.0f, 43.0f, 4.0f, 3.0f),
                        sdBox(x, y, 183.0f, 47.0f, 12.0f, 1.5f, 1.0f));
    };
    drawOn(demo, stand, red.ramp, flatShade(0.3f), red.outline);
    drawOn(
        demo, casing, red.ramp,
        [](float x, float y) { return 0.75f - 0.004f * (x - 158.0f) - 0.006f * (y - 4.0f); }, red.outline);
    auto screen = [](float x, float y) { return sdBox(x, y, 181.0f, 21.0f, 19.0f, 13.0f, 2.0f); };
    drawOn(demo, screen, {red.outline, 1}, flatShade(0.0f));
    // The wave, kept inside the screen.
    auto wave = [](float x, float y) {
        float line = std::fabs(y - (21.0f + 7.0f * std::sin((x - 163.0f) * 0.33f))) - 1.1f;
        return std::max(line, sdBox(x, y, 181.0f, 21.0f, 16.0f, 11.0f));
    };
    drawOn(demo, wave, red.ramp, flatShade(1.0f));
    stamp(image, demo, 0, 64);
    return image;
}

// A speech bubble of the dialogue: its rectangle in block 15, where the storyboard puts that rectangle on
// the screen, its lines, and the point on the screen it speaks from (the speaker's mouth side).
struct Bubble {
    int x, y, w, h;        // the piece in block 15
    int screenX, screenY;  // where the storyboard shows it
    std::vector<std::string> lines;
    float speakerX, speakerY;  // on the screen
};

// Speakers on the screen, from where the storyboard shows their small pictures and where the cast is drawn
// in them: the edge of each character facing the bubble, about mouth high.
constexpr float kCubeLeft = 179.0f + 29.0f, kCubeMouth = 30.0f + 80.0f;        // block 18 at (179, 30)
constexpr float kPyramidRight = 0.0f + 116.0f, kPyramidMouth = 24.0f + 93.0f;  // block 19 at (0, 24)
constexpr float kOrbRightOfLeft = 0.0f + 141.0f, kOrbLeftOfRight = 138.0f + 41.0f,
                kOrbMouth = 9.0f + 98.0f;  // block 20 at (0, 9) or (138, 9)

// Inside (negative) or outside (positive) of the triangle a, b, c.
float triangleSide(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    auto edge = [&](float px, float py, float qx, float qy) {
        return (qx - px) * (y - py) - (qy - py) * (x - px);
    };
    float e0 = edge(ax, ay, bx, by), e1 = edge(bx, by, cx, cy), e2 = edge(cx, cy, ax, ay);
    bool inside = (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
    return inside ? -1.0f : 1.0f;
}

// A speech bubble sized to its lines (one type size, a padding of 4 pixels beside them and 5 above and
// below), set against the side of its piece nearest the speaker, with a tail that points at the speaker. The
// bubble is a light ramp (48-71) with a dark outline (88) and dark letters (72).
IndexedImage bubblePiece(TextRenderer& text, const Bubble& bubble) {
    constexpr int kPadX = 4, kPadY = 5, kMinTail = 9, kMaxTail = 14, kLineStep = 13, kAscent = 10,
                  kDescent = 3;
    const Ink fill{{48, 24}, 88};
    const Ink letters{{72, 16}, -1};
    IndexedImage piece(bubble.w, bubble.h);
    const bool right = bubble.speakerX > static_cast<float>(bubble.screenX + bubble.w / 2);
    int textWidth = 0;
    for (const std::string& line : bubble.lines)
        textWidth = std::max(textWidth, inkWidth(text, line, kSmallType));
    const int textHeight = (static_cast<int>(bubble.lines.size()) - 1) * kLineStep + kAscent + kDescent;
    const int bodyW = textWidth + 2 * kPadX, bodyH = textHeight + 2 * kPadY - 2;
    // The tail takes what the piece leaves beside the body, 9 to 14 pixels; the body's box (inclusive of its
    // edge pixels) keeps one pixel from the piece's edge for the outline.
    const int tail = std::clamp(bubble.w - 2 - bodyW, kMinTail, kMaxTail);
    const int bx0 = right ? bubble.w - 2 - tail - bodyW : tail + 1;
    const int by0 = (bubble.h - bodyH) / 2;
    const float hx = static_cast<float>(bodyW) / 2.0f, hy = static_cast<float>(bodyH) / 2.0f;
    const float cx = static_cast<float>(bx0) + hx, cy = static_cast<float>(by0) + hy;
    // The tail leaves the body's side below its middle and runs towards the speaker to the piece's edge.
    const float baseX = right ? cx + hx - 3.0f : cx - hx + 3.0f, baseY = cy + hy * 0.2f;
    float dirX = bubble.speakerX - (static_cast<float>(bubble.screenX) + baseX);
    float dirY = bubble.speakerY - (static_cast<float>(bubble.screenY) + baseY);
    const float tipX = right ? static_cast<float>(bubble.w) - 0.5f : 0.5f;
    const float tipY =
        std::clamp(baseY + dirY * (tipX - baseX) / dirX, 1.5f, static_cast<float>(bubble.h) - 1.5f);
    auto shape = [=](float x, float y) {
        float body = sdBox(x, y, cx, cy, hx, hy, std::min(hy, 8.0f));
        float tail = triangleSide(x, y, baseX, baseY - 5.0f, baseX, baseY + 4.0f, tipX, tipY);
        return std::min(body, tail);
    };
    drawOn(
        piece, shape, fill.ramp,
        [=](float, float y) {
            return 0.95f - 0.25f * (y - static_cast<float>(by0)) / static_cast<float>(bodyH);
        },
        fill.outline);
    for (size_t i = 0; i < bubble.lines.size(); ++i) {
        int width = inkWidth(text, bubble.lines[i], kSmallType);
        int baseline = by0 + kPadY - 1 + kAscent + static_cast<int>(i) * kLineStep;
        letter(piece, text, bubble.lines[i], kSmallType, static_cast<int>(cx) - width / 2, baseline, letters,
               0.0f);
    }
    return piece;
}

// Block 15: the heading of the dialogue and the seven speech bubbles, each cut out by the storyboard and
// shown beside its speaker.
IndexedImage pageDialogue(TextRenderer& text) {
    IndexedImage image(kWidth, kHeight);
    auto& pal = image.palette;
    Ink heading = setInk(pal, 32, 16, {30, 30, 40}, {50, 50, 63}, {63, 63, 63}, {3, 3, 10});
    setRamp(pal, 48, 24, {{0.0f, {44, 44, 38}}, {1.0f, {63, 63, 58}}});
    setRamp(pal, 72, 16, {{0.0f, {4, 4, 14}}, {0.5f, {26, 26, 34}}, {1.0f, {58, 58, 54}}});
    setColor(pal, 88, {4, 3, 12});
    for (int c = 89; c < 256; ++c) setColor(pal, c, {static_cast<float>(c % 64), 20, 40});

    // "so zorbi asked around..." and a magnifying glass.
    IndexedImage asked(235, 25);
    letter(asked, text, "so zorbi asked around...", kBodyType, 6, 19, heading);
    auto glass = [](float x, float y) {
        float ring = std::fabs(sdCircle(x, y, 212.0f, 10.0f, 6.5f)) - 1.5f;
        float handle = sdSegment(x, y, 217.0f, 15.0f, 224.0f, 22.0f, 1.8f);
        return std::min(ring, handle);
    };
    drawOn(asked, glass, heading.ramp, flatShade(0.9f), heading.outline);
    stamp(image, asked, 15, 10);

    const Bubble bubbles[] = {
        {15, 35, 70, 25, 0, 87, {"a demo?"}, kCubeLeft, kCubeMouth},
        {10, 60, 115, 24, 205, 88, {"you? too slow!"}, kPyramidRight, kPyramidMouth},
        {10, 85, 65, 60, 0, 77, {"and not", "even", "3d!"}, kOrbLeftOfRight, kOrbMouth},
        {80, 85, 65, 55, 255, 77, {"no sync,", "no way."}, kPyramidRight, kPyramidMouth},
        {5, 148, 65, 32, 0, 84, {"hmm..."}, kCubeLeft, kCubeMouth},
        {150, 85, 60, 55, 260, 77, {"ask", "qirsa!"}, kOrbRightOfLeft, kOrbMouth},
        {215, 80, 85, 60, 0, 77, {"they take", "anyone!"}, kCubeLeft, kCubeMouth},
    };
    for (const Bubble& bubble : bubbles) stamp(image, bubblePiece(text, bubble), bubble.x, bubble.y);
    return image;
}

// Block 16: zorbi finds its group.
IndexedImage pageJoined(TextRenderer& text) {
    IndexedImage image(kWidth, kHeight);
    auto& pal = image.palette;
    Ink grey = setInk(pal, 32, 16, {20, 20, 30}, {40, 40, 50}, {58, 58, 63}, {2, 2, 6});
    Ink blue = setInk(pal, 48, 16, {10, 24, 40}, {30, 48, 63}, {60, 63, 63}, {0, 2, 8});
    Ink heart = setInk(pal, 64, 16, {24, 0, 6}, {58, 10, 20}, {63, 50, 54}, {6, 0, 2});
    Ink gold = setInk(pal, 80, 16, {36, 14, 0}, {63, 40, 0}, {63, 63, 40}, {8, 2, 0});

    // "so it went to qirsa" with a dotted path and an arrow after it.
    IndexedImage went(200, 23);
    letter(went, text, "so it went to qirsa", kBodyType, 4, 17, blue);
    for (int k = 0; k < 3; ++k) {
        float cx = 153.0f + 8.0f * static_cast<float>(k);
        drawOn(
            went, [=](float x, float y) { return sdCircle(x, y, cx, 13.5f, 1.6f); }, blue.ramp,
            flatShade(0.8f), blue.outline);
    }
    auto arrow = [](float x, float y) {
        float shaft = sdBox(x, y, 180.0f, 13.5f, 5.0f, 1.5f);
        float head = std::max(std::fabs(y - 13.5f) - (193.0f - x) * 0.75f, 184.0f - x);
        return std::min(shaft, std::max(head, x - 193.0f));
    };
    drawOn(went, arrow, blue.ramp, flatShade(1.0f), blue.outline);
    stamp(image, went, 0, 22);

    // A heart, shaded and lit from the upper left.
    IndexedImage love(95, 40);
    auto curve = [](float x, float y) {
        // The implicit heart curve, (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, with y pointing up.
        float fx = (x - 47.5f) / 17.0f, fy = -(y - 18.0f) / 17.0f * 1.1f + 0.25f;
        float a = fx * fx + fy * fy - 1.0f;
        return a * a * a - fx * fx * fy * fy * fy;
    };
    drawOn(love, curve, heart.ramp, ballShade(47.5f, 20.0f, 20.0f), heart.outline);
    drawOn(love, sparkle(37.0f, 11.0f, 3.5f), heart.ramp, flatShade(1.0f));
    stamp(image, love, 0, 45);

    // "and joined!", huge, between sparkles.
    IndexedImage joined(250, 47);
    int joinedWidth = inkWidth(text, "and joined!", kHugeType);
    int left = (250 - joinedWidth) / 2;
    letter(joined, text, "and joined!", kHugeType, left, 35, gold);
    const float sparks[][3] = {{static_cast<float>(left) - 18.0f, 14.0f, 7.0f},
                               {static_cast<float>(left) - 7.0f, 33.0f, 5.0f},
                               {static_cast<float>(left + joinedWidth) + 16.0f, 12.0f, 6.0f},
                               {static_cast<float>(left + joinedWidth) + 8.0f, 32.0f, 5.0f}};
    for (const auto& spark : sparks) {
        drawOn(joined, sparkle(spark[0] + 0.5f, spark[1] + 0.5f, spark[2]), gold.ramp, flatShade(0.9f),
               gold.outline);
    }
    stamp(image, joined, 5, 88);

    // The closing line along the bottom, between two small stars.
    IndexedImage closing(320, 15);
    const std::string line = "and this demo is its dream come true";
    int closingWidth = inkWidth(text, line, kSmallType);
    int closingLeft = (320 - closingWidth) / 2;
    letter(closing, text, line, kSmallType, closingLeft, 11, grey, 0.85f);
    for (float cx :
         {static_cast<float>(closingLeft) - 12.0f, static_cast<float>(closingLeft + closingWidth) + 11.0f}) {
        drawOn(closing, sparkle(cx + 0.5f, 7.5f, 5.0f), grey.ramp, flatShade(1.0f), grey.outline);
    }
    stamp(image, closing, 0, 5);
    return image;
}

// Block 13: the moral of the tale, with zorbi beside it and two friends.
IndexedImage pageMoral(TextRenderer& text) {
    IndexedImage image(kWidth, kHeight);
    auto& pal = image.palette;
    Ink grey = setInk(pal, 1, 15, {24, 24, 30}, {44, 44, 52}, {63, 63, 63}, {2, 2, 6});
    // Range 16-31 holds a small zorbi: its body ramp also fills the letters.
    setRamp(pal, 16, 9, {{0.0f, {2, 12, 2}}, {0.6f, {18, 46, 10}}, {1.0f, {50, 63, 30}}});
    setRamp(pal, 25, 3, {{0.0f, {40, 40, 44}}, {1.0f, {63, 63, 63}}});
    setRamp(pal, 28, 2, {{0.0f, {0, 4, 2}}, {1.0f, {8, 8, 16}}});
    setRamp(pal, 30, 2, {{0.0f, {40, 6, 18}}, {1.0f, {63, 30, 40}}});
    Ink green{{16, 9}, 28};
    Ink gold = setInk(pal, 32, 16, {36, 20, 4}, {60, 44, 10}, {63, 63, 40}, {8, 2, 0});

    IndexedImage heading(320, 20);
    const std::string moral = "the moral of the tale:";
    int moralWidth = inkWidth(text, moral, kBodyType);
    int moralLeft = (320 - moralWidth) / 2;
    letter(heading, text, moral, kBodyType, moralLeft, 15, grey, 0.85f);
    // A leafy flourish at each end.
    for (float side : {-1.0f, 1.0f}) {
        float cx = side < 0 ? static_cast<float>(moralLeft) - 22.0f
                            : static_cast<float>(moralLeft + moralWidth) + 22.0f;
        auto leaves = [=](float x, float y) {
            float stem = sdBox(x, y, cx, 10.5f, 12.0f, 0.5f);
            // Two leaves slanting outwards, one above the stem and one below.
            return std::min({stem, leaf(x, y, cx + 2.0f * side, 7.0f, -side * 0.785f),
                             leaf(x, y, cx - 3.0f * side, 14.0f, side * 0.785f)});
        };
        drawOn(heading, leaves, grey.ramp, flatShade(0.7f), grey.outline);
    }
    stamp(image, heading, 0, 5);

    IndexedImage blob(320, 60);
    int blobWidth = inkWidth(text, "be a blob", kHugeType);
    int blobLeft = (320 - blobWidth - 60) / 2;
    letter(blob, text, "be a blob", kHugeType, blobLeft, 44, green);
    drawCharacter(blob, Character::Zorbi, static_cast<float>(blobLeft + blobWidth) + 38.0f, 30.0f, 26.0f,
                  {{16, 9}, {25, 3}, {28, 2}, {30, 2}});
    stamp(image, blob, 0, 30);

    IndexedImage us(190, 30);
    int usWidth = inkWidth(text, "like us.", kLargeType);
    letter(us, text, "like us.", kLargeType, (190 - usWidth) / 2 - 4, 24, gold);
    littleBlob(us, static_cast<float>((190 + usWidth) / 2) + 14.0f, 27.0f, 9.0f, gold);
    littleBlob(us, static_cast<float>((190 + usWidth) / 2) + 35.0f, 27.0f, 7.0f, gold);
    stamp(image, us, 60, 100);
    return image;
}

// A small picture in colours 0 to 31: the character with a soft shadow at its feet.
IndexedImage castPicture(int w, int h, Character who, Rgb bodyDark, Rgb bodyMid, Rgb bodyBright, Rgb accent) {
    IndexedImage image(w, h);
    auto& pal = image.palette;
    setRamp(pal, 1, 16, {{0.0f, bodyDark}, {0.6f, bodyMid}, {1.0f, bodyBright}});
    setRamp(pal, 17, 6, {{0.0f, {40, 40, 44}}, {1.0f, {63, 63, 63}}});
    setRamp(pal, 23, 4, {{0.0f, {1, 1, 3}}, {1.0f, {10, 8, 16}}});
    setRamp(pal, 27, 5, {{0.0f, mix(accent, {0, 0, 0}, 0.6f)}, {1.0f, accent}});
    float size = static_cast<float>(std::min(w, h)) * 0.42f;
    float cx = static_cast<float>(w) / 2.0f, cy = static_cast<float>(h) / 2.0f - 2.0f;
    // The shadow: darkest in its middle, fading out to its rim in the two darkest shades, dithered.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float nx = (static_cast<float>(x) + 0.5f - cx) / (size * 0.75f);
            float ny = (static_cast<float>(y) + 0.5f - cy - size * 0.95f) / (size * 0.14f);
            float v = clamp01(1.0f - std::hypot(nx, ny));
            int level = ditherLevel(std::sqrt(v), 3, x, y);
            if (level > 0) image.at(x, y) = static_cast<uint8_t>(22 + level);
        }
    }
    drawCharacter(image, who, cx, cy, size, {{1, 16}, {17, 6}, {23, 4}, {27, 5}});
    return image;
}

// Block 21: zorbi's portrait in colours 96 to 127 on a soft disc of light, with sparkles in colour 255 around
// it.
IndexedImage zorbiPortrait() {
    IndexedImage image(168, 200);
    auto& pal = image.palette;
    const CharacterRamps ramps{{96, 14}, {110, 5}, {115, 4}, {119, 5}};
    const Ramp glow{124, 4};
    setRamp(pal, 96, 14, {{0.0f, {2, 12, 2}}, {0.6f, {18, 46, 10}}, {1.0f, {50, 63, 30}}});
    setRamp(pal, 110, 5, {{0.0f, {40, 40, 44}}, {1.0f, {63, 63, 63}}});
    setRamp(pal, 115, 4, {{0.0f, {1, 1, 3}}, {1.0f, {10, 8, 16}}});
    setRamp(pal, 119, 5, {{0.0f, {30, 4, 14}}, {1.0f, {63, 30, 40}}});
    setRamp(pal, 124, 4, {{0.0f, {4, 4, 10}}, {1.0f, {14, 16, 26}}});
    setColor(pal, 255, {63, 63, 48});
    // The disc of light: brightest at its centre, fading to black at its rim through the glow ramp, the
    // steps between shades ordered-dithered.
    constexpr float kDiscX = 84.0f, kDiscY = 96.0f, kDiscRadius = 80.0f;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 168; ++x) {
            float d =
                std::hypot(static_cast<float>(x) + 0.5f - kDiscX, static_cast<float>(y) + 0.5f - kDiscY);
            float v = std::pow(clamp01(1.0f - d / kDiscRadius), 0.8f);
            int level = ditherLevel(v, glow.count + 1, x, y);
            if (level > 0) image.at(x, y) = static_cast<uint8_t>(glow.first + level - 1);
        }
    }
    drawCharacter(image, Character::Zorbi, 84.0f, 104.0f, 74.0f, ramps);
    auto isCharacter = [&](int x, int y) {
        uint8_t c = image.at(x, y);
        return c >= 96 && c < glow.first;
    };
    // Sparkles: crosses with arms of 2 to 4 pixels, each kept 2 pixels clear of the character and of the
    // other sparkles.
    std::vector<std::pair<int, int>> placed;
    for (uint32_t candidate = 0; placed.size() < 14 && candidate < 4000; ++candidate) {
        int arm = 2 + static_cast<int>(placed.size() % 3);
        int x = arm + static_cast<int>(hash01(candidate, 211) * static_cast<float>(168 - 2 * arm));
        int y = arm + static_cast<int>(hash01(candidate, 212) * static_cast<float>(200 - 2 * arm));
        bool clear = true;
        for (int dy = -arm - 2; dy <= arm + 2 && clear; ++dy) {
            for (int dx = -arm - 2; dx <= arm + 2 && clear; ++dx) {
                int sx = x + dx, sy = y + dy;
                clear = sx < 0 || sy < 0 || sx >= 168 || sy >= 200 || !isCharacter(sx, sy);
            }
        }
        for (auto [px, py] : placed) clear = clear && std::max(std::abs(px - x), std::abs(py - y)) > 14;
        if (!clear) continue;
        placed.emplace_back(x, y);
        for (int k = -arm; k <= arm; ++k) {
            image.at(x + k, y) = 255;
            image.at(x, y + k) = 255;
        }
    }
    return image;
}

}  // namespace

void buildStoryboard(DataSet& set, TextRenderer& text) {
    set.images[11] = titlePicture(text);
    set.images[12] = pageMoral(text);
    set.images[13] = pageOnce(text);
    set.images[14] = pageDialogue(text);
    set.images[15] = pageJoined(text);
    set.images[16] = pageDream(text);
    set.images[17] =
        castPicture(141, 140, Character::Cube, {10, 4, 0}, {50, 26, 4}, {63, 56, 30}, {63, 20, 10});
    set.images[18] =
        castPicture(153, 152, Character::Pyramid, {2, 4, 14}, {14, 26, 54}, {44, 56, 63}, {60, 50, 10});
    set.images[19] =
        castPicture(182, 182, Character::Orb, {14, 2, 14}, {44, 12, 46}, {63, 44, 63}, {20, 50, 60});
    set.images[20] = zorbiPortrait();
}

}  // namespace gen
