/*
 * Turns an ItModule into the bytes of an IT module, built front to back in one buffer whose size
 * is also the file offset of whatever is appended next. write_it lays down the header and orders,
 * two pointer tables, the sample headers, the packed patterns and last the sample data. Pointers
 * come before what they point at, so each is first written as zero and patched just before its
 * target is appended. Numbers are cut to their field's width, so the module's values must already
 * be in range.
 */
#include "it_writer.h"

#include <string>

namespace {

// The module as it is written, little-endian.
class Bytes {
  public:
    void u8(int v)
    {
        data_.push_back(static_cast<uint8_t>(v & 0xFF));
    }
    // Low byte first. Negative sample values come out as two's complement: -2 gives FE, then -2 >>
    // 8 is -1 and gives FF.
    void u16(int v)
    {
        u8(v);
        u8(v >> 8);
    }
    void u32(uint32_t v)
    {
        u16(static_cast<int>(v & 0xFFFF));
        u16(static_cast<int>(v >> 16));
    }
    // Fills exactly width bytes: short text is padded with zeros, long text is cut, and text of
    // width or more characters gets no terminator.
    void text(const char *s, size_t width)
    {
        const std::string str(s);
        for (size_t i = 0; i < width; ++i) {
            u8(i < str.size() ? str[i] : 0);
        }
    }
    void zeros(size_t n)
    {
        data_.insert(data_.end(), n, 0);
    }
    void append(const std::vector<uint8_t> &more)
    {
        data_.insert(data_.end(), more.begin(), more.end());
    }
    // Overwrites four bytes already written and never grows the buffer, so at + 4 must not exceed
    // size().
    void patch_u32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            data_[at + static_cast<size_t>(i)] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
        }
    }
    size_t size() const
    {
        return data_.size();
    }
    const std::vector<uint8_t> &data() const
    {
        return data_;
    }

  private:
    std::vector<uint8_t> data_;
};

constexpr int IT_VERSION = 0x0214;
constexpr uint8_t ORDER_END = 255;
constexpr int FLAG_STEREO = 0x01;
constexpr int FLAG_LINEAR_SLIDES = 0x08;
// MikMod under SDL_mixer ignores these two; OpenMPT honours them, and at these it plays as
// loud as MikMod does (the samples carry the music's level).
constexpr int GLOBAL_VOLUME = 128;
constexpr int MIX_VOLUME = 48;
constexpr int CHANNEL_PAN_CENTRE = 32;
constexpr int CHANNEL_DISABLED = 0xA0;
constexpr int MAX_CHANNELS = 64;
constexpr int SMP_DATA_PRESENT = 0x01;
constexpr int SMP_16BIT = 0x02;
constexpr int SMP_LOOP = 0x10;
constexpr int CVT_SIGNED = 0x01;
constexpr int USE_DEFAULT_PAN = 0x80;

void write_header(Bytes &out, const ItModule &m, const std::vector<uint8_t> &orders)
{
    out.text("IMPM", 4);
    out.text(m.title, 26);
    out.u8(m.rows_per_beat);
    out.u8(m.rows_per_bar);
    out.u16(static_cast<int>(orders.size()));
    out.u16(0); // no instruments: sample mode
    out.u16(static_cast<int>(m.samples.size()));
    // orders holds one entry per pattern plus the end marker, so its size less one is the pattern
    // count.
    out.u16(static_cast<int>(orders.size()) - 1);
    out.u16(IT_VERSION);
    out.u16(IT_VERSION);
    out.u16(FLAG_STEREO | FLAG_LINEAR_SLIDES);
    out.u16(0); // no message, no MIDI configuration
    out.u8(GLOBAL_VOLUME);
    out.u8(MIX_VOLUME);
    out.u8(m.speed);
    out.u8(m.tempo);
    out.u8(128); // full stereo separation
    out.u8(0);
    out.u16(0);
    out.u32(0);
    out.u32(0);
    for (int ch = 0; ch < MAX_CHANNELS; ++ch) {
        // All 64 entries are required whatever the module uses; 0xA0 is the centre value 32 with
        // the disabled bit 128 added.
        out.u8(ch < m.channels ? CHANNEL_PAN_CENTRE : CHANNEL_DISABLED);
    }
    for (int ch = 0; ch < MAX_CHANNELS; ++ch) {
        out.u8(64);
    }
    for (uint8_t order : orders) {
        out.u8(order);
    }
}

