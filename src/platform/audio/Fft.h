#pragma once

#include <cstdint>
#include <vector>

namespace platform
{

// The builds of the transform: one for any processor and, on x86-64, one for processors with AVX2.
// They give the same bits for the same samples.
enum class FftKernel { Generic, Avx2 };

// Amplitudes |X(k)|, k < N/2, of N real samples (N a power of two, at least 8), by a complex FFT of
// length N/2 over the even/odd sample pairs followed by the split that recovers the real transform.
// The complex FFT runs by decimation in frequency (radix-4 stages, a radix-2 one where the count of
// bits asks for it, and a last stage of eight points inside the vector lanes), so the samples go in in
// their own order and the bit reversal is paid once, when the amplitudes are written out. Twiddles
// and the output order are computed once per size; a transform allocates nothing.
class RealFft
{
  public:
    explicit RealFft(int size);

    // The plan for `size` belonging to the calling thread, made on its first use.
    static RealFft& forSize(int size);

    int size() const { return size_; }
    // Transforms N frames of interleaved 16-bit stereo, scaled to -1..1: one channel (0 or 1) or, for
    // channel -1, the two averaged. Answers the N/2 unscaled amplitudes (valid until the next call).
    const float* magnitudes(const std::int16_t* stereoFrames, int channel);
    // The same through a chosen build of the transform, one this processor runs.
    const float* magnitudes(const std::int16_t* stereoFrames, int channel, FftKernel kernel);

    // Whether this processor runs `kernel`.
    static bool runs(FftKernel kernel);
    // The fastest kernel this processor runs, which magnitudes uses; chosen once.
    static FftKernel chosenKernel();

  private:
    void transformDirectly(const std::int16_t* stereoFrames, int channel);

    int size_;
    int half_;
    std::vector<float> amplitudes_;
    std::vector<float> re_;
    std::vector<float> im_;
    // Twiddles of the radix-2 and radix-4 stages, stage after stage (see the constructor).
    std::vector<float> stageTwiddles_;
    // For each position of the complex transform's bit-reversed output: its frequency k, and the split's
    // e^(-2 pi i k / N).
    std::vector<int> frequencyAt_;
    std::vector<float> splitCos_;
    std::vector<float> splitSin_;
    FftKernel kernel_;
};

} // namespace platform
