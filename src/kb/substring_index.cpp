#include "kb/substring_index.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "kb/parallel_sort.h"
#include "utils/parallel_ranges.h"
#include "utils/platform/allocator.h"

namespace davo {

namespace {
constexpr int kCacheSize = 16;
constexpr char16_t kTerminator = 10;

// Words that differ only in their last letters have neighbouring hashes; taken as they are, they
// would fill runs of neighbouring slots and every look-up would walk the run.
quint32 spread(quint32 h) {
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// Memory for the work of one build, taken in slabs so large that the allocator maps each one
// from the system and gives it back whole when it is freed. What a thread needs only while it
// reads, and each thread's batches once they are copied into the index, leave nothing behind;
// freed into the allocator's pools, they would stay in the program's footprint. A slab's pages
// are only taken as they are written, so room can be set aside generously.
class Slabs {
public:
    explicit Slabs(bool large) : slabBytes_(large ? (size_t{32} << 20) + 4096 : size_t{1} << 18) {}
    template <typename T>
    T* take(size_t n) {
        const size_t bytes = (n * sizeof(T) + 7) & ~size_t{7};
        if (slabs_.empty() || used_ + bytes > size_) {
            size_ = std::max(slabBytes_, bytes);
            slabs_.push_back(std::unique_ptr<char[]>(new char[size_]));
            used_ = 0;
        }
        T* p = reinterpret_cast<T*>(slabs_.back().get() + used_);
        used_ += bytes;
        return p;
    }

private:
    size_t slabBytes_;
    std::vector<std::unique_ptr<char[]>> slabs_;
    size_t size_ = 0;
    size_t used_ = 0;
};

// Vectors whose memory comes from slabs; what they give up stays in the slab until it goes.
template <typename T>
struct SlabAllocator {
    using value_type = T;
    Slabs* slabs;
    explicit SlabAllocator(Slabs* s) : slabs(s) {}
    template <typename U>
    SlabAllocator(const SlabAllocator<U>& other) : slabs(other.slabs) {}
    T* allocate(size_t n) { return slabs->take<T>(n); }
    void deallocate(T*, size_t) {}
    bool operator==(const SlabAllocator& other) const { return slabs == other.slabs; }
};
template <typename T>
using SlabVector = std::vector<T, SlabAllocator<T>>;

template <typename T>
SlabVector<T> slabVector(Slabs& slabs, bool large, size_t room) {
    SlabVector<T> v{SlabAllocator<T>(&slabs)};
    if (large) v.reserve(room);
    return v;
}

// Distinct words, each with its line feed after it, in order of first appearance, and a table with
// open addressing that finds a word's number by its text.
class WordList {
public:
    WordList(Slabs& slabs, bool large)
        : chars(slabVector<char16_t>(slabs, large, size_t{1} << 22)),
          starts(slabVector<qint32>(slabs, large, size_t{1} << 20)),
          hashes(slabVector<quint32>(slabs, large, size_t{1} << 20)),
          slots_(2048, Slot{0, -1, 0}, SlabAllocator<Slot>(&slabs)) {}

    SlabVector<char16_t> chars;
    SlabVector<qint32> starts;  // one closing entry more once complete
    SlabVector<quint32> hashes;

    int size() const { return static_cast<int>(starts.size()); }
    // The number of the word [u, u + len) with hash h, added when new (`added` then set).
    qint32 numberOf(const char16_t* u, int len, quint32 h, bool& added) {
        const size_t mask = slots_.size() - 1;
        size_t slot = spread(h) & mask;
        for (; slots_[slot].word >= 0; slot = (slot + 1) & mask) {
            const Slot& at = slots_[slot];
            if (at.hash != h) continue;
            const size_t end = at.start + static_cast<size_t>(len);
            if (end < chars.size() && chars[end] == kTerminator &&
                std::equal(u, u + len, chars.data() + at.start)) {
                added = false;
                return at.word;
            }
        }
        const qint32 word = size();
        slots_[slot] = Slot{h, word, static_cast<quint32>(chars.size())};
        starts.push_back(static_cast<qint32>(chars.size()));
        chars.insert(chars.end(), u, u + len);
        chars.push_back(kTerminator);
        hashes.push_back(h);
        if (4 * static_cast<size_t>(size()) > 3 * slots_.size()) grow();
        added = true;
        return word;
    }

private:
    // The word's text is where the slot says, so a look-up reads nothing else.
    struct Slot {
        quint32 hash;
        qint32 word;  // -1: empty
        quint32 start;
    };
    void grow() {
        SlabVector<Slot> bigger(slots_.size() * 2, Slot{0, -1, 0}, slots_.get_allocator());
        const size_t mask = bigger.size() - 1;
        for (const Slot& s : slots_) {
            if (s.word < 0) continue;
            size_t at = spread(s.hash) & mask;
            while (bigger[at].word >= 0) at = (at + 1) & mask;
            bigger[at] = s;
        }
        slots_.swap(bigger);
    }
    SlabVector<Slot> slots_;
};

// A batch of texts as one thread read it, its word numbers the thread's own: per word met, in
// order of first appearance, how many of the batch's texts hold it, and their postings grouped by
// word in the same order.
struct Batch {
    qint32 firstText = 0;
    qint32 part = 0;
    // The thread's words first met in this batch: [newWords, newWordsEnd) of its own numbers.
    qint32 newWords = 0;
    qint32 newWordsEnd = 0;
    size_t wordCount = 0;
    const qint32* words = nullptr;
    const quint16* lengths = nullptr;
    const quint16* postings = nullptr;
    std::shared_ptr<Slabs> memory;  // the batch's own, so it can go as soon as it is copied
};

// A row of the common tokens that a word holds, with the token's occurrences in the word.
struct Held {
    quint16 row;
    quint16 times;
};

// Adds a word's postings [p, end) to the rows it holds, in a table of lines of `rows` counts, one
// line per text from `firstText` of the block on. The table is written through nothing else.
void addToRows(const quint16* __restrict p, const quint16* end, quint32 firstText, quint8* __restrict table,
               size_t rows, const Held* __restrict from, const Held* to) {
    for (; p != end; ++p) {
        quint8* __restrict line = table + static_cast<size_t>((*p >> 4) - firstText) * rows;
        const quint32 n = *p & 15u;
        for (const Held* h = from; h != to; ++h) {
            const quint32 c = line[h->row] + n * h->times;
            line[h->row] = static_cast<quint8>(std::min<quint32>(c, SubstringIndex::kMaxCount));
        }
    }
}

// Counts the common tokens in a batch's texts from its postings, through `table` (kBatchTexts
// lines of `rows` counts, all zero before and after), into the rows of `counts` (two texts a
// byte, the even one low; a batch begins at an even text, so it alone writes its bytes) and the
// number of texts with a count per row.
void countBatchRows(const Batch& b, const std::vector<qint32>& toGlobal, const qint32* heldStarts,
                    const Held* held, int rows, int textCount, quint8* table, qint64* textsPerRow,
                    quint8* counts, size_t rowBytes) {
    static_assert(SubstringIndex::kBatchTexts % 2 == 0, "a batch begins at an even text");
    const size_t r = static_cast<size_t>(rows);
    const quint32 firstText = static_cast<quint32>(b.firstText % SubstringIndex::kBlockTexts);
    const quint16* p = b.postings;
    for (size_t i = 0; i < b.wordCount; ++i) {
        const size_t g = static_cast<size_t>(toGlobal[static_cast<size_t>(b.words[i])]);
        const quint16* end = p + b.lengths[i];
        if (heldStarts[g] != heldStarts[g + 1])
            addToRows(p, end, firstText, table, r, held + heldStarts[g], held + heldStarts[g + 1]);
        p = end;
    }
    // The line after a batch's last text is still zero.
    const int texts = std::min(SubstringIndex::kBatchTexts, textCount - b.firstText);
    for (int t = 0; t < texts; t += 2) {
        quint8* even = table + static_cast<size_t>(t) * r;
        quint8* odd = even + r;
        quint8* out = counts + static_cast<size_t>(b.firstText + t) / 2;
        for (size_t k = 0; k < r; ++k) {
            out[k * rowBytes] = static_cast<quint8>(even[k] | (odd[k] << 4));
            textsPerRow[k] += (even[k] != 0 ? 1 : 0) + (odd[k] != 0 ? 1 : 0);
            even[k] = 0;
            odd[k] = 0;
        }
    }
}

// Entries kept in blocks of a fixed size: growing never copies them nor holds twice their room.
class EntryList {
public:
    explicit EntryList(Slabs& slabs) : slabs_(slabs) {}
    size_t size() const { return size_; }
    void clear() { size_ = 0; }  // the blocks stay for the next use
    void push_back(quint32 e) {
        if ((size_ >> kShift) == blocks_.size()) blocks_.push_back(slabs_.take<quint32>(size_t{1} << kShift));
        (*this)[size_++] = e;
    }
    quint32& operator[](size_t i) { return blocks_[i >> kShift][i & ((size_t{1} << kShift) - 1)]; }

private:
    static constexpr int kShift = 16;
    Slabs& slabs_;
    std::vector<quint32*> blocks_;
    size_t size_ = 0;
};

// One thread's run of texts, read batch by batch into the thread's own word list.
struct ThreadPart {
    explicit ThreadPart(bool large)
        : large(large), wordSlabs(std::make_unique<Slabs>(large)), words(std::in_place, *wordSlabs, large) {}
    bool large;
    std::unique_ptr<Slabs> wordSlabs;
    std::optional<WordList> words;
    std::vector<Batch> batches;
};

// Reads the next batch of kBatchTexts texts not yet taken by any thread, until none is left: a
// thread held up by others on the machine only takes fewer. Each text's distinct words go to one
// list of (word * 16 + occurrences) as they are met, kept only while its batch is read; the
// batch's postings are then put in place by word. A thread takes its batches in ascending order,
// so the words it meets first in a batch were met in no earlier batch of its own.
void readTexts(int n, int partNumber, std::atomic<int>& nextBatch, const SubstringIndex::TextView& viewOf,
               ThreadPart& part) {
    constexpr int batchTexts = SubstringIndex::kBatchTexts;
    static_assert(SubstringIndex::kBlockTexts % batchTexts == 0, "a batch lies in one block");
    WordList& words = *part.words;
    Slabs scratchSlabs(part.large);
    // Per word of the thread: the last text that had it (-1: none) and where its entry is.
    struct Seen {
        qint32 text = -1;
        quint32 at = 0;
    };
    SlabVector<Seen> seen = slabVector<Seen>(scratchSlabs, part.large, size_t{1} << 20);
    EntryList perText(scratchSlabs);  // the batch's entries, text after text
    // Where each text's entries begin, one closing entry more.
    SlabVector<quint32> textStarts = slabVector<quint32>(scratchSlabs, part.large, size_t(batchTexts) + 1);
    // Per word, its postings in the batch, then where the next goes.
    SlabVector<quint32> place = slabVector<quint32>(scratchSlabs, part.large, size_t{1} << 20);
    // The batch's words, in order of first appearance.
    SlabVector<qint32> present = slabVector<qint32>(scratchSlabs, part.large, size_t{1} << 20);
    QString scratch;
    for (int b = nextBatch++; qint64{b} * batchTexts < n; b = nextBatch++) {
        const int first = b * batchTexts;
        const int last = std::min(n, first + batchTexts);
        const qint32 wordsBefore = words.size();
        perText.clear();
        textStarts.clear();
        for (int k = first; k < last; ++k) {
            textStarts.push_back(static_cast<quint32>(perText.size()));
            const QStringView text = viewOf(k, scratch);
            const char16_t* u = text.utf16();
            const int len = static_cast<int>(text.size());
            int i = 0;
            while (i < len) {
                while (i < len && SubstringIndex::isWhiteSpace(u[i])) ++i;
                if (i >= len) break;
                const int wordBegin = i;
                quint32 h = 0;
                while (i < len && !SubstringIndex::isWhiteSpace(u[i])) {
                    h = (h * 31 + u[i]) & 0x3FFFFFFF;
                    ++i;
                }
                bool added = false;
                const qint32 word = words.numberOf(u + wordBegin, i - wordBegin, h, added);
                if (added) {
                    seen.emplace_back();
                    place.push_back(0);
                }
                Seen& w = seen[static_cast<size_t>(word)];
                if (w.text == k) {
                    quint32& e = perText[w.at];
                    if ((e & 15u) < 15u) ++e;
                } else {
                    w.text = k;
                    w.at = static_cast<quint32>(perText.size());
                    perText.push_back(static_cast<quint32>(word) * 16u + 1u);
                }
            }
        }
        textStarts.push_back(static_cast<quint32>(perText.size()));

        Batch batch;
        batch.firstText = first;
        batch.part = partNumber;
        batch.newWords = wordsBefore;
        batch.newWordsEnd = words.size();
        present.clear();
        for (size_t i = 0; i < perText.size(); ++i) {
            const quint32 e = perText[i];
            if (place[e >> 4]++ == 0) present.push_back(static_cast<qint32>(e >> 4));
        }
        batch.wordCount = present.size();
        batch.memory = std::make_shared<Slabs>(part.large);
        qint32* batchWords = batch.memory->take<qint32>(present.size());
        quint16* lengths = batch.memory->take<quint16>(present.size());
        std::copy(present.begin(), present.end(), batchWords);
        quint32 at = 0;
        for (size_t i = 0; i < present.size(); ++i) {
            const size_t w = static_cast<size_t>(present[i]);
            const quint32 n = place[w];
            lengths[i] = static_cast<quint16>(n);
            place[w] = at;
            at += n;
        }
        batch.words = batchWords;
        batch.lengths = lengths;
        // Texts are numbered from their block's first text.
        const quint32 offset = static_cast<quint32>(first % SubstringIndex::kBlockTexts);
        quint16* out = batch.memory->take<quint16>(perText.size());
        batch.postings = out;
        for (int t = 0; t < last - first; ++t)
            for (quint32 i = textStarts[static_cast<size_t>(t)]; i < textStarts[static_cast<size_t>(t) + 1];
                 ++i) {
                const quint32 e = perText[i];
                out[place[e >> 4]++] =
                    static_cast<quint16>(((offset + static_cast<quint32>(t)) << 4) | (e & 15u));
            }
        for (qint32 w : present) place[static_cast<size_t>(w)] = 0;
        part.batches.push_back(std::move(batch));
    }
    words.starts.push_back(static_cast<qint32>(words.chars.size()));
}
}  // namespace

struct SubstringIndex::HotPlan {
    std::shared_ptr<HotTokens> hot;  // the rows, their counts still to be made
    int rows = 0;
    std::vector<qint32> heldStarts;  // per word, where its held rows begin; one closing entry more
    std::vector<Held> held;
};

SubstringIndex::SubstringIndex() : wordStarts_{0}, runStarts_{0}, cache_(std::make_shared<CountCache>()) {}

SubstringIndex SubstringIndex::build(int n, const std::function<QString(int)>& textOf, int threads) {
    return buildFromViews(
        n,
        [&](int k, QString& scratch) {
            scratch = textOf(k);
            return QStringView(scratch);
        },
        threads);
}

SubstringIndex SubstringIndex::buildFromViews(int n, const TextView& viewOf, int threads) {
    SubstringIndex index;
    index.textCount_ = n;
    if (static_cast<qint64>(n) > qint64{65535} * kBlockTexts) throw std::length_error("too many texts");
    const bool large = n >= 4 * kBatchTexts;
    // What an index built before left free goes back first, so that it does not add to this one.
    if (large) returnFreedMemory();
    // Batches of texts are read on their own threads, each taking the next batch as it is free;
    // small sets go in one.
    if (threads <= 0) threads = n < 512 ? 1 : threadsFor(n, 256);
    const int batchCount = (n + kBatchTexts - 1) / kBatchTexts;
    const int partCount = std::clamp(threads, 1, std::max(1, batchCount));
    std::vector<ThreadPart> parts;
    parts.reserve(static_cast<size_t>(partCount));
    for (int p = 0; p < partCount; ++p) parts.emplace_back(large);
    std::atomic<int> nextBatch{0};
    forEachRange(0, partCount, partCount,
                 [&](int p, int, int) { readTexts(n, p, nextBatch, viewOf, parts[static_cast<size_t>(p)]); });
    // Every batch, in the order of its texts.
    std::vector<Batch*> order;
    order.reserve(static_cast<size_t>(batchCount));
    for (ThreadPart& part : parts)
        for (Batch& b : part.batches) order.push_back(&b);
    std::sort(order.begin(), order.end(),
              [](const Batch* a, const Batch* b) { return a->firstText < b->firstText; });

    // The words each batch met first, joined in the batches' order, keep the order of first
    // appearance over all texts: a word's first batch is the first of its thread that holds it.
    std::optional<Slabs> allSlabs(std::in_place, large);
    std::optional<WordList> all(std::in_place, *allSlabs, large);
    std::vector<std::vector<qint32>> global(parts.size());  // thread's word -> word of the index
    for (size_t p = 0; p < parts.size(); ++p)
        global[p].resize(static_cast<size_t>(parts[p].words->size() - 1));
    for (const Batch* b : order) {
        const WordList& words = *parts[static_cast<size_t>(b->part)].words;
        std::vector<qint32>& toGlobal = global[static_cast<size_t>(b->part)];
        for (qint32 w = b->newWords; w < b->newWordsEnd; ++w) {
            const qint32 s = words.starts[static_cast<size_t>(w)];
            const int len = words.starts[static_cast<size_t>(w) + 1] - s - 1;
            bool added = false;
            toGlobal[static_cast<size_t>(w)] =
                all->numberOf(words.chars.data() + s, len, words.hashes[static_cast<size_t>(w)], added);
        }
    }
    for (ThreadPart& part : parts) {
        part.words.reset();
        part.wordSlabs.reset();
    }
    const int words = all->size();
    index.chars_ = QVector<char16_t>(all->chars.begin(), all->chars.end());
    index.wordStarts_.resize(words + 1);
    std::copy(all->starts.begin(), all->starts.end(), index.wordStarts_.begin());
    index.wordStarts_[words] = static_cast<qint32>(all->chars.size());
    all.reset();
    allSlabs.reset();

    if (large) returnFreedMemory();  // what the reading held
    const QVector<char16_t>& chars = index.chars_;
    const QVector<qint32>& starts = index.wordStarts_;
    {
        std::vector<qint32> histogram(65536, 0);
        for (char16_t u : chars) ++histogram[u];
        for (int u = 0; u < 65536; ++u)
            if (histogram[static_cast<size_t>(u)] > 0)
                index.unitCounts_.insert(static_cast<char16_t>(u), histogram[static_cast<size_t>(u)]);
    }
    {
        std::vector<std::pair<quint64, qint32>> runs;
        runs.reserve(static_cast<size_t>(chars.size()));
        const char16_t* c = chars.constData();
        for (qint32 w = 0; w < words; ++w) {
            for (qint32 i = starts[w]; i + 3 < starts[w + 1]; ++i)
                runs.emplace_back((quint64{c[i]} << 32) | (quint64{c[i + 1]} << 16) | quint64{c[i + 2]}, w);
        }
        sortInPieces(runs, large ? threadsFor(static_cast<long long>(runs.size()), 1 << 16) : 1,
                     std::less<>());
        runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
        runs.shrink_to_fit();
        index.trigrams_ = std::move(runs);
    }

    // Each word's postings go to one array, with one run per block that holds it. The blocks fall
    // in a few zones, and the array holds zone after zone, each word's postings of a zone together:
    // a scan of a word jumps only from zone to zone. The batches are copied in order and each is
    // dropped once copied; a zone's pages are only taken while its batches are copied, so the
    // array fills about as fast as the batches go and the two are never both held whole. (Were
    // each word's postings all together, every page of the array would be taken by the first
    // batches: nearly every word is met early, and most words' postings fill less than a page.)
    index.runStarts_.assign(static_cast<size_t>(words) + 1, 0);
    index.wordPostings_.assign(static_cast<size_t>(words), 0);
    const auto blockOf = [](const Batch& b) { return static_cast<qint32>(b.firstText / kBlockTexts); };
    const int blocks = (n + kBlockTexts - 1) / kBlockTexts;
    const int zones = large ? std::min(blocks, kZones) : 1;
    const auto zoneOf = [&](qint32 block) { return static_cast<int>(qint64{block} * zones / blocks); };
    // Per zone and word, the word's postings in the zone.
    std::vector<qint32> zonePostings(static_cast<size_t>(zones) * static_cast<size_t>(words), 0);
    // Per word, how many batches hold it: one copy each.
    std::vector<qint32> copiesOf(static_cast<size_t>(words), 0);
    {
        std::vector<qint32> lastBlock(static_cast<size_t>(words), -1);
        for (const Batch* batch : order) {
            const Batch& b = *batch;
            const std::vector<qint32>& toGlobal = global[static_cast<size_t>(b.part)];
            qint32* inZone = zonePostings.data() + static_cast<size_t>(zoneOf(blockOf(b))) * words;
            for (size_t i = 0; i < b.wordCount; ++i) {
                const size_t g = static_cast<size_t>(toGlobal[static_cast<size_t>(b.words[i])]);
                if (lastBlock[g] != blockOf(b)) ++index.runStarts_[g + 1];
                lastBlock[g] = blockOf(b);
                index.wordPostings_[g] += b.lengths[i];
                inZone[g] += b.lengths[i];
                ++copiesOf[g];
            }
        }
    }
    for (int w = 0; w < words; ++w)
        index.runStarts_[static_cast<size_t>(w) + 1] += index.runStarts_[static_cast<size_t>(w)];
    index.runs_.resize(static_cast<size_t>(index.runStarts_[static_cast<size_t>(words)]));
    {
        for (qint32 c : zonePostings) index.postingTotal_ += c;
        if (index.postingTotal_ > std::numeric_limits<quint32>::max())
            throw std::length_error("too many postings");
        // Per zone and word, where the word's postings of the zone begin; zone after zone.
        std::vector<quint32> zoneWordStarts(zonePostings.size());
        {
            quint32 place = 0;
            for (size_t i = 0; i < zonePostings.size(); ++i) {
                zoneWordStarts[i] = place;
                place += static_cast<quint32>(zonePostings[i]);
            }
            std::vector<qint32>().swap(zonePostings);
        }
        // Not cleared: every place is written once, and the pages are taken as they are written.
        index.postings_.reset(new quint16[static_cast<size_t>(std::max<qint64>(1, index.postingTotal_))]);
        quint16* out = index.postings_.get();
        // Where each word's next posting goes: set from zoneWordStarts as the word's copier enters
        // a zone.
        std::vector<quint32> at(static_cast<size_t>(words));
        std::vector<qint32> next(index.runStarts_.begin(), index.runStarts_.end() - 1);
        // Each thread copies the words it owns, a run of words whose postings lie together in each
        // zone, so each word's runs are only ever touched by one thread and each thread writes to
        // its own stretch of the zone. The threads go through the batches in order, each at its own
        // pace; the last to leave a batch drops it. A thread keeps within kLead batches of the
        // slowest, so the array's pages are taken about as fast as the batches' pages go and the
        // two are never both held whole, while a thread held up by others on the machine stops
        // no one for long.
        const int copiers = large ? threadsFor(index.postingTotal_, 1 << 20) : 1;
        // The words are shared out by their postings and their copies, a copy costing about as
        // much as kCopyCost postings: rare words, met in many batches a few postings at a time,
        // cost more than their postings say.
        constexpr int kCopyCost = 16;
        std::vector<qint32> owned(static_cast<size_t>(copiers) + 1, words);
        {
            const auto costOf = [&](int w) {
                return qint64{index.wordPostings_[static_cast<size_t>(w)]} +
                       qint64{kCopyCost} * copiesOf[static_cast<size_t>(w)];
            };
            qint64 total = 0;
            for (int w = 0; w < words; ++w) total += costOf(w);
            qint64 sum = 0;
            for (int c = 0, w = 0; c < copiers; ++c) {
                const qint64 from = total * c / copiers;
                while (w < words && sum < from) sum += costOf(w++);
                owned[static_cast<size_t>(c)] = w;
            }
        }
        // The common tokens are counted from the batches, each batch by one of the threads: the
        // first free when the batch is reached.
        const std::unique_ptr<HotPlan> plan = index.planHotTokens();
        if (large) returnFreedMemory();  // what the choosing held
        const size_t rowBytes = index.hotRowBytes();
        std::mutex hotLock;
        const int kLead = copiers + 4;
        // A batch is dropped once every copier and its counting have left it.
        std::vector<std::atomic<int>> left(order.size());
        for (auto& l : left) l.store(copiers + (plan ? 1 : 0), std::memory_order_relaxed);
        std::vector<char> gone(order.size(), 0);
        std::mutex goneLock;
        std::atomic<int> dropped{0};  // the batches dropped, from the first on
        const auto leave = [&](size_t k) {
            if (left[k].fetch_sub(1, std::memory_order_acq_rel) != 1) return;
            order[k]->memory.reset();
            const std::lock_guard<std::mutex> lock(goneLock);
            gone[k] = 1;
            int d = dropped.load(std::memory_order_relaxed);
            while (static_cast<size_t>(d) < gone.size() && gone[static_cast<size_t>(d)]) ++d;
            dropped.store(d, std::memory_order_release);
            dropped.notify_all();
        };
        std::atomic<int> nextToCount{0};
        // Copiers wait for each other to leave a batch: each needs a thread of its own.
        forEachRangeTogether(0, copiers, copiers, [&](int c, int, int) {
            const size_t lo = static_cast<size_t>(owned[static_cast<size_t>(c)]);
            const size_t hi = static_cast<size_t>(owned[static_cast<size_t>(c) + 1]);
            int zone = -1;
            std::vector<quint8> table;
            std::vector<qint64> textsPerRow;
            // Counts every batch up to k that no thread has taken.
            const auto countUpTo = [&](size_t k) {
                for (int j = nextToCount.load(std::memory_order_relaxed); static_cast<size_t>(j) <= k;) {
                    if (!nextToCount.compare_exchange_weak(j, j + 1, std::memory_order_relaxed)) continue;
                    if (table.empty()) {
                        table.assign(static_cast<size_t>(kBatchTexts) * static_cast<size_t>(plan->rows), 0);
                        textsPerRow.assign(static_cast<size_t>(plan->rows), 0);
                    }
                    const Batch& b = *order[static_cast<size_t>(j)];
                    countBatchRows(b, global[static_cast<size_t>(b.part)], plan->heldStarts.data(),
                                   plan->held.data(), plan->rows, n, table.data(), textsPerRow.data(),
                                   plan->hot->counts.get(), rowBytes);
                    leave(static_cast<size_t>(j));
                    j = nextToCount.load(std::memory_order_relaxed);
                }
            };
            for (size_t k = 0; k < order.size(); ++k) {
                for (int d = dropped.load(std::memory_order_acquire); static_cast<int>(k) - d > kLead;
                     d = dropped.load(std::memory_order_acquire))
                    dropped.wait(d, std::memory_order_acquire);
                const Batch& b = *order[k];
                const quint16 block = static_cast<quint16>(blockOf(b));
                if (const int z = zoneOf(block); z != zone) {
                    zone = z;
                    std::copy(
                        zoneWordStarts.begin() + static_cast<qint64>(z) * words + static_cast<qint64>(lo),
                        zoneWordStarts.begin() + static_cast<qint64>(z) * words + static_cast<qint64>(hi),
                        at.begin() + static_cast<qint64>(lo));
                }
                const std::vector<qint32>& toGlobal = global[static_cast<size_t>(b.part)];
                const quint16* from = b.postings;
                for (size_t i = 0; i < b.wordCount; ++i) {
                    const size_t g = static_cast<size_t>(toGlobal[static_cast<size_t>(b.words[i])]);
                    const quint16 length = b.lengths[i];
                    if (g >= lo && g < hi) {
                        std::copy_n(from, length, out + at[g]);
                        const qint32 r = next[g];
                        if (r > index.runStarts_[g] && index.runs_[static_cast<size_t>(r) - 1].block == block)
                            index.runs_[static_cast<size_t>(r) - 1].length += length;
                        else
                            index.runs_[static_cast<size_t>(next[g]++)] = Run{at[g], block, length};
                        at[g] += length;
                    }
                    from += length;
                }
                leave(k);
                if (plan) countUpTo(k);
            }
            if (!textsPerRow.empty()) {
                const std::lock_guard<std::mutex> lock(hotLock);
                for (size_t r = 0; r < textsPerRow.size(); ++r) plan->hot->texts[r] += textsPerRow[r];
            }
        });
        if (plan) index.hot_ = plan->hot;
        for (ThreadPart& part : parts) part.batches = {};
    }

    return index;
}

std::vector<std::pair<int, int>> SubstringIndex::postingsOf(qint32 word) const {
    std::vector<std::pair<int, int>> out;
    out.reserve(static_cast<size_t>(postingCount(word)));
    forEachPosting(word, [&](int text, quint32 n) { out.emplace_back(text, static_cast<int>(n)); });
    return out;
}

std::unique_ptr<SubstringIndex::HotPlan> SubstringIndex::planHotTokens() const {
    // Only a large index has tokens costly enough to be worth keeping.
    if (textCount_ < kHotMinTexts) return nullptr;
    // A token's cost is the postings of the words holding it; the costliest are counted now. The
    // costs of runs of three code units are read from their sorted list, those of runs of one, two
    // and four summed word by word (each word once per run). A run of four is held by no more
    // words than the run of three it begins with, so only those that begin with a costly run of
    // three are summed.
    struct Candidate {
        qint64 cost;
        int length;
        quint64 key;  // the code units, 16 bits each, first unit highest
    };
    std::vector<Candidate> costly;
    const qint64 threshold = qint64{kHotCostPerText} * textCount_;
    struct Sum {
        qint64 cost = 0;
        qint32 lastWord = -1;
    };
    std::vector<quint64> costlyThrees;  // ascending
    for (size_t i = 0; i < trigrams_.size();) {
        size_t j = i;
        qint64 cost = 0;
        for (; j < trigrams_.size() && trigrams_[j].first == trigrams_[i].first; ++j)
            cost += wordPostings_[static_cast<size_t>(trigrams_[j].second)];
        if (cost >= threshold) {
            costly.push_back({cost, 3, trigrams_[i].first});
            costlyThrees.push_back(trigrams_[i].first);
        }
        i = j;
    }
    // A quick first look: a bit per hash of the costly runs of three.
    std::vector<bool> mayBeCostly(1 << 16, false);
    const auto bitOf = [](quint64 key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 48); };
    for (quint64 key : costlyThrees) mayBeCostly[bitOf(key)] = true;
    std::vector<Sum> singles(65536);
    std::unordered_map<quint64, Sum> pairs, fours;
    pairs.reserve(1 << 14);
    const char16_t* c = chars_.constData();
    const int words = static_cast<int>(wordStarts_.size()) - 1;
    const auto add = [](Sum& sum, qint32 w, qint64 cost) {
        if (sum.lastWord == w) return;
        sum.lastWord = w;
        sum.cost += cost;
    };
    for (qint32 w = 0; w < words; ++w) {
        const qint64 cost = wordPostings_[static_cast<size_t>(w)];
        const qint32 end = wordStarts_[w + 1] - 1;  // without the terminator
        for (qint32 i = wordStarts_[w]; i < end; ++i) {
            add(singles[c[i]], w, cost);
            if (i + 2 <= end) add(pairs[(quint64{c[i]} << 16) | quint64{c[i + 1]}], w, cost);
            if (i + 4 <= end) {
                const quint64 three = (quint64{c[i]} << 32) | (quint64{c[i + 1]} << 16) | quint64{c[i + 2]};
                if (mayBeCostly[bitOf(three)] &&
                    std::binary_search(costlyThrees.begin(), costlyThrees.end(), three))
                    add(fours[(three << 16) | quint64{c[i + 3]}], w, cost);
            }
        }
    }
    for (size_t u = 0; u < singles.size(); ++u)
        if (singles[u].cost >= threshold) costly.push_back({singles[u].cost, 1, u});
    for (const auto& [key, sum] : pairs)
        if (sum.cost >= threshold) costly.push_back({sum.cost, 2, key});
    for (const auto& [key, sum] : fours)
        if (sum.cost >= threshold) costly.push_back({sum.cost, 4, key});
    if (costly.empty()) return nullptr;
    std::sort(costly.begin(), costly.end(), [](const Candidate& a, const Candidate& b) {
        if (a.cost != b.cost) return a.cost > b.cost;
        return a.length != b.length ? a.length < b.length : a.key < b.key;
    });
    if (costly.size() > kHotMaxTokens) costly.resize(kHotMaxTokens);
    std::vector<QString> tokens;
    for (const Candidate& k : costly) {
        QString token(k.length, Qt::Uninitialized);
        for (int i = 0; i < k.length; ++i)
            token[i] = QChar(static_cast<char16_t>(k.key >> (16 * (k.length - 1 - i))));
        tokens.push_back(token);
    }

