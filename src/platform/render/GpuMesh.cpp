#include "platform/render/GpuMesh.h"

#include <cstdint>

#include "platform/render/Gl.h"
#include "platform/render/GlBuffers.h"

namespace engine {
namespace {

uint64_t uploads = 0;

}  // namespace

GpuMesh::~GpuMesh() {
  Release();
}

void GpuMesh::Release() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vertices_) glDeleteBuffers(1, &vertices_);
  if (indices_) glDeleteBuffers(1, &indices_);
  vao_ = vertices_ = indices_ = 0;
  indexCount_ = 0;
}

void GpuMesh::Upload(const MeshData& mesh, int firstInstanceAttribute, int instanceAttributes) {
  Release();
  uploadOrder_ = ++uploads;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertices_);
  glGenBuffers(1, &indices_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        BufferOffset(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        BufferOffset(offsetof(MeshVertex, normal)));
  for (int i = 0; i < instanceAttributes; ++i) {
    const auto location = static_cast<GLuint>(firstInstanceAttribute + i);
    glEnableVertexAttribArray(location);
    glVertexAttribDivisor(location, 1);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint16_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  indexCount_ = static_cast<int>(mesh.indices.size());
  glBindVertexArray(0);
}

void GpuMesh::Bind() const {
  glBindVertexArray(vao_);
}

}  // namespace engine
