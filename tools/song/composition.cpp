// The default song, position by position. Bars are 16 rows (four beats of four rows), one chord a bar.
// Every section has its own progression; the second warp lifts the key a tone, the greetings bring it back
// and the sphere has a theme of its own. Hits where the show reacts are placed last over the grooves, so
// that each lands on a note and stands out of its section.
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
constexpr int kChFx = 13;     // riser, the climax's second voice
constexpr int kChEcho = 14;   // the lead again, later and softer
constexpr int kChStab2 = 15;  // the upper stab of a hit
static_assert(kChStab2 < kChannels);

// Effect numbers (effect column) and their extended forms (E, parameter's high nibble).
constexpr int kFxArpeggio = 0x00;
constexpr int kFxPortaUp = 0x01;
constexpr int kFxPortaDown = 0x02;
constexpr int kFxTonePorta = 0x03;
constexpr int kFxVibrato = 0x04;
constexpr int kFxPanning = 0x08;
constexpr int kFxOffset = 0x09;
constexpr int kFxVolumeSlide = 0x0A;
constexpr int kFxExtended = 0x0E;
constexpr int kFxMultiRetrig = 0x1B;  // Rxy: retrigger every y ticks, volume changed by x
constexpr int kExRetrig = 0x90;       // E9x: retrigger every x ticks
constexpr int kExCut = 0xC0;          // ECx: the note stops on tick x
constexpr int kExDelay = 0xD0;        // EDx: the note starts on tick x

// Volume column commands: slides down (0x6x) and up (0x7x) by x on every tick but the first.
constexpr uint8_t volumeDown(int x) {
    return static_cast<uint8_t>(0x60 + x);
}
constexpr uint8_t volumeUp(int x) {
    return static_cast<uint8_t>(0x70 + x);
}

// Note number of pitch class `semitone` (0 = C) in `octave` (C-4 is middle C).
constexpr int note(int semitone, int octave) {
    return 1 + 12 * octave + semitone;
}

// Pitch classes.
enum : int { C = 0, Cs = 1, D = 2, Eb = 3, Ds = 3, E = 4, F = 5, Fs = 6, G = 7, A = 9, Bb = 10, B = 11 };

// A chord: root pitch class, minor or major third, perfect fifth.
struct Chord {
    int root;
    bool minor;
    int third() const { return (root + (minor ? 3 : 4)) % 12; }
    int fifth() const { return (root + 7) % 12; }
};

constexpr Chord kDm{D, true}, kBbM{Bb, false}, kFM{F, false}, kCM{C, false}, kGm{G, true}, kAM{A, false},
    kAm{A, true}, kEbM{Eb, false}, kEm{E, true}, kGM{G, false}, kDM{D, false}, kBM{B, false};

using Progression = std::array<Chord, 4>;
constexpr Progression kPoem = {kDm, kBbM, kGm, kAM};        // i VI iv V
constexpr Progression kDescent = {kDm, kCM, kBbM, kAM};     // the falling bass of the bands
constexpr Progression kHookChords = {kDm, kBbM, kFM, kCM};  // i VI III VII
constexpr Progression kCredits = {kGm, kEbM, kBbM, kAM};    // iv, the Neapolitan, VI, V
constexpr Progression kAlt = {kGm, kDm, kBbM, kAM};         // iv i VI V
constexpr Progression kLand = {kFM, kCM, kDm, kBbM};        // F major: I V vi IV
constexpr Progression kLift = {kBbM, kCM, kAm, kDm};        // VI VII v i
constexpr Progression kTension = {kGm, kGm, kEbM, kAM};
constexpr Progression kHold = {kDm, kDm, kBbM, kBbM};
constexpr Progression kBreak = {kBbM, kFM, kGm, kDm};
constexpr Progression kBuild = {kGm, kDm, kEbM, kAM};
constexpr Progression kHookUp = {kEm, kCM, kGM, kDM};  // the hook's chords a tone up, in E minor
constexpr Progression kAltUp = {kAm, kEm, kCM, kBM};   // iv i VI V in E minor
constexpr Progression kHome = {kDm, kBbM, kCM, kAM};   // back in D minor, ending on the dominant
constexpr Progression kDominant = {kGm, kGm, kAM, kAM};
constexpr Progression kClimaxA = {kBbM, kCM, kAM, kDm};
constexpr Progression kClimaxB = {kGm, kBbM, kCM, kAM};
constexpr Progression kFinal = {kDm, kDm, kDm, kDm};

// A melody note: start row, length in rows, note number.
struct MelodyNote {
    int row;
    int length;
    int note;
};
using Melody = std::vector<MelodyNote>;

// The hook (over kHookChords) and its answer: syncopated, with sixteenths, rests and a pickup.
const Melody kHook = {{0, 3, note(A, 4)},   {3, 3, note(C, 5)},  {6, 4, note(D, 5)},  {10, 2, note(F, 5)},
                      {12, 4, note(E, 5)},  {16, 6, note(D, 5)}, {22, 1, note(C, 5)}, {23, 1, note(D, 5)},
                      {24, 4, note(Bb, 4)}, {28, 2, note(F, 4)}, {30, 2, note(G, 4)}, {32, 3, note(A, 4)},
                      {35, 3, note(C, 5)},  {38, 2, note(F, 5)}, {40, 4, note(A, 5)}, {44, 2, note(G, 5)},
                      {46, 2, note(F, 5)},  {48, 6, note(E, 5)}, {54, 1, note(D, 5)}, {55, 1, note(E, 5)},
                      {56, 5, note(C, 5)},  {62, 2, note(E, 5)}};
