#!/usr/bin/env python3
"""Writes the game's authored JSON content under resources/.

The character models, rings and level templates are regular in shape (a
body of primitives per life stage, rings of segments, five levels over one
rig), so they are written from the tables below rather than by hand; the
output is ordinary, readable template JSON and is committed. Run from the
repository root:  python3 tools/content/make_content.py [--all]

The game scene and the hand-made levels are written only when they do not
exist yet (or with --all), so that hand tuning of them survives a plain
rerun; their screens and bellies are written here too, so --all keeps them.
The shoot bar's zone list is read from resources/ui/tiao_zones.json and
written with every digit: the game compares those colours exactly.
"""
import json
import math
import os
import sys

WRITE_ALL = "--all" in sys.argv

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "resources")


class Exact(float):
    """A float written with every digit it has (colours the game compares exactly)."""


def dump(value, indent=0):
    """JSON with two-space indent; short arrays of numbers stay on one line."""
    pad = "  " * indent
    if isinstance(value, Exact):
        return repr(float(value))
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f'{pad}  {json.dumps(k)}: {dump(v, indent + 1)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        if all(isinstance(v, (int, float, str)) for v in value) and len(json.dumps(value)) < 90:
            return json.dumps(value)
        items = [f"{pad}  {dump(v, indent + 1)}" for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    if isinstance(value, float):
        return json.dumps(round(value, 4))
    return json.dumps(value)


def write(path, doc, hand_edited=False):
    full = os.path.join(ROOT, path)
    if hand_edited and not WRITE_ALL and os.path.exists(full):
        print(f"kept {path} (hand edits are kept; --all rewrites it)")
        return
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(dump(doc) + "\n")


def template(root, comment=None):
    doc = {"kind": "template"}
    if comment:
        doc["comment"] = comment
    doc["root"] = root
    return doc


def mesh(name, shape, material, position=(0, 0, 0), scale=(1, 1, 1), rotation=None, **extra):
    node = {"name": name, "position": list(position)}
    if rotation:
        node["rotation"] = list(rotation)
    node["scale"] = list(scale)
    node["components"] = [
        {"type": "MeshFilter", "sharedMesh": "builtin/" + shape},
        {"type": "MeshRenderer", "materials": ["material/" + material]},
    ]
    node.update(extra)
    return node


def text(name, label, position, size=0.1, color=(1, 1, 1, 1), rotation=None, bold=False):
    node = {"name": name, "position": list(position)}
    if rotation:
        node["rotation"] = list(rotation)
    comp = {
        "type": "TextMesh", "text": label, "characterSize": size, "fontSize": 48,
        "anchor": "MiddleCenter", "alignment": "Center", "color": list(color),
        "materials": ["material/marker_text"]}
    if bold:
        comp["fontStyle"] = "Bold"
    node["components"] = [comp]
    return node


# ----------------------------------------------------------------- shaders, materials

def shaders():
    write("shaders/Custom/RimLight.json", {
        "kind": "shader", "name": "Custom/RimLight",
        "comment": "Lit colour with a rim term: the rim fades in from _RimMin to _RimMax.",
        "queue": "Geometry", "passes": 1,
        "properties": {
            "_Color": {"type": "color", "default": [1, 1, 1, 1]},
            "_MainTex": {"type": "texture"},
            "_RimColor": {"type": "color", "default": [1, 1, 1, 1]},
            "_RimMin": {"type": "range", "default": 0.5},
            "_RimMax": {"type": "range", "default": 1},
        }})
    write("shaders/Custom/Transparent.json", {
        "kind": "shader", "name": "Custom/Transparent",
        "comment": "Alpha-blended colour; the fading character model is drawn with it.",
        "queue": "Transparent", "passes": 1,
        "properties": {"_Color": {"type": "color", "default": [1, 1, 1, 1]},
                       "_MainTex": {"type": "texture"}}})


RIM = {
    "skin": "#F2C7A5", "skin_old": "#E3B595", "hair_brown": "#5A3A22", "hair_black": "#2B2220",
    "hair_grey": "#C9C9C9", "diaper": "#FFFFFF", "shirt_baby": "#9FD8F5", "shirt_toddler": "#F7B84B",
    "shirt_child": "#E8574A", "shirt_preteen": "#4FB86B", "shirt_teen": "#3C6FD1", "shirt_young": "#8E5BD6",
    "shirt_adult": "#2F4A66", "shirt_elder": "#A3845C", "pants_blue": "#35507A", "pants_grey": "#6C6F75",
    "shoes": "#3A2E2A", "cane": "#6B4A2B",
}
LIT = {
    "road": "#E9DCC9", "road_mint": "#CFEBDD", "road_dusk": "#D9C6E8", "road_sand": "#F0D9A8",
    "road_night": "#8E9AB8", "road_edge": "#FFFFFF", "road_side": "#A89A8A", "ground": "#A8D67A", "ground_dusk": "#9C8FC4",
    "ground_sand": "#E3C17A", "ground_night": "#3E4A6B", "marker_month": "#FFFFFF",
    "marker_year": "#FF8A3D", "marker_post": "#8A7F74", "wall": "#E2454B", "wall_top": "#FFD35C",
    "pickup": "#46C2F0", "pickup_glow": "#FFF27A", "ring": "#FFC93C", "ring_change": "#FF6FB5",
    "wood": "#9C6B3F", "leaf": "#4FAE4A", "leaf_dark": "#2F7D43", "stone": "#B8B2AA",
    "brick": "#C9694A", "roof": "#7A3B3B", "glass": "#BFE6F2", "toy_red": "#EF5350",
    "toy_yellow": "#FFD54F", "toy_blue": "#42A5F5", "metal": "#9AA4AD", "belly": "#F6A6B2",
    "grave": "#9E9E9E", "flag": "#FF5252",
}

# Backdrops of the levels whose sky is not the game camera's clear colour.
SKY = {"sky_dusk": "#F4BFB0", "sky_night": "#17203A"}


def materials():
    for n, c in RIM.items():
        write(f"material/boy_{n}.json", {
            "kind": "material", "shader": "Custom/RimLight",
            "colors": {"_Color": c, "_RimColor": "#FFF4D6"},
            "floats": {"_RimMin": 0.4, "_RimMax": 1}})
    write("material/Touming1.json", {
        "kind": "material", "shader": "Custom/Transparent",
        "comment": "A fading character model is drawn with this; its alpha is tweened to 0.",
        "colors": {"_Color": [1, 1, 1, 1]}})
    for n, c in LIT.items():
        write(f"material/{n}.json", {"kind": "material", "shader": "Standard",
                                     "colors": {"_Color": c}, "floats": {"_Glossiness": 0.2}})
    for n, c in SKY.items():
        write(f"material/{n}.json", {"kind": "material", "shader": "Unlit/Color", "colors": {"_Color": c}})
    write("material/marker_text.json", {"kind": "material", "shader": "GUI/Text Shader",
                                        "colors": {"_Color": "#FFFFFF"}})
    write("material/particle.json", {"kind": "material", "shader": "Particles/Standard Unlit",
                                     "colors": {"_Color": "#FFFFFF"}})


# ----------------------------------------------------------------- characters

# Life stages: the age (years) at which each model shows, and its build.
# legs: hip height; body: torso height; head: head diameter; width: shoulder width.
STAGES = [
    dict(age=0, name="baby", legs=0.16, body=0.26, head=0.26, width=0.26, shirt="diaper", pants="diaper",
         hair=None),
    dict(age=2, name="toddler", legs=0.26, body=0.32, head=0.28, width=0.3, shirt="shirt_toddler",
         pants="pants_blue", hair="hair_brown"),
    dict(age=5, name="child", legs=0.42, body=0.4, head=0.3, width=0.34, shirt="shirt_child",
         pants="pants_blue", hair="hair_brown"),
    dict(age=10, name="preteen", legs=0.58, body=0.48, head=0.31, width=0.38, shirt="shirt_preteen",
         pants="pants_blue", hair="hair_brown"),
    dict(age=16, name="teen", legs=0.74, body=0.56, head=0.32, width=0.42, shirt="shirt_teen",
         pants="pants_grey", hair="hair_black"),
    dict(age=25, name="young adult", legs=0.8, body=0.62, head=0.32, width=0.48, shirt="shirt_young",
         pants="pants_blue", hair="hair_black"),
    dict(age=40, name="adult", legs=0.8, body=0.64, head=0.32, width=0.52, shirt="shirt_adult",
         pants="pants_grey", hair="hair_brown"),
    dict(age=60, name="elder", legs=0.8, body=0.64, head=0.32, width=0.48, shirt="shirt_elder",
         pants="pants_grey", hair="hair_grey", cane=True),
]


def character(i, st):
    legs, body, head, width = st["legs"], st["body"], st["head"], st["width"]
    skin = "skin_old" if st.get("cane") else "skin"
    depth = width * 0.6
    limb = width * 0.28
    torso_y = body / 2
    children = [
        mesh("Body", "cube", "boy_" + st["shirt"], (0, torso_y, 0), (width, body, depth),
             rotation=[8, 0, 0] if st.get("cane") else None),
        {"name": "Head", "position": [0, body + head * 0.45, 0], "children": [
            mesh("Face", "sphere", "boy_" + skin, (0, 0, 0), (head, head, head))]
            + ([mesh("Hair", "sphere", "boy_" + st["hair"], (0, head * 0.12, -head * 0.06),
                     (head * 1.04, head * 0.8, head * 1.02))] if st["hair"] else [])},
    ]
    arm_len = body * 0.9
    for side, x in (("L", -1), ("R", 1)):
        children.append({"name": "Arm" + side, "position": [x * (width / 2 + limb / 2), body * 0.92, 0],
                         "children": [mesh("Mesh", "capsule", "boy_" + skin, (0, -arm_len / 2, 0),
                                           (limb, arm_len / 2, limb))]})
    for side, x in (("L", -1), ("R", 1)):
        children.append({"name": "Leg" + side, "position": [x * width * 0.22, 0, 0], "children": [
            mesh("Mesh", "capsule", "boy_" + st["pants"], (0, -legs / 2, 0), (limb * 1.1, legs / 2, limb * 1.1)),
            mesh("Shoe", "cube", "boy_shoes", (0, -legs + 0.03, limb * 0.3), (limb * 1.2, 0.06, limb * 2))]})
    if st.get("cane"):
        # In the right hand: at the arm's x, a little ahead of the body.
        children.append(mesh("Cane", "cylinder", "boy_cane", (round(width / 2 + limb / 2, 3), -legs / 2, 0.12),
                             (0.04, legs / 2 + 0.05, 0.04)))
    height = legs + body + head
    root = {
        "name": f"boy{i:02d}",
        "comment": f"Life stage {i}: {st['name']}, from age {st['age']}. Pivot at the hips; the "
                   "offset table puts its feet 0.6 below the runner, on the road surface.",
        "components": [
            {"type": "GameModel"},
            {"type": "BoxCollider", "isTrigger": True,
             "center": [0, round((body + head - legs) / 2, 3), 0],
             "size": [round(width + 2 * limb, 3), round(height, 3), round(max(depth, 0.3), 3)]},
            {"type": "Animator", "runtimeAnimatorController": "anim/boy"},
        ],
        "children": children,
    }
    write(f"prefabs/characters/boy{i:02d}.json", template(root))
    return legs


def animator():
    swing = 35

    def limbs(t, sign):
        return [{"time": t, "value": [sign * swing, 0, 0]}]

    run_curves = []
    for path, phase in (("LegL", 1), ("LegR", -1), ("ArmL", -1), ("ArmR", 1)):
        run_curves.append({"path": path, "property": "localRotation", "keys": [
            {"time": 0, "value": [phase * swing, 0, 0]},
            {"time": 0.2, "value": [-phase * swing, 0, 0]},
            {"time": 0.4, "value": [phase * swing, 0, 0]}]})
    idle_curves = [{"path": "Head", "property": "localRotation", "keys": [
        {"time": 0, "value": [0, -8, 0]}, {"time": 1, "value": [0, 8, 0]}, {"time": 2, "value": [0, -8, 0]}]}]
    dead_curves = [
        {"path": "ArmL", "property": "localRotation", "keys": [
            {"time": 0, "value": [0, 0, 0]}, {"time": 0.4, "value": [0, 0, -80]}]},
        {"path": "ArmR", "property": "localRotation", "keys": [
            {"time": 0, "value": [0, 0, 0]}, {"time": 0.4, "value": [0, 0, 80]}]},
        {"path": "LegL", "property": "localRotation", "keys": [
            {"time": 0, "value": [0, 0, 0]}, {"time": 0.4, "value": [0, 0, -12]}]},
        {"path": "LegR", "property": "localRotation", "keys": [
            {"time": 0, "value": [0, 0, 0]}, {"time": 0.4, "value": [0, 0, 12]}]},
    ]
    write("anim/boy.json", {
        "kind": "animator",
        "comment": "Shared by every character model: the limbs are named alike in all of them.",
        "parameters": [{"name": "Running", "type": "Bool", "default": True}],
        "clips": [
            {"name": "Idle", "length": 2, "loop": True, "curves": idle_curves},
            {"name": "Run", "length": 0.4, "loop": True, "curves": run_curves},
            {"name": "Dead", "length": 0.4, "loop": False, "curves": dead_curves},
        ],
        "layers": [{
            "name": "Base Layer", "defaultState": "Run",
            "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Run", "clip": "Run"},
                       {"name": "Dead", "clip": "Dead"}],
            "transitions": [
                {"from": "Idle", "to": "Run", "duration": 0.1,
                 "conditions": [{"parameter": "Running", "mode": "If"}]},
                {"from": "Run", "to": "Idle", "duration": 0.1,
                 "conditions": [{"parameter": "Running", "mode": "IfNot"}]}],
        }]})


