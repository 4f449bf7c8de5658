// A ripple ring around _startPos (screen fractions): the ring lies at
// _curWaveDis from the centre, _waveWidth wide, and bends the image along
// a sine of the distance (_distanceFactor) and time (_timeFactor) scaled by
// _totalFactor. Distances are measured in screen heights so rings stay round.
//! blend off
//! zwrite off
//! ztest off
//! vertex fullscreen

uniform float _distanceFactor = 60.0;
uniform float _timeFactor = -30.0;
uniform float _totalFactor = 1.0;
uniform float _waveWidth = 0.3;
uniform float _curWaveDis = 0.0;
uniform vec4 _startPos = vec4(0.5, 0.5, 0.0, 0.0);

#ifdef FRAGMENT
in vec2 v_UV;
void main() {
    float aspect = _MainTex_TexelSize.z / max(_MainTex_TexelSize.w, 1.0);
    vec2 dv = _startPos.xy - v_UV;
    dv.x *= aspect;
    float dis = length(dv);
    float sinFactor = sin(dis * _distanceFactor + u_Time * _timeFactor) * _totalFactor * 0.01;
    float ring = clamp(_waveWidth - abs(_curWaveDis - dis), 0.0, 1.0) / max(_waveWidth, 1e-4);
    vec2 dir = dis > 1e-5 ? dv / dis : vec2(0.0);
    dir.x /= aspect;
    o_Color = texture(_MainTex, v_UV + dir * sinFactor * ring);
}
#endif
