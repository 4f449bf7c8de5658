#!/usr/bin/env python3
"""Screenshots of samples/CameraEffects with and without each post effect, all
at the same frame: everything as in the scene, none, only the bloom, only the
random ripple (its first one started at 2 s), only the pointer ripple (as it is
0.4 s after a press held at the middle). The variants are written into a
scratch copy of the resource folder; the scene itself is not touched.
Writes docs/screenshots/samples/CameraEffects[-VARIANT].png.
Usage: tools/camera_effects_screenshots.py [lifespan binary] [out dir]"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build/release/app/lifespan")
out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "docs/screenshots/samples")
frame = 170
off = {"enabled": False}
variants = {
    "": {},
    "-plain": {"BloomEffect": off, "FullScreenWaveEffect": off, "WaterWaveEffect": off},
    "-bloom": {"FullScreenWaveEffect": off, "WaterWaveEffect": off},
    "-ripple": {"BloomEffect": off, "WaterWaveEffect": off,
                "FullScreenWaveEffect": {"wavetTimeTickMin": 2.0, "wavetTimeTickMax": 2.01}},
    "-pointer": {"BloomEffect": off, "FullScreenWaveEffect": off,
                 "WaterWaveEffect": {"startPos": [0.5, 0.45, 0, 0], "waveStartTime": frame / 60.0 - 0.4,
                                     "totalFactorNow": 2, "waveLastTimeLeft": 100, "waveFadeoutTimeLeft": 0.1}},
}
with open(os.path.join(root, "resources/scenes/samples/CameraEffects.json")) as f:
    scene = json.load(f)
os.makedirs(out, exist_ok=True)
with tempfile.TemporaryDirectory() as work:
    # A copy, not links: the resource loader refuses links that lead out of its folder.
    res = os.path.join(work, "resources")
    shutil.copytree(os.path.join(root, "resources"), res)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
    for suffix, changes in variants.items():
        variant = json.loads(json.dumps(scene))
        camera = next(r for r in variant["roots"] if r["name"] == "Main Camera")
        for component in camera["components"]:
            component.update(changes.get(component["type"], {}))
        with open(os.path.join(res, "scenes/samples/CameraEffects.json"), "w") as f:
            json.dump(variant, f)
        png = os.path.join(out, "CameraEffects" + suffix + ".png")
        subprocess.run([binary, "--resources", res, "--scene", "samples/CameraEffects", "--frames", str(frame),
                        "--frame-time", str(1 / 60), "--seed", "3", "--screenshot", png,
                        "--data-dir", os.path.join(work, "data")], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        print(png)
