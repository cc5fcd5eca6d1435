// The storyboard: the title picture (block 12), the pages whose pieces appear line by line (blocks 13, 14,
// 16, 17), the speech bubbles of the dialogue (block 15) and its cast (blocks 18 to 21). The tale: zorbi,
// a blob that lives in a palette, dreams of being in a demo, asks around, is sent to qirsa and joins.
// Inside each piece's rectangle only colour 0 and the piece's own palette range appear.
#include <algorithm>
#include <cmath>
#include <string>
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

// The largest text of the face that fits w x h with a margin, at most maxSize pixels.
TextMask fitText(TextRenderer& text, const std::string& line, Face face, int w, int h, int maxSize) {
    for (int size = maxSize; size > 6; --size) {
        TextMask mask = text.render(line, face, size);
        if (mask.width <= w - 6 && mask.height <= h - 1) return mask;
    }
    return text.render(line, face, 6);
}

// A piece of w x h holding lines of text centred in it, each as large as fits.
IndexedImage textPiece(TextRenderer& text, int w, int h, const std::vector<std::string>& lines, Face face,
                       const LetterStyle& style, int maxSize) {
    IndexedImage piece(w, h);
    int lineHeight = h / static_cast<int>(lines.size());
    // One size for every line: the largest at which all of them fit.
    int size = maxSize;
    for (const std::string& line : lines) {
        while (size > 6) {
            TextMask mask = text.render(line, face, size);
            if (mask.width <= w - 6 && mask.height <= lineHeight + 1) break;
            --size;
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        TextMask mask = text.render(lines[i], face, size);
        int y = static_cast<int>(i) * lineHeight + (lineHeight - mask.height) / 2;
        paintText(piece, mask, (w - mask.width) / 2, std::max(0, y), style);
    }
    return piece;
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
    // Moon with soft halo and craters.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            float fx = static_cast<float>(x), fy = static_cast<float>(y);
            float d = sdCircle(fx, fy, 240.0f, 60.0f, 26.0f);
            float crater = tileFbm(fx, fy, 256, 16, 3, 121);
            float shade = clamp01(0.75f + 0.25f * crater - 0.3f * clamp01((fx - 225.0f) / 50.0f));
            paint(image, x, y, {48, 32}, shade, cover(d, 1.2f));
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
    paintTextCentred(image, text, "the tale of", Face::SerifItalic, 20, 90, 12, title);
    paintTextCentred(image, text, "zorbi", Face::SansBold, 46, 90, 34, title);
    return image;
}

// The palette range of a text piece: a ramp for the fill and the last entry as its outline.
void textRange(std::array<uint8_t, 768>& pal, int first, int count, Rgb dark, Rgb mid, Rgb bright,
               Rgb outline) {
    setRamp(pal, first, count - 1, {{0.0f, dark}, {0.55f, mid}, {1.0f, bright}});
    setColor(pal, first + count - 1, outline);
}

LetterStyle styleOf(int first, int count) {
    return LetterStyle{{first, count - 1}, first + count - 1, -1, 1.0f, 0.25f};
}

// Block 14: page one ("once upon a time ...") and the fill-in of zorbi's introduction.
IndexedImage pageOnce(TextRenderer& text) {
    IndexedImage image(kWidth, kHeight);
    auto& pal = image.palette;
    textRange(pal, 1, 15, {10, 20, 40}, {30, 50, 63}, {60, 63, 63}, {2, 2, 10});
    textRange(pal, 16, 16, {30, 16, 4}, {58, 44, 16}, {63, 63, 50}, {6, 2, 2});
    textRange(pal, 32, 32, {20, 6, 30}, {48, 24, 56}, {63, 56, 63}, {4, 0, 8});
    textRange(pal, 64, 16, {6, 30, 6}, {26, 58, 20}, {56, 63, 48}, {0, 6, 0});
    stamp(image, textPiece(text, 90, 25, {"once"}, Face::SerifItalic, styleOf(1, 15), 24), 220, 15);
    // "upon a time" under a crescent moon and stars.
    IndexedImage moonPiece(160, 60);
    TextMask words = fitText(text, "upon a time,", Face::SerifItalic, 160, 32, 30);
    paintText(moonPiece, words, (160 - words.width) / 2, 60 - words.height - 2, styleOf(16, 16));
    for (int y = 0; y < 28; ++y) {
        for (int x = 0; x < 160; ++x) {
            float fx = static_cast<float>(x), fy = static_cast<float>(y);
            float crescent =
                std::max(sdCircle(fx, fy, 80.0f, 14.0f, 12.0f), -sdCircle(fx, fy, 86.0f, 10.0f, 11.0f));
            paint(moonPiece, x, y, {16, 15}, 0.9f - 0.02f * fy, cover(crescent, 1.0f));
        }
    }
    sprinkleStars(moonPiece, {24, 7}, 24, 141, 4, 2, 156, 26);
    stamp(image, moonPiece, 160, 50);
    stamp(image, textPiece(text, 175, 25, {"in a tiny palette"}, Face::SansBold, styleOf(32, 32), 20), 135,
          115);
    stamp(image, textPiece(text, 245, 30, {"lived a blob of colour."}, Face::SansBold, styleOf(32, 32), 24),
          65, 150);
    stamp(image, textPiece(text, 180, 25, {"this is zorbi."}, Face::SansBold, styleOf(64, 16), 22), 0, 0);
    stamp(image, textPiece(text, 85, 20, {"(hello!)"}, Face::SerifItalic, styleOf(64, 16), 18), 0, 25);
    return image;
}

// Block 17: the dream, in three growing lines.
IndexedImage pageDream(TextRenderer& text) {
    IndexedImage image(kWidth, kHeight);
    auto& pal = image.palette;
    textRange(pal, 32, 16, {20, 20, 36}, {44, 44, 60}, {63, 63, 63}, {2, 2, 8});
    textRange(pal, 48, 16, {36, 20, 4}, {60, 44, 10}, {63, 63, 40}, {8, 2, 0});
    textRange(pal, 64, 16, {40, 0, 10}, {63, 20, 24}, {63, 58, 50}, {8, 0, 2});
    stamp(image, textPiece(text, 210, 25, {"zorbi had a dream:"}, Face::Sans, styleOf(32, 16), 22), 0, 0);
    stamp(image, textPiece(text, 110, 34, {"to be in"}, Face::SerifItalic, styleOf(48, 16), 30), 0, 28);
    stamp(image, textPiece(text, 220, 51, {"a demo!"}, Face::SansBold, styleOf(64, 16), 56), 0, 64);
    return image;
}

// A speech bubble of w x h with text, its tail pointing to the speaker's side. The ink ramp runs from
// dark ink to the bubble's own colour, so the letters are anti-aliased by their coverage.
IndexedImage bubblePiece(TextRenderer& text, int w, int h, const std::vector<std::string>& lines,
                         bool tailRight) {
    IndexedImage piece(w, h);
    const Ramp fill{48, 24};
    const int outline = 88;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            float hx = fw / 2.0f - 4.0f, hy = fh / 2.0f - 1.5f;
            float body = sdBox(fx, fy, fw / 2.0f, fh / 2.0f, hx, hy, std::min(hy, 7.0f));
            float tipX = tailRight ? fw - 0.5f : 0.5f, baseX = tailRight ? fw - 6.0f : 6.0f;
            float tail = sdSegment(fx, fy, baseX, fh * 0.55f, tipX, fh * 0.75f, 1.5f);
            float d = std::min(body, tail);
            if (d < 1.2f) paint(piece, x, y, {outline, 1}, 0.0f, 1.0f);
            if (d < -0.3f) paint(piece, x, y, fill, 0.8f + 0.2f * (1.0f - fy / fh), 1.0f);
        }
    }
    int lineHeight = (h - 3) / static_cast<int>(lines.size());
    int size = 22;
    for (const std::string& line : lines) {
        while (size > 7) {
            TextMask m = text.render(line, Face::CondensedBold, size);
            if (m.width <= w - 10 && m.height <= lineHeight + 4) break;
            --size;
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        TextMask mask = text.render(lines[i], Face::CondensedBold, size);
        int ox = (w - mask.width) / 2;
        int oy = 1 + static_cast<int>(i) * lineHeight + (lineHeight - mask.height) / 2 + 1;
        for (int my = 0; my < mask.height; ++my) {
            for (int mx = 0; mx < mask.width; ++mx) {
                float c = mask.at(mx, my);
                int x = ox + mx, y = oy + my;
                if (c < 0.08f || x < 0 || y < 0 || x >= w || y >= h || piece.at(x, y) < fill.first) continue;
                piece.at(x, y) =
                    static_cast<uint8_t>(72 + std::clamp(static_cast<int>((1.0f - c) * 15.0f + 0.5f), 0, 15));
            }
        }
    }
    return piece;
}