def characters():
    hips = [character(i + 1, st) for i, st in enumerate(STAGES)]
    write("prefabs/characters/offsetOBJ.json", template({
        "name": "offsetOBJ",
        "comment": "Child t - 1 carries the local position of model type t under the runner: the "
                   "models pivot at the hips; each is placed so that its feet are 0.6 below the "
                   "runner, on the road surface.",
        "children": [{"name": f"boy{i + 1:02d}", "position": [0, round(h - FEET_BELOW_RUNNER, 3), 0]}
                     for i, h in enumerate(hips)]}))


# ----------------------------------------------------------------- road pieces

# The runner runs at y = 3.1 and peaks at 6.1 in a jump; the models stand 0.6 below it
# (see the offset table), so the road surface is at 2.5, a pick-up over the road at 5.6
# (met at the top of a jump, out of reach while running) and a ring at 5.6 frames the
# jumping body.
ROAD_TOP = 2.5
FEET_BELOW_RUNNER = 0.6
PICKUP_Y = 5.6
# A year of the default builder is 20.25 long, its marker 18.75 after its first month, and a month
# slot 1.5 long centred on its marker: the year's road runs from 19.5 before its marker to 0.75
# after it.
SLAB = 0.3
YEAR_LENGTH = 20.25
YEAR_SLAB_CENTRE = (-19.5 + 0.75) / 2


