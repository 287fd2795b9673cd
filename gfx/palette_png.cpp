#include "gfx/palette_png.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gfx {
namespace {

// The first x >= from where row[x] differs from value, or w: the pictures are runs of a few
// colours, so most pixels are passed over sixteen at a time.
int RunEnd(const uint32_t* row, int from, int w, uint32_t value) {
    int x = from;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(int(value));
    // Sixteen at a time while they all match, then four.
    for (; x + 16 <= w; x += 16) {
        const auto* p = reinterpret_cast<const __m128i*>(row + x);
        const __m128i same = _mm_and_si128(
            _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(p), v), _mm_cmpeq_epi32(_mm_loadu_si128(p + 1), v)),
            _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(p + 2), v), _mm_cmpeq_epi32(_mm_loadu_si128(p + 3), v)));
        if (_mm_movemask_ps(_mm_castsi128_ps(same)) != 0xF) break;
    }
    for (; x + 4 <= w; x += 4) {
        const __m128i same = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), v);
        const int mask = _mm_movemask_ps(_mm_castsi128_ps(same));
        if (mask != 0xF) return x + std::countr_one(unsigned(mask));
    }
#endif
    while (x < w && row[x] == value) ++x;
    return x;
}

// The picture's colours when there are at most 256 of them, in order of first appearance,
// and its rows as runs of their indices.
class Palette {
public:
    // A run as stored: length << 8 | index.
    static constexpr uint32_t kMaxRun = (1u << 24) - 1;

    // Appends the row's runs, those of one index joined; false at a 257th colour.
    bool ScanRow(const uint32_t* row, int w, std::vector<uint32_t>* runs) {
        const size_t first = runs->size();
        uint32_t last = 0xFFFFFFFFu, index = 0;
        for (int x = 0; x < w;) {
            const uint32_t c = row[x] & 0xFFFFFFu;
            if (c != last) {
                last = c;
                size_t slot = (c * 0x9E3779B1u) >> 22;
                while (slotColour_[slot] != c && slotColour_[slot] != 0xFFFFFFFFu) slot = (slot + 1) & 1023;
                if (slotColour_[slot] != c) {
                    if (colours_.size() == 256) return false;
                    slotColour_[slot] = c;
                    slotIndex_[slot] = uint8_t(colours_.size());
                    colours_.push_back(c);
                }
                index = slotIndex_[slot];
            }
            const int end = RunEnd(row, x + 1, w, row[x]);
            uint32_t n = uint32_t(end - x);
            x = end;
            // Pixels that differ only in their top byte are one colour.
            if (runs->size() > first && (runs->back() & 0xFF) == index && (runs->back() >> 8) + n <= kMaxRun) {
                runs->back() += n << 8;
                continue;
            }
            for (; n > kMaxRun; n -= kMaxRun) runs->push_back(kMaxRun << 8 | index);
            runs->push_back(n << 8 | index);
        }
        return true;
    }

    // Scans the whole picture; false when it has more than 256 colours. The rows are kept
    // while they surely fit in kRecordLimit words: per row 0 for one like the row above,
    // else the number of runs and the runs.
    bool Scan(const Bitmap& bitmap) {
        const int w = bitmap.Width(), h = bitmap.Height();
        const size_t rowBytes = size_t(w) * sizeof(uint32_t);
        std::vector<uint32_t> scratch;
        // Room for the whole record at once: it never grows by copying.
        record_.reserve(std::min(kRecordLimit, (size_t(w) + 1) * size_t(h)));
        recordedRows_ = h;
        for (int y = 0; y < h; ++y) {
            const uint32_t* row = bitmap.Row(y);
            // A row takes at most w + 1 words.
            if (y < recordedRows_ && record_.size() + size_t(w) + 1 > kRecordLimit) recordedRows_ = y;
            const bool recording = y < recordedRows_;
            // A row like the one above brings no new colour.
            if (y > 0 && std::memcmp(row, bitmap.Row(y - 1), rowBytes) == 0) {
                if (recording) record_.push_back(0);
                continue;
            }
            if (!recording) {
                scratch.clear();
                if (!ScanRow(row, w, &scratch)) return false;
                continue;
            }
            const size_t at = record_.size();
            record_.push_back(0);
            if (!ScanRow(row, w, &record_)) return false;
            record_[at] = uint32_t(record_.size() - at - 1);
        }
        return true;
    }

