// The XM writer: the file layout byte by byte, and two independent players reading back what was written.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <stdexcept>

#include "xm_writer.h"

namespace {

using korvex::xm::Cell;
using korvex::xm::Instrument;
using korvex::xm::LoopType;
using korvex::xm::Pattern;
using korvex::xm::Sample;
using korvex::xm::XmModule;

// Reads a little-endian 16-bit value at `at`; b.at throws std::out_of_range past the end, so a
// file that is too short fails the test instead of yielding a value.
uint32_t le16(const std::vector<uint8_t>& b, size_t at) {
    return b.at(at) | (b.at(at + 1) << 8);
}
// Joins two 16-bit reads, the low half at `at` and the high half at `at + 2`. For example, bytes
// 14 01 00 00 give 0x0114, which is 276.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return le16(b, at) | (le16(b, at + 2) << 16);
}
// Copies exactly n bytes, padding included, so a comparison sees the whole fixed-width field and
// not just the text up to a terminator.
std::string text(const std::vector<uint8_t>& b, size_t at, size_t n) {
    return std::string(reinterpret_cast<const char*>(b.data() + at), n);
}

// A small module: 4 channels, orders 0 1 0, patterns of 64 and 32 rows, an 8-bit one-shot instrument and a
// 16-bit instrument with two looped samples split across the keyboard and a sustained volume envelope.
XmModule smallModule() {
    XmModule m;
    m.name = "writer test";
    m.channels = 4;
    // Restart 1 lies inside the three orders; the refusal test moves it to 3, one past the last
    // order.
    m.restart = 1;
    // Speed 5 at 140 BPM is what the libopenmpt duration check in this file computes with.
    m.speed = 5;
    m.bpm = 140;
    // Pattern 0 plays twice and pattern 1 once, so the writer must emit each pattern once and
    // refer to it by index from the order table.
    m.orders = {0, 1, 0};
    Pattern a(64, 4);
    a.at(0, 0) = {korvex::xm::kMiddleC, 1, korvex::xm::volumeSet(40), 0, 0};
    // Note 61 on instrument 2 with effect 0x0C and parameter 0x20: the cell has no volume column,
    // so its packed form leaves that field out.
    a.at(8, 1) = {61, 2, 0, 0x0C, 0x20};
    // A key off with no instrument, which each player reports in its own way (XMP_KEY_OFF and
    // 255).
    a.at(16, 1) = {korvex::xm::kKeyOff, 0, 0, 0, 0};
    a.at(32, 3) = {25, 2, korvex::xm::volumeSet(64), 0x0A, 0x0F};  // all five fields: raw form
    // F7D on the last row of pattern 0 sets 125 BPM; every row played after it, including the
    // second pass of pattern 0, runs at that tempo.
    a.at(63, 2) = {0, 0, 0, 0x0F, 0x7D};
    Pattern b(32, 4);
    b.at(4, 2) = {37, 1, 0, 0, 0};
    // A cell that carries only a volume command, on the last row of the 32-row pattern.
    b.at(31, 0) = {0, 0, korvex::xm::volumeSet(0), 0, 0};
    m.patterns = {a, b};

    Instrument click;
    click.name = "click";
    Sample s8;
    s8.name = "click8";
    s8.sixteenBit = false;
    // Values (i * 37) % 256 - 128 run from -128 to 127, so they fit 8 bits; the refusal test
    // breaks this by setting one value to 128.
    for (int i = 0; i < 300; ++i) s8.pcm.push_back(static_cast<int16_t>((i * 37) % 256 - 128));
    s8.volume = 50;
    // The relative note, finetune, panning and volume of this sample are read back through
    // libxmp's sub-instrument fields.
    s8.relativeNote = -12;
    s8.finetune = -16;
    s8.panning = 100;
    click.samples = {s8};
    m.instruments.push_back(click);

    Instrument tone;
    tone.name = "tone";
    for (int i = 0; i < 2; ++i) {
        Sample s;
        s.name = i == 0 ? "low" : "high";
        // 1000 and 1500 frames of values spread over the whole 16-bit range, so an error in the
        // delta encoding shows up in almost every frame.
        for (int k = 0; k < 1000 + 500 * i; ++k)
            s.pcm.push_back(static_cast<int16_t>((k * 7919 + i * 1234) % 65536 - 32768));
        s.loop = i == 0 ? LoopType::Forward : LoopType::PingPong;
        // The loops run from 100 to 356 and from 110 to 366, inside both samples; "loop past end"
        // moves the first start to 900, and 900 + 256 = 1156 exceeds 1000 frames.
        s.loopStart = 100 + 10 * i;
        s.loopLength = 256;
        // Relative notes 24 and 25 tell the two samples apart when libxmp reports them as xpo.
        s.relativeNote = static_cast<int8_t>(24 + i);
        tone.samples.push_back(s);
    }
    // Keys 48 to 95 map to the second sample and the lower keys keep the default; the libxmp test
    // checks the boundary at keys 47 and 48.
    for (int n = 48; n < 96; ++n) tone.noteSample[n] = 1;
    // Ticks rise strictly (0, 2, 20, 60) and values stay at or under 64; the refusal cases break
    // each rule in turn, and sustain point 2 is the point at tick 20.
    tone.volumeEnvelope.points = {{0, 0}, {2, 64}, {20, 40}, {60, 0}};
    tone.volumeEnvelope.enabled = true;
    tone.volumeEnvelope.sustainPoint = 2;
    // Fadeout 1024 comes back from libxmp as 2048.
    tone.fadeout = 1024;
    m.instruments.push_back(tone);
    return m;
}