// Block 15: the heading of the dialogue and the seven speech bubbles, each cut out and placed beside its
// speaker by the storyboard.
IndexedImage pageDialogue(TextRenderer& text) {
    IndexedImage image(kWidth, kHeight);
    auto& pal = image.palette;
    textRange(pal, 32, 16, {30, 30, 40}, {50, 50, 63}, {63, 63, 63}, {3, 3, 10});
    setRamp(pal, 48, 24, {{0.0f, {40, 40, 34}}, {1.0f, {63, 63, 58}}});
    setRamp(pal, 72, 16, {{0.0f, {2, 2, 10}}, {0.5f, {26, 26, 34}}, {1.0f, {58, 58, 54}}});
    setColor(pal, 88, {4, 3, 12});
    for (int c = 89; c < 256; ++c) setColor(pal, c, {static_cast<float>(c % 64), 20, 40});
    stamp(image,
          textPiece(text, 235, 25, {"so zorbi asked around..."}, Face::SerifItalic, styleOf(32, 16), 22), 15,
          10);
    // Speakers: 18 stands on the right, 19 on the left, 20 first on the right and later on the left.
    stamp(image, bubblePiece(text, 70, 25, {"a demo?"}, true), 15, 35);
    stamp(image, bubblePiece(text, 115, 24, {"you? too slow!"}, false), 10, 60);
    stamp(image, bubblePiece(text, 65, 60, {"and not", "even", "3d!"}, true), 10, 85);
    stamp(image, bubblePiece(text, 65, 55, {"no sync,", "no way."}, false), 80, 85);
    stamp(image, bubblePiece(text, 65, 32, {"hmm..."}, true), 5, 148);
    stamp(image, bubblePiece(text, 60, 55, {"ask", "qirsa!"}, false), 150, 85);
    stamp(image, bubblePiece(text, 85, 60, {"they take", "anyone!"}, true), 215, 80);
    return image;
}

