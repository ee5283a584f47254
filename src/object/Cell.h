#pragma once

class Mover;

// A node of a collision grid: a list head of the grid, or the one node a collision body owns. Nodes of one
// grid cell form a circular doubly linked list through the cell's head; a head or a free node points to
// itself.
class Cell
{
  public:
    Cell() = default;
    explicit Cell(Mover* owner);
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;
    virtual ~Cell();

    // Takes this node out of its list (a node in no list stays as it is) and leaves it pointing to itself.
    void unlink();
    // Sets level, morton and index from the box around an integer position (half the radius on each side).
    void place(int x, int y, float radius);
    bool isLinked() const { return next != this; }

    // Quadtree level 0..4 of the body's box; -1 in a list head.
    int level = -1;
    // Morton number within that level; -1 in a list head.
    int morton = -1;
    // Index in the grid's array (level offset + Morton number); -1 in a list head.
    int index = -1;
    // The body this node belongs to; none in a list head.
    Mover* owner = nullptr;
    Cell* next = this;
    Cell* prev = this;
};