def markers():
    write("Level/prefab/month.json", template({
        "name": "month",
        "comment": "A month of the road: a stripe across it and its label lying flat on the right "
                   "half of the road, read from behind as the runner passes. Flat labels shrink with "
                   "distance in depth as fast as their spacing does, so far months stay apart instead "
                   "of piling up the way upright ones would. Two renderers only: a live road holds "
                   "some eighty of these.",
        "children": [
            mesh("Stripe", "cube", "marker_month", (0, ROAD_TOP + 0.01, 0), (3.0, 0.02, 0.12)),
            text("Text", "Jan", (0.9, ROAD_TOP + 0.025, 0.4), 0.095, (0.24, 0.2, 0.18, 1), rotation=[90, 0, 0],
                 bold=True),
        ]}))
    write("Level/prefab/year.json", template({
        "name": "year", "layer": "year",
        "comment": "A year of the road. The runner's downward probe meets the collider (layer year) "
                   "under the road surface. The year's own slab of road (from half a month before "
                   "its first month to the start of the next year) lies in it, so that the whole "
                   "road goes when the builder hides the years at the runner's death; its top stays "
                   "just under the level's road plane, which gives the road its colour.",
        "components": [
            {"type": "year"},
            {"type": "BoxCollider", "isTrigger": True, "center": [0, ROAD_TOP - 0.3, 0], "size": [3, 0.2, 2]},
        ],
        "children": [
            mesh("Slab", "cube", "road_side", (0, ROAD_TOP - 0.01 - SLAB / 2, YEAR_SLAB_CENTRE),
                 (3.2, SLAB, YEAR_LENGTH + 0.02)),
            mesh("Band", "cube", "marker_year", (0, ROAD_TOP + 0.015, 0), (3.2, 0.03, 0.6)),
            text("Text", "1", (1.9, ROAD_TOP + 1.5, 0), 0.16, (1, 0.54, 0.24, 1), bold=True),
        ]}))


def ring(name, material, radius, segments, thickness, comment, extra=None):
    parts = []
    seg_len = 2 * math.pi * radius / segments * 1.08
    for k in range(segments):
        a = 2 * math.pi * k / segments
        parts.append(mesh(f"Seg{k:02d}", "cube", material,
                          (round(radius * math.cos(a), 3), round(radius * math.sin(a), 3), 0),
                          (thickness, seg_len, thickness), rotation=[0, 0, round(math.degrees(a), 1)]))
    root = {"name": name, "comment": comment, "children": parts + (extra or [])}
    return template(root)


def rings():
    styles = [(1.1, 8, 0.16), (1.2, 10, 0.13), (1.0, 8, 0.2), (1.3, 10, 0.12)]
    for i, (r, n, t) in enumerate(styles, start=1):
        write(f"prefabs/huan/huan0{i}.json", ring(
            f"huan0{i}", "ring", r, n, t,
            "A ring over the year of a model change, 5.6 above the marker: a jump from the running "
            "height 3.1 peaks at 6.1 and passes through it."))
    write("prefabs/bianhuan.json", ring(
        "bianhuan", "ring_change", 2.2, 12, 0.18,
        "The change ring of a model-change year, around the road where the runner grows up.",
        [text("Label", "GROW UP!", (0, 2.6, 0), 0.12, (1, 0.44, 0.71, 1))]))


def particles(name, color, burst, speed, life, size, comment, loop=False, rate=0, gravity=0.0):
    comp = {"type": "ParticleSystem", "materials": ["material/particle"], "duration": 1.0, "loop": loop,
            "playOnAwake": True, "startLifetime": life, "startSpeed": speed, "startSize": size,
            "startColor": color, "gravityModifier": gravity, "maxParticles": 200,
            "rateOverTime": rate, "shapeAngle": 30, "simulationSpace": "World",
            "colorOverLifetimeEnabled": True, "colorOverLifetimeStart": color,
            "colorOverLifetimeEnd": color[:3] + [0]}
    if burst:
        comp["bursts"] = [{"time": 0, "count": burst}]
    return {"name": name, "comment": comment, "components": [comp]}


END_AHEAD = 1.9


