"""Every image the game loads: its colour file, mask file, size and frames.

mode says how the mask is made from the rendered drawing:
  alpha   - the drawing's own coverage (soft edges)
  opaque  - fully white (the image covers its whole rectangle)
  pixel   - hard pixel art: coverage thresholded to 0 or 255
Entries naming the same mask file share one mask; the first of them
provides it and the others must have the same shape.
"""


class Img:
    def __init__(self, name, w, h, frames=1, mask=None, mode="alpha"):
        self.name = name            # colour file and SVG source name
        self.w = w                  # full image width (all frames)
        self.h = h
        self.frames = frames
        self.mask = mask or name + "_mask"
        self.mode = mode


def _frames_strip(name):
    return Img(name, 1546, 96, frames=17, mode="opaque")


IMAGES = [
    # tiles
    Img("tile", 256, 256),
    Img("bomb", 256, 256),
    Img("square_gem", 256, 256),
    Img("hex_gem", 256, 256),
    Img("reflection", 256, 256),
    # buttons and icons
    Img("button_blue", 600, 144, mask="button_mask"),
    Img("button_red", 600, 144, mask="button_mask"),
    Img("button_purple", 600, 144, mask="button_mask"),
    Img("button_grey", 600, 144, mask="button_mask"),
    Img("switch_on", 384, 192),
    Img("switch_off", 384, 192),
    Img("switch_knob", 192, 192),
    Img("tick", 768, 384, frames=2, mask="tickcross_mask"),
    Img("cross", 768, 384, frames=2, mask="tickcross_mask"),
    Img("pause", 512, 256, frames=2),
    Img("shop", 96, 96, mask="icon_mask"),
    Img("cog", 96, 96, mask="icon_mask"),
    Img("leaders", 96, 96, mask="icon_mask"),
    Img("help", 48, 48),
    Img("padlock", 48, 48),
    Img("save_icon", 96, 96),
    Img("tab_themes", 96, 96),
    Img("tab_extras", 96, 96),
    Img("tab_modes", 96, 96),
    Img("tab_coins", 96, 96),
    Img("item_space", 256, 256),
    Img("item_noads", 256, 256),
    Img("item_default", 256, 256),
    # stamps
    Img("title", 840, 300),
    Img("levelup", 720, 240),
    Img("clear", 720, 240),
    Img("gameover", 720, 240),
    Img("star", 240, 240),
    Img("grin", 480, 480),
    # board themes
    _frames_strip("border_default"),
    _frames_strip("border_space"),
    _frames_strip("border_third"),
    Img("backdrop_default", 500, 612, mode="opaque"),
    Img("backdrop_space", 500, 612, mode="opaque"),
    # menu backdrops (white patterns, tileable)
    Img("menu_backdrop_1", 512, 512),
    Img("menu_backdrop_2", 512, 512),
    Img("menu_backdrop_3", 512, 512),
    Img("menu_backdrop_4", 512, 512),
    Img("menu_backdrop_5", 512, 512),
    Img("menu_backdrop_6", 512, 512),
    # effects
    Img("alarm_light", 384, 384),
    Img("loading", 128, 128),
    Img("particle_line", 64, 64),
    Img("particle_smoke", 64, 64),
    Img("particle_flare", 64, 64),
    Img("particle_puff", 64, 64),
    Img("particle_ring", 64, 64),
    Img("portal_in", 160, 160),
    Img("portal_out", 160, 160),
    Img("bird", 96, 24, frames=4, mode="pixel"),
    Img("heart", 256, 256),
]

BY_NAME = {i.name: i for i in IMAGES}