TEST(XmWriter, LayoutFollowsTheFormatAndTheSizesAddUp) {
    const XmModule m = smallModule();
    const std::vector<uint8_t> b = korvex::xm::writeXm(m);
    // The file starts with the 17-byte ID text, then the song name space-padded to 20 bytes, the
    // byte 0x1A and a 20-byte tracker name.
    EXPECT_EQ(text(b, 0, 17), "Extended Module: ");
    EXPECT_EQ(text(b, 17, 20), "writer test         ");  // space padded
    EXPECT_EQ(b.at(37), 0x1A);
    EXPECT_EQ(text(b, 38, 20), "FastTracker v2.00   ");
    // Version 0x0104, stored low byte first.
    EXPECT_EQ(le16(b, 58), 0x0104u);
    // Header size counts from offset 60: 4 bytes of size, 16 bytes of fields from offset 64 to 79,
    // and the 256-byte order table from offset 80, 276 in all.
    EXPECT_EQ(le32(b, 60), 276u);
    EXPECT_EQ(le16(b, 64), 3u);  // orders
    EXPECT_EQ(le16(b, 66), 1u);  // restart
    EXPECT_EQ(le16(b, 68), 4u);  // channels
    EXPECT_EQ(le16(b, 70), 2u);  // patterns
    EXPECT_EQ(le16(b, 72), 2u);  // instruments
    EXPECT_EQ(le16(b, 74), 1u);  // linear frequencies
    EXPECT_EQ(le16(b, 76), 5u);
    EXPECT_EQ(le16(b, 78), 140u);
    // The first three order table bytes are the orders 0 1 0; the rest of the 256 entries are not
    // checked.
    EXPECT_EQ(b.at(80), 0);
    EXPECT_EQ(b.at(81), 1);
    EXPECT_EQ(b.at(82), 0);

    // Walk the file by its own size fields: every structure must end exactly where the next begins.
    size_t at = 60 + 276;
    const uint16_t rows[2] = {64, 32};
    for (int p = 0; p < 2; ++p) {
        // Each pattern header is 9 bytes long: the header length, a packing type of 0, the row
        // count and the packed data size.
        EXPECT_EQ(le32(b, at), 9u);
        EXPECT_EQ(b.at(at + 4), 0);
        EXPECT_EQ(le16(b, at + 5), rows[p]);
        // The size of the packed cell data that follows the header.
        const uint32_t packed = le16(b, at + 7);
        // Count the cells in the packed data: exactly rows * channels of them must fill it.
        size_t q = at + 9, cells = 0;
        // The walk stops at the size field; a cell that ran past it would leave q beyond the end
        // and fail the check after the loop.
        while (q < at + 9 + packed) {
            const uint8_t flag = b.at(q);
            // With the top bit set, the low five bits say which of note, instrument, volume,
            // effect and parameter follow. For example, 0x83 takes 3 bytes and an empty cell,
            // 0x80, takes 1.
            if (flag & 0x80) {
                q += 1 + std::popcount(static_cast<unsigned>(flag & 0x1F));
            } else {
                // Without the top bit the byte is itself the note and four more bytes follow: a
                // raw 5-byte cell.
                q += 5;
            }
            ++cells;
        }
        EXPECT_EQ(q, at + 9 + packed);
        // 64 rows times 4 channels is 256 cells for the first pattern, and 32 times 4 is 128 for
        // the second.
        EXPECT_EQ(cells, rows[p] * 4u);
        at += 9 + packed;
    }
    for (const Instrument& ins : m.instruments) {
        // Instrument header size 263 for an instrument with samples; its sample headers start that
        // many bytes after the instrument starts.
        EXPECT_EQ(le32(b, at), 263u);
        // The name must stand first in the 22-byte field, with spaces after it up to the end of
        // the field.
        EXPECT_EQ(text(b, at + 4, 22).substr(0, ins.name.size()), ins.name);
        EXPECT_EQ(text(b, at + 4 + ins.name.size(), 22 - ins.name.size()),
                  std::string(22 - ins.name.size(), ' '));
        // The sample count at offset 27 decides how many 40-byte sample headers follow.
        EXPECT_EQ(le16(b, at + 27), ins.samples.size());
        // The sample header size is 40.
        EXPECT_EQ(le32(b, at + 29), 40u);
        size_t dataBytes = 0;
        size_t header = at + 263;
        for (const Sample& s : ins.samples) {
            // Lengths and loop points are stored in bytes. For example, the 1000-frame 16-bit
            // sample has length 2000, loop start 200 and loop length 512.
            const uint32_t width = s.sixteenBit ? 2 : 1;
            EXPECT_EQ(le32(b, header), s.pcm.size() * width);
            EXPECT_EQ(le32(b, header + 4), s.loop == LoopType::None ? 0 : s.loopStart * width);
            EXPECT_EQ(le32(b, header + 8), s.loop == LoopType::None ? 0 : s.loopLength * width);
            // The type byte holds the loop type, with 0x10 added for 16-bit data.
            EXPECT_EQ(b.at(header + 14), static_cast<uint8_t>(s.loop) | (s.sixteenBit ? 0x10 : 0));
            EXPECT_EQ(static_cast<int8_t>(b.at(header + 16)), s.relativeNote);
            dataBytes += s.pcm.size() * width;
            header += 40;
        }
        // An instrument's sample data follows all of its sample headers, one sample after another,
        // so the next instrument starts after all of that data.
        at = header + dataBytes;
    }
    // The walk ends exactly at the last byte: nothing is left over at the end and nothing is
    // missing.
    EXPECT_EQ(at, b.size());
}