def effects():
    write("fx/SmokeCircleBright.json", template(particles(
        "SmokeCircleBright", [1, 1, 1, 0.9], 40, 1.5, 1.2, 0.6, "A ring of bright smoke where the runner died.")))
    write("fx/DestroyIt/res/fx/yingyang.json", template(particles(
        "yingyang", [0.27, 0.76, 0.94, 1], 24, 2.5, 0.6, 0.25, "Sparkles of a pick-up taken.",
        gravity=0.3)))
    write("fx/DestroyIt/res/fx/DefaultLargeParticle.json", template(particles(
        "DefaultLargeParticle", [0.89, 0.27, 0.29, 1], 30, 4.0, 0.8, 0.35, "Debris of a broken wall.",
        gravity=1.0)))
    shower = particles("Shower", [1, 0.95, 0.6, 0.8], 0, 0.5, 2.5, 0.15,
                       "Travels 20 ahead of the runner: a light drizzle of sparkles over the road.",
                       loop=True, rate=30, gravity=0.2)
    shower["children"] = [{"name": "Light", "position": [0, 4, 0], "components": [
        {"type": "Light", "lightType": "Point", "color": [1, 0.93, 0.7, 1], "intensity": 0.8, "range": 8}]}]
    write("Level/prefab/Shower.json", template(shower))
    write("prefabs/end.json", template({
        "name": "end", "comment": "Where a life ended: a small headstone and a flag. The marker's origin "
        "is 0.7 behind the runner, at the chest of the body lying head back; the stone stands beyond "
        "its feet so that the death cameras, all behind the body, see the body in front of it.",
        "children": [
            mesh("Stone", "cube", "grave", (0, 0.35, END_AHEAD), (0.72, 0.7, 0.15)),
            mesh("Top", "cylinder", "grave", (0, 0.7, END_AHEAD), (0.72, 0.075, 0.15), rotation=[90, 0, 0]),
            text("Text", "THE END", (0, 0.42, END_AHEAD - 0.08), 0.032, (0.2, 0.2, 0.2, 1)),
            mesh("Pole", "cylinder", "metal", (0.5, 0.6, END_AHEAD), (0.03, 0.6, 0.03)),
            mesh("Flag", "cube", "flag", (0.68, 1.05, END_AHEAD), (0.34, 0.2, 0.02)),
            END_GLOW,
        ]}))


# ----------------------------------------------------------------- decorations

ON_ROAD = 2.6   # a child at this local x stands on the road (the root is at x = -2.6)
RUN_Y = ROAD_TOP - 0.1  # local height of the road surface (the root stands at y = 0.1)


def wall(name, z, height=1.1, width=2.8, material="wall"):
    return {"name": name, "tag": "wall", "position": [ON_ROAD, RUN_Y + height / 2, z],
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": [width, height, 0.3]}],
            "children": [mesh("Block", "cube", material, (0, 0, 0), (width, height, 0.3)),
                         mesh("Top", "cube", "wall_top", (0, height / 2 + 0.04, 0), (width, 0.08, 0.34))]}


def pickup(name, z, shape="sphere", material="pickup", high=True, scale=(0.5, 0.5, 0.5), rotation=None):
    y = (PICKUP_Y - 0.1) if high else RUN_Y + 1.0
    return {"name": name, "position": [ON_ROAD, y, z], "children": [
        mesh("Shape", shape, material, (0, 0, 0), scale, rotation=rotation),
        mesh("Glow", "sphere", "pickup_glow", (0, 0, 0), (0.2, 0.2, 0.2)),
        {"name": "Hit", "tag": "item",
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1.4, 0.7, 0.9]}]}]}


def tree(name, x, z, s=1.0):
    return {"name": name, "position": [x, 0, z], "scale": s, "children": [
        mesh("Trunk", "cylinder", "wood", (0, 1.2, 0), (0.3, 1.2, 0.3)),
        mesh("Crown", "sphere", "leaf", (0, 3.0, 0), (1.8, 1.8, 1.8)),
        mesh("Crown2", "sphere", "leaf_dark", (0.4, 3.6, 0.2), (1.1, 1.1, 1.1))]}


def deco(name, born_min, born_max, children, comment):
    return template({"name": name, "comment": comment,
                     "components": [{"type": "props", "bornMin": born_min, "bornMax": born_max}],
                     "children": children})


DECOS = {}


def decorations():
    d = DECOS
    d["deco/tree"] = deco("tree", -1, -1, [tree("Tree", -1.2, 0), tree("Tree2", -2.4, 1.2, 0.8)],
                          "Roadside trees, at every age.")
    d["deco/crib"] = deco("crib", -1, 3, [
        mesh("Base", "cube", "toy_blue", (-0.8, 0.5, 0), (1.4, 0.6, 0.9)),
        mesh("RailL", "cube", "wood", (-0.8, 1.0, -0.42), (1.4, 0.4, 0.06)),
        mesh("RailR", "cube", "wood", (-0.8, 1.0, 0.42), (1.4, 0.4, 0.06)),
        mesh("Rattle", "sphere", "toy_yellow", (-0.8, 1.4, 0), (0.3, 0.3, 0.3))],
        "A crib at the roadside for the first years.")
    d["deco/toys"] = deco("toys", 1, 6, [
        mesh("Block1", "cube", "toy_red", (-0.6, 0.3, 0), (0.5, 0.5, 0.5)),
        mesh("Block2", "cube", "toy_yellow", (-1.2, 0.3, 0.3), (0.5, 0.5, 0.5)),
        mesh("Block3", "cube", "toy_blue", (-0.9, 0.8, 0.15), (0.5, 0.5, 0.5), rotation=[0, 25, 0]),
        mesh("Ball", "sphere", "toy_red", (-1.8, 0.35, -0.4), (0.6, 0.6, 0.6))],
        "Toy blocks and a ball at the roadside.")
    d["deco/school"] = deco("school", 5, 18, [
        mesh("House", "cube", "brick", (-2.5, 1.5, 0), (3, 3, 2.5)),
        mesh("Roof", "cube", "roof", (-2.5, 3.2, 0), (3.3, 0.4, 2.8)),
        text("Sign", "SCHOOL", (-2.5, 2.2, -1.3), 0.1)],
        "A school house at the roadside.")
    d["deco/house"] = deco("house", 18, 70, [
        mesh("House", "cube", "stone", (-2.6, 1.8, 0), (3.2, 3.6, 3)),
        mesh("Roof", "cube", "roof", (-2.6, 3.8, 0), (3.5, 0.5, 3.3)),
        mesh("Window", "cube", "glass", (-1.0, 2.0, -0.6), (0.05, 0.9, 0.9)),
        text("Sign", "HOME", (-2.6, 2.6, -1.55), 0.1)],
        "A home of one's own at the roadside.")
    d["deco/office"] = deco("office", 20, 65, [
        mesh("Tower", "cube", "glass", (-3.0, 4.0, 0), (2.6, 8, 2.6)),
        mesh("Door", "cube", "metal", (-1.7, 0.8, 0), (0.05, 1.6, 1.0)),
        text("Sign", "OFFICE", (-3.0, 6.5, -1.35), 0.12)],
        "An office tower at the roadside for the working years.")
    d["deco/bench"] = deco("bench", 50, -1, [
        mesh("Seat", "cube", "wood", (-0.9, 0.5, 0), (1.4, 0.08, 0.5)),
        mesh("Back", "cube", "wood", (-1.1, 0.8, 0), (0.08, 0.5, 1.4), rotation=[0, 90, 0]),
        tree("Tree", -2.2, 0.8, 0.9)],
        "A park bench under a tree for the later years.")
    # Decorations that put walls and pick-ups on the road.
    d["deco/wall_playpen"] = deco("wall_playpen", 1, 4, [
        wall("Playpen", 0, 0.8, material="toy_blue"),
        mesh("Teddy", "sphere", "toy_yellow", (-0.5, 0.4, 0), (0.6, 0.6, 0.6))],
        "A low playpen fence across the road.")
    d["deco/wall_homework"] = deco("wall_homework", 6, 18, [
        wall("Homework", 0, 1.1),
        text("Label", "HOMEWORK", (ON_ROAD, RUN_Y + 1.5, -0.2), 0.08)],
        "A homework wall across the road in the school years.")
    d["deco/wall_deadline"] = deco("wall_deadline", 19, 65, [
        wall("Deadline", 0, 1.2, material="brick"),
        text("Label", "DEADLINE", (ON_ROAD, RUN_Y + 1.6, -0.2), 0.08)],
        "A deadline wall across the road in the working years.")
    d["deco/wall_double"] = deco("wall_double", 8, -1, [
        wall("WallA", -0.6, 1.0), wall("WallB", 0.9, 1.0)],
        "Two walls close together: one jump clears only one of them.")
    d["deco/pickup_bottle"] = deco("pickup_bottle", -1, 4, [
        pickup("Bottle", 0, "capsule", "pickup")],
        "A milk bottle over the road: jump for it.")
    d["deco/pickup_book"] = deco("pickup_book", 5, 22, [
        pickup("Book", 0, "cube", "toy_yellow")],
        "A book over the road: jump for it.")
    d["deco/pickup_coin"] = deco("pickup_coin", -1, -1, [
        pickup("Coin", 0, "cylinder", "pickup_glow", scale=(0.7, 0.06, 0.7), rotation=[90, 0, 0]), tree("Tree", -1.4, 1.0, 0.7)],
        "A coin over the road, at every age.")
    d["deco/wall_and_pickup"] = deco("wall_and_pickup", 3, -1, [
        wall("Wall", 0, 1.0), pickup("Reward", 1.6)],
        "A wall with a pick-up just behind it: a well-timed jump clears the one and takes the other.")
    for path, doc in d.items():
        write(path + ".json", doc)


