uniform vec3 uTop;
uniform vec3 uHorizon;
in float vHeight;
out vec4 fragColor;
void main() {
  fragColor = vec4(mix(uHorizon, uTop, smoothstep(0.0, 1.0, vHeight)), 1.0);
}