// Both players must read the same module: header values, orders, the sample PCM through the delta
// encoding, loops, envelope and note map (libxmp), and every cell of every pattern (libxmp's events).
TEST(XmWriter, LibxmpReadsBackEverything) {
    const XmModule m = smallModule();
    const std::vector<uint8_t> b = korvex::xm::writeXm(m);
    xmp_context ctx = xmp_create_context();
    ASSERT_EQ(xmp_load_module_from_memory(ctx, b.data(), static_cast<long>(b.size())), 0);
    xmp_module_info info;
    xmp_get_module_info(ctx, &info);
    const xmp_module& x = *info.mod;
    EXPECT_STREQ(x.name, "writer test");
    EXPECT_EQ(x.len, 3);
    EXPECT_EQ(x.rst, 1);
    EXPECT_EQ(x.chn, 4);
    EXPECT_EQ(x.ins, 2);
    // Three samples: one in "click" and two in "tone", numbered across instruments in file order.
    EXPECT_EQ(x.smp, 3);
    EXPECT_EQ(x.spd, 5);
    EXPECT_EQ(x.bpm, 140);
    EXPECT_EQ(x.xxo[1], 1);

    // Samples in file order: click8, low, high.
    const Sample* samples[3] = {&m.instruments[0].samples[0], &m.instruments[1].samples[0],
                                &m.instruments[1].samples[1]};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const xmp_sample& xs = x.xxs[i];
        const Sample& s = *samples[i];
        // libxmp gives the length in frames, not bytes, for both widths.
        ASSERT_EQ(xs.len, static_cast<int>(s.pcm.size()));
        EXPECT_EQ((xs.flg & XMP_SAMPLE_16BIT) != 0, s.sixteenBit);
        EXPECT_EQ((xs.flg & XMP_SAMPLE_LOOP) != 0, s.loop != LoopType::None);
        EXPECT_EQ((xs.flg & XMP_SAMPLE_LOOP_BIDIR) != 0, s.loop == LoopType::PingPong);
        if (s.loop != LoopType::None) {
            EXPECT_EQ(xs.lps, static_cast<int>(s.loopStart));
            EXPECT_EQ(xs.lpe, static_cast<int>(s.loopStart + s.loopLength));
        }
        // Frames past a loop's end are never played; libxmp may reuse them for its interpolation.
        const size_t played = s.loop == LoopType::None ? s.pcm.size() : s.loopStart + s.loopLength;
        // 16-bit frames are copied out of the byte buffer, and 8-bit ones are read as signed
        // bytes. ASSERT stops at the first frame that differs, so a broken delta chain reports
        // once.
        for (size_t k = 0; k < played; ++k) {
            int16_t v;
            if (s.sixteenBit) {
                std::memcpy(&v, xs.data + 2 * k, 2);
            } else {
                v = static_cast<int8_t>(xs.data[k]);
            }
            ASSERT_EQ(v, s.pcm[k]) << "frame " << k;
        }
    }
    const xmp_instrument& tone = x.xxi[1];
    EXPECT_EQ(tone.nsm, 2);
    EXPECT_EQ(tone.sub[0].xpo, 24);
    EXPECT_EQ(tone.sub[1].xpo, 25);
    // Finetune, panning and volume of the 8-bit sample, as set in smallModule.
    EXPECT_EQ(x.xxi[0].sub[0].fin, -16);
    EXPECT_EQ(x.xxi[0].sub[0].pan, 100);
    EXPECT_EQ(x.xxi[0].sub[0].vol, 50);
    EXPECT_EQ(tone.rls, 2 * 1024);  // libxmp keeps the fadeout doubled
    EXPECT_EQ(tone.aei.npt, 4);
    EXPECT_TRUE(tone.aei.flg & XMP_ENVELOPE_ON);
    EXPECT_TRUE(tone.aei.flg & XMP_ENVELOPE_SUS);
    EXPECT_FALSE(tone.aei.flg & XMP_ENVELOPE_LOOP);
    EXPECT_EQ(tone.aei.sus, 2);
    EXPECT_EQ(tone.aei.data[4], 20);      // point 2: tick
    EXPECT_EQ(tone.aei.data[5], 40);      // point 2: value
    EXPECT_EQ(tone.map[12 + 47].ins, 0);  // libxmp's keys start one octave lower
    EXPECT_EQ(tone.map[12 + 48].ins, 1);

    for (int p = 0; p < 2; ++p) {
        const Pattern& pattern = m.patterns[p];
        ASSERT_EQ(x.xxp[p]->rows, pattern.rows);
        for (uint16_t ch = 0; ch < 4; ++ch) {
            // libxmp keeps a pattern as one track index per channel into its shared track table.
            const xmp_track& track = *x.xxt[x.xxp[p]->index[ch]];
            for (uint16_t r = 0; r < pattern.rows; ++r) {
                SCOPED_TRACE(testing::Message() << "pattern " << p << " row " << r << " channel " << ch);
                const Cell& c = pattern.at(r, ch);
                const xmp_event& e = track.event[r];
                // libxmp numbers notes one octave higher and keeps key off as its own code.
                const int note = c.note == 0 ? 0 : c.note == korvex::xm::kKeyOff ? XMP_KEY_OFF : c.note + 12;
                EXPECT_EQ(e.note, note);
                EXPECT_EQ(e.ins, c.instrument);
                // A volume byte comes back as c.volume - 0x10 + 1, so a byte of 0x50 is read as
                // 65, and an empty column stays 0.
                EXPECT_EQ(e.vol, c.volume == 0 ? 0 : c.volume - 0x10 + 1);
                EXPECT_EQ(e.fxt, c.effect);
                EXPECT_EQ(e.fxp, c.param);
            }
        }
    }
    xmp_release_module(ctx);
    xmp_free_context(ctx);
}

