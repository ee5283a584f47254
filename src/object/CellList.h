#pragma once

#include <memory>

#include "object/Cell.h"

// A collision grid: a linear quadtree of levels 0 to 4 over x 40..1240 and y 40..920, one list head per cell,
// stored level after level (the cell of level L with Morton number m is at (4^L - 1) / 3 + m).
class CellList
{
  public:
    static constexpr int kCellCount = 341;

    CellList();
    CellList(const CellList&) = delete;
    CellList& operator=(const CellList&) = delete;
    // Detaches the nodes still registered, so that a body outliving the grid does not unlink through freed
    // heads.
    virtual ~CellList();

    // The head of cell index's list.
    Cell& head(int index) { return heads[index]; }
    // Appends a node (already unlinked, with its index computed) at the back of its cell's list.
    void append(Cell& node);

  private:
    std::unique_ptr<Cell[]> heads;
};
