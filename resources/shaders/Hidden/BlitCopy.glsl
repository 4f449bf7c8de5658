// Full-target copy of _MainTex.
//! blend off
//! zwrite off
//! ztest off
#ifdef VERTEX
out vec2 v_UV;
void main() {
    v_UV = a_UV;
    gl_Position = vec4(a_Position.xy, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 v_UV;
void main() { o_Color = texture(_MainTex, v_UV); }
#endif
