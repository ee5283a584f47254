#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Amplitudes |X(k)|, k < N/2, of N real samples (N a power of two, at least 8), by a radix-2 complex FFT
// of length N/2 over the even/odd sample pairs followed by the split that recovers the real
// transform. Twiddles and the bit-reversal order are computed once per size; a transform allocates
// nothing.
class RealFft {
  public:
    explicit RealFft(int size);

    // The plan for `size` belonging to the calling thread, made on its first use.
    static RealFft& forSize(int size);

    int size() const { return size_; }
    // Transforms N frames of interleaved 16-bit stereo, scaled to -1..1: one channel (0 or 1) or, for
    // channel -1, the two averaged. Answers the N/2 unscaled amplitudes (valid until the next call).
    const float* magnitudes(const std::int16_t* stereoFrames, int channel);

  private:
    void loadBitReversed(const std::int16_t* stereoFrames, int channel);
    void transformHalf();
    void splitIntoAmplitudes();

    int size_;
    int half_;
    std::vector<float> amplitudes_;
    std::vector<float> re_;
    std::vector<float> im_;
    std::vector<int> bitReversed_;
    // Butterfly twiddles e^(-2 pi i j / len) of every stage, stage after stage (len/2 entries each).
    std::vector<float> stageCos_;
    std::vector<float> stageSin_;
    // e^(-2 pi i k / N) for the split, k < N/2.
    std::vector<float> splitCos_;
    std::vector<float> splitSin_;
};

} // namespace platform