const Melody kAnswer = {{0, 2, note(D, 5)},  {2, 2, note(F, 5)},  {4, 4, note(A, 5)},  {8, 3, note(G, 5)},
                        {11, 5, note(F, 5)}, {16, 3, note(F, 5)}, {19, 3, note(D, 5)}, {22, 2, note(Bb, 4)},
                        {24, 6, note(D, 5)}, {32, 2, note(C, 5)}, {34, 2, note(A, 4)}, {36, 4, note(F, 4)},
                        {42, 2, note(A, 4)}, {44, 4, note(C, 5)}, {48, 4, note(E, 5)}, {52, 2, note(G, 5)},
                        {54, 2, note(E, 5)}, {56, 8, note(D, 5)}};
// The credits' and second warp's theme (over kAltUp; two semitones lower over kCredits' first bar).
const Melody kAltTheme = {
    {0, 4, note(E, 5)},   {4, 2, note(C, 5)},   {6, 2, note(E, 5)},  {8, 8, note(A, 4)},
    {16, 3, note(B, 4)},  {19, 3, note(E, 5)},  {22, 2, note(G, 5)}, {24, 6, note(B, 5)},
    {32, 6, note(G, 5)},  {38, 2, note(E, 5)},  {40, 2, note(C, 5)}, {42, 6, note(E, 5)},
    {48, 4, note(Ds, 5)}, {52, 2, note(Fs, 5)}, {54, 2, note(A, 5)}, {56, 8, note(B, 5)}};
// The landscape's theme in F major (over kLand).
const Melody kLandTheme = {
    {0, 4, note(C, 5)},  {4, 2, note(A, 4)},  {6, 2, note(C, 5)},  {8, 3, note(F, 5)},  {11, 3, note(E, 5)},
    {14, 2, note(C, 5)}, {16, 6, note(G, 5)}, {22, 2, note(E, 5)}, {24, 4, note(D, 5)}, {28, 2, note(C, 5)},
    {30, 2, note(D, 5)}, {32, 3, note(F, 5)}, {35, 3, note(E, 5)}, {38, 2, note(D, 5)}, {40, 4, note(A, 5)},
    {44, 4, note(F, 5)}, {48, 6, note(D, 5)}, {54, 2, note(F, 5)}, {56, 3, note(A, 5)}, {59, 5, note(F, 5)}};
// The kaleidoscope's theme (over kLift).
const Melody kLiftTheme = {{0, 6, note(F, 5)},  {6, 2, note(D, 5)},  {8, 2, note(Bb, 4)}, {10, 2, note(C, 5)},
                           {12, 4, note(D, 5)}, {16, 4, note(E, 5)}, {20, 2, note(G, 5)}, {22, 2, note(E, 5)},
                           {24, 8, note(C, 5)}, {32, 3, note(C, 5)}, {35, 3, note(E, 5)}, {38, 2, note(A, 5)},
                           {40, 6, note(G, 5)}, {46, 2, note(E, 5)}, {48, 6, note(D, 5)}, {54, 2, note(F, 5)},
                           {56, 8, note(A, 5)}};
// The sphere's own material: running eighths that climb to E-6 (over kClimaxA), and its answer that
// falls from D-6 (over kClimaxB).
const Melody kClimaxTheme = {
    {0, 2, note(F, 5)},   {2, 2, note(D, 5)},  {4, 2, note(F, 5)},  {6, 2, note(Bb, 5)}, {8, 6, note(A, 5)},
    {14, 2, note(G, 5)},  {16, 2, note(G, 5)}, {18, 2, note(E, 5)}, {20, 2, note(G, 5)}, {22, 2, note(C, 6)},
    {24, 6, note(Bb, 5)}, {30, 2, note(A, 5)}, {32, 3, note(E, 5)}, {35, 3, note(A, 5)}, {38, 2, note(Cs, 6)},
    {40, 6, note(E, 6)},  {46, 2, note(D, 6)}, {48, 8, note(D, 6)}, {56, 2, note(A, 5)}, {58, 2, note(F, 5)},
    {60, 4, note(D, 5)}};
const Melody kClimaxAnswer = {
    {0, 6, note(D, 6)},  {6, 2, note(C, 6)},  {8, 4, note(Bb, 5)},  {12, 4, note(G, 5)},
    {16, 2, note(F, 5)}, {18, 2, note(G, 5)}, {20, 2, note(A, 5)},  {22, 2, note(Bb, 5)},
    {24, 8, note(D, 6)}, {32, 3, note(E, 6)}, {35, 3, note(D, 6)},  {38, 2, note(C, 6)},
    {40, 8, note(G, 5)}, {48, 4, note(A, 5)}, {52, 4, note(Cs, 6)}, {56, 8, note(E, 6)}};

enum class Drums { None, Hats, Four, Drive, Half, Climax };
enum class Bass { None, Long, Pulse, Offbeat, Drive, Gallop };
enum class Arp { None, Eighths, Sixteenths, Chip };

// How a melody is dressed this time round.
enum class Dress {
    Plain,     // as written, vibrato on the long notes
    Ornament,  // arpeggio flicks on the short notes, a slide into the long ones
    Octave,    // an octave up, with an echo
    Harmony,   // a third below in the echo channel, in the key
    Counter,   // the hook an octave down under the sphere's theme
};

