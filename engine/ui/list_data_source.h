// What a recycling list view asks about its rows: how many there are, how tall each is (list
// units), and the view that shows one. cellView gets a cell that scrolled out, to fill for the
// row and hand back, or null when there is none to spare and a new one must be made; the view
// parents it under the list's content and places it. Rows of different looks (a notice row
// among song rows) name a kind, and only cells of that kind are offered back for reuse.
// Depends on nothing but a forward declaration.
#pragma once

namespace engine {

class GameObject;
class RecyclingListView;

class ListDataSource {
public:
    virtual ~ListDataSource() = default;

    virtual int numberOfCells(RecyclingListView& list) = 0;
    virtual float cellSize(RecyclingListView& list, int row) = 0;
    virtual GameObject* cellView(RecyclingListView& list, int row, GameObject* reused) = 0;
    virtual int cellKind(RecyclingListView& /*list*/, int /*row*/) { return 0; }
};

}  // namespace engine