    auto plan = std::make_unique<HotPlan>();
    auto hot = std::make_shared<HotTokens>();
    const int rows = static_cast<int>(costly.size());
    // Not cleared: each batch writes its own bytes of every row once, and the pages are taken as
    // the batches are counted, while the batches' own pages go.
    hot->counts.reset(new quint8[std::max<size_t>(1, static_cast<size_t>(rows) * hotRowBytes())]);
    hot->texts.assign(static_cast<size_t>(rows), 0);
    for (int r = 0; r < rows; ++r) hot->rows.insert(tokens[static_cast<size_t>(r)], r);
    // Per word, the rows of the tokens it holds, each with its occurrences in the word (any
    // number from kMaxCount on counts the same: the rows saturate there).
    std::vector<qint32>& heldStarts = plan->heldStarts;
    std::vector<Held>& held = plan->held;
    heldStarts.assign(static_cast<size_t>(words) + 1, 0);
    {
        // Each row's words are kept in slabs of the thread that found them, given back whole
        // when the held rows are made: they would otherwise stay in the allocator's pools, under
        // the batches still to be copied.
        using WordTimes = std::pair<qint32, quint32>;
        std::vector<std::pair<const WordTimes*, size_t>> found(static_cast<size_t>(rows));
        const int threads = threadsFor(rows, 16);
        std::vector<std::unique_ptr<Slabs>> slabs;
        for (int t = 0; t < threads; ++t)
            slabs.push_back(std::make_unique<Slabs>(textCount_ >= 4 * kBatchTexts));
        std::atomic<int> next{0};
        forEachRange(0, threads, threads, [&](int t, int, int) {
            for (int r = next++; r < rows; r = next++) {
                const std::vector<WordTimes> list = wordsWith(tokens[static_cast<size_t>(r)]);
                WordTimes* kept = slabs[static_cast<size_t>(t)]->take<WordTimes>(list.size());
                std::copy(list.begin(), list.end(), kept);
                found[static_cast<size_t>(r)] = {kept, list.size()};
            }
        });
        for (const auto& [list, size] : found)
            for (size_t i = 0; i < size; ++i) ++heldStarts[static_cast<size_t>(list[i].first) + 1];
        for (int w = 0; w < words; ++w)
            heldStarts[static_cast<size_t>(w) + 1] += heldStarts[static_cast<size_t>(w)];
        held.resize(static_cast<size_t>(heldStarts[static_cast<size_t>(words)]));
        std::vector<qint32> at(heldStarts.begin(), heldStarts.end() - 1);
        for (int r = 0; r < rows; ++r) {
            const auto& [list, size] = found[static_cast<size_t>(r)];
            for (size_t i = 0; i < size; ++i)
                held[static_cast<size_t>(at[static_cast<size_t>(list[i].first)]++)] =
                    Held{static_cast<quint16>(r),
                         static_cast<quint16>(std::min<quint32>(list[i].second, kMaxCount))};
        }
    }
    plan->hot = std::move(hot);
    plan->rows = rows;
    return plan;
}

const quint8* SubstringIndex::hotRow(const QString& token, qint64* texts) const {
    if (!hot_ || token.isEmpty() || token.size() > 4) return nullptr;
    const auto it = hot_->rows.constFind(token);
    if (it == hot_->rows.constEnd()) return nullptr;
    *texts = hot_->texts[static_cast<size_t>(*it)];
    return hot_->counts.get() + static_cast<size_t>(*it) * hotRowBytes();
}

bool SubstringIndex::isCached(const QString& token) const {
    for (const auto& e : cache_->entries)
        if (e.first == token) return true;
    return false;
}

QByteArray SubstringIndex::counts(const QString& token) const {
    auto& entries = cache_->entries;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].first == token) {
            auto entry = entries.takeAt(i);
            entries.append(entry);
            return entries.last().second;
        }
    }
    QByteArray out(textCount_, '\0');
    const int tlen = token.size();
    if (tlen > 0 && chars_.size() >= tlen) {
        const char16_t* t = reinterpret_cast<const char16_t*>(token.utf16());
        const char16_t* c = chars_.constData();
        const int words = static_cast<int>(wordStarts_.size()) - 1;
        // Sums first, saturated once at the end: a common token can touch millions of postings.
        std::vector<quint32> sums(static_cast<size_t>(textCount_), 0);
        bool touched = false;
        int current = -1;
        quint32 occurrences = 0;
        auto flush = [&] {
            if (current < 0 || occurrences == 0) return;
            touched = true;
            forEachPosting(current, [&](int text, quint32 times) {
                sums[static_cast<size_t>(text)] += occurrences * times;
            });
        };
        // Look for the token's rarest code unit with a vectorised scan, then compare around it.
        // Candidates come in ascending order, so taking each one that starts at or after the end
        // of the last match gives the same non-overlapping matches as a left-to-right scan.
        int anchor = 0;
        qint32 anchorCount = std::numeric_limits<qint32>::max();
        for (int j = 0; j < tlen; ++j) {
            const qint32 n = unitCounts_.value(t[j], 0);
            if (n < anchorCount) {
                anchorCount = n;
                anchor = j;
            }
        }
        const QStringView haystack(c, chars_.size());
        const QChar anchorUnit(t[anchor]);
        const qsizetype size = chars_.size();
        qsizetype nextAllowed = 0;
        for (qsizetype found = anchorCount == 0 ? -1 : haystack.indexOf(anchorUnit, anchor); found >= 0;
             found = haystack.indexOf(anchorUnit, found + 1)) {
            const qsizetype start = found - anchor;
            if (start < nextAllowed) continue;
            if (start + tlen > size) break;
            if (!std::equal(t, t + tlen, c + start)) continue;
            const int d = static_cast<int>(start);
            if (current < 0 || d >= wordStarts_[current + 1]) {
                // The word holding d: binary search among the words after the current one.
                const auto from = wordStarts_.constBegin() + (current + 1);
                const auto it = std::upper_bound(from, wordStarts_.constBegin() + words, d);
                flush();
                current = static_cast<int>(it - wordStarts_.constBegin()) - 1;
                occurrences = 0;
            }
            ++occurrences;
            nextAllowed = start + tlen;
        }
        flush();
        if (touched) {
            auto* counts = reinterpret_cast<unsigned char*>(out.data());
            for (int k = 0; k < textCount_; ++k)
                counts[k] = static_cast<unsigned char>(std::min<quint32>(kMaxCount, sums[k]));
        }
    }
    if (entries.size() >= kCacheSize) entries.removeFirst();
    entries.append({token, out});
    return out;
}

