// The gradient runs from this height of the screen up; below it the sky is the horizon's
// colour, which the frame's clear has laid down already.
const float kGradientFrom = 0.25;
out float vHeight;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), gl_VertexID < 2 ? kGradientFrom : 1.0);
  vHeight = (corner.y - kGradientFrom) / (1.0 - kGradientFrom);
  // At the far plane: drawn after the meshes, it shades only what they left uncovered.
  gl_Position = vec4(corner * 2.0 - 1.0, 1.0, 1.0);
}
