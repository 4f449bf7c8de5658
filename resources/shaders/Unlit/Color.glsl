// Flat colour: _Color times the vertex and instance colours.
//! blend off
//! zwrite on
uniform vec4 _Color = vec4(1.0);

#ifdef VERTEX
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = a_UV;
    v_Color = a_Color * a_InstanceColor;
    gl_Position = u_ViewProj * (a_Model * vec4(a_Position, 1.0));
}
#endif

#ifdef FRAGMENT
in vec2 v_UV;
in vec4 v_Color;
void main() {
    o_Color = vec4((_Color * v_Color).rgb, 1.0);
}
#endif