// What plays in one order position besides its hits.
struct Section {
    const Progression* chords;
    Drums drums;
    Bass bass;
    bool pad;
    const Melody* lead;
    int shift;  // semitones added to the melody
    Dress dress;
    Arp arp;
    int level;         // 64ths: how loud the groove plays in this section (hits keep their own level)
    int endRow;        // grooves stop at this row (a fade of the show); 64 plays the whole pattern
    int bassFrom = 0;  // the bass enters at this row
};

// Kinds of hits placed where the show reacts.
enum class Hit {
    Bell,    // a soft bell and boom under a new line of the poem
    Small,   // tom and a quiet stab
    Normal,  // kick and two stabs
    Accent,  // the third accent of a figure: kick, clap, crash and two loud stabs
    Big,     // crash, impact, kick and a loud pair of stabs
    Flash,   // a white flash without a beat: crash, impact and the chord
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

// Master level in 64ths applied to every note volume: keeps the loudest hits under -1 dBFS.
constexpr int kMasterLevel = 46;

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
    // Sets the effect of a cell, keeping its note and volume.
    void effect(int pos, int row, int ch, int fx, int param) {
        xm::Cell& c = at(pos, row, ch);
        c.effect = static_cast<uint8_t>(fx);
        c.param = static_cast<uint8_t>(param);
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

// Scales a volume by the section's level.
int scaled(const Section& s, int vol) {
    return (vol * s.level + 32) / 64;
}

void drums(Score& sc, int pos, const Section& s) {
    for (int row = 0; row < s.endRow; ++row) {
        const int inBar = row % 16;
        const int bar = row / 16;
        switch (s.drums) {
            case Drums::None:
                break;
            case Drums::Hats:  // a crescendo over the position, open on the off-beats
                if (row % 2 == 0)
                    sc.put(pos, row, kChHat, xm::kMiddleC, inBar % 4 == 2 ? kHatOpen : kHatClosed,
                           scaled(s, 12 + row / 2));
                break;
            case Drums::Four:
            case Drums::Climax:
                if (row % 4 == 0) sc.put(pos, row, kChKick, xm::kMiddleC, kKick, scaled(s, 64));
                if (inBar == 8) sc.put(pos, row, kChSnare, xm::kMiddleC, kClap, scaled(s, 56));
                if (s.drums == Drums::Climax && (inBar == 14 || (bar == 3 && inBar == 12)))
                    sc.put(pos, row, kChSnare, xm::kMiddleC, kSnare, scaled(s, 34));  // ghost notes
                if (row % 4 == 2) {
                    sc.put(pos, row, kChHat, xm::kMiddleC, inBar == 14 ? kHatOpen : kHatClosed,
                           scaled(s, 48));
                } else if (row % 2 == 1) {
                    // Swung sixteenths: the off ones come two ticks late.
                    sc.put(pos, row, kChHat, xm::kMiddleC, kHatClosed, scaled(s, 18 + (row % 4 == 3) * 6),
                           kFxExtended, kExDelay | 2);
                }
                break;
            case Drums::Drive: {
                static constexpr std::array<int, 6> kKicks = {0, 12, 14, 32, 44, 46};
                if (std::find(kKicks.begin(), kKicks.end(), row) != kKicks.end())
                    sc.put(pos, row, kChKick, xm::kMiddleC, kKick, scaled(s, 64));
                if (inBar == 8) sc.put(pos, row, kChSnare, xm::kMiddleC, kSnare, scaled(s, 56));
                if (inBar == 15 && bar % 2 == 1)  // a flam: the second stroke a tick after the row
                    sc.put(pos, row, kChSnare, xm::kMiddleC, kSnare, scaled(s, 30), kFxExtended,
                           kExDelay | 3);
                sc.put(pos, row, kChHat, xm::kMiddleC, row % 4 == 2 ? kHatOpen : kHatClosed,
                       scaled(s, row % 2 == 0 ? 42 : 18));
                break;
            }
            case Drums::Half:
                if (inBar == 0 || inBar == 6) sc.put(pos, row, kChKick, xm::kMiddleC, kKick, scaled(s, 64));
                if (inBar == 8) sc.put(pos, row, kChSnare, xm::kMiddleC, kSnare, scaled(s, 52));
                if (row % 2 == 0)
                    sc.put(pos, row, kChHat, xm::kMiddleC, kHatClosed, scaled(s, row % 4 == 2 ? 28 : 12));
                break;
        }
    }
}

void bass(Score& sc, int pos, const Section& s) {
    for (int row = s.bassFrom; row < s.endRow; ++row) {
        const int root = chordAt(s, row).root;
        const int low = note(root, root >= A ? 1 : 2);  // keep the bass between A-1 and G#-2
        const int inBar = row % 16;
        switch (s.bass) {
            case Bass::None:
                break;
            case Bass::Long:
                if (inBar == 0) sc.put(pos, row, kChBass, low, kBass, scaled(s, 50));
                break;
            case Bass::Pulse:
                // Repeated notes start a little into the sample: a softer attack than the first of the bar.
                if (row % 2 == 0) {
                    sc.put(pos, row, kChBass, row % 4 == 2 ? low + 12 : low, kBass,
                           scaled(s, inBar == 0 ? 54 : 46));
                    if (inBar != 0) sc.effect(pos, row, kChBass, kFxOffset, 0x08);
                }
                break;
            case Bass::Offbeat:
                if (row % 4 == 2) sc.put(pos, row, kChBass, low, kBass, scaled(s, 56));
                if (row % 4 == 3) sc.off(pos, row, kChBass);
                break;
            case Bass::Drive:
                if (inBar == 0 || inBar == 3 || inBar == 6 || inBar == 10 || inBar == 12)
                    sc.put(pos, row, kChBass, low, kBass, scaled(s, inBar == 0 ? 58 : 50));
                if (inBar == 14) {  // slides up to the octave instead of striking it
                    sc.at(pos, row, kChBass) = {static_cast<uint8_t>(low + 12), 0, 0,
                                                static_cast<uint8_t>(kFxTonePorta), 0x30};
                }
                break;
            case Bass::Gallop:  // eighth and two sixteenths
                if (row % 4 != 1)
                    sc.put(pos, row, kChBass, row % 8 == 6 ? low + 12 : low, kBass,
                           scaled(s, row % 4 == 0 ? 56 : 44));
                break;
        }
    }
    if (s.bass != Bass::None && s.endRow < kRows) sc.off(pos, s.endRow, kChBass);
}

// Pads: three voices, the chord of each bar in close position from A-3 up, moved by a portamento while the
// voices sound so the pad never restarts its attack. `sounding` carries over positions.
void pads(Score& sc, int pos, const Section& s, bool& sounding, int vol) {
    if (!s.pad) {
        if (sounding)
            for (int v = 0; v < 3; ++v) sc.off(pos, 0, kChPad + v);
        sounding = false;
        return;
    }
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& ch = (*s.chords)[bar];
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
                sc.put(pos, bar * 16, kChPad + v, voices[v], 0, vol, kFxTonePorta,
                       0x20);  // glide, no new attack
            } else {           // a fresh attack; the three voices spread left, centre and right
                sc.put(pos, bar * 16, kChPad + v, voices[v], kPad, vol, kFxPanning, 0x50 + 0x30 * v);
            }
        }
        sounding = true;
    }
}

