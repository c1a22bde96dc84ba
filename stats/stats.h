// Statistics and bit estimation: counting integer vectors with their empirical entropy,
// Huffman code tables built from the counts, and the histograms of pictures.
//
// Invalid input is reported as a short text on standard error (no line end) and the operation
// returns a neutral value.
#pragma once

#include <cstdint>

#include "picture/picture.h"

namespace tarnel {

struct StatNode {
    int32_t* vector;   // dimension components, owned
    int32_t count;     // >= 1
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
};

struct StatItem {
    int32_t* vector;    // itemDimension components, owned by the tree
    int32_t count;
    float probability;  // count / itemTotal
};

class StatTree : public VectorTree {
public:
    StatTree() = default;
    ~StatTree();

    // Discards items and nodes; prepares to count vectors of n components.
    void Init(int32_t n);
    // Counts one occurrence of v (n components). Wrong n: "Bad vector dimension ! VD:%d" and
    // nullptr. Returns the node now holding v.
    StatNode* Add(int32_t n, const int32_t* v);
    // Counts `count` occurrences of v at once (count >= 1); same checks as Add.
    StatNode* AddCount(int32_t n, const int32_t* v, int32_t count);
    // Rebuilds the ascending item table, probabilities and entropy; returns itemCount.
    int32_t Collect();

    StatItem* items = nullptr;
    int32_t itemDimension = 0;
    int32_t itemTotal = 0;
    float entropy = 0.0f;
    int32_t itemCount = 0;

private:
    void discardItems();
};

struct VlcEntry {
    int32_t* vector;  // dimension components, owned by the table
    int32_t length;   // code length in bits
    int32_t code;     // code word in the low `length` bits, first bit sent is the highest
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
    int32_t Load();
    void Free();

    VlcNode* root = nullptr;
    VlcEntry* entries = nullptr;
    int32_t entryCount = 0;
    int32_t dimension = 0;
};

// Gives e[0..n-1] Huffman lengths and codes for the probabilities p[0..n-1] (n >= 2);
// p is used as working storage. Entries end sorted by rising length.
void MakeHuffmanCode(int32_t n, float* p, VlcEntry* e);

// Fills the tree with one n-component vector per sample position of the n equally sized
// component pictures and collects it. Returns itemCount, or 0 with
// "Difrent component size !" when the sizes differ (the tree is then untouched).
int32_t CountPictureVectors(StatTree& tree, int32_t n, const Picture* const* components);

}  // namespace tarnel
