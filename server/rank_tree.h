// One board's standings in sort order, as an order-statistic B+tree: the leaves hold packed
// standings (about 64 each) chained left to right, the inner nodes hold each child's separator
// and its subtree count. The counts turn "how many sort before this one" and "the standing at
// place n" into one walk from the root, so every operation costs the logarithm of the board.
// Not thread-safe: MemoryRankIndex locks around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tonkerel::server {

struct RankStanding {
    int64_t accountId = 0;
    int64_t score = 0;
    int64_t order = 0;
};

// The board's order: the higher score first, then whoever reached it first (the lower order);
// the account id only settles exact duplicates so that every standing has one place.
inline bool sortsBefore(const RankStanding& a, const RankStanding& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.order != b.order) return a.order < b.order;
    return a.accountId < b.accountId;
}

inline bool sameStanding(const RankStanding& a, const RankStanding& b) {
    return a.accountId == b.accountId && a.score == b.score && a.order == b.order;
}

class RankTree {
public:
    RankTree();
    ~RankTree();
    RankTree(const RankTree&) = delete;
    RankTree& operator=(const RankTree&) = delete;

    // The standing must not be held already. Answers how many sort before it, found on the
    // way down, so that an apply needs no second walk for the new place.
    int64_t insert(const RankStanding& standing);
    // How many sorted before the standing taken out; -1 when it was not held.
    int64_t erase(const RankStanding& standing);
    // How many standings sort before this one (held or not).
    int64_t countBefore(const RankStanding& standing) const;
    // Appends up to `count` standings from 0-based place `first` on.
    void range(int64_t first, int64_t count, std::vector<RankStanding>& out) const;
    int64_t size() const { return size_; }

    // Replaces the content with standings already in board order, without duplicates,
    // building the leaves and then each level above them in one pass.
    void build(const std::vector<RankStanding>& sorted);
    void clear();
    // Bytes of every node the tree holds.
    size_t memoryBytes() const;

private:
    struct Node;
    struct Leaf;
    struct Inner;
    struct Split;

    Split insertInto(Node* node, const RankStanding& standing, int64_t& before);
    Split insertIntoLeaf(Leaf* leaf, const RankStanding& standing, int64_t& before);
    Split insertIntoInner(Inner* inner, const RankStanding& standing, int64_t& before);
    bool eraseFrom(Node* node, const RankStanding& standing, int64_t& before);
    void mendChild(Inner* parent, int index);
    void mendLeaves(Inner* parent, int index);
    void mendInners(Inner* parent, int index);
    void destroy(Node* node);

    Node* root_;
    int64_t size_ = 0;
    size_t leaves_ = 0;
    size_t inners_ = 0;
};

}  // namespace tonkerel::server