# ----------------------------------------------------------------- catalogue and levels

LEVELS = [
    dict(name="Level01", title="First steps", belly=(0, 3.1, -3), road="road", ground="ground",
         launch=dict(pos=(0, 6.5, -11), rot=(18, 0, 0), fov=55),
         follow=dict(offset=(0, 4.8, -7), rot=(22, 0, 0), fov=60),
         death=dict(offset=(2.5, 1.6, -3.5)),
         light=dict(color=[1, 0.96, 0.88, 1], intensity=0.75, shadowStrength=0.8),
         look=dict(ambientColor=[0.42, 0.44, 0.5, 1], ambientIntensity=1, fog=True, fogColor=[0.62, 0.82, 0.95, 1],
                   fogStart=45, fogEnd=150),
         course=[("pickup", 16), ("wall", 34), ("pickup", 50)], trees=4),
    dict(name="Level02", title="Up high", belly=(0, 2.5, -6), road="road_mint", ground="ground",
         launch=dict(pos=(0, 9, -12), rot=(30, 0, 0), fov=60),
         follow=dict(offset=(0, 6, -5), rot=(38, 0, 0), fov=60),
         death=dict(offset=(0, 1.9, -2.4)),
         light=dict(color=[0.85, 1, 0.9, 1], intensity=0.8, shadowStrength=0.75),
         look=dict(ambientColor=[0.4, 0.47, 0.48, 1], ambientIntensity=1, fog=True, fogColor=[0.62, 0.82, 0.95, 1],
                   fogStart=40, fogEnd=130),
         course=[("wall", 14), ("pickup", 24), ("wall", 36), ("pickup", 46), ("wall", 58)], trees=8),
    dict(name="Level03", title="Side view", belly=(0, 3.1, 0), road="road_dusk", ground="ground_dusk", sky="sky_dusk",
         launch=dict(pos=(-6, 5.5, -6), rot=(15, 45, 0), fov=60),
         follow=dict(offset=(3.5, 2.9, -5.5), rot=(14, -30, 0), fov=62),
         death=dict(offset=(-3, 1.5, -2.5)),
         light=dict(color=[1, 0.75, 0.85, 1], intensity=0.7, shadowStrength=0.8),
         look=dict(ambientColor=[0.5, 0.4, 0.44, 1], ambientIntensity=1, fog=True, fogColor=[0.957, 0.749, 0.69, 1],
                   fogStart=30, fogEnd=110),
         course=[("pickup", 12), ("pickup", 20), ("wall", 30), ("wall", 42), ("pickup", 52), ("wall", 64),
                 ("pickup", 72)], trees=6),
    dict(name="Level04", title="Close run", belly=(0, 1.9, -2), road="road_sand", ground="ground_sand",
         launch=dict(pos=(0, 4.5, -7), rot=(12, 0, 0), fov=70),
         follow=dict(offset=(0, 4.8, -4.2), rot=(35, 0, 0), fov=72),
         death=dict(offset=(1.5, 1.2, -2.5)),
         light=dict(color=[1, 0.9, 0.7, 1], intensity=0.75, shadowStrength=0.85),
         look=dict(ambientColor=[0.47, 0.44, 0.4, 1], ambientIntensity=1, fog=True, fogColor=[0.62, 0.82, 0.95, 1],
                   fogStart=30, fogEnd=100),
         course=[("wall", 10), ("pickup", 18), ("wall", 26), ("wall", 34), ("pickup", 40), ("wall", 48),
                 ("pickup", 54), ("wall", 62), ("wall", 70)], trees=10),
    dict(name="Level05", title="Night road", belly=(0, 3.1, -8), road="road_night", ground="ground_night",
         sky="sky_night",
         launch=dict(pos=(3, 7, -16), rot=(16, -20, 0), fov=50),
         follow=dict(offset=(0, 5.0, -10), rot=(18, 0, 0), fov=50),
         death=dict(offset=(2.8, 1.9, -4.4)),
         light=dict(color=[0.6, 0.7, 1, 1], intensity=0.6, shadowStrength=0.7),
         look=dict(ambientColor=[0.26, 0.29, 0.4, 1], ambientIntensity=1, fog=True, fogColor=[0.09, 0.125, 0.227, 1],
                   fogStart=22, fogEnd=90),
         course=[("wall", 8), ("pickup", 14), ("wall", 20), ("pickup", 26), ("wall", 32), ("wall", 38),
                 ("pickup", 44), ("wall", 50), ("pickup", 56), ("wall", 62), ("wall", 68), ("pickup", 74),
                 ("wall", 80)], trees=3),
]