std::vector<std::pair<qint32, quint32>> SubstringIndex::wordsByScan(const QString& token) const {
    std::vector<std::pair<qint32, quint32>> out;
    const int tlen = static_cast<int>(token.size());
    if (tlen == 0 || chars_.size() < tlen) return out;
    const char16_t* t = reinterpret_cast<const char16_t*>(token.utf16());
    const char16_t* c = chars_.constData();
    const int words = static_cast<int>(wordStarts_.size()) - 1;
    int anchor = 0;
    qint32 anchorCount = std::numeric_limits<qint32>::max();
    for (int j = 0; j < tlen; ++j) {
        const qint32 n = unitCounts_.value(t[j], 0);
        if (n < anchorCount) {
            anchorCount = n;
            anchor = j;
        }
    }
    if (anchorCount == 0) return out;
    const QStringView haystack(c, chars_.size());
    const QChar anchorUnit(t[anchor]);
    const qsizetype size = chars_.size();
    qsizetype nextAllowed = 0;
    for (qsizetype found = haystack.indexOf(anchorUnit, anchor); found >= 0;
         found = haystack.indexOf(anchorUnit, found + 1)) {
        const qsizetype start = found - anchor;
        if (start < nextAllowed) continue;
        if (start + tlen > size) break;
        if (!std::equal(t, t + tlen, c + start)) continue;
        const int d = static_cast<int>(start);
        if (out.empty() || d >= wordStarts_[out.back().first + 1]) {
            const auto from = wordStarts_.constBegin() + (out.empty() ? 0 : out.back().first + 1);
            const auto it = std::upper_bound(from, wordStarts_.constBegin() + words, d);
            out.emplace_back(static_cast<qint32>(it - wordStarts_.constBegin()) - 1, 0u);
        }
        ++out.back().second;
        nextAllowed = start + tlen;
    }
    return out;
}

