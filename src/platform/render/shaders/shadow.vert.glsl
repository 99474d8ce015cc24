layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iBlob;
uniform mat4 uViewProjection;
uniform float uFloor;
out vec2 vLocal;
out float vAlpha;
void main() {
  vLocal = aPosition.xy * 2.0;
  vAlpha = iBlob.w;
  vec3 world = vec3(iBlob.x + vLocal.x * iBlob.z, uFloor, iBlob.y + vLocal.y * iBlob.z);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
