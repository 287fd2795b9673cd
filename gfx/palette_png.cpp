#include "gfx/palette_png.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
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

// Palette pictures are written here without libpng or zlib's deflate: they are runs of a few
// indices and rows like the one above, so the matches are known from the rows' structure
// (distance 1 within a run, the row's length for a repeated row) and no search is needed.

constexpr uint32_t kAdlerBase = 65521;

// Adler-32's two sums over a stretch of bytes, counted from zero: a run adds in closed form,
// and a repeated row adds the sums cached from the row above.
struct AdlerSums {
    uint64_t a = 0, b = 0;

    void AddRun(uint64_t value, uint64_t n) {
        const uint64_t m = n % kAdlerBase;
        // n (n + 1) / 2 without overflow for any n.
        const uint64_t tri = n % 2 == 0 ? (n / 2) % kAdlerBase * ((n + 1) % kAdlerBase)
                                        : m * (((n + 1) / 2) % kAdlerBase);
        b = (b + m * a + value * (tri % kAdlerBase)) % kAdlerBase;
        a = (a + value * m) % kAdlerBase;
    }
    // `next`, the sums of the `length` bytes that follow.
    void Append(const AdlerSums& next, uint64_t length) {
        b = (b + length % kAdlerBase * a + next.b) % kAdlerBase;
        a = (a + next.a) % kAdlerBase;
    }
};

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
    int s = 0;
    while (s < 29 && base[s + 1] <= d) ++s;
    const int extraBits = s < 4 ? 0 : s / 2 - 1;
    return {uint16_t(s), uint8_t(extraBits), uint16_t(d - base[s])};
}

class IndexedWriter {
public:
    IndexedWriter(FILE* file, const Bitmap& bitmap, Palette& palette)
        : file_(file),
          bitmap_(bitmap),
          palette_(palette),
          rowLength_(uint64_t(bitmap.Width()) + 1),
          // A match reaches at most 32768 bytes back and is at least 3 long.
          rowCopies_(rowLength_ >= 3 && rowLength_ <= 32768),
          buffer_(8 + kChunk + 32) {
        distance_[0] = DistanceOf(1);
        distance_[1] = DistanceOf(rowCopies_ ? uint32_t(rowLength_) : 1);
        Estimate(fixed_.literals, fixed_.distances);
        tokens_.reserve(kBlockTokens);
    }

    // 0, or the errno of the write that failed.
    int Write() {
        WriteHead();
        out_ = buffer_.data() + 8;
        PutByte(0x78);  // deflate, 32K window
        PutByte(0x01);  // fastest, no dictionary
        const int h = bitmap_.Height(), w = bitmap_.Width();
        const size_t rowBytes = size_t(w) * sizeof(uint32_t);
        const uint32_t* record = palette_.Record().data();
        for (int y = 0; y < h && error_ == 0; ++y) {
            bool repeated = false;
            if (y < palette_.RecordedRows()) {
                const uint32_t runs = *record++;
                repeated = runs == 0;
                if (!repeated) {
                    above_.swap(runs_);
                    runs_.assign(record, record + runs);
                    record += runs;
                }
            } else {
                const uint32_t* row = bitmap_.Row(y);
                repeated = y > 0 && std::memcmp(row, bitmap_.Row(y - 1), rowBytes) == 0;
                if (!repeated) {
                    above_.swap(runs_);
                    runs_.clear();
                    palette_.ScanRow(row, w, &runs_);  // every colour is in the palette by now
                }
            }
            if (repeated) {
                adler_.Append(rowSums_, rowLength_);
                RepeatRow();
            } else {
                AddRowSums();
                repeatCopies_ = -1;
                EncodeRow(rowCopies_ && y > 0 ? &above_ : nullptr);
            }
        }
        FlushRun();
        FlushCopy();
        WriteBlock(true);
        if (count_ > 0) PutBits(0, (8 - count_ % 8) % 8);  // to a whole byte
        while (count_ > 0) {
            *out_++ = uint8_t(bits_);
            bits_ >>= 8;
            count_ -= 8;
        }
        const uint32_t adler = uint32_t(adler_.b << 16 | adler_.a);
        for (int shift = 24; shift >= 0; shift -= 8) *out_++ = uint8_t(adler >> shift);
        WriteData();
        WriteChunk("IEND", nullptr, 0);
        return error_;
    }

private:
    static constexpr size_t kChunk = size_t(1) << 18;  // IDAT data a chunk
    // Symbols a deflate block: codes of their own for each part of a picture pay for their
    // tables at about this many.
    static constexpr size_t kBlockTokens = 4096;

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
        ihdr[8] = 8;   // bits an index
        ihdr[9] = 3;   // palette
        ihdr[10] = 0;  // deflate
        ihdr[11] = 0;  // the standard filters
        ihdr[12] = 0;  // not interlaced
        WriteChunk("IHDR", ihdr, sizeof ihdr);
        std::vector<uint8_t> plte;
        for (uint32_t c : palette_.Colours()) plte.insert(plte.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        WriteChunk("PLTE", plte.data(), plte.size());
    }

