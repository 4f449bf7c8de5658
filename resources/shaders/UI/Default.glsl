// UI graphics in screen pixels: texture times vertex, graphic and _Color, blended by alpha.
//! blend alpha
//! zwrite off
uniform vec4 _Color = vec4(1.0);

#ifdef FRAGMENT
in vec2 v_UV;
in vec4 v_Color;
void main() {
    o_Color = texture(_MainTex, v_UV) * _Color * v_Color;
}
#endif