    const std::vector<uint32_t>& Colours() const { return colours_; }
    const std::vector<uint32_t>& Record() const { return record_; }
    int RecordedRows() const { return recordedRows_; }

private:
    static constexpr size_t kRecordLimit = size_t(1) << 18;

    // Open addressing over 1024 slots: at most a quarter full.
    std::vector<uint8_t> slotIndex_ = std::vector<uint8_t>(1024, 0);
    std::vector<uint32_t> slotColour_ = std::vector<uint32_t>(1024, 0xFFFFFFFFu);
    std::vector<uint32_t> colours_;
    std::vector<uint32_t> record_;
    int recordedRows_ = 0;
};

constexpr uint32_t kAdlerBase = 65521;

// Adler-32 of the stream so far, continued over n more bytes: sixteen at a time where SSE2
// is, in stretches short enough that no sum overflows before it is reduced.
uint32_t Adler32(uint32_t adler, const uint8_t* p, size_t n) {
#if defined(__SSE2__)
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
    const __m128i zero = _mm_setzero_si128();
    const __m128i weightsHigh = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i weightsLow = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    while (n >= 16) {
        const size_t block = std::min<size_t>(n / 16, 5552 / 16) * 16;
        __m128i sum = zero, before = zero, weighted = zero;
        for (size_t i = 0; i < block; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            before = _mm_add_epi32(before, sum);
            sum = _mm_add_epi32(sum, _mm_sad_epu8(v, zero));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weightsHigh));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weightsLow));
        }
        alignas(16) uint32_t s[4], w[4], q[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(s), sum);
        _mm_store_si128(reinterpret_cast<__m128i*>(w), weighted);
        _mm_store_si128(reinterpret_cast<__m128i*>(q), before);
        const uint64_t bytes = uint64_t(s[0]) + s[2];
        const uint64_t inner = 16 * (uint64_t(q[0]) + q[2]) + uint64_t(w[0]) + w[1] + w[2] + w[3];
        b = uint32_t((b + uint64_t(block) * a + inner) % kAdlerBase);
        a = uint32_t((a + bytes) % kAdlerBase);
        p += block;
        n -= block;
    }
    for (; n > 0; --n) {
        a = (a + *p++) % kAdlerBase;
        b = (b + a) % kAdlerBase;
    }
    return b << 16 | a;
#else
    return uint32_t(adler32(adler, p, uInt(n)));
#endif
}

uint32_t ReverseBits(uint32_t code, int length) {
    uint32_t r = 0;
    for (int i = 0; i < length; ++i, code >>= 1) r = (r << 1) | (code & 1);
    return r;
}

// A prefix code, its codes bit-reversed for the least-significant-first bit order.
template <int N>
struct PrefixCode {
    uint8_t length[N] = {};
    uint16_t code[N] = {};

    void MakeCodes() {
        int count[16] = {}, next[16] = {};
        for (int i = 0; i < N; ++i) ++count[length[i]];
        count[0] = 0;
        for (int bits = 1, code = 0; bits < 16; ++bits) {
            code = (code + count[bits - 1]) << 1;
            next[bits] = code;
        }
        for (int i = 0; i < N; ++i)
            if (length[i] != 0) this->code[i] = uint16_t(ReverseBits(uint32_t(next[length[i]]++), length[i]));
    }
};