TEST(XmWriter, LibopenmptReadsOrdersRowsAndNotesAsFastTracker2) {
    const XmModule m = smallModule();
    const std::vector<uint8_t> b = korvex::xm::writeXm(m);
    std::ostringstream log;
    // The log stream collects libopenmpt's messages, so loading does not print to the test output.
    openmpt::module mod(b, log);
    EXPECT_EQ(mod.get_num_orders(), 3);
    EXPECT_EQ(mod.get_num_patterns(), 2);
    EXPECT_EQ(mod.get_num_channels(), 4);
    EXPECT_EQ(mod.get_num_instruments(), 2);
    EXPECT_EQ(mod.get_num_samples(), 3);
    EXPECT_EQ(mod.get_order_pattern(1), 1);
    EXPECT_EQ(mod.get_pattern_num_rows(1), 32);
    EXPECT_EQ(mod.get_metadata("type"), "xm");
    EXPECT_NE(mod.get_metadata("tracker").find("FastTracker 2"), std::string::npos)
        << mod.get_metadata("tracker");
    EXPECT_EQ(mod.get_metadata("warnings"), "");
    for (int p = 0; p < 2; ++p) {
        for (int r = 0; r < m.patterns[p].rows; ++r) {
            for (int ch = 0; ch < 4; ++ch) {
                const Cell& c = m.patterns[p].at(static_cast<uint16_t>(r), static_cast<uint16_t>(ch));
                const int note = mod.get_pattern_row_channel_command(p, r, ch, openmpt::module::command_note);
                const int ins =
                    mod.get_pattern_row_channel_command(p, r, ch, openmpt::module::command_instrument);
                // libopenmpt also numbers notes one octave higher, and it reports key off as 255.
                const int want = c.note == 0 ? 0 : c.note == korvex::xm::kKeyOff ? 255 : c.note + 12;
                EXPECT_EQ(note, want) << p << ":" << r << ":" << ch;
                EXPECT_EQ(ins, c.instrument) << p << ":" << r << ":" << ch;
            }
        }
    }
    // Orders 0 1 0 at speed 5: 63 rows at 140 BPM, then F7D sets 125 BPM for the remaining 97 rows.
    EXPECT_NEAR(mod.get_duration_seconds(), 5 * 2.5 * (63 / 140.0 + 97 / 125.0), 0.01);
}

