/*
 * Decides when a spectrum band fires and keeps its threshold, a rise length in frames, in step
 * with the song. triggers compares rise counts with the threshold, rebuildStale turns captured
 * peaks into new thresholds, and adapt shifts them by recent firing. A threshold that adapt brings
 * down to 0 silences its band until rebuildStale has replaced it.
 */
#include "analysis/BandTrigger.h"

#include <algorithm>
#include <cstdint>

namespace
{

// The threshold control: a window of danmaku steps, and how many firing steps within one escalate.
constexpr int kWindowSteps = 30;
constexpr int kEscalationHits = 3;
constexpr int kEscalationStep = 5;

} // namespace

namespace bandtrigger
{

bool triggers(int band, int threshold, const SoundWave& wave)
{
    if (threshold <= 0)
        return false;
    const auto first = wave.riseCount.begin() + band::firstBin(band);
    const auto last = first + band::kWidth;
    // Equality, not "at least": a run counting 1, 2, 3, 4 matches a threshold of 3 in one frame
    // only.
    return std::find(first, last, threshold) != last;
}

void rebuildStale(std::array<int, band::kCount>& threshold, SoundWave& wave)
{
    for (int j = 0; j < band::kCount; ++j) {
        if (threshold[j] > 0)
            continue;
        const int first = band::firstBin(j);
        const auto tracking = wave.tracking.begin() + first;
        if (std::any_of(tracking, tracking + band::kWidth, [](std::uint8_t flag) { return flag != 0; })) {
            // Still stale, so the band stays silent and is checked again on the next call.
            threshold[j] = -1;
            continue;
        }
        const auto peaks = wave.peakRise.begin() + first;
        threshold[j] = *std::max_element(peaks, peaks + band::kWidth);
        std::fill_n(wave.restartRequest.begin() + first, band::kWidth, std::uint8_t{1});
    }
}

void adapt(std::array<int, band::kCount>& threshold, std::array<int, band::kCount>& hitCount, int count,
           const std::array<bool, band::kCount>& fired)
{
    for (int j = 0; j < band::kCount; ++j) {
        if (fired[j])
            ++hitCount[j];
    }
    // Step 0 closes a window too. Closing clears the counts before the escalation check, so a
    // fourth hit on a closing step adds 1, not 5.
    if (count % kWindowSteps == 0) {
        for (int j = 0; j < band::kCount; ++j) {
            threshold[j] += hitCount[j] > 0 ? 1 : -1;
            hitCount[j] = 0;
        }
    }
    for (int j = 0; j < band::kCount; ++j) {
        if (hitCount[j] > kEscalationHits) {
            threshold[j] += kEscalationStep;
            hitCount[j] = 0;
        }
    }
}

} // namespace bandtrigger
