// Unlit _MainTex times the vertex and instance colours.
//! blend off
//! zwrite on
uniform vec4 _Color = vec4(1.0);

#ifdef FRAGMENT
in vec2 v_UV;
in vec4 v_Color;
in vec3 v_World;
void main() {
    o_Color = vec4(FogUnlit((texture(_MainTex, v_UV) * v_Color).rgb, v_World), 1.0);
}
#endif
