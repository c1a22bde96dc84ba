// Statistics and bit estimation: counting integer vectors with their empirical entropy,
// Huffman code tables built from the counts, the histograms of pictures and the Huffman bits of
// a picture's values.
//
// Invalid input is reported as a short text (no line end) to the diagnostic sink below, standard
// error unless a host replaces it, and the operation returns a neutral value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "picture/picture.h"
#include "stats/vlc_entry.h"

namespace tarnel {

// Where the statistics classes report a call they refuse ("Bad vector dimension ! VD:1" and
// the like): one sink, standard error unless a host replaces it. Messages carry no newline.
using StatsDiagnosticSink = void (*)(std::string_view message);

// Replaces the sink for every statistics object of the process; nullptr restores standard
// error. Safe to call while other threads report.
void setStatsDiagnosticSink(StatsDiagnosticSink sink);

// Hands `message` to the sink.
void reportStatsDiagnostic(std::string_view message);

struct StatNode {
    int32_t* vector;  // dimension components, owned by the tree
    int32_t count;    // >= 1
    StatNode* smaller;
    StatNode* greater;
};

// Binary search tree of distinct vectors, ordered lexicographically on signed components.
class VectorTree {
public:
    VectorTree() = default;
    ~VectorTree() { Clear(); }
    VectorTree(const VectorTree&) = delete;
    VectorTree& operator=(const VectorTree&) = delete;

    // Frees every node; total and dimension are kept.
    void Clear();

    StatNode* root = nullptr;
    int32_t total = 0;      // vectors counted since the last Init
    int32_t dimension = 0;  // components of every vector in the tree

protected:
    // A node holding a copy of the dimension components of v; Clear releases both.
    StatNode* newNode(const int32_t* v, int32_t count);

    int32_t nodeCount = 0;  // nodes in the tree

private:
    // Nodes and their components live in pools that never move what they hold, so the tree's
    // links and the vectors handed out stay valid until Clear; freeing is dropping the pools.
    std::deque<StatNode> nodes_;
    std::vector<std::unique_ptr<int32_t[]>> componentChunks_;
    size_t chunkUsed_ = 0;      // components taken from the last chunk
    size_t chunkCapacity_ = 0;  // components the last chunk holds
};

// The probability of an item: count / total in double, rounded to single precision.
inline float itemProbability(int32_t count, int32_t total) {
    return static_cast<float>(static_cast<double>(count) / static_cast<double>(total));
}

struct StatItem {
    const int32_t* vector;  // itemDimension components, owned by the tree
    int32_t count;
    float probability;  // count / itemTotal
};

class StatTree : public VectorTree {
public:
    StatTree() = default;

    // Discards items and nodes; prepares to count vectors of n components.
    void Init(int32_t n);
    // Counts one occurrence of v (n components). Wrong n: "Bad vector dimension ! VD:%d" and
    // nullptr. Returns the node now holding v.
    StatNode* Add(int32_t n, const int32_t* v);
    // Counts `count` occurrences of v at once; same checks as Add, and a count below 1 is
    // refused (nullptr, nothing counted).
    StatNode* AddCount(int32_t n, const int32_t* v, int32_t count);
    // Rebuilds the ascending item table, probabilities and entropy; returns itemCount.
    int32_t Collect();

    // The collected items, ascending; nullptr while there are none. Valid until the next Init
    // or Collect.
    const StatItem* items = nullptr;
    int32_t itemDimension = 0;
    int32_t itemTotal = 0;
    float entropy = 0.0f;
    int32_t itemCount = 0;

private:
    void discardItems();

    std::vector<StatItem> itemStore_;
    std::vector<int32_t> itemVectors_;  // item i's vector is at i * itemDimension
};

struct VlcNode {
    VlcNode* smaller;
    VlcNode* greater;
    VlcEntry* entry;
};

// Huffman code for the distinct vectors of a collected StatTree, entries by rising length.
class VlcTable {
public:
    VlcTable() = default;
    ~VlcTable() { Free(); }
    VlcTable(const VlcTable&) = delete;
    VlcTable& operator=(const VlcTable&) = delete;

