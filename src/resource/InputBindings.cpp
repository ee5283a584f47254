/*
 * Holds the binding table that links logical buttons to keys and joypad bits, and settles
 * conflicts when a player rebinds one. Keys and bits go through the same resolver: padTable turns
 * the bits into one-entry lists and padBitsOf turns the result back. rebound replays the current
 * bindings as choices, adds the new one last and hands them to resolveBindings, which first lets
 * later choices displace earlier ones and then fills the displaced buttons from the defaults.
 */
#include "resource/InputBindings.h"

#include "platform/input/Input.h"

#include <algorithm>
#include <optional>

InputBindings InputBindings::defaults()
{
    InputBindings bindings;
    // Rows stand in PadButton order, because lookups cast the button straight to an index;
    // reordering either side alone would move keys to other buttons.
    bindings.keys = {{{platform::KEY_INPUT_LEFT},
                      {platform::KEY_INPUT_UP},
                      {platform::KEY_INPUT_RIGHT},
                      {platform::KEY_INPUT_DOWN},
                      {platform::KEY_INPUT_Z, platform::KEY_INPUT_RETURN},
                      {platform::KEY_INPUT_X},
                      {platform::KEY_INPUT_LSHIFT},
                      {platform::KEY_INPUT_ESCAPE},
                      {platform::KEY_INPUT_LCONTROL, platform::KEY_INPUT_C}}};
    // The same button order: left reads bit 1, up bit 3, right bit 2, down bit 0.
    bindings.padBits = {1, 3, 2, 0, 5, 4, 11, 12, 8};
    return bindings;
}

int InputBindings::spareOptionsBit() const
{
    constexpr int kXBit = 6;
    return std::find(padBits.begin(), padBits.end(), kXBit) == padBits.end() ? kXBit : -1;
}

bool InputBindings::keyTaken(int key, std::span<const PadButton> buttons) const
{
    return std::any_of(buttons.begin(), buttons.end(), [&](PadButton button) {
        const auto& held = keys[static_cast<std::size_t>(button)];
        return std::find(held.begin(), held.end(), key) != held.end();
    });
}

bool InputBindings::bitTaken(int bit, std::span<const PadButton> buttons) const
{
    return std::any_of(buttons.begin(), buttons.end(),
                       [&](PadButton button) { return padBits[static_cast<std::size_t>(button)] == bit; });
}

std::string inputNames(const std::vector<int>& inputs, bool pad)
{
    std::string text;
    for (int input : inputs)
        text +=
            (text.empty() ? "" : ", ") + (pad ? platform::PadBitName(input) : platform::KeyCodeName(input));
    return text;
}