RUNNER = {
    "timePerLevel": [1.5, 1.5, 2, 2, 2.5],
    "moveSPeedPerlevel": [0.02, 0.015, 0.015, 0.01, 0.01],
    "jumpTimePerLevel": [1, 1, 0.5],
}


def course_item(kind, k, z):
    if kind == "wall":
        return {"name": f"Wall{k:02d}", "tag": "wall", "position": [0, ROAD_TOP + 0.55, z],
                "components": [{"type": "BoxCollider", "isTrigger": True, "size": [2.8, 1.1, 0.3]}],
                "children": [mesh("Block", "cube", "wall", (0, 0, 0), (2.8, 1.1, 0.3)),
                             mesh("Top", "cube", "wall_top", (0, 0.59, 0), (2.8, 0.08, 0.34))]}
    return {"name": f"Pickup{k:02d}", "position": [0, PICKUP_Y, z], "children": [
        mesh("Shape", "sphere", "pickup", (0, 0, 0), (0.5, 0.5, 0.5)),
        {"name": "Hit", "tag": "item",
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1.4, 0.7, 0.9]}]},
        PICKUP_GLOW]}


# Point lights: a warm glow over each pick-up of a level's course (its light reaches down to the
# road under it) and a candle-coloured light before the headstone of the end marker.
PICKUP_GLOW = {"name": "GlowLight", "components": [
    {"type": "Light", "lightType": "Point", "color": [1, 0.85, 0.4, 1], "intensity": 1.5, "range": 4.5}]}
END_GLOW = {"name": "GlowLight", "position": [0, 1.0, 1.0], "components": [
    {"type": "Light", "lightType": "Point", "color": [1, 0.8, 0.55, 1], "intensity": 1.0, "range": 3}]}


def belly(bx, by, bz):
    # The component squashes this object's height; the shape rides on it, raised so that at full
    # height its bottom rests on the road surface (2.5) and it shrinks towards the runner's centre.
    return {"name": "Belly", "position": [bx, by, bz], "scale": [1, 0.9, 1],
            "comment": "The launch point: the runner is moved here and shown at the launch (its "
                       "feet 0.6 below this point; the road surface is at 2.5). The belly breathes "
                       "until the first tap, then swells, pauses, contracts and launches the runner.",
            "components": [{"type": "bellyScale"}],
            "children": [
                mesh("Shape", "sphere", "belly", (0, 0.5, 0), (2.2, 2.0, 2.0)),
                mesh("Navel", "sphere", "boy_skin", (0, 0.45, -1.0), (0.22, 0.22, 0.1))]}


def sky(material):
    # The game camera clears to a day sky; a level with another sky hangs a wall of its colour far
    # ahead (inside the camera's far plane at 300), wide and tall enough for every view of the level.
    return {"name": "Sky", "components": [{"type": "LockPosZ", "target": "../Player"}], "children": [
        mesh("Backdrop", "quad", material, (0, 50, 250), (1400, 360, 1),
             comment="A quad faces -z: the runner's views look at its front.")]}


def level(lv):
    bx, by, bz = lv["belly"]
    lc, fc, dc = lv["launch"], lv["follow"], lv["death"]
    course = [course_item(kind, k + 1, z) for k, (kind, z) in enumerate(lv["course"])]
    dressing = []
    for k in range(lv["trees"]):
        side = -1 if k % 2 == 0 else 1
        # Trees stand on the ground beside the raised road.
        dressing.append(tree(f"Tree{k + 1:02d}", side * (3.5 + (k % 3) * 0.8), 6 + k * 9, 1.2))
    root = {
        "name": lv["name"],
        "comment": f"Hand-made level \"{lv['title']}\": the belly (launch point), the runner with its "
                   "three views, the road builder over a long road surface, its own course of walls and "
                   "pick-ups, roadside dressing and light.",
        "children": [
            belly(bx, by, bz),
            {"name": "Player", "position": [bx, by, bz], "components": [
                {"type": "VCameraChange",
                 "vCameraList": ["../Cameras/LaunchCam", "../Cameras/FollowCam", "../Cameras/DeathCam"]},
                dict({"type": "LifePlayer"}, **RUNNER),
                # Moved in physics steps; drawn (with its model and the views following it)
                # between the last two, so that 60 Hz frames show even motion.
                {"type": "RenderInterpolation"}]},
            {"name": "Cameras", "children": [
                {"name": "LaunchCam", "position": list(lc["pos"]), "rotation": list(lc["rot"]),
                 "components": [{"type": "VirtualCamera", "priority": 10,
                                 "lens": {"fieldOfView": lc["fov"]}}]},
                {"name": "FollowCam", "rotation": list(fc["rot"]), "components": [
                    {"type": "VirtualCamera", "priority": 10, "follow": "../../Player",
                     "followOffset": list(fc["offset"]), "damping": [0.3, 0.6, 0.1],
                     "lens": {"fieldOfView": fc["fov"]}}]},
                {"name": "DeathCam", "components": [
                    {"type": "VirtualCamera", "priority": 10, "follow": "../../Player",
                     "lookAt": "../../Player", "followOffset": list(dc["offset"]), "damping": [1, 1, 1],
                     "lookAtDamping": 0.5, "lens": {"fieldOfView": 50}}]}]},
            mesh("Road", "plane", lv["road"], (0, ROAD_TOP, 0), (0.32, 1, 20),
                 comment="The road's top in the level's colour, 200 long, kept at the runner's depth by "
                         "the road builder. The slabs under it belong to the years and go with them at "
                         "the death; this plane stays but shows only from above, and every death "
                         "camera looks from below the road height at the body lying on the ground."),
            mesh("StartRoad", "cube", "road_side", (0, ROAD_TOP - 0.01 - SLAB / 2, -20.75), (3.2, SLAB, 40),
                 comment="The slab of road behind the first year, under the belly."),
            {"name": "Ground", "position": [0, 0, 0], "scale": [40, 1, 40], "components": [
                {"type": "MeshFilter", "sharedMesh": "builtin/plane"},
                {"type": "MeshRenderer", "materials": ["material/" + lv["ground"]]},
                {"type": "LockPosZ", "target": "../Player"}]},
        ] + ([sky(lv["sky"])] if lv.get("sky") else []) + [
            {"name": "RoadBuilder", "components": [
                {"type": "LevelRoadCreator", "roadOBJ": "../Road"}]},
            {"name": "Course", "children": course},
            {"name": "Dressing", "children": dressing},
            # The level's sun casts soft shadows; the place's ambient and the fog its far road fades
            # into (the colour of its sky) ride with it.
            {"name": "Light", "rotation": [40, -30, 0], "components": [
                {"type": "Light", "lightType": "Directional", "color": lv["light"]["color"],
                 "intensity": lv["light"]["intensity"], "shadows": "Soft",
                 "shadowStrength": lv["light"]["shadowStrength"]},
                dict({"type": "SceneLighting"}, **lv["look"])]},
        ]}
    # The road and the ground take shadows; they cast none (nothing lies under them to take one).
    for node in root["children"]:
        if node["name"] in ("Road", "StartRoad", "Ground"):
            for c in node["components"]:
                if c["type"] == "MeshRenderer":
                    c["shadowCastingMode"] = 0
    write(f"Level/LevelsHandMade/{lv['name']}.json", template(root), hand_edited=True)


