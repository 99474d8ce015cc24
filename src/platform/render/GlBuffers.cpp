#include "platform/render/GlBuffers.h"

#include <cstdint>
#include <vector>

#include "platform/render/Gl.h"

namespace engine {

const void* BufferOffset(size_t bytes) {
  // GL takes a buffer offset in a pointer's clothing.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes));
}

void UploadQuadIndices(unsigned int buffer, size_t quads) {
  std::vector<uint16_t> indices;
  indices.reserve(quads * 6);
  for (size_t q = 0; q < quads; ++q) {
    const auto base = static_cast<uint16_t>(q * 4);
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(base + i));
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
               indices.data(), GL_STATIC_DRAW);
}

}  // namespace engine