// The smallest useful modules: one empty 1-row pattern, and an instrument without samples between two with
// them (its header has no sample headers after it, so the next instrument must still be found).
TEST(XmWriter, MinimalModulesAndSamplelessInstrumentsLoad) {
    // No instruments at all: only two channels, one order and a single pattern of one row.
    XmModule empty;
    empty.channels = 2;
    empty.orders = {0};
    empty.patterns = {Pattern(1, 2)};
    XmModule gap = smallModule();
    Instrument silent;
    silent.name = "silent";
    // The sampleless instrument goes in at index 1, so "tone" moves to index 2, after a header
    // that has no sample headers behind it.
    gap.instruments.insert(gap.instruments.begin() + 1, silent);
    for (const XmModule* m : {&empty, &gap}) {
        const std::vector<uint8_t> b = korvex::xm::writeXm(*m);
        std::ostringstream log;
        openmpt::module mod(b, log);
        EXPECT_EQ(mod.get_num_instruments(), static_cast<int32_t>(m->instruments.size()));
        EXPECT_EQ(mod.get_metadata("warnings"), "");
        xmp_context ctx = xmp_create_context();
        ASSERT_EQ(xmp_load_module_from_memory(ctx, b.data(), static_cast<long>(b.size())), 0);
        xmp_module_info info;
        xmp_get_module_info(ctx, &info);
        EXPECT_EQ(info.mod->ins, static_cast<int>(m->instruments.size()));
        if (m == &gap) {
            // The loaded "tone" must still be found with both of its samples.
            EXPECT_STREQ(info.mod->xxi[2].name, "tone");
            EXPECT_EQ(info.mod->xxi[2].nsm, 2);
            // The sampleless instrument adds no samples, so the first sample of "tone" is still
            // sample 1.
            EXPECT_EQ(info.mod->xxs[1].len, 1000);  // the first sample of "tone"
        }
        xmp_release_module(ctx);
        xmp_free_context(ctx);
    }
}

// Values the format cannot hold are refused instead of written wrongly.
TEST(XmWriter, RefusesWhatTheFormatCannotHold) {
    // Each case changes one value of a fresh smallModule. For example, "missing pattern" points
    // order 2 at pattern 2 when only patterns 0 and 1 exist, and "17 samples" grows "tone" from 2
    // samples to 17.
    const std::vector<std::pair<const char*, std::function<void(XmModule&)>>> cases = {
        {"odd channels", [](XmModule& m) { m.channels = 3; }},
        {"speed 0", [](XmModule& m) { m.speed = 0; }},
        {"speed 32", [](XmModule& m) { m.speed = 32; }},
        {"bpm 31", [](XmModule& m) { m.bpm = 31; }},
        {"bpm 256", [](XmModule& m) { m.bpm = 256; }},
        {"no orders", [](XmModule& m) { m.orders.clear(); }},
        {"missing pattern", [](XmModule& m) { m.orders[2] = 2; }},
        {"restart past end", [](XmModule& m) { m.restart = 3; }},
        {"pattern of 0 rows", [](XmModule& m) { m.patterns[1] = Pattern(0, 4); }},
        {"pattern channels", [](XmModule& m) { m.patterns[1] = Pattern(16, 2); }},
        {"note 98", [](XmModule& m) { m.patterns[0].at(1, 1).note = 98; }},
        {"loop past end", [](XmModule& m) { m.instruments[1].samples[0].loopStart = 900; }},
        {"empty loop", [](XmModule& m) { m.instruments[1].samples[0].loopLength = 0; }},
        {"8-bit value", [](XmModule& m) { m.instruments[0].samples[0].pcm[3] = 128; }},
        {"volume 65", [](XmModule& m) { m.instruments[0].samples[0].volume = 65; }},
        {"envelope ticks", [](XmModule& m) { m.instruments[1].volumeEnvelope.points[2].tick = 2; }},
        {"envelope value", [](XmModule& m) { m.instruments[1].volumeEnvelope.points[1].value = 65; }},
        {"sustain point", [](XmModule& m) { m.instruments[1].volumeEnvelope.sustainPoint = 4; }},
        {"note map", [](XmModule& m) { m.instruments[1].noteSample[5] = 2; }},
        {"17 samples", [](XmModule& m) { m.instruments[1].samples.resize(17, m.instruments[1].samples[0]); }},
    };
    // The unchanged module must write without error, so every throw below comes from its single
    // change alone.
    EXPECT_NO_THROW(korvex::xm::writeXm(smallModule()));
    for (const auto& [name, mutate] : cases) {
        XmModule m = smallModule();
        mutate(m);
        EXPECT_THROW(korvex::xm::writeXm(m), std::invalid_argument) << name;
    }
}

// The effects the song uses, written by us and played by both players: each one does what the format says
// (checked on a plain tone, tick by tick) and the two players agree on level and pitch.
class EffectPlayback : public testing::Test {
  protected:
    static constexpr int kRate = 48000;
    // 48000 × 5 / 250 = 960 frames per tick, since a tick at 125 BPM lasts 0.02 s.
    static constexpr int kTickFrames = kRate * 5 / 250;  // 125 BPM: a tick lasts 2.5 / 125 s
    static constexpr int kRows = 8;
    // Speed 6 over 8 rows gives 48 ticks; a tick k belongs to row k / 6.
    static constexpr int kTicks = kRows * 6;

