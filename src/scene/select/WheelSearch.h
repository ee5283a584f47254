#pragma once

#include <string>

// The search line over the song wheel: what the player types (SDL text input on the keyboard; on the pad,
// a letter picked with left and right and added with X), the count of songs it finds, and how it closes.
class WheelSearch
{
  public:
    // What a frame of the open line did.
    enum class Outcome {
        // Nothing the wheel must follow.
        none,
        // The text changed: search again.
        changed,
        // Enter (pad: decide): the search stays and the line closes.
        kept,
        // Esc (pad: escape): the search is undone and the line closes.
        cleared,
    };

    // Opens the line with the text of the search in force, taking text from the keyboard.
    void open(const std::string& query);
    bool isOpen() const { return open_; }
    // Reads this frame's typing and keys; call once a frame while the line is open.
    Outcome update();
    const std::string& text() const { return text_; }

    // The line with the text and, for a search that found songs, how many of all (`found` of `total`);
    // with found 0 it says that nothing was found.
    void draw(int found, int total) const;

  private:
    void close();

    bool open_ = false;
    std::string text_;
    // The letter the pad would add, as an index into the picker's letters.
    std::size_t picked_ = 0;
};
