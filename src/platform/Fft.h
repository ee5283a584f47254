#pragma once

#include <vector>

namespace platform {

// Amplitudes |X(k)|, k < N/2, of N real samples (N a power of two, at least 4), by a radix-2 complex FFT
// of length N/2 over the even/odd sample pairs followed by the split that recovers the real
// transform. Twiddles and the bit-reversal order are computed once per size; a transform allocates
// nothing.
class RealFft {
public:
    explicit RealFft(int size);

    // The plan for `size` belonging to the calling thread, made on its first use.
    static RealFft& forSize(int size);

    int size() const { return size_; }
    // The N samples to transform; fill before magnitudes().
    float* input() { return input_.data(); }
    // Transforms the input and answers its N/2 unscaled amplitudes (valid until the next call).
    const float* magnitudes();

private:
    void transformHalf();

    int size_;
    int half_;
    std::vector<float> input_;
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
