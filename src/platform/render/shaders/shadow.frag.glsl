// Shadows gather in the target's alpha, the darkest one winning, so overlapping shadows of
// one body never darken each other; a second pass darkens the colour by it.
in vec2 vLocal;
in float vAlpha;
out vec4 fragColor;
void main() {
  float r = length(vLocal);
  fragColor = vec4(0.0, 0.0, 0.0, vAlpha * (1.0 - smoothstep(0.3, 1.0, r)));
}
