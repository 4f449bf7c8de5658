// Particles: additive billboards. Without a texture each is a soft round spot.
//! blend additive
//! zwrite off
uniform vec4 _Color = vec4(1.0);

#ifdef FRAGMENT
in vec2 v_UV;
in vec4 v_Color;
void main() {
    vec4 t = u_HasMainTex > 0.5 ? texture(_MainTex, v_UV) : vec4(1.0, 1.0, 1.0, clamp(1.0 - length(v_UV * 2.0 - 1.0), 0.0, 1.0)); o_Color = t * _Color * v_Color;
}
#endif
