#pragma once
// Publishing a JPEG at a narrow (ANSI) path in one step.
#include <functional>

#include "jpeg_encoder.h"

namespace pixora::savejpg {

enum class PublishResult { Written, ContentFailed, WriteFailed };

// Creates a temporary file in the target's folder, lets `write` put the
// whole content into it through the sink it is given, and moves it over
// `path`. ContentFailed when `write` returned false with every write having
// succeeded, WriteFailed when the file could not be made, written or moved;
// in both cases the target is untouched and no temporary file is left.
PublishResult PublishFile(const char* path, const std::function<bool(ByteSink&)>& write);

}  // namespace pixora::savejpg
