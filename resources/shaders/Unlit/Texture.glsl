// Unlit _MainTex times the vertex and instance colours.
//! blend off
//! zwrite on
uniform vec4 _Color = vec4(1.0);

#ifdef FRAGMENT
in vec2 v_UV;
in vec4 v_Color;
void main() {
    o_Color = vec4((texture(_MainTex, v_UV) * v_Color).rgb, 1.0);
}
#endif