std::vector<std::pair<qint32, quint32>> SubstringIndex::wordsWith(const QString& token) const {
    const qsizetype tlen = token.size();
    if (tlen < 3) return wordsByScan(token);
    const char16_t* t = reinterpret_cast<const char16_t*>(token.utf16());
    // The run of three with the fewest words narrows the words to compare.
    using Run = std::pair<quint64, qint32>;
    const auto byKey = [](const Run& a, const Run& b) { return a.first < b.first; };
    std::pair<std::vector<Run>::const_iterator, std::vector<Run>::const_iterator> best{trigrams_.end(),
                                                                                       trigrams_.end()};
    bool first = true;
    for (qsizetype i = 0; i + 3 <= tlen; ++i) {
        const quint64 key = (quint64{t[i]} << 32) | (quint64{t[i + 1]} << 16) | quint64{t[i + 2]};
        const auto range = std::equal_range(trigrams_.begin(), trigrams_.end(), Run{key, 0}, byKey);
        if (first || range.second - range.first < best.second - best.first) best = range;
        first = false;
        if (best.first == best.second) return {};
    }
    std::vector<std::pair<qint32, quint32>> out;
    const char16_t* c = chars_.constData();
    for (auto it = best.first; it != best.second; ++it) {
        const qint32 w = it->second;
        const char16_t* begin = c + wordStarts_[w];
        const char16_t* end = c + wordStarts_[w + 1] - 1;  // without the terminator
        quint32 n = 0;
        for (const char16_t* at = std::search(begin, end, t, t + tlen); at != end;
             at = std::search(at + tlen, end, t, t + tlen))
            ++n;
        if (n > 0) out.emplace_back(w, n);
    }
    return out;
}

