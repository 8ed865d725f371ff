#include "server/rank_tree.h"

#include <algorithm>

namespace tonkerel::server {

namespace {

// Standings per leaf and children per inner node: a leaf is 1.5 kB, a few cache lines to search.
constexpr int kCapacity = 64;
// Below this a node borrows from or merges with a sibling, so nodes stay at least half full.
constexpr int kMinimum = kCapacity / 2;
// A bulk build leaves room in every node, so the first inserts after a rebuild don't split them
// all.
constexpr int kBuildFill = 56;

// Moves array[from, n) so that it starts at `to`, inside one array.
template <class T>
void moveTail(T* array, int from, int n, int to) {
    if (to < from)
        std::copy(array + from, array + n, array + to);
    else
        std::copy_backward(array + from, array + n, array + n + (to - from));
}

// The size of group `g` when `total` items are shared out evenly over `groups`.
size_t groupSize(size_t total, size_t groups, size_t g) {
    return total / groups + (g < total % groups ? 1 : 0);
}

}  // namespace

struct RankTree::Node {
    bool leaf = true;
    int n = 0;
};

struct RankTree::Leaf : Node {
    Leaf* next = nullptr;
    RankStanding items[kCapacity];
};

// lows[i] (i >= 1) separates child i-1 (all below it) from child i; lows[0] is only kept so
// that a node moved under another parent carries a usable separator.
struct RankTree::Inner : Node {
    int64_t counts[kCapacity];
    Node* children[kCapacity];
    RankStanding lows[kCapacity];
};

// What a node that split hands its parent: the new right sibling, its separator, its count.
struct RankTree::Split {
    Node* right = nullptr;
    RankStanding low;
    int64_t rightCount = 0;
};

namespace {

// The child of `inner` whose range holds `standing`.
template <class InnerNode>
int route(const InnerNode* inner, const RankStanding& standing) {
    const RankStanding* first = inner->lows + 1;
    return int(std::upper_bound(first, inner->lows + inner->n, standing, sortsBefore) - first);
}

template <class InnerNode>
int64_t sumCounts(const InnerNode* inner, int end) {
    int64_t sum = 0;
    for (int i = 0; i < end; ++i)
        sum += inner->counts[i];
    return sum;
}

}  // namespace

RankTree::RankTree() : root_(new Leaf), leaves_(1) {}

RankTree::~RankTree() {
    destroy(root_);
}

void RankTree::destroy(Node* node) {
    if (node->leaf) {
        delete static_cast<Leaf*>(node);
        return;
    }
    auto* inner = static_cast<Inner*>(node);
    for (int i = 0; i < inner->n; ++i)
        destroy(inner->children[i]);
    delete inner;
}

void RankTree::clear() {
    destroy(root_);
    root_ = new Leaf;
    size_ = 0;
    leaves_ = 1;
    inners_ = 0;
}

size_t RankTree::memoryBytes() const {
    return leaves_ * sizeof(Leaf) + inners_ * sizeof(Inner);
}

int64_t RankTree::insert(const RankStanding& standing) {
    int64_t before = 0;
    Split split = insertInto(root_, standing, before);
    ++size_;
    if (!split.right) return before;
    auto* top = new Inner;
    ++inners_;
    top->leaf = false;
    top->n = 2;
    top->children[0] = root_;
    top->children[1] = split.right;
    top->counts[0] = size_ - split.rightCount;
    top->counts[1] = split.rightCount;
    top->lows[0] =
        root_->leaf ? static_cast<Leaf*>(root_)->items[0] : static_cast<Inner*>(root_)->lows[0];
    top->lows[1] = split.low;
    root_ = top;
    return before;
}

RankTree::Split RankTree::insertInto(Node* node, const RankStanding& standing, int64_t& before) {
    return node->leaf ? insertIntoLeaf(static_cast<Leaf*>(node), standing, before)
                      : insertIntoInner(static_cast<Inner*>(node), standing, before);
}

RankTree::Split RankTree::insertIntoLeaf(Leaf* leaf, const RankStanding& standing,
                                         int64_t& before) {
    Split split;
    Leaf* target = leaf;
    if (leaf->n == kCapacity) {
        auto* right = new Leaf;
        ++leaves_;
        std::copy(leaf->items + kMinimum, leaf->items + kCapacity, right->items);
        right->n = kCapacity - kMinimum;
        leaf->n = kMinimum;
        right->next = leaf->next;
        leaf->next = right;
        if (!sortsBefore(standing, right->items[0])) {
            target = right;
            before += leaf->n;
        }
        split.right = right;
        split.low = right->items[0];
    }
    RankStanding* end = target->items + target->n;
    int pos = int(std::lower_bound(target->items, end, standing, sortsBefore) - target->items);
    moveTail(target->items, pos, target->n, pos + 1);
    target->items[pos] = standing;
    ++target->n;
    before += pos;
    if (split.right) split.rightCount = split.right->n;
    return split;
}

RankTree::Split RankTree::insertIntoInner(Inner* inner, const RankStanding& standing,
                                          int64_t& before) {
    int i = route(inner, standing);
    before += sumCounts(inner, i);
    Split child = insertInto(inner->children[i], standing, before);
    inner->counts[i] += 1;
    if (!child.right) return {};
    inner->counts[i] -= child.rightCount;

    // The new child goes right after the one that split; a full node splits first.
    Split split;
    Inner* target = inner;
    int pos = i + 1;
    if (inner->n == kCapacity) {
        auto* right = new Inner;
        ++inners_;
        right->leaf = false;
        std::copy(inner->children + kMinimum, inner->children + kCapacity, right->children);
        std::copy(inner->counts + kMinimum, inner->counts + kCapacity, right->counts);
        std::copy(inner->lows + kMinimum, inner->lows + kCapacity, right->lows);
        right->n = kCapacity - kMinimum;
        inner->n = kMinimum;
        if (pos > kMinimum) {
            target = right;
            pos -= kMinimum;
        }
        split.right = right;
        split.low = right->lows[0];
    }
    moveTail(target->children, pos, target->n, pos + 1);
    moveTail(target->counts, pos, target->n, pos + 1);
    moveTail(target->lows, pos, target->n, pos + 1);
    target->children[pos] = child.right;
    target->counts[pos] = child.rightCount;
    target->lows[pos] = child.low;
    ++target->n;
    if (split.right) split.rightCount = sumCounts(static_cast<Inner*>(split.right), split.right->n);
    return split;
}

int64_t RankTree::erase(const RankStanding& standing) {
    int64_t before = 0;
    if (!eraseFrom(root_, standing, before)) return -1;
    --size_;
    if (!root_->leaf && root_->n == 1) {
        auto* top = static_cast<Inner*>(root_);
        root_ = top->children[0];
        delete top;
        --inners_;
    }
    return before;
}

bool RankTree::eraseFrom(Node* node, const RankStanding& standing, int64_t& before) {
    if (node->leaf) {
        auto* leaf = static_cast<Leaf*>(node);
        RankStanding* end = leaf->items + leaf->n;
        RankStanding* found = std::lower_bound(leaf->items, end, standing, sortsBefore);
        if (found == end || !sameStanding(*found, standing)) return false;
        before += found - leaf->items;
        std::copy(found + 1, end, found);
        --leaf->n;
        return true;
    }
    auto* inner = static_cast<Inner*>(node);
    int i = route(inner, standing);
    before += sumCounts(inner, i);
    if (!eraseFrom(inner->children[i], standing, before)) return false;
    inner->counts[i] -= 1;
    if (inner->children[i]->n < kMinimum && inner->n > 1) mendChild(inner, i);
    return true;
}

// Child `index` ran low: it merges with a sibling when both fit in one node, otherwise the
// two share their items evenly.
void RankTree::mendChild(Inner* parent, int index) {
    int left = index + 1 < parent->n ? index : index - 1;
    if (parent->children[left]->leaf)
        mendLeaves(parent, left);
    else
        mendInners(parent, left);
}

void RankTree::mendLeaves(Inner* parent, int l) {
    auto* a = static_cast<Leaf*>(parent->children[l]);
    auto* b = static_cast<Leaf*>(parent->children[l + 1]);
    if (a->n + b->n <= kCapacity) {
        std::copy(b->items, b->items + b->n, a->items + a->n);
        a->n += b->n;
        a->next = b->next;
        parent->counts[l] += parent->counts[l + 1];
        delete b;
        --leaves_;
        moveTail(parent->children, l + 2, parent->n, l + 1);
        moveTail(parent->counts, l + 2, parent->n, l + 1);
        moveTail(parent->lows, l + 2, parent->n, l + 1);
        --parent->n;
        return;
    }
    int toA = (b->n - a->n) / 2;  // negative: items go from a to b
    if (toA > 0) {
        std::copy(b->items, b->items + toA, a->items + a->n);
        moveTail(b->items, toA, b->n, 0);
    } else {
        int toB = -toA;
        moveTail(b->items, 0, b->n, toB);
        std::copy(a->items + a->n - toB, a->items + a->n, b->items);
    }
    a->n += toA;
    b->n -= toA;
    parent->counts[l] = a->n;
    parent->counts[l + 1] = b->n;
    parent->lows[l + 1] = b->items[0];
}

void RankTree::mendInners(Inner* parent, int l) {
    auto* a = static_cast<Inner*>(parent->children[l]);
    auto* b = static_cast<Inner*>(parent->children[l + 1]);
    // b's first child comes under the parent's separator wherever it goes.
    b->lows[0] = parent->lows[l + 1];
    if (a->n + b->n <= kCapacity) {
        std::copy(b->children, b->children + b->n, a->children + a->n);
        std::copy(b->counts, b->counts + b->n, a->counts + a->n);
        std::copy(b->lows, b->lows + b->n, a->lows + a->n);
        a->n += b->n;
        parent->counts[l] += parent->counts[l + 1];
        delete b;
        --inners_;
        moveTail(parent->children, l + 2, parent->n, l + 1);
        moveTail(parent->counts, l + 2, parent->n, l + 1);
        moveTail(parent->lows, l + 2, parent->n, l + 1);
        --parent->n;
        return;
    }
    int toA = (b->n - a->n) / 2;
    if (toA > 0) {
        std::copy(b->children, b->children + toA, a->children + a->n);
        std::copy(b->counts, b->counts + toA, a->counts + a->n);
        std::copy(b->lows, b->lows + toA, a->lows + a->n);
        moveTail(b->children, toA, b->n, 0);
        moveTail(b->counts, toA, b->n, 0);
        moveTail(b->lows, toA, b->n, 0);
    } else {
        int toB = -toA;
        moveTail(b->children, 0, b->n, toB);
        moveTail(b->counts, 0, b->n, toB);
        moveTail(b->lows, 0, b->n, toB);
        std::copy(a->children + a->n - toB, a->children + a->n, b->children);
        std::copy(a->counts + a->n - toB, a->counts + a->n, b->counts);
        std::copy(a->lows + a->n - toB, a->lows + a->n, b->lows);
    }
    a->n += toA;
    b->n -= toA;
    parent->counts[l] = sumCounts(a, a->n);
    parent->counts[l + 1] = sumCounts(b, b->n);
    parent->lows[l + 1] = b->lows[0];
}

int64_t RankTree::countBefore(const RankStanding& standing) const {
    int64_t before = 0;
    const Node* node = root_;
    while (!node->leaf) {
        auto* inner = static_cast<const Inner*>(node);
        int i = route(inner, standing);
        before += sumCounts(inner, i);
        node = inner->children[i];
    }
    auto* leaf = static_cast<const Leaf*>(node);
    return before + (std::lower_bound(leaf->items, leaf->items + leaf->n, standing, sortsBefore) -
                     leaf->items);
}

void RankTree::range(int64_t first, int64_t count, std::vector<RankStanding>& out) const {
    if (first < 0) {
        count += first;
        first = 0;
    }
    if (count <= 0 || first >= size_) return;
    const Node* node = root_;
    int64_t pos = first;
    while (!node->leaf) {
        auto* inner = static_cast<const Inner*>(node);
        int i = 0;
        while (pos >= inner->counts[i])
            pos -= inner->counts[i++];
        node = inner->children[i];
    }
    for (auto* leaf = static_cast<const Leaf*>(node); leaf && count > 0; leaf = leaf->next) {
        for (; pos < leaf->n && count > 0; ++pos, --count)
            out.push_back(leaf->items[pos]);
        pos = 0;
    }
}

void RankTree::build(const std::vector<RankStanding>& sorted) {
    clear();
    if (sorted.empty()) return;
    delete static_cast<Leaf*>(root_);
    leaves_ = 0;

    std::vector<Node*> level;
    size_t groups = (sorted.size() + kBuildFill - 1) / kBuildFill;
    level.reserve(groups);
    Leaf* previous = nullptr;
    for (size_t g = 0, at = 0; g < groups; ++g) {
        auto* leaf = new Leaf;
        leaf->n = int(groupSize(sorted.size(), groups, g));
        std::copy(sorted.begin() + at, sorted.begin() + at + leaf->n, leaf->items);
        at += leaf->n;
        if (previous) previous->next = leaf;
        previous = leaf;
        level.push_back(leaf);
    }
    leaves_ = groups;

    while (level.size() > 1) {
        std::vector<Node*> above;
        groups = (level.size() + kBuildFill - 1) / kBuildFill;
        above.reserve(groups);
        for (size_t g = 0, at = 0; g < groups; ++g) {
            auto* inner = new Inner;
            inner->leaf = false;
            inner->n = int(groupSize(level.size(), groups, g));
            for (int i = 0; i < inner->n; ++i) {
                Node* child = level[at++];
                inner->children[i] = child;
                if (child->leaf) {
                    auto* leaf = static_cast<Leaf*>(child);
                    inner->counts[i] = leaf->n;
                    inner->lows[i] = leaf->items[0];
                } else {
                    auto* below = static_cast<Inner*>(child);
                    inner->counts[i] = sumCounts(below, below->n);
                    inner->lows[i] = below->lows[0];
                }
            }
            above.push_back(inner);
        }
        inners_ += groups;
        level = std::move(above);
    }
    root_ = level[0];
    size_ = int64_t(sorted.size());
}

}  // namespace tonkerel::server
