// Serialises an XmModule into the bytes of an Extended Module file, version 0x0104, little-endian.
#include "xm_writer.h"

#include <fstream>
#include <stdexcept>

namespace korvex::xm {
namespace {

// Sizes fixed by the format (header sizes are stored in the file and counted from their own field).
constexpr uint32_t kHeaderSize = 276;  // from offset 60 to the first pattern
// Pattern header: size 4 + packing 1 + rows 2 + packed size 2 = 9 bytes.
constexpr uint32_t kPatternHeaderSize = 9;
// Instrument header: 241 bytes of fields up to the fadeout, then reserved zeros up to 263.
constexpr uint32_t kInstrumentHeaderSize = 263;
// Sample header: three 4-byte lengths, six single bytes and a 22-byte name make 40 bytes.
constexpr uint32_t kSampleHeaderSize = 40;

// Appends little-endian values and padded text to a byte vector.
class ByteWriter {
  public:
    // Holds a reference, so the vector must outlive the writer.
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
    void u8(uint32_t v) { out_.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v) { u8(v), u8(v >> 8); }
    void u32(uint32_t v) { u16(v), u16(v >> 16); }
    void zeros(size_t n) { out_.insert(out_.end(), n, 0); }
    // `text` cut or padded with spaces to `width` bytes (players read zero padding as another tracker's).
    void text(const std::string& text, size_t width) {
        for (size_t i = 0; i < width; ++i) u8(i < text.size() ? static_cast<uint8_t>(text[i]) : ' ');
    }
    size_t size() const { return out_.size(); }
    // Overwrites two bytes already written. Used for fields whose value is known only after the
    // data that follows them.
    void patchU16(size_t at, uint32_t v) {
        out_[at] = static_cast<uint8_t>(v);
        out_[at + 1] = static_cast<uint8_t>(v >> 8);
    }

