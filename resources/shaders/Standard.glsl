// Lit colour: one directional light (Lambert, blocked where the shadow map
// says so), the point lights that reach the draw and ambient, times _Color,
// the vertex and instance colours and _MainTex; then the fog (in linear space
// when the backend builds with LINEAR: Decode and Encode).
//! srgb textures
//! blend off
//! zwrite on
//! cull back
uniform vec4 _Color = vec4(1.0);

#ifdef VERTEX
out vec3 v_Normal;
out vec3 v_World;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    vec4 world = a_Model * vec4(a_Position, 1.0);
    v_World = world.xyz;
    v_Normal = mat3(a_Model) * a_Normal;
    v_UV = a_UV;
    // sRGB-authored colours decoded here, once a vertex (the texture is decoded by its format).
    vec4 c = a_Color * a_InstanceColor * _Color;
    v_Color = vec4(Decode(c.rgb), c.a);
    gl_Position = u_ViewProj * world;
}
#endif

#ifdef FRAGMENT
in vec3 v_Normal;
in vec3 v_World;
in vec2 v_UV;
in vec4 v_Color;
void main() {
    vec3 n = normalize(v_Normal);
    float diffuse = max(dot(n, -u_LightDir), 0.0) * ShadowLight(v_World, n);
    vec4 albedo = v_Color * (u_HasMainTex > 0.5 ? texture(_MainTex, v_UV) : vec4(1.0));
    vec3 light = u_Ambient + u_LightColor * diffuse + PointLights(v_World, n);
    o_Color = vec4(Encode(ApplyFog(albedo.rgb * light, v_World)), albedo.a);
}
#endif