    // What one tick sounds like.
    struct Tick {
        double level = -200.0;  // dB of the mono mix
        double pitch = 0.0;     // Hz from upward zero crossings, 0 when too quiet to tell
        double balance = 0.0;   // dB of left over right
    };
    using Trace = std::vector<Tick>;

    // One channel pair, speed 6 at 125 BPM, `kRows` rows; instrument 1 a looped sine of 32 frames (261 Hz
    // on C-4), instrument 2 a decaying one-shot sine, instrument 3 silent for 256 frames and then a sine.
    static XmModule module() {
        XmModule m;
        m.channels = 2;
        m.orders = {0};
        m.patterns = {Pattern(kRows, 2)};
        // A period of 32 frames, so the 32-frame looped tone holds exactly one cycle and loops
        // without a seam; 8363 / 32 is about 261 Hz at C-4. The peak is 24000 times the gain.
        auto sine = [](size_t frames, auto gain) {
            std::vector<int16_t> pcm(frames);
            for (size_t i = 0; i < frames; ++i)
                pcm[i] =
                    static_cast<int16_t>(std::lround(gain(i) * 24000.0 * std::sin(2.0 * M_PI * i / 32.0)));
            return pcm;
        };
        Instrument tone, decaying, late;
        tone.samples.push_back({.name = "tone",
                                .pcm = sine(32, [](size_t) { return 1.0; }),
                                .loop = LoopType::Forward,
                                .loopLength = 32});
        decaying.samples.push_back(
            {.name = "decaying", .pcm = sine(8000, [](size_t i) { return std::exp(-double(i) / 150.0); })});
        late.samples.push_back(
            {.name = "late", .pcm = sine(16384, [](size_t i) { return i < 256 ? 0.0 : 1.0; })});

        m.instruments = {tone, decaying, late};
        return m;
    }

    static Trace measure(const std::vector<float>& stereo) {
        Trace t(kTicks);
        for (int k = 0; k < kTicks; ++k) {
            double sum = 0.0, left = 0.0, right = 0.0;
            std::vector<double> mono(kTickFrames);
            for (int i = 0; i < kTickFrames; ++i) {
                const size_t at = 2 * (size_t(k) * kTickFrames + i);
                // Frames past the end of the buffer count as silence.
                const double l = at + 1 < stereo.size() ? stereo[at] : 0.0,
                             r = at + 1 < stereo.size() ? stereo[at + 1] : 0.0;
                mono[i] = 0.5 * (l + r);
                sum += mono[i] * mono[i];
                left += l * l;
                right += r * r;
            }
            // The 1e-20 keeps the logarithm finite, so digital silence reads as -200 dB.
            t[k].level = 10.0 * std::log10(sum / kTickFrames + 1e-20);
            // Positive when the left channel is louder than the right.
            t[k].balance = 10.0 * std::log10((left + 1e-20) / (right + 1e-20));
            // Pitch from the first to the last upward zero crossing of the tick, interpolated.
            double first = -1.0, last = -1.0;
            int crossings = 0;
            for (int i = 1; i < kTickFrames; ++i) {
                if (mono[i - 1] < 0.0 && mono[i] >= 0.0) {
                    // Linear interpolation between the two frames: -0.2 followed by 0.6 puts the
                    // crossing a quarter of the way, at i - 0.75.
                    const double at = i - 1 + mono[i - 1] / (mono[i - 1] - mono[i]);
                    if (first < 0.0) first = at;
                    last = at;
                    ++crossings;
                }
            }
            // crossings - 1 periods span last - first frames. For example, 4 periods over 734.6
            // frames give 4 × 48000 / 734.6 ≈ 261.4 Hz. At least two whole periods and a level
            // above -40 dB are needed; otherwise the pitch stays 0.
            if (t[k].level > -40.0 && crossings >= 3) t[k].pitch = (crossings - 1) * kRate / (last - first);
        }
        return t;
    }

    static Trace playOpenmpt(const std::vector<uint8_t>& bytes) {
        openmpt::module mod(bytes);
        // 48 ticks of 960 stereo frames, interleaved: 92160 floats.
        std::vector<float> out(2 * size_t(kTicks) * kTickFrames);
        // The count that is returned is ignored; frames that are not filled stay at zero from the
        // vector's initial value.
        mod.read_interleaved_stereo(kRate, out.size() / 2, out.data());
        return measure(out);
    }

    static Trace playXmp(const std::vector<uint8_t>& bytes) {
        xmp_context ctx = xmp_create_context();
        EXPECT_EQ(xmp_load_module_from_memory(ctx, bytes.data(), static_cast<long>(bytes.size())), 0);
        // Format 0 asks libxmp for signed 16-bit interleaved stereo at 48 kHz.
        xmp_start_player(ctx, kRate, 0);
        xmp_set_player(ctx, XMP_PLAYER_MIX, 100);  // full stereo separation, as libopenmpt
        std::vector<int16_t> pcm(2 * size_t(kTicks) * kTickFrames);
        // The buffer size is given in bytes: two per int16_t value.
        xmp_play_buffer(ctx, pcm.data(), static_cast<int>(pcm.size() * 2), 0);
        xmp_end_player(ctx);
        xmp_release_module(ctx);
        xmp_free_context(ctx);
        std::vector<float> out(pcm.size());
        // Scaled to the same -1 to 1 range as libopenmpt's floats, so levels from both players
        // compare directly.
        for (size_t i = 0; i < pcm.size(); ++i) out[i] = pcm[i] / 32768.0f;
        return measure(out);
    }