namespace {
// Adds `add` to a count that stops at the most any reader needs.
inline void addCapped(quint8& count, quint32 add) {
    const quint32 sum = count + add;
    count = static_cast<quint8>(sum < SubstringIndex::kMaxCount ? sum : SubstringIndex::kMaxCount);
}
}  // namespace

std::shared_ptr<const SubstringIndex::TextCounts> SubstringIndex::textsOf(
    const std::vector<std::pair<qint32, quint32>>& words) const {
    std::vector<quint8>& tally = cache_->tally;
    if (tally.size() != static_cast<size_t>(textCount_)) tally.assign(static_cast<size_t>(textCount_), 0);
    quint8* sums = tally.data();
    qint64 cost = 0;
    for (const auto& [w, n] : words) cost += wordPostings_[static_cast<size_t>(w)];
    auto out = std::make_shared<TextCounts>();
    if (cost * 16 > textCount_) {
        // Likely many texts: no list of the touched ones, but one pass over all texts that keeps
        // every text with a sum, written without a branch per text.
        for (const auto& [w, n] : words)
            forEachPosting(w, [sums, n = std::min(n, kMaxCount)](int text, quint32 times) {
                addCapped(sums[text], n * times);
            });
        size_t held = 0;
        for (int t = 0; t < textCount_; ++t) held += sums[t] != 0 ? 1 : 0;
        out->resize(held + 1);
        std::pair<int, quint32>* into = out->data();
        size_t at = 0;
        for (int t = 0; t < textCount_; ++t) {
            into[at] = {t, sums[t]};
            at += sums[t] != 0 ? 1 : 0;
        }
        out->pop_back();
        std::fill(tally.begin(), tally.end(), quint8{0});
        return out;
    }
    std::vector<int> touched;
    for (const auto& [w, n] : words) {
        forEachPosting(w, [&, n = std::min(n, kMaxCount)](int text, quint32 times) {
            if (sums[text] == 0) touched.push_back(text);
            addCapped(sums[text], n * times);
        });
    }
    std::sort(touched.begin(), touched.end());
    out->resize(touched.size());
    for (size_t i = 0; i < touched.size(); ++i) {
        (*out)[i] = {touched[i], sums[touched[i]]};
        sums[touched[i]] = 0;
    }
    return out;
}

