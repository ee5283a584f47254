/*
 * Threads the bodies' own nodes into one circular list per grid cell.
 */
#include "object/CellList.h"

#include <cassert>

CellList::CellList() : heads(std::make_unique<Cell[]>(kCellCount)) {}

CellList::~CellList()
{
    for (int i = 0; i < kCellCount; ++i) {
        Cell& listHead = heads[i];
        // Each unlink brings the next node up behind the head, until the head points to itself.
        while (listHead.isLinked())
            listHead.next->unlink();
    }
}

void CellList::append(Cell& node)
{
    assert(node.index >= 0 && node.index < kCellCount);
    Cell& listHead = heads[node.index];
    // Reads the old back node first, because listHead.prev is overwritten below.
    node.prev = listHead.prev;
    node.next = &listHead;
    listHead.prev = &node;
    node.prev->next = &node;
}
