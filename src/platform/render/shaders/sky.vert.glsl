// The gradient runs from uGradientFrom of the screen's height up; below it the sky is the
// horizon's colour, which the frame's clear has laid down already.
uniform float uGradientFrom;
out float vHeight;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), gl_VertexID < 2 ? uGradientFrom : 1.0);
  vHeight = (corner.y - uGradientFrom) / (1.0 - uGradientFrom);
  // Drawn first, with no depth test: where it sits in depth does not matter.
  gl_Position = vec4(corner * 2.0 - 1.0, 1.0, 1.0);
}