  private:
    std::vector<uint8_t>& out_;
};

void require(bool ok, const char* what) {
    if (!ok) throw std::invalid_argument(std::string("xm: ") + what);
}

void checkModule(const XmModule& m) {
    // The format's header checks are collected here, and all of them run before any byte is
    // written.
    require(m.channels >= 2 && m.channels <= 32 && m.channels % 2 == 0, "channels must be even, 2 to 32");
    require(m.speed >= 1 && m.speed <= 31, "speed must be 1 to 31");
    require(m.bpm >= 32 && m.bpm <= 255, "bpm must be 32 to 255");
    require(!m.orders.empty() && m.orders.size() <= 256, "1 to 256 orders");
    // restart is an order position, so it must index the order list.
    require(m.restart < m.orders.size(), "restart position past the order list");
    require(!m.patterns.empty() && m.patterns.size() <= 256, "1 to 256 patterns");
    require(m.instruments.size() <= 128, "at most 128 instruments");
    for (uint8_t p : m.orders) require(p < m.patterns.size(), "order names a missing pattern");
    for (const Pattern& p : m.patterns) {
        require(p.rows >= 1 && p.rows <= 256, "pattern rows must be 1 to 256");
        require(p.channels == m.channels, "pattern channel count differs from the module's");
        // Pattern::cells is a public vector, so its size is checked again against rows × channels.
        require(p.cells.size() == size_t(p.rows) * p.channels, "pattern cell count");
    }
}

void writeHeader(ByteWriter& w, const XmModule& m) {
    // 17 + 20 + 1 + 20 + 2 bytes make the 60-byte ID block; the header size below is counted from
    // offset 60.
    w.text("Extended Module: ", 17);
    w.text(m.name, 20);
    w.u8(0x1A);
    w.text("FastTracker v2.00", 20);
    w.u16(0x0104);
    w.u32(kHeaderSize);
    w.u16(static_cast<uint32_t>(m.orders.size()));
    w.u16(m.restart);
    w.u16(m.channels);
    w.u16(static_cast<uint32_t>(m.patterns.size()));
    w.u16(static_cast<uint32_t>(m.instruments.size()));
    w.u16(m.linearFrequencies ? 1 : 0);
    w.u16(m.speed);
    w.u16(m.bpm);
    // The order table always has 256 entries; unused ones are written as 0.
    for (size_t i = 0; i < 256; ++i) w.u8(i < m.orders.size() ? m.orders[i] : 0);
}

// A cell in packed form: a flag byte (0x80 | which fields follow) and the fields, or the five raw bytes
// when every field is present (the shorter of the two).
void writeCell(ByteWriter& w, const Cell& c) {
    // Every note must be at most 97, so byte 0 of a raw cell has bit 7 clear. That is how a reader
    // tells a raw cell from a packed flag byte.
    require(c.note <= kKeyOff, "note must be 0 to 97");
    const uint8_t fields[5] = {c.note, c.instrument, c.volume, c.effect, c.param};
    uint8_t mask = 0;
    for (int i = 0; i < 5; ++i)
        if (fields[i] != 0) mask |= static_cast<uint8_t>(1 << i);
    // A full cell packed would take 6 bytes, so it is written raw in 5. An empty cell becomes the
    // single byte 0x80.
    if (mask == 0x1F) {
        for (uint8_t f : fields) w.u8(f);
        return;
    }
    w.u8(0x80 | mask);
    for (int i = 0; i < 5; ++i)
        if (mask & (1 << i)) w.u8(fields[i]);
}

void writePattern(ByteWriter& w, const Pattern& p) {
    w.u32(kPatternHeaderSize);
    w.u8(0);  // packing type
    w.u16(p.rows);
    // Remembers where the packed-size field sits so it can be filled in after the cells are
    // written.
    const size_t sizeAt = w.size();
    w.u16(0);  // packed size, patched below
    const size_t dataStart = w.size();
    for (const Cell& c : p.cells) writeCell(w, c);
    const size_t packed = w.size() - dataStart;
    require(packed <= 0xFFFF, "packed pattern larger than 65535 bytes");
    w.patchU16(sizeAt, static_cast<uint32_t>(packed));
}

void writeEnvelopePoints(ByteWriter& w, const Envelope& e) {
    require(e.points.size() <= 12, "at most 12 envelope points");
    for (size_t i = 0; i < 12; ++i) {
        if (i < e.points.size()) {
            require(e.points[i].value <= 64, "envelope value above 64");
            // Strictly increasing ticks; equal ticks are rejected.
            require(i == 0 || e.points[i].tick > e.points[i - 1].tick, "envelope ticks must increase");
            w.u16(e.points[i].tick);
            w.u16(e.points[i].value);
        } else {
            // Unused point slots are zero-filled, so both envelopes always take 48 bytes.
            w.u32(0);
        }
    }
}

uint8_t envelopeType(const Envelope& e) {
    const int n = static_cast<int>(e.points.size());
    // Sustain and loop indices must name existing points. -1 means unused, and the loop start and
    // end must both be set or both be -1.
    require(e.sustainPoint < n && (e.loopStart < 0) == (e.loopEnd < 0) && e.loopStart <= e.loopEnd &&
                e.loopEnd < n,
            "envelope sustain or loop point out of range");
    require(!e.enabled || n >= 1, "an enabled envelope needs points");
    // Type bits: 1 on, 2 sustain, 4 loop.
    return static_cast<uint8_t>((e.enabled ? 1 : 0) | (e.sustainPoint >= 0 ? 2 : 0) |
                                (e.loopStart >= 0 ? 4 : 0));
}

// Unused indices (-1) are written as 0; the type flags tell whether they apply.
uint8_t pointIndex(int i) {
    return static_cast<uint8_t>(i < 0 ? 0 : i);
}

void writeSampleHeader(ByteWriter& w, const Sample& s) {
    const uint32_t frames = static_cast<uint32_t>(s.pcm.size());
    const uint32_t bytesPerFrame = s.sixteenBit ? 2 : 1;
    // The uint64 sum keeps loopStart + loopLength from wrapping before it is compared.
    require(s.loop == LoopType::None || (s.loopLength > 0 && uint64_t(s.loopStart) + s.loopLength <= frames),
            "sample loop outside the sample");
    require(s.volume <= 64, "sample volume above 64");
    const bool looped = s.loop != LoopType::None;
    // Lengths and loop points are stored in bytes. For example, a 16-bit loop starting at frame
    // 100 is written as 200.
    w.u32(frames * bytesPerFrame);
    w.u32(looped ? s.loopStart * bytesPerFrame : 0);
    w.u32(looped ? s.loopLength * bytesPerFrame : 0);
    w.u8(s.volume);
    w.u8(static_cast<uint8_t>(s.finetune));
    // Loop type in bits 0-1, 16-bit flag 0x10.
    w.u8(static_cast<uint8_t>(s.loop) | (s.sixteenBit ? 0x10 : 0));
    w.u8(s.panning);
    w.u8(static_cast<uint8_t>(s.relativeNote));
    w.u8(0);  // reserved (delta-encoded data)
    w.text(s.name, 22);
}

// Sample data as differences from the previous value (wrapping at the sample width).
void writeSampleData(ByteWriter& w, const Sample& s) {
    // Delta coding starts from 0, so the first stored value is the first sample itself.
    int16_t previous = 0;
    for (int16_t v : s.pcm) {
        if (s.sixteenBit) {
            // The int difference wraps to 16 bits. For example, previous 30000 and v -30000 give
            // -60000, stored as 5536.
            w.u16(static_cast<uint16_t>(v - previous));
        } else {
            require(v >= -128 && v <= 127, "8-bit sample value out of range");
            w.u8(static_cast<uint8_t>(v - previous));
        }
        previous = v;
    }
}

void writeInstrument(ByteWriter& w, const Instrument& ins) {
    require(ins.samples.size() <= 16, "at most 16 samples per instrument");
    require(ins.fadeout <= 4095, "fadeout above 4095");
    for (uint8_t s : ins.noteSample)
        require(ins.samples.empty() || s < ins.samples.size(), "note map names a missing sample");
    const size_t start = w.size();
    w.u32(kInstrumentHeaderSize);
    w.text(ins.name, 22);
    w.u8(0);  // instrument type
    w.u16(static_cast<uint32_t>(ins.samples.size()));
    w.u32(kSampleHeaderSize);
    for (uint8_t s : ins.noteSample) w.u8(s);
    writeEnvelopePoints(w, ins.volumeEnvelope);
    writeEnvelopePoints(w, ins.panningEnvelope);
    // The envelope types are computed here, but the counts and indices must come first in the
    // file, so the types are written after them.
    const uint8_t volumeType = envelopeType(ins.volumeEnvelope);
    const uint8_t panningType = envelopeType(ins.panningEnvelope);
    for (const Envelope* e : {&ins.volumeEnvelope, &ins.panningEnvelope})
        w.u8(static_cast<uint32_t>(e->points.size()));
    for (const Envelope* e : {&ins.volumeEnvelope, &ins.panningEnvelope}) {
        w.u8(pointIndex(e->sustainPoint));
        w.u8(pointIndex(e->loopStart));
        w.u8(pointIndex(e->loopEnd));
    }
    w.u8(volumeType);
    w.u8(panningType);
    w.u8(ins.vibratoType);
    w.u8(ins.vibratoSweep);
    w.u8(ins.vibratoDepth);
    w.u8(ins.vibratoRate);
    w.u16(ins.fadeout);
    // 241 bytes have been written by this point, so 22 reserved zeros complete the 263-byte
    // header.
    w.zeros(kInstrumentHeaderSize - (w.size() - start));  // reserved up to the header size
    // All sample headers come first, then all sample data in the same order.
    for (const Sample& s : ins.samples) writeSampleHeader(w, s);
    for (const Sample& s : ins.samples) writeSampleData(w, s);
}

}  // namespace

std::vector<uint8_t> writeXm(const XmModule& module) {
    // Every module-level check runs before writing. Cell, envelope and sample checks throw midway,
    // but the partial bytes are local and discarded.
    checkModule(module);
    std::vector<uint8_t> bytes;
    ByteWriter w(bytes);
    writeHeader(w, module);
    for (const Pattern& p : module.patterns) writePattern(w, p);
    for (const Instrument& ins : module.instruments) writeInstrument(w, ins);
    return bytes;
}

void writeXmFile(const std::filesystem::path& path, const XmModule& module) {
    const std::vector<uint8_t> bytes = writeXm(module);
    // Writes only after serialisation succeeded, so invalid modules never truncate an existing
    // file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("xm: cannot write " + path.string());
}

}  // namespace korvex::xm
