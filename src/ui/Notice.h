#pragma once

#include <string>
#include <utility>

// A short line shown for a moment under a menu: a binding given back, a folder refused, a file not saved.
class Notice
{
  public:
    // Three seconds: long enough to read a line twice.
    static constexpr int kFrames = 180;

    void show(std::string line)
    {
        text_ = std::move(line);
        frames_ = kFrames;
    }
    // One frame passes; the line goes when its time is up.
    void tick()
    {
        if (frames_ > 0 && --frames_ == 0)
            text_.clear();
    }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
    int frames_ = 0;
};
