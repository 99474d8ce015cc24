// The distance functions of SpriteShape.cpp, in the rect's (u, v) units with the centre at 0;
// the coverage ramp is one screen pixel wide whatever the rect's size, aspect or rotation. The
// star and the arrow are only there with POLYGONS defined; with TEXTURED, only texts and
// images, which sample the texture (software GL pays for every branch a shader has); with
// OUTLINED too, only outlined texts, whose texture holds the glyphs' coverage in red and that
// of the glyphs with their ring in green.
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
#ifdef OUTLINED
uniform vec4 uOutline;  // the ring's colour, and its opacity as a share of the text's
#endif
in vec2 vUv;
in vec4 vColor;
in float vMode;
out vec4 fragColor;

float box(vec2 p, vec2 extent) {
  vec2 q = abs(p) - extent;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0);
}

#ifdef POLYGONS
// The corners of every polygon shape in one table: the star's ten, then the arrow's seven.
const vec2 kCorners[17] = vec2[17](
    vec2(0.0, 0.5), vec2(-0.112257, 0.154508), vec2(-0.475528, 0.154508),
    vec2(-0.181636, -0.059017), vec2(-0.293893, -0.404508), vec2(0.0, -0.190983),
    vec2(0.293893, -0.404508), vec2(0.181636, -0.059017), vec2(0.475528, 0.154508),
    vec2(0.112257, 0.154508),
    vec2(-0.2, -0.5), vec2(0.2, -0.5), vec2(0.2, 0.0), vec2(0.5, 0.0), vec2(0.0, 0.5),
    vec2(-0.5, 0.0), vec2(-0.2, 0.0));
const int kStarFirst = 0;
const int kStarCount = 10;
const int kArrowFirst = 10;
const int kArrowCount = 7;

// Exact for any simple polygon, convex or not: the `count` corners from `first` in kCorners.
float polygonDistance(vec2 p, int first, int count) {
  vec2 v0 = kCorners[first];
  float d = dot(p - v0, p - v0);
  float s = 1.0;
  for (int i = 0, j = count - 1; i < count; j = i, ++i) {
    vec2 vi = kCorners[first + i];
    vec2 vj = kCorners[first + j];
    vec2 e = vj - vi;
    vec2 w = p - vi;
    vec2 b = w - e * clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
    d = min(d, dot(b, b));
    bool c1 = p.y >= vi.y;
    bool c2 = p.y < vj.y;
    bool c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * sqrt(d);
}
#endif

float shapeDistance(int shape, vec2 p) {
  if (shape == 1) return length(p) - 0.5;
  if (shape == 2) return abs(length(p) - 0.4) - 0.1;
  if (shape == 3) return box(p, vec2(0.3)) - 0.2;
  if (shape == 4) return max(length(p) - 0.5, -(abs(length(p) - 0.38) - 0.02));
#ifdef POLYGONS
  if (shape == 5) return polygonDistance(p, kStarFirst, kStarCount);
  if (shape == 6) return polygonDistance(p, kArrowFirst, kArrowCount);
#endif
  return box(p, vec2(0.5));
}

void main() {
  vec4 c = vColor;
#if defined(OUTLINED)
  // The glyphs over their ring. The ring is two layers deep, as dark as the copies of the text
  // it was once drawn from where they overlapped, which is nearly everywhere beside the glyphs.
  vec2 t = texture(uTexture, vUv).rg;
  float fill = c.a * t.r;
  float layer = uOutline.a * c.a * t.g;
  float ring = layer * (2.0 - layer) * (1.0 - fill);
  float a = fill + ring;
  c = vec4((c.rgb * fill + uOutline.rgb * ring) / max(a, 1e-6), a);
#elif defined(TEXTURED)
  // Texts take the texture's coverage, images its colours.
  vec4 t = texture(uTexture, vUv);
  c = vMode < 7.5 ? vec4(c.rgb, c.a * t.a) : c * t;
#else
  float d = shapeDistance(int(vMode + 0.5), vUv - 0.5);
  float w = max(length(vec2(dFdx(d), dFdy(d))), 1e-6);
  c.a *= clamp(0.5 - d / w, 0.0, 1.0);
#endif
  if (c.a <= 0.0) discard;
  fragColor = c;
}
