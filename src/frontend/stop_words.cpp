/*
 * Turns a stop message into its bare words.
 */
#include "frontend/stop_words.h"

namespace zol::frontend {

std::string StopWords(std::string message) {
  // Searching back from 0 matches only at the start, so a later "zol:" stays.
  if (message.rfind("zol:", 0) == 0) message.erase(0, 4);
  const size_t words = message.find_first_not_of(' ');
  return words == std::string::npos ? "stopped" : message.substr(words);
}

}  // namespace zol::frontend
