#pragma once

namespace korbix {

/// The interpolation filter of a voice that reads its disc at another speed without keeping the key
/// (a plain resample: the pitch moves with the speed). A Kaiser-windowed sinc of kTaps taps, kept as
/// tables of kPhases sub-sample phases between which it interpolates linearly; one table per band of
/// ratios, its cut-off below the new Nyquist frequency of the fastest ratio of the band, so that
/// reading faster does not fold the top of the spectrum back into the audible band.
///
/// Thread-safety: the tables are built once, by the first SincKernel made (outside the render
/// callback), and only read after; taps() is real-time safe.
class SincKernel {
 public:
  /// Taps on either side of the interpolated position: x[i - kHalf + 1] .. x[i + kHalf].
  static constexpr int kHalf = 32;
  static constexpr int kTaps = 2 * kHalf;
  static constexpr int kPhases = 256;
  /// Ratios up to this have a table of their own band; faster ones share the last.
  static constexpr double kTopRatio = 2.0;

  SincKernel();

  /// The kTaps weights, for the sample between x[i] and x[i + 1] at `fraction` (0 to 1) of the way,
  /// read at `ratio`: weight k goes with x[i - kHalf + 1 + k].
  void taps(double fraction, double ratio, float* weights) const;
};

}  // namespace korbix