// Puts `m` on `channel` shifted by `shift` semitones: each note released a row before the next one, long
// notes with vibrato from their third row.
void melody(Score& sc, int pos, const Section& s, const Melody& m, int channel, int shift, int vol) {
    for (size_t i = 0; i < m.size(); ++i) {
        const MelodyNote& n = m[i];
        if (n.row >= s.endRow) break;
        // Accents: the first of each beat a little louder, sixteenths lighter.
        const int accent = n.row % 4 == 0 ? 4 : (n.length == 1 ? -8 : 0);
        sc.put(pos, n.row, channel, n.note + shift, kLead, scaled(s, vol + accent));
        for (int r = n.row + 2; r < n.row + n.length - 1 && r < s.endRow; ++r)
            sc.effect(pos, r, channel, kFxVibrato, r == n.row + 2 ? 0x53 : 0x00);  // 4xx, then 400: same
        const int end = n.row + n.length - 1;
        const bool tied = i + 1 < m.size() && m[i + 1].row == n.row + n.length && n.length <= 2;
        if (end < kRows && n.length > 2 && !tied) sc.off(pos, end, channel);
    }
}

// The chord tone nearest to note `n` (the lower one when two are as near).
int nearestChordTone(int n, const Chord& ch) {
    auto tone = [&](int m) {
        const int pc = (m - 1) % 12;
        return pc == ch.root || pc == ch.third() || pc == ch.fifth();
    };
    for (int d = 0;; ++d) {
        if (tone(n - d)) return n - d;
        if (tone(n + d)) return n + d;
    }
}

// The melody of the section, dressed.
void lead(Score& sc, int pos, const Section& s) {
    if (!s.lead) return;
    const Melody& m = *s.lead;
    switch (s.dress) {
        case Dress::Plain:
            melody(sc, pos, s, m, kChLead, s.shift, 50);
            break;
        case Dress::Ornament:
            melody(sc, pos, s, m, kChLead, s.shift, 50);
            for (size_t i = 1; i < m.size(); ++i) {
                const MelodyNote& n = m[i];
                if (n.row >= s.endRow) break;
                if (n.length <= 2) {
                    sc.effect(pos, n.row, kChLead, kFxArpeggio, 0x0C);  // a flick up the octave
                } else if (n.length >= 4 && m[i - 1].row + m[i - 1].length == n.row) {
                    // A slide from the note before; the previous note's key off goes so the voice is held.
                    xm::Cell& c = sc.at(pos, n.row, kChLead);
                    c.instrument = 0;
                    c.effect = kFxTonePorta;
                    c.param = 0x18;
                    if (sc.at(pos, n.row - 1, kChLead).note == xm::kKeyOff) sc.clear(pos, n.row - 1, kChLead);
                }
            }
            break;
        case Dress::Octave:
            melody(sc, pos, s, m, kChLead, s.shift + 12, 46);
            melody(sc, pos, s, m, kChEcho, s.shift, 26);
            break;
        case Dress::Harmony: {
            melody(sc, pos, s, m, kChLead, s.shift, 50);
            // A third below in D minor (F major): the harmony voice.
            Melody low = m;
            for (MelodyNote& n : low) {
                const int pc = (n.note - 1) % 12;
                n.note -= (pc == D || pc == E || pc == A || pc == Cs) ? 4 : 3;
            }
            melody(sc, pos, s, low, kChEcho, s.shift, 32);
            break;
        }
        case Dress::Counter: {
            melody(sc, pos, s, m, kChLead, s.shift, 50);
            // The hook's rhythm under the theme, each note moved to the nearest tone of the chord.
            Melody counter = kHook;
            for (MelodyNote& n : counter) n.note = nearestChordTone(n.note - 12, chordAt(s, n.row));
            melody(sc, pos, s, counter, kChFx, 0, 30);
            break;
        }
    }
    // The echo: the lead's notes again, three rows and two ticks later, softer and short.
    if (s.dress == Dress::Plain || s.dress == Dress::Ornament) {
        for (int row = 0; row + 3 < s.endRow; ++row) {
            const xm::Cell& c = sc.at(pos, row, kChLead);
            if (c.note == 0 || c.note == xm::kKeyOff || c.instrument == 0) continue;
            sc.put(pos, row + 3, kChEcho, c.note, kLead, scaled(s, 20), kFxExtended, kExDelay | 2);
            if (row + 5 < s.endRow) sc.at(pos, row + 5, kChEcho) = {xm::kKeyOff, 0, 0, 0, 0};
        }
    }
}

