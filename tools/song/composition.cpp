// The default song, position by position. Bars are 16 rows (four beats of four rows), one chord a bar.
// Hits where the show reacts are placed last over the grooves, so that each lands on a note.
#include "composition.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "instruments.h"

namespace korvex::song {
namespace {

// Channels.
constexpr int kChKick = 0;
constexpr int kChSnare = 1;  // snare and clap
constexpr int kChHat = 2;
constexpr int kChCymbal = 3;  // crash
constexpr int kChBass = 4;
constexpr int kChPad = 5;  // three pad voices: 5, 6, 7
constexpr int kChLead = 8;
constexpr int kChArp = 9;
constexpr int kChStab = 10;
constexpr int kChPerc = 11;  // toms and bell
constexpr int kChImpact = 12;
constexpr int kChFx = 13;  // riser

// Note number of pitch class `semitone` (0 = C) in `octave` (C-4 is middle C).
constexpr int note(int semitone, int octave) {
    return 1 + 12 * octave + semitone;
}

// Pitch classes.
enum : int { C = 0, Cs = 1, D = 2, E = 4, F = 5, G = 7, A = 9, Bb = 10 };

// A chord: root pitch class, minor or major third, perfect fifth.
struct Chord {
    int root;
    bool minor;
    int third() const { return (root + (minor ? 3 : 4)) % 12; }
    int fifth() const { return (root + 7) % 12; }
};

constexpr Chord kDm{D, true}, kBb{Bb, false}, kF{F, false}, kC{C, false}, kGm{G, true}, kA{A, false},
    kAm{A, true};

using Progression = std::array<Chord, 4>;
constexpr Progression kMain = {kDm, kBb, kF, kC};   // i VI III VII: the hook's progression
constexpr Progression kAlt = {kGm, kDm, kBb, kA};   // iv i VI V
constexpr Progression kLift = {kBb, kC, kAm, kDm};  // VI VII v i
constexpr Progression kTension = {kGm, kGm, kBb, kA};
constexpr Progression kHold = {kDm, kDm, kBb, kBb};
constexpr Progression kBreak = {kBb, kF, kGm, kDm};
constexpr Progression kFinal = {kDm, kDm, kDm, kDm};

// A melody note: start row, length in rows, note number.
struct MelodyNote {
    int row;
    int length;
    int note;
};
using Melody = std::vector<MelodyNote>;

// The hook (over kMain), its answer (over kMain, ending open), and the themes of kAlt and kLift.
const Melody kHook = {{0, 6, note(A, 4)},  {6, 2, note(C, 5)},  {8, 4, note(D, 5)},   {12, 4, note(F, 5)},
                      {16, 6, note(D, 5)}, {22, 2, note(C, 5)}, {24, 4, note(Bb, 4)}, {28, 4, note(F, 4)},
                      {32, 6, note(A, 4)}, {38, 2, note(C, 5)}, {40, 4, note(F, 5)},  {44, 4, note(E, 5)},
                      {48, 6, note(E, 5)}, {54, 2, note(D, 5)}, {56, 4, note(C, 5)},  {60, 4, note(G, 4)}};
const Melody kAnswer = {{0, 6, note(A, 4)},  {6, 2, note(C, 5)},  {8, 4, note(D, 5)},   {12, 4, note(A, 5)},
                        {16, 8, note(F, 5)}, {24, 4, note(D, 5)}, {28, 4, note(Bb, 4)}, {32, 6, note(C, 5)},
                        {38, 2, note(A, 4)}, {40, 8, note(F, 4)}, {48, 4, note(G, 4)},  {52, 4, note(C, 5)},
                        {56, 8, note(E, 5)}};
const Melody kAltTheme = {{0, 4, note(D, 5)},   {4, 4, note(Bb, 4)}, {8, 8, note(G, 4)},
                          {16, 4, note(A, 4)},  {20, 4, note(D, 5)}, {24, 8, note(F, 5)},
                          {32, 6, note(F, 5)},  {38, 2, note(D, 5)}, {40, 8, note(Bb, 4)},
                          {48, 4, note(Cs, 5)}, {52, 4, note(E, 5)}, {56, 8, note(A, 4)}};
const Melody kLiftTheme = {{0, 6, note(F, 5)},  {6, 2, note(D, 5)},  {8, 8, note(Bb, 4)},
                           {16, 6, note(E, 5)}, {22, 2, note(G, 5)}, {24, 8, note(C, 5)},
                           {32, 6, note(C, 5)}, {38, 2, note(E, 5)}, {40, 8, note(A, 4)},
                           {48, 6, note(D, 5)}, {54, 2, note(F, 5)}, {56, 8, note(D, 5)}};

enum class Drums { None, Hats, Four, Drive, Half };
enum class Bass { None, Long, Pulse, Offbeat, Drive };
enum class Arp { None, Eighths, Sixteenths };

// What plays in one order position besides its hits.
struct Section {
    const Progression* chords;
    Drums drums;
    Bass bass;
    bool pad;
    const Melody* lead;
    Arp arp;
    int endRow;  // grooves stop at this row (a fade of the show); 64 plays the whole pattern
};

// Kinds of hits placed where the show reacts.
enum class Hit {
    Bell,    // a soft bell and boom under a new line of the poem
    Small,   // tom and a quiet stab
    Normal,  // kick and stab
    Big,     // crash, impact, kick and a loud stab
    Pickup,  // kick, snare and stab on the sixteenth before a beat
    Beat,    // the beat after a pickup: kick, clap and stab
    Fill,    // snare and tom of a drum fill
    Call,    // the storyboard's dialogue: soft kick, stab and a bell on a chord tone
    Rest,    // everything stops
};

struct HitAt {
    int row;
    Hit kind;
};

// Volume column: slide the volume down by 15 (fast) or 1 (slow) on every tick but the first.
constexpr uint8_t kVolumeSlideDownFast = 0x6F;
constexpr uint8_t kVolumeSlideDownSlow = 0x61;

// Master level in 64ths applied to every note volume: keeps the loudest hits under -1 dBFS.
constexpr int kMasterLevel = 47;

class Score {
  public:
    Score() : patterns_(kPositions, xm::Pattern(kRows, kChannels)) {}

