/*
 * Builds the WAV header in memory, then streams it and the samples out, giving little-endian bytes
 * on any machine.
 */
#include "demo/demo_wav_writer.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace korbix {

namespace {

// Low byte first, bits above 16 dropped: 44100 (0xAC44) goes out as 44 AC.
void put16(std::string& out, uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string& out, uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

}  // namespace

void writeWavFile(const std::string& path, const std::vector<int16_t>& samples, int sampleRate,
                  int channels) {
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string bytes;
  bytes.reserve(44);
  bytes += "RIFF";
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes, plus the data.
  put32(bytes, 36 + dataBytes);
  bytes += "WAVEfmt ";
  put32(bytes, 16);  // size of the format chunk
  put16(bytes, 1);   // PCM
  put16(bytes, static_cast<uint32_t>(channels));
  put32(bytes, static_cast<uint32_t>(sampleRate));
  // Bytes per second: 44100 * 2 * 2 = 176400 for the defaults.
  put32(bytes, static_cast<uint32_t>(sampleRate * channels * 2));
  put16(bytes, static_cast<uint32_t>(channels * 2));
  put16(bytes, 16);
  bytes += "data";
  put32(bytes, dataBytes);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Little-endian memory already has the file's layout, so the samples need no conversion copy.
  if constexpr (std::endian::native == std::endian::little) {
    if (out)
      out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(dataBytes));
  } else {
    std::string data;
    data.reserve(dataBytes);
    for (int16_t sample : samples) put16(data, static_cast<uint16_t>(sample));
    if (out) out.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  // Closing flushes the buffer, so it must precede the check, which also catches a failed open or
  // write.
  out.close();
  if (!out) throw std::runtime_error("cannot write \"" + path + "\": " + std::strerror(errno));
}

}  // namespace korbix