// Returns where the sample pointer field sits, to be filled in once the data is placed.
size_t write_sample_header(Bytes &out, const ItSample &s)
{
    const uint32_t frames = static_cast<uint32_t>(s.pcm.size());
    // A loop may start at frame 0, as the bass does, so only a negative loop_begin means none.
    const bool looped = s.loop_begin >= 0;
    out.text("IMPS", 4);
    out.text(s.name, 12);
    out.u8(0);
    out.u8(64); // sample global volume
    out.u8(SMP_DATA_PRESENT | SMP_16BIT | (looped ? SMP_LOOP : 0));
    out.u8(64); // default volume; every note gives its own
    out.text(s.name, 26);
    out.u8(CVT_SIGNED);
    out.u8(USE_DEFAULT_PAN | s.pan);
    out.u32(frames);
    out.u32(looped ? static_cast<uint32_t>(s.loop_begin) : 0);
    // Loop points count frames, not bytes, and the end is one past the last looped frame, hence
    // the full length.
    out.u32(looped ? frames : 0);
    out.u32(static_cast<uint32_t>(s.c5_speed));
    out.u32(0);
    out.u32(0);
    const size_t pointer_at = out.size();
    out.u32(0);
    out.u32(0); // no vibrato
    return pointer_at;
}

constexpr int MASK_NOTE = 0x01;
constexpr int MASK_SAMPLE = 0x02;
constexpr int MASK_VOLUME = 0x04;
constexpr int MASK_COMMAND = 0x08;
constexpr int CHANNEL_HAS_MASK = 0x80;

std::vector<uint8_t> pack_pattern(const std::vector<ItCell> &p, int rows, int channels)
{
    Bytes body;
    for (int r = 0; r < rows; ++r) {
        for (int ch = 0; ch < channels; ++ch) {
            const ItCell &c = p[static_cast<size_t>(r * channels + ch)];
            // Volume 0 is a real value and is sent; only a negative one is left out.
            const int mask = (c.note != NO_NOTE ? MASK_NOTE : 0) |
                             (c.sample != 0 ? MASK_SAMPLE : 0) | (c.volume >= 0 ? MASK_VOLUME : 0) |
                             (c.command != 0 ? MASK_COMMAND : 0);
            if (mask == 0) {
                continue;
            }
            // Channels count from 1 because a 0 byte here ends the row: channel 0 is sent as 0x81.
            body.u8(CHANNEL_HAS_MASK | (ch + 1));
            body.u8(mask);
            if (mask & MASK_NOTE)
                body.u8(c.note);
            if (mask & MASK_SAMPLE)
                body.u8(c.sample);
            if (mask & MASK_VOLUME)
                body.u8(c.volume);
            if (mask & MASK_COMMAND) {
                body.u8(c.command);
                body.u8(c.param);
            }
        }
        // Empty rows need this too; the reader counts rows by these zeros.
        body.u8(0);
    }
    Bytes out;
    // The length leaves out this 8-byte header and must fit 16 bits. A cell takes at most 7 bytes,
    // so 64 rows of 7 channels need at most 64 * 7 * 7 + 64 = 3200.
    out.u16(static_cast<int>(body.size()));
    out.u16(rows);
    out.u32(0);
    out.append(body.data());
    return out.data();
}

} // namespace

std::vector<uint8_t> write_it(const ItModule &m)
{
    const std::vector<ItSample> &samples = m.samples;
    const std::vector<std::vector<ItCell>> &patterns = m.patterns;
    std::vector<uint8_t> orders;
    for (size_t i = 0; i < patterns.size(); ++i) {
        // Pattern numbers must stay below 254, as the format reserves 254 and 255 for order
        // markers.
        orders.push_back(static_cast<uint8_t>(i));
    }
    orders.push_back(ORDER_END);

    Bytes out;
    write_header(out, m, orders);
    const size_t sample_table = out.size();
    out.zeros(4 * samples.size());
    const size_t pattern_table = out.size();
    out.zeros(4 * patterns.size());

    std::vector<size_t> pointer_fields;
    for (size_t i = 0; i < samples.size(); ++i) {
        out.patch_u32(sample_table + 4 * i, static_cast<uint32_t>(out.size()));
        pointer_fields.push_back(write_sample_header(out, samples[i]));
    }
    for (size_t i = 0; i < patterns.size(); ++i) {
        out.patch_u32(pattern_table + 4 * i, static_cast<uint32_t>(out.size()));
        out.append(pack_pattern(patterns[i], m.rows, m.channels));
    }
    for (size_t i = 0; i < samples.size(); ++i) {
        // The sample headers are already in place, so the saved field positions are the way back
        // to them.
        out.patch_u32(pointer_fields[i], static_cast<uint32_t>(out.size()));
        for (int16_t v : samples[i].pcm) {
            out.u16(v);
        }
    }
    return out.data();
}