    // Semitones from `from` to `to`.
    static double semitones(double from, double to) { return 12.0 * std::log2(to / from); }
};

TEST_F(EffectPlayback, BothPlayersPlayEveryEffectAsTheFormatSays) {
    using korvex::xm::volumeSet;
    // G-4 is seven semitones above C-4, the interval that the tone portamento case checks for.
    constexpr uint8_t C4 = korvex::xm::kMiddleC, G4 = C4 + 7;
    struct Case {
        const char* name;
        std::function<void(Pattern&)> write;
        std::function<void(const Trace&)> check;
    };
    // Cells on channel 0; `rows` repeats an effect (or volume command) on rows after the note.
    auto repeat = [](Pattern& p, int from, int to, uint8_t volume, uint8_t effect, uint8_t param) {
        for (int r = from; r <= to; ++r) {
            p.at(r, 0).volume = volume;
            p.at(r, 0).effect = effect;
            p.at(r, 0).param = param;
        }
    };
    const Case cases[] = {
        {"arpeggio 0xy: base, +x, +y semitones in turn",
         [&](Pattern& p) {
             // 0x7C adds 7 and then 12 semitones, so over rows 1 to 3 the lowest pitch is the base
             // note and the highest is one octave up.
             p.at(0, 0) = {C4, 1, volumeSet(48), 0x00, 0x7C};
             repeat(p, 1, 3, 0, 0x00, 0x7C);
         },
         [](const Trace& t) {
             double low = 1e9, high = 0.0;
             for (int k = 6; k < 24; ++k) low = std::min(low, t[k].pitch), high = std::max(high, t[k].pitch);
             EXPECT_NEAR(semitones(low, high), 12.0, 0.4);
             EXPECT_NEAR(semitones(261.6, low), 0.0, 0.4);
         }},
        {"portamento up 1xx",
         [&](Pattern& p) {
             p.at(0, 0) = {C4, 1, volumeSet(48), 0, 0};
             // Slides up on rows 1 to 4; tick 3 still lies in row 0, before any slide.
             repeat(p, 1, 4, 0, 0x01, 0x10);
         },
         [](const Trace& t) { EXPECT_GT(semitones(t[3].pitch, t[30].pitch), 2.0); }},
        {"portamento down 2xx",
         [&](Pattern& p) {
             p.at(0, 0) = {G4, 1, volumeSet(48), 0, 0};
             repeat(p, 1, 4, 0, 0x02, 0x10);
         },
         [](const Trace& t) { EXPECT_LT(semitones(t[3].pitch, t[30].pitch), -2.0); }},
        {"tone portamento 3xx glides to the new note and stops there",
         [&](Pattern& p) {
             p.at(0, 0) = {C4, 1, volumeSet(48), 0, 0};
             // The new note comes without an instrument and with 3xx, so it is not struck but
             // glided to at speed 8; the rows after it repeat 300 to continue with the remembered
             // speed.
             p.at(2, 0) = {G4, 0, 0, 0x03, 0x08};
             repeat(p, 3, 7, 0, 0x03, 0x00);
         },
         [](const Trace& t) {
             EXPECT_LT(semitones(261.6, t[12].pitch), 1.0);         // no jump on the row of the new note
             EXPECT_GT(semitones(261.6, t[20].pitch), 1.0);         // moving
             EXPECT_NEAR(semitones(261.6, t[46].pitch), 7.0, 0.3);  // arrived, not past
         }},
        {"vibrato 4xy swings around the note",
         [&](Pattern& p) {
             // Speed 8 and depth 12; the later 400 cells keep both from memory.
             p.at(0, 0) = {C4, 1, volumeSet(48), 0x04, 0x8C};
             repeat(p, 1, 7, 0, 0x04, 0x00);
         },
         [](const Trace& t) {
             double low = 1e9, high = 0.0;
             for (int k = 6; k < kTicks; ++k)
                 low = std::min(low, t[k].pitch), high = std::max(high, t[k].pitch);
             EXPECT_GT(semitones(261.6, high), 0.3);
             EXPECT_LT(semitones(261.6, low), -0.3);
         }},
        {"volume slide up Ax0",
         [&](Pattern& p) {
             // Starts almost silent at volume 4, then A40 raises the volume on the ticks after the
             // first of each of rows 1 to 6.
             p.at(0, 0) = {C4, 1, volumeSet(4), 0, 0};
             repeat(p, 1, 6, 0, 0x0A, 0x40);
         },
         [](const Trace& t) { EXPECT_GT(t[40].level - t[3].level, 15.0); }},
        {"volume column slides down (6x) and up (7x)",
         [&](Pattern& p) {
             p.at(0, 0) = {C4, 1, volumeSet(64), 0, 0};
             // 0x68 slides the volume down by 8 per tick on rows 1 to 3, and 0x78 slides it up by
             // 8 on rows 4 to 7.
             repeat(p, 1, 3, 0x68, 0, 0);
             repeat(p, 4, 7, 0x78, 0, 0);
         },
         [](const Trace& t) {
             EXPECT_LT(t[23].level - t[3].level, -15.0);
             EXPECT_GT(t[46].level - t[23].level, 10.0);
         }},
        {"retrigger E93 restarts the note every third tick",
         [&](Pattern& p) {
             // Uses the decaying instrument, so each restart is a jump in level: tick 3 is louder
             // than tick 2.
             p.at(0, 0) = {C4, 2, volumeSet(64), 0x0E, 0x93};
         },
         [](const Trace& t) {
             EXPECT_GT(t[3].level - t[2].level, 3.0);
             EXPECT_LT(t[6].level - t[5].level, 1.0);  // the next row has no retrigger
         }},
        {"multi retrigger Rxy restarts the note every y ticks",
         [&](Pattern& p) {
             // y = 2 restarts every second tick on rows 0 and 1, ticks 0 to 11.
             p.at(0, 0) = {C4, 2, volumeSet(48), 0x1B, 0x82};
             repeat(p, 1, 1, 0, 0x1B, 0x82);
         },
         [](const Trace& t) {
             int restarts = 0;
             for (int k = 1; k < 12; ++k) restarts += t[k].level - t[k - 1].level > 3.0;
             EXPECT_GE(restarts, 4);
             EXPECT_GT(t[11].level, t[0].level - 10.0);  // alone, the tone would have decayed by over 40 dB
         }},
        {"note delay ED3 starts the note on the fourth tick",
         [&](Pattern& p) {
             // The note waits three ticks, so tick 1 is silent and tick 4 sounds.
             p.at(0, 0) = {C4, 1, volumeSet(64), 0x0E, 0xD3};
         },
         [](const Trace& t) {
             EXPECT_LT(t[1].level, -60.0);
             EXPECT_GT(t[4].level, -20.0);
         }},
        {"sample offset 9xx skips the silent start",
         [&](Pattern& p) {
             // Offset 01 starts 256 frames in, past the silence. EC0 on row 2 cuts the note, and
             // row 4 plays it again from frame 0: 256 frames at 8363 Hz last about 1.5 ticks, so
             // tick 24 is still silent.
             p.at(0, 0) = {C4, 3, volumeSet(64), 0x09, 0x01};
             p.at(2, 0) = {0, 0, 0, 0x0E, 0xC0};  // cut
             p.at(4, 0) = {C4, 3, volumeSet(64), 0, 0};
         },
         [](const Trace& t) {
             EXPECT_GT(t[0].level, -20.0);
             EXPECT_LT(t[24].level, -40.0);  // the same note without the offset: still silent
         }},
        {"panning 8xx and the volume column's Cx",
         [&](Pattern& p) {
             // 800 pans hard left for rows 0 to 3; 0xCF in the volume column pans hard right from
             // row 4, where ticks 12 and 36 are measured.
             p.at(0, 0) = {C4, 1, volumeSet(48), 0x08, 0x00};
             p.at(4, 0) = {0, 0, 0xCF, 0, 0};
         },
         [](const Trace& t) {
             EXPECT_GT(t[12].balance, 10.0);
             EXPECT_LT(t[36].balance, -10.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh module for each case, so cells written by one case never reach the next.
        XmModule m = module();
        c.write(m.patterns[0]);
        const std::vector<uint8_t> bytes = korvex::xm::writeXm(m);
        const Trace mpt = playOpenmpt(bytes), xmp = playXmp(bytes);
        {
            SCOPED_TRACE("libopenmpt");
            c.check(mpt);
        }
        {
            SCOPED_TRACE("libxmp");
            c.check(xmp);
        }
        // Where both sound clearly: the same level and pitch (quiet ticks differ by the players' ramps).
        for (int k = 0; k < kTicks; ++k) {
            // Skipped where either player is below -30 dB, since the players' ramps make quiet
            // ticks differ.
            if (mpt[k].level < -30.0 || xmp[k].level < -30.0) continue;
            EXPECT_NEAR(mpt[k].level, xmp[k].level, 3.0) << "tick " << k;
            if (mpt[k].pitch > 0.0 && xmp[k].pitch > 0.0) {
                // Pitch must agree within 0.35 semitones, where both found one.
                EXPECT_NEAR(semitones(mpt[k].pitch, xmp[k].pitch), 0.0, 0.35) << "tick " << k;
            }
        }
    }
}

}  // namespace