void arp(Score& sc, int pos, const Section& s, int vol) {
    if (s.arp == Arp::None) return;
    if (s.arp == Arp::Chip) {
        // One held note a beat with the chord played by the tracker's arpeggio command.
        for (int row = 0; row < s.endRow; row += 4) {
            const Chord& ch = chordAt(s, row);
            const int param = ch.minor ? 0x37 : 0x47;
            sc.put(pos, row, kChArp, note(ch.root, 5), kPluck, scaled(s, vol - (row % 8 == 4) * 6),
                   kFxArpeggio, param);
            for (int r = row + 1; r < row + 4 && r < s.endRow; ++r)
                sc.effect(pos, r, kChArp, kFxArpeggio, param);
        }
        return;
    }
    const int step = s.arp == Arp::Eighths ? 2 : 1;
    for (int row = 0; row < s.endRow; row += step) {
        const Chord& ch = chordAt(s, row);
        const std::array<int, 4> tones = {
            note(ch.root, 4), note(ch.fifth(), 4) + (ch.fifth() < ch.root ? 12 : 0), note(ch.root, 5),
            note(ch.third(), 5) + (ch.third() < ch.root ? 12 : 0)};
        // The pattern turns around in the second half of each bar: up, then up-down.
        const int k = (row / step) % 8;
        const int i = k < 4 ? k : std::array<int, 4>{3, 1, 2, 0}[k - 4];
        sc.put(pos, row, kChArp, tones[i], kPluck, scaled(s, vol - (row % 4 != 0) * 6));
    }
}

// Drum fills over the last rows into the next position, each one different.
enum class Fill { FallingToms, RisingToms, SnareRoll, Flams, TomsAndSnare, Stutter };

void fill(Score& sc, int pos, Fill kind) {
    switch (kind) {
        case Fill::FallingToms:  // four toms, each bending down
            for (int k = 0; k < 4; ++k)
                sc.put(pos, 60 + k, kChPerc, xm::kMiddleC + 7 - 3 * k, kTom, 36 + 4 * k, kFxPortaDown, 0x08);
            break;
        case Fill::RisingToms:  // sixteenths up the toms, panned from left to right
            for (int k = 0; k < 8; ++k)
                sc.put(pos, 56 + k, kChPerc, xm::kMiddleC - 5 + 2 * k, kTom, 30 + 4 * k, kFxPanning,
                       0x40 + 0x10 * k);
            break;
        case Fill::SnareRoll:  // a retriggered roll getting faster and louder
            sc.put(pos, 48, kChSnare, xm::kMiddleC, kSnare, 20, kFxExtended, kExRetrig | 3);
            for (int r = 49; r < 56; ++r) sc.effect(pos, r, kChSnare, kFxExtended, kExRetrig | 3);
            sc.put(pos, 56, kChSnare, xm::kMiddleC, kSnare, 30, kFxMultiRetrig, 0xA2);
            for (int r = 57; r < 64; ++r) sc.effect(pos, r, kChSnare, kFxMultiRetrig, 0xA2);
            break;
        case Fill::Flams:  // snare flams on the off-beats
            for (int r : {57, 59, 61, 62, 63})
                sc.put(pos, r, kChSnare, xm::kMiddleC, kSnare, 30 + (r - 56) * 4, kFxExtended, kExDelay | 2);
            break;
        case Fill::TomsAndSnare:  // tom, snare, tom, snare, down the kit
            for (int k = 0; k < 8; ++k) {
                if (k % 2 == 0)
                    sc.put(pos, 56 + k, kChPerc, xm::kMiddleC + 5 - 2 * k, kTom, 40 + 2 * k);
                else
                    sc.put(pos, 56 + k, kChSnare, xm::kMiddleC, kSnare, 34 + 3 * k);
            }
            break;
        case Fill::Stutter:  // the open hat retriggered, then a low tom falling away
            sc.put(pos, 58, kChHat, xm::kMiddleC, kHatOpen, 30, kFxExtended, kExRetrig | 2);
            sc.effect(pos, 59, kChHat, kFxExtended, kExRetrig | 2);
            sc.put(pos, 60, kChPerc, xm::kMiddleC - 7, kTom, 54, kFxPortaDown, 0x10);
            break;
    }
}

// The music fades with the picture from `row` to the end of the position: new notes of the melodic
// channels get quieter row by row and held notes slide down one volume step a tick.
void fadeOut(Score& sc, int pos, int row) {
    for (int r = row; r < kRows; ++r) {
        for (int ch : {kChBass, kChPad, kChPad + 1, kChPad + 2, kChLead, kChArp, kChEcho}) {
            xm::Cell& c = sc.at(pos, r, ch);
            if (c.note != 0 && c.note != xm::kKeyOff && c.volume >= 0x10 && c.volume <= 0x50) {
                const int left = kRows - r, span = kRows - row + 1;
                c.volume = static_cast<uint8_t>(0x10 + (c.volume - 0x10) * left / span);
            } else if (c.volume == 0 || (c.volume >= volumeUp(0) && c.volume <= volumeUp(15))) {
                c.volume = volumeDown(1);
            }
        }
    }
}

