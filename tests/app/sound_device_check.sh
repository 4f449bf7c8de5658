#!/usr/bin/env bash
# The game's sound through a real OpenAL device: OpenAL Soft's wave-file
# backend records what would reach the speakers while the program plays a
# scripted run in the offscreen window (a tap launches the runner, it hits
# walls, dies, the result comes), in real time (the device records in real
# time too). The recording must hold the quiet music loop throughout and the
# louder effects on top of it.
# Exit 77 (skipped) where OpenAL Soft, the offscreen window or python3 is missing.
set -uo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! command -v python3 >/dev/null; then
    echo "sound_device_check: no python3 to read the recording; skipped"
    exit 77
fi
printf '[general]\ndrivers=wave\n[wave]\nfile=%s/out.wav\n' "$work" >"$work/alsoft.conf"
play() {
    rm -rf "$work/data" "$work/out.wav"
    ALSOFT_CONF="$work/alsoft.conf" ALSOFT_DRIVERS=wave SDL_VIDEODRIVER=offscreen \
        "$bin" --frames 900 --seed 3 --taps 60 --data-dir "$work/data" >"$work/log" 2>&1
}
play
code=$?
# In a sanitizer build the leak checker stops every thread at exit; in some sandboxes that stop
# itself can fail ("LeakSanitizer has encountered a fatal error"), which says nothing about the
# program. A leak found is a failure; the checker's own failure earns one more run, and if it
# fails again the sound is still checked, with the leak check off and said so.
if [ $code -ne 0 ] && grep -q "LeakSanitizer has encountered a fatal error" "$work/log" \
    && ! grep -q "detected memory leaks" "$work/log"; then
    echo "sound_device_check: the leak checker itself failed; one more run"
    play
    code=$?
    if [ $code -ne 0 ] && grep -q "LeakSanitizer has encountered a fatal error" "$work/log" \
        && ! grep -q "detected memory leaks" "$work/log"; then
        echo "sound_device_check: the leak checker failed again; checking the sound without it"
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" play
        code=$?
    fi
fi
if grep -q "no display" "$work/log"; then
    echo "sound_device_check: no offscreen OpenGL window on this machine; skipped"
    exit 77
fi
if [ $code -ne 0 ]; then
    echo "sound_device_check: the run failed ($code):"
    tail -n 20 "$work/log"
    exit 1
fi
if ! grep -q "audio: openal" "$work/log"; then
    echo "sound_device_check: OpenAL's wave backend did not open; skipped"
    grep "audio" "$work/log"
    exit 77
fi
python3 - "$work/out.wav" <<'PY'
import array, struct, sys
raw = open(sys.argv[1], "rb").read()
if raw[:4] != b"RIFF" or raw[8:12] != b"WAVE":
    sys.exit("sound_device_check: the recording is no WAV file")
pos, fmt, data = 12, None, b""
while pos + 8 <= len(raw):
    cid, size = raw[pos:pos + 4], struct.unpack("<I", raw[pos + 4:pos + 8])[0]
    if cid == b"fmt ":
        fmt = raw[pos + 8:pos + 8 + size]
    elif cid == b"data":
        data = raw[pos + 8:pos + 8 + size]
    pos += 8 + size + (size & 1)
tag, channels, rate, _, align, bits = struct.unpack("<HHIIHH", fmt[:16])
if bits == 16:
    samples, scale = array.array("h"), 32768.0
elif bits == 32:
    samples, scale = array.array("f"), 1.0  # OpenAL Soft writes floats at 32 bits
else:
    sys.exit(f"sound_device_check: unexpected {bits}-bit samples")
samples.frombytes(data[: len(data) // samples.itemsize * samples.itemsize])
window = rate * channels // 5  # 0.2 s
peaks = [max(abs(x) for x in samples[i:i + window]) / scale for i in range(0, len(samples) - window, window)]
if len(peaks) < 20:
    sys.exit(f"sound_device_check: only {len(peaks) / 5:.1f} s recorded")
quiet = sorted(peaks)[len(peaks) // 2]
loud = [p for p in peaks if p > max(0.15, 3 * quiet)]
print(f"sound_device_check: {len(peaks) / 5:.1f} s recorded, music peak {quiet:.3f}, "
      f"{len(loud)} of {len(peaks)} windows with effects (loudest {max(peaks):.2f})")
if quiet < 0.005:
    sys.exit("sound_device_check: the music loop is not heard")
if len(loud) < 3:
    sys.exit("sound_device_check: the run's effects are not heard over the music")
if max(peaks) > 1.0:
    sys.exit("sound_device_check: the mix clips")
PY
