#pragma once

#include "scene/select/WheelOrder.h"

#include <string>
#include <string_view>
#include <vector>

class NewMusic;

// The songs the wheel turns through, in their places from 0: the library in the order in force, narrowed to
// those a search finds. A search that finds nothing leaves the places as they were.
class WheelList
{
  public:
    // Takes the library in again after it changed (or for the first time): its songs in the order, the
    // search in force applied to them.
    void rebuild(NewMusic& music);
    // Shows the songs in another order, the search in force kept.
    void setOrder(WheelOrder chosen, NewMusic& music);
    WheelOrder order() const { return order_; }

    // Narrows the places to the songs whose folded name or path below its song folder holds every word of
    // `query` (all songs for a query of no words). Answers how many songs it finds; with none the places stay
    // as they were.
    int search(std::string_view query);
    // The query whose songs the places show (the last one that found any).
    const std::string& query() const { return query_; }

    int size() const { return static_cast<int>(shown_.size()); }
    // The song number at a place, wrapped around the ends (0 with no song).
    int songAt(int place) const;
    // The place of a song number; -1 when it is not shown.
    int placeOf(int song) const;
    const std::vector<int>& songs() const { return shown_; }
    // The first letter of the name of the song at a place, folded: what letter jumps go by.
    std::string_view initialAt(int place) const;

  private:
    // The songs shown for query_ in the order; all of them when it finds none.
    void narrow();

    WheelOrder order_ = WheelOrder::name;
    std::string query_;
    // Every song number in the order.
    std::vector<int> ordered_;
    // Per song number: its name and path folded (see SearchFold), what a search looks in.
    std::vector<std::string> folded_;
    std::vector<int> shown_;
};