    xm::Cell& at(int pos, int row, int ch) {
        return patterns_.at(pos).at(static_cast<uint16_t>(row), static_cast<uint16_t>(ch));
    }
    // Puts a note at volume `vol` (0..64 before the master level is applied).
    void put(int pos, int row, int ch, int n, int ins, int vol, int fx = 0, int param = 0) {
        const int level = (vol * kMasterLevel + 32) / 64;
        at(pos, row, ch) = {static_cast<uint8_t>(n), static_cast<uint8_t>(ins),
                            xm::volumeSet(static_cast<uint8_t>(std::clamp(level, 0, 64))),
                            static_cast<uint8_t>(fx), static_cast<uint8_t>(param)};
    }
    void off(int pos, int row, int ch) { at(pos, row, ch) = {xm::kKeyOff, 0, 0, 0, 0}; }
    void clear(int pos, int row, int ch) { at(pos, row, ch) = {}; }
    std::vector<xm::Pattern> take() { return std::move(patterns_); }

  private:
    std::vector<xm::Pattern> patterns_;
};

const Chord& chordAt(const Section& s, int row) {
    return (*s.chords)[row / 16];
}

void drums(Score& sc, int pos, const Section& s) {
    for (int row = 0; row < s.endRow; ++row) {
        const int inBar = row % 16;
        switch (s.drums) {
            case Drums::None:
                break;
            case Drums::Hats:
                if (row % 2 == 0) sc.put(pos, row, kChHat, xm::kMiddleC, kHatClosed, 14 + row / 4);
                break;
            case Drums::Four:
                if (row % 4 == 0) sc.put(pos, row, kChKick, xm::kMiddleC, kKick, 64);
                if (inBar == 8) sc.put(pos, row, kChSnare, xm::kMiddleC, kClap, 60);
                if (row % 4 == 2) {
                    sc.put(pos, row, kChHat, xm::kMiddleC, inBar == 14 ? kHatOpen : kHatClosed, 44);
                } else if (row % 2 == 1) {
                    sc.put(pos, row, kChHat, xm::kMiddleC, kHatClosed, 18);
                }
                break;
            case Drums::Drive: {
                static constexpr std::array<int, 6> kKicks = {0, 12, 14, 32, 44, 46};
                if (std::find(kKicks.begin(), kKicks.end(), row) != kKicks.end())
                    sc.put(pos, row, kChKick, xm::kMiddleC, kKick, 64);
                if (inBar == 8) sc.put(pos, row, kChSnare, xm::kMiddleC, kSnare, 56);
                sc.put(pos, row, kChHat, xm::kMiddleC, row % 4 == 2 ? kHatOpen : kHatClosed,
                       row % 2 == 0 ? 36 : 16);
                break;
            }
            case Drums::Half:
                if (inBar == 0 || inBar == 6) sc.put(pos, row, kChKick, xm::kMiddleC, kKick, 64);
                if (inBar == 8) sc.put(pos, row, kChSnare, xm::kMiddleC, kSnare, 52);
                if (row % 2 == 0) sc.put(pos, row, kChHat, xm::kMiddleC, kHatClosed, row % 4 == 2 ? 28 : 14);
                break;
        }
    }
}

void bass(Score& sc, int pos, const Section& s) {
    for (int row = 0; row < s.endRow; ++row) {
        const int root = chordAt(s, row).root;
        const int low = note(root, root >= A ? 1 : 2);  // keep the bass between A-1 and G#-2
        const int inBar = row % 16;
        switch (s.bass) {
            case Bass::None:
                break;
            case Bass::Long:
                if (inBar == 0) sc.put(pos, row, kChBass, low, kBass, 48);
                break;
            case Bass::Pulse:
                if (row % 2 == 0) sc.put(pos, row, kChBass, row % 4 == 2 ? low + 12 : low, kBass, 50);
                break;
            case Bass::Offbeat:
                if (row % 4 == 2) sc.put(pos, row, kChBass, low, kBass, 56);
                if (row % 4 == 3) sc.off(pos, row, kChBass);
                break;
            case Bass::Drive:
                if (inBar == 0 || inBar == 3 || inBar == 6 || inBar == 10 || inBar == 12)
                    sc.put(pos, row, kChBass, low, kBass, 54);
                if (inBar == 14) sc.put(pos, row, kChBass, low + 12, kBass, 48);
                break;
        }
    }
    if (s.bass != Bass::None && s.endRow < kRows) sc.off(pos, s.endRow, kChBass);
}

// Pads: three voices, the chord of each bar in close position around D-4, moved by a fast portamento
// while the voices are sounding so the pad never restarts its attack. `sounding` carries over positions.
void pads(Score& sc, int pos, const Section& s, bool& sounding, int vol) {
    if (!s.pad) {
        if (sounding)
            for (int v = 0; v < 3; ++v) sc.off(pos, 0, kChPad + v);
        sounding = false;
        return;
    }
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& ch = (*s.chords)[bar];
        // Voices from the lowest chord tone at or above A-3, in order: close position.
        std::array<int, 3> pcs = {ch.root, ch.third(), ch.fifth()};
        std::array<int, 3> voices{};
        for (int v = 0; v < 3; ++v) {
            int n = note(pcs[v], 3);
            while (n < note(A, 3)) n += 12;
            voices[v] = n;
        }
        std::sort(voices.begin(), voices.end());
        for (int v = 0; v < 3; ++v) {
            if (sounding) {
                sc.put(pos, bar * 16, kChPad + v, voices[v], 0, vol, 0x03, 0x20);  // glide, no new attack
            } else {
                sc.put(pos, bar * 16, kChPad + v, voices[v], kPad, vol);
            }
        }
        sounding = true;
    }
}

// The melody on `channel`, transposed by `shift` semitones.
void lead(Score& sc, int pos, const Section& s, int channel = kChLead, int shift = 0, int vol = 54) {
    if (!s.lead) return;
    for (const MelodyNote& m : *s.lead) {
        if (m.row >= s.endRow) break;
        sc.put(pos, m.row, channel, m.note + shift, kLead, vol);
        const int end = m.row + m.length - 1;  // release one row before the next note
        if (end < kRows && m.length > 2) sc.off(pos, end, channel);
    }
}

void arp(Score& sc, int pos, const Section& s, int vol) {
    if (s.arp == Arp::None) return;
    const int step = s.arp == Arp::Eighths ? 2 : 1;
    for (int row = 0; row < s.endRow; row += step) {
        const Chord& ch = chordAt(s, row);
        const std::array<int, 4> tones = {
            note(ch.root, 4), note(ch.fifth(), 4) + (ch.fifth() < ch.root ? 12 : 0), note(ch.root, 5),
            note(ch.third(), 5) + (ch.third() < ch.root ? 12 : 0)};
        const int i = (row / step) % 4;
        sc.put(pos, row, kChArp, tones[i], kPluck, vol - (i % 2) * 6);
    }
}

// A falling tom run over the last four rows, into a big hit at the next position.
void tomFill(Score& sc, int pos) {
    for (int k = 0; k < 4; ++k) sc.put(pos, 60 + k, kChPerc, xm::kMiddleC + 7 - 3 * k, kTom, 36 + 4 * k);
}

// The music fades with the picture from `row` to the end of the position: new notes of the melodic
// channels get quieter row by row and held notes slide down one volume step a tick.
void fadeOut(Score& sc, int pos, int row) {
    for (int r = row; r < kRows; ++r) {
        for (int ch : {kChBass, kChPad, kChPad + 1, kChPad + 2, kChLead, kChArp}) {
            xm::Cell& c = sc.at(pos, r, ch);
            if (c.note != 0 && c.note != xm::kKeyOff && c.volume >= 0x10 && c.volume <= 0x50) {
                const int left = kRows - r, span = kRows - row + 1;
                c.volume = static_cast<uint8_t>(0x10 + (c.volume - 0x10) * left / span);
            } else if (c.volume == 0) {
                c.volume = kVolumeSlideDownSlow;
            }
        }
    }
}

void riser(Score& sc, int pos) {
    sc.put(pos, 32, kChFx, xm::kMiddleC, kRiser, 40);
}

// Stops every channel at `row`: melodic voices are released with a fast volume slide (gone in about five
// ticks instead of the pad's long fade), drum cells up to `until` are removed.
void rest(Score& sc, int pos, int row, int until, bool& padSounding) {
    for (int ch : {kChBass, kChLead, kChArp, kChFx, kChPad, kChPad + 1, kChPad + 2, kChStab, kChPerc})
        sc.at(pos, row, ch) = {xm::kKeyOff, 0, kVolumeSlideDownFast, 0, 0};
    for (int r = row + 1; r < until; ++r)
        for (int ch : {kChBass, kChLead, kChArp}) sc.clear(pos, r, ch);
    for (int r = row; r < until; ++r)
        for (int ch : {kChKick, kChSnare, kChHat}) sc.clear(pos, r, ch);
    for (int r = row + 1; r < until; ++r)
        for (int ch : {kChStab, kChPerc}) sc.clear(pos, r, ch);
    padSounding = false;
}

void hit(Score& sc, int pos, const Section& s, const HitAt& h, bool& padSounding) {
    const Chord& ch = chordAt(s, h.row);
    const int stabNote = note(ch.root, 3);
    switch (h.kind) {
        case Hit::Bell:
            sc.put(pos, h.row, kChPerc, note(ch.root, 5), kBell, 50);
            sc.put(pos, h.row, kChImpact, xm::kMiddleC, kImpact, 34);
            break;
        case Hit::Small:
            sc.put(pos, h.row, kChPerc, note(ch.root, 4), kTom, 50);
            sc.put(pos, h.row, kChStab, stabNote + 12, kStab, 30);
            break;
        case Hit::Normal:
            sc.put(pos, h.row, kChKick, xm::kMiddleC, kKick, 64);
            sc.put(pos, h.row, kChStab, stabNote, kStab, 48);
            break;
        case Hit::Big:
            sc.put(pos, h.row, kChKick, xm::kMiddleC, kKick, 56);
            sc.put(pos, h.row, kChCymbal, xm::kMiddleC, kCrash, 50);
            sc.put(pos, h.row, kChImpact, xm::kMiddleC, kImpact, 46);
            sc.put(pos, h.row, kChStab, stabNote, kStab, 54);
            break;
        case Hit::Pickup:  // a breath on the row before, then kick, snare and stab
            sc.clear(pos, h.row - 1, kChHat);
            sc.clear(pos, h.row - 1, kChBass);
            if (sc.at(pos, h.row, kChLead).note == xm::kKeyOff)
                sc.clear(pos, h.row, kChLead);  // lead ties over
            sc.put(pos, h.row, kChKick, xm::kMiddleC, kKick, 56);
            sc.put(pos, h.row, kChSnare, xm::kMiddleC, kSnare, 44);
            sc.put(pos, h.row, kChStab, note(chordAt(s, h.row + 1).root, 3) + 12, kStab, 52);
            break;
        case Hit::Beat:
            sc.put(pos, h.row, kChKick, xm::kMiddleC, kKick, 64);
            sc.put(pos, h.row, kChSnare, xm::kMiddleC, kClap, 64);
            sc.put(pos, h.row, kChStab, stabNote, kStab, 60);
            break;
        case Hit::Fill:
            sc.put(pos, h.row, kChSnare, xm::kMiddleC, kSnare, 58);
            sc.put(pos, h.row, kChPerc, xm::kMiddleC + 12 - (h.row % 16) / 2, kTom, 56);
            break;
        case Hit::Call: {
            sc.put(pos, h.row, kChKick, xm::kMiddleC, kKick, 56);
            sc.put(pos, h.row, kChStab, stabNote, kStab, 44);
            const int tone = (h.row / 8) % 2 == 1 ? ch.fifth() : ch.third();
            sc.put(pos, h.row, kChPerc, note(tone, 5), kBell, 44);
            break;
        }
        case Hit::Rest:
            rest(sc, pos, h.row, std::min(kRows, h.row + 8), padSounding);
            break;
    }
}

std::vector<HitAt> hits(std::initializer_list<int> rows, Hit kind) {
    std::vector<HitAt> v;
    for (int r : rows) v.push_back({r, kind});
    return v;
}

std::vector<HitAt> operator+(std::vector<HitAt> a, const std::vector<HitAt>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Section section(int pos) {
    const Melody* none = nullptr;
    if (pos <= 1) return {&kMain, Drums::None, Bass::None, true, none, Arp::None, 64};
    if (pos <= 3) return {&kMain, Drums::None, Bass::Long, true, none, Arp::Eighths, 64};
    if (pos == 4) return {&kMain, Drums::Hats, Bass::Long, true, none, Arp::Eighths, 64};
    if (pos == 5) return {&kMain, Drums::Hats, Bass::Pulse, true, none, Arp::Sixteenths, 64};
    if (pos <= 7) return {&kMain, Drums::Four, Bass::Pulse, true, none, Arp::Sixteenths, 64};
    if (pos <= 9)
        return {&kMain, Drums::Four, Bass::Pulse, true, pos == 8 ? &kHook : &kAnswer, Arp::Eighths, 64};
    if (pos <= 11) return {&kAlt, Drums::Four, Bass::Offbeat, true, none, Arp::Sixteenths, 64};
    if (pos <= 15)
        return {&kMain,          Drums::Four,        Bass::Pulse, true, pos % 2 == 0 ? &kHook : &kAnswer,
                Arp::Sixteenths, pos == 15 ? 57 : 64};
    if (pos <= 19)
        return {&kLift, Drums::Four, Bass::Offbeat, true, &kLiftTheme, Arp::Sixteenths, pos == 19 ? 56 : 64};
    if (pos <= 21) return {&kTension, Drums::Half, Bass::Long, true, none, Arp::Sixteenths, 64};
    if (pos == 22) return {&kHold, Drums::None, Bass::Long, true, none, Arp::None, 64};
    if (pos <= 26) return {&kBreak, Drums::None, Bass::Long, true, none, Arp::None, 64};
    if (pos <= 28) return {&kBreak, Drums::Hats, Bass::Long, true, none, Arp::Eighths, 64};
    if (pos <= 30)
        return {&kMain, Drums::Drive, Bass::Drive, true, pos == 30 ? &kHook : none, Arp::Sixteenths, 64};
    if (pos <= 32) return {&kAlt, Drums::Drive, Bass::Drive, true, &kAltTheme, Arp::Sixteenths, 64};
    if (pos <= 34)
        return {&kMain, Drums::Drive, Bass::Pulse, true, pos == 33 ? &kHook : &kAnswer, Arp::Sixteenths, 64};
    if (pos <= 36)
        return {&kLift, Drums::Four, Bass::Offbeat, true, &kLiftTheme, Arp::Sixteenths, pos == 36 ? 49 : 64};
    if (pos == 40) return {&kMain, Drums::Hats, Bass::Pulse, true, &kAnswer, Arp::Sixteenths, 64};
    if (pos <= 39)
        return {&kMain,          Drums::Four, Bass::Pulse, true, pos % 2 == 1 ? &kHook : &kAnswer,
                Arp::Sixteenths, 64};
    return {&kFinal, Drums::None, Bass::None, true, none, Arp::None, 64};
}

// The hits of each position, from the rows the show reacts to.
std::vector<HitAt> hitsOf(int pos) {
    const auto pickups = hits({7, 23, 39, 55}, Hit::Pickup) + hits({8, 24, 40, 56}, Hit::Beat);
    switch (pos) {
        case 0:
            return hits({32}, Hit::Bell);
        case 1:
            return hits({0}, Hit::Bell);
        case 2:
            return hits({0, 32}, Hit::Bell);
        case 3:
            return hits({0}, Hit::Bell) + hits({60}, Hit::Big);
        case 4:
        case 5:
            return hits({0, 28, 32, 36, 54, 56, 60}, Hit::Normal);
        case 6:
            return hits({0}, Hit::Big) + hits({8, 24, 40, 56}, Hit::Normal);
        case 7:
            return hits({8, 24, 40, 56}, Hit::Normal);
        case 8:
            return hits({0}, Hit::Big) + hits({8, 24, 40, 56}, Hit::Normal);
        case 9:
            return hits({8, 24, 40, 56}, Hit::Normal) + hits({60}, Hit::Big);
        case 10:
            return hits({28, 32, 36}, Hit::Small) + hits({56, 60}, Hit::Big);
        case 11:
            return hits({28, 32, 36, 46, 50, 54}, Hit::Small) + hits({56, 60}, Hit::Big);
        case 12:
        case 13:
            return pickups;
        case 14:
            return hits({0}, Hit::Big) + pickups;
        case 15:
            return pickups;
        case 16:
        case 17:
        case 18:
        case 19:
            return hits({8, 24, 40, 56}, Hit::Normal);
        case 20:
            return hits({28, 32, 36}, Hit::Normal);
        case 21:
            return hits({0}, Hit::Big) + hits({28, 32, 36}, Hit::Normal);
        case 22:
            return hits({0, 4}, Hit::Big);
        case 23:
            return hits({8, 24, 40, 56}, Hit::Call);
        case 24:
            return hits({16}, Hit::Rest) + hits({24, 40, 56}, Hit::Call);
        case 25:
            return hits({8, 24, 40, 56}, Hit::Call) + hits({16, 32, 48}, Hit::Rest);
        case 26:
            return hits({0, 16, 32, 48}, Hit::Rest) + hits({8, 24, 40, 56}, Hit::Call);
        case 27:
            return hits({0}, Hit::Rest) + hits({8, 24, 40, 56}, Hit::Call);
        case 28:
            return hits({8, 24, 40}, Hit::Normal);
        case 29:
        case 30:
        case 32:
            return hits({0, 8, 12, 14, 24, 32, 40, 44, 46, 56}, Hit::Normal);
        case 31:
            return hits({0}, Hit::Big) + hits({8, 12, 14, 24, 32, 40, 44, 46, 56}, Hit::Normal);
        case 33:
        case 34:
            return hits({0, 6, 8, 12, 14, 20, 24, 32, 40, 44, 46, 52, 54, 56, 60}, Hit::Normal);
        case 35:
        case 36:
            return hits({0}, Hit::Big) + hits({28, 32, 36}, Hit::Normal);
        case 37:
        case 38:
            return pickups;
        case 39:
            return pickups + hits({48, 50, 52, 54, 60, 62}, Hit::Fill);
        case 40:
            return hits({0, 2, 4, 6, 10, 12, 14, 16, 18, 22, 26, 30, 36, 42, 48, 50, 52, 60, 62}, Hit::Fill) +
                   pickups;
        case 41:
            return hits({0}, Hit::Big);
        default:
            return {};
    }
}

}  // namespace

xm::XmModule composeSong() {
    Score sc;
    bool padSounding = false;
    for (int pos = 0; pos < kPositions; ++pos) {
        const Section s = section(pos);
        const bool quiet = pos <= 3 || (pos >= 22 && pos <= 28);
        drums(sc, pos, s);
        bass(sc, pos, s);
        pads(sc, pos, s, padSounding, quiet ? 40 : 30);
        lead(sc, pos, s);
        if (pos >= 37 && pos <= 40) lead(sc, pos, s, kChFx, -12, 34);  // the climax doubles the hook
        arp(sc, pos, s, pos <= 4 ? 22 : 28);
        if (pos == 5 || pos == 15 || pos == 28 || pos == 36) riser(sc, pos);
        if (s.endRow < kRows) fadeOut(sc, pos, s.endRow);
        if (pos == 7 || pos == 13 || pos == 20 || pos == 28 || pos == 30 || pos == 34) tomFill(sc, pos);
        std::vector<HitAt> list = hitsOf(pos);
        std::stable_sort(list.begin(), list.end(),
                         [](const HitAt& a, const HitAt& b) { return a.row < b.row; });
        for (const HitAt& h : list) {
            if (h.kind == Hit::Rest) continue;
            hit(sc, pos, s, h, padSounding);
        }
        // Rests last, then the pad comes back with a fresh attack on the next hit.
        for (const HitAt& h : list) {
            if (h.kind != Hit::Rest) continue;
            hit(sc, pos, s, h, padSounding);
            const int back = h.row + 8;
            if (back < kRows) {
                const Chord& ch = chordAt(s, back);
                std::array<int, 3> voices = {note(ch.root, 4) - (ch.root > E ? 12 : 0), 0, 0};
                voices[1] = voices[0] + (ch.minor ? 3 : 4);
                voices[2] = voices[0] + 7;
                for (int v = 0; v < 3; ++v) sc.put(pos, back, kChPad + v, voices[v], kPad, 40);
                padSounding = true;
            }
        }
        if (pos == 41) {  // the last chord rings, then lets go before the song starts again
            for (int ch : {kChPad, kChPad + 1, kChPad + 2}) {
                sc.off(pos, 40, ch);
                sc.clear(pos, 48, ch);
            }
            sc.put(pos, 0, kChBass, note(D, 2), kBass, 56);
            sc.off(pos, 40, kChBass);
            sc.put(pos, 0, kChLead, note(D, 5), kLead, 40);
            sc.off(pos, 24, kChLead);
            padSounding = false;
        }
    }
    xm::XmModule m;
    m.name = "korvex";
    m.channels = kChannels;
    m.restart = 0;
    m.speed = kSpeed;
    m.bpm = kBpm;
    for (int pos = 0; pos < kPositions; ++pos) m.orders.push_back(static_cast<uint8_t>(pos));
    m.patterns = sc.take();
    m.instruments = makeInstruments();
    return m;
}

}  // namespace korvex::song
