#pragma once
// Publishing a finished JPEG at a narrow (ANSI) path in one step.
#include <cstdint>
#include <vector>

namespace pixora::savejpg {

// Writes `bytes` to a temporary file in the target's folder and moves it over
// `path`. Returns false, with the target untouched and no temporary file
// left, when any step fails.
bool PublishFile(const char* path, const std::vector<std::uint8_t>& bytes);

}  // namespace pixora::savejpg