// A riser over the last 32 rows, its pitch pushed up by a portamento over the last eight.
void riser(Score& sc, int pos) {
    sc.put(pos, 32, kChFx, xm::kMiddleC, kRiser, 44);
    for (int r = 56; r < 64; ++r) sc.effect(pos, r, kChFx, kFxPortaUp, 0x04);
}

// Pads swell over the position: the volume column slides up, five steps every eighth row.
void swell(Score& sc, int pos, int from) {
    for (int v = 0; v < 3; ++v)
        for (int r = from; r < kRows; r += 8) sc.at(pos, r, kChPad + v).volume = volumeUp(1);
}

// Stops every channel at `row`: melodic voices are released with a fast volume slide (gone in about five
// ticks instead of the pad's long fade), drum cells up to `until` are removed.
void rest(Score& sc, int pos, int row, int until, bool& padSounding) {
    for (int ch : {kChBass, kChLead, kChArp, kChFx, kChPad, kChPad + 1, kChPad + 2, kChStab, kChStab2,
                   kChPerc, kChEcho})
        sc.at(pos, row, ch) = {xm::kKeyOff, 0, volumeDown(15), 0, 0};
    for (int r = row + 1; r < until; ++r)
        for (int ch : {kChBass, kChLead, kChArp, kChEcho}) sc.clear(pos, r, ch);
    for (int r = row; r < until; ++r)
        for (int ch : {kChKick, kChSnare, kChHat}) sc.clear(pos, r, ch);
    for (int r = row + 1; r < until; ++r)
        for (int ch : {kChStab, kChStab2, kChPerc}) sc.clear(pos, r, ch);
    padSounding = false;
}

// Two stabs: the root, and above it the third (the seventh of the chord rings with the stab's fifth) or,
// on the dominant, the octave; the upper one starts into its sample for a harder edge.
void stabs(Score& sc, int pos, int row, const Chord& ch, int vol, int octave = 3) {
    sc.put(pos, row, kChStab, note(ch.root, octave), kStab, vol);
    const int upper = ch.root == A ? note(A, octave + 1) : note(ch.third(), octave + 1);
    sc.put(pos, row, kChStab2, upper, kStab, vol * 3 / 4, kFxOffset, 0x01);
}