def catalogue():
    write("config/LevelPrefabConfig.json", {
        "kind": "LevelPrefabConfig",
        "comment": "The catalogue: hand-made levels (cycled by level number), the decorations of the "
                   "months with their age limits, and the ages (years) at which model type 1, 2, ... "
                   "shows.",
        "LevelsHandMade": [f"Level/LevelsHandMade/{lv['name']}" for lv in LEVELS],
        "monthCodi": list(DECOS.keys()),
        "playerAge": [st["age"] for st in STAGES],
    })


# ----------------------------------------------------------------- screens (720 x 1280)

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    """A RectTransform; `anchor_max` different from `anchor` stretches."""
    r = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


STRETCH = {"anchor": (0, 0), "anchor_max": (1, 1), "size": (0, 0)}


def image(color, **extra):
    return dict({"type": "Image", "color": list(color)}, **extra)


def label(value, size, color=(1, 1, 1, 1), align="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": list(color),
            "raycastTarget": False}


def ui(name, rt, components=(), children=None, **extra):
    node = {"name": name, "components": [rt] + list(components)}
    if children:
        node["children"] = children
    node.update(extra)
    return node


def button(name, rt, caption, color, size=34, behaviours=()):
    return ui(name, rt, [image(color), {"type": "Button"}] + list(behaviours),
              [ui("Text", rect(**STRETCH), [label(caption, size)])])


def zone_list():
    with open(os.path.join(ROOT, "ui", "tiao_zones.json")) as f:
        zones = json.load(f)["zones"]
    return [{"c": [Exact(v) for v in z["color"]], "rate": z["rate"]} for z in zones]


def shoot_bar():
    # The bar's own units are the picture's pixels (970 x 64): the needle's x is a column of the
    # picture. The bar is scaled as a whole to fit the 720-wide screen.
    return ui("ShootBar", rect((0.5, 0), (0, 330), (970, 64)), [
        {"type": "ShootBarUI", "shootBG": "BG", "zhen": "Zhen", "crList": zone_list()}], [
        ui("BG", rect(**STRETCH), [image((1, 1, 1, 1), sprite="ui/tiao01", raycastTarget=False)]),
        ui("Zhen", rect((0, 0.5), (20, 0), (10, 110)), [image((0.1, 0.08, 0.12, 1), raycastTarget=False)])],
        scale=[0.7, 0.7, 1])


def jump_bar():
    # Low on the screen: the runner, drawn about a third up from the bottom in every follow view,
    # dips towards the bottom at the end of a jump and must stay clear of the bar.
    return ui("JumpBar", rect((0.5, 0), (0, 150), (460, 34)), [{"type": "JumpBarUI", "img": "Fill"}], [
        ui("Back", rect(**STRETCH), [image((0, 0, 0, 0.45), raycastTarget=False)]),
        ui("Fill", rect(**STRETCH), [image((0.35, 0.8, 1, 1), imageType="Filled", fillMethod="Horizontal",
                                           raycastTarget=False)])])


def progress_segments():
    segs = []
    for i in range(3):
        segs.append(ui(f"Segment{i + 1}", rect((i / 3, 0), (0, 0), (-10, 0), anchor_max=((i + 1) / 3, 1)),
                       [image((0, 0, 0, 0.4), raycastTarget=False)], [
            ui("Fill", rect(**STRETCH), [image((1, 0.85, 0.3, 1), imageType="Filled",
                                               fillMethod="Horizontal", fillAmount=0, raycastTarget=False),
                                         {"type": "LevelProgress"}])]))
    return ui("LevelLayer", rect((0.5, 1), (0, -150), (400, 22)), [{"type": "LevelLayerUI"}], segs)


def upgrade_row(key, caption, y):
    cap = key[0].upper() + key[1:]
    return ui(cap, rect((0.5, 0.5), (0, y), (560, 90)), [image((1, 1, 1, 0.12), raycastTarget=False)], [
        ui("Name", rect((0, 0.5), (20, 0), (170, 80), pivot=(0, 0.5)), [label(caption, 34, align="MiddleLeft")]),
        ui("Level", rect((0, 0.5), (200, 0), (110, 80), pivot=(0, 0.5)), [label("LV1", 34)]),
        ui("Cost", rect((0, 0.5), (310, 0), (110, 80), pivot=(0, 0.5)), [label("0", 34)]),
        button("Buy", rect((1, 0.5), (-15, 0), (110, 70), pivot=(1, 0.5)), "UP", (0.3, 0.75, 0.35, 1))])


def result_panel():
    # The panel binds its buttons to its own methods on its first frame: listing the same calls in
    # the buttons' onClick here as well would run every purchase twice.
    return ui("ResultPanel", rect(**STRETCH), [
        image((0, 0, 0, 0.55)),
        {"type": "GameNextUI", "tip1": "../Tip1", "tip2": "../Tip2",
         "liveAge": "Box/Age/Value", "getGen": "Box/Gen/Value",
         "timeLevel": "Box/Time/Level", "timeNeedExp": "Box/Time/Cost", "timeLevelUP": "Box/Time/Buy",
         "speedLevel": "Box/Speed/Level", "speedNeedExp": "Box/Speed/Cost", "speedLevelUP": "Box/Speed/Buy",
         "jumpLevel": "Box/Jump/Level", "jumpNeedExp": "Box/Jump/Cost", "jumpLevelUP": "Box/Jump/Buy",
         "nextButton": "Box/Next"}], [
        ui("Box", rect((0.5, 0.5), (0, -80), (620, 700)), [image((0.16, 0.13, 0.2, 0.95))], [
            ui("Age", rect((0.5, 0.5), (0, 290), (560, 80)), [], [
                ui("Caption", rect((0, 0.5), (20, 0), (300, 80), pivot=(0, 0.5)),
                   [label("AGE", 40, align="MiddleLeft")]),
                ui("Value", rect((1, 0.5), (-20, 0), (200, 80), pivot=(1, 0.5)),
                   [label("0", 48, align="MiddleRight")])]),
            ui("Gen", rect((0.5, 0.5), (0, 200), (560, 80)), [], [
                ui("Caption", rect((0, 0.5), (20, 0), (300, 80), pivot=(0, 0.5)),
                   [label("GEN", 40, align="MiddleLeft")]),
                ui("Value", rect((1, 0.5), (-20, 0), (200, 80), pivot=(1, 0.5)),
                   [label("0", 48, (1, 0.85, 0.3, 1), align="MiddleRight")])]),
            upgrade_row("time", "TIME", 80),
            upgrade_row("speed", "SPEED", -30),
            upgrade_row("jump", "JUMP", -140),
            button("Next", rect((0.5, 0), (0, 40), (300, 96), pivot=(0.5, 0)), "NEXT", (0.95, 0.55, 0.2, 1),
                   44)])])