// Block 16: zorbi finds its group.
IndexedImage pageJoined(TextRenderer& text) {
    IndexedImage image(kWidth, kHeight);
    auto& pal = image.palette;
    textRange(pal, 32, 16, {20, 20, 30}, {40, 40, 50}, {58, 58, 63}, {2, 2, 6});
    textRange(pal, 48, 16, {10, 24, 40}, {30, 48, 63}, {60, 63, 63}, {0, 2, 8});
    setRamp(pal, 64, 15, {{0.0f, {24, 0, 6}}, {0.6f, {58, 10, 20}}, {1.0f, {63, 50, 54}}});
    setColor(pal, 79, {6, 0, 2});
    textRange(pal, 80, 16, {36, 14, 0}, {63, 40, 0}, {63, 63, 40}, {8, 2, 0});
    stamp(image, textPiece(text, 200, 23, {"so it went to qirsa"}, Face::Sans, styleOf(48, 16), 20), 0, 22);
    // A heart in 64-79.
    IndexedImage heart(95, 40);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 95; ++x) {
            float fx = (static_cast<float>(x) + 0.5f - 47.5f) / 17.0f,
                  fy = (static_cast<float>(y) + 0.5f - 18.0f) / 17.0f;
            // The classic implicit heart curve, (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, with y pointing up.
            float yy = -fy * 1.1f + 0.25f;
            float a = fx * fx + yy * yy - 1.0f;
            float f = a * a * a - fx * fx * yy * yy * yy;
            float shade = clamp01(0.9f - 0.35f * (fx + 1.2f) / 2.4f - 0.3f * (fy + 1.0f) / 2.0f);
            if (f <= 0.0f)
                paint(heart, x, y, {64, 15}, shade, 1.0f);
            else if (f < 0.12f)
                paint(heart, x, y, {79, 1}, 0.0f, 1.0f);
        }
    }
    stamp(image, heart, 0, 45);
    stamp(image, textPiece(text, 250, 47, {"and joined!"}, Face::SansBold, styleOf(80, 16), 48), 5, 88);
    stamp(image,
          textPiece(text, 320, 15, {"- and this demo is its dream come true -"}, Face::Sans, styleOf(32, 16),
                    13),
          0, 5);
    return image;
}

// Block 13: the moral of the tale.
IndexedImage pageMoral(TextRenderer& text) {
    IndexedImage image(kWidth, kHeight);
    auto& pal = image.palette;
    textRange(pal, 1, 15, {24, 24, 30}, {44, 44, 52}, {63, 63, 63}, {2, 2, 6});
    textRange(pal, 16, 16, {0, 20, 10}, {20, 56, 20}, {56, 63, 40}, {0, 6, 2});
    textRange(pal, 32, 16, {36, 20, 4}, {60, 44, 10}, {63, 63, 40}, {8, 2, 0});
    stamp(image, textPiece(text, 320, 20, {"the moral of the tale:"}, Face::SerifItalic, styleOf(1, 15), 18),
          0, 5);
    stamp(image, textPiece(text, 320, 60, {"be a blob"}, Face::SansBold, styleOf(16, 16), 60), 0, 30);
    stamp(image, textPiece(text, 190, 30, {"like us."}, Face::SerifItalic, styleOf(32, 16), 28), 60, 100);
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
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float d = sdEllipse(static_cast<float>(x), static_cast<float>(y), cx, cy + size * 0.95f,
                                size * 0.7f, size * 0.12f);
            paint(image, x, y, {23, 1}, 0.0f, cover(d, 3.0f) * 0.7f);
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