// Works in two passes, explicit choices first, so a default is handed out only once it is known
// which inputs the player claimed. With left bound to the Up key, up finds its only default taken
// and receives the Left key that left gave up.
BindingTable resolveBindings(const BindingTable& defaults, const std::vector<ChosenBinding>& chosen,
                             std::vector<std::pair<PadButton, PadButton>>* reverted)
{
    // An unset entry means the button falls back to defaults; a set but empty list is a choice too
    // and leaves the button without inputs.
    std::array<std::optional<std::vector<int>>, kPadButtonCount> explicitInputs;
    for (const ChosenBinding& choice : chosen) {
        const auto index = static_cast<std::size_t>(choice.button);
        for (std::size_t other = 0; other < explicitInputs.size(); ++other) {
            if (other == index || !explicitInputs[other])
                continue;
            const auto& taken = *explicitInputs[other];
            const bool clash = std::any_of(choice.inputs.begin(), choice.inputs.end(), [&](int input) {
                return std::find(taken.begin(), taken.end(), input) != taken.end();
            });
            if (clash) {
                // One shared input drops the earlier button's whole list, even the inputs that did
                // not clash. The pair stays in reverted even if that button is chosen again later.
                explicitInputs[other].reset();
                if (reverted)
                    reverted->emplace_back(static_cast<PadButton>(other), choice.button);
            }
        }
        // Clashing lists are gone by now, so no two explicit lists share an input and ownerOf can
        // stop at its first match.
        explicitInputs[index] = choice.inputs;
    }

    // The button whose explicit inputs hold this input, if any.
    const auto ownerOf = [&](int input) -> int {
        for (std::size_t button = 0; button < explicitInputs.size(); ++button) {
            const auto& inputs = explicitInputs[button];
            if (inputs && std::find(inputs->begin(), inputs->end(), input) != inputs->end())
                return static_cast<int>(button);
        }
        return -1;
    };
    BindingTable resolved;
    // A button's defaults that no explicit binding holds and no button before it was given.
    const auto freeDefaults = [&](std::size_t button, std::size_t before) {
        std::vector<int> inputs;
        for (int input : defaults[button]) {
            const bool given =
                std::any_of(resolved.begin(), resolved.begin() + static_cast<std::ptrdiff_t>(before),
                            [&](const std::vector<int>& held) {
                                return std::find(held.begin(), held.end(), input) != held.end();
                            });
            // The second test matters when one choice displaces two buttons: the taker's defaults
            // go to the lower-numbered one and are not handed out twice.
            if (ownerOf(input) < 0 && !given)
                inputs.push_back(input);
        }
        return inputs;
    };

    for (std::size_t button = 0; button < resolved.size(); ++button) {
        if (explicitInputs[button]) {
            resolved[button] = *explicitInputs[button];
            continue;
        }
        resolved[button] = freeDefaults(button, button);
        // Every default taken: the button takes the defaults the taker gave up, as in a swap.
        if (resolved[button].empty() && !defaults[button].empty()) {
            // The first default alone decides whose defaults to try. A negative result means no
            // explicit choice holds it, and the button stays empty.
            const int taker = ownerOf(defaults[button].front());
            if (taker >= 0)
                resolved[button] = freeDefaults(static_cast<std::size_t>(taker), button);
        }
    }
    return resolved;
}

BindingTable padTable(const std::array<int, kPadButtonCount>& bits)
{
    BindingTable table;
    for (std::size_t button = 0; button < table.size(); ++button)
        table[button] = {bits[button]};
    return table;
}

std::array<int, kPadButtonCount> padBitsOf(const BindingTable& table)
{
    const auto defaults = InputBindings::defaults().padBits;
    std::array<int, kPadButtonCount> bits{};
    // A pad button reads a single bit, so only the first input of a list survives.
    for (std::size_t button = 0; button < table.size(); ++button)
        bits[button] = table[button].empty() ? defaults[button] : table[button].front();
    return bits;
}

InputBindings InputBindings::rebound(PadButton button, int input, bool pad,
                                     std::vector<PadButton>* reverted) const
{
    // Every button's inputs as the player's choices, then the new one last: it wins every clash.
    const BindingTable current = pad ? padTable(padBits) : keys;
    std::vector<ChosenBinding> chosen;
    for (std::size_t other = 0; other < current.size(); ++other)
        chosen.push_back({static_cast<PadButton>(other), current[other]});
    // The button's own earlier entry is replaced without counting as a clash. Binding x to Z
    // evicts decide's Z and Enter; decide then gets Enter back from its defaults, as Z is now
    // held.
    chosen.push_back({button, {input}});
    const InputBindings initial = defaults();
    std::vector<std::pair<PadButton, PadButton>> pairs;
    const BindingTable resolved =
        resolveBindings(pad ? padTable(initial.padBits) : initial.keys, chosen, &pairs);
    // Starting from a copy leaves the other device's bindings as they were.
    InputBindings result = *this;
    if (pad)
        result.padBits = padBitsOf(resolved);
    else
        result.keys = resolved;
    // Appends without clearing the caller's list; a null pointer ends the loop at once.
    for (std::size_t i = 0; reverted && i < pairs.size(); ++i)
        reverted->push_back(pairs[i].first);
    return result;
}
