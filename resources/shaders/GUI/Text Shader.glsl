// Text: the colour comes from the vertices and the draw, the coverage from the atlas alpha.
//! blend alpha
//! zwrite off
uniform vec4 _Color = vec4(1.0);

#ifdef FRAGMENT
in vec2 v_UV;
in vec4 v_Color;
in vec3 v_World;
void main() {
    o_Color = vec4(FogUnlit((v_Color * _Color).rgb, v_World), v_Color.a * _Color.a * texture(_MainTex, v_UV).a);
}
#endif
