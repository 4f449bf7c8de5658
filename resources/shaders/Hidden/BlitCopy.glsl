// Full-target copy of _MainTex.
//! blend off
//! zwrite off
//! ztest off
//! vertex fullscreen

#ifdef FRAGMENT
in vec2 v_UV;
void main() { o_Color = texture(_MainTex, v_UV); }
#endif