    // The compressed bytes so far as one IDAT chunk.
    void WriteData() {
        uint8_t* data = buffer_.data() + 8;
        const size_t n = size_t(out_ - data);
        if (n == 0) return;
        StoreBig(buffer_.data(), uint32_t(n));
        std::memcpy(buffer_.data() + 4, "IDAT", 4);
        StoreBig(out_, uint32_t(crc32(0, buffer_.data() + 4, uInt(n + 4))));
        Emit(buffer_.data(), n + 12);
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
            if (out_ >= buffer_.data() + 8 + kChunk) WriteData();
        }
    }

    // The symbols: a literal byte, or 0x80000000 | far << 16 | length for a match 1 byte
    // back (far 0) or a row back (far 1).
    void Literal(uint8_t v) {
        tokens_.push_back(v);
        ++literalFreq_[v];
        if (tokens_.size() == kBlockTokens) WriteBlock(false);
    }
    void Match(uint32_t length, int far) {
        tokens_.push_back(0x80000000u | uint32_t(far) << 16 | length);
        ++literalFreq_[fixed_.length[length].symbol];
        ++distanceFreq_[distance_[far].symbol];
        if (tokens_.size() == kBlockTokens) WriteBlock(false);
    }
    // n >= 3 bytes as matches, none shorter than 3.
    void Matches(uint64_t n, int far) {
        for (; n > 258; n -= n - 258 >= 3 ? 258 : n - 3) Match(n - 258 >= 3 ? 258 : uint32_t(n - 3), far);
        Match(uint32_t(n), far);
    }

    // Bytes of the uncompressed stream, gathered into runs across rows.
    void AddBytes(int v, uint64_t n) {
        FlushCopy();
        if (v == runValue_) {
            runLength_ += n;
            return;
        }
        FlushRun();
        runValue_ = v;
        runLength_ = n;
    }
    void FlushRun() {
        if (runLength_ == 0) return;
        uint64_t n = runLength_;
        if (lastByte_ != runValue_) {
            Literal(uint8_t(runValue_));
            --n;
        }
        if (n >= 3) {
            Matches(n, 0);
        } else {
            for (; n > 0; --n) Literal(uint8_t(runValue_));
        }
        lastByte_ = runValue_;
        runValue_ = -1;
        runLength_ = 0;
    }
    // n >= 3 bytes as those a row back, the last of them `last`.
    void AddCopy(uint64_t n, int last) {
        FlushRun();
        copyLength_ += n;
        lastByte_ = last;
    }
    void FlushCopy() {
        if (copyLength_ == 0) return;
        Matches(copyLength_, 1);
        copyLength_ = 0;
    }

    // Adds the row in runs_ to the Adler-32 sums, keeping its own for a row like it.
    void AddRowSums() {
        AdlerSums sums;
        if (rowLength_ <= 65536) {
            // Sums of at most 65535 bytes stay below 2^40: one reduction at the end.
            for (const uint32_t r : runs_) {
                const uint64_t index = r & 0xFF, n = r >> 8;
                sums.b += n * sums.a + index * (n * (n + 1) / 2);
                sums.a += index * n;
            }
            sums.a %= kAdlerBase;
            sums.b %= kAdlerBase;
        } else {
            for (const uint32_t r : runs_) sums.AddRun(r & 0xFF, r >> 8);
        }
        rowSums_ = sums;
        adler_.Append(sums, rowLength_);
    }

    // What the next symbols will cost, in bits, by the codes of the block before (an unused
    // symbol as if it were rare).
    template <class L, class D>
    void Estimate(const L& lit, const D& dist) {
        for (int i = 0; i < 256; ++i) literalBits_[i] = lit.length[i] != 0 ? lit.length[i] : 12;
        for (int far = 0; far < 2; ++far) {
            const DistanceSymbol& ds = distance_[far];
            const int d = (dist.length[ds.symbol] != 0 ? dist.length[ds.symbol] : 12) + ds.extraBits;
            for (int len = 3; len <= 258; ++len) {
                const LengthSymbol& ls = fixed_.length[len];
                matchBits_[far][len] =
                    uint16_t((lit.length[ls.symbol] != 0 ? lit.length[ls.symbol] : 12) + ls.extraBits + d);
            }
        }
    }
    // n >= 3 bytes as matches (as Matches splits them, near enough).
    uint64_t MatchesBits(uint64_t n, int far) const {
        if (n <= 258) return matchBits_[far][n];
        const uint64_t full = (n - 3) / 258, rest = n - 258 * full;
        return full * matchBits_[far][258] + matchBits_[far][std::min<uint64_t>(rest, 258)];
    }
    // A run: a literal, then matches one byte back.
    uint64_t RunBits(int v, uint64_t n) const {
        return literalBits_[v] + (n - 1 < 3 ? literalBits_[v] * (n - 1) : MatchesBits(n - 1, 0));
    }

    // The row in runs_ once more: all of it a copy of the row above, or all of it runs.
    void RepeatRow() {
        if (repeatCopies_ < 0) {
            uint64_t runBits = RunBits(0, 1);
            for (const uint32_t r : runs_) runBits += RunBits(int(r & 0xFF), r >> 8);
            repeatCopies_ = rowCopies_ && MatchesBits(rowLength_, 1) < runBits ? 1 : 0;
        }
        if (repeatCopies_ == 1) {
            AddCopy(rowLength_, int(runs_.back() & 0xFF));
        } else {
            EncodeRow(nullptr);
        }
    }

    // The row in runs_, its filter byte first. Where it is like the row `above` (null: none
    // within reach), a copy of the bytes a row back replaces its runs when that is shorter.
    void EncodeRow(const std::vector<uint32_t>* above) {
        if (above == nullptr) {
            AddBytes(0, 1);
            for (const uint32_t r : runs_) AddBytes(int(r & 0xFF), r >> 8);
            return;
        }
        // Pieces where this row's runs and those above split each other; the filter bytes
        // are alike.
        pieces_.clear();
        pieces_.push_back({1, 0, true});
        size_t i = 0, j = 0;
        uint32_t left = runs_[0] >> 8, leftAbove = (*above)[0] >> 8;
        while (i < runs_.size()) {
            const uint32_t n = std::min(left, leftAbove);
            const uint8_t index = uint8_t(runs_[i] & 0xFF);
            const bool same = index == ((*above)[j] & 0xFF);
            Piece& last = pieces_.back();
            if (!same && !last.same && last.index == index) {
                last.length += n;
            } else {
                pieces_.push_back({n, index, same});
            }
            if ((left -= n) == 0 && ++i < runs_.size()) left = runs_[i] >> 8;
            if ((leftAbove -= n) == 0 && ++j < above->size()) leftAbove = (*above)[j] >> 8;
        }
        for (size_t k = 0; k < pieces_.size();) {
            if (!pieces_[k].same) {
                AddBytes(pieces_[k].index, pieces_[k].length);
                ++k;
                continue;
            }
            size_t end = k;
            uint64_t length = 0, runBits = 0;
            for (; end < pieces_.size() && pieces_[end].same; ++end) {
                length += pieces_[end].length;
                runBits += RunBits(pieces_[end].index, pieces_[end].length);
            }
            if (length >= 3 && MatchesBits(length, 1) < runBits) {
                AddCopy(length, pieces_[end - 1].index);
            } else {
                for (; k < end; ++k) AddBytes(pieces_[k].index, pieces_[k].length);
            }
            k = end;
        }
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
        auto cost = [&](const PrefixCode<288>& l, const PrefixCode<30>& d) {
            uint64_t bits = 0;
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
            Estimate(lit, dist);
            repeatCopies_ = -1;
        } else {
            PutBits(1, 2);
            PutSymbols(fixed.literals, fixed.distances);
            Estimate(fixed.literals, fixed.distances);
            repeatCopies_ = -1;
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
            const DistanceSymbol& ds = distance_[(t >> 16) & 1];
            PutBits(dist.code[ds.symbol] | uint32_t(ds.extra) << dist.length[ds.symbol],
                    dist.length[ds.symbol] + ds.extraBits);
        }
        PutBits(lit.code[256], lit.length[256]);
    }

    const FixedTables& fixed_ = Fixed();
    FILE* file_;
    const Bitmap& bitmap_;
    Palette& palette_;
    const uint64_t rowLength_;  // with its filter byte
    const bool rowCopies_;
    DistanceSymbol distance_[2];
    int error_ = 0;

    std::vector<uint8_t> buffer_;  // an IDAT chunk: length, type, data, room for its CRC
    uint8_t* out_ = nullptr;
    uint64_t bits_ = 0;
    int count_ = 0;

    std::vector<uint32_t> tokens_;
    uint32_t literalFreq_[288] = {};
    uint32_t distanceFreq_[30] = {};

    int runValue_ = -1;  // the run being gathered
    uint64_t runLength_ = 0;
    int lastByte_ = -1;        // the byte before it
    uint64_t copyLength_ = 0;  // bytes gathered as a copy of the row above
    struct Piece {
        uint32_t length;
        uint8_t index;
        bool same;  // as the row above
    };
    std::vector<uint32_t> runs_, above_;  // this row and the one above, as the palette stores them
    std::vector<Piece> pieces_;
    int repeatCopies_ = -1;  // whether a row like the one above is copied; -1 not yet weighed
    uint16_t literalBits_[256];
    uint16_t matchBits_[2][259];  // by distance (1, a row) and length
    AdlerSums rowSums_, adler_{1, 0};
};

}  // namespace

bool WritePalettePng(const Bitmap& bitmap, FILE* file, int* err) {
    Palette palette;
    if (!palette.Scan(bitmap)) return false;
    IndexedWriter writer(file, bitmap, palette);
    *err = writer.Write();
    return true;
}

}  // namespace gfx
