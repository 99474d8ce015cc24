// Lit per vertex: flat faces (the floor, the walls) come out exactly as per pixel, round ones
// smoothly enough at these sizes, and software GL shades a pixel for almost nothing. Every
// term is constant on a flat face or linear in the position (the fog goes by depth, not
// distance), so the two triangles of a big face never show their seam.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in mat3 iNormal;
layout(location = 9) in vec4 iColor;
layout(location = 10) in float iLit;
uniform mat4 uViewProjection;
uniform vec3 uLight;
uniform vec3 uCamera;
uniform vec3 uForward;
uniform vec2 uFog;
uniform vec3 uFogColor;
out vec4 vColor;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vec3 n = normalize(iNormal * aNormal);
  float diffuse = max(dot(n, uLight), 0.0);
  vec3 ambient = mix(vec3(0.5, 0.48, 0.47), vec3(0.6, 0.63, 0.68), 0.5 + 0.5 * n.y);
  vec3 shaded = iColor.rgb * (ambient + vec3(1.0, 0.96, 0.88) * (0.45 * diffuse));
  vec3 c = mix(iColor.rgb, shaded, iLit);
  float depth = dot(world.xyz - uCamera, uForward);
  float fog = clamp((depth - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  vColor = vec4(mix(c, uFogColor, fog), iColor.a);
  gl_Position = uViewProjection * world;
}