    // Two or more items: a Huffman code. One item: empty code of that dimension (0 bits).
    // No items: "Create" / "Source object is empty !" and the table is kept. Returns 0.
    int32_t Create(const StatTree& tree);
    // Indexes the entries by vector; a duplicate: "Load" / "Duplicate vectors !" and Free.
    // Replaces any previous index.
    int32_t Load();
    // Releases the entries and the index.
    void Free();
    // Frees the table and gives it n entries of `components` zero components each, with zero
    // length and code, for the caller to fill before Load.
    void Allocate(int32_t n, int32_t components);

    // The index root, the first of entryCount nodes the table owns; nullptr when not indexed.
    VlcNode* root = nullptr;
    // The entries the table owns; nullptr when it has none.
    VlcEntry* entries = nullptr;
    int32_t entryCount = 0;
    int32_t dimension = 0;

private:
    void balanceEqualLengths(std::vector<int32_t>& order) const;

    std::vector<VlcEntry> entryStore_;
    std::vector<int32_t> entryVectors_;  // entry i's vector is at i * dimension
    std::vector<VlcNode> nodes_;
};

// Gives e[0..n-1] Huffman lengths and codes for the probabilities p[0..n-1] (n >= 2);
// p is used as working storage. Entries end sorted by rising length.
void MakeHuffmanCode(int32_t n, float* p, VlcEntry* e);

// Fills the tree with one n-component vector per sample position of the n equally sized
// component pictures and collects it. Returns itemCount, or 0 with
// "Difrent component size !" when the sizes differ (the tree is then untouched).
// n below 1 gives 0 and leaves the tree untouched.
int32_t CountPictureVectors(StatTree& tree, int32_t n, const Picture* const* components);

// The values of one picture in a flat table: counts[k] samples of value low + k. A picture of
// values 0..255 gets the 256 bins of 0..255; any other one bin per value from its lowest to its
// highest (at most 65,536). An empty picture gets no bins.
struct ValueHistogram {
    int32_t low = 0;
    std::vector<int32_t> counts;
};
void countPictureValues(const Picture& picture, ValueHistogram& histogram);

// The code lengths MakeHuffmanCode gives n >= 2 distinct vectors with these counts (in
// ascending vector order, adding up to total), found without the code table: the same merges
// and the same ties, so length i is the length VlcTable::Create gives vector i. The storage is
// kept between builds.
class HuffmanLengths {
public:
    // Lengths of the n vectors, valid until the next build.
    const int32_t* build(int32_t n, const int32_t* counts, int32_t total);

private:
    std::vector<uint64_t> order_;     // leaves in list order, see leafKey
    std::vector<float> probability_;  // per node: leaves 0..n-1, then merged nodes
    std::vector<int32_t> parent_;     // per node
    std::vector<int32_t> lengths_;    // per node: its depth below the root
    std::vector<float> queueP_;       // merged nodes waiting, in creation order
    std::vector<int32_t> queueNode_;
};

// Σ code length × count over the distinct values of a picture, with the Huffman code
// VlcTable::Create builds from the picture's collected StatTree; a picture of one value costs
// 0, an empty one 0 with the diagnostic of Create.
class HuffmanBits {
public:
    // flat, or withTable under the reference switch.
    int32_t count(const Picture& picture);
    // A flat histogram and HuffmanLengths.
    int32_t flat(const Picture& picture);
    // The definition: one Add per sample, the code table, and the count of each entry's vector.
    int32_t withTable(const Picture& picture);
    // The same from a histogram already counted: counts[k] samples of value k, k < bins; equal
    // to flat() of any picture with these counts.
    int32_t fromCounts(const int32_t* counts, size_t bins);

private:
    // Σ length × count over counts_, the nonzero bins of `total` samples.
    int32_t bitsOfCounts(int32_t total);

    ValueHistogram histogram_;
    std::vector<int32_t> counts_;  // the histogram's nonzero bins in ascending value order
    HuffmanLengths lengths_;
    StatTree tree_;
    VlcTable table_;
};

}  // namespace tarnel
