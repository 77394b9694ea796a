#include "base/error.h"

namespace zelvik {

Error::Error(std::string text) : text_{std::move(text)}, chain_{text_} {}

Error::Error(std::string text, const std::exception& cause)
    : text_{std::move(text)}, chain_{text_ + ": " + chain_of(cause)}, causes_{causes_of(cause)} {
  causes_.insert(causes_.begin(), cause.what());
}

Error::Error(std::string text, std::vector<std::string> causes)
    : text_{std::move(text)}, chain_{text_}, causes_{std::move(causes)} {
  for (const std::string& cause : causes_) chain_ += ": " + cause;
}

std::string chain_of(const std::exception& error) {
  const auto* ours = dynamic_cast<const Error*>(&error);
  return ours ? ours->chain() : error.what();
}

std::vector<std::string> causes_of(const std::exception& error) {
  const auto* ours = dynamic_cast<const Error*>(&error);
  return ours ? ours->causes() : std::vector<std::string>{};
}

}  // namespace zelvik
