#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A headless input script (format in Input.h): the keys and joypad inputs held in each frame.
namespace platform
{

class InputScript
{
  public:
    // Parses the script; nullopt for a malformed line, described in *error (line number and reason).
    static std::optional<InputScript> parse(std::string_view text, std::string* error);

    // Sets byte k of the 256-byte keyState for each key k held in the frame, clears the others.
    void keysAt(int frame, char* keyState) const;
    // The joypad word held in the frame.
    int padAt(int frame) const;
    // True when any frame holds a joypad input: the run plays as with a pad connected.
    bool usesPad() const;
    // True when the frame names FOCUS_LOST.
    bool focusLostAt(int frame) const;
    // The text the frame's TEXT: words type, in the order the script gives them.
    std::string textAt(int frame) const;

  private:
    // One line: frames first..last hold these keys and this joypad word.
    struct Range {
        int first = 0;
        int last = 0;
        std::vector<int> keys;
        int padWord = 0;
        bool focusLost = false;
        std::string text;
    };
    std::vector<Range> ranges;
};

} // namespace platform
