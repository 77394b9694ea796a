#include "desktop/voice/protocol.h"

namespace zelvik::voice {
namespace {

/// False when the input ends first.
bool fill(platform::Pipe& input, void* target, std::size_t size) try {
  for (std::span rest{static_cast<char*>(target), size}; !rest.empty();) {
    const std::size_t count = input.read(rest);
    if (count == 0) return false;
    rest = rest.subspan(count);
  }
  return true;
} catch (const Error& error) {
  fail("读声音失败：{}", error.chain());
}

}  // namespace

std::string request_frame(std::uint32_t id, SampleSpan samples) {
  samples = samples.first(std::min(samples.size(), max_request_samples));
  const RequestHeader header{id, static_cast<std::uint32_t>(samples.size())};
  std::string frame;
  frame.reserve(sizeof header + samples.size_bytes());
  frame.append(reinterpret_cast<const char*>(&header), sizeof header);
  frame.append(reinterpret_cast<const char*>(samples.data()), samples.size_bytes());
  return frame;
}

std::optional<Request> read_request(platform::Pipe& input) {
  RequestHeader header;
  if (!fill(input, &header, sizeof header)) return std::nullopt;
  if (header.sample_count > max_request_samples)
    fail("一段声音太长（{} 个采样），协议错位了", header.sample_count);
  Samples samples(header.sample_count);
  if (!fill(input, samples.data(), samples.size() * sizeof(float))) fail("读声音失败：the input ended early");
  return Request{header.id, std::move(samples)};
}

}  // namespace zelvik::voice
