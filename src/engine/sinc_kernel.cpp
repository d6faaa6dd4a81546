#include "engine/sinc_kernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/realtime_check.h"

namespace korbix {

namespace {

// Bands of ratios 1/8 wide above 1.0; at or below 1.0 the source's own band limit holds.
constexpr int kBands = static_cast<int>((SincKernel::kTopRatio - 1.0) * 8) + 1;
// Stop-band attenuation of about 90 dB.
constexpr double kKaiserBeta = 9.0;
// Of the Nyquist frequency at the band's fastest ratio: 20 kHz at 1.0, where the transition of
// 64 taps ends short of 22.05 kHz.
constexpr double kCutoff = 0.91;

double besselI0(double x) {
  double sum = 1.0;
  double term = 1.0;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
  }
  return sum;
}

double bandTopRatio(int band) {
  return 1.0 + band / 8.0;
}

// Table [band][phase][tap], kPhases + 1 phases so that the last interval has its right end.
struct Tables {
  std::vector<float> weights;

  Tables() : weights(static_cast<size_t>(kBands) * (SincKernel::kPhases + 1) * SincKernel::kTaps) {
    const double norm = besselI0(kKaiserBeta);
    for (int band = 0; band < kBands; ++band) {
      const double fc = 0.5 * kCutoff / bandTopRatio(band);  // cycles per input sample
      for (int phase = 0; phase <= SincKernel::kPhases; ++phase) {
        const double fraction = static_cast<double>(phase) / SincKernel::kPhases;
        float* w = at(band, phase);
        double sum = 0.0;
        std::array<double, SincKernel::kTaps> h{};
        for (int k = 0; k < SincKernel::kTaps; ++k) {
          const double t = static_cast<double>(k - SincKernel::kHalf + 1) - fraction;  // tap's distance
          const double x = 2.0 * fc * t;
          const double sinc = t == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
          const double r = t / SincKernel::kHalf;
          const double window = std::abs(r) >= 1.0 ? 0.0 : besselI0(kKaiserBeta * std::sqrt(1.0 - r * r)) / norm;
          h[k] = sinc * window;
          sum += h[k];
        }
        // Unity gain at 0 Hz in every phase: no ripple of level as the phase moves.
        for (int k = 0; k < SincKernel::kTaps; ++k) w[k] = static_cast<float>(h[k] / sum);
      }
    }
  }

  float* at(int band, int phase) {
    return &weights[(static_cast<size_t>(band) * (SincKernel::kPhases + 1) + phase) * SincKernel::kTaps];
  }
  const float* at(int band, int phase) const {
    return &weights[(static_cast<size_t>(band) * (SincKernel::kPhases + 1) + phase) * SincKernel::kTaps];
  }
};

const Tables& tables() {
  static const Tables built;
  return built;
}

}  // namespace

SincKernel::SincKernel() {
  rtCheckMayBlock("SincKernel::SincKernel");  // builds the tables on first use
  tables();
}

void SincKernel::taps(double fraction, double ratio, float* weights) const {
  const int band = std::clamp(static_cast<int>(std::ceil((ratio - 1.0) * 8.0 - 1e-9)), 0, kBands - 1);
  const double scaled = std::clamp(fraction, 0.0, 1.0) * kPhases;
  const int phase = std::min(static_cast<int>(scaled), kPhases - 1);
  const float between = static_cast<float>(scaled - phase);
  const float* a = tables().at(band, phase);
  const float* b = a + kTaps;
  for (int k = 0; k < kTaps; ++k) weights[k] = a[k] + between * (b[k] - a[k]);
}

}  // namespace korbix