// Code lengths of at most `limit` bits for the symbols' frequencies: Huffman's, with any
// code over the limit shortened and the code kept complete by lengthening shorter ones.
template <int N>
void HuffmanLengths(const uint32_t (&freq)[N], int limit, PrefixCode<N>* out) {
    std::fill(std::begin(out->length), std::end(out->length), uint8_t(0));
    int symbols[N];
    int n = 0;
    for (int i = 0; i < N; ++i)
        if (freq[i] != 0) symbols[n++] = i;
    if (n == 0) return;
    if (n == 1) {  // one code alone would be incomplete: a second, unused, completes it
        out->length[symbols[0]] = 1;
        out->length[symbols[0] == 0 ? 1 : 0] = 1;
        return;
    }
    std::sort(symbols, symbols + n, [&](int x, int y) { return freq[x] != freq[y] ? freq[x] < freq[y] : x < y; });
    // Two queues: the sorted leaves, and the inner nodes, made in order of weight.
    uint64_t weight[2 * N];
    int parent[2 * N];
    for (int i = 0; i < n; ++i) weight[i] = freq[symbols[i]];
    int leaf = 0, inner = n;
    for (int next = n; next < 2 * n - 1; ++next) {
        int pick[2];
        for (int& p : pick) p = (leaf < n && (inner == next || weight[leaf] <= weight[inner])) ? leaf++ : inner++;
        weight[next] = weight[pick[0]] + weight[pick[1]];
        parent[pick[0]] = parent[pick[1]] = next;
    }
    int depth[2 * N];
    depth[2 * n - 2] = 0;
    for (int i = 2 * n - 3; i >= 0; --i) depth[i] = depth[parent[i]] + 1;
    int count[64] = {};
    for (int i = 0; i < n; ++i) ++count[std::min(depth[i], limit)];
    uint64_t kraft = 0;
    for (int bits = 1; bits <= limit; ++bits) kraft += uint64_t(count[bits]) << (limit - bits);
    for (; kraft > (uint64_t(1) << limit); --kraft) {
        --count[limit];
        for (int bits = limit - 1; bits > 0; --bits) {
            if (count[bits] != 0) {
                --count[bits];
                count[bits + 1] += 2;
                break;
            }
        }
    }
    // The rarest symbols get the longest codes.
    for (int bits = limit, i = 0; bits > 0; --bits)
        for (int k = 0; k < count[bits]; ++k) out->length[symbols[i++]] = uint8_t(bits);
}

struct LengthSymbol {
    uint16_t symbol;
    uint8_t extraBits;
    uint16_t extra;
};

struct FixedTables {
    LengthSymbol length[259];  // by match length 3..258
    PrefixCode<288> literals;
    PrefixCode<30> distances;

