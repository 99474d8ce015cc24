"""The table the stages are generated from.

A pose names where the hands, feet and the top of the head go (x, y in metres from the hero's feet, +x to the
hero's right) and how far the whole body is dropped (`body`, negative to crouch). Anything a
pose leaves out stays where the standing hero has it.
"""

POSES = {
    "rightArmUp": {"handR": (0.25, 1.95)},
    "leftArmUp": {"handL": (-0.25, 1.95)},
    "bothArmsUp": {"handL": (-0.25, 1.95), "handR": (0.25, 1.95)},
    "armsOut": {"handL": (-0.7, 1.45), "handR": (0.7, 1.45)},
    "leftOutRightUp": {"handL": (-0.7, 1.45), "handR": (0.25, 1.95)},
    "rightOutLeftUp": {"handR": (0.7, 1.45), "handL": (-0.25, 1.95)},
    "rightLegUp": {"footR": (0.45, 0.5), "handR": (0.3, 1.9)},
    "leftLegOut": {"footL": (-0.5, 0.3), "handL": (-0.6, 1.3)},
    "crouch": {"body": -0.45, "handL": (-0.25, 1.45), "handR": (0.25, 1.45)},
    "crouchArmsOut": {"body": -0.4, "handL": (-0.65, 1.05), "handR": (0.65, 1.05)},
    "leanLeft": {"head": (-0.12, 1.74), "handL": (-0.6, 1.22), "handR": (0.3, 1.9)},
    "leanRight": {"head": (0.12, 1.74), "handR": (0.6, 1.22), "handL": (-0.3, 1.9)},
    "starJump": {"handL": (-0.55, 1.8), "handR": (0.55, 1.8), "footL": (-0.35, 0.15),
                 "footR": (0.35, 0.15)},
    "tall": {"body": 0.3, "handL": (-0.25, 2.25), "handR": (0.25, 2.25)},
}

# speed and boost in metres per second; spacing between walls in metres. A wall is a pose
# name, or on two-character stages a [left, right] pair.
STAGES = [
    {"speed": 0.9, "boost": 5.0, "spacing": 7.0, "walls": ["rightArmUp"]},
    {"speed": 1.0, "boost": 5.0, "spacing": 7.0, "walls": ["leftArmUp", "bothArmsUp"]},
    {"speed": 1.1, "boost": 5.5, "spacing": 6.5, "walls": ["armsOut", "rightArmUp", "bothArmsUp"],
     "coins": [(0.25, 1.95, 0.0)]},
    {"speed": 1.2, "boost": 5.5, "spacing": 6.5,
     "walls": ["rightLegUp", "leftArmUp", "leftOutRightUp"]},
    {"speed": 1.25, "boost": 6.0, "spacing": 6.0,
     "walls": ["crouch", "bothArmsUp", "leftLegOut", "armsOut"], "coins": [(-0.7, 1.45, 0.0)]},
    {"speed": 1.3, "boost": 6.0, "spacing": 6.0,
     "walls": ["leanLeft", "crouch", "starJump", "rightLegUp"]},
    {"speed": 1.4, "boost": 6.5, "spacing": 6.0,
     "walls": ["crouchArmsOut", "leanRight", "leftLegOut", "bothArmsUp"],
     "coins": [(-0.3, 1.9, 0.0)]},
    {"speed": 1.5, "boost": 6.5, "spacing": 5.5,
     "walls": ["starJump", "crouch", "leanLeft", "rightLegUp", "armsOut"]},
    {"speed": 1.6, "boost": 7.0, "spacing": 5.5,
     "walls": ["tall", "crouchArmsOut", "rightOutLeftUp", "leftLegOut", "leanRight"],
     "coins": [(0.55, 1.8, 0.0)]},
    {"speed": 1.75, "boost": 7.0, "spacing": 5.5,
     "walls": ["leanRight", "starJump", "crouch", "tall", "leftOutRightUp"]},
    {"speed": 1.2, "boost": 6.0, "spacing": 7.0, "players": 2,
     "walls": [["rightArmUp", "leftArmUp"], ["bothArmsUp", "armsOut"]]},
    {"speed": 1.3, "boost": 6.0, "spacing": 6.5, "players": 2,
     "walls": [["armsOut", "bothArmsUp"], ["crouch", "rightLegUp"], ["leftOutRightUp",
                                                                     "rightOutLeftUp"]],
     "coins": [(-0.75, 1.95, 0.0)]},
    {"speed": 1.4, "boost": 6.5, "spacing": 6.0, "players": 2,
     "walls": [["leanLeft", "leanRight"], ["starJump", "crouch"], ["leftLegOut", "rightLegUp"],
               ["bothArmsUp", "bothArmsUp"]]},
    {"speed": 1.5, "boost": 6.5, "spacing": 6.0, "players": 2,
     "walls": [["crouchArmsOut", "tall"], ["rightLegUp", "leftLegOut"], ["leanRight", "starJump"],
               ["crouch", "crouch"]], "coins": [(1.25, 2.25, 0.0)]},
    {"speed": 1.65, "boost": 7.0, "spacing": 5.5, "players": 2,
     "walls": [["starJump", "leanLeft"], ["tall", "crouchArmsOut"], ["rightOutLeftUp", "armsOut"],
               ["leftLegOut", "rightLegUp"], ["crouch", "tall"]]},
]