SubstringIndex::Matches SubstringIndex::matchAll(const QStringList& tokens) const {
    Matches result;
    const size_t tokenCount = static_cast<size_t>(tokens.size());
    if (tokenCount == 0 || textCount_ == 0) return result;
    // Per token, its texts from the cache of recent tokens, its row of counts made ahead, or the
    // words that hold it.
    struct Plan {
        size_t position;
        std::shared_ptr<const TextCounts> texts;
        const quint8* row = nullptr;
        std::vector<std::pair<qint32, quint32>> words;
        qint64 cost = 0;  // postings to visit, or texts that hold the token
    };
    auto& recent = cache_->texts;
    std::vector<Plan> order;
    order.reserve(tokenCount);
    for (size_t i = 0; i < tokenCount; ++i) {
        const QString& token = tokens[static_cast<qsizetype>(i)];
        Plan plan{i, nullptr, nullptr, {}};
        for (int e = 0; e < recent.size(); ++e) {
            if (recent[e].first == token) {
                plan.texts = recent[e].second;
                recent.move(e, recent.size() - 1);
                break;
            }
        }
        if (plan.texts) {
            plan.cost = static_cast<qint64>(plan.texts->size());
        } else if ((plan.row = hotRow(token, &plan.cost)) == nullptr) {
            plan.words = wordsWith(token);
            for (const auto& [w, n] : plan.words) plan.cost += wordPostings_[static_cast<size_t>(w)];
        }
        if (plan.cost == 0) return result;
        order.push_back(std::move(plan));
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Plan& a, const Plan& b) { return a.cost < b.cost; });

    // The texts in the running, ascending, and a row of counts for each, one per token; counts
    // stop at kMaxCount from the start.
    std::vector<int> candidates;
    std::vector<quint8> counts;
    Plan& first = order[0];
    if (first.row) {
        // The row says how many texts hold the token: each text is written to the next place and
        // the place moves on only when the text holds it, with no branch per text.
        const size_t held = static_cast<size_t>(first.cost);
        candidates.resize(held + 1);
        counts.assign((held + 1) * tokenCount, 0);
        size_t at = 0;
        for (int t = 0; t < textCount_; ++t) {
            const quint8 n = hotCount(first.row, t);
            candidates[at] = t;
            counts[at * tokenCount + first.position] = n;
            at += n != 0 ? 1 : 0;
        }
        candidates.resize(held);
        counts.resize(held * tokenCount);
    } else {
        if (!first.texts) {
            first.texts = textsOf(first.words);
            if (recent.size() >= kCacheSize) recent.removeFirst();
            recent.append({tokens[static_cast<qsizetype>(first.position)], first.texts});
        }
        const TextCounts& list = *first.texts;
        candidates.resize(list.size());
        counts.assign(list.size() * tokenCount, 0);
        int* text = candidates.data();
        quint8* count = counts.data() + first.position;
        for (size_t i = 0; i < list.size(); ++i) {
            text[i] = list[i].first;
            count[i * tokenCount] = static_cast<quint8>(std::min(list[i].second, kMaxCount));
        }
    }

    // Keeps the candidates for which countOf(i) is not zero, with that count as the token's.
    const auto keepFound = [&](size_t position, auto countOf) {
        size_t kept = 0;
        quint8* rows = counts.data();
        for (size_t i = 0; i < candidates.size(); ++i) {
            const quint8 n = countOf(i);
            if (n == 0) continue;
            candidates[kept] = candidates[i];
            if (kept != i)
                for (size_t t = 0; t < tokenCount; ++t)
                    rows[kept * tokenCount + t] = rows[i * tokenCount + t];
            rows[kept * tokenCount + position] = n;
            ++kept;
        }
        candidates.resize(kept);
        counts.resize(kept * tokenCount);
    };
    std::vector<quint8>& tally = cache_->tally;
    if (tally.size() != static_cast<size_t>(textCount_)) tally.assign(static_cast<size_t>(textCount_), 0);
    quint8* perText = tally.data();

    // Each further token only for the texts still in the running: read from its row, looked up
    // in its cached texts, looked up in the postings of its words when the texts in the running
    // are few, or else every posting of its words is counted per text and read for the texts in
    // the running.
    for (size_t k = 1; k < order.size() && !candidates.empty(); ++k) {
        Plan& plan = order[k];
        if (plan.row) {
            keepFound(plan.position, [&](size_t i) { return hotCount(plan.row, candidates[i]); });
        } else if (plan.texts) {
            const TextCounts& list = *plan.texts;
            if (candidates.size() * 16 < list.size()) {
                auto it = list.begin();
                keepFound(plan.position, [&](size_t i) -> quint8 {
                    it = std::lower_bound(
                        it, list.end(), candidates[i],
                        [](const std::pair<int, quint32>& e, int text) { return e.first < text; });
                    return it != list.end() && it->first == candidates[i]
                               ? static_cast<quint8>(std::min(it->second, kMaxCount))
                               : quint8{0};
                });
            } else {
                for (const auto& [t, n] : list) perText[t] = static_cast<quint8>(std::min(n, kMaxCount));
                keepFound(plan.position, [&](size_t i) { return perText[candidates[i]]; });
                for (const auto& e : list) perText[e.first] = 0;
            }
        } else {
            const double probes =
                static_cast<double>(candidates.size()) * static_cast<double>(plan.words.size()) *
                (2.0 +
                 std::log2(1.0 + static_cast<double>(plan.cost) / static_cast<double>(plan.words.size())));
            if (probes < static_cast<double>(plan.cost)) {
                // Block by block, each candidate in the block looked up in the word's run.
                std::vector<quint8> found(candidates.size(), 0);
                for (const auto& [w, n] : plan.words) {
                    const quint32 times = std::min(n, kMaxCount);
                    size_t i = 0;
                    const Run* end = runs_.data() + runStarts_[static_cast<size_t>(w) + 1];
                    for (const Run* r = runs_.data() + runStarts_[static_cast<size_t>(w)];
                         r != end && i < candidates.size(); ++r) {
                        const int firstText = r->block * kBlockTexts;
                        i = static_cast<size_t>(
                            std::lower_bound(candidates.begin() + static_cast<std::ptrdiff_t>(i),
                                             candidates.end(), firstText) -
                            candidates.begin());
                        const quint16* p = postings_.get() + r->begin;
                        const quint16* last = p + r->length;
                        for (; i < candidates.size() && candidates[i] < firstText + kBlockTexts && p != last;
                             ++i) {
                            const quint32 t = static_cast<quint32>(candidates[i] - firstText);
                            p = std::lower_bound(p, last, static_cast<quint16>(t << 4));
                            if (p != last && (*p >> 4) == t) addCapped(found[i], times * (*p & 15u));
                        }
                    }
                }
                keepFound(plan.position, [&](size_t i) { return found[i]; });
            } else {
                for (const auto& [w, n] : plan.words)
                    forEachPosting(w, [perText, n = std::min(n, kMaxCount)](int text, quint32 times) {
                        addCapped(perText[text], n * times);
                    });
                keepFound(plan.position, [&](size_t i) { return perText[candidates[i]]; });
                std::fill(tally.begin(), tally.end(), quint8{0});
            }
        }
    }
    result.texts = std::move(candidates);
    result.counts = std::move(counts);
    return result;
}

}  // namespace davo
