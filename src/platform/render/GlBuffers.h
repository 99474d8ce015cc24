#pragma once

#include <cstddef>

namespace engine {

// A byte offset into the bound buffer, in the pointer form GL's attribute calls take.
const void* BufferOffset(size_t bytes);

// Fills `buffer` (bound as the element array of the bound vertex array) with the indices of
// `quads` quads of four vertices each, two triangles a quad.
void UploadQuadIndices(unsigned int buffer, size_t quads);

}  // namespace engine
