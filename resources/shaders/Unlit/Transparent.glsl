// Unlit _MainTex times _Color, blended by alpha; no depth write.
//! blend alpha
//! zwrite off
uniform vec4 _Color = vec4(1.0);

#ifdef FRAGMENT
in vec2 v_UV;
in vec4 v_Color;
in vec3 v_World;
void main() {
    vec4 c = texture(_MainTex, v_UV) * _Color * v_Color;
    o_Color = vec4(FogUnlit(c.rgb, v_World), c.a);
}
#endif
