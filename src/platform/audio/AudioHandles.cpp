/*
 * Hands out integer handles for mixer sounds and for plain decoded buffers, kept in two tables
 * inside one function-local static. A handle packs a kind with an index, and lookups test the kind
 * first, so a handle of one kind finds nothing in the other table. Sounds are also registered with
 * the mixer, which has to drop them before their memory goes. A soft sound can be stored at once,
 * or reserved empty and completed later.
 */
#include "platform/audio/internal/AudioHandles.h"

#include <algorithm>
#include <unordered_map>

#include "platform/audio/internal/Mixer.h"
#include "platform/system/Handle.h"

namespace platform
{

namespace
{

struct Tables {
    std::unordered_map<int, std::unique_ptr<MixerSound>> sounds;
    std::unordered_map<int, std::shared_ptr<const AudioBuffer>> softSounds;
    // Indices only count up, even after a release, so a stale handle finds nothing instead of a
    // newer sound.
    int nextSound = 0;
    int nextSoftSound = 0;
};

Tables& tables()
{
    static Tables instance;
    return instance;
}

template <typename Map> auto* lookUp(Map& map, int handle, HandleKind kind)
{
    auto found = isHandleOf(handle, kind) ? map.find(handleIndex(handle)) : map.end();
    return found == map.end() ? nullptr : &found->second;
}

// Both tables count up to the same limit the handle layout allows.
bool indexAvailable(int next)
{
    return next < kHandleIndexMask;
}

} // namespace

int registerSound(std::shared_ptr<const AudioBuffer> buffer, int bufferNum)
{
    Tables& t = tables();
    if (!buffer || !indexAvailable(t.nextSound))
        return -1;
    auto sound = std::make_unique<MixerSound>();
    sound->buffer = std::move(buffer);
    sound->voices.resize(static_cast<std::size_t>(std::max(1, bufferNum)));
    // The unique_ptr keeps the object at one address, so the move into the map and later rehashes
    // do not disturb this reference.
    Mixer::instance().addSound(*sound);
    const int index = t.nextSound++;
    t.sounds.emplace(index, std::move(sound));
    return makeHandle(HandleKind::sound, index);
}

MixerSound* findSound(int handle)
{
    auto* entry = lookUp(tables().sounds, handle, HandleKind::sound);
    return entry ? entry->get() : nullptr;
}

bool releaseSound(int handle)
{
    MixerSound* sound = findSound(handle);
    if (!sound)
        return false;
    Mixer::instance().removeSound(*sound);
    tables().sounds.erase(handleIndex(handle));
    return true;
}

int registerSoftSound(std::shared_ptr<const AudioBuffer> buffer)
{
    Tables& t = tables();
    if (!buffer || !indexAvailable(t.nextSoftSound))
        return -1;
    const int index = t.nextSoftSound++;
    t.softSounds.emplace(index, std::move(buffer));
    return makeHandle(HandleKind::softSound, index);
}

int reserveSoftSound()
{
    Tables& t = tables();
    if (!indexAvailable(t.nextSoftSound))
        return -1;
    const int index = t.nextSoftSound++;
    // The null entry marks a reservation; findSoftSound reports it as not found until
    // completeSoftSound fills it.
    t.softSounds.emplace(index, nullptr);
    return makeHandle(HandleKind::softSound, index);
}

void completeSoftSound(int handle, std::shared_ptr<const AudioBuffer> buffer)
{
    auto* entry = lookUp(tables().softSounds, handle, HandleKind::softSound);
    if (!entry)
        return;
    if (buffer)
        *entry = std::move(buffer);
    else
        tables().softSounds.erase(handleIndex(handle));
}

const std::shared_ptr<const AudioBuffer>* findSoftSound(int handle)
{
    // Must precede the lookup, since completing a soft sound can fill or erase its entry.
    settleSoftSound(handle);
    auto* entry = lookUp(tables().softSounds, handle, HandleKind::softSound);
    return entry && *entry ? entry : nullptr;
}

bool releaseSoftSound(int handle)
{
    return findSoftSound(handle) && tables().softSounds.erase(handleIndex(handle)) == 1;
}

void releaseAllAudioHandles()
{
    Tables& t = tables();
    for (auto& [index, sound] : t.sounds)
        Mixer::instance().removeSound(*sound);
    t.sounds.clear();
    t.softSounds.clear();
}

} // namespace platform