def canvas():
    return {"name": "Canvas",
            "comment": "The screens, laid out for 720 x 1280 and scaled so that all of that fits the screen "
                       "(a wider window, a desktop one, shows more scene at the sides).",
            "components": [rect(**STRETCH), {"type": "Canvas"},
                           {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                            "referenceResolution": [720, 1280], "screenMatchMode": "Expand"}],
            "children": [
                ui("LevelNum", rect((0.5, 1), (0, -70), (400, 70)), [label("LEVEL1", 52), {"type": "LevelNumUI"}]),
                progress_segments(),
                ui("YearMonth", rect((0.5, 1), (0, -230), (400, 90)),
                   [label("0", 72, (1, 1, 1, 1)), {"type": "YearMonthUI"}]),
                shoot_bar(),
                jump_bar(),
                result_panel(),
                # After the panel, which dims everything drawn before it: the counter and the
                # panel's tips are shown with the result and stay bright over the dimmed scene.
                ui("Gen", rect((1, 1), (-30, -60), (220, 60), pivot=(1, 0.5)), [{"type": "GenUI"}], [
                    ui("Text", rect(**STRETCH), [label("0", 44, (1, 0.85, 0.3, 1), align="MiddleRight")])]),
                ui("Tip1", rect((0.5, 1), (0, -330), (600, 80)), [label("LIFE OVER", 56)]),
                ui("Tip2", rect((0.5, 0), (0, 180), (600, 50)), [label("UPGRADE AND GO ON", 32)]),
                button("NextButton", rect((0.5, 0), (0, 110), (320, 100)), "SKIP", (0.95, 0.55, 0.2, 1), 44,
                       [{"type": "NextButtonUI", "recountUIPrefab": "ui/Recount"}]),
                button("RetryButton", rect((0.5, 0), (0, 110), (320, 100)), "RETRY", (0.4, 0.6, 0.95, 1), 44,
                       [{"type": "RetryButtonUI"}]),
                sound_toggle(),
            ]}


def recount():
    write("ui/Recount.json", template(
        ui("Recount", rect((0.5, 0.5), (0, 0), (300, 300)), [{"type": "RecountUI"}], [
            ui("Text", rect(**STRETCH), [label("3", 200)])]),
        "The countdown before play, created by the next button when its countdown is on."))


def sounds():
    """The sound-effect service with the clips of a run's moments, and the music loop, all 2D."""
    clips = ["shot", "jump", "eat", "wall", "death", "win"]
    return [
        {"name": "Sounds",
         "comment": "The sound-effect service (kept across scene changes) with the clips of a run's moments; "
                    "the game names them (game/run_sounds.h).",
         "components": [{"type": "SoundClipManager", "audioArray": ["sound/" + c for c in clips]}]},
        {"name": "Music", "components": [
            {"type": "AudioSource", "loop": True, "volume": 0.35, "playOnAwake": False},
            {"type": "BGMPlayer", "PlayType": "SinglePlay_Loop", "SingleClip": "sound/bgm"}]}]


def sound_toggle():
    """The speaker of the mute switch, in the top-left corner."""
    return ui("SoundToggle", rect((0, 1), (64, -64), (80, 80)),
              [{"type": "Image", "sprite": "ui/sound_on"}, {"type": "Button"},
               {"type": "SoundMuteToggle", "soundOnSprite": "ui/sound_on", "soundOffSprite": "ui/sound_off"}],
              comment="The speaker in the top-left corner: a tap mutes or unmutes all sound (stored; the "
                      "title screen has one too).")


def game_scene():
    write("scenes/Game.json", {
        "kind": "scene",
        "comment": "The game scene's persistent part: progression, level flow, the level creator, the "
                   "camera that follows the level's virtual cameras, the sun, and the Canvas the "
                   "screens go in. The level itself is created by RandomLevelCreator.",
        "roots": [
            {"name": "GameManager", "components": [
                {"type": "PlayerInfo",
                 "LevelNeedExp": [150, 250, 400, 550, 750, 950, 1200, 1450, 1750, 2050, 2400]},
                {"type": "LevelInfoConfig", "levelPrefabs": "config/LevelPrefabConfig"},
                {"type": "RandomLevelCreator", "levelPrefabs": "config/LevelPrefabConfig"}]},
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 6.5, -11], "rotation": [18, 0, 0],
             "components": [
                 {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 300,
                  "clearFlags": "SolidColor", "backgroundColor": [0.62, 0.82, 0.95, 1]},
                 {"type": "CameraBrain", "defaultBlend": {"style": "EaseInOut", "time": 1.2},
                  "customBlends": [
                      {"from": "LaunchCam", "to": "FollowCam", "blend": {"style": "EaseInOut", "time": 0.8}},
                      # A cut: the body lies under the road plane, which is opaque from above, so
                      # any blend down from the follow view shows nothing but the road until it
                      # has passed below the plane.
                      {"from": "FollowCam", "to": "DeathCam", "blend": {"style": "Cut", "time": 0}},
                      # A new level opens on its launch view: a blend from the last level's death
                      # view would sweep up through the new road from below it.
                      {"from": "DeathCam", "to": "LaunchCam", "blend": {"style": "Cut", "time": 0}}]},
                 {"type": "AudioListener"}]},
            # The renderer lights with the brightest directional light: each level brings its own,
            # brighter than this fallback, so that its colour and strength decide the level's look.
            {"name": "Directional Light", "rotation": [50, -30, 0], "components": [
                {"type": "Light", "lightType": "Directional", "color": [1, 0.97, 0.9, 1], "intensity": 0.5,
                 "shadows": "Soft"}]},
            *sounds(),
            canvas(),
        ]}, hand_edited=True)


if __name__ == "__main__":
    shaders()
    materials()
    animator()
    characters()
    markers()
    rings()
    effects()
    decorations()
    for lv in LEVELS:
        level(lv)
    catalogue()
    recount()
    game_scene()
