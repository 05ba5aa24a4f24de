#pragma once

// The message files of the benchmark boards: one conference's RBBS-PC
// message file of generated messages.
#include <random>
#include <string>

namespace lark::bench {

// Writes a message file of `messages` messages with texts of 1 to 15
// records (8 on average, about 1 KB); every 25th message is addressed to
// `caller`, the others to ALL.
void WriteBenchMessageFile(const std::string& path, int messages, const std::string& caller,
                           std::mt19937& random);

}  // namespace lark::bench
