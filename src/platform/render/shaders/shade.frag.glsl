out vec4 fragColor;
void main() {
  fragColor = vec4(0.05, 0.06, 0.12, 1.0);
}