    FixedTables() {
        static constexpr uint16_t base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr uint8_t extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        for (int len = 3, s = 0; len <= 258; ++len) {
            while (s < 28 && base[s + 1] <= len) ++s;
            length[len] = {uint16_t(257 + s), extra[s], uint16_t(len - base[s])};
        }
        for (int i = 0; i < 288; ++i) literals.length[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        literals.MakeCodes();
        for (uint8_t& l : distances.length) l = 5;
        distances.MakeCodes();
    }
};

const FixedTables& Fixed() {
    static const FixedTables tables;
    return tables;
}

struct DistanceSymbol {
    uint16_t symbol;
    uint8_t extraBits;
    uint16_t extra;
};

DistanceSymbol DistanceOf(uint32_t d) {
    static constexpr uint16_t base[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                          33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                          1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    // Past the first four, two codes for each power of two: its top bit, then the next.
    const uint32_t n = d - 1;
    const int top = int(std::bit_width(n)) - 1;
    const int s = d <= 4 ? int(n) : 2 * top + int((n >> (top - 1)) & 1);
    const int extraBits = s < 4 ? 0 : s / 2 - 1;
    return {uint16_t(s), uint8_t(extraBits), uint16_t(d - base[s])};
}

// The indices packed as tightly as the colours allow (1, 2, 4 or 8 bits), every row filtered
// with None, and deflated by an encoder of our own: it tries first the two matches the
// pictures are made of, a run (one byte back) and the row above, and searches the window's
// hash chains, with one step of lazy matching, only where neither reaches far (text,
// hatching, markers).
class IndexedWriter {
public:
    IndexedWriter(FILE* file, const Bitmap& bitmap, Palette& palette)
        : file_(file),
          bitmap_(bitmap),
          palette_(palette),
          depth_(DepthFor(palette.Colours().size())),
          rowBytes_((size_t(bitmap.Width()) * size_t(depth_) + 7) / 8),
          rowLength_(rowBytes_ + 1),
          rowDistance_(rowLength_ <= kWindow ? uint32_t(rowLength_) : 0),
          capacity_(kWindow + std::max<size_t>(kChunkInput, 4 * rowLength_)),
          window_(new uint8_t[capacity_ + kPad]),
          head_(kHashSize, 0),
          prev_(new uint16_t[kWindow]),
          buffer_(new uint8_t[8 + kChunk + 32]) {
        tokens_.reserve(kBlockTokens + 1);
    }

    // 0, or the errno of the write that failed.
    int Write() {
        WriteHead();
        out_ = buffer_.get() + 8;
        PutByte(0x78);  // deflate, 32K window
        PutByte(0xDA);  // best compression, no dictionary
        const int h = bitmap_.Height(), w = bitmap_.Width();
        const size_t pixelBytes = size_t(w) * sizeof(uint32_t);
        const uint32_t* record = palette_.Record().data();
        for (int y = 0; y < h && error_ == 0; ++y) {
            if (end_ + rowLength_ > capacity_) Slide();
            uint8_t* line = window_.get() + end_;
            bool repeated = false;
            if (y < palette_.RecordedRows()) {
                const uint32_t runs = *record++;
                repeated = runs == 0;
                if (!repeated) {
                    Pack(record, runs, line + 1);
                    record += runs;
                }
            } else {
                const uint32_t* row = bitmap_.Row(y);
                repeated = y > 0 && std::memcmp(row, bitmap_.Row(y - 1), pixelBytes) == 0;
                if (!repeated) {
                    runs_.clear();
                    palette_.ScanRow(row, w, &runs_);  // every colour is in the palette by now
                    Pack(runs_.data(), runs_.size(), line + 1);
                }
            }
            line[0] = 0;  // filter None
            if (repeated) std::memcpy(line + 1, line + 1 - rowLength_, rowBytes_);
            adler_ = Adler32(adler_, line, rowLength_);
            end_ += rowLength_;
            std::memset(window_.get() + end_, 0, kPad);
            Deflate(false);
        }
        Deflate(true);
        WriteBlock(true);
        if (count_ > 0) PutBits(0, (8 - count_ % 8) % 8);  // to a whole byte
        while (count_ > 0) {
            *out_++ = uint8_t(bits_);
            bits_ >>= 8;
            count_ -= 8;
        }
        for (int shift = 24; shift >= 0; shift -= 8) *out_++ = uint8_t(adler_ >> shift);
        WriteData();
        WriteChunk("IEND", nullptr, 0);
        return error_;
    }

    // The fewest bits an index that hold the picture's colours.
    static int DepthFor(size_t colours) { return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8; }

private:
    static constexpr size_t kChunk = size_t(1) << 16;  // IDAT data a chunk
    static constexpr size_t kWindow = 32768;           // how far back a match may reach
    // Bytes taken in between slides of the window: little memory, and a slide is cheap.
    static constexpr size_t kChunkInput = size_t(1) << 15;
    static constexpr size_t kPad = 16;  // the match compare reads whole words past the end
    static constexpr uint32_t kMaxMatch = 258, kMinMatch = 3;
    static constexpr int kHashBits = 15;
    static constexpr size_t kHashSize = size_t(1) << kHashBits;
    // A run or row match this long is taken without searching; a search stops at one as long.
    // A match this long (the longest deflate has) ends a search, and is taken at once.
    static constexpr uint32_t kNice = kMaxMatch;
    static constexpr uint32_t kLazy = 258;
    // Links followed on a hash chain (of eight bytes: a chain of four was tried, and its
    // short matches made the pictures larger); a quarter of them when the match a byte back
    // is already this long.
    static constexpr int kChain = 32;
    static constexpr uint32_t kGood = 32;
    // Positions inside a longer match are not hashed, but for its last few: runs and rows
    // seen before, which would only crowd the chains.
    static constexpr uint32_t kMaxInsert = 32;
    // A three-byte match further back than this costs more than its literals.
    static constexpr uint32_t kTooFar = 4096;
    // Symbols a deflate block: codes of their own for each part of a picture pay for their
    // tables at about this many.
    static constexpr size_t kBlockTokens = 4096;

    // Indices of runs (length << 8 | index) packed into a row, the leftmost pixel in the
    // highest bits.
    void Pack(const uint32_t* runs, size_t n, uint8_t* out) const {
        switch (depth_) {
            case 1: return PackBits<1>(runs, n, out);
            case 2: return PackBits<2>(runs, n, out);
            case 4: return PackBits<4>(runs, n, out);
            default:
                for (size_t i = 0; i < n; ++i) {
                    std::memset(out, int(runs[i] & 0xFF), runs[i] >> 8);
                    out += runs[i] >> 8;
                }
        }
    }
    template <int D>
    void PackBits(const uint32_t* runs, size_t n, uint8_t* out) const {
        constexpr size_t kPer = 8 / D;
        constexpr uint32_t kSpread = D == 1 ? 0xFF : D == 2 ? 0x55 : 0x11;
        std::memset(out, 0, rowBytes_);
        size_t x = 0;
        auto put = [&](uint32_t index, size_t count) {
            for (; count > 0; --count, ++x) out[x / kPer] |= uint8_t(index << (8 - D * (x % kPer + 1)));
        };
        for (size_t i = 0; i < n; ++i) {
            const uint32_t index = runs[i] & 0xFF;
            size_t left = runs[i] >> 8;
            // The byte the run starts in, pixel by pixel; whole bytes at once; the rest.
            const size_t head = std::min(left, (kPer - x % kPer) % kPer);
            put(index, head);
            left -= head;
            if (const size_t whole = left / kPer; whole > 0) {
                uint8_t* at = out + x / kPer;
                const auto fill = uint8_t(index * kSpread);
                // Most runs are a few bytes: a call to memset would cost more than they do.
                if (whole < 16) {
                    for (size_t k = 0; k < whole; ++k) at[k] = fill;
                } else {
                    std::memset(at, fill, whole);
                }
                x += whole * kPer;
                left -= whole * kPer;
            }
            put(index, left);
        }
    }

    // Keeps the last window's bytes and what is not yet encoded, at the start of the buffer.
    void Slide() {
        // The row above too, which a repeated row is copied from.
        const size_t from = std::min(pos_ - std::min(pos_, kWindow), end_ - std::min(end_, rowLength_));
        std::memmove(window_.get(), window_.get() + from, end_ - from);
        base_ += from;
        pos_ -= from;
        end_ -= from;
        inserted_ -= from;
    }

    static uint32_t Load32(const uint8_t* p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    static uint64_t Load64(const uint8_t* p) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    uint32_t HashAt(size_t at) const {
        return uint32_t((Load64(window_.get() + at) * 0x9E3779B97F4A7C15ull) >> (64 - kHashBits));
    }

    // How many bytes from `at` equal those `distance` back, at most `limit`.
    uint32_t MatchLength(size_t at, size_t distance, uint32_t limit) const {
        const uint8_t* a = window_.get() + at;
        const uint8_t* b = a - distance;
        uint32_t n = 0;
        while (n < limit) {
            const uint64_t diff = Load64(a + n) ^ Load64(b + n);
            if (diff != 0) return std::min(limit, n + uint32_t(std::countr_zero(diff) / 8));
            n += 8;
        }
        return limit;
    }

    // Positions are counted from the stream's start; the hash tables hold them plus one.
    void Insert(size_t at) {
        const size_t abs = base_ + at;
        const uint32_t h = HashAt(at);
        prev_[abs & (kWindow - 1)] = Back(abs, head_[h]);
        head_[h] = uint32_t(abs + 1);
    }
    // A chain's link as how far back the position before lies: 0 for none, or for one
    // beyond a match's reach.
    static uint16_t Back(size_t abs, uint32_t link) {
        return link == 0 || abs + 1 - link >= kWindow ? 0 : uint16_t(abs + 1 - link);
    }
    // Hashes the positions before `to` not hashed yet (those of a long match only near its end).
    void InsertUpTo(size_t to, size_t limit) {
        if (to > limit) to = limit;
        for (; inserted_ < to; ++inserted_) Insert(inserted_);
    }

    struct Found {
        uint32_t length = 0, distance = 0;
    };

    // The longest match at `at`: the run and the row above first, then the hash chain.
    Found FindMatch(size_t at, uint32_t limit, uint32_t beat) const {
        Found best;
        if (limit < kMinMatch) return best;
        const size_t abs = base_ + at;
        auto consider = [&](size_t distance) {
            const uint32_t n = MatchLength(at, distance, limit);
            if (n > best.length) best = {n, uint32_t(distance)};
        };
        if (abs >= 1) consider(1);
        if (rowDistance_ != 0 && abs >= rowDistance_) consider(rowDistance_);
        if (rowDistance_ != 0 && rowDistance_ <= kWindow / 2 && abs >= 2 * size_t(rowDistance_))
            consider(2 * size_t(rowDistance_));
        for (const uint32_t d : recent_)
            if (d > 1 && d != rowDistance_ && abs >= d) consider(d);
        if (best.length >= kNice || best.length == limit || limit < 4) return best.length >= kMinMatch ? best : Found{};
        const uint8_t* here = window_.get() + at;
        const size_t floor = abs > kWindow ? abs - kWindow : 0;
        auto walk = [&](uint32_t link, const uint16_t* prev, int chain) {
            while (link != 0 && size_t(link - 1) >= floor && link - 1 < abs && chain-- > 0) {
                const size_t cand = link - 1;
                const size_t distance = abs - cand;
                // The byte just past the best so far must match for this one to be longer.
                if (here[best.length] == (here - distance)[best.length] && Load32(here) == Load32(here - distance)) {
                    const uint32_t n = MatchLength(at, distance, limit);
                    if (n > best.length || (n == best.length && distance < best.distance)) {
                        best = {n, uint32_t(distance)};
                        if (n >= kNice || n == limit) return;
                    }
                }
                const uint32_t back = prev[cand & (kWindow - 1)];
                link = back == 0 ? 0 : uint32_t(cand + 1 - back);
            }
        };
        if (limit >= 8) walk(head_[HashAt(at)], prev_.get(), beat >= kGood ? kChain / 4 : kChain);
        if (best.length == kMinMatch && best.distance > kTooFar) return Found{};
        return best.length >= kMinMatch ? best : Found{};
    }

    // Encodes the buffered bytes, all of them at the end, else those a longest match ahead of
    // the end.
    void Deflate(bool final) {
        const size_t stop = final ? end_ : (end_ > kMaxMatch + 8 ? end_ - kMaxMatch - 8 : 0);
        const size_t hashLimit = end_ >= 8 ? end_ - 7 : 0;  // a hash reads eight bytes
        const uint8_t* data = window_.get();
        while (pos_ < stop) {
            const uint32_t limit = uint32_t(std::min<size_t>(kMaxMatch, end_ - pos_));
            InsertUpTo(pos_, hashLimit);
            const Found found = FindMatch(pos_, limit, pending_ ? pendingMatch_.length : 0);
            if (pending_) {
                if (pendingMatch_.length >= kMinMatch && found.length <= pendingMatch_.length) {
                    // The match one byte back is as long: take it.
                    Match(pendingMatch_.length, pendingMatch_.distance);
                    const size_t matchEnd = pos_ - 1 + pendingMatch_.length;
                    if (pendingMatch_.length > kMaxInsert) inserted_ = std::max(inserted_, matchEnd - 4);
                    pos_ = matchEnd;
                    pending_ = false;
                    continue;
                }
                Literal(data[pos_ - 1]);
            } else if (found.length >= kLazy) {
                // A long run or row: no point waiting a byte for a longer one.
                Match(found.length, found.distance);
                inserted_ = std::max(inserted_, pos_ + found.length - 4);
                pos_ += found.length;
                continue;
            }
            pending_ = true;
            pendingMatch_ = found;
            ++pos_;
        }
        if (final && pending_) {
            // The last byte: no match fits after it.
            Literal(data[pos_ - 1]);
            pending_ = false;
        }
    }

    void Emit(const void* data, size_t n) {
        if (error_ != 0) return;
        errno = 0;
        if (std::fwrite(data, 1, n, file_) != n) error_ = errno != 0 ? errno : EIO;
    }

    void WriteChunk(const char* type, const uint8_t* data, size_t n) {
        std::vector<uint8_t> chunk(12 + n);
        StoreBig(chunk.data(), uint32_t(n));
        std::memcpy(chunk.data() + 4, type, 4);
        if (n != 0) std::memcpy(chunk.data() + 8, data, n);
        StoreBig(chunk.data() + 8 + n, uint32_t(crc32(0, chunk.data() + 4, uInt(n + 4))));
        Emit(chunk.data(), chunk.size());
    }

    static void StoreBig(uint8_t* p, uint32_t v) {
        p[0] = uint8_t(v >> 24);
        p[1] = uint8_t(v >> 16);
        p[2] = uint8_t(v >> 8);
        p[3] = uint8_t(v);
    }

    void WriteHead() {
        static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        Emit(kSignature, sizeof kSignature);
        uint8_t ihdr[13];
        StoreBig(ihdr, uint32_t(bitmap_.Width()));
        StoreBig(ihdr + 4, uint32_t(bitmap_.Height()));
        ihdr[8] = uint8_t(depth_);  // bits an index
        ihdr[9] = 3;                // palette
        ihdr[10] = 0;               // deflate
        ihdr[11] = 0;               // the standard filters
        ihdr[12] = 0;               // not interlaced
        WriteChunk("IHDR", ihdr, sizeof ihdr);
        std::vector<uint8_t> plte;
        for (uint32_t c : palette_.Colours()) plte.insert(plte.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        WriteChunk("PLTE", plte.data(), plte.size());
    }

    // The compressed bytes so far as one IDAT chunk.
    void WriteData() {
        uint8_t* data = buffer_.get() + 8;
        const size_t n = size_t(out_ - data);
        if (n == 0) return;
        StoreBig(buffer_.get(), uint32_t(n));
        std::memcpy(buffer_.get() + 4, "IDAT", 4);
        StoreBig(out_, uint32_t(crc32(0, buffer_.get() + 4, uInt(n + 4))));
        Emit(buffer_.get(), n + 12);
        out_ = data;
    }

    void PutByte(uint8_t b) { *out_++ = b; }

    // At most 32 bits, least significant first.
    void PutBits(uint64_t bits, int n) {
        bits_ |= bits << count_;
        count_ += n;
        if (count_ >= 32) {
            for (int i = 0; i < 4; ++i) out_[i] = uint8_t(bits_ >> (8 * i));
            out_ += 4;
            bits_ >>= 32;
            count_ -= 32;
            if (out_ >= buffer_.get() + 8 + kChunk) WriteData();
        }
    }

    // The symbols: a literal byte, or 0x80000000 | distance << 9 | length.
    void Literal(uint8_t v) {
        tokens_.push_back(v);
        ++literalFreq_[v];
        if (tokens_.size() == kBlockTokens) WriteBlock(false);
    }
    void Match(uint32_t length, uint32_t distance) {
        if (distance != recent_[0]) {
            recent_[1] = recent_[0];
            recent_[0] = distance;
        }
        tokens_.push_back(0x80000000u | distance << 9 | length);
        ++literalFreq_[fixed_.length[length].symbol];
        ++distanceFreq_[DistanceOf(distance).symbol];
        if (tokens_.size() == kBlockTokens) WriteBlock(false);
    }

    // The gathered symbols as one deflate block, in the fixed codes or codes of their own,
    // whichever is shorter.
    void WriteBlock(bool final) {
        ++literalFreq_[256];  // end of block
        const FixedTables& fixed = fixed_;
        PrefixCode<288> lit;
        PrefixCode<30> dist;
        HuffmanLengths(literalFreq_, 15, &lit);
        HuffmanLengths(distanceFreq_, 15, &dist);
        uint64_t extraBits = 0;  // the same in either code
        for (int i = 265; i < 285; ++i) extraBits += uint64_t(literalFreq_[i]) * uint64_t((i - 261) / 4);
        for (int i = 4; i < 30; ++i) extraBits += uint64_t(distanceFreq_[i]) * uint64_t(i / 2 - 1);
        auto cost = [&](const PrefixCode<288>& l, const PrefixCode<30>& d) {
            uint64_t bits = extraBits;
            for (int i = 0; i < 288; ++i) bits += uint64_t(literalFreq_[i]) * l.length[i];
            for (int i = 0; i < 30; ++i) bits += uint64_t(distanceFreq_[i]) * d.length[i];
            return bits;
        };
        // The code lengths, themselves run-length coded: 16 repeats the last, 17 and 18 zeros.
        int nLit = 286, nDist = 30;
        while (nLit > 257 && lit.length[nLit - 1] == 0) --nLit;
        while (nDist > 1 && dist.length[nDist - 1] == 0) --nDist;
        uint8_t lengths[286 + 30];
        std::copy_n(lit.length, nLit, lengths);
        std::copy_n(dist.length, nDist, lengths + nLit);
        struct Item {
            uint8_t symbol, extra;
        };
        std::vector<Item> items;
        const int total = nLit + nDist;
        for (int i = 0; i < total;) {
            const uint8_t l = lengths[i];
            int run = 1;
            while (i + run < total && lengths[i + run] == l) ++run;
            i += run;
            if (l == 0) {
                for (; run >= 11; run -= std::min(run, 138)) items.push_back({18, uint8_t(std::min(run, 138) - 11)});
                if (run >= 3) {
                    items.push_back({17, uint8_t(run - 3)});
                    run = 0;
                }
            } else {
                items.push_back({l, 0});
                for (--run; run >= 3; run -= std::min(run, 6)) items.push_back({16, uint8_t(std::min(run, 6) - 3)});
            }
            for (; run > 0; --run) items.push_back({l, 0});
        }
        uint32_t lengthFreq[19] = {};
        for (const Item& it : items) ++lengthFreq[it.symbol];
        PrefixCode<19> lengthCode;
        HuffmanLengths(lengthFreq, 7, &lengthCode);
        static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        static constexpr uint8_t kExtraBits[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};
        int nLengths = 19;
        while (nLengths > 4 && lengthCode.length[kOrder[nLengths - 1]] == 0) --nLengths;
        uint64_t headerBits = 14 + 3 * uint64_t(nLengths);
        for (const Item& it : items) headerBits += lengthCode.length[it.symbol] + kExtraBits[it.symbol];

        const bool own = headerBits + cost(lit, dist) < cost(fixed.literals, fixed.distances);
        PutBits(final ? 1 : 0, 1);
        if (own) {
            lit.MakeCodes();
            dist.MakeCodes();
            lengthCode.MakeCodes();
            PutBits(2, 2);
            PutBits(uint32_t(nLit - 257), 5);
            PutBits(uint32_t(nDist - 1), 5);
            PutBits(uint32_t(nLengths - 4), 4);
            for (int i = 0; i < nLengths; ++i) PutBits(lengthCode.length[kOrder[i]], 3);
            for (const Item& it : items) {
                PutBits(lengthCode.code[it.symbol], lengthCode.length[it.symbol]);
                if (kExtraBits[it.symbol] != 0) PutBits(it.extra, kExtraBits[it.symbol]);
            }
            PutSymbols(lit, dist);
        } else {
            PutBits(1, 2);
            PutSymbols(fixed.literals, fixed.distances);
        }
        tokens_.clear();
        std::fill(std::begin(literalFreq_), std::end(literalFreq_), 0u);
        std::fill(std::begin(distanceFreq_), std::end(distanceFreq_), 0u);
    }

    void PutSymbols(const PrefixCode<288>& lit, const PrefixCode<30>& dist) {
        const LengthSymbol* lengths = fixed_.length;
        for (const uint32_t t : tokens_) {
            if (t < 256) {
                PutBits(lit.code[t], lit.length[t]);
                continue;
            }
            const LengthSymbol& ls = lengths[t & 0x1FF];
            PutBits(lit.code[ls.symbol] | uint32_t(ls.extra) << lit.length[ls.symbol],
                    lit.length[ls.symbol] + ls.extraBits);
            const DistanceSymbol ds = DistanceOf((t >> 9) & 0xFFFF);
            PutBits(dist.code[ds.symbol] | uint32_t(ds.extra) << dist.length[ds.symbol],
                    dist.length[ds.symbol] + ds.extraBits);
        }
        PutBits(lit.code[256], lit.length[256]);
    }

    const FixedTables& fixed_ = Fixed();
    FILE* file_;
    const Bitmap& bitmap_;
    Palette& palette_;
    const int depth_;
    const size_t rowBytes_;       // the packed indices of a row
    const size_t rowLength_;      // with its filter byte
    const uint32_t rowDistance_;  // a row back, 0 beyond a match's reach
    const size_t capacity_;
    // The last window's bytes and those still to encode, then kPad zeros. Written before
    // read, as the output buffer is: neither is cleared first.
    std::unique_ptr<uint8_t[]> window_;
    size_t base_ = 0;  // the stream position of window_[0]
    size_t pos_ = 0, end_ = 0, inserted_ = 0;
    // Chains of the positions whose next eight bytes hash alike: the latest of each hash
    // (plus one), and for each position how far back the one before it lies. A link is read
    // only after its position was hashed: no need to clear them.
    std::vector<uint32_t> head_;
    std::unique_ptr<uint16_t[]> prev_;
    bool pending_ = false;  // a match at pos_ - 1 waits for one at pos_
    Found pendingMatch_;
    uint32_t recent_[2] = {1, 1};  // the distances of the last two matches
    std::vector<uint32_t> runs_;
    uint32_t adler_ = 1;
    int error_ = 0;

    std::unique_ptr<uint8_t[]> buffer_;  // an IDAT chunk: length, type, data, room for its CRC
    uint8_t* out_ = nullptr;
    uint64_t bits_ = 0;
    int count_ = 0;

    std::vector<uint32_t> tokens_;
    uint32_t literalFreq_[288] = {};
    uint32_t distanceFreq_[30] = {};
};

}  // namespace

bool WritePalettePng(const Bitmap& bitmap, FILE* file, int* err) {
    Palette palette;
    if (!palette.Scan(bitmap)) return false;
    // The hash chains count positions in 32 bits: a larger stream goes to the RGB writer.
    const uint64_t bits = uint64_t(bitmap.Width()) * uint64_t(IndexedWriter::DepthFor(palette.Colours().size()));
    if ((bits + 15) / 8 * uint64_t(bitmap.Height()) >= (uint64_t(1) << 32) - 1) return false;
    IndexedWriter writer(file, bitmap, palette);
    *err = writer.Write();
    return true;
}

}  // namespace gfx