void hit(Score& sc, int pos, const Section& s, const HitAt& h, bool& padSounding) {
    const Chord& ch = chordAt(s, h.row);
    switch (h.kind) {
        case Hit::Bell:
            sc.put(pos, h.row, kChPerc, note(ch.root, 5), kBell, 48);
            sc.put(pos, h.row, kChImpact, xm::kMiddleC, kImpact, 30);
            break;
        case Hit::Small:
            sc.put(pos, h.row, kChPerc, note(ch.root, 4), kTom, 50, kFxPortaDown, 0x06);
            sc.put(pos, h.row, kChStab, note(ch.root, 4), kStab, 30);
            break;
        case Hit::Normal:
            sc.put(pos, h.row, kChKick, xm::kMiddleC, kKick, 64);
            stabs(sc, pos, h.row, ch, 46);
            break;
        case Hit::Accent:
            sc.put(pos, h.row, kChKick, xm::kMiddleC, kKick, 64);
            sc.put(pos, h.row, kChSnare, xm::kMiddleC, kClap, 62);
            sc.put(pos, h.row, kChCymbal, xm::kMiddleC, kCrash, 54);
            stabs(sc, pos, h.row, ch, 62);
            break;
        case Hit::Big:  // the impact is the low end: no kick on top of it
            sc.clear(pos, h.row, kChKick);
            sc.put(pos, h.row, kChCymbal, xm::kMiddleC, kCrash, 56);
            sc.put(pos, h.row, kChImpact, xm::kMiddleC, kImpact, 50, kFxPortaDown, 0x02);
            stabs(sc, pos, h.row, ch, 58);
            break;
        case Hit::Flash:
            sc.put(pos, h.row, kChCymbal, xm::kMiddleC, kCrash, 46);
            sc.put(pos, h.row, kChImpact, xm::kMiddleC, kImpact, 40);
            stabs(sc, pos, h.row, ch, 50);
            break;
        case Hit::Pickup:  // a breath on the row before, then kick, snare and stab
            sc.clear(pos, h.row - 1, kChHat);
            sc.clear(pos, h.row - 1, kChBass);
            if (sc.at(pos, h.row, kChLead).note == xm::kKeyOff)
                sc.clear(pos, h.row, kChLead);  // lead ties over
            sc.put(pos, h.row, kChKick, xm::kMiddleC, kKick, 56);
            sc.put(pos, h.row, kChSnare, xm::kMiddleC, kSnare, 48);
            sc.put(pos, h.row, kChStab, note(chordAt(s, h.row + 1).root, 4), kStab, 52);
            break;
        case Hit::Beat:
            sc.put(pos, h.row, kChKick, xm::kMiddleC, kKick, 64);
            sc.put(pos, h.row, kChSnare, xm::kMiddleC, kClap, 64);
            stabs(sc, pos, h.row, ch, 52);
            break;
        case Hit::Fill:  // kick, snare and a tom that walks down the kit and across the stereo field
            sc.put(pos, h.row, kChKick, xm::kMiddleC, kKick, 54);
            sc.put(pos, h.row, kChSnare, xm::kMiddleC, kSnare, 56 + (h.row % 16) / 2, kFxExtended,
                   kExCut | 4);
            sc.put(pos, h.row, kChPerc, xm::kMiddleC + 12 - (h.row % 16) / 2, kTom, 56, kFxPanning,
                   0x30 + (h.row % 16) * 10);
            break;
        case Hit::Call: {
            sc.put(pos, h.row, kChKick, xm::kMiddleC, kKick, 52);
            sc.put(pos, h.row, kChStab, note(ch.root, 3), kStab, 42);
            const int tone = (h.row / 8) % 2 == 1 ? ch.fifth() : ch.third();
            sc.put(pos, h.row, kChPerc, note(tone, 5), kBell, 44);
            // The bell answers itself two rows later on the echo channel.
            if (h.row + 2 < kRows)
                sc.put(pos, h.row + 2, kChEcho, note(tone, 5), kBell, 18, kFxExtended, kExDelay | 3);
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
    Section s{&kPoem, Drums::None, Bass::None, true, none, 0, Dress::Plain, Arp::None, 64, 64};
    if (pos <= 3) {  // the poem: quiet, pads and bells, plucks from 2
        s.bass = pos >= 2 ? Bass::Long : Bass::None;
        s.arp = pos >= 2 ? Arp::Eighths : Arp::None;
        s.level = 30;
    } else if (pos <= 5) {  // the bands: the falling bass line, hats building
        s.chords = &kDescent;
        s.drums = Drums::Hats;
        s.bass = pos == 4 ? Bass::Long : Bass::Pulse;
        s.arp = pos == 4 ? Arp::Eighths : Arp::Sixteenths;
        s.level = 44;
    } else if (pos <= 9) {  // the blobs: the beat, the hook from 8
        s.chords = &kHookChords;
        s.drums = Drums::Four;
        s.bass = Bass::Pulse;
        s.arp = pos <= 7 ? Arp::Sixteenths : Arp::Eighths;
        s.lead = pos == 8 ? &kHook : pos == 9 ? &kAnswer : none;
        s.level = 50;
    } else if (pos <= 11) {  // the credits: the Neapolitan and the alternative theme, chip arpeggios
        s.chords = pos == 10 ? &kCredits : &kAlt;
        s.drums = Drums::Four;
        s.bass = Bass::Offbeat;
        s.arp = Arp::Chip;
        s.lead = pos == 11 ? &kAltTheme : none;
        s.shift = -2;  // the theme sits a tone lower in D minor
        s.level = 48;
    } else if (pos <= 15) {  // the landscape: F major, its own theme, dressed differently each time
        s.chords = &kLand;
        s.drums = Drums::Four;
        s.bass = pos % 2 == 0 ? Bass::Pulse : Bass::Gallop;
        s.arp = Arp::Sixteenths;
        s.lead = &kLandTheme;
        s.dress =
            std::array<Dress, 4>{Dress::Plain, Dress::Ornament, Dress::Octave, Dress::Harmony}[pos - 12];
        s.level = 50;
        s.endRow = pos == 15 ? 57 : 64;
    } else if (pos <= 19) {  // the kaleidoscope
        s.chords = &kLift;
        s.drums = Drums::Four;
        s.bass = Bass::Offbeat;
        s.arp = pos % 2 == 0 ? Arp::Sixteenths : Arp::Chip;
        s.lead = pos == 16 ? none : &kLiftTheme;
        s.dress = pos == 18 ? Dress::Octave : pos == 19 ? Dress::Ornament : Dress::Plain;
        s.level = 50;
        s.endRow = pos == 19 ? 56 : 64;
    } else if (pos <= 21) {  // the warp: half time over the Neapolitan
        s.chords = &kTension;
        s.drums = Drums::Half;
        s.bass = Bass::Long;
        s.arp = Arp::Sixteenths;
        s.level = 46;
    } else if (pos <= 28) {  // the storyboard: the break, then the build into the second warp
        s.chords = pos == 22 ? &kHold : pos <= 26 ? &kBreak : &kBuild;
        s.drums = pos <= 26 ? Drums::None : Drums::Hats;
        s.bass = Bass::Long;
        s.arp = pos <= 26 ? Arp::None : Arp::Eighths;
        s.level = pos <= 26 ? 26 : 34;
    } else if (pos <= 32) {  // the second warp: a tone up, in E minor
        s.chords = pos <= 30 ? &kHookUp : &kAltUp;
        s.drums = Drums::Drive;
        s.bass = Bass::Drive;
        s.arp = Arp::Sixteenths;
        s.lead = pos == 30 ? &kHook : pos >= 31 ? &kAltTheme : none;
        s.shift = pos == 30 ? 2 : 0;
        s.dress = pos == 32 ? Dress::Ornament : Dress::Plain;
        s.level = 52;
    } else if (pos <= 34) {  // the greetings: home again, the hook harmonised
        s.chords = pos == 33 ? &kHookChords : &kHome;
        s.drums = Drums::Drive;
        s.bass = pos == 33 ? Bass::Gallop : Bass::Pulse;
        s.arp = Arp::Chip;
        s.lead = pos == 33 ? &kHook : &kAnswer;
        s.dress = pos == 33 ? Dress::Harmony : Dress::Octave;
        s.level = 52;
    } else if (pos <= 36) {  // the square: the lift again, then the dominant held into the sphere
        s.chords = pos == 35 ? &kLift : &kDominant;
        s.drums = Drums::Four;
        s.bass = Bass::Offbeat;
        s.arp = Arp::Sixteenths;
        s.lead = pos == 35 ? &kLiftTheme : none;
        s.dress = Dress::Ornament;
        s.level = 48;
        s.endRow = pos == 36 ? 49 : 64;
    } else if (pos <= 40) {  // the sphere: the climax, its own theme over the hook
        s.chords = pos % 2 == 1 ? &kClimaxA : &kClimaxB;
        s.drums = pos == 40 ? Drums::Hats : Drums::Climax;
        s.bass = pos == 40 ? Bass::Pulse : Bass::Gallop;
        s.arp = Arp::Sixteenths;
        s.lead = pos % 2 == 1 ? &kClimaxTheme : &kClimaxAnswer;
        s.dress = pos == 37 ? Dress::Plain : pos == 38 ? Dress::Ornament : Dress::Counter;
        s.level = 64;
        s.bassFrom = pos == 40 ? 32 : 0;  // the fills of 40 ride over drums alone, then the bass is back
    } else {                              // the end picture: the last chord
        s.chords = &kFinal;
        s.level = 40;
    }
    return s;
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
            return hits({0, 28, 32, 54, 56, 60}, Hit::Normal) + hits({36}, Hit::Accent);
        case 6:
            return hits({0}, Hit::Big) + hits({8, 24, 40, 56}, Hit::Normal);
        case 7:
            return hits({8, 24, 40, 56}, Hit::Normal);
        case 8:
            return hits({0}, Hit::Big) + hits({8, 24, 40, 56}, Hit::Normal);
        case 9:
            return hits({8, 24, 40, 56}, Hit::Normal) + hits({60}, Hit::Big);
        case 10:
            return hits({0}, Hit::Flash) + hits({28, 32, 36}, Hit::Small) + hits({56, 60}, Hit::Big);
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
            return hits({28, 32}, Hit::Normal) + hits({36}, Hit::Accent);
        case 21:
            return hits({0}, Hit::Big) + hits({28, 32}, Hit::Normal) + hits({36}, Hit::Accent);
        case 22:
            return hits({0, 4}, Hit::Big);
        case 23:
            return hits({0}, Hit::Flash) + hits({8, 24, 40, 56}, Hit::Call);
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
            return hits({0}, Hit::Big) + hits({8, 12, 14, 24, 32, 40, 44, 46, 56}, Hit::Normal);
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
            return hits({0}, Hit::Big) + hits({28, 32}, Hit::Normal) + hits({36}, Hit::Accent);
        case 37:
            return hits({0}, Hit::Big) + pickups;
        case 38:
            return pickups;
        case 39:
            return pickups + hits({48, 50, 52, 54, 60, 62}, Hit::Fill);
        case 40:
            return hits({0, 2, 4, 6, 10, 12, 14, 16, 18, 22, 26, 30, 36, 42, 48, 50, 52, 60, 62}, Hit::Fill) +
                   pickups + hits({7, 23}, Hit::Accent);
        case 41:
            return hits({0}, Hit::Big);
        default:
            return {};
    }
}

// Where the fills go and which one plays.
struct FillAt {
    int position;
    Fill kind;
};
constexpr std::array<FillAt, 9> kFills = {{{5, Fill::SnareRoll},
                                           {7, Fill::FallingToms},
                                           {13, Fill::RisingToms},
                                           {17, Fill::Flams},
                                           {20, Fill::TomsAndSnare},
                                           {28, Fill::SnareRoll},
                                           {30, Fill::Stutter},
                                           {32, Fill::RisingToms},
                                           {34, Fill::TomsAndSnare}}};

}  // namespace

