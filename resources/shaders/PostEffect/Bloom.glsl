// Bloom in three passes: 0 keeps what is brighter than _colorThreshold,
// 1 blurs along _offsets (texels), 2 adds the blurred _BlurTex to the image,
// tinted by _bloomColor and scaled by _bloomFactor.
//! passes 3
//! blend off
//! zwrite off
//! ztest off
//! vertex fullscreen

uniform vec4 _colorThreshold = vec4(0.5, 0.5, 0.5, 1.0);
uniform vec4 _offsets = vec4(0.0, 1.0, 0.0, 0.0);
uniform vec4 _bloomColor = vec4(1.0);
uniform float _bloomFactor = 0.5;
uniform sampler2D _BlurTex;

#ifdef FRAGMENT
in vec2 v_UV;
void main() {
#if PASS == 0
    vec4 c = texture(_MainTex, v_UV);
    o_Color = vec4(clamp(c.rgb - _colorThreshold.rgb, 0.0, 1.0), c.a);
#elif PASS == 1
    vec2 dt = _offsets.xy * _MainTex_TexelSize.xy;
    vec4 c = texture(_MainTex, v_UV) * 0.4026;
    c += texture(_MainTex, v_UV + dt) * 0.2442;
    c += texture(_MainTex, v_UV - dt) * 0.2442;
    c += texture(_MainTex, v_UV + 2.0 * dt) * 0.0545;
    c += texture(_MainTex, v_UV - 2.0 * dt) * 0.0545;
    o_Color = c;
#else
    vec4 c = texture(_MainTex, v_UV);
    vec4 glow = texture(_BlurTex, v_UV);
    o_Color = vec4(c.rgb + glow.rgb * _bloomColor.rgb * _bloomFactor, c.a);
#endif
}
#endif
