#pragma once

#include <map>
#include <string>

// Named integers handed from one scene to the next.
class Parameter
{
  public:
    virtual ~Parameter() = default;

    // Stores value under key, replacing an earlier value.
    void set(const std::string& key, int value);
    // The value under key; -1 when the key was never set.
    int get(const std::string& key) const;

  private:
    // Keys compare byte-wise, so "stage" and "Stage" are different keys.
    std::map<std::string, int> values;
};