xm::XmModule composeSong() {
    Score sc;
    bool padSounding = false;
    for (int pos = 0; pos < kPositions; ++pos) {
        const Section s = section(pos);
        drums(sc, pos, s);
        bass(sc, pos, s);
        pads(sc, pos, s, padSounding, scaled(s, pos <= 3 || (pos >= 22 && pos <= 28) ? 56 : 36));
        lead(sc, pos, s);
        arp(sc, pos, s, s.arp == Arp::Chip ? 30 : 34);
        if (pos == 27 || pos == 36) swell(sc, pos, pos == 27 ? 16 : 8);
        if (pos == 5 || pos == 15 || pos == 28 || pos == 36) riser(sc, pos);
        if (s.endRow < kRows) fadeOut(sc, pos, s.endRow);
        for (const FillAt& f : kFills)
            if (f.position == pos) fill(sc, pos, f.kind);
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
                for (int v = 0; v < 3; ++v) sc.put(pos, back, kChPad + v, voices[v], kPad, 24);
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
            for (int r = 2; r < 24; ++r) sc.effect(pos, r, kChLead, kFxVibrato, r == 2 ? 0x44 : 0x00);
            sc.off(pos, 24, kChLead);
            sc.put(pos, 3, kChEcho, note(A, 5), kLead, 18, kFxExtended, kExDelay | 2);
            sc.put(pos, 6, kChEcho, note(D, 6), kLead, 12, kFxVolumeSlide, 0x01);  // fading away
            for (int r = 7; r < 30; ++r) sc.effect(pos, r, kChEcho, kFxVolumeSlide, 0x01);
            sc.off(pos, 30, kChEcho);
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
