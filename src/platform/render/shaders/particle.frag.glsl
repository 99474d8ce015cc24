in vec2 vUv;
in vec4 vColor;
in float vSquare;
out vec4 fragColor;
void main() {
  vec2 p = vUv - 0.5;
  float d = vSquare > 0.5 ? max(abs(p.x), abs(p.y)) - 0.5 : length(p) - 0.5;
  float w = max(length(vec2(dFdx(d), dFdy(d))), 1e-5);
  float a = vColor.a * clamp(0.5 - d / w, 0.0, 1.0);
  if (vSquare < 0.5) a *= 1.0 - smoothstep(0.15, 0.5, length(p)) * 0.6;
  if (a <= 0.003) discard;
  fragColor = vec4(vColor.rgb, a);
}
